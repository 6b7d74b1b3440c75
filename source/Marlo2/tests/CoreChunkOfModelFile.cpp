/*
 * Loads the whole file into memory, steps over its signature and walks the top-level chunks to the
 * plug-in section, where each entry's id is compared with the core's until one matches.
 */
#include "CoreChunkOfModelFile.h"

#include <XG_BinaryMemoryArchive.h>
#include <XG_wString.h>

#include <fstream>
#include <iterator>

#include "base/CMarloCoreContext.h"

namespace {

// The model file's plug-in section and its chunks, as the host lays them out.
constexpr unsigned int kPlugInsSection = 0x4F4D0017u;
constexpr unsigned int kPlugInChunk = 0x4F4D0021u;
constexpr unsigned int kPlugInDataChunk = 0x4F4D0022u;
constexpr int kFileSignatureSize = 16;

}  // namespace

std::vector<unsigned char> CoreChunkBody(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  // A file that cannot be opened gives no bytes and leaves here too. The check also keeps the
  // unsigned subtraction below from wrapping round.
  if (bytes.size() < static_cast<std::size_t>(kFileSignatureSize)) return {};
  XG_BinaryMemoryArchive archive(bytes.data() + kFileSignatureSize,
                                 bytes.size() - kFileSignatureSize);
  unsigned int type = 0;
  int major = 0;
  int minor = 0;
  while (archive.BeginReadAnyChunk(type, major, minor)) {
    if (type != kPlugInsSection) {
      archive.EndReadChunk();
      continue;
    }
    int count = 0;
    if (!archive.ReadInt(count)) return {};
    for (int i = 0; i < count; ++i) {
      GUID id;
      XG_wString version;
      std::vector<unsigned char> body;
      if (!archive.BeginReadChunk(kPlugInChunk, major, minor)) return {};
      // The reads follow the stored order, id, version, then the nested data chunk, and the first
      // failure skips the rest.
      const bool read = archive.ReadUuid(id) && archive.ReadString(version) &&
                        archive.BeginReadChunk(kPlugInDataChunk, major, minor) &&
                        archive.ReadRestOfChunk(body) && archive.EndReadChunk();
      archive.EndReadChunk();
      if (read && id == PlugInId()) return body;
    }
    // Only the first plug-in section is searched.
    return {};
  }
  return {};
}
