#pragma once

// The keyframe editor's expression section: the expressions of the selected
// properties of the selected entities (the selected ticks take no part, an
// expression belongs to a property). A check box stores or removes them;
// usage, space and weight; the equation in an edit with completion of
// references, a live syntax check and the equation's value at the current
// tick, which follows scrubbing while the section is visible.
//
// The selected properties of a record are its built-in then its registered
// parameter ids.
//
// - Shown: the common value of each control; differing values show no value
//   (the check box its third state, the edit cue text 12310, the weight
//   undefined, the combos no selection). No expression shows cue text 12311.
// - Every write is one undo record (UI text 12301), the commits carry source
//   of change 16 so that the editor does not rebuild for its own change.
// - The equation is applied by Enter (no completion list open) and by leaving
//   the edit after a change, only once the person typed: while a cue text
//   shows, the edit stands for differing or missing equations and nothing is
//   written. An equation the check refuses turns the syntax red with its
//   error; Enter still stores it, leaving the edit does not.
// - Completion (CMarloExpressionCompletion) opens pop-up lists (CListBoxX)
//   under the caret; the editor closes them when its window moves.

#include <afx.h>
#include <windows.h>

#include <memory>

#include "CMarloEventSink.h"
#include "controls/CMarloNumberEdits.h"
#include "keyframeeditor/CEditExpressions.h"
#include "keyframeeditor/CListBoxX.h"
#include "keyframeeditor/CMarloExpressionCompletion.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "panels/CMarloExpandingSection.h"

