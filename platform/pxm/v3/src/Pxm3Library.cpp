/*
 * Implements the library's C entry points on a process-wide table that maps handle ids to entries.
 * An image call first looks up its handle, then checks its other arguments, and changes the image
 * only once the new picture is complete. Failures pass through Fail, which keeps a record and a
 * text for the calling thread; PxmGetLastError and PxmMakeErrorStr read them back. The table's
 * mutex is held only for lookups and changes, not while files or bitmaps are processed.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "Pxm3Bitmaps.h"
#include "libpxm3.h"
#include "win32/ImageFiles.h"

namespace {

using orvex::DecodedImage;

// ---- handles

enum class Kind { Library, Image };

// Both kinds share one table and one run of ids, so the kind must be compared at each lookup.
struct Entry {
  Kind kind;
  // Images only; shared so that a call keeps its image while another thread
  // frees the handle.
  std::shared_ptr<DecodedImage> image;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Entry> live;
  // Add steps before it uses the value, so the first id is 0x104 and null is never an id.
  std::uintptr_t next = 0x100;
};

Table& Handles() {
  // Never destroyed: a caller may free its handles while the process exits.
  static auto* table = new Table;
  return *table;
}

void* Add(Entry entry) {
  Table& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Ids only go up, 0x104, then 0x108 and so on, and Remove does not lower the counter. That is
  // why a freed handle cannot come to mean a newer object.
  table.next += 4;
  table.live.emplace(table.next, std::move(entry));
  return reinterpret_cast<void*>(table.next);
}

// Lookup, kind check and erase happen under one lock, so when two threads free the same handle
// only one succeeds. A handle of the other kind stays alive.
bool Remove(void* handle, Kind kind) {
  Table& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto it = table.live.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.live.end() || it->second.kind != kind) return false;
  table.live.erase(it);
  return true;
}

// Hands out a share of the image and releases the lock, so a long load or save does not hold up
// other handles.
std::shared_ptr<DecodedImage> FindImage(HPXMIMG handle) {
  Table& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto it = table.live.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.live.end() || it->second.kind != Kind::Image) return nullptr;
  return it->second.image;
}

// ---- the thread's last error

struct LastError {
  PXMERRORREC record{PXMERR_NONE, 0, 0};
  std::string text;
  unsigned int serials = 0;
};

LastError& ThreadError() {
  thread_local LastError error;
  return error;
}

// Returns the code it was given so that callers can record and return in one statement. Successful
// calls do not come here, so an earlier error stays until the next failure.
int Fail(int code, std::string text, int systemError = 0) {
  LastError& error = ThreadError();
  error.record = {code, systemError, ++error.serials};
  // After 4294967295 the counter wraps to 0; one more step makes the serial 1.
  if (error.record.serial == 0) error.record.serial = ++error.serials;  // 0 means none
  error.text = std::move(text);
  return code;
}

// Used for records whose own text is no longer kept.
const char* GeneralText(int code) {
  switch (code) {
    case PXMERR_NONE:
      return "No error";
    case PXMERR_ARGUMENT:
      return "An argument is missing or not known";
    case PXMERR_HANDLE:
      return "The handle is not valid";
    case PXMERR_MEMORY:
      return "Not enough memory";
    case PXMERR_READ:
      return "The file cannot be read";
    case PXMERR_WRITE:
      return "The file cannot be written";
    case PXMERR_FORMAT:
      return "The file format is not supported";
    case PXMERR_BITMAP:
      return "The bitmap is not valid";
    case PXMERR_EMPTY:
      return "The image is empty";
    default:
      return "Unknown error";
  }
}

int FailHandle(const char* what) {
  return Fail(PXMERR_HANDLE, std::string("The ") + what + " handle is not valid");
}

// Whether the path's extension names one of the library's formats; extension
// gets it either way, for the message.
bool KnownFormat(const char* path, std::string& extension) {
  // The extension includes its dot, as in ".png", and is empty for "/tmp/picture".
  extension = std::filesystem::path(path).extension().string();
  return orvex::IsWritableImageExtension(extension);
}

int FailFormat(const std::string& extension) {
  if (extension.empty()) {
    return Fail(PXMERR_FORMAT, "The file name has no extension (BMP, JPG, TIF, TGA, PNG)");
  }
  return Fail(PXMERR_FORMAT,
              "The extension \"" + extension + "\" is not supported (BMP, JPG, TIF, TGA, PNG)");
}

// The entry points are C: a failed allocation inside one becomes its status
// instead of an exception crossing into the caller.
template <class Body>
auto Guarded(Body body, decltype(body()) onNoMemory) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    // Recorded first, so the thread's last error explains the fallback: null from the functions
    // that give a handle or bitmap, PXMERR_MEMORY from those that give a status.
    Fail(PXMERR_MEMORY, "Not enough memory");
    return onNoMemory;
  }
}

}  // namespace

extern "C" {

HPXM PxmAlloc(void) {
  return Guarded([] { return static_cast<HPXM>(Add({Kind::Library, nullptr})); }, HPXM{});
}

int PxmFree(HPXM library) {
  if (!Remove(library, Kind::Library)) return FailHandle("library");
  return PXMERR_NONE;
}

HPXMIMG PxmImgAlloc(void) {
  return Guarded(
      [] {
        // The new image has no pixels, which is the state PxmImgSaveSingle and PxmImgToDIB report
        // as PXMERR_EMPTY.
        return static_cast<HPXMIMG>(Add({Kind::Image, std::make_shared<DecodedImage>()}));
      },
      HPXMIMG{});
}

int PxmImgFree(HPXMIMG image) {
  if (!Remove(image, Kind::Image)) return FailHandle("image");
  return PXMERR_NONE;
}

int PxmImgLoadSingle(HPXMIMG handle, const char* path, unsigned int flags) {
  return Guarded(
      [&] {
        const std::shared_ptr<DecodedImage> image = FindImage(handle);
        if (image == nullptr) return FailHandle("image");
        if (path == nullptr) return Fail(PXMERR_ARGUMENT, "No file name was given");
        if (flags != PXM_LOAD_DEFAULT) {
          return Fail(PXMERR_ARGUMENT, "Load flags " + std::to_string(flags) + " are not known");
        }
        std::string extension;
        // Comes before any access to the file, so a wrong extension is PXMERR_FORMAT even when the
        // file does not exist.
        if (!KnownFormat(path, extension)) return FailFormat(extension);
        // Tried before the reader because it yields an errno for the record; the reader gives only
        // a text.
        if (::access(path, R_OK) != 0) {
          // Copied at once, since building the message may change errno.
          const int system = errno;
          return Fail(PXMERR_READ,
                      std::string("Cannot open \"") + path + "\": " + std::strerror(system),
                      system);
        }
        // Read into a separate image, so a file that fails halfway leaves the old picture in
        // place.
        DecodedImage loaded;
        std::string reason;
        if (!orvex::ReadImageFile(path, loaded, &reason)) {
          return Fail(PXMERR_READ, std::string("Cannot read \"") + path + "\": " + reason);
        }
        *image = std::move(loaded);
        return PXMERR_NONE;
      },
      PXMERR_MEMORY);
}

int PxmImgSaveSingle(HPXMIMG handle, const char* path, unsigned int flags) {
  return Guarded(
      [&] {
        const std::shared_ptr<DecodedImage> image = FindImage(handle);
        if (image == nullptr) return FailHandle("image");
        if (path == nullptr) return Fail(PXMERR_ARGUMENT, "No file name was given");
        if (flags != PXM_SAVE_DEFAULT && flags != 0) {
          return Fail(PXMERR_ARGUMENT, "Save flags " + std::to_string(flags) + " are not known");
        }
        // Tested before the extension: an empty image is PXMERR_EMPTY whatever the file name.
        if (image->pixels.empty()) return Fail(PXMERR_EMPTY, "The image holds no picture to save");
        std::string extension;
        if (!KnownFormat(path, extension)) return FailFormat(extension);
        std::string reason;
        if (!orvex::WriteImageFile(path, *image, &reason)) return Fail(PXMERR_WRITE, reason);
        return PXMERR_NONE;
      },
      PXMERR_MEMORY);
}

HGLOBAL PxmImgToDIB(HPXMIMG handle) {
  return Guarded(
      [&]() -> HGLOBAL {
        // The return type is spelled out above because the body returns both nullptr and an
        // HGLOBAL, from which none could be deduced.
        const std::shared_ptr<DecodedImage> image = FindImage(handle);
        if (image == nullptr) {
          FailHandle("image");
          return nullptr;
        }
        if (image->pixels.empty()) {
          Fail(PXMERR_EMPTY, "The image holds no picture");
          return nullptr;
        }
        HGLOBAL bitmap = orvex::pxm3::MakePackedDib(*image);
        if (bitmap == nullptr) Fail(PXMERR_MEMORY, "Not enough memory for the bitmap");
        return bitmap;
      },
      HGLOBAL{});
}

int PxmDIBToImg(HPXMIMG handle, HGLOBAL bitmap) {
  return Guarded(
      [&] {
        const std::shared_ptr<DecodedImage> image = FindImage(handle);
        if (image == nullptr) return FailHandle("image");
        // Decoded apart from the image, so a refused bitmap changes nothing.
        DecodedImage read;
        std::string reason;
        if (!orvex::pxm3::ReadPackedDib(bitmap, read, reason)) return Fail(PXMERR_BITMAP, reason);
        *image = std::move(read);
        return PXMERR_NONE;
      },
      PXMERR_MEMORY);
}

int PxmGetLastError(PXMERRORREC* record) {
  // Returned without Fail, so a wrong call to this function does not replace the error being asked
  // about.
  if (record == nullptr) return PXMERR_ARGUMENT;
  *record = ThreadError().record;
  return PXMERR_NONE;
}

int PxmMakeErrorStr(const PXMERRORREC* record, char* text, int size) {
  if (record == nullptr || text == nullptr || size < 1) return PXMERR_ARGUMENT;
  const LastError& last = ThreadError();
  // The kept text belongs to one failure only. After a second failure the thread's serial is 2, so
  // a record with serial 1 gets the general text of its code; serial 0 never matches.
  const bool latest = record->serial != 0 && record->serial == last.record.serial &&
                      record->code == last.record.code;
  const std::string full = latest ? last.text : GeneralText(record->code);
  // Cut before a UTF-8 continuation byte, never inside a character.
  std::size_t length = std::min(full.size(), static_cast<std::size_t>(size - 1));
  // With a two-byte character at bytes 122 and 123 and size 124, the length starts at 123, where a
  // continuation byte stands, and steps back to 122.
  if (length < full.size()) {
    while (length > 0 && (static_cast<unsigned char>(full[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(text, full.data(), length);
  text[length] = '\0';
  return PXMERR_NONE;
}

int PxmGetHandleCount(void) {
  Table& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Counts both kinds together.
  return static_cast<int>(table.live.size());
}

}  // extern "C"
