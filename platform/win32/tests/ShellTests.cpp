/*
 * Exercises the shell calls on real files and processes: starting programs with ShellExecuteW,
 * splitting a command line, the message box with a check box, file operations and the UNC path
 * test. The start tests install a small program that writes its arguments into its working folder;
 * ReportIn waits for it to end and reads them back. The message box tests queue answers, then
 * inspect the log and the values stored in the registry. PATH, the registry folder and the answer
 * queue belong to the whole process, so tests that change them put them back or reset them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ReadFileBytes;
using orvex::testing::ScopedTempFolder;
using orvex::testing::WriteFileBytes;


// ShellExecuteW returns a number dressed as a handle: above 32 the program was started, 32 or less
// is an error code.
INT_PTR Result(HINSTANCE started) { return reinterpret_cast<INT_PTR>(started); }

// Turns a path of this platform into the form a Windows caller would pass, so the tests can check
// that it is translated back.
std::wstring Backslashed(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// A copy of the arguments program at that path.
void InstallProgram(const fs::path& path) {
  // copy_file throws when the target already exists, so a path can be installed only once in each
  // temporary folder.
  fs::create_directories(path.parent_path());
  fs::copy_file(WIN32_ARGUMENTS_PROGRAM_PATH, path);
}

// What the arguments program reported in that folder, once every started
// program has ended: its arguments, and last the state of its standard input.
std::vector<std::string> ReportIn(const fs::path& folder) {
  // Waiting comes first: the programs run beside the test, and an early read could find the report
  // missing or half written.
  orvex::WaitForStartedPrograms();
  // The report lies in the program's working folder. A test with several starts therefore gives
  // each its own folder, so that an old report cannot pass for a new one.
  const std::string bytes = ReadFileBytes((folder / "arguments.txt").wstring());
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  // Each zero byte ends one piece, and an empty piece is kept, so empty arguments are not lost:
  // "x", zero, zero, "stdin:end" gives "x", "" and "stdin:end".
  for (std::size_t end; (end = bytes.find('\0', begin)) != std::string::npos; begin = end + 1)
    pieces.push_back(bytes.substr(begin, end - begin));
  // The last piece has no zero byte after it. Nothing is added when the bytes end with a zero or
  // when the report is empty.
  if (begin < bytes.size()) pieces.push_back(bytes.substr(begin));
  return pieces;
}

// Sets PATH for one scope.
class ScopedSearchPath {
 public:
  // The old PATH is saved in the initializer, before the body overwrites it.
  explicit ScopedSearchPath(const std::string& value) : previous_(std::getenv("PATH")) {
    ::setenv("PATH", value.c_str(), 1);
  }
  ~ScopedSearchPath() {
    if (previous_) {
      ::setenv("PATH", previous_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }

 private:
  // getenv gives null for an unset variable, and a std::string must not be built from null. This
  // type turns null into an empty optional, which the destructor takes as a reason to unset PATH
  // again.
  struct Saved : std::optional<std::string> {
    explicit Saved(const char* value) {
      if (value != nullptr) emplace(value);
    }
  };
  Saved previous_;
};

TEST(SplitCommandLine, FollowsTheWindowsRulesForArguments) {
  using Words = std::vector<std::wstring>;
  // Backslashes before a quote count in pairs. Two before a quote give one backslash and the quote
  // still opens or closes a part; three give one backslash and a literal quote. So "D:\out dir\\"
  // ends in a single backslash and closes, while with one backslash at the end the quote becomes
  // text and the part runs on into "next". A quoted empty part is still a word, whereas a line of
  // blanks has none.
  const struct {
    const wchar_t* line;
    Words words;
  } cases[] = {
      {L"", {}},
      {L"  \t ", {}},
      {L"a b\tc", {L"a", L"b", L"c"}},
      {L"  lead and trail  ", {L"lead", L"and", L"trail"}},
      {L"\"with blank\" x", {L"with blank", L"x"}},
      {L"a\"b c\"d", {L"ab cd"}},
      {L"\"\"", {L""}},
      {L"x \"\" y", {L"x", L"", L"y"}},
      {L"\"unclosed quote", {L"unclosed quote"}},
      // Two quotes inside a quoted part give one, and the part goes on.
      {L"\"a\"\"b c\"", {L"a\"b c"}},
      // Outside a quoted part, two quotes open and close an empty one.
      {L"a\"\"b", {L"ab"}},
      // Backslashes are literal unless they stand before a quote.
      {L"C:\\dir\\file.txt \\\\server\\share", {L"C:\\dir\\file.txt", L"\\\\server\\share"}},
      {L"\\\"quoted\\\"", {L"\"quoted\""}},
      {L"\\\\\"a b\"", {L"\\a b"}},
      {L"\\\\\\\"a b", {L"\\\"a", L"b"}},
      {L"\"D:\\out dir\\\\\" next", {L"D:\\out dir\\", L"next"}},
      {L"\"D:\\out dir\\\" next", {L"D:\\out dir\" next"}},
      {L"tail\\", {L"tail\\"}},
      {L"\"t\u00e9l\u00e9 \u20ac\" \u00df", {L"t\u00e9l\u00e9 \u20ac", L"\u00df"}},
  };
  for (const auto& c : cases) {
    // The line is printed through PrintToString, which escapes it, so tabs and characters beyond
    // ASCII can be read in a failure message.
    EXPECT_EQ(orvex::SplitCommandLine(c.line), c.words)
        << "'" << testing::PrintToString(c.line) << "'";
  }
}

// The arguments of a typical start: blanks, quotes, backslashes, an empty
// argument and text beyond ASCII.
constexpr const wchar_t* kParameters =
    L"plain \"with blank\" \"say \\\"hi\\\"\" \"\" \"tab\there\" C:\\dir\\file.txt "
    L"\"D:\\out dir\\\\\" \"a\"\"b\" \u00e9t\u00e9 /c";
// The words of kParameters as the program receives them, in UTF-8: U+00E9 becomes the two bytes C3
// A9. The two backslashes before the closing quote of the "out dir" argument shrink to one, and
// the doubled quote in "a""b" becomes a single one. Both lists must be changed together.
const std::vector<std::string> kArguments = {
    "plain",         "with blank", "say \"hi\"",        "",  "tab\there", "C:\\dir\\file.txt",
    "D:\\out dir\\", "a\"b",       "\xc3\xa9t\xc3\xa9", "/c"};

TEST(ShellExecute, StartsTheProgramWithExactlyTheArgumentsGiven) {
  ScopedTempFolder folder("shell");
  const fs::path program = folder.Path() / "bin" / "report args";
  InstallProgram(program);
  // "runas" starts the program as the same user, as "open" does.
  int run = 0;
  // The cast gives all entries one type, without which the list could not be deduced. Null and an
  // empty verb must behave like "open", and "RunAs" shows that case does not matter.
  for (const wchar_t* verb :
       {static_cast<const wchar_t*>(nullptr), L"", L"open", L"runas", L"RunAs"}) {
    SCOPED_TRACE(testing::PrintToString(verb ? verb : L"(null)"));
    // A new folder for each verb, so that a start that did nothing leaves no report to read.
    const fs::path work = folder.Path() / ("work " + std::to_string(++run));
    fs::create_directories(work);
    const INT_PTR result = Result(ShellExecuteW(nullptr, verb, program.wstring().c_str(),
                                                kParameters, work.wstring().c_str(), SW_SHOWNORMAL));
    EXPECT_GT(result, 32);
    // The first argument is the program's own path. It contains a blank and is passed without
    // quotes, so the file name must be taken whole and not split.
    std::vector<std::string> expected{program.string()};
    expected.insert(expected.end(), kArguments.begin(), kArguments.end());
    // The program does not read the host's standard input.
    expected.push_back("stdin:end");
    EXPECT_EQ(ReportIn(work), expected);
  }
}

// The core names its helper programs as "\"<install folder>\\name.exe\"".
TEST(ShellExecute, TakesAQuotedWindowsPathToAProgramWithoutItsExtension) {
  ScopedTempFolder folder("shell");
  const fs::path install = folder.Path() / "Install Folder";
  // Installed as "helper" although the start below asks for "helper.exe": the extension has to be
  // dropped to find it.
  InstallProgram(install / "helper");
  // Three things must be undone before the file is found: the quotes around the path, the
  // backslashes and the extension. The working folder below is passed with backslashes as well.
  const std::wstring file = L"\"" + Backslashed(install.wstring()) + L"\\helper.exe\"";
  const fs::path work = folder.Path() / "work";
  fs::create_directories(work);
  EXPECT_GT(Result(ShellExecuteW(nullptr, L"open", file.c_str(), L"\"first frame\" 25",
                                 Backslashed(work.wstring()).c_str(), SW_SHOWNORMAL)),
            32);
  const std::vector<std::string> expected{(install / "helper").string(), "first frame", "25",
                                          "stdin:end"};
  EXPECT_EQ(ReportIn(work), expected);
}

TEST(ShellExecute, FindsABareNameInTheSearchPath) {
  ScopedTempFolder folder("shell");
  InstallProgram(folder.Path() / "bin" / "helper");
  // Three entries: a folder that does not exist, an empty one between the two colons, and the
  // folder that holds the program. The search has to go on past the first two.
  ScopedSearchPath path("/nonexistent-folder::" + (folder.Path() / "bin").string());
  int run = 0;
  // The name is found with or without the extension, whatever its case, and the program is told
  // its full path in each form.
  for (const wchar_t* name : {L"helper", L"helper.exe", L"helper.EXE"}) {
    SCOPED_TRACE(testing::PrintToString(name));
    const fs::path work = folder.Path() / ("work " + std::to_string(++run));
    fs::create_directories(work);
    const INT_PTR result =
        Result(ShellExecuteW(nullptr, L"open", name, L"x", work.wstring().c_str(), SW_SHOWNORMAL));
    ASSERT_GT(result, 32);
    const std::vector<std::string> expected{(folder.Path() / "bin" / "helper").string(), "x",
                                            "stdin:end"};
    EXPECT_EQ(ReportIn(work), expected);
  }
}

TEST(ShellExecute, AFailedStartGivesAWindowsErrorOf32OrLess) {
  ScopedTempFolder folder("shell");
  const fs::path program = folder.Path() / "helper";
  InstallProgram(program);
  const fs::path garbage = folder.Path() / "garbage";
  WriteFileBytes(garbage.wstring(), "neither a program nor a script\n");
  // Execute permission is given on purpose: the start gets as far as the content and fails on the
  // format, not on access.
  fs::permissions(garbage, fs::perms::owner_all);
  // A program that lost its execute bit, a document, a folder: nothing that
  // runs, and no application opens them here.
  const fs::path unrunnable = folder.Path() / "unrunnable";
  InstallProgram(unrunnable);
  fs::permissions(unrunnable, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path document = folder.Path() / "notes.txt";
  WriteFileBytes(document.wstring(), "text");
  fs::create_directory(folder.Path() / "a folder");
  const std::wstring work = folder.Wide();
  ScopedSearchPath path(folder.Path().string());
  // A missing last part gives SE_ERR_FNF (2), while a missing folder on the way gives SE_ERR_PNF
  // (3), and so does a plain file used as a folder or a missing working folder. Things that exist
  // but cannot be run, a folder among them, give SE_ERR_ACCESSDENIED (5). An empty name, bare or
  // in quotes, counts as a file not found.
  const struct {
    std::wstring file;
    std::wstring directory;
    INT_PTR error;
  } cases[] = {
      {folder.Wide("missing"), work, SE_ERR_FNF},
      {folder.Wide("missing.exe"), work, SE_ERR_FNF},
      {folder.Wide("no folder/helper"), work, SE_ERR_PNF},
      {(program / "below a file").wstring(), work, SE_ERR_PNF},
      {L"", work, SE_ERR_FNF},
      {L"\"\"", work, SE_ERR_FNF},
      {L"not-in-the-search-path", work, SE_ERR_FNF},
      {program.wstring(), folder.Wide("no such folder"), SE_ERR_PNF},
      {garbage.wstring(), work, ERROR_BAD_FORMAT},
      {unrunnable.wstring(), work, SE_ERR_ACCESSDENIED},
      {document.wstring(), work, SE_ERR_ACCESSDENIED},
      {folder.Wide("a folder"), work, SE_ERR_ACCESSDENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.file));
    // Cleared in every round, so an error left by the case before cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(Result(ShellExecuteW(nullptr, L"open", c.file.c_str(), nullptr, c.directory.c_str(),
                                   SW_SHOWNORMAL)),
              c.error);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
  // A program started by mistake may still be running, so the test waits before it concludes that
  // no report was written.
  orvex::WaitForStartedPrograms();
  EXPECT_FALSE(fs::exists(folder.Path() / "arguments.txt")) << "nothing started";
}

// A host pointed at a registry folder of its own (orvex --registry) starts its
// helpers on that folder, whatever the environment it was started with names.
TEST(ShellExecute, TheProgramUsesTheRegistryFolderOfTheHost) {
  ScopedTempFolder folder("shell");
  const fs::path program = folder.Path() / "registry report";
  // The script writes under another name and renames the file when it is complete, so registry.txt
  // never appears with half its text.
  WriteFileBytes(program.wstring(),
                 "#!/bin/sh\nprintf '%s' \"$ORVEX_REGISTRY_DIR\" > registry.txt.part &&\n"
                 "mv registry.txt.part registry.txt\n");
  fs::permissions(program, fs::perms::owner_all);
  const fs::path before = orvex::RegistryFolder();
  const char* variable = std::getenv("ORVEX_REGISTRY_DIR");
  // Copied into a string, because the setenv that follows may invalidate the pointer from getenv.
  const std::optional<std::string> environment =
      variable != nullptr ? std::optional<std::string>(variable) : std::nullopt;
  ::setenv("ORVEX_REGISTRY_DIR", (folder.Path() / "default registry").c_str(), 1);

  // The environment names "default registry" in both cases. In the first the host has switched
  // elsewhere, so a program that merely inherited the variable would report the wrong folder.
  const struct {
    const char* what;
    fs::path host_registry;
  } cases[] = {
      {"a folder the host switched to", folder.Path() / "host registry"},
      {"the folder the environment names", folder.Path() / "default registry"},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orvex::SetRegistryFolder(c.host_registry);
    const fs::path work = folder.Path() / ("work " + std::to_string(++run));
    fs::create_directories(work);
    ASSERT_GT(Result(ShellExecuteW(nullptr, L"runas", program.wstring().c_str(), L"",
                                   work.wstring().c_str(), SW_SHOWNORMAL)),
              32);
    orvex::WaitForStartedPrograms();
    EXPECT_EQ(ReadFileBytes((work / "registry.txt").wstring()), c.host_registry.string());
  }

  // An unset variable is removed again and not set to an empty text, which a later reader could
  // tell apart.
  if (environment) {
    ::setenv("ORVEX_REGISTRY_DIR", environment->c_str(), 1);
  } else {
    ::unsetenv("ORVEX_REGISTRY_DIR");
  }
  orvex::SetRegistryFolder(before);
}

TEST(ShellExecuteDeathTest, OtherVerbsStopTheProcess) {
  ScopedTempFolder folder("shell");
  const fs::path program = folder.Path() / "helper";
  InstallProgram(program);
  // The program is installed and could be started, so the verb alone is what stops the process.
  EXPECT_DEATH(ShellExecuteW(nullptr, L"print", program.wstring().c_str(), nullptr, nullptr, 1),
               "ShellExecuteW: a verb other than open and runas");
}

// ---- The check-box message box

class MessageBoxCheck : public ::testing::Test {
 protected:
  // Every test starts with a registry folder of its own and with no queued answers or logged
  // questions, so an answer remembered by one test cannot silence the question in another.
  void SetUp() override {
    previous_ = orvex::RegistryFolder();
    orvex::SetRegistryFolder(registry_.Path());
    orvex::ResetUserInput();
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the registry is pointed back to the
    // earlier folder while the temporary one still exists.
    orvex::ResetUserInput();
    orvex::SetRegistryFolder(previous_);
  }

  // The number stored under that value name, if any.
  static std::optional<DWORD> Stored(const wchar_t* name) {
    // Empty when the key is missing, when the value is missing, or when the value is of a type
    // other than REG_DWORD. A case that must not be remembered can thus fail to find even the key.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, orvex::kDontShowAgainKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
      return std::nullopt;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    const LONG read =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    // Closed before the result is examined, so both ways out leave no open key.
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
  }

  // Stores a value of the wrong type, which the message box itself would not leave behind. The
  // size is in bytes and counts the ending zero: "no" is passed as 3 * sizeof(wchar_t).
  static void StoreText(const wchar_t* name, const std::wstring& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, orvex::kDontShowAgainKey, 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

 private:
  ScopedTempFolder registry_{"shell-registry"};
  std::filesystem::path previous_;
};

TEST_F(MessageBoxCheck, RemembersATickedAnswerOtherThanCancelAndAsksNoMore) {
  // A flag joined to the button number in a queued answer. It stands for the ticked box and must
  // not show up in the returned or stored number.
  constexpr int kChecked = orvex::kUserAnswerChecked;
  constexpr int kNothing = 0;
  // An answer is stored only when the box is ticked, the button belongs to the box and the button
  // is not cancel. With MB_YESNO, a queued IDOK is no valid button: the answer falls back to IDNO
  // and nothing is stored, ticked or not.
  const struct {
    const wchar_t* name;
    UINT type;
    int queued;  // kNothing: no answer queued
    int answer;
    std::optional<DWORD> remembered;
  } cases[] = {
      {L"ticked yes", MB_YESNO, IDYES | kChecked, IDYES, IDYES},
      {L"ticked no", MB_YESNO | MB_ICONQUESTION, IDNO | kChecked, IDNO, IDNO},
      {L"ticked ok", MB_OK, IDOK | kChecked, IDOK, IDOK},
      {L"ticked retry", MB_RETRYCANCEL, IDRETRY | kChecked, IDRETRY, IDRETRY},
      {L"ticked cancel", MB_OKCANCEL, IDCANCEL | kChecked, IDCANCEL, std::nullopt},
      {L"not ticked", MB_YESNO, IDYES, IDYES, std::nullopt},
      {L"unanswered", MB_YESNOCANCEL, kNothing, IDCANCEL, std::nullopt},
      {L"no such button", MB_YESNO, IDOK | kChecked, IDNO, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    // Empties the log too, which is why exactly one question is expected after the first call of
    // each case.
    orvex::ResetUserInput();
    if (c.queued != kNothing) orvex::QueueUserAnswer(c.queued);
    // The case's name doubles as the value name. The names differ, so an answer remembered in one
    // case does not answer the next.
    EXPECT_EQ(SHMessageBoxCheckW(nullptr, L"Stop here?", L"Marlo", c.type, -1, c.name), c.answer);
    EXPECT_EQ(Stored(c.name), c.remembered);
    // A copy of the log as it stands after the first question; the later checks fetch it afresh to
    // see whether it grew.
    const auto log = orvex::UserInputLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::MessageBoxCheck);
    EXPECT_EQ(log[0].question.text, L"Stop here?");
    EXPECT_EQ(log[0].question.caption, L"Marlo");
    EXPECT_EQ(log[0].question.style, c.type);

    // Next time the remembered answer comes back without a question; else it
    // asks again (and, unanswered, gets its cancel answer).
    const int again = SHMessageBoxCheckW(nullptr, L"Stop here?", L"Marlo", c.type, -1, c.name);
    // The length of the log tells the two outcomes apart: it stays at 1 when the stored answer was
    // used and grows to 2 when the question was asked again.
    if (c.remembered) {
      EXPECT_EQ(again, static_cast<int>(*c.remembered));
      EXPECT_EQ(orvex::UserInputLog().size(), 1u);
    } else {
      EXPECT_EQ(orvex::UserInputLog().size(), 2u);
    }
  }
}

TEST_F(MessageBoxCheck, AValueWithoutANumberGivesTheDefaultAndABadNameFails) {
  // The value exists but holds text, so it cannot be used as an answer. The two calls below pass
  // different defaults and each gets its own back, which shows that the stored "no" is not
  // interpreted. The second also finds the value under another case of its name.
  StoreText(L"as text", L"no");
  EXPECT_EQ(SHMessageBoxCheckW(nullptr, L"Text", L"Caption", MB_YESNO, IDNO, L"as text"), IDNO);
  EXPECT_EQ(SHMessageBoxCheckW(nullptr, L"Text", L"Caption", MB_YESNO, IDYES, L"AS TEXT"), IDYES);

  for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L""}) {
    SetLastError(0);
    // The result is -1 and not the default IDYES, so a caller can tell a bad name from an answer.
    EXPECT_EQ(SHMessageBoxCheckW(nullptr, L"Text", L"Caption", MB_YESNO, IDYES, name), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // None of the four calls may have asked: a value that is present, even an unusable one,
  // suppresses the question, and a bad name fails before it.
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

TEST_F(MessageBoxCheck, TheLogLineShowsTheTickedBox) {
  orvex::QueueUserAnswer(IDYES | orvex::kUserAnswerChecked);
  // The capture has to start before the call, since the line is written while the question is
  // answered. The 6 in the expected text is IDYES, with the tick printed apart from the number.
  testing::internal::CaptureStderr();
  SHMessageBoxCheckW(nullptr, L"Text", L"Caption", MB_YESNO, -1, L"logged");
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("check-box message box \"Caption\": \"Text\" -> 6 (checked)"),
            std::string::npos)
      << printed;
}

// ---- The file operation: copy and move of one file

int FileOperation(UINT what, const std::wstring& from, const std::wstring& to,
                  FILEOP_FLAGS flags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR |
                                       FOF_NOCOPYSECURITYATTRIBS) {
  // One zero is added by hand and c_str() supplies a second, which together end the list after a
  // single name.
  std::wstring list = from;
  list.push_back(L'\0');  // the list ends with an empty name
  std::wstring target = to;
  // An empty target becomes nothing but zeros, that is, an empty list; the test of the missing
  // target relies on this.
  target.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = what;
  op.pFrom = list.c_str();
  op.pTo = target.c_str();
  op.fFlags = flags;
  // The structure points into the two local strings, which stay alive until the call has returned.
  return SHFileOperationW(&op);
}

TEST(ShellFileOperationTest, CopiesAndMovesOneFile) {
  ScopedTempFolder folder;
  // An existing folder as the target takes the file under its own name, so "into" leads to
  // "into/a.txt". A target that does not exist is taken as the new file's name, and its missing
  // folders are made.
  fs::create_directories(folder.Path() / "into");
  const struct {
    UINT what;
    const char* target;   // relative to the folder
    const char* landed;   // where the file is afterwards
    bool sourceStays;
  } cases[] = {
      {FO_COPY, "copy.txt", "copy.txt", true},
      {FO_COPY, "into", "into/a.txt", true},
      {FO_COPY, "new/deeper/b.txt", "new/deeper/b.txt", true},
      {FO_COPY, "old.txt", "old.txt", true},  // replaces an existing file
      {FO_MOVE, "moved.txt", "moved.txt", false},
      {FO_MOVE, "into", "into/a.txt", false},
  };
  for (const auto& c : cases) {
    // Written anew in each round, because a move takes the source away and the copy onto old.txt
    // changes that file.
    WriteFileBytes(folder.Wide("a.txt"), "payload");
    WriteFileBytes(folder.Wide("old.txt"), "old");
    // Both a copy and a move land here. Without the removal the second check could pass on the
    // file left by the first. Removing a file that is not there is no error.
    fs::remove(folder.Path() / "into" / "a.txt");
    EXPECT_EQ(FileOperation(c.what, folder.Wide("a.txt"), folder.Wide(c.target)), 0) << c.target;
    EXPECT_EQ(ReadFileBytes(folder.Wide(c.landed)), "payload") << c.target;
    EXPECT_EQ(fs::exists(folder.Path() / "a.txt"), c.sourceStays) << c.target;
  }
}

TEST(ShellFileOperationTest, MissingSourceFailsAndWritesNothing) {
  ScopedTempFolder folder;
  for (UINT what : {FO_COPY, FO_MOVE}) {
    EXPECT_EQ(FileOperation(what, folder.Wide("none.txt"), folder.Wide("t.txt")),
              ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(folder.Path() / "t.txt"));
  }
  // The source exists now, so the empty target is the sole cause of the error.
  WriteFileBytes(folder.Wide("a.txt"), "x");
  EXPECT_EQ(FileOperation(FO_COPY, folder.Wide("a.txt"), L""), ERROR_INVALID_PARAMETER);
}

TEST(ShellFileOperationTest, DeletesFilesOfTheList) {
  ScopedTempFolder folder;
  WriteFileBytes(folder.Wide("a.txt"), "x");
  SHFILEOPSTRUCTW op{};
  // The added zero and the string's own end form the double zero that closes the list. No target
  // is set, as a delete needs none.
  const std::wstring list = folder.Wide("a.txt") + L'\0';
  op.wFunc = FO_DELETE;
  op.pFrom = list.c_str();
  op.fFlags = FOF_NOCONFIRMATION;
  EXPECT_EQ(SHFileOperationW(&op), 0);
  EXPECT_FALSE(fs::exists(folder.Path() / "a.txt"));
  // The same request again: a file already gone is reported as an error and not passed over as
  // success.
  EXPECT_EQ(SHFileOperationW(&op), ERROR_FILE_NOT_FOUND);
}

// Names come from files and settings: one that names no file is no pattern,
// and a folder is never deleted, copied or moved. Each is an error, with
// nothing changed.
TEST(ShellFileOperationTest, WildcardsAndFoldersAreRefusedWithAnError) {
  ScopedTempFolder folder;
  WriteFileBytes(folder.Wide("frame1.png"), "1");
  WriteFileBytes(folder.Wide("frame2.png"), "2");
  fs::create_directory(folder.Path() / "frames");
  // A file inside the folder, so that a delete or move reaching into the folder would change the
  // listing.
  WriteFileBytes(folder.Wide("frames/kept.png"), "kept");
  const struct {
    const char* name;
    UINT what;
    const char* from;
    int error;
  } cases[] = {
      {"delete by a pattern", FO_DELETE, "frame*.png", ERROR_FILE_NOT_FOUND},
      {"delete a folder", FO_DELETE, "frames", ERROR_ACCESS_DENIED},
      {"copy by a pattern", FO_COPY, "frame?.png", ERROR_FILE_NOT_FOUND},
      {"move a folder", FO_MOVE, "frames", ERROR_ACCESS_DENIED},
  };
  // Walks the whole tree and sorts the names, because the order of a directory walk is not fixed
  // and two listings could differ without any change. It compares names, not contents.
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
      names.push_back(fs::relative(entry.path(), folder.Path()).string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SHFILEOPSTRUCTW op{};
    const std::wstring from = folder.Wide(c.from) + L'\0';
    // Set for the delete cases as well. Anything written there would show up as a new name in the
    // listing.
    const std::wstring to = folder.Wide("elsewhere") + L'\0';
    op.wFunc = c.what;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_NOCONFIRMATION;
    EXPECT_EQ(SHFileOperationW(&op), c.error);
    EXPECT_EQ(listing(), before);
  }
  // The question whether to make a missing target folder is answered yes.
  EXPECT_EQ(FileOperation(FO_COPY, folder.Wide("frame1.png"), folder.Wide("made/here/1.png"),
                          FOF_NOCONFIRMATION),
            0);
  // That call left out FOF_NOCONFIRMMKDIR, which FileOperation passes by default, and both "made"
  // and "here" were still created.
  EXPECT_EQ(ReadFileBytes(folder.Wide("made/here/1.png")), "1");
}

TEST(PathIsUNCTest, ServerSharePathsOnly) {
  // Two leading backslashes make a UNC path, even with a server alone. The "\\?\" prefix is the
  // exception: it counts only when "UNC\" follows, so "\\?\C:\x" is a drive path. Forward slashes
  // are not accepted in their place, and null answers FALSE.
  const struct {
    const wchar_t* path;
    BOOL unc;
  } cases[] = {{L"\\\\server\\share", TRUE}, {L"\\\\server", TRUE},
               {L"\\\\?\\UNC\\server\\share", TRUE}, {L"\\\\?\\C:\\x", FALSE},
               {L"C:\\x", FALSE}, {L"//server/share", FALSE}, {L"\\x", FALSE}, {L"", FALSE},
               {nullptr, FALSE}};
  for (const auto& c : cases) EXPECT_EQ(PathIsUNCW(c.path), c.unc) << (c.path ? c.path : L"null");
}

}  // namespace
