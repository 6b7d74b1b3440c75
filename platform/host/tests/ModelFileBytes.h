#pragma once

// A model file as the bytes on disk, for tests that read or damage them.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace model_file_testing {

using Bytes = std::vector<unsigned char>;

inline Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace model_file_testing
