// The host's options list: rows under expandable groups, edited in place.

#include "COrvexUiOptionsListCtrl.h"

#include <win32/Unsupported.h>

#include <algorithm>

namespace {
[[noreturn]] void NotYet(const char* call) { OrvexUnsupported(call, "the options list's drawing and editing"); }
}  // namespace

// ---- Rows

COrvexUiOptionsListCtrlItem::COrvexUiOptionsListCtrlItem(const wchar_t* label, const wchar_t* text,
                                                         int indentLevel)
    : m_label(label != nullptr ? label : L""),
      m_text(text != nullptr ? text : L""),
      m_indentLevel(std::max(0, indentLevel)) {}

COrvexUiOptionsListCtrlItem::~COrvexUiOptionsListCtrlItem() = default;

void COrvexUiOptionsListCtrlItem::SetLabel(const wchar_t* label) {
  m_label = label != nullptr ? label : L"";
  Redraw();
}
void COrvexUiOptionsListCtrlItem::SetText(const wchar_t* text) {
  m_text = text != nullptr ? text : L"";
  Redraw();
}
void COrvexUiOptionsListCtrlItem::SetIndentLevel(int level) { m_indentLevel = std::max(0, level); }
void COrvexUiOptionsListCtrlItem::SetEnabled(bool enabled) {
  m_enabled = enabled;
  Redraw();
}
void COrvexUiOptionsListCtrlItem::SetFullRowItem(bool fullRow) { m_fullRow = fullRow; }
void COrvexUiOptionsListCtrlItem::SetDrawInLabelColors(bool labelColors) {
  m_labelColors = labelColors;
}
void COrvexUiOptionsListCtrlItem::Redraw() const {}

COrvexUiOptionsListCtrlSeparator::COrvexUiOptionsListCtrlSeparator(const wchar_t* label,
                                                                   const wchar_t* text,
                                                                   int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}
COrvexUiOptionsListCtrlStaticText::COrvexUiOptionsListCtrlStaticText(const wchar_t* label,
                                                                     const wchar_t* text,
                                                                     int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}
COrvexUiOptionsListCtrlCheckBox::COrvexUiOptionsListCtrlCheckBox(const wchar_t* label,
                                                                 const wchar_t* text,
                                                                 int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}
void COrvexUiOptionsListCtrlCheckBox::SetCheck(int state) { m_check = state; }
void COrvexUiOptionsListCtrlCheckBox::SetCheckText(const wchar_t* text) {
  m_checkText = text != nullptr ? text : L"";
}

COrvexUiOptionsListCtrlEditBox::COrvexUiOptionsListCtrlEditBox(const wchar_t* label,
                                                               const wchar_t* text,
                                                               int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}
void COrvexUiOptionsListCtrlEditBox::SetEditType(edit_type type) { m_editType = type; }
void COrvexUiOptionsListCtrlEditBox::SetSpinner(bool spinner) { m_spinner = spinner; }
void COrvexUiOptionsListCtrlEditBox::SetMinimum(double minimum) {
  m_minimum = minimum;
  m_hasMinimum = true;
}
void COrvexUiOptionsListCtrlEditBox::SetMaximum(double maximum) {
  m_maximum = maximum;
  m_hasMaximum = true;
}
void COrvexUiOptionsListCtrlEditBox::SetRange(double minimum, double maximum) {
  SetMinimum(minimum);
  SetMaximum(maximum);
}
void COrvexUiOptionsListCtrlEditBox::ClearRange() { m_hasMinimum = m_hasMaximum = false; }
void COrvexUiOptionsListCtrlEditBox::SetIntValue(int) { NotYet("COrvexUiOptionsListCtrlEditBox::SetIntValue"); }
void COrvexUiOptionsListCtrlEditBox::SetRealValue(double) { NotYet("COrvexUiOptionsListCtrlEditBox::SetRealValue"); }
bool COrvexUiOptionsListCtrlEditBox::GetIntValue(int&) const { NotYet("COrvexUiOptionsListCtrlEditBox::GetIntValue"); }
bool COrvexUiOptionsListCtrlEditBox::GetRealValue(double&) const { NotYet("COrvexUiOptionsListCtrlEditBox::GetRealValue"); }
std::wstring COrvexUiOptionsListCtrlEditBox::KeptText(const std::wstring&) const { NotYet("COrvexUiOptionsListCtrlEditBox::KeptText"); }

