/*
 * Registers control classes, carries their WM_COMMAND and WM_NOTIFY messages to the parent, and
 * finds the font and brush they draw with, using system defaults where none is given.
 */
#include "ControlSupport.h"

namespace orvex::controls {

void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style, HBRUSH background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kExtraBytes;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // The first registration of a name wins, which lets ImageList_BeginDrag register its class again
  // before each drag.
  if (GetClassInfoExW(nullptr, name, &existing)) return;
  RegisterClassExW(&wc);
}

void NotifyCommand(HWND control, int code, HWND to) {
  if (to == nullptr) to = GetParent(control);
  if (to == nullptr) return;
  SendMessageW(to, WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  HWND parent = GetParent(control);
  if (parent == nullptr) return 0;
  // SendMessageW returns after the parent has handled the message, so the header may live on the
  // caller's stack.
  return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

HFONT ControlFont(HFONT given) {
  return given != nullptr ? given : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int FontHeight(HFONT font) {
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(hdc, &metrics);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  // metrics stays zero if the call fails; 13 then stands in, so callers get a positive height.
  return metrics.tmHeight > 0 ? static_cast<int>(metrics.tmHeight) : 13;
}

// Unlike ControlColours, this presets no text or background colour in the DC; only the parent may
// change them while it answers.
HBRUSH ControlBrush(HWND control, UINT ctlColorMessage, HDC hdc, int defaultColour) {
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent != nullptr) {
    brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, ctlColorMessage,
                                                  reinterpret_cast<WPARAM>(hdc),
                                                  reinterpret_cast<LPARAM>(control)));
  }
  return brush != nullptr ? brush : GetSysColorBrush(defaultColour);
}

}  // namespace orvex::controls
