#include "ZVKFileDelete.h"

#include <string>

#include "ZVKFiles.h"

bool ZVKClearReadOnly(const wchar_t* path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY) != FALSE;
}

bool ZVKDeleteFile(const wchar_t* path, HWND owner) {
  if (path == nullptr || !ZVKFileExists(path)) return false;
  ZVKClearReadOnly(path);
  // The shell takes a list of paths ended by an empty one. The buffer fits the
  // path, however long: a path cut to a fixed size could name another file.
  std::wstring from(path);
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation = {};
  operation.hwnd = owner;
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
  return SHFileOperationW(&operation) == 0;
}
