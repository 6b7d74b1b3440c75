/*
 * Converts between decoded images, whose rows run top-down with red first, and packed DIBs in
 * global memory, with padded rows and blue first. MakePackedDib sizes and fills a new block that
 * the caller then owns. ReadPackedDib checks the block and its header step by step before it
 * touches a row, and replaces the caller's image only at the very end. Both compute row lengths
 * with RowBytes and reach the memory through LockedBlock.
 */
#include "Pxm3Bitmaps.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "win32/Gdi.h"
#include "win32/ImageFiles.h"

namespace orvex::pxm3 {

namespace {

constexpr DWORD kBiRgb = 0;

// Bytes of a row rounded up to a multiple of 4: 3 pixels at 24 bits are 9 bytes, and (9 + 3) & ~3
// gives 12. The 64-bit width keeps the product from overflowing for any width a header can hold.
std::size_t RowBytes(std::int64_t width, int bitsPerPixel) {
  return static_cast<std::size_t>((width * bitsPerPixel / 8 + 3) & ~std::int64_t{3});
}

// Unlocks on every way out.
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL block) : block_(block), bytes_(GlobalLock(block)) {}
  ~LockedBlock() {
    // A lock that failed must not be paired with an unlock.
    if (bytes_ != nullptr) GlobalUnlock(block_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  unsigned char* bytes() const { return static_cast<unsigned char*>(bytes_); }

 private:
  HGLOBAL block_;
  void* bytes_;
};

}  // namespace

HGLOBAL MakePackedDib(const DecodedImage& image) {
  // 1 channel is grey, 2 grey with alpha, 3 RGB and 4 RGBA.
  const bool alpha = image.channels == 2 || image.channels == 4;
  const bool grey = image.channels < 3;
  const int bits = alpha ? 32 : 24;
  const std::size_t stride = RowBytes(image.width, bits);
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(image.height);
  HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + pixelBytes);
  if (block == nullptr) return nullptr;
  {
    // The inner scope ends the lock before the handle goes to the caller.
    LockedBlock locked(block);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = image.width;
    header.biHeight = image.height;  // bottom-up
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = kBiRgb;
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    std::memcpy(locked.bytes(), &header, sizeof header);
    unsigned char* rows = locked.bytes() + sizeof header;
    const int channels = image.channels;
    for (int y = 0; y < image.height; ++y) {
      const unsigned char* in = &image.pixels[static_cast<std::size_t>(y) * image.width * channels];
      // The top row goes last: with height 2, row 0 is written at one stride and row 1 at 0.
      unsigned char* out = rows + static_cast<std::size_t>(image.height - 1 - y) * stride;
      for (int x = 0; x < image.width; ++x, in += channels) {
        const unsigned char red = in[0];
        const unsigned char green = grey ? in[0] : in[1];
        const unsigned char blue = grey ? in[0] : in[2];
        *out++ = blue;
        *out++ = green;
        *out++ = red;
        // Alpha is the last channel in both layouts: in[1] for grey, in[3] for RGBA.
        if (alpha) *out++ = in[channels - 1];
      }
      // The padding stays 0 (GHND zeroes the block).
    }
  }
  return block;
}

