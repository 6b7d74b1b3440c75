// The main of every module's test program. ctest runs each case in a process
// of its own, all of one program with the same ORVEX_REGISTRY_DIR; cases that
// ran side by side then read and wrote one registry, and a case that removed
// the install facts broke another that was loading the core. Each case gets a
// folder of its own below that one, emptied before it runs, so no case sees
// what another left behind. A run of several cases shares one folder, as the
// cases of one process always have.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The one case a --gtest_filter names, or empty when it names several or a
// pattern.
std::string SingleCase(int argc, char** argv) {
  const std::string flag = "--gtest_filter=";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(flag, 0) != 0) continue;
    const std::string filter = arg.substr(flag.size());
    if (filter.empty() || filter.find_first_of("*?:-") != std::string::npos) return {};
    return filter;
  }
  return {};
}

void UseOwnRegistryFolder(int argc, char** argv) {
  const char* shared = std::getenv("ORVEX_REGISTRY_DIR");
  if (shared == nullptr || *shared == '\0') return;
  std::string name = SingleCase(argc, argv);
  if (name.empty()) name = "all";
  // Parameterised case names hold '/'; a folder name cannot.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = std::filesystem::path(shared) / name;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  // Programs the case starts inherit it.
  setenv("ORVEX_REGISTRY_DIR", folder.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  UseOwnRegistryFolder(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
