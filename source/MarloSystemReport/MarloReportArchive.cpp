/*
 * Supplies the zip library with file access built on Win32 handles, through a table of callbacks.
 * Open allocates one record per stream, the other callbacks receive it as their stream argument,
 * and Close frees it. A write limit shared by the whole process can make writes fail early.
 */
#include "MarloReportArchive.h"

#include <windows.h>

#include <atomic>

namespace {

// Negative means no limit; 0 refuses every write that has bytes in it.
std::atomic<std::int64_t> g_writeLimit{-1};

struct ArchiveFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  // Once set, this stays set until Close, so Error still reports an early failure after later
  // calls succeed.
  bool failed = false;
};

voidpf Open(voidpf, const void* path, int mode) {
  const bool create = (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0;
  const DWORD access = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ
                           ? GENERIC_READ
                           : GENERIC_READ | GENERIC_WRITE;
  // The path must point to wide characters, though its type does not say so. Share mode 0 keeps
  // others from opening the file meanwhile.
  HANDLE handle = CreateFileW(static_cast<const wchar_t*>(path), access, 0, nullptr,
                              create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  auto* file = new ArchiveFile;
  file->handle = handle;
  return file;
}

uLong Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* file = static_cast<ArchiveFile*>(stream);
  DWORD done = 0;
  // Reading at the end of the file succeeds with 0 bytes and is not marked as a failure.
  if (!ReadFile(file->handle, buffer, static_cast<DWORD>(size), &done, nullptr)) {
    file->failed = true;
    return 0;
  }
  return done;
}

ZPOS64_T Tell(voidpf, voidpf stream) {
  auto* file = static_cast<ArchiveFile*>(stream);
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file->handle, zero, &position, FILE_CURRENT)) {
    file->failed = true;
    return static_cast<ZPOS64_T>(-1);
  }
  return static_cast<ZPOS64_T>(position.QuadPart);
}

uLong Write(voidpf opaque, voidpf stream, const void* buffer, uLong size) {
  auto* file = static_cast<ArchiveFile*>(stream);
  const std::int64_t limit = g_writeLimit.load();
  // The limit applies to the end position of a write, not to the bytes written in total. With a
  // limit of 100, 10 bytes at position 90 pass, while 11 are refused whole.
  if (limit >= 0 &&
      static_cast<std::int64_t>(Tell(opaque, stream)) + static_cast<std::int64_t>(size) > limit) {
    file->failed = true;
    return 0;
  }
  DWORD done = 0;
  if (!WriteFile(file->handle, buffer, static_cast<DWORD>(size), &done, nullptr) || done != size) {
    file->failed = true;
    return done;
  }
  return done;
}

long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* file = static_cast<ArchiveFile*>(stream);
  DWORD method = FILE_BEGIN;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) method = FILE_CURRENT;
  else if (origin == ZLIB_FILEFUNC_SEEK_END) method = FILE_END;
  LARGE_INTEGER distance{};
  // A negative distance that was wrapped into the unsigned offset turns negative again here, so
  // backward seeks work.
  distance.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file->handle, distance, nullptr, method)) {
    file->failed = true;
    return -1;
  }
  return 0;
}

int Close(voidpf, voidpf stream) {
  auto* file = static_cast<ArchiveFile*>(stream);
  // The record is freed even when closing the handle fails, so Error must be asked before Close.
  const bool closed = CloseHandle(file->handle) != FALSE;
  delete file;
  return closed ? 0 : -1;
}

int Error(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->failed ? 1 : 0; }

}  // namespace

zlib_filefunc64_def MarloReportArchiveFileFunctions() {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = &Open;
  functions.zread_file = &Read;
  functions.zwrite_file = &Write;
  functions.ztell64_file = &Tell;
  functions.zseek64_file = &Seek;
  functions.zclose_file = &Close;
  functions.zerror_file = &Error;
  functions.opaque = nullptr;
  return functions;
}

void MarloSetReportArchiveWriteLimit(std::int64_t bytes) { g_writeLimit.store(bytes); }
