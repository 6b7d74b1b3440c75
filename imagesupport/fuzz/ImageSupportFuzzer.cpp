// Feeds arbitrary bytes to the image support library's ReadFromFile as a
// picture file, checks the bitmap it hands over, and writes that bitmap with
// WriteToFile into a file that must read back as a picture of the same size.
// The input's form is the host's picture readers' (platform/pxm/fuzz/
// PictureFuzzInput.h), whose corpus this target shares.

#include <windows.h>
#include <win32/UserInput.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzScratch.h"
#include "PictureFuzzInput.h"
#include "ZVKImageSupport.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The bitmap's header, after checking that the block holds it and its rows.
BITMAPINFOHEADER CheckedHeader(HGLOBAL bitmap) {
  const SIZE_T size = GlobalSize(bitmap);
  Check(size >= sizeof(BITMAPINFOHEADER));
  const void* block = GlobalLock(bitmap);
  Check(block != nullptr);
  BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  GlobalUnlock(bitmap);
  Check(header.biSize == sizeof(BITMAPINFOHEADER) && header.biPlanes == 1);
  Check(header.biWidth > 0 && header.biHeight != 0);
  Check(header.biBitCount == 24 || header.biBitCount == 32);
  const unsigned long long rowBytes =
      (static_cast<unsigned long long>(header.biWidth) * header.biBitCount / 8 + 3) & ~3ull;
  const unsigned long long rows =
      static_cast<unsigned long long>(header.biHeight < 0 ? -static_cast<long long>(header.biHeight)
                                                          : header.biHeight);
  Check(sizeof header + rowBytes * rows <= size);
  return header;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvex_fuzz::Scratch::Folder();
  orvex_fuzz::WarmUpPictureReaders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvex_fuzz::PictureInput input;
  if (!orvex_fuzz::ReadPictureInput(data, size, input)) return 0;
  const std::string path =
      orvex_fuzz::Scratch::Write(std::string("picture") + input.extension, input.file, input.size)
          .string();
  HGLOBAL bitmap = nullptr;
  if (ReadFromFile(path.c_str(), &bitmap) == 1) {
    Check(bitmap != nullptr);
    const BITMAPINFOHEADER header = CheckedHeader(bitmap);
    // Written as a picture of the way's format, it reads back the same size.
    static const char* const kWritten[] = {".bmp", ".png", ".tga", ".tif"};
    const std::string copy =
        (orvex_fuzz::Scratch::Folder() / (std::string("copy") + kWritten[input.way])).string();
    if (WriteToFile(copy.c_str(), bitmap) == 1) {
      HGLOBAL again = nullptr;
      Check(ReadFromFile(copy.c_str(), &again) == 1);
      const BITMAPINFOHEADER read = CheckedHeader(again);
      Check(read.biWidth == header.biWidth);
      Check(read.biHeight == header.biHeight || read.biHeight == -header.biHeight);
      GlobalFree(again);
    }
    GlobalFree(bitmap);
  } else {
    Check(bitmap == nullptr);
  }
  // A failed write asks with a message box: the next input starts with none.
  orvex::ResetUserInput();
  orvex_fuzz::Scratch::Clear();
  return 0;
}
