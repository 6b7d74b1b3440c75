#include "CZVKUnicodeTextFile.h"

#include <random>

#include "CZVKSimpleByteArray.h"
#include "CZVKString.h"
#include "CZVK_UTF.h"

namespace {

constexpr BYTE kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};
constexpr BYTE kUtf16Mark[2] = {0xFF, 0xFE};
constexpr int kOpenTries = 100;

// About 100 ms, spread a little so that two programs waiting for each other's
// file do not keep colliding. The generator is our own: the process-wide rand
// belongs to the host and other callers, whose sequences we must not disturb.
DWORD RetryDelay() {
  thread_local std::minstd_rand generator{std::random_device{}()};
  std::uniform_int_distribution<int> r(0, 32767);
  return static_cast<DWORD>((r(generator) / 32767.0 - 0.5) * 10 + 100);
}

// Only a file that is there can become free; anything else will not change by
// waiting.
bool IsExistingFile(LPCWSTR path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsHighSurrogate(DWORD unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(DWORD unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

BOOL CZVKUnicodeTextFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // An object that is open already is refused; waiting would not change that.
  if (m_hFile != hFileNull) return CFile::Open(lpszFileName, nOpenFlags, pError);
  for (int attempt = 1; !CFile::Open(lpszFileName, nOpenFlags, pError); ++attempt) {
    if (attempt == kOpenTries || !IsExistingFile(lpszFileName)) return FALSE;
    Sleep(RetryDelay());
  }
  try {
    // A file kept by modeNoTruncate keeps its own mark; only an empty one gets ours.
    if ((nOpenFlags & modeCreate) && GetLength() == 0) {
      WriteMark();
      return TRUE;
    }
    BYTE mark[3] = {};
    const UINT got = Read(mark, 3);
    bool known = true;
    if (got == 3 && mark[0] == kUtf8Mark[0] && mark[1] == kUtf8Mark[1] && mark[2] == kUtf8Mark[2])
      m_bUtf8 = true;
    else if (got >= 2 && mark[0] == kUtf16Mark[0] && mark[1] == kUtf16Mark[1])
      m_bUtf8 = false;
    else
      known = false;
    if (known) {
      // ReadLine reads the mark again at the start of the file.
      SeekToBegin();
      return TRUE;
    }
  } catch (CFileException* e) {
    e->Delete();
  }
  try {
    Close();
  } catch (CFileException* e) {
    e->Delete();
  }
  return FALSE;
}

bool CZVKUnicodeTextFile::ReadMark() {
  BYTE mark[3] = {};
  const UINT size = MarkSize();
  if (Read(mark, size) != size) return false;
  const BYTE* expected = m_bUtf8 ? kUtf8Mark : kUtf16Mark;
  for (UINT i = 0; i < size; ++i)
    if (mark[i] != expected[i]) return false;
  return true;
}

void CZVKUnicodeTextFile::WriteMark() {
  if (m_bUtf8)
    Write(kUtf8Mark, sizeof kUtf8Mark);
  else
    Write(kUtf16Mark, sizeof kUtf16Mark);
}

bool CZVKUnicodeTextFile::ReadLine(CZVKString& line) {
  line.Set(L"");
  if (GetPosition() == 0 && !ReadMark()) return false;
  return m_bUtf8 ? ReadUtf8Line(line) : ReadUtf16Line(line);
}

bool CZVKUnicodeTextFile::ReadUtf8Line(CZVKString& line) {
  CZVKSimpleByteArray bytes(100);
  bool afterCr = false;
  bool ended = false;
  BYTE b = 0;
  while (Read(&b, 1) == 1) {
    if (b == '\r') {
      afterCr = true;
    } else if (b == '\n' && afterCr) {
      ended = true;
      break;
    } else {
      bytes.Append(&b, 1);
    }
  }
  if (bytes.Data() != nullptr) {
    // The array keeps a spare byte behind its capacity for the terminator.
    bytes.Data()[bytes.Count()] = 0;
    CZVK_UTF utf;
    utf.SetUtf8(reinterpret_cast<const char*>(bytes.Data()));
    line = utf.GetWide();
  }
  return ended;
}

bool CZVKUnicodeTextFile::ReadUtf16Line(CZVKString& line) {
  bool afterCr = false;
  bool ended = false;
  DWORD pendingHigh = 0;  // a high surrogate waiting for its low half
  BYTE pair[2];
  while (Read(pair, 2) == 2) {
    const DWORD unit = pair[0] | (static_cast<DWORD>(pair[1]) << 8);
    if (pendingHigh != 0) {
      if (IsLowSurrogate(unit)) {
        line.AppendChar(
            static_cast<wchar_t>((((pendingHigh & 0x3FF) << 10) | (unit & 0x3FF)) + 0x10000));
        pendingHigh = 0;
        continue;
      }
      // Unpaired: kept as it stands, like every other unit.
      line.AppendChar(static_cast<wchar_t>(pendingHigh));
      pendingHigh = 0;
    }
    if (unit == L'\r') {
      afterCr = true;
    } else if (unit == L'\n' && afterCr) {
      ended = true;
      break;
    } else if (unit == 0xFFFE) {
      continue;
    } else if (IsHighSurrogate(unit)) {
      pendingHigh = unit;
    } else {
      line.AppendChar(static_cast<wchar_t>(unit));
    }
  }
  if (pendingHigh != 0) line.AppendChar(static_cast<wchar_t>(pendingHigh));
  return ended;
}

void CZVKUnicodeTextFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen >= MarkSize()) {
    CFile::SetLength(dwNewLen);
    return;
  }
  CFile::SetLength(0);
  SeekToBegin();
  WriteMark();
}

void CZVKUnicodeTextFile::SetFilePath(LPCWSTR lpszNewName) {
  if (lpszNewName == nullptr) AfxThrowInvalidArgException();
  CFile::SetFilePath(lpszNewName);
}
