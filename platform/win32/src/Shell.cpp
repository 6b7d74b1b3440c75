#include "win32/Shell.h"

#include <cwchar>

#include "win32/Errors.h"
#include "win32/Files.h"
#include "win32/Unsupported.h"

namespace {

bool HasWildcard(LPCWSTR path) { return std::wcspbrk(path, L"*?") != nullptr; }

int DeleteOne(LPCWSTR path) {
  // '*' and '?' are legal in file names here: a path that names an existing
  // file is that file; only one that names none would be a pattern.
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const int error = static_cast<int>(GetLastError());
    if (HasWildcard(path)) OrvexUnsupported("SHFileOperationW", "wildcards in FO_DELETE");
    return error;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    OrvexUnsupported("SHFileOperationW", "deleting a folder with FO_DELETE");
  if (!DeleteFileW(path)) return static_cast<int>(GetLastError());
  return 0;
}

}  // namespace

int WINAPI SHFileOperationW(LPSHFILEOPSTRUCTW lpFileOp) {
  if (lpFileOp == nullptr) return ERROR_INVALID_PARAMETER;
  if (lpFileOp->wFunc != FO_DELETE)
    OrvexUnsupported("SHFileOperationW", "any operation other than FO_DELETE");
  if (lpFileOp->fFlags & FOF_ALLOWUNDO)
    OrvexUnsupported("SHFileOperationW", "FOF_ALLOWUNDO (the recycle bin)");
  // Without these the shell would ask the user, which this layer does not do.
  if (!(lpFileOp->fFlags & FOF_NOCONFIRMATION) || (lpFileOp->fFlags & FOF_CONFIRMMOUSE))
    OrvexUnsupported("SHFileOperationW", "asking the user to confirm");
  lpFileOp->fAnyOperationsAborted = FALSE;
  if (lpFileOp->pFrom == nullptr || lpFileOp->pFrom[0] == L'\0') return ERROR_INVALID_PARAMETER;
  for (LPCWSTR path = lpFileOp->pFrom; *path != L'\0'; path += std::wcslen(path) + 1) {
    if (const int error = DeleteOne(path)) return error;
  }
  return 0;
}