COrvexUiOptionsListCtrlComboBox::COrvexUiOptionsListCtrlComboBox(const wchar_t* label,
                                                                 const wchar_t* text,
                                                                 int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}
void COrvexUiOptionsListCtrlComboBox::ResetContent() {
  m_strings.clear();
  m_curSel = -1;
}
int COrvexUiOptionsListCtrlComboBox::AddString(const wchar_t* text) {
  m_strings.emplace_back(text != nullptr ? text : L"");
  return GetCount() - 1;
}
const wchar_t* COrvexUiOptionsListCtrlComboBox::GetString(int index) const {
  return index >= 0 && index < GetCount() ? m_strings[static_cast<std::size_t>(index)].c_str()
                                          : nullptr;
}
void COrvexUiOptionsListCtrlComboBox::SetCurSel(int index) {
  m_curSel = index >= 0 && index < GetCount() ? index : -1;
}

COrvexUiOptionsListCtrlColorButton::COrvexUiOptionsListCtrlColorButton(const wchar_t* label,
                                                                       const wchar_t* text,
                                                                       int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}
void COrvexUiOptionsListCtrlColorButton::SetColor(COLORREF color) { m_color = color; }

COrvexUiOptionsListCtrlRadioButtonColumn::COrvexUiOptionsListCtrlRadioButtonColumn(
    const wchar_t* label, const wchar_t* text, int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}
int COrvexUiOptionsListCtrlRadioButtonColumn::AddButton(const wchar_t* label) {
  m_buttons.emplace_back(label != nullptr ? label : L"");
  return ButtonCount() - 1;
}
void COrvexUiOptionsListCtrlRadioButtonColumn::RemoveAllButtons() {
  m_buttons.clear();
  m_selected = -1;
}
const wchar_t* COrvexUiOptionsListCtrlRadioButtonColumn::ButtonText(int index) const {
  return index >= 0 && index < ButtonCount() ? m_buttons[static_cast<std::size_t>(index)].c_str()
                                             : nullptr;
}
void COrvexUiOptionsListCtrlRadioButtonColumn::SetSelectedButton(int index) {
  m_selected = index >= 0 && index < ButtonCount() ? index : -1;
}
int COrvexUiOptionsListCtrlRadioButtonColumn::LineCount() const {
  return std::max(1, ButtonCount());
}

// ---- The list

IMPLEMENT_DYNAMIC(COrvexUiOptionsListCtrl, CWnd)

BEGIN_MESSAGE_MAP(COrvexUiOptionsListCtrl, CWnd)
END_MESSAGE_MAP()

const UINT COrvexUiOptionsListCtrl::m_custom_win_msg_id =
    ::RegisterWindowMessageW(L"OrvexUiOptionsListCtrlNotification");

COrvexUiOptionsListCtrl::COrvexUiOptionsListCtrl()
    : m_labelBackground(::GetSysColor(COLOR_BTNFACE)) {}
COrvexUiOptionsListCtrl::~COrvexUiOptionsListCtrl() { RemoveAllItems(); }

