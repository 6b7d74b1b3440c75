#pragma once

// The named-view animation dialog (template 14071, "Named View Animation"):
// turns a sequence of the document's named views into keyframes of one
// view's camera. The person picks the animated view, builds the sequence
// (added through the chooser, removed, moved up and down or dragged), gives
// each row a hold in ticks (typed in place; a hold must be at least 0 and
// below the ticks between keyframes), sets the ticks between keyframes and
// whether the keyframes go into a new animation set "Named Views" or into
// the active one (optionally after removing the view's keyframes).
//
// OK writes the keyframes itself: row by row, from tick 0 in steps of the
// ticks between keyframes, a keyframe holding the named view's name, and a
// second one hold ticks later when the hold is above 0. A row whose named
// view is gone writes nothing and takes no step. Every keyframe of the view
// that carries an enabled named-view parameter then has the view's other
// built-in parameters disabled. OK with nothing to write (no ticks, no rows,
// no view) just ends the dialog with IDOK. A sequence whose keyframes would
// pass the last tick (2147483647) writes nothing: a message says so and the
// dialog stays open.

#include <afx.h>
#include <windows.h>

#include "CMarloListCtrlX.h"
#include "controls/CMarloNumberEdits.h"
#include "controls/CMarloThemeBitmapButton.h"
#include "dialogs/CMarloDialog.h"

class COrvexDoc;

class CMarloNamedViewAnimationDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 14071;
  // Controls of the template.
  static constexpr int kViewCombo = 14071;
  static constexpr int kSequenceList = 1107;
  static constexpr int kAddButton = 3;
  static constexpr int kRemoveButton = 6;
  static constexpr int kUpButton = 8;
  static constexpr int kDownButton = 7;
  static constexpr int kTicksLabel = 1036;
  static constexpr int kTicksEdit = 1037;
  static constexpr int kNewSetRadio = 14074;
  static constexpr int kCurrentSetRadio = 14075;
  static constexpr int kRemoveKeyframesCheck = 14076;
  // The name of the animation set the dialog makes.
  static constexpr const wchar_t* kNewSetName = L"Named Views";

  // The document whose named views the keyframes name; not owned.
  CMarloNamedViewAnimationDlg(COrvexDoc* document, CWnd* parent);
  ~CMarloNamedViewAnimationDlg() override;

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnDestroy();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnUp();
  afx_msg void OnDown();
  afx_msg void OnNewSet();
  afx_msg void OnCurrentSet();
  afx_msg void OnSequenceItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  // The sequence list asks before it takes an edited cell's text: 0
  // accepts, -1 refuses.
  afx_msg LRESULT OnValidateEdit(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Enables up, down and remove by the selected row and the remove-keyframes
  // check by the radio buttons; the focus stays where it is.
  void UpdateButtons();
  // Trades the row with the one below it; the selected one of the two stays
  // selected.
  void SwapWithNext(int row, int selected);
  // The tick of the last keyframe the sequence would write, counted without
  // the int's limit (0 for no row to write).
  long long LastTick() const;
  // Writes the keyframes (see above) into the view.
  void WriteKeyframes(const GUID& viewportId);

  CComboBox m_viewCombo;
  CMarloListCtrlX m_sequence;
  CMarloThemeBitmapButton m_addButton;
  CMarloThemeBitmapButton m_removeButton;
  CMarloThemeBitmapButton m_upButton;
  CMarloThemeBitmapButton m_downButton;
  CStatic m_ticksLabel;
  CMarloIntegerNumberEdit m_ticksEdit;
  CButton m_newSetRadio;
  CButton m_currentSetRadio;
  CButton m_removeKeyframesCheck;
  COrvexDoc* m_document;
};
