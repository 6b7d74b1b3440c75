#pragma once

// The start of a framework program. Its main (the orvex_mfc_main library)
// hands the command line to AfxWinMain, which reads the options, then runs
// the application object that the program built: InitInstance, and when that
// succeeds the message loop (Run), otherwise ExitInstance; its answer is the
// exit status.
//
// A program's dialogs and message boxes ask the user-input source
// (win32/UserInput.h); the options answer them:
//   --answer <text>   the next answer (repeatable), in the forms the host
//                     orvex takes: a button's text or id, a path for a file
//                     dialog, "<pause N>" and "<capture FILE>"
//   --help            prints the usage
// A question that nothing answers gets cancel. Bad arguments end the program
// with status 2 before the application starts.

#include <windows.h>

#include <string>
#include <vector>

#include "win32/OrvexExport.h"

class CWinApp;

struct AfxProgramOptions {
  bool help = false;
  // The --answer texts, in order.
  std::vector<std::wstring> answers;
};

// Reads argv[1..] (UTF-8). False with error set on an unknown option, an
// argument that is no option, a missing value, or an --answer that starts
// like a pause or a capture but is none.
ORVEX_EXPORT bool AfxParseProgramOptions(const std::vector<std::string>& args,
                                         AfxProgramOptions& options, std::string& error);
// What --help prints for the program of that name.
ORVEX_EXPORT std::string AfxProgramUsage(const std::string& program);

// InitInstance, then Run when it answered TRUE; otherwise the main window, if
// one is left, is destroyed and ExitInstance answers.
ORVEX_EXPORT int AfxRunApplication(CWinApp* app);

// The program start: options, answers queued, the program's application run.
// 1 when the program built no application object.
ORVEX_EXPORT int AfxWinMain(int argc, char** argv);
