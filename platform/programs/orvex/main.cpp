// The orvex program: the headless host as a person or a script starts it.

#include <unistd.h>
#include <win32/Registry.h>
#include <win32/Text.h>

#include <COrvexApp.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "OrvexCommandLine.h"

namespace {

std::wstring Wide(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(size - 1));
  return narrow;
}

bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Whether any command was given: --run, --script, or text on standard input.
// A terminal counts as a source of commands, since a person would type them.
bool CommandsGiven(const OrvexCommandLine& line) {
  if (line.HasCommandOptions()) return true;
  if (isatty(STDIN_FILENO)) return true;
  const std::string text{std::istreambuf_iterator<char>(std::cin),
                         std::istreambuf_iterator<char>()};
  return !Blank(text);
}

}  // namespace

int main(int argc, char** argv) {
  OrvexCommandLine line;
  std::string error;
  if (!ParseOrvexCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::fprintf(stderr, "orvex: %s\n%s", error.c_str(), OrvexUsage());
    return 2;
  }
  if (line.help) {
    std::fputs(OrvexUsage(), stdout);
    return 0;
  }

  if (!line.registry.empty()) orvex::SetRegistryFolder(line.registry);
  COrvexApp& app = OrvexApp();
  app.SetExeVersion(line.host_version);
  app.Startup();

  int status = 0;
  if (!line.model.empty()) {
    CString why;
    if (app.OpenDocument(Wide(line.model).c_str(), &why) == nullptr) {
      std::fprintf(stderr, "orvex: cannot open \"%s\": %s\n", line.model.c_str(),
                   Narrow(why).c_str());
      status = 1;
    }
  }
  if (status == 0 && CommandsGiven(line)) {
    std::fputs("orvex: cannot run commands: this host has no command manager\n", stderr);
    status = 1;
  }
  app.Shutdown();
  return status;
}
