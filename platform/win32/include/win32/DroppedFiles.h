#pragma once

// Files dropped on a window, as the shell hands them over.
//
// A person drops files on a window (orvex::input::DropFiles, or files
// dragged onto a shown window) and the window under the point, or its nearest
// ancestor, that accepts files (WS_EX_ACCEPTFILES, set by DragAcceptFiles or
// by its template) gets WM_DROPFILES with a dropped-files block (DROPFILES,
// win32/Shell.h) as an HDROP: the names are wide, pt is the drop point in the
// window's client coordinates and fNC tells a drop outside the client area.
// No window accepting files there: nothing happens. The receiver reads the
// names with DragQueryFileW and frees the block with DragFinish (once; a
// block it does not finish stays allocated, as at home). Like the shell's own
// header, this one is included where it is used.

#include <string>
#include <vector>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

// wParam: the dropped files' block (HDROP); lParam 0.
constexpr UINT WM_DROPFILES = 0x0233;

ORVEX_DECLARE_HANDLE(HDROP);

extern "C" {

// iFile 0xFFFFFFFF: the number of files. Otherwise the length of file
// iFile's name without its end mark; with a buffer of cch characters (cch > 0)
// the name is copied there, cut to cch - 1 characters and ended, and the
// number of characters copied is the answer. 0 for an index beyond the last
// name and for a handle that is no live block. Narrow (UTF-8) blocks made by
// another program are read too.
ORVEX_EXPORT UINT WINAPI DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
// Frees the block; a handle that is no live block is left alone.
ORVEX_EXPORT void WINAPI DragFinish(HDROP hDrop);
// Sets or clears the window's WS_EX_ACCEPTFILES.
ORVEX_EXPORT void WINAPI DragAcceptFiles(HWND hWnd, BOOL fAccept);

}  // extern "C"

inline UINT DragQueryFile(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
  return DragQueryFileW(hDrop, iFile, lpszFile, cch);
}

namespace orvex::input {

// Drops the files (paths) at the screen point as a person dragging them from
// a file manager would: an event of the person's input (win32/InputEvents.h),
// read in turn with the others, that becomes WM_DROPFILES for the window there
// that accepts files; nothing when none does.
ORVEX_EXPORT void DropFiles(POINT screen, const std::vector<std::wstring>& paths);

}  // namespace orvex::input
