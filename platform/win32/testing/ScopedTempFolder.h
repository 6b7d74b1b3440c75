#pragma once

// A fresh folder under the system temp folder for one test case, removed with
// everything in it when the case ends.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace orvex::testing {

class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const std::string& tag = "case") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("orvex-" + tag + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScopedTempFolder() {
    std::error_code ec;
    // Read-only files must not keep their folder alive.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // The folder, or a path inside it, as wide text for the Win32 calls.
  std::wstring Wide(const std::string& relative = {}) const {
    return (relative.empty() ? path_ : path_ / relative).wstring();
  }

 private:
  std::filesystem::path path_;
};

// A file's whole content as bytes, and a file made of the given bytes.
inline std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

}  // namespace orvex::testing
