#pragma once

// The kit's generated section for a parameter transport: one row per
// parameter the transport adds (its display name and a control by the value's
// kind), made without a template. The section owns the transport and deletes
// it. A committed edit goes back to the transport as one (name, value).
//
// Rows, by the kind of the parameter's value:
// - null: a heading, its display name in bold across the row, no control;
// - bool: a three-state check box, in the third state while the value varies;
// - integer, float, double: an edit with the number's text form; a committed
//   number is kept within the parameter's minimum and maximum (where not null);
// - text: an edit with the text;
// - 3-D vector: three edits, x, y and z;
// - colour: a swatch and an edit with the 8-bit channels "r,g,b";
// - anything else: its text form, read-only.
// Edits are empty while their value varies. Each row is as high as the next;
// the section is as high as its rows, and its controls follow its width.
//
// An edit is committed by Enter or by the focus leaving it, and only when
// its text changed; a click on a check box commits it at once. Each commit
// calls ApplyParameterValues once, with a block holding that one edited
// (name, value); a 3-D vector edit carries CQvVukParamBlock::UnchangedComponent
// in the two components not edited. Text that is no number puts the shown
// text back and applies nothing.
//
// Extra requirements: each name in a parameter's requirement list (';'-
// separated, any case) makes the row ask the parameter's requirements object
// for values, every time the row shows its value (a name it does not answer
// changes nothing; without an object the names change nothing):
// - "enable-disable" asks "enable-on": a three-state check box at the row's
//   start, ticked for a value above 0, in the third state while the value
//   varies. The value controls work only while it is ticked. A click ticks a
//   box that was not ticked and clears a ticked one, and tells the object
//   (SetExtraRequirementParameter "enable-on", integer 1 or 0, context 0);
//   the box then shows the object's new answer.
// - "combo-box" asks "combo-box-contents": the value control is a drop-down
//   list of the text's items (split at ';', an empty last item dropped); the
//   value is the item's index, no item is chosen while it varies, and
//   choosing one commits its index (integer).
// - "fixed-decimal-places" asks "fixed-decimal-places-amount": numbers are
//   shown with that many decimals.
// - "number-edit-tweaks" asks "fixed-spinner-delta" (the Up and Down keys
//   step the number by it), "control-key-scaling" (the step's factor while
//   Ctrl is down), "linear-rolling-delta" (the mouse wheel's step per notch),
//   "percentile" (true: the number is shown and typed x 100) and
//   "suffix-string" (text shown after the number; the object is given the
//   empty text and may leave it). Steps are in the shown units and commit at
//   once. Unanswered steps are 1, the factor 1.
// - "simple-arithmetic" asks itself (true turns it on): "+=", "-=", "*=" or
//   "/=" and a number, typed on a value that does not vary, apply to the
//   shown value; on a varying value, or dividing by 0, nothing is applied.
// Numbers typed with the suffix after them are read without it.

#include <afx.h>

#include <vector>

#include "CQvVukExpandingSection.h"
#include "CQvVukParamBlock.h"

class IQvVukParamTransport;

class CQvVukTransportSection : public CQvVukExpandingSection {
  DECLARE_DYNAMIC(CQvVukTransportSection)

 public:
  // Takes the transport over: it is deleted with the section. The holder
  // never makes one for a null transport.
  explicit CQvVukTransportSection(IQvVukParamTransport* transport);
  ~CQvVukTransportSection() override;

  IQvVukParamTransport* Transport() const { return m_transport; }

  // Asks the transport for its parameters again and shows their values
  // ("DisplayData"); rows are made again when the parameters differ.
  void Refill();

  // ---- CQvVukExpandingSection
  void Uuid(UUID& id) const override;
  AFX_MODULE_STATE* GetModuleState() override;
  CString Caption() override;
  BOOL CreateInHolder(CQvVukExpandingSectionHolder* holder) override;

