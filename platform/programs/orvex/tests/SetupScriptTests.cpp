// scripts/setup run with stand-ins for the package tools first on PATH:
// apt-config names lock files in a folder of the case's own, dpkg-query says
// which packages are missing, apt-get writes down how it was called.

#include <ProgramRun.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class SetupScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("orvex-setup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    for (const char* sub : {"bin", "dpkg", "lists", "archives"}) {
      fs::create_directories(folder_ / sub);
    }
    for (const char* lock : {"dpkg/lock-frontend", "dpkg/lock", "lists/lock", "archives/lock"}) {
      std::ofstream(folder_ / lock).flush();
    }
    const std::string apt = folder_.string();
    Tool("apt-config", "printf \"status='%s'\\nlists='%s'\\narchives='%s'\\n\" '" + apt +
                           "/dpkg/status' '" + apt + "/lists/' '" + apt + "/archives/'\n");
    Tool("apt-get", "printf '%s\\n' \"$*\" >> '" + apt + "/apt-get.log'\n");
    Tool("locale", "printf 'C\\nC.utf8\\nde_DE.utf8\\n'\n");
    Tool("sudo", "exec \"$@\"\n");
    Missing("");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Tool(const std::string& name, const std::string& body) {
    const fs::path path = folder_ / "bin" / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }

  // dpkg-query answers that this package is not installed, the others that they are.
  void Missing(const std::string& package) {
    Tool("dpkg-query", "for last; do :; done\nif [ \"$last\" = '" + package +
                           "' ]; then exit 1; fi\nprintf 'install ok installed'\n");
  }

  ProgramRun RunSetup() {
    const char* path = std::getenv("PATH");
    const std::string before = path != nullptr ? path : "/usr/bin:/bin";
    ::setenv("PATH", ((folder_ / "bin").string() + ":" + before).c_str(), 1);
    ProgramRun run = RunProgram("/bin/bash", {ORVEX_SCRIPTS_DIR "/setup"}, folder_,
                                (folder_ / "registry").string());
    ::setenv("PATH", before.c_str(), 1);
    return run;
  }

  std::string AptGetCalls() const { return ReadAll(folder_ / "apt-get.log"); }

  fs::path folder_;
};

TEST_F(SetupScriptTest, WithEverythingInstalledItOnlyChecks) {
  const ProgramRun run = RunSetup();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(AptGetCalls(), "");
}

// apt-get waits for a package lock that another package manager holds, rather
// than failing at once, and setup says which process it waits for.
TEST_F(SetupScriptTest, AHeldPackageLockIsWaitedForAndNamed) {
  Missing("ffmpeg");
  const std::string calls =
      "-o DPkg::Lock::Timeout=600 update -qq\n"
      "-o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends ffmpeg\n";
  const std::string waiting = "holds the package lock " + (folder_ / "dpkg/lock-frontend").string() +
                              "; waiting up to 10 minutes for it to finish";

  ProgramRun run = RunSetup();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "setup: installing ffmpeg\n")) << run.out;
  EXPECT_FALSE(Has(run.out, "waiting")) << run.out;
  EXPECT_EQ(AptGetCalls(), calls);

  // Held here, as apt holds it: a write lock on the whole file.
  fs::remove(folder_ / "apt-get.log");
  const int lock = ::open((folder_ / "dpkg/lock-frontend").c_str(), O_RDWR);
  ASSERT_GE(lock, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(lock, F_SETLK, &whole), 0);
  run = RunSetup();
  ::close(lock);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "(process " + std::to_string(::getpid()) + ") " + waiting)) << run.out;
  EXPECT_EQ(AptGetCalls(), calls);
}

}  // namespace
