/*
 * Runs a number box that paints itself and, while focused, lays a child edit over its text area
 * for typing. Keys, wheel, spin buttons and drags step m_value through SetValueInternal, while
 * typed text waits under m_modified until CommitTypedText reads it. Reformat turns the value into
 * the window text and copies it to the inner edit. NotifyChange then compares m_shownValue with
 * m_lastNotifiedValue and tells the parent, with m_notifying holding off changes from within its
 * handlers. The inner edit is made on focus and, after losing it, destroyed through a posted
 * message, outside the focus change.
 */
#include "CZVKNumberEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CZVKMemDC.h"
#include "ZVKHelpers.h"
#include "ZVKWindowHelpers.h"

namespace {

// The support library's drag cursor in its resource library.
constexpr UINT kDragCursorResource = 6023;
// How long a flash shows, and the pause after it.
constexpr DWORD kFlashMilliseconds = 50;
// The characters Ctrl+C, Ctrl+V and Ctrl+Z make.
constexpr UINT kCtrlC = 3;
constexpr UINT kCtrlV = 0x16;
constexpr UINT kCtrlZ = 0x1A;
// A percentage is the value × 100, nudged up by a part in 10^12 so that a
// product just short of a whole or a half (0.29 × 100 is 28.999…96) shows and
// rounds as the eye expects; the nudge stays far below any digit a box shows.
constexpr double kPercentScale = 100.0000000001;

CZVKString Trimmed(const wchar_t* text) {
  CZVKString result(text);
  result.TrimLeftAny(L" \t\r\n");
  result.TrimRightAny(L" \t\r\n");
  return result;
}

// Trimmed, with every "," read as the decimal point.
CZVKString AsTypedNumber(const wchar_t* text) {
  // A comma therefore cannot group thousands: "1,5" reads as 1.5.
  CZVKString result = Trimmed(text);
  result.Replace(L",", L".");
  return result;
}

// The window class of the module, registered once per module.
void RegisterNumberEditClass() {
  const HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExW(instance, CZVKNumberEdit::kWindowClass, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  // PreSubclassWindow recognises a box made from this class by this very procedure, so both places
  // must stay the same.
  wc.lpfnWndProc = &::DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = CZVKNumberEdit::kWindowClass;
  ::RegisterClassExW(&wc);
}

}  // namespace

// ---- The inner edit

LRESULT CTQWEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
    case CZVKNumberEdit::kInnerEditQueryMessage:
      return 1;
    case WM_SETFOCUS: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (m_hWnd != nullptr) {
        SetSel(0, -1);
        // Selecting all leaves the caret at the end; scrolling far back shows the start of a long
        // text again. A single-line edit ignores this message, so the style ES_MULTILINE in
        // CreateInnerEdit matters here.
        SendMessage(EM_LINESCROLL, static_cast<WPARAM>(-1000), 0);
      }
      return result;
    }
    case WM_KILLFOCUS: {
      // The standard edit tells the owner first (EN_KILLFOCUS commits); the
      // owner destroys this window later, outside the focus change.
      const HWND owner = m_owner->GetSafeHwnd();
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (owner != nullptr) ::PostMessageW(owner, CZVKNumberEdit::kInnerEditGoneMessage, 0, 0);
      return result;
    }
    case WM_LBUTTONDOWN:
      if (::GetFocus() != m_hWnd) SetFocus();
      return CEdit::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK: {
      if (::GetFocus() != m_hWnd) SetFocus();
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (m_hWnd != nullptr) SetSel(0, -1);
      return result;
    }
    case WM_KEYDOWN:
      if (m_owner->OnInnerKeyDown(static_cast<UINT>(wParam))) return 0;
      return CEdit::WindowProc(message, wParam, lParam);
    case WM_CHAR: {
      const UINT ch = static_cast<UINT>(wParam);
      // Let through ahead of the filter below, which would refuse them in an ES_NUMBER box.
      if (ch == kCtrlC || ch == kCtrlV || ch == kCtrlZ)
        return CEdit::WindowProc(message, wParam, lParam);
      if (ch == L'\t') {
        // Tab moves on through the first window above that takes it.
        const WPARAM backward = (::GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0;
        for (HWND wnd = m_owner->GetSafeHwnd(); wnd != nullptr; wnd = ::GetParent(wnd))
          if (::SendMessageW(wnd, WM_NEXTDLGCTL, backward, 0) != 0) break;
        return 0;
      }
      if (m_owner->OnInnerChar(ch, LOWORD(lParam), HIWORD(lParam))) return 0;
      return CEdit::WindowProc(message, wParam, lParam);
    }
    case WM_CONTEXTMENU:
      if (m_owner->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), lParam) != 0)
        return 0;
      return CEdit::WindowProc(message, wParam, lParam);
    case WM_MOUSEWHEEL:
      m_owner->OnInnerWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return CEdit::WindowProc(message, wParam, lParam);
    default:
      return CEdit::WindowProc(message, wParam, lParam);
  }
}

