/*
 * Saves a window's picture as a PNG and finds windows by name. A capture has the window tree
 * painted, copies it to a cairo surface and writes that out; failures return false with the last
 * error set. A lookup tries top-level titles, then classes, then child titles, with one
 * ChildSearch passed through both callbacks.
 */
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
  // A window that does not show paints all of itself, as it would when
  // shown; one that shows has its picture already, up to what is due.
  if (!IsWindowVisible(hwnd))
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  paintinternal::PaintTreeForPicture(hwnd);
  cairo_surface_t* image = paintinternal::CopyWindowImage(hwnd);
  if (image == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // The UTF-8 temporary lives until the full call ends, so its c_str() stays valid while cairo
  // writes.
  const cairo_status_t status =
      cairo_surface_write_to_png(image, orvex::win32::EncodeUtf8(path).c_str());
  // Freed before the status is checked, so both outcomes release it.
  cairo_surface_destroy(image);
  if (status != CAIRO_STATUS_SUCCESS) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

namespace {

struct ChildSearch {
  const std::wstring* title;
  HWND found = nullptr;
};

BOOL CALLBACK MatchChildTitle(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<ChildSearch*>(lParam);
  const int length = GetWindowTextLengthW(hwnd);
  if (length != static_cast<int>(search->title->size())) return TRUE;
  // One extra for the terminator: a 5-character title needs 6.
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), length + 1);
  if (CompareNoCase(text.data(), search->title->c_str()) != 0) return TRUE;
  search->found = hwnd;
  return FALSE;
}

BOOL CALLBACK SearchTopLevel(HWND hwnd, LPARAM lParam) {
  EnumChildWindows(hwnd, &MatchChildTitle, lParam);
  // MatchChildTitle's FALSE ends just the inner walk; this ends the outer one too, keeping the
  // first match.
  return reinterpret_cast<ChildSearch*>(lParam)->found == nullptr ? TRUE : FALSE;
}

}  // namespace

HWND FindWindowByTitleOrClass(const std::wstring& name) {
  if (HWND byTitle = FindWindowW(nullptr, name.c_str())) return byTitle;
  if (HWND byClass = FindWindowW(name.c_str(), nullptr)) return byClass;
  // A child window by its title (a docked panel by its caption).
  ChildSearch search{&name};
  // An empty name would match the first untitled child, as both lengths are 0.
  if (!name.empty()) EnumWindows(&SearchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace orvex