BOOL COrvexUiOptionsListCtrl::Create(DWORD, const RECT&, CWnd*, UINT) { NotYet("COrvexUiOptionsListCtrl::Create"); }
void COrvexUiOptionsListCtrl::SetBorders(int left, int top, int right, int bottom) {
  m_borders = CRect(left, top, right, bottom);
}
void COrvexUiOptionsListCtrl::ModifyListStyle(DWORD remove, DWORD add) {
  m_listStyle = (m_listStyle & ~remove) | add;
}
void COrvexUiOptionsListCtrl::SetListStyle(DWORD style) { m_listStyle = style; }
void COrvexUiOptionsListCtrl::SetIndentSpacing(int pixels) { m_indentSpacing = std::max(0, pixels); }
void COrvexUiOptionsListCtrl::SetFixedColumnWidth(int pixels) { m_columnWidth = std::max(0, pixels); }
void COrvexUiOptionsListCtrl::SetIndentItems(bool indent) { m_indentItems = indent; }
void COrvexUiOptionsListCtrl::SetLabelBackgroundColor(COLORREF color) { m_labelBackground = color; }
int COrvexUiOptionsListCtrl::AddItem(COrvexUiOptionsListCtrlItem*, int) { NotYet("COrvexUiOptionsListCtrl::AddItem"); }
COrvexUiOptionsListCtrlItem* COrvexUiOptionsListCtrl::GetItem(int index) const {
  return index >= 0 && index < ItemCount() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}
void COrvexUiOptionsListCtrl::RemoveAllItems() {
  for (COrvexUiOptionsListCtrlItem* item : m_items) {
    if (!item->DoNotDelete()) delete item;
  }
  m_items.clear();
}
void COrvexUiOptionsListCtrl::ExpandItem(int, bool) { NotYet("COrvexUiOptionsListCtrl::ExpandItem"); }
bool COrvexUiOptionsListCtrl::IsItemShown(int) const { NotYet("COrvexUiOptionsListCtrl::IsItemShown"); }
bool COrvexUiOptionsListCtrl::BeginEdit(int) { NotYet("COrvexUiOptionsListCtrl::BeginEdit"); }
void COrvexUiOptionsListCtrl::EndEdit(bool) { NotYet("COrvexUiOptionsListCtrl::EndEdit"); }
CWnd* COrvexUiOptionsListCtrl::EditWindow() const { return m_editWindow; }
int COrvexUiOptionsListCtrl::LineHeight() const { NotYet("COrvexUiOptionsListCtrl::LineHeight"); }
bool COrvexUiOptionsListCtrl::GetItemRect(int, CRect&) const { NotYet("COrvexUiOptionsListCtrl::GetItemRect"); }
bool COrvexUiOptionsListCtrl::GetValueRect(int, CRect&) const { NotYet("COrvexUiOptionsListCtrl::GetValueRect"); }
int COrvexUiOptionsListCtrl::HitTest(CPoint) const { NotYet("COrvexUiOptionsListCtrl::HitTest"); }
void COrvexUiOptionsListCtrl::RedrawItem(int) { NotYet("COrvexUiOptionsListCtrl::RedrawItem"); }
BOOL COrvexUiOptionsListCtrl::ShowScrollBar(UINT nBar, BOOL bShow) {
  return ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow);
}
LRESULT COrvexUiOptionsListCtrl::NotifyParent(int, COrvexUiOptionsListCtrlItem*) { NotYet("COrvexUiOptionsListCtrl::NotifyParent"); }
void COrvexUiOptionsListCtrl::OnPaint() { NotYet("COrvexUiOptionsListCtrl::OnPaint"); }
BOOL COrvexUiOptionsListCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
void COrvexUiOptionsListCtrl::OnLButtonDown(UINT, CPoint) {}
void COrvexUiOptionsListCtrl::OnLButtonDblClk(UINT, CPoint) {}
void COrvexUiOptionsListCtrl::OnVScroll(UINT, UINT, CScrollBar*) {}
void COrvexUiOptionsListCtrl::OnSize(UINT, int, int) {}
BOOL COrvexUiOptionsListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }
void COrvexUiOptionsListCtrl::ClickValue(int, CPoint) {}
void COrvexUiOptionsListCtrl::UpdateScrollRange() {}
int COrvexUiOptionsListCtrl::ItemDepth(int) const { return 0; }
int COrvexUiOptionsListCtrl::TextLeft(int) const { return 0; }
