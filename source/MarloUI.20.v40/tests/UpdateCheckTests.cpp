// The update check against a stand-in update service on 127.0.0.1
// (tests/fixtures/update_service.py): the request it makes, how it reads the
// answer, the settings that keep it from asking, the automatic dial-up
// switched off while it asks, and the about box's update label that runs it.

#include <COrvexApp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win32/Clock.h>
#include <win32/Registry.h>
#include <win32/UserInput.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "UiCommandFixture.h"
#include "ZVKRegistryKey.h"
#include "commands/CMarloCommand.h"
#include "commands/CMarloHelpCommands.h"
#include "dialogs/CMarloSplashDlg.h"
#include "shell/CMarloUpdateCheck.h"

// POSIX leaves the declaration of environ to the program. posix_spawn gets it below, so the
// service runs with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using marloui_testing::kProductKey;

// The tests write EnableAutodial under this key in HKEY_CURRENT_USER, then compare its state while
// the service answers and after the check.
const wchar_t kInternetSettings[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A file that cannot be opened gives an empty string, not an error. The service's constructor
// turns that into port 0, and Request into "<missing>".
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Narrow(const std::wstring& text) {
  return std::string(CZVKString(text.c_str()).AsNarrow());
}

// The stand-in service as a child process in a folder of its own.
class UpdateService {
 public:
  // Returns once the child has reported its port, so an address built from this object can be used
  // at once. The child gets the folder as its first argument and the flags after it. A folder of
  // its own lets the request numbers start at 0 for each object.
  explicit UpdateService(const std::vector<std::string>& flags = {}) {
    std::string pattern = (fs::temp_directory_path() / "marlo-update-XXXXXX").string();
    // mkdtemp writes the real name over the six X characters, so it needs the string's own
    // writable buffer. Afterwards pattern holds the folder that was made.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    std::vector<std::string> args = {MARLOUI_PYTHON, MARLOUI_UPDATE_SERVICE, m_folder.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    // These pointers lead into the strings of args, so args must neither change nor go away until
    // the spawn is done. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn answers an error number, with 0 for success, and does not search PATH, so
    // argv[0] must be the path of the interpreter.
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start the update service");
    m_pid = pid;
    // Waits up to 1000 times 20 ms, about 20 seconds, for the child to write down the port it
    // listens on.
    for (int i = 0; i < 1000 && !fs::exists(m_folder / "port"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // atoi gives 0 for a missing, empty or non-numeric file, so one test covers a service that
    // never came up.
    m_port = std::atoi(Read(m_folder / "port").c_str());
    if (m_port == 0) throw std::runtime_error("the update service did not start");
  }
  // The child is ended and waited for before its folder goes, so it cannot write into the folder
  // during the removal. waitpid also collects the process, which would otherwise stay as a zombie
  // until the test program ends.
  ~UpdateService() {
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // With an error code remove_all reports a failed removal instead of throwing, which a
    // destructor must not do.
    std::error_code ec;
    fs::remove_all(m_folder, ec);
  }
  // The object owns a process and a folder. A copy would end the same process and remove the same
  // folder a second time.
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;

  // Has no trailing separator. The cases append one, or cut the port off, to build their variants.
  std::wstring Address() const { return L"http://127.0.0.1:" + std::to_wstring(m_port); }
  // Sets what the service replies from now on, until the next call. Both streams are temporaries
  // that close at the end of their statement, so the two files are complete before the caller
  // sends a query.
  void Answer(const std::string& body, int status = 200) const {
    std::ofstream(m_folder / "answer", std::ios::binary) << body;
    std::ofstream(m_folder / "status") << status;
  }
  // Counts up from 0.request and stops at the first number without a file, so it relies on the
  // service numbering without gaps. With 0.request and 1.request there the answer is 2, which is
  // also the number the next request gets.
  int Requests() const {
    int n = 0;
    while (fs::exists(m_folder / (std::to_string(n) + ".request"))) ++n;
    return n;
  }
  // "path" or "agent" of request n.
  std::string Request(int n, const std::string& key) const {
    // The file holds key=value lines. The comparison takes in the equals sign, so a longer key
    // with the same start does not match, and everything after the first equals sign is returned.
    // For "path=/a?b=c" and the key "path", substr(5) gives "/a?b=c".
    std::istringstream in(Read(m_folder / (std::to_string(n) + ".request")));
    std::string line;
    while (std::getline(in, line))
      if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    return "<missing>";
  }
  // The tests take this as the state of the file named by --watch at the time of request n. It is
  // empty when there is no such file.
  std::string Watched(int n) const { return Read(m_folder / (std::to_string(n) + ".watched")); }

 private:
  // The meeting place of test and child: the test writes answer and status, and reads port and the
  // numbered .request and .watched files.
  fs::path m_folder;
  int m_pid = -1;
  int m_port = 0;
};

void WriteFact(const wchar_t* name, const wchar_t* value) {
  ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, name, value);
}

// Deleting a fact that is not there is no error: a key that cannot be opened ends the call, and
// the result of the deletion is ignored. KEY_SET_VALUE is the right that deleting a value needs.
void DeleteFact(const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

void SetService(const std::wstring& address) { WriteFact(L"UpdateService", address.c_str()); }

class UpdateCheck : public marloui_testing::UiCommandTest {
 protected:
  UpdateCheck() {
    // The facts orvexinstall writes.
    WriteFact(L"VersionDate", L"20130830");
    // The facts are plain defaults that need no escaping. A case overwrites or deletes the one it
    // is about, before it makes its query.
    WriteFact(L"LanguageID", L"1033");
    WriteFact(L"Version", L"2.0");
    WriteFact(L"VersionType", L"Full");
    WriteFact(L"Language", L"English");
    // The service member is built before this body runs, so its port is already known here.
    SetService(service.Address());
    // Shorter limits than the ones the destructor sets, so that a service that fails to answer
    // holds a case up for less time.
    CMarloUpdateCheck::SetTimeouts(2000, 3000);
  }
  // The timeouts are static and outlive the fixture, so they have to be set back for tests that
  // run later in the same process.
  ~UpdateCheck() override { CMarloUpdateCheck::SetTimeouts(10000, 30000); }

  // The query's answer to the body.
  void Ask(const std::string& body, CMarloUpdateCheck& check, int status = 200) {
    // The reply must be in place before the query, since the service answers while Query is still
    // running.
    service.Answer(body, status);
    // The 1 says that the request was made, not that the answer was of use: a 404 gives 1 as well.
    EXPECT_EQ(1, check.Query());
  }

  // The initializer runs after the base fixture's constructor and before the body of this one. The
  // inner braces are the list of flags: the switch and the registry file of the current user that
  // the service is to watch.
  UpdateService service{{"--watch", (orvex::RegistryFolder() / "HKEY_CURRENT_USER.reg").string()}};
};

TEST_F(UpdateCheck, TheRequestNamesTheProductWithItsValuesEscapedAndTheAgent) {
  // Each value needs another kind of escape: the blank becomes %20 and not a plus sign, the
  // ampersand %26 so that it cannot end the value early, and the c with cedilla its two UTF-8
  // bytes, %C3%A7.
  WriteFact(L"Version", L"2.0 beta");
  WriteFact(L"VersionType", L"Full & Pro");
  WriteFact(L"Language", L"Fran\u00e7ais \u00e9t\u00e9");
  CMarloUpdateCheck check;
  // An empty body will do, as this case looks at the request alone.
  service.Answer("");
  EXPECT_EQ(1, check.Query());
  ASSERT_EQ(1, service.Requests());
  const std::string values =
      "product=Marlo&version=2.0%20beta&keylanguage=Fran%C3%A7ais%20%C3%A9t%C3%A9&language=1033"
      "&installtype=Full%20%26%20Pro&build=20130830";
  // The query and the interactive page carry the same values in the same order and differ in the
  // page name, auto_sr.asp against sr.asp.
  EXPECT_EQ("/sr/auto_sr.asp?" + values, service.Request(0, "path"));
  EXPECT_EQ("Marlo 1.0 Check For Updates", service.Request(0, "agent"));

  CZVKString url;
  ASSERT_TRUE(check.InteractiveUrl(url));
  EXPECT_EQ(Narrow(service.Address()) + "/sr/sr.asp?" + values, url.AsNarrow());
  // Building the address asks nobody.
  EXPECT_EQ(1, service.Requests());
}

TEST_F(UpdateCheck, AnswerLinesFillTheRecordByTheFirstKeyTheyHold) {
  // The defaults describe a record into which nothing was read, so a case sets just the fields its
  // answer should fill and still has the others checked for staying empty.
  struct Expected {
    bool newBuild = false;
    std::string date, info, caption, url, smallPage, download;
  };
  struct Case {
    const char* name;
    std::string answer;
    Expected expected;
  };
  Expected all;
  all.newBuild = true;
  all.date = "2014-06-09";
  all.info = "Build 2014 is out";
  all.caption = "Get it";
  all.url = "http://updates.example.org/info";
  // The equals sign belongs to the key, so INFO_URL= is not found in a line that starts with
  // INFO_URL_SMALL_PAGE= and the two addresses stay apart.
  all.smallPage = "http://updates.example.org/small";
  all.download = "http://updates.example.org/get";
  Expected keyOrder;
  // The date key comes before the info key: the whole line's tail is the
  // date.
  keyOrder.date = "2014\tINFO_STRING=x";
  Expected midLine;
  // A key in mid-line: the value is the line's last (length - key length)
  // characters, not the text after the key.
  midLine.url = std::string("xxINFO_URL=http://a").substr(9);
  Expected later;
  // In this answer the 7 of "7 builds" sets the flag and the later 0 leaves it set, while the
  // second INFO_STRING replaces the first. That last line has no line end and still counts.
  later.info = "second";
  later.newBuild = true;
  const Case cases[] = {
      {"every key",
       "NEW_BUILD_AVAILBLE=1\r\nNEW_BUILD_DATE=2014-06-09\nINFO_STRING=Build 2014 is out\n"
       "BUTTON_CAPTION=Get it\nINFO_URL=http://updates.example.org/info\n"
       "INFO_URL_SMALL_PAGE=http://updates.example.org/small\n"
       "DOWNLOAD_URL=http://updates.example.org/get\nunrelated line\n",
       all},
      {"key order", "NEW_BUILD_DATE=2014\tINFO_STRING=x\n", keyOrder},
      {"key in mid-line", "xxINFO_URL=http://a\n", midLine},
      {"0 never clears, a later line replaces",
       "NEW_BUILD_AVAILBLE=7 builds\nINFO_STRING=first\nNEW_BUILD_AVAILBLE=0\nINFO_STRING=second",
       later},
      {"0 and no number leave the flag clear", "NEW_BUILD_AVAILBLE=0\nNEW_BUILD_AVAILBLE=yes\n",
       Expected{}},
      {"nothing of ours", "<html>Not here</html>\n\n", Expected{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, so that no field filled by an earlier answer can be mistaken for
    // this one's.
    CMarloUpdateCheck check;
    Ask(c.answer, check);
    EXPECT_EQ(c.expected.newBuild, check.NewBuildAvailable());
    EXPECT_EQ(c.expected.date, check.NewBuildDate().AsNarrow());
    EXPECT_EQ(c.expected.info, check.InfoString().AsNarrow());
    EXPECT_EQ(c.expected.caption, check.ButtonCaption().AsNarrow());
    EXPECT_EQ(c.expected.url, check.InfoUrl().AsNarrow());
    EXPECT_EQ(c.expected.smallPage, check.InfoUrlSmallPage().AsNarrow());
    EXPECT_EQ(c.expected.download, check.DownloadUrl().AsNarrow());
  }
}

TEST_F(UpdateCheck, AnAnswerThatBreaksOffKeepsWhatWasReadSoFar) {
  {
    // Not 200: nothing is read, but the request was made.
    CMarloUpdateCheck check;
    // Ask still expects 1 from Query here, which separates "the service was asked" from "something
    // was read".
    Ask("INFO_STRING=error page\n", check, 404);
    EXPECT_STREQ(L"", check.InfoString().AsWide());
  }
  {
    // Over 64 KiB: the lines within them count, the rest is not read.
    std::string big = "INFO_STRING=early\n";
    while (big.size() < 70 * 1024) big += "filler line of the answer\n";
    big += "INFO_STRING=late\n";
    CMarloUpdateCheck check;
    Ask(big, check);
    EXPECT_STREQ(L"early", check.InfoString().AsWide());
  }
  {
    // Garbled bytes between good lines.
    CMarloUpdateCheck check;
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // It counts 15 bytes for the first line with its line end, 4 garbled ones, 7 for the word, the
    // zero and the last line end: 28.
    Ask(std::string("INFO_STRING=ok\n\xff\xfe\x01\x80garbage\0\n", 28) + "BUTTON_CAPTION=Go\n",
        check);
    EXPECT_STREQ(L"ok", check.InfoString().AsWide());
    EXPECT_STREQ(L"Go", check.ButtonCaption().AsWide());
  }
  // One service answers the three blocks, so the count takes in the request that got the 404.
  EXPECT_EQ(3, service.Requests());
}

TEST_F(UpdateCheck, WithoutAUsableServiceOrTheFactsNothingIsAsked) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const std::wstring port = service.Address().substr(service.Address().rfind(L':'));
  // Most of the addresses carry the port of the running service, so a check that wrongly accepted
  // one could reach it and show up in the request count.
  const Case cases[] = {
      {"no setting", [] { DeleteFact(L"UpdateService"); }},
      {"another scheme", [&] { SetService(L"ftp://127.0.0.1" + port); }},
      {"no scheme", [&] { SetService(L"127.0.0.1" + port); }},
      {"user info", [&] { SetService(L"http://me@127.0.0.1" + port); }},
      {"a path", [&] { SetService(L"http://127.0.0.1" + port + L"/sr"); }},
      {"a query", [&] { SetService(L"http://127.0.0.1" + port + L"?x=1"); }},
      {"a blank", [&] { SetService(L"http://127.0.0.1 " + port); }},
      {"a quote", [&] { SetService(L"http://127.0.0.1\"" + port); }},
      {"no host", [] { SetService(L"http://"); }},
      {"port out of range", [] { SetService(L"http://127.0.0.1:70000"); }},
      {"a fact missing", [] { DeleteFact(L"VersionType"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has left one setting broken. Both are made good again so that arrange breaks
    // exactly one thing.
    WriteFact(L"VersionType", L"Full");
    SetService(service.Address());
    c.arrange();
    // Starts as on, so a check that switched it off before looking at the address would be
    // noticed.
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kInternetSettings, L"EnableAutodial", 1);
    CMarloUpdateCheck check;
    EXPECT_EQ(0, check.Query());
    // The old text shows that a refused call empties the caller's string and does not leave it as
    // it was.
    CZVKString url = L"stale";
    EXPECT_FALSE(check.InteractiveUrl(url));
    EXPECT_STREQ(L"", url.AsWide());
    // The count is never reset, so 0 here also covers the cases before this one.
    EXPECT_EQ(0, service.Requests());
    // Autodial untouched.
    DWORD autodial = 0;
    EXPECT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kInternetSettings, L"EnableAutodial",
                                          autodial));
    EXPECT_EQ(1u, autodial);
  }
  // A trailing separator is still the service itself.
  WriteFact(L"VersionType", L"Full");
  // The separator must not be doubled either: the path below still has to begin with a single one.
  SetService(service.Address() + L"/");
  CMarloUpdateCheck check;
  EXPECT_EQ(1, check.Query());
  // A position of 0 means that the path starts with this text.
  EXPECT_EQ(0u, service.Request(0, "path").find("/sr/auto_sr.asp?product=Marlo&"));
}

TEST_F(UpdateCheck, AutodialIsOffWhileTheCheckAsksAndComesBackAfter) {
  const wchar_t* value = L"EnableAutodial";
  {
    // Off before (missing): nothing is written.
    CMarloUpdateCheck check;
    // Each block makes one request, so the blocks read the watched files 0, 1 and 2 in turn. A new
    // block in between would shift those numbers.
    Ask("", check);
    EXPECT_EQ(std::string::npos, service.Watched(0).find("EnableAutodial"));
    CZVKString any;
    DWORD number = 0;
    // The value is still missing afterwards, so the check did not leave a 0 behind where there was
    // nothing.
    EXPECT_FALSE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kInternetSettings, value, number));
  }
  {
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kInternetSettings, value, 0);
    CMarloUpdateCheck check;
    Ask("", check);
    // The registry file writes a number as eight hexadecimal digits, hence the zeros.
    EXPECT_NE(std::string::npos, service.Watched(1).find("\"EnableAutodial\"=dword:00000000"))
        << service.Watched(1);
  }
  {
    // On before: 0 while the service answers, 1 again after.
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kInternetSettings, value, 1);
    CMarloUpdateCheck check;
    Ask("", check);
    EXPECT_NE(std::string::npos, service.Watched(2).find("\"EnableAutodial\"=dword:00000000"))
        << service.Watched(2);
    DWORD after = 0;
    ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kInternetSettings, value, after));
    EXPECT_EQ(1u, after);
  }
  // The flag alone, as the check uses it.
  bool previous = true;
  // The result says whether the call changed the flag, and previous gets the state before it. The
  // flag is on from the block above: switching it on changes nothing, switching it off does and
  // reports that it was on, and switching it off again changes nothing and reports off.
  EXPECT_FALSE(SetAutodialEnabled(true, previous));
  EXPECT_TRUE(previous);
  EXPECT_TRUE(SetAutodialEnabled(false, previous));
  EXPECT_TRUE(previous);
  EXPECT_FALSE(SetAutodialEnabled(false, previous));
  EXPECT_FALSE(previous);
}

