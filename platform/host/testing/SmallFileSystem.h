#pragma once

// A full disk for a test case: the case runs again, alone, in a process of
// its own with a private mount namespace (unshare -rm), where a tmpfs of a
// given size is mounted on a folder. The mount ends with that process, so no
// test ever fills a real disk.
//
// The outer case calls RunCaseOnSmallFileSystem with the name of an inner
// case of the same test program; the inner case finds its folder with
// SmallFileSystemFolder (and skips when it runs outside, from the whole
// suite), fills what it wants with LeaveFreePages and checks in-process.

#include <filesystem>
#include <optional>
#include <string>

#include "ProgramRun.h"

namespace orvex::testing {

// Why this machine refuses private mount namespaces; nullopt where it allows
// them. The work folder takes the probe's output files.
std::optional<std::string> MountNamespacesRefused(const std::filesystem::path& work);

// Runs the one case ("Suite.Name") of this test program in a private mount
// namespace, with a tmpfs of size ("64k", "1m") on work/"disk", which is made
// when missing. The registry folder is the one of this process. The run's
// status is 0 when the case passed; its output says why not.
ProgramRun RunCaseOnSmallFileSystem(const std::string& caseName, const std::filesystem::path& work,
                                    const std::string& size);

// Inside such a run: the mounted folder; empty in any other run.
std::filesystem::path SmallFileSystemFolder();

// Fills the file system of the folder with a file "filler" in it until only
// pages (of the file system's block size) stay free; false when it was fuller
// already or the filler could not be written.
bool LeaveFreePages(const std::filesystem::path& folder, unsigned long long pages);

}  // namespace orvex::testing
