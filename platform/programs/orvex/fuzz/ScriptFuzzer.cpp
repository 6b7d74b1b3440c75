// Feeds arbitrary text to the host's command line as the orvex program takes
// it: answers given with --answer and a script file, read and run as the
// program runs them, on a host started anew for each input. The first byte
// gives the number of answers (its low three bits); the text after it holds
// them, one a line, and the rest is the script, NUL bytes and all.
//
// The commands run for real. So that no input writes outside the run's own
// folder (the working folder, which holds an empty folder DIR), inputs that
// could name another folder are left out: any '\', '%', '$', '~' or "..",
// and a '/' that does not follow a name's letter (one that could begin a
// path from the root). The virtual clock lets the time of a pause pass at
// once; pauses longer than 999 ms are left out as well, which would only
// spend the run's time.

#include <unistd.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <COrvexApp.h>
#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzScratch.h"
#include "OrvexCommandLine.h"
#include "ProgramText.h"

namespace {

using orvex_programs::Wide;

bool IsNameLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// Paths relative to the working folder ("DIR/a b.kmf") stay in.
bool MayNameAnotherFolder(std::string_view text) {
  if (text.find_first_of("\\%$~") != std::string_view::npos) return true;
  if (text.find("..") != std::string_view::npos) return true;
  for (std::size_t at = text.find('/'); at != std::string_view::npos; at = text.find('/', at + 1)) {
    if (at == 0 || !IsNameLetter(text[at - 1])) return true;
  }
  return false;
}

bool HasLongPause(std::string_view text) {
  static constexpr std::string_view kPause = "<pause ";
  for (std::size_t at = text.find(kPause); at != std::string_view::npos;
       at = text.find(kPause, at + 1)) {
    std::size_t digits = 0;
    while (at + kPause.size() + digits < text.size() && text[at + kPause.size() + digits] >= '0' &&
           text[at + kPause.size() + digits] <= '9') {
      ++digits;
    }
    if (digits > 3) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Files that commands write by a bare name land in the run's own folder.
  if (::chdir(orvex_fuzz::Scratch::Folder().c_str()) != 0) std::abort();
  ULONG_PTR gdiplus = 0;
  const Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr) != Gdiplus::Ok) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (MayNameAnotherFolder(text) || HasLongPause(text)) return 0;

  std::vector<std::string> args = {"--headless", "--no-plugins"};
  std::size_t at = 0;
  for (int answers = data[0] & 7; answers > 0 && at <= text.size(); --answers) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    args.push_back("--answer");
    args.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  const std::string_view script = at < text.size() ? text.substr(at) : std::string_view();
  const std::string scriptName = "input.script";
  orvex_fuzz::Scratch::Write(scriptName, reinterpret_cast<const std::uint8_t*>(script.data()),
                             script.size());
  args.push_back("--script");
  args.push_back(scriptName);

  OrvexCommandLine line;
  std::string error;
  if (!ParseOrvexCommandLine(args, line, error)) {
    orvex_fuzz::Scratch::Clear();
    return 0;
  }
  // A folder for the names with a '/' to land in.
  std::error_code made;
  std::filesystem::create_directory(orvex_fuzz::Scratch::Folder() / "DIR", made);
  orvex::Clock::UseVirtual(0);
  orvex::ResetUserInput();
  for (const std::string& answer : line.answers) orvex::QueueUserTextAnswer(Wide(answer));
  COrvexApp& app = OrvexApp();
  if (app.IsRunning()) app.Shutdown();
  if (!app.Startup()) std::abort();
  for (const OrvexCommandSource& source : line.commands) {
    std::string commands = source.value;
    if (source.kind == OrvexCommandSource::kFile) {
      std::ifstream in(source.value, std::ios::binary);
      if (!in) std::abort();
      commands.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const COrvexApp::script_result result = app.RunScriptEx(Wide(commands).c_str(), 1);
    if (result != COrvexApp::script_success || app.ExitRequested()) break;
  }
  app.Shutdown();
  // Nothing of this input meets the next: answers, the log, what was printed,
  // the files it wrote, the clock.
  orvex::ResetUserInput();
  app.ClearPrintedText();
  orvex::Clock::UseReal();
  orvex_fuzz::Scratch::Clear();
  return 0;
}