TEST_F(UpdateCheck, RunUpdateCheckOpensTheInteractivePageThroughTheHostsRun) {
  // The service announces a new build with an address of its own on another host, so that opening
  // that address would show in the printed text.
  service.Answer("NEW_BUILD_AVAILBLE=1\nINFO_URL=http://elsewhere.example.org/\"x\n");
  host.ClearPrinted();
  EXPECT_TRUE(RunUpdateCheck());
  const std::string printed = Narrow(host.Printed());
  // The answer's address is stored, never opened: the page is the service's.
  const std::string expected =
      "Checking for updates of Marlo...\nOpen: " + Narrow(service.Address()) +
      "/sr/sr.asp?product=Marlo&version=2.0&keylanguage=English"
      "&language=1033&installtype=Full&build=20130830\n"
      "The update page was opened.\n";
  // The whole text is compared, so a second page opened or an extra message would fail the case.
  EXPECT_EQ(expected, printed);
  EXPECT_EQ(1, service.Requests());

  DeleteFact(L"UpdateService");
  host.ClearPrinted();
  EXPECT_FALSE(RunUpdateCheck());
  EXPECT_EQ(
      "Checking for updates of Marlo...\nThe update check is not available: no update service is "
      "set up, or the installation facts are missing.\n",
      Narrow(host.Printed()));
  // Still the one request of the first half: without a service the command ends before it asks.
  EXPECT_EQ(1, service.Requests());
}

