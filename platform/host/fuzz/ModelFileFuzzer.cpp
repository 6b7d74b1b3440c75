// Feeds arbitrary bytes to the host's model-file reader, as a model file that
// is opened. Every section carries a checksum of its content, which random
// changes would almost never keep right; so before the file is written, the
// checksum of each section whose chunk header can be followed is filled in,
// and the changes reach the section readers behind it.

#include <COrvexApp.h>
#include <XG_CRC.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "../src/ModelFile.h"

namespace {

constexpr std::size_t kChunkHeaderSize = 16;

bool IsSection(std::uint32_t typecode) {
  return typecode >= kModelChunkProperties && typecode <= kModelChunkGroups;
}

// Walks the chunks after the signature and writes each section's checksum.
void FillInChecksums(std::vector<unsigned char>& file) {
  std::size_t at = sizeof kModelFileSignature;
  while (at + kChunkHeaderSize <= file.size()) {
    std::uint32_t typecode = 0;
    std::uint64_t length = 0;
    std::memcpy(&typecode, file.data() + at, 4);
    std::memcpy(&length, file.data() + at + 8, 8);
    const std::size_t body = at + kChunkHeaderSize;
    if (length > file.size() - body) return;
    if (IsSection(typecode) && length >= 4) {
      const std::uint32_t crc = XG_CRC32(0, length - 4, file.data() + body);
      std::memcpy(file.data() + body + length - 4, &crc, 4);
    }
    at = body + length;
  }
}

std::string& ModelPath() {
  static std::string path;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A registry and a file of the run's own, never the user's.
  char folder[] = "/tmp/orvex-model-fuzz-XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::abort();
  const std::string registry = std::string(folder) + "/registry";
  ::setenv("ORVEX_REGISTRY_DIR", registry.c_str(), 0);
  ModelPath() = std::string(folder) + "/input.kmf";
  if (!OrvexApp().Startup()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> file(data, data + size);
  FillInChecksums(file);
  std::FILE* out = std::fopen(ModelPath().c_str(), "wb");
  if (out == nullptr) std::abort();
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (std::fclose(out) != 0 || !written) std::abort();
  const std::wstring path(ModelPath().begin(), ModelPath().end());
  OrvexApp().OpenDocument(path.c_str());
  return 0;
}
