/*
 * Registers the library's window classes in two stages: list box, combo box and scroll bar during
 * static initialisation, the common controls once a program calls InitCommonControlsEx with the
 * ICC bits it wants.
 */
#include "CommonControlsInternal.h"
#include "ListBoxInternal.h"

namespace orvex::controls {
namespace {


// The window manager's own classes exist from the library's load on.
[[maybe_unused]] const bool g_userClassesRegistered = [] {
  RegisterListBoxClasses();
  RegisterComboBoxClass();
  RegisterScrollBarClass();
  return true;
}();

}  // namespace
}  // namespace orvex::controls

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (picce == nullptr || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  const DWORD wanted = picce->dwICC;
  if (wanted & ICC_PROGRESS_CLASS) orvex::controls::RegisterProgressClass();
  if (wanted & ICC_BAR_CLASSES) {
    orvex::controls::RegisterTrackbarClass();
    orvex::controls::RegisterTooltipClass();
  }
  if (wanted & ICC_LISTVIEW_CLASSES) orvex::controls::RegisterListViewClass();
  // No ICC bit is tested here, so a valid call with dwICC zero still registers this class.
  orvex::controls::RegisterDragImageClass();
  return TRUE;
}

void WINAPI InitCommonControls(void) {
  const INITCOMMONCONTROLSEX all{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&all);
}