class CMarloKfpExpSection : public CMarloExpandingSection,
                            public CListBoxX::IMessageHandler,
                            public Marlo2SDK::CMarloEventSink,
                            private CMarloExpressionCompletion::ITargetSource {
  DECLARE_DYNAMIC(CMarloKfpExpSection)

 public:
  static constexpr UINT kTemplateId = 14099;
  // Controls of the template.
  static constexpr int kStoreCheckId = 14076;
  static constexpr int kExpressionLabelId = 14082;
  static constexpr int kExpressionEditId = 14083;
  static constexpr int kWeightLabelId = 14099;
  static constexpr int kWeightEditId = 14080;
  static constexpr int kUsageLabelId = 14100;
  static constexpr int kUsageComboId = 14071;
  static constexpr int kSpaceLabelId = 14101;
  static constexpr int kSpaceComboId = 14072;
  static constexpr int kResultLabelId = 14116;
  static constexpr int kResultFieldId = 14140;
  static constexpr int kSyntaxLabelId = 14084;
  static constexpr int kSyntaxFieldId = 14139;
  // UI texts.
  static constexpr UINT kCaptionText = 12300;
  static constexpr UINT kUndoRecordText = 12301;
  static constexpr UINT kDifferingEquationsCue = 12310;
  static constexpr UINT kNoEquationCue = 12311;
  static constexpr UINT kUsageItemTexts[2] = {12313, 12314};
  static constexpr UINT kSpaceItemTexts[2] = {12315, 12316};
  static constexpr UINT kSyntaxOkText = 12317;
  static constexpr COLORREF kSyntaxOkColor = RGB(0, 127, 0);
  static constexpr COLORREF kSyntaxErrorColor = RGB(255, 0, 0);
  static constexpr int kDefaultWeight = 100;
  static constexpr int kMinimumWeight = 0;
  static constexpr int kMaximumWeight = 255;
  static const wchar_t kHelpTopic[];

  // The section's id, by which the editor finds it in its holder.
  static void SectionUuid(UUID& id);
  // Stored usage or space (1 or 2) to combo index (0 or 1), -1 for others;
  // and back, 0 for an index without a value.
  static int ComboIndexOf(int storedValue);
  static int StoredValueOf(int comboIndex);
  // The result field's text: the value rounded to `digits` decimals, "%f".
  static CZVKString FormatResult(double value, int digits);

  // The editor's records, read on every use; the editor keeps them alive
  // for as long as the section is in its holder.
  explicit CMarloKfpExpSection(const CMarloKeyframeEditorDataArray& records);
  ~CMarloKfpExpSection() override;

  // ---- What the editor calls
  // Closes the open completion list, if any.
  void CloseCompletionLists();

  // ---- Showing and writing (the window must exist)
  // Reads the expressions into the controls (see above) and makes the
  // current text the edit's undo text.
  void UpdateControls();
  // The syntax check and the value at the current tick of the edit's text.
  void UpdateSyntaxAndResult();
  // Writes the control's value to every selected property's expression,
  // created when missing, in one undo record; nothing without an active
  // document.
  void ApplyControlValue(int controlId);
  // Enter or leaving the edit: applies the equation unless a cue text shows.
  void ApplyExpressionText();
  // The completion's word lists anew from the active document: the names of
  // its animated objects (the first of names equal without case), those with
  // a named constraint target, and the words of the object properties that
  // expressions can use. Run at initialisation; linear in the objects.
  void BuildNameLists();

  // ---- Read access for the editor and tests
  const CMarloExpressionCompletion& Completion() const { return m_completion; }
  // The open completion list's window; null while none is open.
  CListBoxX* CompletionList() const { return m_completionList; }
  CEditExpressions& ExpressionEdit() { return m_expressionEdit; }
  CButton& StoreCheck() { return m_storeCheck; }
  CMarloIntegerNumberEdit& WeightEdit() { return m_weightEdit; }
  CComboBox& UsageCombo() { return m_usageCombo; }
  CComboBox& SpaceCombo() { return m_spaceCombo; }
  CEdit& SyntaxField() { return m_syntaxField; }
  CEdit& ResultField() { return m_resultField; }
  COLORREF SyntaxColor() const { return m_syntaxColor; }
  bool IsSpaceEnabled() const { return m_spaceEnabled; }

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  // Closes the lists; every existing expression back to weight 100, no
  // equation, usage and space 1 (none is created), in one undo record.
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  // Closes the lists; destroys the window under the plug-in's module state.
  BOOL DestroyWindow() override;
  HBRUSH CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  // ---- Completion lists' clicks: accepts the item under the mouse
  bool OnLButtonDown(int listId, UINT flags, CPoint point) override;

  // ---- Core events: the result follows while the window is visible
  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnSmoothScrubbingPositionChanged(const double& oldTick, const double& newTick) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  void EnableDisableControls() override;

  afx_msg void OnExpressionUpdate();
  afx_msg void OnStoreExpressionInformationClicked();
  afx_msg void OnUsageSelChange();
  afx_msg void OnSpaceSelChange();
  afx_msg LRESULT OnNumberEditChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMessage800(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMessage801(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMessage804(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMessage806(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMessage807(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMessage808(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMessage809(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The edit's text and caret into the completion.
  void FeedCompletion();
  // Shows what the completion holds: the list window (made again when the
  // completion opened or closed a list), its selection, and an accepted
  // item's text in the edit.
  void ShowCompletionState(const CMarloExpressionCompletion::CReply& reply);
  void PlaceCompletionList();
  void DestroyCompletionList();
  void InitControls();
  void OnEntityChanged();
  void AppendTargetNames(const GUID& objectId, XG_ClassArray<CZVKString>& names) override;

  const CMarloKeyframeEditorDataArray& m_records;
  CButton m_storeCheck;
  CStatic m_expressionLabel;
  CStatic m_weightLabel;
  CStatic m_usageLabel;
  CStatic m_spaceLabel;
  CStatic m_resultLabel;
  CStatic m_syntaxLabel;
  CEditExpressions m_expressionEdit;
  CMarloIntegerNumberEdit m_weightEdit;
  CComboBox m_usageCombo;
  CComboBox m_spaceCombo;
  CEdit m_resultField;
  CEdit m_syntaxField;
  bool m_spaceEnabled = false;
  COLORREF m_syntaxColor = kSyntaxOkColor;
  CMarloExpressionCompletion m_completion;
  CListBoxX* m_completionList = nullptr;
  // A closed list's object, deleted at the next closing: a list may be
  // closed from inside its own click handler.
  std::unique_ptr<CListBoxX> m_closedList;
  unsigned m_shownGeneration = 0;
};
