// Feeds arbitrary bytes to the readers of the older keyframe-engine data.
// The first byte picks the reader; for the document block the second byte
// gives the chunk's version (from -2 to 29, so that every gate and the
// refused versions are reached). The rest is the stream.

#include <XG_BinaryMemoryArchive.h>
#include <XG_Point.h>
#include <win32/UserInput.h>

#include <cstddef>
#include <cstdint>

#include "FuzzScratch.h"
#include "keyframes/CPyxoData.h"
#include "keyframes/CPyxoDocumentData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The registry the readers may reach is the run's own.
  orvex_fuzz::Scratch::Folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int reader = data[0] % 3;
  const int version = static_cast<int>(data[1] % 32) - 2;
  const std::uint8_t* stream = data + 2;
  const std::size_t length = size - 2;

  if (reader == 0) {
    XG_BinaryMemoryArchive archive(stream, length);
    CPyxoData record;
    if (record.Read(archive)) {
      // What was read must go out again whole.
      XG_BinaryMemoryArchive out;
      if (!record.Write(out)) __builtin_trap();
      CPyxoData copy(record);
      while (copy.NextKeyframeGroup() != nullptr) {
      }
    }
  } else if (reader == 1) {
    XG_BinaryMemoryArchive archive(stream, length);
    CPyxoDocumentData* holder = nullptr;
    ReadLegacyDocumentData(holder, archive, version);
    delete holder;
  } else {
    // The host's way in: user data on an object read from an archive.
    XG_BinaryMemoryArchive archive(stream, length);
    XG_Object* object = nullptr;
    if (archive.ReadObject(object)) delete object;
  }
  // A refused version is told in a message box: the log of questions does not
  // grow over the run.
  orvex::ResetUserInput();
  return 0;
}