// ---- Construction

CZVKNumberEdit::CZVKNumberEdit() { RegisterNumberEditClass(); }

CZVKNumberEdit::~CZVKNumberEdit() {
  if (m_innerEdit != nullptr) {
    if (m_innerEdit->GetSafeHwnd() != nullptr) m_innerEdit->DestroyWindow();
    delete m_innerEdit;
    m_innerEdit = nullptr;
  }
  // Here, not in CWnd's destructor, so that a taken edit control still hears
  // its WM_NCDESTROY and frees what it kept.
  if (m_hWnd != nullptr) DestroyWindow();
}

UINT CZVKNumberEdit::ChangedMessage() {
  // Windows gives the same number for the same string throughout a session, so an owner compares
  // incoming messages with this result.
  static const UINT message = ::RegisterWindowMessageW(L"ZVK number edit changed message");
  return message;
}

CFont* CZVKNumberEdit::NumberEditFont() {
  // Made once and kept for the life of the module.
  static CFont* font = [] {
    auto* made = new CFont;
    LOGFONTW logFont{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    made->CreateFontIndirect(&logFont);
    return made;
  }();
  return font;
}

void CZVKNumberEdit::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  const auto procedure = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC));
  // A window made from this control's own class, or one that MFC already runs, needs no taking
  // over; what remains is an existing control such as a dialog's edit.
  if (procedure == &::DefWindowProcW || procedure == &CWnd::AfxWndProc) return;
  // Taking over a dialog's edit control: its frame goes, and its standard
  // behaviour stops; the box paints and edits through its inner edit.
  ModifyStyle(WS_BORDER, 0);
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  m_takenProcedure = procedure;
  ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProcW));
  CreateInnerEdit();
  Reformat();
}

