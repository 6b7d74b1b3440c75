/*
 * Checks that a request to show a help topic becomes one printed line naming the file and topic.
 * The fixture installs a writer that collects the text in a shared string; one test removes it to
 * see standard output instead, and a death test covers a command that is not handled.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring written;

// Appends, so a line printed twice or in pieces shows up whole; the string must therefore be
// cleared before each case.
void KeepWritten(const wchar_t* text) { written += text; }

class HtmlHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    written.clear();
    orvex::SetCommandLineWriter(&KeepWritten);
  }
  void TearDown() override { orvex::SetCommandLineWriter(nullptr); }
};

TEST_F(HtmlHelp, ShowingATopicPrintsTheFileAndTopicOnTheCommandLine) {
  // A topic gains a leading slash only if it lacks one: "index.htm" becomes "::/index.htm", while
  // "/pages/a b.htm" stays as it is. An empty or null file prints nothing.
  const struct {
    const wchar_t* file;
    const wchar_t* topic;  // dwData
    const wchar_t* printed;
  } cases[] = {
      {L"/opt/app\\Languages\\marlo.20.1033.chm::/welcome.htm", nullptr,
       L"Help: /opt/app/Languages/marlo.20.1033.chm::/welcome.htm\n"},
      {L"/opt/help.chm", L"/pages/a b.htm", L"Help: /opt/help.chm::/pages/a b.htm\n"},
      {L"/opt/help.chm", L"index.htm", L"Help: /opt/help.chm::/index.htm\n"},
      {L"/opt/help.chm", nullptr, L"Help: /opt/help.chm\n"},
      // The topic is not a path: its backslashes stay.
      {L"C:\\help.chm::/dir\\x.htm", nullptr, L"Help: C:/help.chm::/dir\\x.htm\n"},
      {L"", nullptr, L""},
      {nullptr, nullptr, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.file ? c.file : L"(null)"));
    written.clear();
    EXPECT_EQ(HtmlHelpW(nullptr, c.file, HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(c.topic)),
              nullptr);
    EXPECT_EQ(written, c.printed);
  }
  written.clear();
  EXPECT_EQ(HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
  EXPECT_EQ(written, L"");
}

TEST_F(HtmlHelp, WithoutAWriterTheLineGoesToStandardOutput) {
  orvex::SetCommandLineWriter(nullptr);
  testing::internal::CaptureStdout();
  // The single character U+00E9 must come out as its two UTF-8 bytes, C3 A9.
  HtmlHelpW(nullptr, L"/opt/h\u00e9lp.chm::/a.htm", HH_DISPLAY_TOPIC, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Help: /opt/h\xc3\xa9lp.chm::/a.htm\n");
}

TEST(HtmlHelpDeathTest, OtherCommandsStopTheProcess) {
  // The call runs in a child process, whose error output must contain "HtmlHelpW".
  EXPECT_DEATH(HtmlHelpW(nullptr, L"/opt/help.chm", 0x000F, 42), "HtmlHelpW");
}

}  // namespace
