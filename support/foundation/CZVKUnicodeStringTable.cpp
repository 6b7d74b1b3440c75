/*
 * Fills a map from numbers to texts at the first look-up and answers from it. EnsureLoaded calls
 * the virtual Load, which gets lines from ReadLine, takes them apart with ParseId and ParseQuoted,
 * and hands the results to AddString. AddString may also run before any load: it starts none, and
 * its text then wins over the file's text for the same id. Three flags decide whether a look-up
 * loads, so a failed file is not tried again.
 */
#include "CZVKUnicodeStringTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "ZVKCLocale.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"

namespace {

// Sets a flag for a scope and puts the old value back.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
  ~FlagScope() { m_flag = m_old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};

// A file read for the lines of a table: a block at a time, whatever the
// reader asks for.
class BlockReadFile : public CFile {
 public:
  // Returns less than nCount only when the file gives no more bytes. The underlying file position
  // runs ahead of the bytes handed out, by up to one block, so seeking or asking the position
  // would not match what the reader has consumed.
  UINT Read(void* lpBuf, UINT nCount) override {
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
      if (m_at == m_end) {
        if (m_block.empty()) m_block.resize(64 * 1024);
        m_at = 0;
        m_end = CFile::Read(m_block.data(), static_cast<UINT>(m_block.size()));
        if (m_end == 0) break;
      }
      const UINT take = std::min<UINT>(nCount - done, static_cast<UINT>(m_end - m_at));
      std::memcpy(out + done, m_block.data() + m_at, take);
      m_at += take;
      done += take;
    }
    return done;
  }

 private:
  std::vector<BYTE> m_block;
  std::size_t m_at = 0;
  std::size_t m_end = 0;
};

bool AllZeros(const CZVKString& text) {
  const wchar_t* p = text.AsWide();
  if (*p == L'\0') return false;
  for (; *p != L'\0'; ++p) {
    if (*p != L'0') return false;
  }
  return true;
}

}  // namespace

CZVKUnicodeStringTable::CZVKUnicodeStringTable(const wchar_t* path, int highestId, int lowestId)
    : m_path(path), m_highestId(highestId), m_lowestId(lowestId) {}

CZVKUnicodeStringTable::~CZVKUnicodeStringTable() = default;

CZVKString CZVKUnicodeStringTable::MissingText(int id) { return ZVKFormat(L"??? [%d]", id); }

bool CZVKUnicodeStringTable::EnsureLoaded() {
  // While AddString runs, this answer keeps it from loading the file again from inside Load.
  if (m_loaded || m_adding) return true;
  if (m_failed) return false;
  if (Load(m_path.AsWide())) {
    m_loaded = true;
    return true;
  }
  // Reported once: the file will not become readable by asking at every look-up.
  m_failed = true;
  MessageBoxW(nullptr, L"Error populating string table", L"String Table Error", MB_OK);
  return false;
}

CZVKString CZVKUnicodeStringTable::GetString(int id) {
  EnsureLoaded();
  auto it = m_texts.find(id);
  // A failed load ends here too, though texts put in by AddString are still found.
  if (it == m_texts.end()) return MissingText(id);
  return it->second;
}

const wchar_t* CZVKUnicodeStringTable::Text(int id) {
  EnsureLoaded();
  auto it = m_texts.find(id);
  return it != m_texts.end() ? it->second.AsWide() : nullptr;
}

bool CZVKUnicodeStringTable::HasString(int id) {
  EnsureLoaded();
  return m_texts.find(id) != m_texts.end();
}

bool CZVKUnicodeStringTable::IsAssigned(int id, CZVKString& text) {
  text = GetString(id);
  return !text.EqualsNoCase(MissingText(id).AsWide());
}

bool CZVKUnicodeStringTable::AddString(int id, const wchar_t* text) {
  if (id > m_highestId || id < m_lowestId) return false;
  CZVKString copy(text);
  // The file holds one text a line, so line breaks inside a text are written as a backslash and a
  // letter.
  copy.Replace(L"\\n", L"\n");
  copy.Replace(L"\\r", L"\r");
  auto it = m_texts.end();
  {
    // Adding must not start a load of the file.
    FlagScope adding(m_adding, true);
    EnsureLoaded();
    it = m_texts.find(id);
    if (it != m_texts.end()) {
      MessageBoxW(nullptr, it->second.AsWide(), L"String already assigned", MB_OK);
      // The early return also restores m_adding, through FlagScope.
      return false;
    }
  }
  m_texts.emplace(id, copy);
  return true;
}

bool CZVKUnicodeStringTable::ParseId(const CZVKString& line, int& id, int& end) {
  const wchar_t* text = line.AsWide();
  const wchar_t* open = std::wcschr(text, L'[');
  if (open == nullptr) return false;
  const wchar_t* close = std::wcschr(open + 1, L']');
  if (close == nullptr) return false;
  const CZVKString number(open + 1, static_cast<int>(close - open - 1));
  const long long value = wcstoll_l(number.AsWide(), nullptr, 10, ZVKCLocale());
  // A number too long for long long comes back as its largest or smallest value, so it fails here
  // as well.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  // wcstoll gives 0 for text without a number too. "[000]" is id 0, while "[abc]" and "[]" are
  // refused; "[12abc]" passes as 12.
  if (value == 0 && !AllZeros(number)) return false;
  id = static_cast<int>(value);
  // The index just behind the ']': in [12] "Open" it is 4, where ParseQuoted starts looking.
  end = static_cast<int>(close - text) + 1;
  return true;
}

bool CZVKUnicodeStringTable::ParseQuoted(const CZVKString& line, int from, CZVKString& text) {
  const wchar_t* start = line.PointerAt(from);
  const wchar_t* open = std::wcschr(start, L'"');
  if (open == nullptr) return false;
  const wchar_t* close = std::wcschr(open + 1, L'"');
  if (close == nullptr) return false;
  // There is no escape for a quotation mark: the text ends at the next one, and may be empty.
  text = CZVKString(open + 1, static_cast<int>(close - open - 1));
  return true;
}

bool CZVKUnicodeStringTable::ReadLine(CFile& file, CZVKString& line) {
  line = L"";
  bool pendingCr = false;
  for (;;) {
    BYTE unit[2];
    if (file.Read(unit, 2) < 2) return false;
    // Low byte first. A byte-order mark is not treated specially; it joins the first line, where
    // ParseId passes over it while looking for '['.
    const wchar_t c = static_cast<wchar_t>(unit[0] | (unit[1] << 8));
    if (pendingCr && c == L'\n') return true;
    // A CR that no LF follows and an LF after anything but CR are dropped.
    pendingCr = c == L'\r';
    if (c != L'\r' && c != L'\n') line.AppendChar(c);
  }
}

bool CZVKUnicodeStringTable::Load(const wchar_t* path) {
  BlockReadFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  try {
    CZVKString line;
    while (ReadLine(file, line)) {
      const int comment = line.FindOneOf(L";");
      // The cut comes before the quotes are looked at, so a ';' inside a text counts too: [5]
      // "a;b" loses its closing quote and the line is skipped.
      if (comment >= 0) line.Truncate(comment);
      if (line.Length() == 0) continue;
      int id = 0;
      int end = 0;
      CZVKString text;
      // Malformed lines, ids out of range and duplicates do not make the load fail.
      if (ParseId(line, id, end) && ParseQuoted(line, end, text)) AddString(id, text.AsWide());
    }
  } catch (CFileException* e) {
    // MFC throws exceptions by pointer, so the handler must free them. Texts added before the
    // error stay in the table.
    e->Delete();
    return false;
  }
  return true;
}