  // The window from a template made in memory (the id is not used): the
  // block is filled from the transport first, so the rows are known.
  using CQvVukExpandingSection::Create;
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) override;

 protected:
  BOOL OnInitDialog() override;
  // Enter commits the focused edit; neither Enter nor Escape ends the section.
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void RepositionControls(bool firstTime) override;
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  enum class RowKind { Heading, Check, Number, Text, Vector, Colour, ReadOnly, Combo };
  // Row parts: the label, then up to three controls, then the enable box.
  static constexpr int PartsPerRow = 5;
  static constexpr int EnablePart = 4;

  // The extra requirements a row names (see above).
  struct Requirements {
    bool enableBox = false;
    bool combo = false;
    bool fixedDecimals = false;
    bool tweaks = false;
    bool arithmetic = false;
  };
  // The requirements object's answers, asked whenever the row shows.
  struct Answers {
    CQvVukVariant enableOn;  // null while unanswered
    std::vector<CString> items;
    int decimals = -1;  // -1: the kit's text form
    double spinnerDelta = 1.0;
    double controlScaling = 1.0;
    double rollingDelta = 1.0;
    bool percentile = false;
    CString suffix;
    bool arithmetic = false;
  };

  struct Row {
    RowKind kind = RowKind::ReadOnly;
    // What the row was made for: a refill with the same keeps the controls.
    CString name;
    CString displayName;
    // The value as last shown or committed.
    CQvVukVariant value;
    HWND parts[PartsPerRow] = {};
    // The text each edit was last given, to tell whether the person changed it.
    CString shown[PartsPerRow];
    bool registered = false;
    CString requirementNames;
    Requirements requirements;
    Answers answers;
  };

  static RowKind KindOf(const CQvVukVariant& value);
  static Requirements RequirementsOf(const CQvVukParamBlock::Parameter& parameter);
  static RowKind KindOf(const CQvVukParamBlock::Parameter& parameter);
  int ControlId(int row, int part) const;
  // The row and part of a control id of the current rows; false for another id.
  bool RowAndPart(int id, int& row, int& part) const;

  void FillBlock();
  bool SameRowsAsBlock() const;
  void MakeRows();
  void DestroyRows();
  void MakeRow(int index);
  HWND MakeControl(int row, int part, const wchar_t* className, DWORD style, DWORD exStyle,
                   const RECT& inRow);
  int DluToPixelsY(int dialogUnits) const;
  // A rectangle in dialog units from the row's top, in the section's pixels.
  RECT ToPixels(int row, const RECT& inRow) const;
  // The section's height for the current rows, in pixels.
  int RowsHeight() const;
  void ShowRow(int index);
  void SetEditText(int row, int part, const CString& text);
  // Asks the row's requirements object again (see above).
  void AskRequirements(int row);
  // A number as the row shows it: x 100 when percentile, the fixed decimals,
  // the suffix.
  CString ShownNumber(const Row& row, double stored) const;
  // Reads typed text in the row's shown units back into a stored number,
  // with the row's arithmetic on `current` (stored; null or varying: no
  // value to apply an operation to). False when the text gives no number.
  bool ReadNumber(const Row& row, const CString& text, const CQvVukVariant& current,
                  double& stored) const;
  // Up, Down and the wheel on a number edit of a row with tweaks: the shown
  // number plus steps x the delta (x the Ctrl factor), committed at once.
  void Step(int row, int part, double steps, bool wheel);
  // The edits' window procedure while the kit listens to their keys and wheel.
  static LRESULT CALLBACK EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  void CommitEdit(int row, int part);
  void CommitCheck(int row);
  void CommitCombo(int row);
  void CommitEnable(int row);
  // Value controls work only while a row's enable box is ticked.
  void EnableValueControls(int row);
  // Parses the edit's text into the value to apply, kept within the row's
  // range; false when the text is no value of the row's kind.
  bool ParseEdit(int row, int part, const CString& text, CQvVukVariant& value) const;
  // Hands one edited (name, value) to the transport.
  void Apply(const CString& name, const CQvVukVariant& value);

  IQvVukParamTransport* m_transport;
  CQvVukParamBlock m_block;
  std::vector<Row> m_rows;
  // The template the window is made from (DWORD aligned, as templates are).
  std::vector<DWORD> m_template;
  HFONT m_headingFont = nullptr;
  // Set while rows are taken down or the window goes: the focus leaving an
  // edit then commits nothing.
  bool m_quiet = false;
};
