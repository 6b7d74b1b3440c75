/*
 * Moves values between dialog controls and variables, in the direction set by m_bSaveAndValidate:
 * true reads the controls, false fills them. Each DDX function first prepares its control, which
 * records it as the last one used. A DDV check should therefore follow directly after the DDX call
 * for the same control, since a refusal sends the focus to the recorded one. Refusing shows a
 * message and then throws, which ends the whole exchange; values read before that point stay
 * stored.
 */
#include "mfc/CDataExchange.h"

#include "win32/Unsupported.h"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Combo box messages, by number (the list controls' header is another part of
// the layer).
constexpr UINT kCbGetLbText = 0x0148;
constexpr UINT kCbGetLbTextLen = 0x0149;
constexpr UINT kCbGetCurSel = 0x0147;
constexpr UINT kCbSelectString = 0x014D;
constexpr UINT kCbSetCurSel = 0x014E;
constexpr DWORD kCbsDropDownList = 0x0003;
// The combo box type is a number in the low two bits, not a set of flags. The drop-down type is 2
// and the list type 3, so the style must be masked and compared.
constexpr DWORD kCbsTypeMask = 0x0003;

std::wstring TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  // One extra place for the terminator; the resize then keeps only the characters really copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

std::wstring Trimmed(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  // For two blanks followed by "42" and one more blank, first is 2 and the last match is 3, so 3 -
  // 2 + 1 = 2 characters remain.
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// Tells the person, as the framework's message box does, and fails.
[[noreturn]] void Refuse(CDataExchange* pDX, const std::wstring& text) {
  ::MessageBoxW(pDX->m_pDlgWnd->GetSafeHwnd(), text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
  // Fail ends by throwing, so Refuse never returns and callers need no return after it.
  pDX->Fail();
}

bool ParseLong(const std::wstring& text, long long* value) {
  const std::wstring trimmed = Trimmed(text);
  if (trimmed.empty()) return false;
  wchar_t* end = nullptr;
  // Cleared because wcstoll reports overflow only through errno and never resets it. The end check
  // below refuses a number with a tail, such as "12x".
  errno = 0;
  *value = std::wcstoll(trimmed.c_str(), &end, 10);
  return errno == 0 && end != nullptr && *end == 0;
}

// A number in the "C" form (a dot for the decimals), whatever the locale.
bool ParseDouble(const std::wstring& text, double* value) {
  const std::wstring trimmed = Trimmed(text);
  if (trimmed.empty()) return false;
  std::string narrow;
  for (wchar_t c : trimmed) {
    // Characters beyond ASCII are refused before the cast, which could otherwise turn them into a
    // different character.
    if (c > 0x7F) return false;
    narrow.push_back(static_cast<char>(c));
  }
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = nullptr;
  errno = 0;
  *value = strtod_l(narrow.c_str(), &end, c);
  freelocale(c);
  // strtod also accepts "inf" and "nan", which isfinite turns down.
  return errno == 0 && end != nullptr && *end == 0 && std::isfinite(*value);
}

std::wstring FormatDouble(double value, int digits) {
  char buffer[64];
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  // snprintf takes no locale argument, so the locale is switched for this thread only. It must be
  // put back before c is freed.
  locale_t old = uselocale(c);
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  uselocale(old);
  freelocale(c);
  return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

template <typename T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, long long lowest, long long highest,
                 const wchar_t* refusal) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long parsed = 0;
    // The limits are checked on the wide value, before the cast could wrap it: "-1" for a UINT is
    // refused and does not become 4294967295. On refusal the variable keeps its old value.
    if (!ParseLong(TextOf(control), &parsed) || parsed < lowest || parsed > highest)
      Refuse(pDX, refusal);
    value = static_cast<T>(parsed);
  } else {
    ::SetWindowTextW(control, std::to_wstring(value).c_str());
  }
}

template <typename T>
void TextFloating(CDataExchange* pDX, int nIDC, T& value, int digits) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ParseDouble(TextOf(control), &parsed)) Refuse(pDX, L"Please enter a number.");
    value = static_cast<T>(parsed);
  } else {
    ::SetWindowTextW(control, FormatDouble(value, digits).c_str());
  }
}