// The checks build on each other: the lock before any read, the block's size before the header,
// the header before the rows.
bool ReadPackedDib(HGLOBAL bitmap, DecodedImage& image, std::string& reason) {
  if (bitmap == nullptr) {
    reason = "No bitmap was given";
    return false;
  }
  const SIZE_T size = GlobalSize(bitmap);
  LockedBlock locked(bitmap);
  if (locked.bytes() == nullptr) {
    reason = "The bitmap is no memory block of this process";
    return false;
  }
  if (size < sizeof(BITMAPINFOHEADER)) {
    reason = "The bitmap's block of " + std::to_string(size) + " bytes holds no bitmap header";
    return false;
  }
  BITMAPINFOHEADER header;
  // Checked and used as a copy, so the block's address needs no particular alignment.
  std::memcpy(&header, locked.bytes(), sizeof header);
  if (header.biSize != sizeof(BITMAPINFOHEADER)) {
    reason = "The bitmap header's size is " + std::to_string(header.biSize) + " bytes, not 40";
    return false;
  }
  if (header.biPlanes != 1) {
    reason = "The bitmap has " + std::to_string(header.biPlanes) + " planes, not 1";
    return false;
  }
  if (header.biBitCount != 24 && header.biBitCount != 32) {
    reason = "Bitmaps of " + std::to_string(header.biBitCount) +
             " bits a pixel are not supported (24, 32)";
    return false;
  }
  if (header.biCompression != kBiRgb) {
    reason = "Compressed bitmaps are not supported";
    return false;
  }
  // INT_MIN is refused because its row count has no positive int counterpart.
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT_MIN) {
    reason = "The bitmap's size " + std::to_string(header.biWidth) + " x " +
             std::to_string(header.biHeight) + " is not valid";
    return false;
  }
  const bool topDown = header.biHeight < 0;
  // Held in 64 bits so that width times height cannot overflow: even 2147483647 squared fits.
  const std::int64_t width = header.biWidth;
  const std::int64_t height = topDown ? -std::int64_t{header.biHeight} : header.biHeight;
  // The header is the caller's word, as a picture file's header is its own.
  if (width * height > orvex::kMostImagePixels) {
    reason = "The bitmap's size " + std::to_string(width) + " x " + std::to_string(height) +
             " is more than the " + std::to_string(orvex::kMostImagePixels) +
             " pixels a picture may have";
    return false;
  }
  // Colour entries of a 24- or 32-bit bitmap only help a palette device; the
  // rows follow them.
  const std::uint64_t offset = sizeof(BITMAPINFOHEADER) + std::uint64_t{header.biClrUsed} * 4;
  const std::uint64_t stride = RowBytes(width, header.biBitCount);
  // Testing the offset first keeps the subtraction from wrapping, and dividing avoids a product
  // that could overflow. For 2 x 2 at 24 bits the stride is 8: a block of 56 bytes leaves 16 / 2 =
  // 8 and passes, one of 55 leaves 15 / 2 = 7 and is refused.
  if (offset > size || stride > (size - offset) / static_cast<std::uint64_t>(height)) {
    reason = "The bitmap's rows (" + std::to_string(width) + " x " + std::to_string(height) + ", " +
             std::to_string(header.biBitCount) + " bits) reach past its block of " +
             std::to_string(size) + " bytes";
    return false;
  }
  const unsigned char* rows = locked.bytes() + offset;
  const int inBytes = header.biBitCount / 8;
  // One alpha byte other than 0 is enough to keep the channel, so the scan stops there. It runs
  // first because the result decides the size of the output.
  bool anyAlpha = false;
  if (inBytes == 4) {
    for (std::int64_t y = 0; y < height && !anyAlpha; ++y) {
      const unsigned char* in = rows + y * stride;
      for (std::int64_t x = 0; x < width; ++x) {
        if (in[x * 4 + 3] != 0) {
          anyAlpha = true;
          break;
        }
      }
    }
  }
  // Filled apart from the caller's image, so a failed allocation in resize leaves that image as it
  // was.
  DecodedImage read;
  read.width = static_cast<int>(width);
  read.height = static_cast<int>(height);
  read.channels = anyAlpha ? 4 : 3;
  read.pixels.resize(static_cast<std::size_t>(width * height * read.channels));
  unsigned char* out = read.pixels.data();
  for (std::int64_t y = 0; y < height; ++y) {
    // Each row starts from its own multiple of the stride, which steps over the padding.
    const unsigned char* in = rows + (topDown ? y : height - 1 - y) * stride;
    for (std::int64_t x = 0; x < width; ++x, in += inBytes) {
      *out++ = in[2];
      *out++ = in[1];
      *out++ = in[0];
      if (anyAlpha) *out++ = in[3];
    }
  }
  image = std::move(read);
  return true;
}

}  // namespace orvex::pxm3
