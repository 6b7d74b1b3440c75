#pragma once

// The HTML Help entry. There is no help viewer on this platform, so showing a
// topic prints "Help: <file>::/<topic>" and a line end on the command line,
// which is all a machine without one can do. The file part is written as a
// path here reads it ('\' as '/'); the topic stays as it was asked.
//
// Programs bind it at run time from the platform's own "hhctrl.ocx"
// (win32/Module.h), as they would at home, or call it directly.
//
// The command line is standard output unless the host sets a writer of its
// own (SetCommandLineWriter), so that the line reaches its command history.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_CLOSE_ALL = 0x0012;

extern "C" {

// HH_DISPLAY_TOPIC: pszFile names the file, optionally followed by "::/" and
// the topic; a dwData other than 0 is a wide topic text, which then follows
// the file after "::/". Prints the line and returns null: no window was made.
// A null or empty file prints nothing and returns null.
// HH_CLOSE_ALL: closes nothing, since nothing is open; returns null.
// Any other command stops the process with a message naming it.
ORVEX_EXPORT HWND WINAPI HtmlHelpW(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand,
                                   DWORD_PTR dwData);

}  // extern "C"

inline HWND HtmlHelp(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
  return HtmlHelpW(hwndCaller, pszFile, uCommand, dwData);
}

namespace orvex {

// Writes one text, as it stands, to the host's command line.
typedef void (*CommandLineWriter)(const wchar_t* text);

// Sets the writer of the platform's command-line output; null goes back to
// standard output (as UTF-8).
ORVEX_EXPORT void SetCommandLineWriter(CommandLineWriter writer);

}  // namespace orvex