LRESULT CZVKNumberEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The replaced procedure gets this one last message so that the standard edit frees its memory;
  // the member is cleared first, so it happens once.
  if (message == WM_NCDESTROY && m_takenProcedure != nullptr) {
    const WNDPROC taken = m_takenProcedure;
    m_takenProcedure = nullptr;
    return ::CallWindowProcW(taken, m_hWnd, message, wParam, lParam);
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- Value and limits

BOOL CZVKNumberEdit::SetValue(double value, bool clearUndefined) {
  const bool ok = SetValueInternal(value, clearUndefined);
  // Setting from code counts as already known to the owner, so the next NotifyChange sends no
  // changed message for it. FALSE means that the value had to be limited.
  m_lastNotifiedValue = m_shownValue;
  return ok ? TRUE : FALSE;
}

BOOL CZVKNumberEdit::SetValue(int value, bool clearUndefined) {
  return SetValue(static_cast<double>(value), clearUndefined);
}

int CZVKNumberEdit::GetIntegerValue() const {
  // Rounds halves away from zero, with a small nudge for values just under a half: 2.5 gives 3,
  // -2.5 gives -3 and 2.4 gives 2.
  const double sign = m_value < 0 ? -1.0 : 1.0;
  return ZVKTruncateToInt(std::trunc(m_value + sign * (0.5 + 1e-8)));
}

void CZVKNumberEdit::SetMinimum(double minimum) {
  m_minimum = minimum;
  ApplyLimits();
}

void CZVKNumberEdit::SetMaximum(double maximum) {
  m_maximum = maximum;
  ApplyLimits();
}

void CZVKNumberEdit::SetLimits(double minimum, double maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
  ApplyLimits();
}

// Limits act silently: the value is moved and shown, but neither OnValueChanged nor a message
// follows.
void CZVKNumberEdit::ApplyLimits() {
  NormalizeLimits();
  // Not compared with each other: with the minimum above the maximum the
  // maximum wins.
  if (m_value > m_maximum) m_value = m_maximum;
  if (m_value < m_minimum) m_value = m_minimum;
  Reformat();
}

void CZVKNumberEdit::SetUndefined(bool undefined) {
  if (m_undefined == undefined) return;
  m_undefined = undefined;
  Reformat();
}

void CZVKNumberEdit::ShowSpinButtons(bool show) {
  if (m_spinShown == show) return;
  m_spinShown = show;
  // Made again at the new width on the next focus.
  DestroyInnerEdit();
  if (m_hWnd != nullptr) Invalidate();
}

void CZVKNumberEdit::SetSel(int start, int end, bool noScroll) {
  // The inner edit may not come about, for instance in a disabled or zero-width box; then there is
  // nothing to select.
  CreateInnerEdit();
  if (m_innerEdit == nullptr) return;
  CString text;
  GetWindowText(text);
  m_innerEdit->SetWindowText(text);
  m_innerEdit->SetSel(start, end, noScroll ? TRUE : FALSE);
}

// ---- Hooks with a body

void CZVKNumberEdit::SetSuffix(const wchar_t* text) {
  m_suffix.Set(text != nullptr ? text : L"");
  if (m_hWnd != nullptr) Reformat();
}

void CZVKNumberEdit::OnValueChanged() {}
void CZVKNumberEdit::OnBeginContinuousChange() {}
void CZVKNumberEdit::OnEndContinuousChange() {}

// CommitTypedText calls this in place of Reformat, so an override has to show the final value
// itself.
void CZVKNumberEdit::OnOutOfRange(const wchar_t*) {
  if (m_value > m_maximum) m_value = m_maximum;
  if (m_value < m_minimum) m_value = m_minimum;
  Reformat();
}

bool CZVKNumberEdit::IsValidChar(UINT ch) {
  // This base filter has no decimal point, so it suits whole numbers. The operators pass only at
  // the start and "=" only right after the first character, which allows "+=5"; "-" passes at any
  // place, so "-=5" works too.
  if ((ch >= L'0' && ch <= L'9') || ch == VK_BACK || ch == L'\t' || ch == L'\r' ||
      ch == VK_ESCAPE || ch == L'-')
    return true;
  if (m_allowExpressions && m_innerEdit != nullptr) {
    int start = 0, end = 0;
    m_innerEdit->GetSel(start, end);
    if ((ch == L'*' || ch == L'+' || ch == L'/') && start == 0) return true;
    if (ch == L'=' && start == 1) return true;
  }
  return false;
}

void CZVKNumberEdit::SetDragCursor() {
  const HMODULE library = ZVKLoadResourceLibrary();
  if (library == nullptr) return;
  const HCURSOR cursor = ::LoadCursorW(library, MAKEINTRESOURCEW(kDragCursorResource));
  if (cursor != nullptr) ::SetCursor(cursor);
}

bool CZVKNumberEdit::UseThemedSpin() const { return true; }
void CZVKNumberEdit::SetUserFlag(bool on) { m_userFlag = on; }
bool CZVKNumberEdit::GetUserFlag() const { return m_userFlag; }
int CZVKNumberEdit::OnAfterNotify() { return 1; }
bool CZVKNumberEdit::IsInRange() const { return m_minimum <= m_value && m_value <= m_maximum; }
bool CZVKNumberEdit::OnLetterKey(UINT) { return false; }

// ---- Showing the value

void CZVKNumberEdit::Reformat() {
  CZVKString text;
  if (!m_undefined) {
    FormatValue(IsPercentMode() ? m_value * kPercentScale : m_value, text);
    // An exact zero never shows a minus sign.
    if (m_value == 0.0 && text.GetAt(0) == L'-') text.Delete(0);
    text.Append(m_suffix);
  }
  if (m_hWnd == nullptr) return;
  SetWindowText(text.AsWide());
  Invalidate(FALSE);
  if (m_innerEdit != nullptr && m_innerEdit->GetSafeHwnd() != nullptr) {
    // Our own text is no typing: it must not count as a change to commit.
    const bool wasModified = m_modified;
    m_innerEdit->SetWindowText(text.AsWide());
    m_modified = wasModified;
    m_innerEdit->RedrawWindow();
  }
}

bool CZVKNumberEdit::SetValueInternal(double value, bool clearUndefined) {
  // While the owner is being told of a change, a value set from its handler is dropped and
  // reported as accepted; this keeps notifications from nesting.
  if (m_notifying) return true;
  if (clearUndefined) m_undefined = false;
  const bool changed = std::fabs(m_value - value) > m_changeThreshold;
  m_value = value;
  const bool ok = IsInRange();
  if (!ok) {
    if (m_value > m_maximum)
      m_value = m_maximum;
    else if (m_value < m_minimum)
      m_value = m_minimum;
  }
  Reformat();
  CZVKString shown;
  // The number is formatted without its suffix and read back, so m_shownValue is what the user
  // sees: with two decimals 1.23456 becomes 1.23. In percent mode 0.25 shows as 25, is read as 25
  // and divided back to 0.25.
  FormatValue(IsPercentMode() ? m_value * kPercentScale : m_value, shown);
  m_shownValue = ParseValue(AsTypedNumber(shown.AsWide()).AsWide());
  if (IsPercentMode()) m_shownValue /= 100.0;
  if (changed) OnValueChanged();
  return ok;
}

// ---- Committing and telling the owner

void CZVKNumberEdit::CommitTypedText() {
  // Nothing to do unless the text was changed; the first test also keeps focus changes made by
  // FocusInnerEdit from committing.
  if (m_focusingInnerEdit || m_innerEdit == nullptr || m_innerEdit->GetSafeHwnd() == nullptr ||
      !m_modified)
    return;
  // Cleared before any handler runs, so that a focus loss during the commit does not take the same
  // text twice.
  m_modified = false;
  CString typed;
  m_innerEdit->GetWindowText(typed);
  // An undefined box left empty stays undefined instead of becoming a number.
  if (m_undefined && typed.IsEmpty()) return;
  const CZVKString text = AsTypedNumber(typed.GetString());
  const wchar_t first = text.GetAt(0);
  // An operation is a sign followed by "=": with the value 3, "*=2" gives 6. A plain "-5" has no
  // "=" in second place and is an ordinary number.
  const bool isOperation = text.Length() >= 2 && text.GetAt(1) == L'=' &&
                           (first == L'+' || first == L'-' || first == L'*' || first == L'/');
  if (isOperation) {
    double operand = ParseValue(text.PointerAt(2));
    // In percent mode "+=5" adds 0.05.
    if (IsPercentMode()) operand /= 100.0;
    // "1e999" reads as infinity: no operand, for this box or for the owner.
    if (!std::isfinite(operand)) {
      RefuseTypedText();
      return;
    }
    int code = kNoOperation;
    switch (first) {
      case L'+':
        code = kAdd;
        break;
      case L'-':
        code = kSubtract;
        break;
      case L'*':
        code = kMultiply;
        break;
      default:
        // A divisor of practically zero turns into no operation, so the value stays as it was.
        code = std::fabs(operand) > 1e-20 ? kDivide : kNoOperation;
        break;
    }
    m_operation.operand = operand;
    if (m_undefined) {
      // Nothing to apply it to here: the owner applies it to each thing the
      // box stands for, and the box stays undefined.
      m_operation.code = code;
      m_notifying = true;
      SendChangedMessage();
      m_notifying = false;
      // Reset at once, because later changed messages carry the same m_operation and must not
      // repeat this one.
      m_operation.code = kNoOperation;
      Reformat();
      return;
    }
    double result = m_value;
    switch (code) {
      case kAdd:
        result += operand;
        break;
      case kSubtract:
        result -= operand;
        break;
      case kMultiply:
        result *= operand;
        break;
      case kDivide:
        result /= operand;
        break;
      default:
        break;
    }
    // An overflow (or 0 times infinity) has no place in the box.
    if (!std::isfinite(result)) {
      RefuseTypedText();
      return;
    }
    m_value = result;
  } else {
    double typedValue = ParseValue(text.AsWide());
    if (IsPercentMode()) typedValue /= 100.0;
    if (!std::isfinite(typedValue)) {
      RefuseTypedText();
      return;
    }
    m_value = typedValue;
  }
  m_shownValue = m_value;
  m_undefined = false;
  if (IsInRange())
    Reformat();
  else
    OnOutOfRange(text.AsWide());
  OnValueChanged();
  NotifyChange();
}

void CZVKNumberEdit::RefuseTypedText() {
  // The old value (or the empty undefined box) comes back, and the box
  // flashes as for a refused character. A defined box still ends its commit
  // as usual (no changed message: the value is the one last shown).
  Reformat();
  Flash();
  if (!m_undefined) NotifyChange();
}

void CZVKNumberEdit::NotifyChange() {
  m_notifying = true;
  // The owner hears of a change only if the number differs from the last one sent by more than
  // 1e-6. OnAfterNotify and EN_KILLFOCUS follow in either case, so a dialog sees the end of an
  // edit as with a standard edit control.
  if (std::fabs(m_shownValue - m_lastNotifiedValue) > 1e-6) {
    m_lastNotifiedValue = m_shownValue;
    SendChangedMessage();
  }
  OnAfterNotify();
  if (CWnd* parent = GetParent(); parent != nullptr && m_hWnd != nullptr)
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_KILLFOCUS),
                        reinterpret_cast<LPARAM>(m_hWnd));
  m_notifying = false;
}

