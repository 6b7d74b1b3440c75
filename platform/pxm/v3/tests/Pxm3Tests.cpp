/*
 * Exercises the library through its C functions: handles, error records, bitmaps in both
 * directions, and files. Pictures reach an image through a PNG file or a handmade bitmap, and
 * PictureOf brings them back out as pixels to compare. Image and Dib release what a case takes,
 * even when an assertion ends it early. The refusal cases check the status or last error as well
 * as what must stay unchanged: the image's picture, the absence of a file, or the count of
 * handles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"
#include "libpxm3.h"
#include "win32/Gdi.h"
#include "win32/ImageFiles.h"

namespace {

using orvex::DecodedImage;
using orvex::testing::ScopedTempFolder;

// An image handle freed at the end of a case.
class Image {
 public:
  Image() : handle_(PxmImgAlloc()) {}
  ~Image() { PxmImgFree(handle_); }
  // A copy would free the same handle a second time at the end of its scope.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  HPXMIMG get() const { return handle_; }

 private:
  HPXMIMG handle_;
};

// A bitmap freed at the end of a case, with its bytes at hand.
class Dib {
 public:
  // Takes over the block: whoever made it must not free it as well.
  explicit Dib(HGLOBAL block) : block_(block) {}
  ~Dib() { GlobalFree(block_); }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  HGLOBAL get() const { return block_; }
  BITMAPINFOHEADER Header() const {
    BITMAPINFOHEADER header;
    // Copied out between lock and unlock, so the result does not depend on the block staying
    // locked.
    std::memcpy(&header, GlobalLock(block_), sizeof header);
    GlobalUnlock(block_);
    return header;
  }
  std::vector<unsigned char> Rows() const {
    auto* bytes = static_cast<const unsigned char*>(GlobalLock(block_));
    // Takes everything from the header to the end of the block, padding included, so comparing it
    // with expected rows also catches a block of the wrong length.
    std::vector<unsigned char> rows(bytes + sizeof(BITMAPINFOHEADER), bytes + GlobalSize(block_));
    GlobalUnlock(block_);
    return rows;
  }

 private:
  HGLOBAL block_;
};

// The vector must hold width * height * channels bytes; nothing here checks it.
DecodedImage Pixels(int width, int height, int channels, std::vector<unsigned char> pixels) {
  DecodedImage image;
  image.width = width;
  image.height = height;
  image.channels = channels;
  image.pixels = std::move(pixels);
  return image;
}

// A packed DIB made by hand: header, then the given bytes.
HGLOBAL MakeDib(const BITMAPINFOHEADER& header, const std::vector<unsigned char>& rows,
                SIZE_T extra = 0) {
  HGLOBAL block = GlobalAlloc(GHND, sizeof header + rows.size() + extra);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  std::memcpy(bytes, &header, sizeof header);
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!rows.empty()) std::memcpy(bytes + sizeof header, rows.data(), rows.size());
  GlobalUnlock(block);
  return block;
}

// The other fields stay 0, which means uncompressed and no colour entries. biSizeImage stays 0
// too; ReadPackedDib works out the size from width, height and depth.
BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  return header;
}

// Loads the picture into image through a PNG file.
void LoadPicture(HPXMIMG image, const DecodedImage& picture) {
  // PNG is used because it stores one to four channels without loss, so the exact bytes reach the
  // image.
  ScopedTempFolder folder("pxm3");
  const std::string path = (folder.Path() / "picture.png").string();
  std::string error;
  // A failed ASSERT leaves only this helper, not the calling case; the image then keeps what it
  // held before.
  ASSERT_TRUE(orvex::WriteImageFile(path, picture, &error)) << error;
  ASSERT_EQ(PxmImgLoadSingle(image, path.c_str(), PXM_LOAD_DEFAULT), PXMERR_NONE);
}

// The image's picture, through a bitmap.
DecodedImage PictureOf(HPXMIMG image) {
  // The bitmap expands grey, so the result has 3 or 4 channels, never 1 or 2.
  Dib dib(PxmImgToDIB(image));
  DecodedImage out;
  // The empty result then differs from the pixels the caller expects, so the failure shows up
  // there.
  if (dib.get() == nullptr) return out;
  // Back through a second image: what the library reads of its own bitmap.
  Image copy;
  // EXPECT, since ASSERT can be used only in functions that return void.
  EXPECT_EQ(PxmDIBToImg(copy.get(), dib.get()), PXMERR_NONE);
  ScopedTempFolder folder("pxm3");
  const std::string path = (folder.Path() / "out.png").string();
  EXPECT_EQ(PxmImgSaveSingle(copy.get(), path.c_str(), PXM_SAVE_DEFAULT), PXMERR_NONE);
  std::string error;
  EXPECT_TRUE(orvex::ReadImageFile(path, out, &error)) << error;
  return out;
}

// Fetches the record and its text in one go, so no other failure can come between them and the
// specific text is returned. Successful calls in between do not disturb it.
std::string LastErrorText() {
  PXMERRORREC record;
  PxmGetLastError(&record);
  char text[PXM_ERROR_TEXT_SIZE];
  PxmMakeErrorStr(&record, text, sizeof text);
  return text;
}

int LastErrorCode() {
  PXMERRORREC record;
  PxmGetLastError(&record);
  return record.code;
}

TEST(Pxm3Handles, AreRefusedOnceFreedOrOfTheOtherKind) {
  // Compared as a difference, because the count covers the whole process.
  const int before = PxmGetHandleCount();
  HPXM library = PxmAlloc();
  HPXMIMG image = PxmImgAlloc();
  ASSERT_NE(library, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PxmGetHandleCount(), before + 2);

  // The same value as the other kind is no handle of this one.
  EXPECT_EQ(PxmImgFree(reinterpret_cast<HPXMIMG>(library)), PXMERR_HANDLE);
  // Both ids are alive at this point, so only the kind check can refuse them. The frees that
  // follow succeed only if these refusals removed nothing.
  EXPECT_EQ(PxmFree(reinterpret_cast<HPXM>(image)), PXMERR_HANDLE);
  EXPECT_EQ(PxmFree(library), PXMERR_NONE);
  EXPECT_EQ(PxmImgFree(image), PXMERR_NONE);
  // Back at the starting count: each handle was removed exactly once.
  EXPECT_EQ(PxmGetHandleCount(), before);

  EXPECT_EQ(PxmFree(library), PXMERR_HANDLE);
  EXPECT_EQ(PxmImgFree(image), PXMERR_HANDLE);
  // This function answers a bitmap rather than a status, so the reason has to be read from the
  // last error.
  EXPECT_EQ(PxmImgToDIB(image), nullptr);
  EXPECT_EQ(LastErrorCode(), PXMERR_HANDLE);
  // The handle is checked first, so the file name is never looked at.
  EXPECT_EQ(PxmImgLoadSingle(image, "x.png", 0), PXMERR_HANDLE);
  EXPECT_EQ(PxmImgSaveSingle(image, "x.png", PXM_SAVE_DEFAULT), PXMERR_HANDLE);
  // Handle and bitmap are both unusable here; the handle's error must win.
  EXPECT_EQ(PxmDIBToImg(image, nullptr), PXMERR_HANDLE);
  EXPECT_EQ(PxmFree(nullptr), PXMERR_HANDLE);

  // Never given twice.
  HPXM again = PxmAlloc();
  // Would fail if ids were reused, as they could be if handles were addresses.
  EXPECT_NE(again, library);
  PxmFree(again);
}

TEST(Pxm3Errors, TheLatestRecordGetsItsTextOlderOnesTheirCodesText) {
  // Three members of 4 bytes with no padding between them, as callers lay it out.
  static_assert(sizeof(PXMERRORREC) == 12);
  Image image;
  // The extension is known, so the call gets as far as opening the file and records an errno with
  // the failure.
  ASSERT_EQ(PxmImgLoadSingle(image.get(), "/no/such/folder/a.png", 0), PXMERR_READ);
  PXMERRORREC older;
  ASSERT_EQ(PxmGetLastError(&older), PXMERR_NONE);
  EXPECT_EQ(older.code, PXMERR_READ);
  EXPECT_NE(older.systemError, 0);
  EXPECT_NE(older.serial, 0u);
  char text[PXM_ERROR_TEXT_SIZE];
  ASSERT_EQ(PxmMakeErrorStr(&older, text, sizeof text), PXMERR_NONE);
  // The ending is the system's own wording for a missing file.
  EXPECT_STREQ(text, "Cannot open \"/no/such/folder/a.png\": No such file or directory");

  // A second failure raises the thread's serial, so the older record no longer matches the text
  // being kept.
  ASSERT_EQ(PxmImgSaveSingle(image.get(), "a.png", PXM_SAVE_DEFAULT), PXMERR_EMPTY);
  ASSERT_EQ(PxmMakeErrorStr(&older, text, sizeof text), PXMERR_NONE);
  // The older record still has its code, and the general text comes from that.
  EXPECT_STREQ(text, "The file cannot be read");
  EXPECT_EQ(LastErrorText(), "The image holds no picture to save");

  EXPECT_EQ(PxmGetLastError(nullptr), PXMERR_ARGUMENT);
  EXPECT_EQ(PxmMakeErrorStr(nullptr, text, sizeof text), PXMERR_ARGUMENT);
  EXPECT_EQ(PxmMakeErrorStr(&older, nullptr, 10), PXMERR_ARGUMENT);
  // With size 0 there is no room even for the terminator.
  EXPECT_EQ(PxmMakeErrorStr(&older, text, 0), PXMERR_ARGUMENT);
}

TEST(Pxm3Errors, ALongTextIsCutAtAWholeCharacter) {
  Image image;
  // "é" is two bytes, from byte 122 of the text on; the text is longer than
  // the buffer.
  const std::string path = "/no/such/" + std::string(100, 'a') + "\u00e9\u00e9\u00e9\u00e9.png";
  // The two-byte characters fill bytes 122 to 129: 13 bytes of message start, 9 of folder and 100
  // letters come before them.
  ASSERT_EQ(PxmImgLoadSingle(image.get(), path.c_str(), 0), PXMERR_READ);
  PXMERRORREC record;
  PxmGetLastError(&record);
  const std::string full = "Cannot open \"" + path + "\": No such file or directory";
  // Size 1 leaves only the terminator and 13 cuts inside the ASCII part. Sizes 123 and 125 end
  // exactly between characters, at 122 and 124 bytes. Sizes 124 and 128 would split one, so the
  // text drops back to 122 and 126 bytes.
  for (int size : {1, 13, 123, 124, 125, PXM_ERROR_TEXT_SIZE}) {
    SCOPED_TRACE(size);
    char text[PXM_ERROR_TEXT_SIZE];
    // Filled with non-zero bytes, so the terminator can only come from the call.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(PxmMakeErrorStr(&record, text, size), PXMERR_NONE);
    const std::string cut = text;
    ASSERT_LT(cut.size(), static_cast<std::size_t>(size));
    // What remains must be the beginning of the full text, not merely something short enough.
    EXPECT_EQ(full.compare(0, cut.size(), cut), 0);
    // Never half of "é": the cut ends before a lead byte or at an ASCII one.
    if (!cut.empty()) {
      // 0xC3 is the first of the two bytes of "é"; ending on it would mean the character was
      // split.
      EXPECT_NE(static_cast<unsigned char>(cut.back()), 0xC3) << cut;
    }
    // Stops an overly short text from passing: besides the terminator at most one byte may be
    // lost, as with size 124, where 122 + 2 is just enough.
    EXPECT_GE(cut.size() + 2, static_cast<std::size_t>(size));
  }
}

TEST(Pxm3Bitmaps, AreBottomUpWithRowsPaddedToFourBytes) {
  // Three pixels across make 9 bytes at 24 bits, so each row needs 3 bytes of padding; at 32 bits
  // the 12 bytes need none.
  struct Case {
    const char* name;
    int channels;
    std::vector<unsigned char> pixels;  // 3 x 2, top row first
    WORD bits;
    std::vector<unsigned char> rows;  // bottom row first, padded
  };
  // In the RGB case the bottom row's first pixel 11, 12, 13 must open the block as 13, 12, 11, and
  // the top row starts after the padding, at byte 12. The alpha cases use a different alpha for
  // each pixel, so a shifted or dropped one shows.
  const Case cases[] = {
      {"RGB",
       3,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, /* bottom */ 11, 12, 13, 14, 15, 16, 17, 18, 19},
       24,
       {13, 12, 11, 16, 15, 14, 19, 18, 17, 0, 0, 0, /* top */ 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}},
      {"grey expanded", 1, {10, 20, 30, /* bottom */ 40, 50, 60}, 24, {40, 40, 40, 50, 50, 50,
                                                                       60, 60, 60, 0,  0,  0,
                                                                       10, 10, 10, 20, 20, 20,
                                                                       30, 30, 30, 0,  0,  0}},
      {"RGBA as BGRA",
       4,
       {1,  2,  3, 255, 4,  5,  6, 128, 7,  8,  9, 0, /* bottom */ 11,
        12, 13, 1, 14,  15, 16, 2, 17,  18, 19, 3},
       32,
       {13, 12, 11, 1, 16, 15, 14, 2, 19, 18, 17, 3, 3, 2, 1, 255, 6, 5, 4, 128, 9, 8, 7, 0}},
      {"grey with alpha",
       2,
       {10, 255, 20, 0, 30, 7, /* bottom */ 40, 1, 50, 2, 60, 3},
       32,
       {40, 40, 40, 1,   50, 50, 50, 2, 60, 60, 60, 3,
        10, 10, 10, 255, 20, 20, 20, 0, 30, 30, 30, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    LoadPicture(image.get(), Pixels(3, 2, c.channels, c.pixels));
    Dib dib(PxmImgToDIB(image.get()));
    // Stops here on null, because the Dib helpers read from the block. A picture that failed to
    // load ends up here too, as the image is still empty.
    ASSERT_NE(dib.get(), nullptr);
    const BITMAPINFOHEADER header = dib.Header();
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, c.bits);
    EXPECT_EQ(header.biCompression, 0u);
    // The size in the header counts the padding: 2 rows of 12 bytes are 24 in each of these cases.
    EXPECT_EQ(header.biSizeImage, c.rows.size());
    EXPECT_EQ(header.biClrUsed, 0u);
    // The whole block is compared, so row order, colour order and padding are checked at once.
    EXPECT_EQ(dib.Rows(), c.rows);
  }
}

