#pragma once

// The toolkit's serialisation of a piece of geometry, so that tests compare
// geometry exactly; empty for null or what cannot be written.

#include <XG_BinaryMemoryArchive.h>
#include <XG_Object.h>

#include <vector>

using Bytes = std::vector<unsigned char>;

inline Bytes Serialised(const XG_Object* object) {
  if (object == nullptr) return {};
  XG_BinaryMemoryArchive archive(XG_ArchiveWrite);
  if (!archive.WriteObject(*object)) return {};
  return Bytes(archive.Buffer(), archive.Buffer() + archive.Size());
}