void CZVKNumberEdit::SendChangedMessage() {
  if (m_hWnd == nullptr) return;
  // Sent, not posted: the pointer to m_operation is then used while it is still filled. An answer
  // of 0 to an operation means that the owner did not take it, and the box flashes.
  const LRESULT answer =
      ::SendMessageW(::GetParent(m_hWnd), ChangedMessage(), reinterpret_cast<WPARAM>(&m_operation),
                     reinterpret_cast<LPARAM>(m_hWnd));
  if (answer == 0 && m_operation.code != kNoOperation) Flash();
}

void CZVKNumberEdit::Flash() {
  if (m_innerEdit == nullptr || m_innerEdit->GetSafeHwnd() == nullptr) return;
  CString text;
  m_innerEdit->GetWindowText(text);
  // The box paints itself while the inner edit is shrunk to nothing, so its own text is first set
  // to what was typed. The two pauses block the thread for 100 milliseconds in all.
  SetWindowText(text);
  m_innerEdit->MoveWindow(0, 0, 0, 0, FALSE);
  m_flashing = true;
  RedrawWindow();
  ::Sleep(kFlashMilliseconds);
  m_flashing = false;
  RedrawWindow();
  ::Sleep(kFlashMilliseconds);
  if (m_innerEdit != nullptr && m_innerEdit->GetSafeHwnd() != nullptr) {
    m_innerEdit->MoveWindow(TextRect(), FALSE);
    m_innerEdit->RedrawWindow();
  }
}

