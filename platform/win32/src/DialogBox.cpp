#include "win32/DialogBox.h"

#include "DialogTemplate.h"
#include "ModalDialogs.h"
#include "Utf.h"
#include "display/Display.h"
#include "win32/Controls.h"
#include "win32/Errors.h"
#include "win32/Gdi.h"
#include "win32/Input.h"
#include "win32/Messages.h"
#include "win32/Paint.h"
#include "win32/SystemMetrics.h"
#include "win32/Text.h"
#include "win32/Unsupported.h"
#include "win32/UserInput.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace win32 = orvex::win32;

constexpr wchar_t kDialogClass[] = L"#32770";

struct DialogState {
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HFONT font = nullptr;
  bool ownsFont = false;
  int baseX = 0;
  int baseY = 0;
  // The control that had the focus when the dialog lost it.
  HWND savedFocus = nullptr;
  // The dialog's own default button id (DM_SETDEFID), 0 when none was set.
  int defaultId = 0;
};

struct Dialogs {
  std::mutex mutex;
  std::map<HWND, DialogState> states;
};

Dialogs& TheDialogs() {
  static Dialogs* dialogs = new Dialogs;
  return *dialogs;
}

// f on the dialog's state; a window that is no dialog (any more) shows an
// empty state that is thrown away.
template <typename F>
auto WithState(HWND dialog, F&& f) {
  Dialogs& dialogs = TheDialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  auto it = dialogs.states.find(dialog);
  if (it == dialogs.states.end()) {
    DialogState none;
    return f(none);
  }
  return f(it->second);
}

constexpr LRESULT MakeResult(WORD low, WORD high) {
  return static_cast<LRESULT>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MakeWParam(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

bool IsDialog(HWND hwnd) {
  Dialogs& dialogs = TheDialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  return dialogs.states.count(hwnd) != 0;
}

int Scale(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}

// The dialog base units of a font: the average width of the 52 letters as
// Windows computes it, and the font's height.
void BaseUnitsOf(HFONT font, int* baseX, int* baseY) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font)
                                                 : GetStockObject(SYSTEM_FONT));
  SIZE size{0, 0};
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32W(dc, kLetters, 52, &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  DeleteDC(dc);
  *baseX = (size.cx / 26 + 1) / 2;
  *baseY = metrics.tmHeight;
}

void ToPixels(const DialogState& state, RECT* rect) {
  rect->left = Scale(rect->left, state.baseX, 4);
  rect->right = Scale(rect->right, state.baseX, 4);
  rect->top = Scale(rect->top, state.baseY, 8);
  rect->bottom = Scale(rect->bottom, state.baseY, 8);
}

UINT DialogCode(HWND control, LPMSG msg) {
  return static_cast<UINT>(
      SendMessageW(control, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0,
                   reinterpret_cast<LPARAM>(msg)));
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// The control's own visibility: a dialog being made is hidden itself.
bool CanTakeFocus(HWND hwnd) {
  return (StyleOf(hwnd) & WS_VISIBLE) != 0 && IsWindowEnabled(hwnd);
}

// The children of the dialog in tab order (z-order); controls of a child
// dialog with DS_CONTROL (WS_EX_CONTROLPARENT) count as the dialog's own.
void CollectControls(HWND parent, std::vector<HWND>* out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG_PTR exStyle = GetWindowLongPtrW(child, GWL_EXSTYLE);
    if ((exStyle & WS_EX_CONTROLPARENT) != 0 && CanTakeFocus(child)) {
      CollectControls(child, out);
    } else {
      out->push_back(child);
    }
  }
}

std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> controls;
  CollectControls(dialog, &controls);
  return controls;
}

