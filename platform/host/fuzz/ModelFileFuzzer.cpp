// Feeds arbitrary bytes to the host's model-file reader, as a model file that
// is opened. Every section carries a checksum of its content, which random
// changes would almost never keep right; so before the file is written, the
// checksum of each section whose chunk header can be followed is filled in,
// and the changes reach the section readers behind it.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_CRC.h>
#include <win32/UserInput.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../src/ModelFile.h"
#include "FuzzScratch.h"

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A registry and a file of the run's own, never the user's.
  orvex_fuzz::Scratch::Folder();
  if (!OrvexApp().Startup()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> file(data, data + size);
  FillInChecksums(file);
  const std::wstring path =
      orvex_fuzz::Scratch::Write("input.kmf", file.data(), file.size()).wstring();
  COrvexApp& app = OrvexApp();
  if (COrvexDoc* doc = app.OpenDocument(path.c_str())) app.CloseDocument(doc);
  // What the reader asked or printed does not pile up over the run.
  orvex::ResetUserInput();
  app.ClearPrintedText();
  return 0;
}