// ---- Steps

bool CZVKNumberEdit::IsHeld(int key) {
  // As the event being handled saw it, so a key pressed with the step counts
  // however late its event is served.
  return (::GetKeyState(key) & 0x8000) != 0;
}

double CZVKNumberEdit::ApplyModifiers(double amount) const {
  // The factors combine: with a coarse factor of 10, Shift and the right button together give 10 ×
  // 0.1, the plain amount.
  if (IsHeld(VK_SHIFT)) amount *= m_coarseFactor;
  if (IsHeld(VK_CONTROL)) amount *= m_fineFactor;
  if (IsHeld(VK_RBUTTON)) amount *= 0.1;
  return amount;
}

void CZVKNumberEdit::StepBy(double count) {
  // Lets the commit at the end of a drag or repeat take the stepped text, although nothing was
  // typed.
  m_modified = true;
  const double amount = ApplyModifiers(GetIncrement() * count);
  SetValueInternal(m_value + amount, true);
}

bool CZVKNumberEdit::OnInnerKeyDown(UINT key) {
  double multiple = 0.0;
  switch (key) {
    case VK_UP:
      multiple = m_arrowMultiple;
      break;
    case VK_DOWN:
      multiple = -m_arrowMultiple;
      break;
    case VK_PRIOR:
      multiple = m_pageMultiple;
      break;
    case VK_NEXT:
      multiple = -m_pageMultiple;
      break;
    default:
      return false;
  }
  // A multiple of 0 switches the key off here and leaves it to the edit, which moves its caret.
  if (multiple == 0.0) return false;
  StepBy(multiple);
  NotifyChange();
  FocusInnerEdit();
  return true;
}

bool CZVKNumberEdit::OnInnerChar(UINT ch, UINT, UINT) {
  if (ch == L'\r') {
    // Enter commits even an untouched text. Returning true keeps the character from the multi-line
    // edit, which would start a new line.
    m_modified = true;
    CommitTypedText();
    FocusInnerEdit();
    return true;
  }
  if ((GetStyle() & ES_NUMBER) == 0 || IsValidChar(ch)) {
    m_modified = true;
    return false;
  }
  // Plain letters are offered to OnLetterKey in upper case, so "k" arrives as "K"; anything not
  // taken flashes the box.
  const UINT upper = (ch >= L'a' && ch <= L'z') ? ch - L'a' + L'A' : ch;
  if (upper >= L'A' && upper <= L'Z' && OnLetterKey(upper)) return true;
  Flash();
  return true;
}

void CZVKNumberEdit::OnInnerWheel(short delta) {
  m_modified = true;
  // A standard notch of 120 becomes -4: StepByDelta counts as a mouse drag does, where moving up
  // is negative.
  StepByDelta(delta / -30);
  if (!m_continuousChangeBegun) {
    m_continuousChangeBegun = true;
    OnBeginContinuousChange();
  }
  if (m_liveNotify) NotifyChange();
  // Each wheel message restarts the half second, so a burst of turns counts as one continuous
  // change that OnTimer closes.
  KillTimer(kWheelTimer);
  SetTimer(kWheelTimer, 500, nullptr);
}

// ---- The inner edit

