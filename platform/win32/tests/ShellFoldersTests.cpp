/*
 * Checks which folder SHGetFolderPathW gives for CSIDL_APPDATA as the environment changes, and
 * when it makes that folder. ScopedVariable puts HOME and XDG_DATA_HOME at chosen values and
 * restores them at the end of its scope, which matters because the environment is shared by the
 * whole process. AppData wraps the call and returns result and path together. Each case goes from
 * a missing folder, through a call that makes it, to a plain lookup.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ScopedTempFolder.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ScopedTempFolder;

// Sets an environment variable (or removes it) for the test's life.
class ScopedVariable {
 public:
  // The old value is copied before setenv runs, since the pointer from getenv may not survive a
  // change of the environment. The optional keeps "unset" apart from "set to an empty text", so
  // the destructor can restore either.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Borrowed, not copied: the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

struct Answer {
  HRESULT result;
  std::wstring path;
};

Answer AppData(int flags) {
  // Filled beforehand, so an empty path after a failure proves that the call cleared the buffer.
  WCHAR path[MAX_PATH] = L"left over";
  const HRESULT result = SHGetFolderPathW(nullptr, CSIDL_APPDATA | flags, nullptr,
                                          SHGFP_TYPE_CURRENT, path);
  return {result, path};
}

TEST(ShellFoldersTest, AppDataIsTheXdgDataFolderMadeWhenAsked) {
  ScopedTempFolder folder("appdata");
  const fs::path home = folder.Path() / "home";
  const fs::path xdg = folder.Path() / "xdg" / "data";
  fs::create_directories(home);
  ScopedVariable homeVariable("HOME", home.c_str());
  struct Case {
    const char* xdgValue;  // null: unset
    fs::path expected;
  };
  const Case cases[] = {
      {xdg.c_str(), xdg},
      {nullptr, home / ".local" / "share"},
      // A relative value is not a base directory: it is left out.
      {"relative/data", home / ".local" / "share"},
      {"", home / ".local" / "share"},
  };
  for (const Case& c : cases) {
    ScopedVariable xdgVariable("XDG_DATA_HOME", c.xdgValue);
    // Three cases expect the same folder under HOME, so what an earlier case made must go, or the
    // check for a missing folder would fail.
    fs::remove_all(folder.Path() / "xdg");
    fs::remove_all(home / ".local");
    // Missing and not to be made: a failure with an empty path.
    const Answer missing = AppData(0);
    EXPECT_EQ(missing.result, E_FAIL);
    EXPECT_EQ(missing.path, L"");
    EXPECT_FALSE(fs::exists(c.expected));

    const Answer made = AppData(CSIDL_FLAG_CREATE);
    EXPECT_EQ(made.result, S_OK);
    EXPECT_EQ(made.path, c.expected.wstring());
    ASSERT_TRUE(fs::is_directory(c.expected));
    struct stat info {};
    ASSERT_EQ(::stat(c.expected.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the new folder is open to its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // There now: found without the flag.
    EXPECT_EQ(AppData(0).path, c.expected.wstring());
  }
}

TEST(ShellFoldersTest, AFolderThatCannotBeMadeFails) {
  ScopedTempFolder folder("appdata");
  const fs::path blocker = folder.Path() / "file";
  // A plain file stands where the parent folder should be, so "file/data" cannot be made even with
  // the create flag.
  orvex::testing::WriteFileBytes(blocker.wstring(), "not a folder");
  ScopedVariable xdgVariable("XDG_DATA_HOME", (blocker / "data").c_str());
  const Answer answer = AppData(CSIDL_FLAG_CREATE);
  EXPECT_EQ(answer.result, E_FAIL);
  EXPECT_EQ(answer.path, L"");
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, nullptr),
            E_INVALIDARG);
}

}  // namespace