TEST_F(UpdateCheck, TheAboutBoxOffersTheCheckOnItsLabelWhenAServiceIsSetUp) {
  const orvex::VirtualClockScope clock;
  CMarloAboutCmd about;
  struct Case {
    const char* name;
    bool service;
  };
  for (const Case c : {Case{"service", true}, Case{"no service", false}}) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    if (c.service)
      SetService(service.Address());
    else
      DeleteFact(L"UpdateService");
    // Filled by the actions while the dialog is open and judged after the script has ended, so
    // they have to live outside the function.
    RECT label{};
    RECT client{};
    bool closed = false;
    // The actions must be queued first, because RunScriptEx does not come back until the dialog is
    // closed.
    orvex::QueueUserDialogActions([&](HWND dialog) {
      // The label slides in within a fraction of a second.
      OrvexApp().Wait(500);
      HWND labelWindow = GetDlgItem(dialog, 1063);
      GetWindowRect(labelWindow, &label);
      // GetWindowRect answers screen coordinates. The rectangle is converted as two points into
      // the dialog's client area, where it can be compared with client.right and used for the
      // click.
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&label), 2);
      GetClientRect(dialog, &client);
      const POINT centre = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
      // The click goes to the dialog itself with the label's centre as its position, so the dialog
      // has to find out what was hit. Without a service that point lies to the right of the client
      // area.
      SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
      closed = !IsWindowVisible(dialog);
      // The click has already closed the dialog, so there is no button left to name.
      return std::wstring();
    });
    host.ClearPrinted();
    EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_MarloAbout", 0));
    EXPECT_TRUE(closed);
    const std::string printed = Narrow(host.Printed());
    if (c.service) {
      // The label has come to rest wholly within the right edge, not halfway in.
      EXPECT_LE(label.right, client.right);
      EXPECT_LT(label.left, client.right);
      EXPECT_NE(std::string::npos,
                printed.find("Open: " + Narrow(service.Address()) + "/sr/sr.asp?product=Marlo&"))
          << printed;
    } else {
      // Out of view, and a click there only closes.
      EXPECT_GE(label.left, client.right);
      EXPECT_EQ(std::string::npos, printed.find("Checking for updates")) << printed;
    }
  }
}

}  // namespace
