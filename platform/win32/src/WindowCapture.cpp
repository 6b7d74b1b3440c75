#include "win32/WindowCapture.h"

#include "WindowTable.h"
#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Text.h"
#include "win32/Window.h"

#include <cairo.h>

#include <vector>

namespace orvex::paintinternal {
void PaintTreeForPicture(HWND hwnd);
cairo_surface_t* CopyWindowImage(HWND hwnd);
}  // namespace orvex::paintinternal

namespace orvex {

bool CaptureWindowToPng(HWND hwnd, const std::wstring& path) {
  if (hwnd == nullptr || !IsWindow(hwnd) || hwnd == GetDesktopWindow()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // The frame too, as a screen would show it; a window that does not show
  // paints all of itself, as it would when shown.
  if (IsWindowVisible(hwnd))
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  else
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  paintinternal::PaintTreeForPicture(hwnd);
  cairo_surface_t* image = paintinternal::CopyWindowImage(hwnd);
  if (image == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  const cairo_status_t status =
      cairo_surface_write_to_png(image, orvex::win32::EncodeUtf8(path).c_str());
  cairo_surface_destroy(image);
  if (status != CAIRO_STATUS_SUCCESS) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

HWND FindWindowByTitleOrClass(const std::wstring& name) {
  if (HWND byTitle = FindWindowW(nullptr, name.c_str())) return byTitle;
  return FindWindowW(name.c_str(), nullptr);
}

}  // namespace orvex
