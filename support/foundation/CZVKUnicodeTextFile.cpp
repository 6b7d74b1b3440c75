#include "CZVKUnicodeTextFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

#include <win32/Text.h>

#include "CZVKString.h"
#include "CZVK_UTF.h"

namespace {

constexpr BYTE kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};
constexpr BYTE kUtf16Mark[2] = {0xFF, 0xFE};
constexpr int kOpenTries = 100;
// Lines are read in blocks of this many bytes.
constexpr std::size_t kReadAheadSize = 64 * 1024;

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

constexpr wchar_t kReplacement = 0xFFFD;

// Decodes a line by the lax UTF-8 rules (ZVKLaxUtf8CodePoint). A code point
// that wide text cannot hold becomes U+FFFD too: a bad sequence costs one
// character, not the line. The text ends at a zero byte.
void DecodeLaxUtf8(const std::string& bytes, std::wstring& text) {
  text.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end && *p != 0) {
    const std::uint32_t c = ZVKLaxUtf8CodePoint(p, end);
    text.push_back(ZVKIsWideCodePoint(c) ? static_cast<wchar_t>(c) : kReplacement);
  }
}

}  // namespace

BOOL CZVKUnicodeTextFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // An object that is open already is refused; waiting would not change that.
  if (m_hFile != hFileNull) return CFile::Open(lpszFileName, nOpenFlags, pError);
  for (int attempt = 1; !CFile::Open(lpszFileName, nOpenFlags, pError); ++attempt) {
    if (attempt == kOpenTries || !IsExistingFile(lpszFileName)) return FALSE;
    Sleep(RetryDelay());
  }
  ForgetReadAhead();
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

bool CZVKUnicodeTextFile::AtStart() const {
  // Asked before every line: known from the block without asking the system.
  if (m_readEnd > 0) return m_readAheadStart + m_readAt == 0;
  return CFile::GetPosition() == 0;
}

bool CZVKUnicodeTextFile::EnsureUnread(std::size_t count) {
  if (Unread() >= count) return true;
  if (m_readEnd == 0) {
    m_readAheadStart = CFile::GetPosition();
  } else {
    // The unread rest moves to the front of the block.
    std::memmove(m_readAhead.data(), m_readAhead.data() + m_readAt, Unread());
    m_readAheadStart += m_readAt;
    m_readEnd -= m_readAt;
    m_readAt = 0;
  }
  if (m_readAhead.empty()) m_readAhead.resize(kReadAheadSize);
  m_readEnd += CFile::Read(m_readAhead.data() + m_readEnd,
                           static_cast<UINT>(m_readAhead.size() - m_readEnd));
  return Unread() >= count;
}

void CZVKUnicodeTextFile::ForgetReadAhead() {
  m_readAt = 0;
  m_readEnd = 0;
}

void CZVKUnicodeTextFile::SettlePosition() {
  const std::size_t unread = Unread();
  ForgetReadAhead();
  if (unread > 0) CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

UINT CZVKUnicodeTextFile::Read(void* lpBuf, UINT nCount) {
  const UINT taken = static_cast<UINT>(std::min<std::size_t>(nCount, Unread()));
  if (taken > 0) {
    std::memcpy(lpBuf, m_readAhead.data() + m_readAt, taken);
    m_readAt += taken;
  }
  if (taken == nCount) return taken;
  // The block is used up: the file stands where the caller reads on.
  m_readAt = 0;
  m_readEnd = 0;
  return taken + CFile::Read(static_cast<BYTE*>(lpBuf) + taken, nCount - taken);
}

void CZVKUnicodeTextFile::Write(const void* lpBuf, UINT nCount) {
  SettlePosition();
  CFile::Write(lpBuf, nCount);
}

ULONGLONG CZVKUnicodeTextFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (nFrom == current) lOff -= static_cast<LONGLONG>(Unread());
  ForgetReadAhead();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CZVKUnicodeTextFile::GetPosition() const { return CFile::GetPosition() - Unread(); }

void CZVKUnicodeTextFile::Close() {
  ForgetReadAhead();
  CFile::Close();
}

bool CZVKUnicodeTextFile::ReadLine(CZVKString& line) {
  line.Set(L"");
  if (AtStart() && !ReadMark()) return false;
  return m_bUtf8 ? ReadUtf8Line(line) : ReadUtf16Line(line);
}

bool CZVKUnicodeTextFile::ReadUtf8Line(CZVKString& line) {
  m_lineBytes.clear();
  bool ended = false;
  while (EnsureUnread(1)) {
    const BYTE* begin = m_readAhead.data() + m_readAt;
    const BYTE* end = m_readAhead.data() + m_readEnd;
    const BYTE* stop = begin;
    while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
    m_lineBytes.append(begin, stop);
    m_readAt += static_cast<std::size_t>(stop - begin);
    if (stop < end) {
      ++m_readAt;
      if (*stop == '\r' && EnsureUnread(1) && m_readAhead[m_readAt] == '\n') ++m_readAt;
      ended = true;
      break;
    }
  }
  DecodeLaxUtf8(m_lineBytes, m_lineText);
  line.SetCount(m_lineText.data(), static_cast<int>(m_lineText.size()));
  return ended;
}

bool CZVKUnicodeTextFile::ReadUtf16Line(CZVKString& line) {
  m_lineUnits.clear();
  auto unitAt = [this](std::size_t at) {
    return static_cast<char16_t>(m_readAhead[at] | (m_readAhead[at + 1] << 8));
  };
  bool ended = false;
  while (EnsureUnread(2)) {
    const char16_t unit = unitAt(m_readAt);
    m_readAt += 2;
    if (unit == u'\r' || unit == u'\n') {
      if (unit == u'\r' && EnsureUnread(2) && unitAt(m_readAt) == u'\n') m_readAt += 2;
      ended = true;
      break;
    }
    m_lineUnits.push_back(unit);
  }
  // A last odd byte at the end of the file is no unit.
  if (!ended) m_readAt = m_readEnd;
  // Null units and byte-order marks are dropped after decoding, so that they
  // still part a surrogate pair they stand in.
  m_lineText = orvex::FromUtf16(m_lineUnits);
  std::erase_if(m_lineText, [](wchar_t c) { return c == L'\0' || c == 0xFFFE; });
  line.SetCount(m_lineText.data(), static_cast<int>(m_lineText.size()));
  return ended;
}

void CZVKUnicodeTextFile::SetLength(ULONGLONG dwNewLen) {
  SettlePosition();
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
