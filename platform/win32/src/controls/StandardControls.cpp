/*
 * Registers the button, static and edit window classes with the procedures those controls supply.
 * This happens through a static object's constructor at load or through an explicit call,
 * whichever comes first.
 */
#include "controls/StandardControls.h"

#include "win32/Controls.h"
#include "win32/Resources.h"

#include <mutex>

namespace orvex {

void RegisterStandardControls() {
  static std::once_flag once;
  // A repeated or concurrent call waits for the first to finish and then registers nothing.
  std::call_once(once, [] {
    struct Class {
      LPCWSTR name;
      WNDPROC proc;
      LPCWSTR cursor;
    } classes[] = {
        {WC_BUTTONW, win32::ButtonWindowProcedure(), IDC_ARROW},
        {WC_STATICW, win32::StaticWindowProcedure(), IDC_ARROW},
        {WC_EDITW, win32::EditWindowProcedure(), IDC_IBEAM},
    };
    for (const Class& c : classes) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof(wc);
      // CS_DBLCLKS lets a window receive double-click messages, which the static control needs for
      // STN_DBLCLK.
      wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
      wc.lpfnWndProc = c.proc;
      wc.cbWndExtra = sizeof(void*);
      wc.lpszClassName = c.name;
      wc.hCursor = LoadCursorW(nullptr, c.cursor);
      RegisterClassExW(&wc);
    }
  });
}

namespace {

// The classes exist from the library's load on, for every module.
struct RegisterAtLoad {
  RegisterAtLoad() { RegisterStandardControls(); }
} registerAtLoad;

}  // namespace

}  // namespace orvex
