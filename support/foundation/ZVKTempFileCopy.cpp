#include "ZVKTempFileCopy.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "ZVKFiles.h"

namespace {

bool IsPlainAscii(const wchar_t* text) {
  for (; *text != L'\0'; ++text) {
    if (*text < 32 || *text > 127) return false;
  }
  return true;
}

// An existing file, not a folder; the name is taken literally, not as a
// pattern.
bool IsFile(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

CZVKString ZVKReserveSiblingFile(const wchar_t* path) {
  const CZVKString given(path != nullptr ? path : L"");
  const int separator = std::max(given.ReverseFind(L'/'), given.ReverseFind(L'\\'));
  const CZVKString folder = given.Left(separator + 1);  // with its separator; empty for none
  static std::atomic<unsigned> next{GetTickCount()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[16];
    std::swprintf(name, sizeof name / sizeof name[0], L"zvk%X.tmp", next.fetch_add(1) & 0xFFFFu);
    CZVKString candidate = folder;
    candidate.Append(name);
    const HANDLE file = CreateFileW(candidate.AsWide(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return candidate;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return CZVKString();
}

ZVKTempFileCopy::ZVKTempFileCopy(const wchar_t* path, bool copyIn, bool deleteWorking)
    : m_deleteWorking(deleteWorking), m_copyIn(copyIn), m_path(path) {}

ZVKTempFileCopy::~ZVKTempFileCopy() {
  // A copy made for reading never writes back.
  if (!m_copyIn && m_workingPath.Length() > 0 && DiffersFromGiven() &&
      IsFile(m_workingPath.AsWide()))
    CopyBack();
  if (m_deleteWorking && m_workingPath.Length() > 0) DeleteFileW(m_workingPath.AsWide());
}

const CZVKString& ZVKTempFileCopy::WorkingPath() {
  if (m_workingPath.Length() > 0) return m_workingPath;
  if (IsPlainAscii(m_path.AsWide())) {
    m_workingPath = m_path;
    m_deleteWorking = false;
    return m_workingPath;
  }
  // The system's empty placeholder under the bare name stays in the temp
  // folder; it keeps the name with the extension from being handed out again.
  // The '.' is added even without an extension, so the working file is never
  // the placeholder itself, which would pass for a written copy.
  CZVKString working;
  if (!working.MakeTempFileName()) return m_workingPath;
  working.AppendChar(L'.');
  working.Append(ZVKGetFileExtension(m_path.AsWide()).GetString());
  m_workingPath = working;
  if (m_copyIn) CopyFileW(m_path.AsWide(), m_workingPath.AsWide(), FALSE);
  return m_workingPath;
}

bool ZVKTempFileCopy::IsWorkingCopy() {
  WorkingPath();
  return DiffersFromGiven();
}

bool ZVKTempFileCopy::DiffersFromGiven() const {
  return m_workingPath.CompareNoCase(m_path.AsWide()) != 0;
}

void ZVKTempFileCopy::CopyBack() const {
  const CString folder = ZVKGetFolderPart(m_path.AsWide());
  if (!folder.IsEmpty() && !ZVKPathIsDirectory(folder)) ZVKCreateDirectoryPath(folder);
  // Failures are not reported; they only must not cost the original.
  const CZVKString staging = ZVKReserveSiblingFile(m_path.AsWide());
  if (staging.Length() == 0) return;
  if (!CopyFileW(m_workingPath.AsWide(), staging.AsWide(), FALSE) ||
      !MoveFileExW(staging.AsWide(), m_path.AsWide(), MOVEFILE_REPLACE_EXISTING))
    DeleteFileW(staging.AsWide());
}
