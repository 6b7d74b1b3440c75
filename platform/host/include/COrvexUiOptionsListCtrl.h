#pragma once

// The host's options list: labelled rows under expandable group rows, for
// pages whose whole client area is one list (the options and document
// properties pages).
//
// Each row has a label, drawn in the label column, and its value in the
// value column of fixed width at the right; a full-row item draws over both
// columns, as do group rows and radio button columns. A row
// added with a parent index belongs to that row (a group): it is shown while
// every row above it is expanded, and indented by its level when indented
// items are on. A click on a group's box, or a double click on the group,
// expands or collapses it; a click on a value begins editing it:
// - check box: the check toggles (0 and 1) at once;
// - edit box: an edit is placed over the value; Enter or leaving it keeps
//   the text, Escape restores it. An integer or real edit keeps a readable
//   number within its range (a number below the minimum becomes the minimum,
//   above the maximum the maximum) and keeps text that is no number as it
//   was typed (GetIntValue / GetRealValue then answer false). The spinner's
//   arrows, drawn at the right of the value, step the number by one within
//   the range;
// - combo box: the list is filled on demand and a drop-down list is placed
//   over the value; a choice sets the row's text to the chosen string;
// - colour button: the user-input source is asked for the colour as
//   "R,G,B" (three numbers from 0 to 255); another answer keeps the colour;
// - radio button column: the button clicked on becomes the selected one;
// - static text and disabled rows do not edit.
//
// The list tells its parent through the registered message
// m_custom_win_msg_id, sent with the event in wParam and the row
// (COrvexUiOptionsListCtrlItem*) in lParam; an answer of 1 means the parent
// handled it:
//   1 check_changed   a check box row's check changed (after the change);
//   2 fill            a combo box row is about to drop down: the parent may
//                     fill its strings; unhandled, the row keeps the ones it has;
//   3 show_current    the parent may select the current string (SetCurSel);
//                     unhandled, the string equal to the row's text is selected;
//   4 choice_made     a string was chosen (GetCurSel answers it); the row's text
//                     becomes the string either way.
//
// Rows are owned by the list and deleted with it (or by RemoveAllItems),
// unless marked "do not delete" (a page's member rows). A row destroyed
// while in a list leaves it: the rows below move up, and its own rows go to
// its parent.
//
// The list's style bits (ModifyListStyle, SetListStyle) are kept for the
// pages that set them; none of them changes what the list draws or does.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <string>
#include <vector>

class COrvexUiOptionsListCtrl;

// ---- Rows

class ORVEX_EXPORT COrvexUiOptionsListCtrlItem {
 public:
  // What kind of row an item is (ItemType).
  enum item_type : int {
    separator_item = 1,
    static_text_item = 2,
    check_box_item = 3,
    edit_box_item = 4,
    combo_box_item = 5,
    color_button_item = 6,
    radio_button_column_item = 7,
  };

  // The label, the value's text and the indent level (0 for none).
  COrvexUiOptionsListCtrlItem(const wchar_t* label, const wchar_t* text, int indentLevel);
  virtual ~COrvexUiOptionsListCtrlItem();
  COrvexUiOptionsListCtrlItem(const COrvexUiOptionsListCtrlItem&) = delete;
  COrvexUiOptionsListCtrlItem& operator=(const COrvexUiOptionsListCtrlItem&) = delete;

  virtual int ItemType() const = 0;

  void SetLabel(const wchar_t* label);
  const wchar_t* Label() const { return m_label.c_str(); }
  void SetText(const wchar_t* text);
  const wchar_t* Text() const { return m_text.c_str(); }

  void SetIndentLevel(int level);
  int IndentLevel() const { return m_indentLevel; }

  // A disabled row is drawn greyed and does not edit.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }

  // The list does not delete a row so marked (a member of its page).
  void SetDoNotDelete(bool doNotDelete) { m_doNotDelete = doNotDelete; }
  bool DoNotDelete() const { return m_doNotDelete; }

