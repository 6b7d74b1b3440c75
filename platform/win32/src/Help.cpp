/*
 * Turns a request for a help topic into a line of text on the command line. HtmlHelpW builds the
 * target with HelpTarget and passes the line to the writer set through SetCommandLineWriter, or to
 * standard output as UTF-8 while none is set.
 */
#include "win32/Help.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "Utf.h"
#include "win32/Unsupported.h"

namespace {

std::atomic<orvex::CommandLineWriter> commandLineWriter{nullptr};

void WriteToCommandLine(const std::wstring& text) {
  // Loaded once into a local, so a change of writer on another thread cannot turn the pointer null
  // between the test and the call.
  if (const orvex::CommandLineWriter writer = commandLineWriter.load()) {
    writer(text.c_str());
    return;
  }
  std::fputs(orvex::win32::EncodeUtf8(text).c_str(), stdout);
  std::fflush(stdout);
}

// "<file>::/<topic>" with the file as a path here reads it.
std::wstring HelpTarget(std::wstring_view file, const wchar_t* topic) {
  const std::size_t separator = file.find(L"::");
  std::wstring path(file.substr(0, separator));
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  std::wstring rest =
      separator == std::wstring_view::npos ? std::wstring() : std::wstring(file.substr(separator));
  if (topic != nullptr && *topic != L'\0') {
    // One leading slash is dropped because the separator brings its own: docs\a.chm with
    // /intro.htm gives docs/a.chm::/intro.htm.
    if (*topic == L'/') ++topic;
    rest += L"::/";
    rest += topic;
  }
  return path + rest;
}

}  // namespace

HWND WINAPI HtmlHelpW(HWND, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
  switch (uCommand) {
    case HH_DISPLAY_TOPIC:
      if (pszFile == nullptr || *pszFile == L'\0') return nullptr;
      WriteToCommandLine(L"Help: " + HelpTarget(pszFile, reinterpret_cast<LPCWSTR>(dwData)) +
                         L"\n");
      return nullptr;
    case HH_CLOSE_ALL:
      return nullptr;
    default:
      OrvexUnsupported("HtmlHelpW", "a command other than HH_DISPLAY_TOPIC and HH_CLOSE_ALL");
  }
}

namespace orvex {

void SetCommandLineWriter(CommandLineWriter writer) { commandLineWriter.store(writer); }

}  // namespace orvex