void CZVKNumberEdit::CreateInnerEdit() {
  if (m_innerEdit != nullptr || m_hWnd == nullptr || !IsWindowEnabled()) return;
  CRect client;
  GetClientRect(&client);
  if (client.Width() == 0) return;
  const DWORD own = GetStyle();
  const DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE |
                      (own & (ES_CENTER | ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY));
  m_innerEdit = new CTQWEdit(this);
  if (!m_innerEdit->CreateEx(0, WC_EDITW, L"", style, TextRect(), this, kInnerEditId)) {
    delete m_innerEdit;
    m_innerEdit = nullptr;
    return;
  }
  m_innerEdit->SetFont(NumberEditFont(), FALSE);
}

void CZVKNumberEdit::DestroyInnerEdit() {
  if (m_innerEdit == nullptr) return;
  CTQWEdit* inner = m_innerEdit;
  // Cleared before the window goes: destroying a focused edit sends EN_KILLFOCUS, and OnCommand
  // then finds no inner edit and neither commits nor comes back here.
  m_innerEdit = nullptr;
  if (inner->GetSafeHwnd() != nullptr) inner->DestroyWindow();
  delete inner;
}

void CZVKNumberEdit::FocusInnerEdit() {
  if (m_innerEdit == nullptr || m_innerEdit->GetSafeHwnd() == nullptr) return;
  m_focusingInnerEdit = true;
  m_innerEdit->SetFocus();
  m_innerEdit->SetSel(0, -1);
  m_innerEdit->SendMessage(EM_LINESCROLL, static_cast<WPARAM>(-1000), 0);
  m_focusingInnerEdit = false;
}

BOOL CZVKNumberEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_innerEdit != nullptr && reinterpret_cast<HWND>(lParam) == m_innerEdit->GetSafeHwnd()) {
    CWnd* parent = GetParent();
    const auto pass = [&](WORD code) {
      if (parent != nullptr)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code),
                            reinterpret_cast<LPARAM>(m_hWnd));
    };
    // The parent knows the box by its own control ID, so notifications are sent on under that.
    // EN_KILLFOCUS is not: it starts the commit, and NotifyChange sends the parent one of its own.
    switch (HIWORD(wParam)) {
      case EN_SETFOCUS:
        pass(EN_SETFOCUS);
        return TRUE;
      case EN_CHANGE:
        m_modified = true;
        pass(EN_CHANGE);
        return TRUE;
      case EN_KILLFOCUS:
        CommitTypedText();
        return TRUE;
      default:
        return TRUE;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

// ---- Geometry

int CZVKNumberEdit::SpinWidth() const {
  const bool classic = !m_theme.IsAppThemed() || !UseThemedSpin();
  return m_spinWidth + (classic ? 2 : 0);
}

CRect CZVKNumberEdit::SpinRect() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd != nullptr) GetClientRect(&client);
  if (!m_spinShown) return CRect(client.right, client.top + 1, client.right, client.bottom - 1);
  return CRect(client.right - SpinWidth(), client.top + 1, client.right - 1, client.bottom - 1);
}

CRect CZVKNumberEdit::UpperRect() const {
  CRect spin = SpinRect();
  spin.bottom = (spin.top + spin.bottom) / 2;
  return spin;
}

CRect CZVKNumberEdit::LowerRect() const {
  CRect spin = SpinRect();
  spin.top = (spin.top + spin.bottom) / 2;
  return spin;
}

CRect CZVKNumberEdit::MiddleRect() const {
  CRect spin = SpinRect();
  const int middle = (spin.top + spin.bottom) / 2;
  // The strip lies across the border of the two buttons: for a spin from 1 to 21 the middle is 11,
  // and a themed strip covers 10 to 12.
  const int half = m_theme.IsAppThemed() ? 1 : 2;
  spin.top = middle - half;
  spin.bottom = middle + half;
  return spin;
}

CRect CZVKNumberEdit::TextRect() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd != nullptr) GetClientRect(&client);
  const CSize digits =
      ZVKTextExtent(L"0123456789", static_cast<HFONT>(NumberEditFont()->GetSafeHandle()));
  CRect text;
  text.left = client.left + 3;
  // With a client area 200 wide and 22 high, a spin of 16 and digits 14 high, the text runs from 3
  // to 182 and from 4 to 18.
  text.right = client.right - 2 - (m_spinShown ? SpinWidth() : 0);
  text.top = (client.Height() - digits.cy) / 2;
  text.bottom = text.top + digits.cy;
  return text;
}