bool IsPushButton(HWND hwnd) {
  if (!(DialogCode(hwnd, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return false;
  return true;
}

HWND ControlWithId(HWND dialog, int id) {
  for (HWND control : Controls(dialog))
    if (GetDlgCtrlID(control) == id) return control;
  return nullptr;
}

// The default button's id: DM_SETDEFID's, else IDOK when there is such a
// control... as DM_GETDEFID answers.
int DefaultId(HWND dialog) {
  const LRESULT answer = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(static_cast<DWORD>(answer)) == DC_HASDEFID) return LOWORD(static_cast<DWORD>(answer));
  return IDOK;
}

// Shows which push button Enter presses: the focused push button while it has
// the focus, else the dialog's default.
void UpdateDefaultLook(HWND dialog, HWND focus) {
  const int defaultId = DefaultId(dialog);
  const bool focusIsPush = focus != nullptr && IsPushButton(focus);
  for (HWND control : Controls(dialog)) {
    const UINT code = DialogCode(control, nullptr);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
    const bool shouldBeDefault =
        focusIsPush ? control == focus : GetDlgCtrlID(control) == defaultId;
    const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (shouldBeDefault != isDefault)
      SendMessageW(control, BM_SETSTYLE, shouldBeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// Gives the control the focus as dialog navigation does: an edit gets its
// whole text selected.
void FocusControl(HWND dialog, HWND control) {
  if (control == nullptr) return;
  if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  UpdateDefaultLook(dialog, control);
}

void PressButton(HWND dialog, int id) {
  HWND button = ControlWithId(dialog, id);
  if (button != nullptr && !IsWindowEnabled(button)) return;
  if (button != nullptr && (DialogCode(button, nullptr) &
                            (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON))) {
    SendMessageW(button, BM_CLICK, 0, 0);
    return;
  }
  SendMessageW(dialog, WM_COMMAND, MakeWParam(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

std::wstring WithoutAmpersands(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

std::wstring WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

// The button a scripted answer names: its id in decimal, or its text without
// '&' (any case).
HWND ButtonNamed(HWND dialog, const std::wstring& name) {
  bool number = !name.empty();
  for (wchar_t c : name) number = number && c >= L'0' && c <= L'9';
  for (HWND control : Controls(dialog)) {
    if (number && GetDlgCtrlID(control) == std::stoi(name)) return control;
    if (!number && orvex::CompareNoCase(WithoutAmpersands(WindowText(control)).c_str(),
                                 WithoutAmpersands(name).c_str()) == 0 &&
        (DialogCode(control, nullptr) &
         (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0)
      return control;
  }
  return nullptr;
}

bool Ended(HWND dialog) {
  if (!IsWindow(dialog)) return true;
  return WithState(dialog, [](DialogState& state) { return state.ended; });
}

// Dispatches what waits in the queue, giving key messages to the dialog's
// navigation; stops when the dialog ends. A quit request ends the loop and is
// posted again for the outer one.
void PumpDialog(HWND dialog) {
  MSG msg;
  int budget = 10000;  // a dialog that keeps posting to itself still gets its answer
  while (!Ended(dialog) && budget-- > 0 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      EndDialog(dialog, IDCANCEL);
      return;
    }
    if (!orvex::modaldialogs::Filter(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void Cancel(HWND dialog, const char* why) {
  std::fprintf(stderr, "[user] dialog \"%s\": %s; cancelled\n",
               win32::EncodeUtf8(WindowText(dialog)).c_str(), why);
  PressButton(dialog, IDCANCEL);
  PumpDialog(dialog);
  if (!Ended(dialog)) EndDialog(dialog, IDCANCEL);
}

// Serves the thread while the person works in the dialog on the display,
// waiting on the server and the timers between rounds, until the dialog has
// ended; false when the display went away first.
bool AnswerOnScreen(HWND dialog) {
  for (;;) {
    PumpDialog(dialog);
    if (Ended(dialog)) return true;
    if (!orvex::display::ServesThisThread()) return false;
    orvex::display::Wait(static_cast<int>(std::min<DWORD>(orvex::MillisecondsToNextTimer(), 250)));
  }
}

// What the person does once the dialog is up. A pressed button that leaves
// the dialog open (an Apply, a Browse) lets the dialog take the next answer,
// as a person goes on with the dialog. On a display a person answers it in
// its window, unless a script answers it from its first question on.
void AnswerDialog(HWND dialog) {
  for (bool first = true;; first = false) {
    PumpDialog(dialog);
    if (Ended(dialog)) return;
    orvex::UserQuestion question;
    question.kind = orvex::UserQuestionKind::Dialog;
    question.caption = WindowText(dialog);
    question.cancel = IDCANCEL;
    question.window = dialog;
    question.ended = [dialog] { return Ended(dialog); };
    // Without its display it is asked as headless.
    if (first && orvex::AnswersOnScreen(question) && AnswerOnScreen(dialog)) return;
    orvex::UserDialogAnswer answer = orvex::AskUserDialog(question);
    // It ended itself during a pause: its own result stands.
    if (answer.ended || Ended(dialog)) return;
    if (!answer.answered) {
      Cancel(dialog, "unanswered");
      return;
    }
    std::wstring button = answer.button;
    if (answer.actions) {
      button = answer.actions(dialog);
      PumpDialog(dialog);
      if (Ended(dialog)) return;
    }
    if (button.empty()) {
      Cancel(dialog, "still open after its scripted actions");
      return;
    }
    HWND control = ButtonNamed(dialog, button);
    if (control == nullptr) {
      Cancel(dialog, ("the scripted button \"" + win32::EncodeUtf8(button) +
                      "\" is not in the dialog")
                         .c_str());
      return;
    }
    PressButton(dialog, GetDlgCtrlID(control));
  }
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(hwnd, message, wParam, lParam);
}

void RegisterDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &DialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = kDialogClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassExW(&wc);
  });
}

HWND CreateFromTemplate(HINSTANCE instance, const win32::DialogTemplate& t, HWND parent,
                        DLGPROC proc, LPARAM param, bool modal) {
  RegisterDialogClass();
  orvex::RegisterStandardControls();
  DialogState state;
  state.modal = modal;
  if (t.hasFont) {
    LOGFONTW font{};
    font.lfHeight = -Scale(t.points, 96, 72);
    font.lfWeight = t.weight;
    font.lfItalic = t.italic;
    font.lfCharSet = t.charset;
    wcsncpy(font.lfFaceName, t.face.c_str(), LF_FACESIZE - 1);
    state.font = CreateFontIndirectW(&font);
    state.ownsFont = true;
  }
  BaseUnitsOf(state.font, &state.baseX, &state.baseY);

  RECT rect{t.x, t.y, t.x + t.cx, t.y + t.cy};
  ToPixels(state, &rect);
  const DWORD style = t.style & ~WS_VISIBLE;
  // The template gives the client area; the window adds its frame.
  const bool child = (t.style & WS_CHILD) != 0;
  RECT frame = rect;
  AdjustWindowRectEx(&frame, style, FALSE, t.exStyle);
  int x = frame.left;
  int y = frame.top;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (!child && (t.style & DS_CENTER)) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent != nullptr) GetWindowRect(parent, &area);
    x = area.left + (area.right - area.left - width) / 2;
    y = area.top + (area.bottom - area.top - height) / 2;
  }
  const DWORD exStyle = t.exStyle | ((t.style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
  HWND dialog = CreateWindowExW(exStyle, t.className.empty() ? kDialogClass : t.className.c_str(),
                                t.caption.c_str(), style, x, y, width, height, parent, nullptr,
                                instance, nullptr);
  if (dialog == nullptr) {
    if (state.ownsFont) DeleteObject(state.font);
    return nullptr;
  }
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  {
    Dialogs& dialogs = TheDialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    dialogs.states[dialog] = state;
  }
  if (state.font != nullptr)
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);

  for (const win32::DialogItem& item : t.items) {
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    ToPixels(state, &r);
    std::wstring text = item.text;
    if (item.textOrdinal >= 0) text = L"#" + std::to_wstring(item.textOrdinal);
    HWND control = CreateWindowExW(
        item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), text.c_str(),
        item.style, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
        item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
    if (control == nullptr) {
      if (t.style & DS_NOFAILCREATE) continue;
      std::fprintf(stderr, "orvex platform: dialog \"%s\": control %u of class \"%s\" failed\n",
                   win32::EncodeUtf8(t.caption).c_str(), static_cast<unsigned>(item.id),
                   win32::EncodeUtf8(item.className).c_str());
      DestroyWindow(dialog);
      return nullptr;
    }
    if (state.font != nullptr)
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  }
  // TRUE from WM_INITDIALOG gives the first tab stop the focus; the dialog
  // may have moved it or ended itself meanwhile.
  HWND first = FirstTabStop(dialog);
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) &&
      IsWindow(dialog) && !Ended(dialog))
    FocusControl(dialog, FirstTabStop(dialog));
  if (IsWindow(dialog) && (t.style & WS_VISIBLE) && !Ended(dialog))
    ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

bool LoadTemplate(HINSTANCE instance, LPCWSTR name, win32::DialogTemplate* t) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (found == nullptr) return false;
  return win32::ReadDialogTemplate(LockResource(LoadResource(instance, found)),
                                   SizeofResource(instance, found), t);
}

// The modal dialogs running on this thread, innermost last.
thread_local std::vector<HWND> t_modal;

INT_PTR RunModal(HWND dialog, HWND owner) {
  if (dialog == nullptr) return -1;
  const bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  if (!Ended(dialog)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    // Whatever serves the thread's messages while the dialog waits for its
    // answer (a pause, a person on the screen) gives the dialog its keys.
    t_modal.push_back(dialog);
    AnswerDialog(dialog);
    t_modal.pop_back();
  }
  const INT_PTR result = WithState(dialog, [](DialogState& state) { return state.result; });
  if (disableOwner) EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
  return result;
}

HWND OwnerOf(HWND parent) {
  // A modal dialog is owned by the top-level window of the given one.
  HWND owner = parent;
  while (owner != nullptr && (StyleOf(owner) & WS_CHILD)) owner = GetParent(owner);
  return owner;
}

}  // namespace

// ---- Making dialogs

HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  win32::DialogTemplate t;
  if (!LoadTemplate(hInstance, lpTemplateName, &t)) return nullptr;
  return CreateFromTemplate(hInstance, t, hWndParent, lpDialogFunc, dwInitParam, false);
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc,
                                       LPARAM dwInitParam) {
  win32::DialogTemplate t;
  if (!win32::ReadDialogTemplate(lpTemplate, 0, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateFromTemplate(hInstance, t, hWndParent, lpDialogFunc, dwInitParam, false);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  win32::DialogTemplate t;
  if (!LoadTemplate(hInstance, lpTemplateName, &t)) return -1;
  HWND owner = OwnerOf(hWndParent);
  return RunModal(CreateFromTemplate(hInstance, t, owner, lpDialogFunc, dwInitParam, true), owner);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc,
                                       LPARAM dwInitParam) {
  win32::DialogTemplate t;
  if (!win32::ReadDialogTemplate(hDialogTemplate, 0, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  HWND owner = OwnerOf(hWndParent);
  return RunModal(CreateFromTemplate(hInstance, t, owner, lpDialogFunc, dwInitParam, true), owner);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  if (!IsDialog(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool modal = WithState(hDlg, [nResult](DialogState& state) {
    state.ended = true;
    state.result = nResult;
    return state.modal;
  });
  if (!modal || IsWindowVisible(hDlg)) ShowWindow(hDlg, SW_HIDE);
  return TRUE;
}

LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hDlg, DWLP_DLGPROC));
  if (proc != nullptr) {
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
    if (const INT_PTR handled = proc(hDlg, Msg, wParam, lParam)) {
      // These messages answer with the procedure's own result.
      switch (Msg) {
        case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: case WM_INITDIALOG:
          return handled;
        default:
          return GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
      }
    }
  }
  switch (Msg) {
    case WM_GETDLGCODE:
      return 0;
    case WM_INITDIALOG:
      // Without a dialog procedure the first tab stop gets the focus.
      return proc == nullptr;
    case WM_SETFONT:
      WithState(hDlg, [wParam](DialogState& state) {
        state.font = reinterpret_cast<HFONT>(wParam);
        return 0;
      });
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(
          WithState(hDlg, [](DialogState& state) { return state.font; }));
    case DM_GETDEFID: {
      const int id = WithState(hDlg, [](DialogState& state) { return state.defaultId; });
      if (id != 0) return MakeResult(id, DC_HASDEFID);
      // Without one set, the push button drawn as the default in the template.
      for (HWND control : Controls(hDlg))
        if ((StyleOf(control) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
            (DialogCode(control, nullptr) & DLGC_DEFPUSHBUTTON))
          return MakeResult(GetDlgCtrlID(control), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID:
      WithState(hDlg, [wParam](DialogState& state) {
        state.defaultId = static_cast<int>(wParam);
        return 0;
      });
      UpdateDefaultLook(hDlg, GetFocus());
      return TRUE;
    case DM_REPOSITION:
      return 0;
    case WM_NEXTDLGCTL: {
      HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                           : GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
      FocusControl(hDlg, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hDlg, focus))
          WithState(hDlg, [focus](DialogState& state) {
            state.savedFocus = focus;
            return 0;
          });
      } else {
        HWND saved = WithState(hDlg, [](DialogState& state) { return state.savedFocus; });
        FocusControl(hDlg, saved != nullptr && IsWindow(saved) ? saved : FirstTabStop(hDlg));
      }
      return 0;
    case WM_SETFOCUS: {
      HWND saved = WithState(hDlg, [](DialogState& state) { return state.savedFocus; });
      FocusControl(hDlg, saved != nullptr && IsWindow(saved) ? saved : FirstTabStop(hDlg));
      return 0;
    }
    case WM_CLOSE:
      // As the system menu's Close: the Cancel button, enabled or not present.
      PressButton(hDlg, IDCANCEL);
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hDlg, &client);
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hDlg, WM_CTLCOLORDLG, wParam,
                                                        reinterpret_cast<LPARAM>(hDlg)));
      FillRect(reinterpret_cast<HDC>(wParam), &client,
               brush != nullptr ? brush : GetSysColorBrush(COLOR_3DFACE));
      return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Dialogs paint their controls on the 3-D face colour.
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_3DFACE));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    case WM_NCDESTROY: {
      Dialogs& dialogs = TheDialogs();
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      auto it = dialogs.states.find(hDlg);
      if (it != dialogs.states.end()) {
        // The dialog's own template font goes with it; one set later is the
        // setter's.
        dialogs.states.erase(it);
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(hDlg, Msg, wParam, lParam);
}

// ---- Controls of a dialog

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  for (HWND child = GetWindow(hDlg, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) == nIDDlgItem) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                   LPARAM lParam) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  return control != nullptr ? SendMessageW(control, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  return control != nullptr ? SetWindowTextW(control, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  if (control == nullptr) {
    if (lpString != nullptr && cchMax > 0) lpString[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, lpString, cchMax));
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  const std::wstring text = bSigned ? std::to_wstring(static_cast<int>(uValue))
                                    : std::to_wstring(uValue);
  return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated != nullptr) *lpTranslated = FALSE;
  wchar_t buffer[64];
  if (GetDlgItem(hDlg, nIDDlgItem) == nullptr) return 0;
  GetDlgItemTextW(hDlg, nIDDlgItem, buffer, 64);
  const wchar_t* p = buffer;
  while (*p == L' ') ++p;
  bool negative = false;
  if (bSigned && *p == L'-') {
    negative = true;
    ++p;
  }
  if (*p < L'0' || *p > L'9') return 0;
  unsigned long long value = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    value = value * 10 + static_cast<unsigned>(*p - L'0');
    if (value > 0xFFFFFFFFull) return 0;
  }
  while (*p == L' ') ++p;
  if (*p != 0) return 0;
  if (bSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (lpTranslated != nullptr) *lpTranslated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND control = GetDlgItem(hDlg, nIDButton);
  if (control == nullptr) return FALSE;
  SendMessageW(control, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return static_cast<UINT>(SendDlgItemMessageW(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton,
                             int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    SendDlgItemMessageW(hDlg, id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED,
                        0);
  return TRUE;
}

// ---- Navigation

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  const std::vector<HWND> controls = Controls(hDlg);
  const std::size_t n = controls.size();
  if (n == 0) return nullptr;
  // A window inside a control (a control's own child edit) counts as that
  // control.
  const auto indexOf = [&](HWND wnd) {
    for (std::size_t i = 0; i < n; ++i)
      if (controls[i] == wnd) return i;
    return n;
  };
  std::size_t start = n;  // not found: begin at the ends
  for (HWND wnd = hCtl; wnd != nullptr && wnd != hDlg && start == n; wnd = GetParent(wnd))
    start = indexOf(wnd);
  for (std::size_t step = 1; step <= n; ++step) {
    std::size_t i;
    if (start == n)
      i = bPrevious ? n - step : step - 1;
    else
      i = bPrevious ? (start + n - step) % n : (start + step) % n;
    HWND candidate = controls[i];
    if ((StyleOf(candidate) & WS_TABSTOP) && CanTakeFocus(candidate)) return candidate;
  }
  return hCtl;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  const std::vector<HWND> controls = Controls(hDlg);
  const std::size_t n = controls.size();
  std::size_t at = n;
  for (std::size_t i = 0; i < n; ++i)
    if (controls[i] == hCtl) at = i;
  if (at == n) return n > 0 ? controls[0] : nullptr;
  // The group: back to the control with WS_GROUP, forward to before the next.
  std::size_t first = at;
  while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
  std::size_t last = at;
  while (last + 1 < n && !(StyleOf(controls[last + 1]) & WS_GROUP)) ++last;
  const std::size_t size = last - first + 1;
  for (std::size_t step = 1; step <= size; ++step) {
    const std::size_t offset = at - first;
    const std::size_t i =
        first + (bPrevious ? (offset + size - step) % size : (offset + step) % size);
    if (CanTakeFocus(controls[i])) return controls[i];
  }
  return hCtl;
}

BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
  if (lpMsg == nullptr || hDlg == nullptr) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  const UINT message = lpMsg->message;
  if (message != WM_KEYDOWN && message != WM_CHAR && message != WM_SYSCHAR) return FALSE;
  HWND focus = GetFocus();
  if (focus == nullptr || (focus != hDlg && !IsChild(hDlg, focus))) focus = lpMsg->hwnd;
  const UINT code = focus != hDlg ? DialogCode(focus, lpMsg) : 0;
  if (code & DLGC_WANTMESSAGE) {
    if (message == WM_KEYDOWN) TranslateMessage(lpMsg);
    DispatchMessageW(lpMsg);
    return TRUE;
  }
  if (message == WM_KEYDOWN) {
    switch (lpMsg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) break;
        FocusControl(hDlg, GetNextDlgTabItem(hDlg, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0));
        return TRUE;
      case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
        if (code & DLGC_WANTARROWS) break;
        const bool previous = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
        // Statics of the group (labels, lines) are stepped over.
        HWND next = GetNextDlgGroupItem(hDlg, focus, previous);
        for (int guard = 0; next != nullptr && next != focus && guard < 256 &&
                            (DialogCode(next, nullptr) & DLGC_STATIC);
             ++guard)
          next = GetNextDlgGroupItem(hDlg, next, previous);
        if (next != nullptr && next != focus) {
          FocusControl(hDlg, next);
          // Landing on an automatic radio button checks it.
          if (DialogCode(next, nullptr) & DLGC_RADIOBUTTON) {
            if ((StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
          }
        }
        return TRUE;
      }
      case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) break;
        // A focused push button is pressed, else the default one.
        if (focus != hDlg && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
          PressButton(hDlg, GetDlgCtrlID(focus));
        else
          PressButton(hDlg, DefaultId(hDlg));
        return TRUE;
      }
      case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) break;
        PressButton(hDlg, IDCANCEL);
        return TRUE;
      default:
        break;
    }
  }
  if (message == WM_CHAR && (lpMsg->wParam == L'\t' || lpMsg->wParam == L'\r' ||
                             lpMsg->wParam == 0x1B)) {
    // The key was used for navigation; its character goes only to a control
    // that wants it.
    if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTTAB))) return TRUE;
  }
  // As the dialog's loop would: keys make their characters.
  if (message == WM_KEYDOWN) TranslateMessage(lpMsg);
  DispatchMessageW(lpMsg);
  return TRUE;
}

// ---- Dialog units

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  if (lpRect == nullptr || !IsDialog(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const DialogState state = WithState(hDlg, [](DialogState& s) { return s; });
  ToPixels(state, lpRect);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
  static const LONG units = [] {
    int x = 0, y = 0;
    BaseUnitsOf(nullptr, &x, &y);
    return static_cast<LONG>(MakeResult(static_cast<WORD>(x), static_cast<WORD>(y)));
  }();
  return units;
}

namespace orvex::modaldialogs {

bool Filter(HWND dialog, MSG* msg) {
  // The filter hooks may end the dialog (a framework's key handling).
  if (CallMsgFilterW(msg, MSGF_DIALOGBOX)) return true;
  return IsWindow(dialog) && IsDialogMessageW(dialog, msg);
}

bool TakenByModalDialog(MSG* msg) {
  if (t_modal.empty()) return false;
  const HWND dialog = t_modal.back();
  return !Ended(dialog) && Filter(dialog, msg);
}

bool AnyRunning() { return !t_modal.empty(); }

}  // namespace orvex::modaldialogs
