#pragma once

// The clipboard: one store per process, shared by the edit controls' cut,
// copy and paste and by programs through the Win32 calls below. It holds
// Unicode text (CF_UNICODETEXT) only: a global memory block (win32/GlobalMemory.h)
// of wchar_t ending with a null. Other processes do not see it, as there is no
// desktop to share it with.
//
// A window opens the clipboard, and while it is open no other OpenClipboard
// succeeds. SetClipboardData takes the block over (it is freed by the next
// EmptyClipboard); GetClipboardData lends it (the caller locks it, reads and
// unlocks it, and does not free it). Other formats, and delayed rendering (a
// null block), stop the process with a message naming them.

#include <string>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

// The clipboard is open elsewhere, or not open for the call.
constexpr LONG ERROR_CLIPBOARD_NOT_OPEN = 1418;

extern "C" {

// FALSE with ERROR_ACCESS_DENIED while it is open (also by the same window).
ORVEX_EXPORT BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
ORVEX_EXPORT BOOL WINAPI CloseClipboard();
// Frees what the clipboard holds; FALSE with ERROR_CLIPBOARD_NOT_OPEN when not open.
ORVEX_EXPORT BOOL WINAPI EmptyClipboard();
// The block on success (now the clipboard's); null with ERROR_CLIPBOARD_NOT_OPEN
// when not open, or ERROR_INVALID_HANDLE for a handle that is no live block.
ORVEX_EXPORT HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's block for the format; null when it holds none or is not open.
ORVEX_EXPORT HANDLE WINAPI GetClipboardData(UINT uFormat);
ORVEX_EXPORT BOOL WINAPI IsClipboardFormatAvailable(UINT format);
// The window that opened the clipboard, null when it is closed.
ORVEX_EXPORT HWND WINAPI GetOpenClipboardWindow();

}  // extern "C"

namespace orvex {

// What the edit controls use: the text on the clipboard (empty when it holds
// none), and putting a text there in place of what it held. Neither needs the
// clipboard to be open, as an edit control's own cut and paste do not.
ORVEX_EXPORT std::wstring ClipboardText();
ORVEX_EXPORT void SetClipboardText(const std::wstring& text);

}  // namespace orvex
