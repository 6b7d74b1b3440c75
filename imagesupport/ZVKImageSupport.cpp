#include "ZVKImageSupport.h"

#include <string>

#include "libpxm3.h"
#include "win32/Dialogs.h"
#include "win32/Text.h"

namespace {

// The image library's flags for a save: each format with its own defaults.
constexpr unsigned int kSaveFlags = 0xAF100D7C;

// A library handle for the length of one call, released on every way out: a
// long-running caller would run out of handles otherwise.
class LibraryHandle {
 public:
  LibraryHandle() : handle_(PxmAlloc()) {}
  ~LibraryHandle() {
    if (handle_ != nullptr) PxmFree(handle_);
  }
  LibraryHandle(const LibraryHandle&) = delete;
  LibraryHandle& operator=(const LibraryHandle&) = delete;
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HPXM handle_;
};

class ImageHandle {
 public:
  ImageHandle() : handle_(PxmImgAlloc()) {}
  ~ImageHandle() {
    if (handle_ != nullptr) PxmImgFree(handle_);
  }
  ImageHandle(const ImageHandle&) = delete;
  ImageHandle& operator=(const ImageHandle&) = delete;
  HPXMIMG get() const { return handle_; }

 private:
  HPXMIMG handle_;
};

// The image library's text of its last failure, in a box with our caption.
void ShowLastError() {
  PXMERRORREC record{};
  char text[PXM_ERROR_TEXT_SIZE] = "";
  if (PxmGetLastError(&record) != PXMERR_NONE ||
      PxmMakeErrorStr(&record, text, sizeof text) != PXMERR_NONE) {
    text[0] = '\0';
  }
  // The text is UTF-8; as many characters as there are bytes at most.
  wchar_t wide[PXM_ERROR_TEXT_SIZE] = L"";
  if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, PXM_ERROR_TEXT_SIZE) == 0) wide[0] = L'\0';
  MessageBoxW(nullptr, wide, L"ZVKImageSupprt", MB_OK);
}

}  // namespace

extern "C" {

int ReadFromFile(const char* path, HGLOBAL* bitmap) {
  if (bitmap == nullptr) return 0;
  LibraryHandle library;
  if (!library) return 0;
  ImageHandle image;
  if (image.get() == nullptr || PxmImgLoadSingle(image.get(), path, 0) != PXMERR_NONE) return 0;
  HGLOBAL read = PxmImgToDIB(image.get());
  if (read == nullptr) return 0;
  *bitmap = read;
  return 1;
}

int WriteToFile(const char* path, HGLOBAL bitmap) {
  LibraryHandle library;
  if (!library) {
    ShowLastError();
    return 0;
  }
  // An image of the image library, which PxmImgFree releases.
  ImageHandle image;
  // A bitmap the library does not take is not saved: its text says what is
  // wrong with it, where a save would only find an empty image.
  if (image.get() == nullptr || PxmDIBToImg(image.get(), bitmap) != PXMERR_NONE ||
      PxmImgSaveSingle(image.get(), path, kSaveFlags) != PXMERR_NONE) {
    ShowLastError();
    return 0;
  }
  return 1;
}

}  // extern "C"
