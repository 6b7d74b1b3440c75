/*
 * Checks the start of a framework program: reading the command line, building the usage text, and
 * running the application object from first call to last. The option cases are rows of a table
 * that one loop walks. The run cases construct an application that journals its calls, pass it to
 * AfxRunApplication and compare the journal and the returned code. Constructing the application is
 * enough for AfxGetApp to find it.
 */
#include <afx.h>
#include <gtest/gtest.h>

#include "win32/UserInput.h"

#include <string>
#include <vector>

namespace {

// A row with ok true is judged by help and answers, one with ok false only by error, a fragment
// that the message must contain.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  bool ok;
  bool help;
  std::vector<std::wstring> answers;
  const char* error;
};

TEST(AfxWinMainTest, OptionsAsATable) {
  const ParseCase cases[] = {
      {"nothing", {}, true, false, {}, ""},
      {"help", {"--help"}, true, true, {}, ""},
      {"answers in order",
       {"--answer", "OK", "--answer", "", "--answer", "<pause 20>", "--answer",
        "<capture look/d.png>", "--answer", "/tmp/r.Marloreport"},
       true,
       false,
       {L"OK", L"", L"<pause 20>", L"<capture look/d.png>", L"/tmp/r.Marloreport"},
       ""},
      {"answer text in UTF-8", {"--answer", "Caf\xc3\xa9"}, true, false, {L"Caf\u00e9"}, ""},
      {"missing value", {"--answer"}, false, false, {}, "--answer needs a value"},
      {"unknown option", {"--run", "x"}, false, false, {}, "unknown option --run"},
      {"an argument", {"report"}, false, false, {}, "the program takes no argument \"report\""},
      {"bad pause", {"--answer", "<pause x>"}, false, false, {}, "is no pause"},
      {"bad capture", {"--answer", "<capture>"}, false, false, {}, "is no capture"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    AfxProgramOptions options;
    std::string error;
    EXPECT_EQ(AfxParseProgramOptions(c.args, options, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(options.help, c.help);
      EXPECT_EQ(options.answers, c.answers);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(AfxWinMainTest, UsageNamesTheProgramAndItsOptions) {
  const std::string usage = AfxProgramUsage("MarloSystemReport");
  // A backward search from position 0 can match only there, so the text must begin with this line.
  EXPECT_EQ(usage.rfind("Usage: MarloSystemReport [options]\n", 0), 0u);
  EXPECT_NE(usage.find("--answer <text>"), std::string::npos);
  EXPECT_NE(usage.find("<capture FILE>"), std::string::npos);
  EXPECT_NE(usage.find("--help"), std::string::npos);
}

// An application that says what the start called, in order.
class CJournalApp : public CWinApp {
 public:
  explicit CJournalApp(BOOL init) : m_init(init) {}
  BOOL InitInstance() override {
    m_calls += L"init ";
    if (m_withWindow) {
      m_window.CreateEx(0, L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
      m_pMainWnd = &m_window;
    }
    return m_init;
  }
  int Run() override {
    m_calls += L"run ";
    return CWinApp::Run();
  }
  int ExitInstance() override {
    m_calls += L"exit ";
    // Neither the quit code 3 nor an InitInstance result, so a 5 from AfxRunApplication comes from
    // here.
    return 5;
  }
  std::wstring m_calls;
  bool m_withWindow = false;
  CWnd m_window;

 private:
  BOOL m_init;
};

// InitInstance makes a window and then answers FALSE: Run is skipped, yet ExitInstance still gives
// the result and the window is destroyed.
TEST(AfxWinMainTest, AFailedStartEndsWithExitInstanceAndNoWindowLeft) {
  CJournalApp app(FALSE);
  app.m_withWindow = true;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxRunApplication(&app), 5);
  EXPECT_EQ(app.m_calls, L"init exit ");
  EXPECT_EQ(app.m_window.GetSafeHwnd(), nullptr);
}

TEST(AfxWinMainTest, AGoodStartRunsTheMessageLoopUntilQuit) {
  CJournalApp app(TRUE);
  // Posted before the loop starts, so that Run finds it and returns instead of waiting for
  // messages.
  PostQuitMessage(3);
  EXPECT_EQ(AfxRunApplication(&app), 5);
  EXPECT_EQ(app.m_calls, L"init run exit ");
}

TEST(AfxWinMainTest, ControlContainmentNeedsNothing) {
  AfxEnableControlContainer();
  SUCCEED();
}

}  // namespace
