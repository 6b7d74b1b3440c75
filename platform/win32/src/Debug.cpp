/*
 * Sends debug strings to an in-memory capture while one is open, and also to standard error when
 * ORVEX_DEBUG_OUTPUT is "1". Wide strings become UTF-8 first. Captures may overlap: they share one
 * text, and each reads from the position it got on opening.
 */
#include "win32/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "Utf.h"

namespace {

struct Capture {
  std::mutex mutex;
  // Number of captures open now; text is collected only while it is above 0.
  int open = 0;
  std::string text;
};

// Never destroyed: the support library's allocator writes its line from a
// static destructor at exit.
Capture& TheCapture() {
  static auto* capture = new Capture;
  return *capture;
}

bool ToStandardError() {
  const char* value = std::getenv("ORVEX_DEBUG_OUTPUT");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void Write(const std::string& text) {
  Capture& capture = TheCapture();
  {
    std::lock_guard<std::mutex> lock(capture.mutex);
    if (capture.open > 0) capture.text += text;
  }
  if (ToStandardError()) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace

void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
  if (lpOutputString == nullptr) return;
  Write(lpOutputString);
}

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
  if (lpOutputString == nullptr) return;
  Write(orvex::win32::EncodeUtf8(lpOutputString));
}

namespace orvex {

std::size_t OpenDebugOutputCapture() {
  Capture& capture = TheCapture();
  std::lock_guard<std::mutex> lock(capture.mutex);
  ++capture.open;
  // The opener's starting position, to be passed to CapturedDebugOutput.
  return capture.text.size();
}

void CloseDebugOutputCapture() {
  Capture& capture = TheCapture();
  std::lock_guard<std::mutex> lock(capture.mutex);
  // The text goes with the last capture, since earlier positions still refer to it until then.
  if (capture.open > 0 && --capture.open == 0) capture.text.clear();
}

std::string CapturedDebugOutput(std::size_t from) {
  Capture& capture = TheCapture();
  std::lock_guard<std::mutex> lock(capture.mutex);
  // A position past the end gives an empty string, where substr would throw.
  return from < capture.text.size() ? capture.text.substr(from) : std::string();
}

}  // namespace orvex
