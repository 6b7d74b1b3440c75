#pragma once

// What the fuzz entry points share: a folder of the run's own for the files
// they hand to the readers, removed when the program ends, and the registry
// inside it, so that no input reaches the user's settings or files.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvex_fuzz {

class Scratch {
 public:
  // The folder; made at the first call, with the registry folder pointed into
  // it (call it before anything reads the registry).
  static const std::filesystem::path& Folder() { return Instance().folder_; }

  // Writes the bytes into the file of that name in the folder (replacing
  // it) and answers its path. Aborts when it cannot: no input is lost quietly.
  static std::filesystem::path Write(const std::string& name, const std::uint8_t* data,
                                     std::size_t size) {
    const std::filesystem::path path = Folder() / name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) std::abort();
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) std::abort();
    return path;
  }

  // Empties the folder, the registry's hive files included (its folder
  // stays): what one input left there does not meet the next input.
  static void Clear() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), error)) {
      if (entry.path().filename() != "registry") {
        std::filesystem::remove_all(entry.path(), error);
        continue;
      }
      for (const auto& hive : std::filesystem::directory_iterator(entry.path(), error)) {
        std::filesystem::remove_all(hive.path(), error);
      }
    }
  }

 private:
  Scratch() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "orvex-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    std::filesystem::create_directory(folder_ / "registry", error);
    const std::string registry = (folder_ / "registry").string();
    ::setenv("ORVEX_REGISTRY_DIR", registry.c_str(), 1);
  }
  ~Scratch() {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(folder_, error);
  }
  static Scratch& Instance() {
    static Scratch scratch;
    return scratch;
  }

  std::filesystem::path folder_;
};

}  // namespace orvex_fuzz