TEST(Pxm3Bitmaps, ReadBackAsTheirPictureWhateverTheirRowOrder) {
  // 1 x 2: red on top, blue below.
  struct Case {
    const char* name;
    BITMAPINFOHEADER header;
    std::vector<unsigned char> rows;
    int channels;
    std::vector<unsigned char> pixels;
  };
  BITMAPINFOHEADER withColours = Header(1, 2, 24);
  // Two entries of 4 bytes put the rows at 40 + 8 = 48; the nines in that case are the entries and
  // must not show up in the picture.
  withColours.biClrUsed = 2;
  // A row of one pixel takes 4 bytes at either depth. All cases describe the same picture, red
  // above blue, so only the row order, the entries and the alpha handling differ. In the alpha
  // case red has 200 and blue 10, which shows that alpha moves with its row.
  const Case cases[] = {
      {"bottom-up", Header(1, 2, 24), {255, 0, 0, 0, 0, 0, 255, 0}, 3, {255, 0, 0, 0, 0, 255}},
      {"top-down", Header(1, -2, 24), {0, 0, 255, 0, 255, 0, 0, 0}, 3, {255, 0, 0, 0, 0, 255}},
      {"colour entries before the rows",
       withColours,
       {9, 9, 9, 0, 9, 9, 9, 0, 255, 0, 0, 0, 0, 0, 255, 0},
       3,
       {255, 0, 0, 0, 0, 255}},
      {"32 bits with alpha",
       Header(1, 2, 32),
       {255, 0, 0, 10, 0, 0, 255, 200},
       4,
       {255, 0, 0, 200, 0, 0, 255, 10}},
      {"32 bits, alpha bytes unused",
       Header(1, 2, 32),
       {255, 0, 0, 0, 0, 0, 255, 0},
       3,
       {255, 0, 0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib dib(MakeDib(c.header, c.rows));
    Image image;
    // Uses a new image, so the picture can only have come from this bitmap.
    ASSERT_EQ(PxmDIBToImg(image.get(), dib.get()), PXMERR_NONE) << LastErrorText();
    const DecodedImage picture = PictureOf(image.get());
    EXPECT_EQ(picture.width, 1);
    EXPECT_EQ(picture.height, 2);
    // Tells the two 32-bit cases apart: used alpha gives 4 channels, alpha bytes that are all 0
    // give 3.
    EXPECT_EQ(picture.channels, c.channels);
    EXPECT_EQ(picture.pixels, c.pixels);
  }
}

TEST(Pxm3Bitmaps, MalformedOnesAreRefusedAndTheImageKeepsItsPicture) {
  const std::vector<unsigned char> twoByTwo(16, 7);  // 2 x 2 at 24 bits: rows of 8 bytes
  struct Case {
    const char* name;
    BITMAPINFOHEADER header;
    // At most 16, since the rows are cut from twoByTwo.
    SIZE_T rowBytes;
    const char* text;
  };
  // Takes the header by value and returns the changed copy, so a case can spoil one field of an
  // otherwise valid header in place.
  auto with = [](BITMAPINFOHEADER header, auto change) {
    change(header);
    return header;
  };
  // The size cases sit on the limits. 15 row bytes is one too few for two rows of 8, and 134217729
  // x 1 is one pixel over the maximum, while 10000 x 10000 is under it and must fail on the
  // block's size instead. 0xffffffff colour entries would put the rows at byte 36 if the offset
  // were worked out in 32 bits, which would look as if it lay inside the block.
  const Case cases[] = {
      {"old core header", with(Header(2, 2, 24), [](auto& h) { h.biSize = 12; }), 16,
       "The bitmap header's size is 12 bytes, not 40"},
      {"version 5 header", with(Header(2, 2, 24), [](auto& h) { h.biSize = 124; }), 16,
       "The bitmap header's size is 124 bytes, not 40"},
      {"two planes", with(Header(2, 2, 24), [](auto& h) { h.biPlanes = 2; }), 16,
       "The bitmap has 2 planes, not 1"},
      {"8 bits", Header(2, 2, 8), 16, "Bitmaps of 8 bits a pixel are not supported (24, 32)"},
      {"16 bits", Header(2, 2, 16), 16, "Bitmaps of 16 bits a pixel are not supported (24, 32)"},
      {"compressed", with(Header(2, 2, 32), [](auto& h) { h.biCompression = 3; }), 16,
       "Compressed bitmaps are not supported"},
      {"no width", Header(0, 2, 24), 16, "The bitmap's size 0 x 2 is not valid"},
      {"negative width", Header(-2, 2, 24), 16, "The bitmap's size -2 x 2 is not valid"},
      {"no height", Header(2, 0, 24), 16, "The bitmap's size 2 x 0 is not valid"},
      {"a byte short", Header(2, 2, 24), 15,
       "The bitmap's rows (2 x 2, 24 bits) reach past its block of 55 bytes"},
      {"rows far past the block", Header(10000, 10000, 32), 16,
       "The bitmap's rows (10000 x 10000, 32 bits) reach past its block of 56 bytes"},
      {"more pixels than a picture may have", Header(0x7fffffff, -0x7fffffff, 32), 16,
       "The bitmap's size 2147483647 x 2147483647 is more than the 134217728 pixels a picture "
       "may have"},
      {"a long thin one", Header(134217729, 1, 24), 16,
       "The bitmap's size 134217729 x 1 is more than the 134217728 pixels a picture may have"},
      {"colour entries past the block",
       with(Header(2, 2, 24), [](auto& h) { h.biClrUsed = 0xffffffff; }), 16,
       "The bitmap's rows (2 x 2, 24 bits) reach past its block of 56 bytes"},
  };
  const DecodedImage kept = Pixels(1, 1, 3, {1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    // The image starts with a known picture, so a refusal that damaged it can be noticed.
    LoadPicture(image.get(), kept);
    Dib dib(MakeDib(c.header,
                    std::vector<unsigned char>(twoByTwo.begin(), twoByTwo.begin() + c.rowBytes)));
    EXPECT_EQ(PxmDIBToImg(image.get(), dib.get()), PXMERR_BITMAP);
    // Every case gives the same code, so only the text proves that the intended check refused the
    // bitmap.
    EXPECT_EQ(LastErrorText(), c.text);
    EXPECT_EQ(PictureOf(image.get()).pixels, kept.pixels);
  }

  Image image;
  EXPECT_EQ(PxmDIBToImg(image.get(), nullptr), PXMERR_BITMAP);
  EXPECT_EQ(LastErrorText(), "No bitmap was given");
  int notABlock = 0;
  // The address of a local variable is a non-null pointer that GlobalAlloc never gave out, so it
  // reaches the lock, which has to fail.
  EXPECT_EQ(PxmDIBToImg(image.get(), &notABlock), PXMERR_BITMAP);
  EXPECT_EQ(LastErrorText(), "The bitmap is no memory block of this process");
  // One byte less than the 40-byte header.
  Dib small(GlobalAlloc(GHND, 39));
  EXPECT_EQ(PxmDIBToImg(image.get(), small.get()), PXMERR_BITMAP);
  EXPECT_EQ(LastErrorText(), "The bitmap's block of 39 bytes holds no bitmap header");
}

TEST(Pxm3Files, RefusalsLeaveTheImageAndTheFilesAlone) {
  ScopedTempFolder folder("pxm3");
  const std::string text = (folder.Path() / "notes.png").string();
  // Has a known extension and can be opened, so only the reader itself can refuse it.
  orvex::testing::WriteFileBytes(folder.Wide("notes.png"), "not a picture\n");
  const DecodedImage kept = Pixels(1, 1, 3, {1, 2, 3});
  Image image;
  LoadPicture(image.get(), kept);

  struct Load {
    const char* name;
    const char* path;
    unsigned int flags;
    int code;
  };
  const std::string unknown = (folder.Path() / "a.xyz").string();
  // Listed in the order PxmImgLoadSingle makes its checks. The paths with a wrong or missing
  // extension need not exist, because they are refused before the file is touched.
  const Load loads[] = {
      {"null path", nullptr, 0, PXMERR_ARGUMENT},
      {"unknown flags", text.c_str(), 1, PXMERR_ARGUMENT},
      {"unknown extension", unknown.c_str(), 0, PXMERR_FORMAT},
      {"no extension", "/tmp/picture", 0, PXMERR_FORMAT},
      {"missing file", "/no/such/a.png", 0, PXMERR_READ},
      {"text named .png", text.c_str(), 0, PXMERR_READ},
  };
  for (const Load& load : loads) {
    SCOPED_TRACE(load.name);
    EXPECT_EQ(PxmImgLoadSingle(image.get(), load.path, load.flags), load.code);
    EXPECT_EQ(LastErrorCode(), load.code);
  }
  // One look after the loop is enough: any load that had replaced the picture would show here.
  EXPECT_EQ(PictureOf(image.get()).pixels, kept.pixels);

  struct Save {
    const char* name;
    std::string path;
    unsigned int flags;
    int code;
    // Null where the message comes from the file writer; for that case only the path in it is
    // checked after the loop.
    const char* text;
  };
  const Save saves[] = {
      {"unknown flags", (folder.Path() / "b.png").string(), 1, PXMERR_ARGUMENT,
       "Save flags 1 are not known"},
      {"unknown extension", (folder.Path() / "b.gif").string(), PXM_SAVE_DEFAULT, PXMERR_FORMAT,
       "The extension \".gif\" is not supported (BMP, JPG, TIF, TGA, PNG)"},
      {"no extension", (folder.Path() / "b").string(), PXM_SAVE_DEFAULT, PXMERR_FORMAT,
       "The file name has no extension (BMP, JPG, TIF, TGA, PNG)"},
      {"missing folder", (folder.Path() / "no" / "b.png").string(), PXM_SAVE_DEFAULT, PXMERR_WRITE,
       nullptr},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.name);
    EXPECT_EQ(PxmImgSaveSingle(image.get(), save.path.c_str(), save.flags), save.code);
    if (save.text != nullptr) {
      EXPECT_EQ(LastErrorText(), save.text);
    }
    // A refused save must not leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(save.path));
  }
  // Relies on the missing folder being the last entry in the table and on running before the next
  // failing call, since it reads the latest error.
  EXPECT_NE(LastErrorText().find((folder.Path() / "no" / "b.png").string()), std::string::npos)
      << LastErrorText();
  EXPECT_EQ(PxmImgSaveSingle(image.get(), nullptr, 0), PXMERR_ARGUMENT);
  // The other flags value the callers may give.
  EXPECT_EQ(PxmImgSaveSingle(image.get(), (folder.Path() / "c.PNG").string().c_str(), 0),
            PXMERR_NONE);
}

TEST(Pxm3Files, ExtensionsAreTakenInAnyCase) {
  ScopedTempFolder folder("pxm3");
  Image image;
  LoadPicture(image.get(), Pixels(2, 1, 3, {10, 20, 30, 40, 50, 60}));
  // These four formats give back the exact pixels; JPG is lossy and could not be compared byte for
  // byte.
  for (const char* name : {"a.PNG", "a.Bmp", "a.TGA", "a.tIf"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder.Path() / name).string();
    ASSERT_EQ(PxmImgSaveSingle(image.get(), path.c_str(), PXM_SAVE_DEFAULT), PXMERR_NONE)
        << LastErrorText();
    // Loaded into a fresh image, so the pixels can only come from the file just written.
    Image back;
    ASSERT_EQ(PxmImgLoadSingle(back.get(), path.c_str(), 0), PXMERR_NONE) << LastErrorText();
    EXPECT_EQ(PictureOf(back.get()).pixels, (std::vector<unsigned char>{10, 20, 30, 40, 50, 60}));
  }
}

TEST(Pxm3Images, AnEmptyImageGivesNoBitmap) {
  Image image;
  // Null alone could also mean a bad handle or no memory, so the code is checked as well.
  EXPECT_EQ(PxmImgToDIB(image.get()), nullptr);
  EXPECT_EQ(LastErrorCode(), PXMERR_EMPTY);
}

}  // namespace