int CZVKNumberEdit::HitTest(CPoint point) const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd != nullptr) GetClientRect(&client);
  CRect textArea = client;
  textArea.right -= (m_spinShown ? SpinWidth() : 0) + 1;
  if (textArea.PtInRect(point)) return kHitText;
  if (!m_spinShown) return kHitNone;
  // Tested before the buttons, because the strip overlaps both and would never be hit after them.
  if (MiddleRect().PtInRect(point)) return kHitMiddle;
  if (UpperRect().PtInRect(point)) return kHitUpper;
  if (LowerRect().PtInRect(point)) return kHitLower;
  return kHitNone;
}

// ---- Messages

BEGIN_MESSAGE_MAP(CZVKNumberEdit, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_SIZE()
ON_WM_ENABLE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_MESSAGE(CZVKNumberEdit::kInnerEditGoneMessage, &CZVKNumberEdit::OnInnerEditGone)
END_MESSAGE_MAP()

BOOL CZVKNumberEdit::OnEraseBkgnd(CDC*) { return TRUE; }

void CZVKNumberEdit::OnSetFocus(CWnd*) {
  CreateInnerEdit();
  // If no inner edit could be made, the box keeps the focus itself. Otherwise the edit is loaded
  // from the window text and takes the focus over.
  if (m_innerEdit == nullptr) return;
  CString text;
  GetWindowText(text);
  const bool wasModified = m_modified;
  m_innerEdit->SetWindowText(text);
  m_modified = wasModified;
  m_innerEdit->SetFocus();
}

LRESULT CZVKNumberEdit::OnInnerEditGone(WPARAM, LPARAM) {
  // The focus may have come back before this arrived; the edit then stays.
  if (m_innerEdit != nullptr && ::GetFocus() == m_innerEdit->GetSafeHwnd()) return 0;
  DestroyInnerEdit();
  Invalidate(FALSE);
  return 0;
}

void CZVKNumberEdit::OnSize(UINT, int, int) { DestroyInnerEdit(); }

void CZVKNumberEdit::OnEnable(BOOL enable) {
  // Cleared before the capture is released, so that OnCaptureChanged finds no button pressed and
  // makes no step.
  m_upPressed = m_downPressed = m_middlePressed = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_innerEdit != nullptr && m_innerEdit->GetSafeHwnd() != nullptr)
    m_innerEdit->EnableWindow(enable);
  Invalidate(FALSE);
}

void CZVKNumberEdit::OnPressSpin(CPoint point) {
  m_pressPoint = point;
  if (m_innerEdit == nullptr) SetFocus();
  if (m_undefined && !m_allowEditWhenUndefined) return;
  switch (HitTest(point)) {
    case kHitUpper:
      m_upPressed = true;
      break;
    case kHitMiddle:
      m_middlePressed = true;
      break;
    case kHitLower:
      m_downPressed = true;
      break;
    default:
      return;
  }
  m_lastPoint = point;
  SetCapture();
  RedrawWindow();
}

void CZVKNumberEdit::OnLButtonDown(UINT, CPoint point) {
  OnPressSpin(point);
  // The middle strip serves dragging only and gets no repeat timer.
  if (m_upPressed || m_downPressed) {
    m_repeatInterval = m_initialRepeatInterval;
    SetTimer(kRepeatTimer, static_cast<UINT>(m_firstRepeatDelay), nullptr);
  }
}

// Windows delivers the second of two quick clicks as a double click, so it must count as a press
// too.
void CZVKNumberEdit::OnLButtonDblClk(UINT, CPoint point) { OnPressSpin(point); }

void CZVKNumberEdit::OnLButtonUp(UINT, CPoint) { OnButtonRelease(); }

void CZVKNumberEdit::OnCaptureChanged(CWnd*) { OnButtonRelease(); }

// Ends a press by button release or by lost capture. A short click makes its one step here; after
// a drag or repeat the value has already moved and only the commit is left.
void CZVKNumberEdit::OnButtonRelease() {
  if (!m_upPressed && !m_downPressed && !m_middlePressed) return;
  if (m_dragStarted || m_repeated || m_middlePressed) {
    if (m_innerEdit != nullptr) CommitTypedText();
  } else {
    StepBy(m_upPressed ? 1.0 : -1.0);
    NotifyChange();
  }
  if (m_continuousChangeBegun) {
    m_continuousChangeBegun = false;
    OnEndContinuousChange();
  }
  FocusInnerEdit();
  // These go down before ReleaseCapture, which sends WM_CAPTURECHANGED and so calls this method
  // again; the test at the top then ends that second call.
  m_upPressed = m_downPressed = m_middlePressed = false;
  m_dragStarted = m_repeated = m_dragCursor = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  KillTimer(kRepeatTimer);
  Invalidate(FALSE);
}

