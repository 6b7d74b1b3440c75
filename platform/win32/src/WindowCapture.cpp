#include "win32/WindowCapture.h"

#include "win32/Unsupported.h"

namespace orvex {

bool CaptureWindowToPng(HWND, const std::wstring&) {
  OrvexUnsupported("orvex::CaptureWindowToPng", "pictures before windows paint");
}

HWND FindWindowByTitleOrClass(const std::wstring&) {
  OrvexUnsupported("orvex::FindWindowByTitleOrClass", "pictures before windows paint");
}

}  // namespace orvex
