// The host's options list: rows under expandable groups, edited in place.

#include "COrvexUiOptionsListCtrl.h"

#include <XG_Color.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cwctype>
#include <string>

#include "COrvexGet.h"

namespace {

// Pixels: the group box, the room each group depth takes, the check box and
// radio button, the spinner's width, and the room around texts.
constexpr int kBoxSize = 9;
constexpr int kDepthWidth = 14;
constexpr int kButtonSize = 13;
constexpr int kSpinnerWidth = 13;
constexpr int kTextPadding = 4;
// The group rows' background and the grid lines.
constexpr COLORREF kGroupColor = RGB(0xDC, 0xDC, 0xDC);
constexpr COLORREF kGridColor = RGB(0xD0, 0xD0, 0xD0);
// The in-place editor's control ids.
constexpr UINT kEditId = 1;
constexpr UINT kComboId = 2;

// Text made of blanks alone comes back empty, which both number readers then refuse.
std::wstring Trimmed(const std::wstring& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
  while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// The text as plain ASCII, for the "C" number conversions; false for any
// other character.
bool Narrow(const std::wstring& text, std::string& narrow) {
  narrow.clear();
  for (wchar_t c : text) {
    // Refused rather than cut down to a char, because cutting could turn a foreign letter into a
    // digit: 0x0131 would become 0x31, the character 1.
    if (c > 0x7F) return false;
    narrow += static_cast<char>(c);
  }
  return true;
}

// A whole number, the whole text but blanks around it.
bool ReadInteger(const std::wstring& text, long long& value) {
  std::string narrow;
  if (!Narrow(Trimmed(text), narrow) || narrow.empty()) return false;
  const char* first = narrow.data();
  // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over here.
  if (*first == '+') ++first;
  const char* last = narrow.data() + narrow.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // The conversion must use up all the text: "12mm" stops at the m and fails. A number too long
  // for long long fails through the error code.
  return error == std::errc() && end == last;
}

// A finite number ("C" form), the whole text but blanks around it.
bool ReadReal(const std::wstring& text, double& value) {
  std::string narrow;
  if (!Narrow(Trimmed(text), narrow) || narrow.empty()) return false;
  const char* first = narrow.data();
  if (*first == '+') ++first;
  const char* last = narrow.data() + narrow.size();
  double read = 0.0;
  const auto [end, error] = std::from_chars(first, last, read);
  // from_chars also reads "inf" and "nan", which the finite test turns away. The caller's value is
  // written only on success.
  if (error != std::errc() || end != last || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// The shortest text that reads back as the value, without an exponent where
// that fits ("0.0001", not "1e-04").
std::wstring RealText(double value) {
  char text[64];
  // Fixed notation needs a digit for every place, so a value such as 1e300 does not fit in 64
  // characters. The second attempt then writes it with an exponent.
  auto written = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed);
  if (written.ec != std::errc()) written = std::to_chars(text, text + sizeof(text), value);
  if (written.ec != std::errc()) return L"";
  return std::wstring(text, written.ptr);
}

void FillRect(HDC dc, const CRect& rect, COLORREF color) {
  const HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
  // LineTo leaves out the end point, so callers can pass a rectangle's right or bottom edge as it
  // is. The old pen is selected back first, because a pen still selected into a device context
  // must not be deleted.
  const HPEN pen = ::CreatePen(PS_SOLID, 1, color);
  const HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

// DT_NOPREFIX draws an ampersand as written instead of underlining the next letter, and text that
// is too long ends in an ellipsis.
void Text(HDC dc, const wchar_t* text, CRect rect, COLORREF color, UINT align = DT_LEFT) {
  ::SetTextColor(dc, color);
  ::DrawTextW(dc, text, -1, &rect,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// A square of the size centred on the line that starts at top.
CRect Square(int left, int top, int lineHeight, int size) {
  // A 13 pixel button in a 19 pixel line starts (19 - 13) / 2 = 3 pixels below the line's top.
  const int y = top + (lineHeight - size) / 2;
  return CRect(left, y, left + size, y + size);
}

// The in-place editors: they keep every key (a dialog would take Enter and
// Escape for its buttons) and end the editing on Enter, Escape and leaving.
class InPlaceEdit : public CEdit {
 public:
  explicit InPlaceEdit(COrvexUiOptionsListCtrl& list) : m_list(list) {}

 protected:
  afx_msg UINT OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS; }
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_RETURN || nChar == VK_ESCAPE || nChar == VK_TAB) {
      // Escape drops the typed text; Enter and Tab keep it. EndEdit moves the focus away, which
      // brings OnKillFocus and a second EndEdit(true), but m_editing is already -1 by then, so an
      // Escape is not turned into a commit.
      m_list.EndEdit(nChar != VK_ESCAPE);
      return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  }
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Enter, Escape and Tab end the editing at the key; their characters are no text.
    if (nChar == L'\r' || nChar == 0x1B || nChar == L'\t') return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
  afx_msg void OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    m_list.EndEdit(true);
  }
  DECLARE_MESSAGE_MAP()

 private:
  COrvexUiOptionsListCtrl& m_list;
};

BEGIN_MESSAGE_MAP(InPlaceEdit, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

class InPlaceCombo : public CComboBox {
 public:
  explicit InPlaceCombo(COrvexUiOptionsListCtrl& list) : m_list(list) {}

 protected:
  afx_msg UINT OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTARROWS; }
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // A dropped list takes its own Enter and Escape.
    if ((nChar == VK_RETURN || nChar == VK_ESCAPE) && !GetDroppedState()) {
      // For a combo box both keys simply close the editor. EndEdit uses its argument for edit
      // boxes alone, and OnCommand has already stored each pick in the row, so Escape does not
      // take an earlier pick back.
      m_list.EndEdit(nChar == VK_RETURN);
      return;
    }
    CComboBox::OnKeyDown(nChar, nRepCnt, nFlags);
  }
  DECLARE_MESSAGE_MAP()

 private:
  COrvexUiOptionsListCtrl& m_list;
};

BEGIN_MESSAGE_MAP(InPlaceCombo, CComboBox)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

}  // namespace

// ---- Rows

COrvexUiOptionsListCtrlItem::COrvexUiOptionsListCtrlItem(const wchar_t* label, const wchar_t* text,
                                                         int indentLevel)
    : m_label(label != nullptr ? label : L""),
      m_text(text != nullptr ? text : L""),
      m_indentLevel(std::max(0, indentLevel)) {}

COrvexUiOptionsListCtrlItem::~COrvexUiOptionsListCtrlItem() {
  // A page's member rows may go before the page's list.
  if (m_list != nullptr) m_list->Forget(this);
}

void COrvexUiOptionsListCtrlItem::SetLabel(const wchar_t* label) {
  m_label = label != nullptr ? label : L"";
  Redraw();
}

void COrvexUiOptionsListCtrlItem::SetText(const wchar_t* text) {
  m_text = text != nullptr ? text : L"";
  Redraw();
}

void COrvexUiOptionsListCtrlItem::SetIndentLevel(int level) {
  m_indentLevel = std::max(0, level);
  Redraw();
}

void COrvexUiOptionsListCtrlItem::SetEnabled(bool enabled) {
  // Setting the same state again neither ends an edit nor redraws.
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // A row that cannot be edited is not being edited.
  if (!enabled && m_list != nullptr && m_list->EditingItem() == m_index) m_list->EndEdit(false);
  Redraw();
}

void COrvexUiOptionsListCtrlItem::SetFullRowItem(bool fullRow) {
  m_fullRow = fullRow;
  Redraw();
}

void COrvexUiOptionsListCtrlItem::SetDrawInLabelColors(bool labelColors) {
  m_labelColors = labelColors;
  Redraw();
}

void COrvexUiOptionsListCtrlItem::Redraw() const {
  if (m_list != nullptr && m_list->GetSafeHwnd() != nullptr) m_list->RedrawItem(m_index);
}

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

// Any number is stored as given, but only 1 is drawn as checked. The parent is not told here;
// ClickValue does that for the user's clicks.
void COrvexUiOptionsListCtrlCheckBox::SetCheck(int state) {
  m_check = state;
  Redraw();
}

void COrvexUiOptionsListCtrlCheckBox::SetCheckText(const wchar_t* text) {
  m_checkText = text != nullptr ? text : L"";
  Redraw();
}

COrvexUiOptionsListCtrlEditBox::COrvexUiOptionsListCtrlEditBox(const wchar_t* label,
                                                               const wchar_t* text, int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}

// Affects how later typed text and spinner steps are treated; the text already in the row stays as
// it is.
void COrvexUiOptionsListCtrlEditBox::SetEditType(edit_type type) { m_editType = type; }

void COrvexUiOptionsListCtrlEditBox::SetSpinner(bool spinner) {
  m_spinner = spinner;
  Redraw();
}

// The bound applies to values set, typed or stepped from now on. The row's present text is not
// adjusted.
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

// Only the flags are cleared; with them off, the stored numbers no longer limit anything.
void COrvexUiOptionsListCtrlEditBox::ClearRange() { m_hasMinimum = m_hasMaximum = false; }

namespace {

double Clamped(const COrvexUiOptionsListCtrlEditBox& edit, double value) {
  // The minimum is tested last and so wins if the bounds cross: with minimum 10 and maximum 5, a
  // value of 7 becomes 5 and then 10.
  if (edit.HasMaximum() && value > edit.Maximum()) value = edit.Maximum();
  if (edit.HasMinimum() && value < edit.Minimum()) value = edit.Minimum();
  return value;
}

int ClampedInt(const COrvexUiOptionsListCtrlEditBox& edit, long long value) {
  // The ends of an integer edit's range are whole numbers inside it.
  long long low = INT_MIN;
  long long high = INT_MAX;
  // A minimum of 0.5 becomes 1 and a maximum of 9.5 becomes 9, so 12 is brought to 9 and 0 to 1.
  // As in Clamped, the low end wins when the bounds cross.
  if (edit.HasMinimum()) low = std::max(low, static_cast<long long>(std::ceil(edit.Minimum())));
  if (edit.HasMaximum()) high = std::min(high, static_cast<long long>(std::floor(edit.Maximum())));
  if (value > high) value = high;
  if (value < low) value = low;
  return static_cast<int>(value);
}

}  // namespace

void COrvexUiOptionsListCtrlEditBox::SetIntValue(int value) {
  SetText(std::to_wstring(ClampedInt(*this, value)).c_str());
}

void COrvexUiOptionsListCtrlEditBox::SetRealValue(double value) {
  // Infinity and NaN leave the text unchanged.
  if (!std::isfinite(value)) return;
  SetText(RealText(Clamped(*this, value)).c_str());
}

bool COrvexUiOptionsListCtrlEditBox::GetIntValue(int& value) const {
  long long read = 0;
  // Stricter than KeptText: "2.0" is refused here because the reader stops at the point. On
  // failure the caller's value is left alone.
  if (!ReadInteger(Text(), read) || read < INT_MIN || read > INT_MAX) return false;
  value = static_cast<int>(read);
  return true;
}

bool COrvexUiOptionsListCtrlEditBox::GetRealValue(double& value) const {
  return ReadReal(Text(), value);
}

// Turns typed text into what the row stores. In an integer edit with the range 0 to 10, "12"
// becomes "10" and "1e1" becomes "10" by way of the real reader. Text that does not fit the type,
// such as "2.5" in an integer edit, falls through to the end and is stored as typed, without
// clamping.
std::wstring COrvexUiOptionsListCtrlEditBox::KeptText(const std::wstring& typed) const {
  if (m_editType == integer_edit) {
    long long read = 0;
    if (ReadInteger(typed, read)) return std::to_wstring(ClampedInt(*this, read));
    // A number written with a fraction or an exponent, or too long for an int.
    double real = 0.0;
    // Only whole values pass. They are limited to 9.0e18 either way, just inside the range of long
    // long, because converting a double beyond that range is undefined.
    if (ReadReal(typed, real) && real == std::floor(real))
      return std::to_wstring(
          ClampedInt(*this, static_cast<long long>(std::clamp(real, -9.0e18, 9.0e18))));
  } else if (m_editType == real_edit) {
    double read = 0.0;
    if (ReadReal(typed, read)) return RealText(Clamped(*this, read));
  }
  return typed;
}

COrvexUiOptionsListCtrlComboBox::COrvexUiOptionsListCtrlComboBox(const wchar_t* label,
                                                                 const wchar_t* text,
                                                                 int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}

void COrvexUiOptionsListCtrlComboBox::ResetContent() {
  m_strings.clear();
  // The old index would point into strings that are gone.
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
  // An index outside the list means no choice. The row's text is left alone; OnCommand sets it
  // separately after a pick.
  m_curSel = index >= 0 && index < GetCount() ? index : -1;
}

COrvexUiOptionsListCtrlColorButton::COrvexUiOptionsListCtrlColorButton(const wchar_t* label,
                                                                       const wchar_t* text,
                                                                       int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}

void COrvexUiOptionsListCtrlColorButton::SetColor(COLORREF color) {
  // Keeps the red, green and blue bytes and clears the top one.
  m_color = color & 0x00FFFFFF;
  Redraw();
}

COrvexUiOptionsListCtrlRadioButtonColumn::COrvexUiOptionsListCtrlRadioButtonColumn(
    const wchar_t* label, const wchar_t* text, int indentLevel)
    : COrvexUiOptionsListCtrlItem(label, text, indentLevel) {}

int COrvexUiOptionsListCtrlRadioButtonColumn::AddButton(const wchar_t* label) {
  m_buttons.emplace_back(label != nullptr ? label : L"");
  // A new button can make the row taller and push the rows below it down. Index -1 asks for a new
  // scroll range and a full redraw instead of one row's rectangle.
  if (List() != nullptr) List()->RedrawItem(-1);
  return ButtonCount() - 1;
}

void COrvexUiOptionsListCtrlRadioButtonColumn::RemoveAllButtons() {
  m_buttons.clear();
  m_selected = -1;
  if (List() != nullptr) List()->RedrawItem(-1);
}

const wchar_t* COrvexUiOptionsListCtrlRadioButtonColumn::ButtonText(int index) const {
  return index >= 0 && index < ButtonCount() ? m_buttons[static_cast<std::size_t>(index)].c_str()
                                             : nullptr;
}

void COrvexUiOptionsListCtrlRadioButtonColumn::SetSelectedButton(int index) {
  // Out of range clears the choice, so no button is drawn as selected.
  m_selected = index >= 0 && index < ButtonCount() ? index : -1;
  Redraw();
}

int COrvexUiOptionsListCtrlRadioButtonColumn::LineCount() const {
  // A label takes a line of its own above the buttons.
  return std::max(1, ButtonCount() + (*Label() != 0 ? 1 : 0));
}

// ---- The list

IMPLEMENT_DYNAMIC(COrvexUiOptionsListCtrl, CWnd)

BEGIN_MESSAGE_MAP(COrvexUiOptionsListCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_VSCROLL()
ON_WM_SIZE()
END_MESSAGE_MAP()

const UINT COrvexUiOptionsListCtrl::m_custom_win_msg_id =
    ::RegisterWindowMessageW(L"OrvexUiOptionsListCtrlNotification");

COrvexUiOptionsListCtrl::COrvexUiOptionsListCtrl()
    : m_labelBackground(::GetSysColor(COLOR_BTNFACE)) {}

COrvexUiOptionsListCtrl::~COrvexUiOptionsListCtrl() {
  // With no edit on record, the focus loss caused by destroying the editors makes EndEdit return
  // at once, so nothing is written into a row during teardown.
  m_editing = -1;
  if (m_edit != nullptr && m_edit->GetSafeHwnd() != nullptr) m_edit->DestroyWindow();
  if (m_combo != nullptr && m_combo->GetSafeHwnd() != nullptr) m_combo->DestroyWindow();
  delete m_edit;
  delete m_combo;
  // Once the window is gone, the Changed call at the end of RemoveAllItems has nothing to update.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  RemoveAllItems();
}

BOOL COrvexUiOptionsListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (GetSafeHwnd() != nullptr || pParentWnd == nullptr) return FALSE;
  // CS_DBLCLKS is needed for Windows to send double clicks, which OnLButtonDblClk relies on to
  // open and close groups.
  const LPCWSTR windowClass =
      AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  if (!CreateEx(0, windowClass, L"", (dwStyle | WS_CHILD) & ~WS_POPUP, rect, pParentWnd, nID))
    return FALSE;
  // The rows are written in the parent's font.
  const HFONT font = reinterpret_cast<HFONT>(pParentWnd->SendMessage(WM_GETFONT));
  // The font handle is borrowed: the list does not delete it, so the parent's font has to outlive
  // its use here. A parent that answers 0 gets the stock font instead.
  m_font = font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  UpdateScrollRange();
  return TRUE;
}

// ---- Set up

void COrvexUiOptionsListCtrl::SetBorders(int left, int top, int right, int bottom) {
  m_borders = CRect(left, top, right, bottom);
  Changed();
}

void COrvexUiOptionsListCtrl::ModifyListStyle(DWORD remove, DWORD add) {
  // Removal comes first, so a bit given in both arguments ends up set.
  m_listStyle = (m_listStyle & ~remove) | add;
}

void COrvexUiOptionsListCtrl::SetListStyle(DWORD style) { m_listStyle = style; }

void COrvexUiOptionsListCtrl::SetIndentSpacing(int pixels) {
  m_indentSpacing = std::max(0, pixels);
  Changed();
}

void COrvexUiOptionsListCtrl::SetFixedColumnWidth(int pixels) {
  m_columnWidth = std::max(0, pixels);
  Changed();
}

void COrvexUiOptionsListCtrl::SetIndentItems(bool indent) {
  m_indentItems = indent;
  Changed();
}

void COrvexUiOptionsListCtrl::SetLabelBackgroundColor(COLORREF color) {
  m_labelBackground = color;
  Changed();
}

// Common end of the calls that alter the layout. The running edit is stored first, since the
// editor window was placed for the old layout and does not move with the rows. Without a window
// there is nothing to do.
void COrvexUiOptionsListCtrl::Changed() {
  if (GetSafeHwnd() == nullptr) return;
  EndEdit(true);
  UpdateScrollRange();
  Invalidate();
}

// ---- Rows

int COrvexUiOptionsListCtrl::AddItem(COrvexUiOptionsListCtrlItem* item, int parentIndex) {
  // A row belongs to one list at a time, and its parent must already be in this one. A parent
  // therefore has a lower index than its children, which lets the walks up through the parents
  // come to an end. A refused row gives 0 and stays with the caller.
  if (item == nullptr || item->m_list != nullptr || parentIndex < -1 || parentIndex >= ItemCount())
    return 0;
  item->m_list = this;
  item->m_index = ItemCount();
  item->m_parentIndex = parentIndex;
  m_items.push_back(item);
  Changed();
  return item->ItemId();
}

COrvexUiOptionsListCtrlItem* COrvexUiOptionsListCtrl::GetItem(int index) const {
  // The index -1, used for no edit and no hit, gives null here, and several callers depend on
  // that.
  return index >= 0 && index < ItemCount() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

void COrvexUiOptionsListCtrl::RemoveAllItems() {
  EndEdit(false);
  std::vector<COrvexUiOptionsListCtrlItem*> items;
  // The rows are taken out of the list before any is deleted, and each m_list is cleared first, so
  // a row's destructor does not call back into Forget. Rows marked DoNotDelete are just released
  // and remain with their owner.
  items.swap(m_items);
  for (COrvexUiOptionsListCtrlItem* item : items) {
    item->m_list = nullptr;
    item->m_index = -1;
    item->m_parentIndex = -1;
    if (!item->DoNotDelete()) delete item;
  }
  m_topLine = 0;
  Changed();
}

void COrvexUiOptionsListCtrl::Forget(COrvexUiOptionsListCtrlItem* item) {
  const auto found = std::find(m_items.begin(), m_items.end(), item);
  if (found == m_items.end()) return;
  const int index = static_cast<int>(found - m_items.begin());
  // EndEdit is not used here because it would treat the row as an edit or combo box. When the call
  // comes from the row's base destructor, its derived part is already destroyed. Clearing
  // m_editing also makes the focus loss from hiding the editor harmless.
  if (m_editing == index) {
    // Nothing of the row is left to keep.
    m_editing = -1;
    if (m_edit != nullptr && m_edit->GetSafeHwnd() != nullptr) m_edit->ShowWindow(SW_HIDE);
    if (m_combo != nullptr && m_combo->GetSafeHwnd() != nullptr) m_combo->ShowWindow(SW_HIDE);
  } else if (m_editing > index) {
    --m_editing;
  }
  // Take A at 0, B at 1 under A, and C at 2 under B. Forgetting B moves C to 1 and puts it under
  // A, index 0. B's own parent index needs no shift, as a parent comes before its children.
  m_items.erase(found);
  // The rows after it move up; its own rows go to its parent.
  for (COrvexUiOptionsListCtrlItem* other : m_items) {
    if (other->m_index > index) --other->m_index;
    if (other->m_parentIndex == index)
      other->m_parentIndex = item->m_parentIndex;
    else if (other->m_parentIndex > index)
      --other->m_parentIndex;
  }
  item->m_list = nullptr;
  item->m_index = -1;
  item->m_parentIndex = -1;
  Changed();
}

void COrvexUiOptionsListCtrl::ExpandItem(int index, bool expand) {
  COrvexUiOptionsListCtrlItem* item = GetItem(index);
  // An unchanged state returns before Changed, so it does not end a running edit.
  if (item == nullptr || item->m_expanded == expand) return;
  item->m_expanded = expand;
  // A row being edited that the collapse hides stops being edited.
  if (m_editing >= 0 && !IsItemShown(m_editing)) EndEdit(true);
  Changed();
}

// Each group above the row must be open, so a closed grandparent hides it even when its direct
// parent is open. The row's own expanded state does not count.
bool COrvexUiOptionsListCtrl::IsItemShown(int index) const {
  const COrvexUiOptionsListCtrlItem* item = GetItem(index);
  if (item == nullptr) return false;
  for (int parent = item->ParentIndex(); parent >= 0; parent = GetItem(parent)->ParentIndex()) {
    if (!GetItem(parent)->IsExpanded()) return false;
  }
  return true;
}

int COrvexUiOptionsListCtrl::ItemDepth(int index) const {
  int depth = 0;
  // The index must be valid here, as the row is used without a null test.
  for (int parent = GetItem(index)->ParentIndex(); parent >= 0;
       parent = GetItem(parent)->ParentIndex())
    ++depth;
  return depth;
}

// ---- Where things are

int COrvexUiOptionsListCtrl::LineHeight() const {
  const HWND window = GetSafeHwnd();
  // Before the window exists the handle is null and GetDC gives the screen's context, so a height
  // can still be measured.
  const HDC dc = ::GetDC(window);
  const HGDIOBJ old = ::SelectObject(
      dc, m_font != nullptr ? static_cast<HGDIOBJ>(m_font) : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  // Text of 16 pixels gives max(22, 17) = 22; with a tiny font of 8 the 13 pixel button decides,
  // and the line is 17 high.
  return std::max<int>(metrics.tmHeight + 6, kButtonSize + 4);
}

CRect COrvexUiOptionsListCtrl::ContentRect() const {
  CRect client(0, 0, 0, 0);
  if (GetSafeHwnd() != nullptr) GetClientRect(&client);
  client.DeflateRect(m_borders.left, m_borders.top, m_borders.right, m_borders.bottom);
  return client;
}

int COrvexUiOptionsListCtrl::FirstLineOf(int index) const {
  int line = 0;
  for (int i = 0; i < index; ++i) {
    if (IsItemShown(i)) line += GetItem(i)->LineCount();
  }
  return line;
}

bool COrvexUiOptionsListCtrl::GetItemRect(int index, CRect& rect) const {
  if (GetSafeHwnd() == nullptr || !IsItemShown(index)) return false;
  const CRect content = ContentRect();
  const int height = LineHeight();
  const int top = content.top + (FirstLineOf(index) - m_topLine) * height;
  rect = CRect(content.left, top, content.right, top + GetItem(index)->LineCount() * height);
  return true;
}

bool COrvexUiOptionsListCtrl::GetValueRect(int index, CRect& rect) const {
  if (!GetItemRect(index, rect)) return false;
  const COrvexUiOptionsListCtrlItem* item = GetItem(index);
  // Full-row items, group rows and radio columns have no separate label column, so their value
  // area is the whole row.
  if (!item->IsFullRowItem() && item->ItemType() != COrvexUiOptionsListCtrlItem::separator_item &&
      item->ItemType() != COrvexUiOptionsListCtrlItem::radio_button_column_item)
    rect.left = ValueLeft();
  return true;
}

int COrvexUiOptionsListCtrl::ValueLeft() const {
  const CRect content = ContentRect();
  // The value column hugs the right edge: a 300 pixel content with a width of 100 starts it at
  // 200. A width beyond the content starts it at the left edge.
  return std::max<int>(content.left, content.right - m_columnWidth);
}

int COrvexUiOptionsListCtrl::TextLeft(int index) const {
  const COrvexUiOptionsListCtrlItem* item = GetItem(index);
  // With the content at 0, a row at depth 1 starts at 4 + 14 = 18. Indent level 2 with a spacing
  // of 6 adds 2 * (4 + 6) = 20, giving 38. A group row instead adds 14, which leaves room for its
  // 9 pixel box.
  int left = ContentRect().left + kTextPadding + ItemDepth(index) * kDepthWidth;
  if (item->ItemType() == COrvexUiOptionsListCtrlItem::separator_item)
    left += kDepthWidth;
  else if (m_indentItems)
    left += item->IndentLevel() * (kTextPadding + m_indentSpacing);
  return left;
}

CRect COrvexUiOptionsListCtrl::GroupBoxRect(int index) const {
  CRect row;
  // The result is not tested, so the row must be shown; clicks and drawing reach this through rows
  // that GetItemRect has already accepted.
  GetItemRect(index, row);
  const int left = ContentRect().left + kTextPadding + ItemDepth(index) * kDepthWidth;
  return Square(left, row.top, LineHeight(), kBoxSize);
}

int COrvexUiOptionsListCtrl::HitTest(CPoint point) const {
  // Rows scrolled partly out still have rectangles reaching beyond the content, so points in the
  // borders are ruled out first.
  if (GetSafeHwnd() == nullptr || !ContentRect().PtInRect(point)) return -1;
  for (int i = 0; i < ItemCount(); ++i) {
    CRect rect;
    if (GetItemRect(i, rect) && rect.PtInRect(point)) return i;
  }
  return -1;
}

void COrvexUiOptionsListCtrl::RedrawItem(int index) {
  if (GetSafeHwnd() == nullptr) return;
  CRect rect;
  // A row whose height changed moves the rows below it: redraw them all.
  if (index < 0 || !GetItemRect(index, rect)) {
    UpdateScrollRange();
    Invalidate();
    return;
  }
  InvalidateRect(&rect);
}

BOOL COrvexUiOptionsListCtrl::ShowScrollBar(UINT nBar, BOOL bShow) {
  if (GetSafeHwnd() == nullptr) return FALSE;
  return ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow);
}

LRESULT COrvexUiOptionsListCtrl::NotifyParent(int event, COrvexUiOptionsListCtrlItem* item) {
  CWnd* parent = GetSafeHwnd() != nullptr ? GetParent() : nullptr;
  if (parent == nullptr) return 0;
  // SendMessage returns only after the parent has handled it. BeginEdit depends on this, as it
  // reads the row's strings right after the fill event. Without a parent the answer is 0.
  return parent->SendMessage(m_custom_win_msg_id, static_cast<WPARAM>(event),
                             reinterpret_cast<LPARAM>(item));
}

// ---- Scrolling

int COrvexUiOptionsListCtrl::TotalLines() const { return FirstLineOf(ItemCount()); }

int COrvexUiOptionsListCtrl::PageLines() const {
  // A line that fits only in part is not counted, and a very low window still has a page of one
  // line.
  return std::max(1, static_cast<int>(ContentRect().Height()) / LineHeight());
}

void COrvexUiOptionsListCtrl::UpdateScrollRange() {
  if (GetSafeHwnd() == nullptr) return;
  const int total = TotalLines();
  const int page = PageLines();
  // Rows may have gone or the window grown since the last call. With 30 lines and a page of 10,
  // the top line can be 20 at most.
  m_topLine = std::clamp(m_topLine, 0, std::max(0, total - page));
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // Windows counts the maximum as part of the range, so 30 lines run from 0 to 29. With a page of
  // 10 the thumb then stops at 29 - 10 + 1 = 20, the same limit as the clamp above.
  info.nMax = std::max(0, total - 1);
  info.nPage = static_cast<UINT>(page);
  info.nPos = m_topLine;
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void COrvexUiOptionsListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  const int page = PageLines();
  int top = m_topLine;
  switch (nSBCode) {
    case SB_LINEUP:
      --top;
      break;
    case SB_LINEDOWN:
      ++top;
      break;
    case SB_PAGEUP:
      top -= page;
      break;
    case SB_PAGEDOWN:
      top += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      top = static_cast<int>(nPos);
      break;
    case SB_TOP:
      top = 0;
      break;
    case SB_BOTTOM:
      // Deliberately past the end; the clamp below brings it back to the last full page.
      top = TotalLines();
      break;
    default:
      return;
  }
  top = std::clamp(top, 0, std::max(0, TotalLines() - page));
  if (top == m_topLine) return;
  // Done before m_topLine changes: the editor window would stay where it is while its row scrolls
  // away.
  EndEdit(true);
  m_topLine = top;
  UpdateScrollRange();
  Invalidate();
}

void COrvexUiOptionsListCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // The editor was sized for the old column positions, so its text is stored and it is closed.
  EndEdit(true);
  UpdateScrollRange();
  Invalidate();
}

// ---- Drawing

BOOL COrvexUiOptionsListCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void COrvexUiOptionsListCtrl::OnPaint() {
  CPaintDC paint(this);
  const HDC dc = paint.GetSafeHdc();
  CRect client;
  GetClientRect(&client);
  // The whole client area has to be filled here, borders included, because the erase handler
  // paints nothing.
  FillRect(dc, client, ::GetSysColor(COLOR_WINDOW));
  const HGDIOBJ oldFont = ::SelectObject(
      dc, m_font != nullptr ? static_cast<HGDIOBJ>(m_font) : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  const CRect content = ContentRect();
  // Keeps rows that are only partly scrolled into view from being drawn over the borders.
  const HRGN clip = ::CreateRectRgn(content.left, content.top, content.right, content.bottom);
  ::SelectClipRgn(dc, clip);
  for (int i = 0; i < ItemCount(); ++i) {
    CRect row;
    // Hidden rows and rows above the view are skipped, but the first row below the view ends the
    // loop, since shown rows run from top to bottom in index order.
    if (!GetItemRect(i, row) || row.bottom <= content.top) continue;
    if (row.top >= content.bottom) break;
    DrawItem(dc, i, row);
  }
  ::SelectClipRgn(dc, nullptr);
  ::DeleteObject(clip);
  ::SelectObject(dc, oldFont);
}

void COrvexUiOptionsListCtrl::DrawItem(HDC dc, int index, const CRect& row) {
  using Item = COrvexUiOptionsListCtrlItem;
  const Item& item = *GetItem(index);
  const int lineHeight = LineHeight();
  const COLORREF textColor = ::GetSysColor(item.IsEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  const int left = TextLeft(index);
  const CRect firstLine(row.left, row.top, row.right, row.top + lineHeight);

  if (item.ItemType() == Item::separator_item) {
    FillRect(dc, row, kGroupColor);
    const CRect box = GroupBoxRect(index);
    FillRect(dc, box, window);
    ::FrameRect(dc, &box, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    const int middleY = box.top + box.Height() / 2;
    const int middleX = box.left + box.Width() / 2;
    Line(dc, box.left + 2, middleY, box.right - 2, middleY, RGB(0, 0, 0));
    // The horizontal stroke alone makes a minus for an open group; this vertical one turns it into
    // a plus for a closed group.
    if (!item.IsExpanded()) Line(dc, middleX, box.top + 2, middleX, box.bottom - 2, RGB(0, 0, 0));
    Text(dc, item.Label(), CRect(left, row.top, row.right - kTextPadding, row.bottom), textColor);
    Line(dc, row.left, row.bottom - 1, row.right, row.bottom - 1, kGridColor);
    return;
  }

  // These rows drop the two columns: the content starts at the label's indent, and the vertical
  // grid line is left out.
  const bool wholeRow = item.IsFullRowItem() || item.ItemType() == Item::radio_button_column_item;
  const int valueLeft = wholeRow ? row.left : ValueLeft();
  // The label column, then the value.
  if (wholeRow) {
    FillRect(dc, row, item.DrawInLabelColors() ? m_labelBackground : window);
  } else {
    FillRect(dc, CRect(row.left, row.top, valueLeft, row.bottom), m_labelBackground);
    FillRect(dc, CRect(valueLeft, row.top, row.right, row.bottom), window);
    Text(dc, item.Label(), CRect(left, row.top, valueLeft - kTextPadding, firstLine.bottom),
         textColor);
  }
  const CRect value =
      wholeRow ? CRect(left, row.top, row.right - kTextPadding, row.bottom)
               : CRect(valueLeft + kTextPadding, row.top, row.right - kTextPadding, row.bottom);
  const UINT inactive = item.IsEnabled() ? 0 : DFCS_INACTIVE;

  switch (item.ItemType()) {
    case Item::check_box_item: {
      const auto& check = static_cast<const COrvexUiOptionsListCtrlCheckBox&>(item);
      CRect box = Square(value.left, row.top, lineHeight, kButtonSize);
      ::DrawFrameControl(dc, &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | inactive | (check.GetCheck() == 1 ? DFCS_CHECKED : 0));
      if (wholeRow) {
        // A full-row check box has no label column, so the label stands in when it has no text of
        // its own.
        const wchar_t* text = *check.CheckText() != 0 ? check.CheckText() : check.Label();
        Text(dc, text, CRect(box.right + kTextPadding, row.top, value.right, row.bottom),
             textColor);
      }
      break;
    }
    case Item::edit_box_item: {
      const auto& edit = static_cast<const COrvexUiOptionsListCtrlEditBox&>(item);
      CRect text = value;
      if (edit.HasSpinner()) {
        const CRect spinner = SpinnerRect(index);
        text.right = spinner.left - 2;
        // Drawn with the same halving that ClickValue uses for its hit test. With an odd height
        // the lower half gets the extra pixel: 17 splits into 8 and 9.
        CRect up(spinner.left, spinner.top, spinner.right, spinner.top + spinner.Height() / 2);
        CRect down(spinner.left, up.bottom, spinner.right, spinner.bottom);
        ::DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | inactive);
        ::DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | inactive);
      }
      if (!wholeRow || *edit.Text() != 0) Text(dc, edit.Text(), text, textColor);
      break;
    }
    case Item::combo_box_item: {
      CRect button(row.right - lineHeight + 2, row.top + 1, row.right - 1, row.bottom - 1);
      ::DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | inactive);
      Text(dc, item.Text(), CRect(value.left, row.top, button.left - 2, row.bottom), textColor);
      break;
    }
    case Item::color_button_item: {
      const auto& color = static_cast<const COrvexUiOptionsListCtrlColorButton&>(item);
      CRect swatch(value.left, row.top + 3, value.right, row.bottom - 3);
      if (swatch.Width() > 0 && swatch.Height() > 0) {
        FillRect(dc, swatch, item.IsEnabled() ? color.GetColor() : ::GetSysColor(COLOR_BTNFACE));
        ::FrameRect(dc, &swatch, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      }
      break;
    }
    case Item::radio_button_column_item: {
      const auto& radio = static_cast<const COrvexUiOptionsListCtrlRadioButtonColumn&>(item);
      int top = row.top;
      // The optional label uses up the first line, which LineCount and the click handling count in
      // the same way.
      if (*radio.Label() != 0) {
        Text(dc, radio.Label(), CRect(left, top, value.right, top + lineHeight), textColor);
        top += lineHeight;
      }
      for (int b = 0; b < radio.ButtonCount(); ++b, top += lineHeight) {
        CRect circle = Square(left, top, lineHeight, kButtonSize);
        ::DrawFrameControl(
            dc, &circle, DFC_BUTTON,
            DFCS_BUTTONRADIO | inactive | (radio.SelectedButton() == b ? DFCS_CHECKED : 0));
        Text(dc, radio.ButtonText(b),
             CRect(circle.right + kTextPadding, top, value.right, top + lineHeight), textColor);
      }
      break;
    }
    case Item::static_text_item:
    default:
      if (wholeRow) {
        std::wstring text = item.Label();
        // A label "Scale" with the text "1:2" is drawn as "Scale 1:2"; with no label, the leading
        // blank is left out.
        if (*item.Text() != 0) text += (text.empty() ? L"" : L" ") + std::wstring(item.Text());
        Text(dc, text.c_str(), CRect(left, row.top, value.right, firstLine.bottom), textColor);
      } else {
        Text(dc, item.Text(), value, textColor);
      }
      break;
  }
  // The grid: under the row, and between the columns.
  Line(dc, row.left, row.bottom - 1, row.right, row.bottom - 1, kGridColor);
  if (!wholeRow) Line(dc, valueLeft, row.top, valueLeft, row.bottom, kGridColor);
}

CRect COrvexUiOptionsListCtrl::SpinnerRect(int index) const {
  CRect row;
  GetItemRect(index, row);
  // Set one pixel in from the row's edges: with the row's right edge at 200, it covers 186 up to
  // 199, which is 13 pixels.
  return CRect(row.right - kSpinnerWidth - 1, row.top + 1, row.right - 1, row.bottom - 1);
}

// ---- Clicks

void COrvexUiOptionsListCtrl::OnLButtonDown(UINT, CPoint point) {
  const int index = HitTest(point);
  if (m_editing >= 0) {
    // A click beside the row being edited ends that editing first.
    CRect value;
    // A click inside the value area of the row being edited, on its spinner for example, is let
    // through without ending the edit here.
    if (index != m_editing || !GetValueRect(index, value) || !value.PtInRect(point)) EndEdit(true);
  }
  // If an editor has the focus, taking it away ends the edit with its text kept, through
  // InPlaceEdit::OnKillFocus or the combo's CBN_KILLFOCUS. A spinner click thus finds the typed
  // text already in the row.
  SetFocus();
  if (index < 0) return;
  COrvexUiOptionsListCtrlItem* item = GetItem(index);
  if (item->ItemType() == COrvexUiOptionsListCtrlItem::separator_item) {
    // A single click opens or closes a group only on its box; elsewhere on the group row it takes
    // a double click.
    if (GroupBoxRect(index).PtInRect(point)) ExpandItem(index, !item->IsExpanded());
    return;
  }
  CRect value;
  if (!item->IsEnabled() || !GetValueRect(index, value) || !value.PtInRect(point)) return;
  ClickValue(index, point);
}

void COrvexUiOptionsListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const int index = HitTest(point);
  // A double click beside all rows gives index -1 and a null item, and so goes on to the plain
  // click handling, which ends any edit.
  COrvexUiOptionsListCtrlItem* item = GetItem(index);
  if (item != nullptr && item->ItemType() == COrvexUiOptionsListCtrlItem::separator_item) {
    // The box answered the first click already.
    if (!GroupBoxRect(index).PtInRect(point)) ExpandItem(index, !item->IsExpanded());
    return;
  }
  // Each click of a double click counts, as a check box takes two quick clicks.
  OnLButtonDown(nFlags, point);
}

void COrvexUiOptionsListCtrl::ClickValue(int index, CPoint point) {
  using Item = COrvexUiOptionsListCtrlItem;
  Item* item = GetItem(index);
  switch (item->ItemType()) {
    case Item::check_box_item: {
      auto* check = static_cast<COrvexUiOptionsListCtrlCheckBox*>(item);
      // Any state other than 1 turns into 1. The row is changed before the parent is told, so the
      // parent reads the new state.
      check->SetCheck(check->GetCheck() == 1 ? 0 : 1);
      NotifyParent(check_changed, check);
      break;
    }
    case Item::edit_box_item: {
      auto* edit = static_cast<COrvexUiOptionsListCtrlEditBox*>(item);
      if (edit->HasSpinner() && SpinnerRect(index).PtInRect(point)) {
        const CRect spinner = SpinnerRect(index);
        Step(index, point.y < spinner.top + spinner.Height() / 2 ? 1 : -1);
      } else if (m_editing != index) {
        BeginEdit(index);
      }
      break;
    }
    case Item::combo_box_item:
      if (m_editing != index) BeginEdit(index);
      break;
    case Item::color_button_item: {
      auto* button = static_cast<COrvexUiOptionsListCtrlColorButton*>(item);
      const COLORREF shown = button->GetColor();
      COrvexGetColor get;
      get.SetCommandPrompt(L"Colour (red, green, blue)");
      get.SetDefaultColor(XG_Color(GetRValue(shown), GetGValue(shown), GetBValue(shown)));
      // The row's colour changes only when the prompt ends with a colour; any other result leaves
      // it as it was.
      if (get.GetColor() == COrvexGet::color) {
        const XG_Color chosen = get.Color();
        button->SetColor(RGB(chosen.Red(), chosen.Green(), chosen.Blue()));
      }
      break;
    }
    case Item::radio_button_column_item: {
      auto* radio = static_cast<COrvexUiOptionsListCtrlRadioButtonColumn*>(item);
      CRect row;
      GetItemRect(index, row);
      // A click in the third line of a labelled column gives 2 - 1 = 1, the second button. A click
      // on the label gives -1 and is ignored.
      const int line = (point.y - row.top) / LineHeight() - (*radio->Label() != 0 ? 1 : 0);
      if (line >= 0 && line < radio->ButtonCount()) radio->SetSelectedButton(line);
      break;
    }
    default:
      break;
  }
}

void COrvexUiOptionsListCtrl::Step(int index, int direction) {
  auto* edit = static_cast<COrvexUiOptionsListCtrlEditBox*>(GetItem(index));
  // The text being typed counts as the row's.
  if (m_editing == index && m_edit != nullptr) EndEdit(true);
  // Readable text is moved by one: "7" becomes 8 or 6. Text that is no number is replaced by the
  // minimum, or by 0 without one, and that starting value is not stepped itself. The setters below
  // then apply the range.
  double value = edit->HasMinimum() ? edit->Minimum() : 0.0;
  double read = 0.0;
  if (edit->GetRealValue(read)) value = read + direction;
  // An integer edit drops the fraction after the step, so "2.5" stepped up is 3.5 and becomes 3.
  // The limits before the cast keep the double within int.
  if (edit->EditType() == COrvexUiOptionsListCtrlEditBox::real_edit)
    edit->SetRealValue(value);
  else
    edit->SetIntValue(static_cast<int>(std::clamp(std::floor(value), -2147483648.0, 2147483647.0)));
}

// ---- In-place editing

bool COrvexUiOptionsListCtrl::BeginEdit(int index) {
  using Item = COrvexUiOptionsListCtrlItem;
  Item* item = GetItem(index);
  if (item == nullptr || GetSafeHwnd() == nullptr || !item->IsEnabled() || !IsItemShown(index))
    return false;
  if (item->ItemType() != Item::edit_box_item && item->ItemType() != Item::combo_box_item)
    return false;
  if (m_editing == index) return true;
  // The other row's edit is stored only once this row has passed its checks, so a refused call
  // leaves that edit running.
  EndEdit(true);
  CRect value;
  GetValueRect(index, value);
  // Leaves the grid line under the row visible.
  value.bottom -= 1;
  if (item->ItemType() == Item::edit_box_item) {
    auto* edit = static_cast<COrvexUiOptionsListCtrlEditBox*>(item);
    if (edit->HasSpinner()) value.right = SpinnerRect(index).left - 1;
    // One edit window serves all rows: it is created at first use, hidden by EndEdit, and moved to
    // the next row below.
    if (m_edit == nullptr) m_edit = new InPlaceEdit(*this);
    if (m_edit->GetSafeHwnd() == nullptr &&
        !m_edit->Create(WS_CHILD | ES_AUTOHSCROLL | ES_LEFT, value, this, kEditId))
      return false;
    m_edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    m_edit->SetWindowPos(nullptr, value.left, value.top, value.Width(), value.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    m_edit->SetWindowText(edit->Text());
    // Set before the editor gets the focus, so that from then on keys and a loss of focus find the
    // row they belong to.
    m_editing = index;
    m_edit->ShowWindow(SW_SHOW);
    m_edit->SetFocus();
    // Everything is selected, so typing replaces the old text.
    m_edit->SetSel(0, -1);
    return true;
  }
  auto* combo = static_cast<COrvexUiOptionsListCtrlComboBox*>(item);
  // The parent fills the list and shows its choice, else the row's own do.
  NotifyParent(fill, combo);
  // An answer of 1 means that the parent has chosen the current string itself. Otherwise the first
  // string equal to the row's text is chosen, and with no match nothing is selected.
  if (NotifyParent(show_current, combo) != 1) {
    combo->SetCurSel(-1);
    for (int i = 0; i < combo->GetCount(); ++i) {
      if (std::wstring(combo->GetString(i)) == combo->Text()) {
        combo->SetCurSel(i);
        break;
      }
    }
  }
  if (m_combo == nullptr) m_combo = new InPlaceCombo(*this);
  CRect area = value;
  // A drop-down list's height includes its opened part, so eight lines are asked for: 176 pixels
  // when a line is 22.
  area.bottom = area.top + LineHeight() * 8;
  if (m_combo->GetSafeHwnd() == nullptr &&
      !m_combo->Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, area, this, kComboId))
    return false;
  m_combo->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  m_combo->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
  m_combo->ResetContent();
  for (int i = 0; i < combo->GetCount(); ++i) m_combo->AddString(combo->GetString(i));
  m_combo->SetCurSel(combo->GetCurSel());
  // Until this is set, OnCommand finds no combo row being edited and passes the control's messages
  // to the base class.
  m_editing = index;
  m_combo->ShowWindow(SW_SHOW);
  m_combo->SetFocus();
  if (combo->ShowDropDownOnBeginEdit()) m_combo->ShowDropDown(TRUE);
  return true;
}

void COrvexUiOptionsListCtrl::EndEdit(bool keep) {
  if (m_editing < 0) return;
  const int index = m_editing;
  // Whatever follows (the focus moving away) finds no editing left to end.
  m_editing = -1;
  COrvexUiOptionsListCtrlItem* item = GetItem(index);
  if (item != nullptr && item->ItemType() == COrvexUiOptionsListCtrlItem::edit_box_item &&
      m_edit != nullptr && m_edit->GetSafeHwnd() != nullptr) {
    // Without keep the row's text was never touched, so dropping the edit needs no undoing.
    if (keep) {
      CString typed;
      m_edit->GetWindowText(typed);
      auto* edit = static_cast<COrvexUiOptionsListCtrlEditBox*>(item);
      edit->SetText(edit->KeptText(static_cast<const wchar_t*>(typed)).c_str());
    }
    // The focus returns to the list only if the editor still has it; when the user has moved on to
    // another window, it is not pulled back.
    if (::GetFocus() == m_edit->GetSafeHwnd()) SetFocus();
    m_edit->ShowWindow(SW_HIDE);
  } else if (m_combo != nullptr && m_combo->GetSafeHwnd() != nullptr) {
    if (m_combo->GetDroppedState()) m_combo->ShowDropDown(FALSE);
    if (::GetFocus() == m_combo->GetSafeHwnd()) SetFocus();
    m_combo->ShowWindow(SW_HIDE);
  }
  RedrawItem(index);
}

CWnd* COrvexUiOptionsListCtrl::EditWindow() const {
  // With no edit running the index is -1, so the item and the answer are null.
  const COrvexUiOptionsListCtrlItem* item = GetItem(m_editing);
  if (item == nullptr) return nullptr;
  if (item->ItemType() == COrvexUiOptionsListCtrlItem::edit_box_item) return m_edit;
  return m_combo;
}

BOOL COrvexUiOptionsListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(static_cast<DWORD>(wParam));
  const int code = static_cast<short>(HIWORD(static_cast<DWORD>(wParam)));
  // Null when nothing is being edited or the row is no combo box; the message then goes to the
  // base class, as do messages from other controls.
  auto* combo = dynamic_cast<COrvexUiOptionsListCtrlComboBox*>(GetItem(m_editing));
  if (id != kComboId || combo == nullptr || m_combo == nullptr ||
      reinterpret_cast<HWND>(lParam) != m_combo->GetSafeHwnd())
    return CWnd::OnCommand(wParam, lParam);
  switch (code) {
    case CBN_SELENDOK:
    case CBN_SELCHANGE: {
      // A pick in the dropped list (SELENDOK), or a key on the closed one;
      // the change after a pick is the same choice and is told once.
      const int chosen = m_combo->GetCurSel();
      // Moving through the open list with the arrow keys also sends this code, but nothing is
      // chosen until CBN_SELENDOK.
      if (code == CBN_SELCHANGE && m_combo->GetDroppedState()) break;
      if (chosen < 0 || (code == CBN_SELCHANGE && chosen == combo->GetCurSel())) break;
      // The row gets its new index and text before the parent is told, so the parent can read them
      // from the row.
      combo->SetCurSel(chosen);
      combo->SetText(combo->GetString(chosen));
      NotifyParent(choice_made, combo);
      break;
    }
    case CBN_CLOSEUP:
      // A list that opened by itself ends the edit when it closes. Other combo rows stay in
      // editing until Enter, Escape or a loss of focus.
      if (combo->ShowDropDownOnBeginEdit()) EndEdit(true);
      break;
    case CBN_KILLFOCUS:
      EndEdit(true);
      break;
    default:
      break;
  }
  return TRUE;
}
