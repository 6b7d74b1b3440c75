// Starting a program with a handle of its process: waiting for it, its exit
// status (signals included), a start that fails, and the fields the layer
// does not provide.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScopedTempFolder.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ScopedTempFolder;
using orvex::testing::WriteFileBytes;

// A shell script that can be started as a program.
fs::path Script(const ScopedTempFolder& folder, const char* name, const std::string& body) {
  // The execute permission is needed because the script is started as a program of its own,
  // through its "#!" line, and not handed to a shell. Calls with the same name write to the same
  // path, so a test that reuses a name must let the earlier program end first.
  const fs::path path = folder.Path() / name;
  WriteFileBytes(path.wstring(), "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The structure only borrows its strings: lpFile points into the caller's std::wstring, so that
// string must be a named variable that outlives the ShellExecuteExW call. Fields not set here are
// zero, which is why hProcess and lpClass start out null.
SHELLEXECUTEINFOW StartInfo(const std::wstring& file, const wchar_t* parameters, ULONG mask) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = mask;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  return info;
}

TEST(ShellExecuteEx, TheProcessGivesItsExitStatusOnceItHasEnded) {
  ScopedTempFolder folder("shell-execute-ex");
  const struct {
    const char* name;
    std::string body;
    // What GetExitCodeProcess must report. A program ended by a signal has no exit status of its
    // own and is given 128 plus the signal number, as shells do it: SIGTERM is 15 and gives 143,
    // SIGKILL is 9 and gives 137.
    DWORD status;
  } cases[] = {
      {"success", "exit 0", 0},
      {"failure", "exit 1", 1},
      {"a bad command line", "exit 2", 2},
      {"the largest status", "exit 255", 255},
      {"stopped by SIGTERM", "kill -TERM $$", 128 + 15},
      {"killed", "kill -KILL $$", 128 + 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring program = Script(folder, "ends", c.body).wstring();
    SHELLEXECUTEINFOW info = StartInfo(program, nullptr, SEE_MASK_NOCLOSEPROCESS);
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32);
    ASSERT_NE(nullptr, info.hProcess);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, INFINITE));
    // A value that no case expects, so a call that reports success without writing the status is
    // noticed.
    DWORD status = 12345;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &status));
    EXPECT_EQ(c.status, status);
    // Signalled for good.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, 0));
    // Closing ends the use of the handle even though the program's status was already known: the
    // query after it must fail and not repeat the old answer.
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &status));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  }
}

TEST(ShellExecuteEx, ARunningProgramIsStillActive) {
  ScopedTempFolder folder("shell-execute-ex");
  // Runs until the file named by its argument exists.
  const std::wstring program =
      Script(folder, "waits", "while [ ! -e \"$1\" ]; do sleep 0.01; done; exit 3").wstring();
  // The script looks for this file every 10 ms, so the test itself decides when the program ends.
  // The checks for a running program therefore do not depend on timing.
  const fs::path go = folder.Path() / "go";
  // The quotes keep the path one argument, the script's $1, even when the temporary folder's path
  // contains a blank.
  const std::wstring parameters = L"\"" + go.wstring() + L"\"";
  SHELLEXECUTEINFOW info = StartInfo(program, parameters.c_str(), SEE_MASK_NOCLOSEPROCESS);
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(nullptr, info.hProcess);

  // A wait of zero milliseconds only polls: it answers at once instead of blocking on a program
  // that cannot end yet.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(info.hProcess, 0));
  // Zero differs from STILL_ACTIVE (259), so the check below needs a value really written by the
  // call.
  DWORD status = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &status));
  EXPECT_EQ(STILL_ACTIVE, status);

  // The file's existence releases the script; its content does not matter, so it is empty.
  WriteFileBytes(go.wstring(), "");
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, INFINITE));
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &status));
  EXPECT_EQ(3u, status);
  EXPECT_TRUE(CloseHandle(info.hProcess));
}

TEST(ShellExecuteEx, WithoutTheMaskThereIsNoHandleAndTheProgramRunsOn) {
  ScopedTempFolder folder("shell-execute-ex");
  const fs::path ran = folder.Path() / "ran";
  const std::wstring program =
      Script(folder, "touches", "touch \"" + ran.string() + "\"").wstring();
  SHELLEXECUTEINFOW info = StartInfo(program, nullptr, SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI);
  ASSERT_TRUE(ShellExecuteExW(&info));
  EXPECT_EQ(nullptr, info.hProcess);
  // With no handle to wait on, the test waits for all started programs. Looking for the file right
  // after the start would race with the script's touch.
  orvex::WaitForStartedPrograms();
  EXPECT_TRUE(fs::exists(ran));
}

TEST(ShellExecuteEx, AStartThatFailsAnswersFalseWithTheError) {
  ScopedTempFolder folder("shell-execute-ex");
  const std::wstring missing = (folder.Path() / "missing.exe").wstring();
  SHELLEXECUTEINFOW info = StartInfo(missing, nullptr, SEE_MASK_NOCLOSEPROCESS);
  // A value other than null shows that the failing call itself clears the field, so a caller that
  // tests hProcess never closes a stale handle.
  info.hProcess = reinterpret_cast<HANDLE>(1);  // poison
  SetLastError(0);
  EXPECT_FALSE(ShellExecuteExW(&info));
  // The same code comes back in two places: hInstApp holds it as a small number, here 2, and
  // GetLastError returns it too.
  EXPECT_EQ(SE_ERR_FNF, reinterpret_cast<INT_PTR>(info.hInstApp));
  EXPECT_EQ(static_cast<DWORD>(SE_ERR_FNF), GetLastError());
  EXPECT_EQ(nullptr, info.hProcess);

  // A structure of another size, or none.
  SHELLEXECUTEINFOW other = StartInfo(missing, nullptr, 0);
  // Eight bytes short of the real size. The parameter error, and not the file-not-found error that
  // the missing program would give, shows that the size is checked before the file.
  other.cbSize = sizeof other - 8;
  SetLastError(0);
  EXPECT_FALSE(ShellExecuteExW(&other));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  SetLastError(0);
  EXPECT_FALSE(ShellExecuteExW(nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());

  // A handle that is no process.
  DWORD status = 0;
  // The event is a valid open handle, so the error below is about the kind of object and not about
  // a closed or null handle.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(GetExitCodeProcess(event, &status));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  CloseHandle(event);
}

TEST(ShellExecuteExDeathTest, WhatTheLayerDoesNotProvideStopsTheProcess) {
  ScopedTempFolder folder("shell-execute-ex");
  const std::wstring program = Script(folder, "ends", "exit 0").wstring();
  // EXPECT_DEATH runs the call in a child process and looks for the text in its error output, so
  // this test survives the stop and can go on to the second case.
  SHELLEXECUTEINFOW info = StartInfo(program, nullptr, SEE_MASK_NOCLOSEPROCESS | 0x00000004);
  EXPECT_DEATH(ShellExecuteExW(&info), "ShellExecuteExW");
  // The mask is zero this time, which leaves the class name as the one field that can stop the
  // call.
  SHELLEXECUTEINFOW classed = StartInfo(program, nullptr, 0);
  classed.lpClass = L".txt";
  EXPECT_DEATH(ShellExecuteExW(&classed), "ShellExecuteExW");
}

}  // namespace
