#pragma once

// The animation sets dialog (template 104, "Marlo Animation Sets"): the
// active document's animation sets in a list, the active one marked by the
// state image, with buttons (and a context menu) to add, duplicate, rename,
// delete and activate sets. The rules of the sets themselves belong to the
// core's CMarloAnimations; the dialog drives one working copy of the set
// list, made when it opens: OK keeps the changes (the working copy commits
// them when the dialog object goes), Cancel drops them.
//
// A row's item data is the CRC-32 of its set's id; the set of a row is found
// by enumerating the working copy. The working copy's creation, Set active,
// Delete and Duplicate each run in an undo record named by text 9300; New
// and the renames open none.
//
// Names: New takes "<text 9309> <n>" with n from the UI's running counter,
// raised until no set has the name (names compare without regard to case);
// Duplicate takes "<name> - <text 9310>", then "<name> - <text 9310> (k)"
// with k = 2, 3, ... until free. Renames refuse an empty name (message 9303)
// and another set's name (9304); the Rename button asks again with the text
// typed, the in-place edit does not, and ignores a change of letter case
// alone.

#include <afx.h>
#include <windows.h>

#include "CMarloAnimations.h"
#include "CZVKString.h"
#include "controls/CMarloThemeBitmapButton.h"
#include "dialogs/CMarloDialog.h"

// ---- Naming rules the dialog and the animation sets command share

// The first set named name, compared without regard to case; false (id
// untouched) when none is. Moves the set list's enumerator.
[[nodiscard]] bool FindAnimationSetByName(Marlo2SDK::CMarloAnimations& sets, const wchar_t* name,
                                          GUID& id);
// "<text 9309> <number>", the number raised from the given one until no set
// has the name.
CZVKString FreeDefaultAnimationSetName(Marlo2SDK::CMarloAnimations& sets, int number);
// "<base> - <text 9310>", or when a set has that name the first free
// "<base> - <text 9310> (k)" for k = 2, 3, ...
CZVKString FreeCopyAnimationSetName(Marlo2SDK::CMarloAnimations& sets, const CZVKString& base);

class CMarloAnimationsDlg : public CMarloDialog {
  DECLARE_DYNAMIC(CMarloAnimationsDlg)

 public:
  static constexpr UINT kTemplateId = 104;
  // Controls of the template.
  static constexpr int kRenameButton = 1000;
  static constexpr int kDeleteButton = 1001;
  static constexpr int kDuplicateButton = 1002;
  static constexpr int kSetActiveButton = 1003;
  static constexpr int kNewButton = 1006;
  static constexpr int kSetList = 14077;
  // The in-place editor the context menu's Rename opens over a row.
  static constexpr int kInPlaceEditor = 4660;
  // The active set's marker: state image 1 of the list.
  static constexpr UINT kActiveMarkerIcon = 14125;
  // The context menu's commands.
  enum eMenuCommand { kMenuSetActive = 1, kMenuRename = 2, kMenuDuplicate = 3, kMenuDelete = 4 };

  explicit CMarloAnimationsDlg(CWnd* parent);
  // Deletes the working copy, which writes its pending changes into the
  // document (none after Cancel).
  ~CMarloAnimationsDlg() override;

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Drops the working copy's changes, then ends with IDCANCEL.
  void OnCancel() override;

  afx_msg void OnNewButton();
  afx_msg void OnDuplicateButton();
  afx_msg void OnDeleteButton();
  afx_msg void OnRenameButton();
  afx_msg void OnSetActiveButton();
  afx_msg void OnListCommand();
  afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // The working copy, made (in an undo record 9300) when missing.
  Marlo2SDK::CMarloAnimations& Sets();
  // One row per set in the set list's order; the active set's row selected
  // and marked; it becomes the last selected row.
  void FillList();
  void UpdateButtons();
  // The first selected row; -1 for none.
  int SelectedRow() const;
  // Only the row selected (and focused); nothing for a row that is none.
  void SelectRow(int row);
  // The row of the set; -1 for none.
  int RowOfSet(const GUID& id) const;
  bool IsActiveRow(int row);
  // The set of the row; false when the row or its set is gone.
  bool SetOfRow(int row, GUID& id, CZVKString& name);
  // Whether a set other than the one with the id is named name (ignoring case).
  bool IsNameOfAnotherSet(const CZVKString& name, const GUID& id);

  void DuplicateRow(int row);
  void DeleteRow(int row);
  void ActivateRow(int row);
  // The in-place editor over the row's label, clipped to the list's width.
  void BeginInPlaceRename(int row);
  // A message box over the dialog with caption "Marlo" and an OK button.
  void ShowMessage(int textId);

  CMarloThemeBitmapButton m_newButton;
  CMarloThemeBitmapButton m_renameButton;
  CMarloThemeBitmapButton m_deleteButton;
  CMarloThemeBitmapButton m_duplicateButton;
  CMarloThemeBitmapButton m_setActiveButton;
  CListCtrl m_list;
  Marlo2SDK::CMarloAnimations* m_sets = nullptr;
  int m_lastSelectedRow = -1;
  CImageList m_stateImages;
};
