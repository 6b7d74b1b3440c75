#pragma once

// A list of text items the person edits in place (F2, a double click),
// adds to (Insert), deletes from (Delete) and reorders by dragging or with
// Alt and the arrow keys. The editor and the optional browse button ("...")
// are the in-place controls of CInPlaceControls.h; this list is their owner.
// Every operation works on the current selection of a single-selection list.

#include <afx.h>

#include "CInPlaceControls.h"

// The editor style bit that also asks for the browse button (it has no
// meaning for an edit control).
constexpr int kZVKListBrowseStyle = 0x4000;

// Any list box: replaces an item's text and data with drawing switched off.
void ZVKListBoxReplaceItem(CListBox& list, int index, const wchar_t* text, DWORD_PTR data);
// Replaces an item's text, keeping its data.
void ZVKListBoxReplaceText(CListBox& list, int index, const wchar_t* text);
// Exchanges the texts and data of two items.
void ZVKListBoxSwapItems(CListBox& list, int i, int j);
// Moves the item one place up or down and selects it there; the new index
// (unchanged at the first or last item).
int ZVKListBoxMoveUp(CListBox& list, int index);
int ZVKListBoxMoveDown(CListBox& list, int index);

class CListBoxEx : public CDragListBox {
 public:
  CListBoxEx() = default;
  ~CListBoxEx() override;

  // Starts an edit of the item (-1: the current item; past the last one: a
  // new empty item appended). Nothing while an edit runs or editing is off.
  void BeginEdit(int item);
  // Starts an edit of a new empty item at the end.
  void AddNewItem();
  // Ends the running edit: the text is taken unless cancelled; an item left
  // empty is removed, and so is the new item an edit appended when that edit
  // is cancelled. An existing item keeps its text when its edit is cancelled.
  void EndEdit(bool cancelled);
  void RemoveItem(int item);
  // Removes the selected item and selects the same place (or the new last item).
  void RemoveSelectedItem();
  // Replaces the in-place controls when the style changes.
  void SetEditStyle(int style);
  int GetEditStyle() const { return m_editStyle; }
  bool HasBrowseButton() const { return (m_editStyle & kZVKListBrowseStyle) != 0; }
  bool IsEditing() const { return m_editItem != -1; }

  virtual BOOL OnBeginEdit(int item);
  // FALSE for an edit that was not cancelled throws the new text away.
  virtual BOOL OnEndEdit(int item, BOOL cancelled);
  virtual void OnBrowse(int item);
  virtual void OnDeleteItem(int item);
  virtual void OnItemDeleted();

  void DrawInsert(int nItem) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PreSubclassWindow() override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  int m_editStyle = kZVKListBrowseStyle;
  CInPlaceEdit* m_editor = nullptr;
  CRect m_editorRect;
  CInPlaceButton* m_browseButton = nullptr;
  CRect m_buttonRect;
  int m_currentItem = -1;
  int m_editItem = -1;
  bool m_editEnabled = true;
  bool m_reorderEnabled = true;
  // The running edit appended its item: a cancel takes it away again.
  bool m_editAppended = false;

 private:
  // Between PreCreateWindow and WM_CREATE.
  bool m_creating = false;

 protected:
  void CreateInPlaceControls();
  void DestroyInPlaceControls();
  // The insert mark's bar and end caps at an item, inverted.
  void InvertInsertMark(CDC& dc, int item);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnInPlaceNotice(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// A list of folders: its browse button opens the folder dialog.
class CZVKDirectoryListBox : public CListBoxEx {
 public:
  CZVKDirectoryListBox();
  // Puts the text into the visible editor and gives it the focus.
  void SetEditorText(const wchar_t* text);
  void OnBrowse(int item) override;
};