  // Drawn over both columns (a check box with its check text, a text).
  void SetFullRowItem(bool fullRow);
  bool IsFullRowItem() const { return m_fullRow; }
  // Drawn on the list's label background colour.
  void SetDrawInLabelColors(bool labelColors);
  bool DrawInLabelColors() const { return m_labelColors; }

  // Whether the rows under this one are shown (ExpandItem).
  bool IsExpanded() const { return m_expanded; }

  // Where the row is: its list, its index there and id (index + 1), the
  // index of its parent row; null, -1, 0 and -1 before it is added.
  COrvexUiOptionsListCtrl* List() const { return m_list; }
  int ItemIndex() const { return m_index; }
  int ItemId() const { return m_index + 1; }
  int ParentIndex() const { return m_parentIndex; }

  // The number of lines the row is high (a radio column: one a button).
  virtual int LineCount() const { return 1; }

 protected:
  // Redraws the row, when it is in a list with a window.
  void Redraw() const;

 private:
  friend class COrvexUiOptionsListCtrl;
  std::wstring m_label;
  std::wstring m_text;
  int m_indentLevel = 0;
  bool m_enabled = true;
  bool m_doNotDelete = false;
  bool m_fullRow = false;
  bool m_labelColors = false;
  bool m_expanded = false;
  COrvexUiOptionsListCtrl* m_list = nullptr;
  int m_index = -1;
  int m_parentIndex = -1;
};

// A group row: its label across the list, with a box that expands or
// collapses the rows under it.
class ORVEX_EXPORT COrvexUiOptionsListCtrlSeparator : public COrvexUiOptionsListCtrlItem {
 public:
  explicit COrvexUiOptionsListCtrlSeparator(const wchar_t* label, const wchar_t* text = L"",
                                            int indentLevel = 0);
  int ItemType() const override { return separator_item; }
};

// A text: the label (and the text, when the row is no full-row item).
class ORVEX_EXPORT COrvexUiOptionsListCtrlStaticText : public COrvexUiOptionsListCtrlItem {
 public:
  explicit COrvexUiOptionsListCtrlStaticText(const wchar_t* label, const wchar_t* text = L"",
                                             int indentLevel = 0);
  int ItemType() const override { return static_text_item; }
};

// A check box; as a full-row item its check text is drawn beside the box.
class ORVEX_EXPORT COrvexUiOptionsListCtrlCheckBox : public COrvexUiOptionsListCtrlItem {
 public:
  explicit COrvexUiOptionsListCtrlCheckBox(const wchar_t* label, const wchar_t* text = L"",
                                           int indentLevel = 0);
  int ItemType() const override { return check_box_item; }

  // 1 checked, 0 not.
  void SetCheck(int state);
  int GetCheck() const { return m_check; }
  void SetCheckText(const wchar_t* text);
  const wchar_t* CheckText() const { return m_checkText.c_str(); }

 private:
  int m_check = 0;
  std::wstring m_checkText;
};

// A text or number edited in place.
class ORVEX_EXPORT COrvexUiOptionsListCtrlEditBox : public COrvexUiOptionsListCtrlItem {
 public:
  enum edit_type : int { text_edit = 0, integer_edit = 1, real_edit = 2 };

  explicit COrvexUiOptionsListCtrlEditBox(const wchar_t* label, const wchar_t* text = L"",
                                          int indentLevel = 0);
  int ItemType() const override { return edit_box_item; }

  void SetEditType(edit_type type);
  edit_type EditType() const { return m_editType; }
  void SetSpinner(bool spinner = true);
  bool HasSpinner() const { return m_spinner; }

  // The range of a number edit; each end may be left open.
  void SetMinimum(double minimum);
  void SetMaximum(double maximum);
  void SetRange(double minimum, double maximum);
  void ClearRange();
  bool HasMinimum() const { return m_hasMinimum; }
  bool HasMaximum() const { return m_hasMaximum; }
  double Minimum() const { return m_minimum; }
  double Maximum() const { return m_maximum; }

  // The text as a number, brought into the range; the text of an integer is
  // its decimal form, of a real its shortest form ("C" locale).
  void SetIntValue(int value);
  void SetRealValue(double value);
  // False, value untouched, when the text is no number of the edit's type
  // (a real edit reads integers too).
  bool GetIntValue(int& value) const;
  bool GetRealValue(double& value) const;

