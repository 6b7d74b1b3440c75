/*
 * Turns the command line into options, queues the scripted answers and runs the application object
 * to its exit code. Parsing comes first, so bad arguments and --help end the program before the
 * application object is looked up. The answers are queued before InitInstance runs, because a
 * dialog program shows its dialog in there.
 */
#include "mfc/AfxWinMain.h"

#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "win32/UserInput.h"

#include <cstdio>
#include <filesystem>

namespace {

std::wstring WideText(const std::string& text) {
  // The first call has no buffer and only measures. The length is passed explicitly, so no
  // terminator is counted, and an empty text gives size 0 and an empty result.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

}  // namespace

bool AfxParseProgramOptions(const std::vector<std::string>& args, AfxProgramOptions& options,
                            std::string& error) {
  options = AfxProgramOptions();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") {
      options.help = true;
      continue;
    }
    if (arg != "--answer") {
      // A lone "-" is too short to be an option and is reported as a plain argument.
      error = arg.size() > 1 && arg[0] == '-' ? "unknown option " + arg
                                              : "the program takes no argument \"" + arg + "\"";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    // The next argument is taken whatever it looks like, so "--answer --help" treats "--help" as
    // the answer's text and prints no help.
    const std::string& value = args[++i];
    const std::wstring text = WideText(value);
    if (!orvex::CheckScriptedAnswer(text, error)) return false;
    options.answers.push_back(text);
  }
  return true;
}

std::string AfxProgramUsage(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "Runs the program; what its windows ask a person is answered by the options.\n"
         "\n"
         "Options:\n"
         "  --answer <text>      answer the next question (repeatable): a button's text\n"
         "                       or id for a dialog or message box, a path for a file\n"
         "                       dialog; \"<pause N>\" lets N milliseconds pass (timers\n"
         "                       fire) and the question is asked again; \"<capture FILE>\"\n"
         "                       writes the dialog that asks to the PNG file FILE and the\n"
         "                       dialog takes the next answer\n"
         "  --help               print this text\n"
         "\n"
         "A question that nothing answers gets cancel. Every question is printed on\n"
         "standard error with its answer.\n"
         "\n"
         "Exit status: the program's own (0 when it ended normally), 2 on bad arguments.\n";
}

int AfxRunApplication(CWinApp* app) {
  if (!app->InitInstance()) {
    // A dialog program ends here: its dialog, the main window, is gone.
    CWnd* main = app->m_pMainWnd;
    // The window may already have been destroyed while m_pMainWnd still points to its object, so
    // the handle is tested before DestroyWindow.
    if (main != nullptr && main->GetSafeHwnd() != nullptr && ::IsWindow(main->GetSafeHwnd()))
      main->DestroyWindow();
    // A FALSE from InitInstance skips the message loop, and ExitInstance alone supplies the exit
    // code.
    return app->ExitInstance();
  }
  return app->Run();
}

int AfxWinMain(int argc, char** argv) {
  std::error_code failed;
  // With an error code passed in, a failed read gives an empty path instead of throwing, and the
  // name then comes from argv[0].
  std::string program = std::filesystem::read_symlink("/proc/self/exe", failed).filename().string();
  if (failed || program.empty())
    program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "program";

  AfxProgramOptions options;
  std::string error;
  // With argc 0 the start offset is 0 too, which keeps the range empty instead of reversed.
  if (!AfxParseProgramOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                              options, error)) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(),
                 AfxProgramUsage(program).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(AfxProgramUsage(program).c_str(), stdout);
    return 0;
  }
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fprintf(stderr, "%s: the program has no application object (CWinApp)\n",
                 program.c_str());
    return 1;
  }
  for (const std::wstring& answer : options.answers) orvex::QueueUserTextAnswer(answer);
  return AfxRunApplication(app);
}