void CZVKNumberEdit::OnRButtonDown(UINT, CPoint point) {
  if (m_innerEdit == nullptr) SetFocus();
  // While a spin button is held, the right button means finer steps, as in ApplyModifiers, and
  // must not jump to a limit.
  if (m_upPressed || m_downPressed || m_middlePressed) return;
  // Only a limit of its own counts; the type's bounds are no target.
  const int part = HitTest(point);
  double target = 0.0;
  bool hasTarget = false;
  if (part == kHitUpper && m_maximum != MaxMagnitude()) {
    target = m_maximum;
    hasTarget = true;
  } else if (part == kHitLower && m_minimum != -MaxMagnitude()) {
    target = m_minimum;
    hasTarget = true;
  }
  if (!hasTarget) return;
  SetValueInternal(target, true);
  FocusInnerEdit();
  NotifyChange();
}

void CZVKNumberEdit::OnMouseMove(UINT, CPoint point) {
  if ((!m_upPressed && !m_downPressed && !m_middlePressed) || m_notifying) return;
  const int dy = point.y - m_lastPoint.y;
  // Updated even before the drag begins, so the first step takes only the latest movement: pressed
  // at 100 and moved to 103, then 107, it starts with 4, not 7.
  m_lastPoint = point;
  if (dy == 0) return;
  // Only vertical movement counts, and only from 6 pixels away.
  if (!m_dragStarted && std::abs(point.y - m_pressPoint.y) < 6) return;
  m_modified = true;
  m_dragStarted = true;
  m_dragCursor = true;
  SetDragCursor();
  KillTimer(kRepeatTimer);
  // At the screen's top or bottom row the cursor jumps to the other one, so
  // a drag never stops at the edge.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  if (cursor.y <= 0) {
    ::SetCursorPos(cursor.x, screenHeight - 1);
    // Shifts the reference with the cursor, or the next move would look like a jump of a whole
    // screen. With 1080 rows, the cursor goes from 0 to 1079 and m_lastPoint.y grows by 1079.
    m_lastPoint.y += screenHeight - 1;
  } else if (cursor.y >= screenHeight - 1) {
    ::SetCursorPos(cursor.x, 0);
    m_lastPoint.y -= screenHeight - 1;
  }
  StepByDelta(dy);
  if (!m_continuousChangeBegun) {
    m_continuousChangeBegun = true;
    OnBeginContinuousChange();
  }
  if (m_liveNotify) NotifyChange();
  if (m_innerEdit == nullptr) RedrawWindow();
}

void CZVKNumberEdit::OnTimer(UINT_PTR id) {
  if (id == kRepeatTimer) {
    KillTimer(kRepeatTimer);
    if (m_notifying) return;
    SetTimer(kRepeatTimer, static_cast<UINT>(m_repeatInterval), nullptr);
    // Repeating speeds up by 2% a time, cut to whole milliseconds and never under 1: 100, 98, 96.
    m_repeatInterval = std::max(1, static_cast<int>(m_repeatInterval * 0.98));
    StepBy(m_upPressed ? 1.0 : -1.0);
    if (!m_continuousChangeBegun) {
      m_continuousChangeBegun = true;
      OnBeginContinuousChange();
    }
    if (m_liveNotify) NotifyChange();
    // Tells OnButtonRelease not to add a step of its own.
    m_repeated = true;
    return;
  }
  if (id == kWheelTimer) {
    KillTimer(kWheelTimer);
    m_continuousChangeBegun = false;
    OnEndContinuousChange();
    // Sends the changed message if the wheel steps were not reported live.
    NotifyChange();
    return;
  }
  CWnd::OnTimer(id);
}

BOOL CZVKNumberEdit::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_dragCursor) {
    SetDragCursor();
    return TRUE;
  }
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  const bool overText = m_innerEdit != nullptr && HitTest(CPoint(cursor)) == kHitText;
  ::SetCursor(::LoadCursorW(nullptr, overText ? IDC_IBEAM : IDC_ARROW));
  return TRUE;
}

void CZVKNumberEdit::OnPaint() {
  CPaintDC paint(this);
  ZVKExcludeChildrenFromClip(m_hWnd, paint.GetSafeHdc());
  {
    // The block ends the memory DC's life while the children are still excluded from the clip
    // region.
    CZVKMemDC memory(&paint);
    PaintInto(memory);
  }
  ::SelectClipRgn(paint.GetSafeHdc(), nullptr);
  // A parent that does not clip its children may have painted over the inner
  // edit before this paint; it shows its text again after it.
  if (m_innerEdit != nullptr && m_innerEdit->GetSafeHwnd() != nullptr &&
      m_innerEdit->IsWindowVisible())
    m_innerEdit->Invalidate(FALSE);
}
