#pragma once

// Debugger output. The text goes where a debugger would see it, which on this
// platform is:
// - nowhere, by default: a person running the host sees only its command line
//   and real errors;
// - standard error, as it stands (no line end is added), while the
//   environment variable ORVEX_DEBUG_OUTPUT is "1" (read at every call);
// - a capture that tests read, while one is open (DebugOutputCapture).
// Wide text is written as UTF-8, and the narrow text is taken as UTF-8. A null
// text writes nothing. All of it is process-wide and thread-safe, and it works
// while the process exits (the support library writes its last line then).

#include <cstddef>
#include <string>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

extern "C" {

ORVEX_EXPORT void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
ORVEX_EXPORT void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);

}  // extern "C"

inline void OutputDebugString(LPCWSTR lpOutputString) { OutputDebugStringW(lpOutputString); }

namespace orvex {

// The capture behind DebugOutputCapture. Opening returns where the capture
// stood; the text is kept from the first open to the last close. Captures may
// nest and may live on several threads: each sees what was written since it
// opened, by any thread.
ORVEX_EXPORT std::size_t OpenDebugOutputCapture();
ORVEX_EXPORT void CloseDebugOutputCapture();
// The UTF-8 text written since `from`.
ORVEX_EXPORT std::string CapturedDebugOutput(std::size_t from);

// While it lives, the debugger output is also kept for Text().
class DebugOutputCapture {
 public:
  DebugOutputCapture() : m_from(OpenDebugOutputCapture()) {}
  ~DebugOutputCapture() { CloseDebugOutputCapture(); }
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  // Everything written since this capture opened.
  std::string Text() const { return CapturedDebugOutput(m_from); }

 private:
  std::size_t m_from;
};

}  // namespace orvex