  // The text an edit ended with, as the row keeps it: a readable number
  // brought into the range and written again, any other text as it is.
  std::wstring KeptText(const std::wstring& typed) const;

 private:
  edit_type m_editType = text_edit;
  bool m_spinner = false;
  bool m_hasMinimum = false;
  bool m_hasMaximum = false;
  double m_minimum = 0.0;
  double m_maximum = 0.0;
};

// A choice among strings, shown as the row's text.
class ORVEX_EXPORT COrvexUiOptionsListCtrlComboBox : public COrvexUiOptionsListCtrlItem {
 public:
  explicit COrvexUiOptionsListCtrlComboBox(const wchar_t* label, const wchar_t* text = L"",
                                           int indentLevel = 0);
  int ItemType() const override { return combo_box_item; }

  // The list drops down as soon as editing begins.
  void SetShowDropDownOnBeginEdit(bool show = true) { m_showDropDown = show; }
  bool ShowDropDownOnBeginEdit() const { return m_showDropDown; }

  // The strings of the drop-down list and its selection (-1 for none).
  void ResetContent();
  int AddString(const wchar_t* text);
  int GetCount() const { return static_cast<int>(m_strings.size()); }
  const wchar_t* GetString(int index) const;
  // -1 (or an index out of the strings) selects nothing.
  void SetCurSel(int index);
  int GetCurSel() const { return m_curSel; }

 private:
  bool m_showDropDown = false;
  std::vector<std::wstring> m_strings;
  int m_curSel = -1;
};

// A colour swatch; a click asks for the colour.
class ORVEX_EXPORT COrvexUiOptionsListCtrlColorButton : public COrvexUiOptionsListCtrlItem {
 public:
  explicit COrvexUiOptionsListCtrlColorButton(const wchar_t* label, const wchar_t* text = L"",
                                              int indentLevel = 0);
  int ItemType() const override { return color_button_item; }

  // A colour reference (0x00BBGGRR).
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_color; }

 private:
  COLORREF m_color = 0;
};

// Radio buttons one above the other, one line each, in the value column;
// one of them (or none) selected.
class ORVEX_EXPORT COrvexUiOptionsListCtrlRadioButtonColumn : public COrvexUiOptionsListCtrlItem {
 public:
  explicit COrvexUiOptionsListCtrlRadioButtonColumn(const wchar_t* label = L"",
                                                    const wchar_t* text = L"", int indentLevel = 0);
  int ItemType() const override { return radio_button_column_item; }

  // Adds a button below the others; answers its index.
  int AddButton(const wchar_t* label);
  void RemoveAllButtons();
  int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
  const wchar_t* ButtonText(int index) const;
  // -1 (or an index out of the buttons) selects none.
  void SetSelectedButton(int index);
  int SelectedButton() const { return m_selected; }

  int LineCount() const override;

 private:
  std::vector<std::wstring> m_buttons;
  int m_selected = -1;
};

// ---- The list

class ORVEX_EXPORT COrvexUiOptionsListCtrl : public CWnd {
  DECLARE_DYNAMIC(COrvexUiOptionsListCtrl)

 public:
  // The events of m_custom_win_msg_id (wParam).
  enum notification : int { check_changed = 1, fill = 2, show_current = 3, choice_made = 4 };
  // The registered message the list sends its parent.
  static const UINT m_custom_win_msg_id;

  COrvexUiOptionsListCtrl();
  // Deletes the rows not marked "do not delete".
  ~COrvexUiOptionsListCtrl() override;