std::wstring Between(const wchar_t* what, const std::wstring& low, const std::wstring& high) {
  // Between(L"an integer", L"1", L"10") gives "Please enter an integer between 1 and 10."
  return std::wstring(L"Please enter ") + what + L" between " + low + L" and " + high + L".";
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
  if (control == nullptr) OrvexUnsupported("DDX", "an exchange with a control the dialog does not have");
  m_hWndLastControl = control;
  // Cleared for every control, so the mark left by an earlier edit does not apply to this one.
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears it.
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) {
    // Loading never fails: the framework treats it as a fault of the program.
    OrvexUnsupported("CDataExchange::Fail", "a failure while loading the controls");
  }
  // An lParam of 1 tells WM_NEXTDLGCTL that wParam is a window handle. For an edit, all the text
  // is then selected so that typing replaces it.
  if (m_hWndLastControl != nullptr) {
    ::SendMessageW(m_pDlgWnd->GetSafeHwnd(), WM_NEXTDLGCTL,
                   reinterpret_cast<WPARAM>(m_hWndLastControl), 1);
    if (m_bEditLastControl) ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  // Thrown by pointer, so the code that catches it must dispose of it.
  throw new CUserException;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  TextInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX, L"Please enter an integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  TextInteger(pDX, nIDC, value, 0, UINT32_MAX, L"Please enter a positive integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  TextInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX, L"Please enter an integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  TextFloating(pDX, nIDC, value, DBL_DIG);
}
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  // FLT_DIG is 6 digits, so 0.1f shows as "0.1" and not with the digits of its binary rounding.
  TextFloating(pDX, nIDC, value, FLT_DIG);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = CString(TextOf(control).c_str());
  else
    ::SetWindowTextW(control, value.GetString());
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  // Stays -1 when no button in the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND control = first; control != nullptr; control = ::GetWindow(control, GW_HWNDNEXT)) {
    // nIDC must name the first button of the group; the next control with WS_GROUP begins another
    // group.
    if (control != first && (::GetWindowLongPtrW(control, GWL_STYLE) & WS_GROUP)) break;
    // Other controls in between are skipped without being counted. With a label between two radio
    // buttons, the second button still has index 1.
    if (!(::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageW(control, kCbGetCurSel, 0, 0));
  else
    ::SendMessageW(control, kCbSetCurSel, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  const bool list = (::GetWindowLongPtrW(control, GWL_STYLE) & kCbsTypeMask) == kCbsDropDownList;
  if (pDX->m_bSaveAndValidate) {
    const LRESULT selected = ::SendMessageW(control, kCbGetCurSel, 0, 0);
    // A drop-down list has no edit, so its text is fetched from the selected item. The same is
    // done for other types when an item is selected but the window text is empty.
    if (list || (selected >= 0 && TextOf(control).empty())) {
      if (selected < 0) {
        value.Empty();
        return;
      }
      const LRESULT length = ::SendMessageW(control, kCbGetLbTextLen, static_cast<WPARAM>(selected), 0);
      // CB_GETLBTEXTLEN does not count the terminator, and CB_GETLBTEXT writes it, hence the extra
      // place.
      std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
      ::SendMessageW(control, kCbGetLbText, static_cast<WPARAM>(selected),
                     reinterpret_cast<LPARAM>(text.data()));
      value = CString(text.c_str());
    } else {
      value = CString(TextOf(control).c_str());
    }
  } else {
    // The first item starting with the text is selected; a combo box with an
    // edit shows the text even when no item matches.
    const LRESULT found = ::SendMessageW(control, kCbSelectString, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(value.GetString()));
    if (found < 0 && !list) ::SetWindowTextW(control, value.GetString());
  }
}

namespace {

// Reaches the protected parts of a CWnd to subclass a control as the framework
// does.
struct Subclasser : CWnd {
  static void Subclass(CWnd& wnd, HWND hwnd) {
    if (!wnd.Attach(hwnd))
      OrvexUnsupported("DDX_Control", "a control that another object is attached to");
    // A member pointer named through the derived struct reaches the protected member, yet it
    // applies to any CWnd.
    wnd.*(&Subclasser::m_pModuleState) = AfxGetModuleState();
    // The object sets up its window before its procedure takes over, as in
    // SubclassWindow.
    wnd.PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    // The former procedure is kept for messages passed on. If AfxWndProc was already installed,
    // storing it would make the window its own superclass.
    if (old != &CWnd::AfxWndProc) wnd.*(&Subclasser::m_pfnSuper) = old;
  }
};

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // An object that already has a window is left alone, so later exchanges in either direction do
  // not subclass again.
  if (rControl.GetSafeHwnd() != nullptr) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  Subclasser::Subclass(rControl, control);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Both limits are allowed values. Nothing is checked while loading, where Fail would report a
  // program error.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  Refuse(pDX, Between(L"an integer", std::to_wstring(minVal), std::to_wstring(maxVal)));
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  Refuse(pDX, Between(L"an integer", std::to_wstring(minVal), std::to_wstring(maxVal)));
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  Refuse(pDX, Between(L"an integer", std::to_wstring(minVal), std::to_wstring(maxVal)));
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  Refuse(pDX, Between(L"a number", FormatDouble(minVal, DBL_DIG), FormatDouble(maxVal, DBL_DIG)));
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  Refuse(pDX, Between(L"a number", FormatDouble(minVal, FLT_DIG), FormatDouble(maxVal, FLT_DIG)));
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    // Exactly nChars characters still pass. While loading, the edit itself is told the limit
    // instead, which stops longer typing early.
    if (value.GetLength() > nChars)
      Refuse(pDX, L"Please enter no more than " + std::to_wstring(nChars) + L" characters.");
  } else if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl) {
    ::SendMessageW(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
  }
}
