// Feeds arbitrary bytes to the host's picture readers as a picture file: the
// platform's image files (from a file or from bytes in memory) and the image
// and video library's stills (libpxm-6.4.0), then checks the picture read
// against what its reader reports of it. PictureFuzzInput.h gives the form.

#include <win32/ImageFiles.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "PictureFuzzInput.h"
#include "libpxm.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckDecoded(const orvex::DecodedImage& image) {
  Check(image.width > 0 && image.height > 0 && image.channels >= 1 && image.channels <= 4);
  Check(image.pixels.size() ==
        static_cast<std::size_t>(image.width) * image.height * image.channels);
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
  const std::string name = std::string("picture") + input.extension;
  const std::string path = orvex_fuzz::Scratch::Write(name, input.file, input.size).string();

  orvex::DecodedImage image;
  std::string error;
  switch (input.way) {
    case 0:
      if (orvex::ReadImageFile(path, image, &error)) CheckDecoded(image);
      break;
    case 1:
      if (orvex::DecodeImageData(input.file, input.size, name.c_str(), image, &error)) {
        CheckDecoded(image);
      }
      break;
    default: {
      PxmImage* still = PxmImgCreate();
      Check(still != nullptr);
      if (PxmSimpleReadImage(path.c_str(), 0, still) == PXM_OK) {
        PxmImageInfo info{};
        Check(PxmImgGetInfo(still, &info) == PXM_OK);
        Check(info.width > 0 && info.height > 0 && info.bitsPerPixel == 24);
        // The corners, and one step outside.
        PxmImgGetPixelRGB(still, 0, 0);
        PxmImgGetPixelRGB(still, info.width - 1, info.height - 1);
        Check(PxmImgGetPixelRGB(still, info.width, 0) == 0);
        PxmFileInfo file{};
        Check(PxmGetFileInfo(path.c_str(), 0, &file, 0, 0) == PXM_OK);
        Check(file.frameCount == 1 && file.width == info.width && file.height == info.height);
      }
      Check(PxmSimpleReadImage(path.c_str(), 1, still) != PXM_OK);
      PxmImgFree(still);
      break;
    }
  }
  orvex_fuzz::Scratch::Clear();
  return 0;
}