  // Makes the list's window; the style's WS_VSCROLL shows the scroll bar.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- Set up (before or after Create)
  // Room between the window's edge and the rows, in pixels.
  void SetBorders(int left, int top, int right, int bottom);
  CRect Borders() const { return m_borders; }
  void ModifyListStyle(DWORD remove, DWORD add);
  void SetListStyle(DWORD style);
  DWORD ListStyle() const { return m_listStyle; }
  // Pixels added to each indent level's step.
  void SetIndentSpacing(int pixels);
  int IndentSpacing() const { return m_indentSpacing; }
  // The value column's width in pixels; the label column has the rest.
  void SetFixedColumnWidth(int pixels);
  int FixedColumnWidth() const { return m_columnWidth; }
  // Rows indented by their level, IndentSpacing + 4 pixels a level (else only
  // by their depth under groups).
  void SetIndentItems(bool indent);
  bool IndentItems() const { return m_indentItems; }
  void SetLabelBackgroundColor(COLORREF color);
  COLORREF LabelBackgroundColor() const { return m_labelBackground; }

  // ---- Rows
  // Appends the row under the row at parentIndex (-1: at the top level);
  // answers its item id (index + 1), 0 when refused (null, already in a
  // list, or a parent index that is no row).
  int AddItem(COrvexUiOptionsListCtrlItem* item, int parentIndex = -1);
  int ItemCount() const { return static_cast<int>(m_items.size()); }
  COrvexUiOptionsListCtrlItem* GetItem(int index) const;
  // Takes every row out, deleting those not marked "do not delete".
  void RemoveAllItems();
  // Shows (or hides) the rows under the row.
  void ExpandItem(int index, bool expand = true);
  // Whether the row is shown: every row above it is expanded.
  bool IsItemShown(int index) const;

  // ---- Editing
  // Begins editing the row's value, as a click on it does; false for a row
  // that does not edit in place (check boxes, colours and radio columns
  // change at the click itself: see ClickValue).
  bool BeginEdit(int index);
  // Ends the editing: keep the text (Enter, leaving) or not (Escape).
  void EndEdit(bool keep = true);
  // The row being edited, -1 for none, and the window editing it (an edit,
  // or a drop-down list combo box).
  int EditingItem() const { return m_editing; }
  CWnd* EditWindow() const;

  // ---- Where things are (client coordinates)
  int LineHeight() const;
  // The row's whole rectangle; false when it is not shown.
  bool GetItemRect(int index, CRect& rect) const;
  // The rectangle of the row's value (the right column; the whole row for a
  // full-row item); false when it is not shown.
  bool GetValueRect(int index, CRect& rect) const;
  // The row at the point, -1 for none.
  int HitTest(CPoint point) const;

  void RedrawItem(int index);
  BOOL ShowScrollBar(UINT nBar, BOOL bShow = TRUE);

  // Sends m_custom_win_msg_id to the parent; its answer (0 without a parent).
  LRESULT NotifyParent(int event, COrvexUiOptionsListCtrlItem* item);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  friend class COrvexUiOptionsListCtrlItem;
  // A row leaves the list (it is being destroyed).
  void Forget(COrvexUiOptionsListCtrlItem* item);
  // A change of the set up or the rows: the editing ends, the rows are placed again.
  void Changed();
  CRect ContentRect() const;
  int ValueLeft() const;
  int TextLeft(int index) const;
  int ItemDepth(int index) const;
  int FirstLineOf(int index) const;
  int TotalLines() const;
  int PageLines() const;
  CRect GroupBoxRect(int index) const;
  CRect SpinnerRect(int index) const;
  void UpdateScrollRange();
  void DrawItem(HDC dc, int index, const CRect& row);
  // A click at the point inside the row's value.
  void ClickValue(int index, CPoint point);
  // The spinner: the number up (1) or down (-1) by one, within the range.
  void Step(int index, int direction);

  std::vector<COrvexUiOptionsListCtrlItem*> m_items;
  CRect m_borders{0, 0, 0, 0};
  DWORD m_listStyle = 0;
  int m_indentSpacing = 0;
  int m_columnWidth = 100;
  bool m_indentItems = false;
  COLORREF m_labelBackground;
  HFONT m_font = nullptr;
  // The first line shown (scrolling goes by lines).
  int m_topLine = 0;
  int m_editing = -1;
  // The in-place editors, made on first need and hidden between editings.
  CEdit* m_edit = nullptr;
  CComboBox* m_combo = nullptr;
};
