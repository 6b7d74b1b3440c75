// Benchmarks write settings (the transform cache switch, the install facts
// a host reads): a registry of their own, not the user's, unless one is
// named.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const bool kOwnRegistry = [] {
  if (std::getenv("ORVEX_REGISTRY_DIR") == nullptr) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / "marlo2_bench_registry").string();
    setenv("ORVEX_REGISTRY_DIR", dir.c_str(), 0);
  }
  return true;
}();

}  // namespace
