/*
 * Serves the Win32 version-information calls from a version record stored in a named section of a
 * 64-bit ELF file. The size and the read call both load the record afresh from the file; the read
 * call then lays out the caller's buffer as the raw record followed by a widened copy of its
 * 16-bit units. The query call works on that buffer alone, walking the record's tree by key, and
 * points into the widened copy for text and into the raw record for the rest. So a queried block
 * must have been filled by the read call here.
 */
#include "win32/Version.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "UniqueFd.h"
#include "Utf.h"
#include "win32/Errors.h"

namespace {

constexpr const char* kSection = ".orvex_version";

// Reads exactly `size` bytes or fails: pread may return less than asked, so the loop goes on from
// where it stopped, and end of file counts as failure.
bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t size) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = pread(fd, out, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The record's bytes from the file's section; 0 on success, else the error.
DWORD ReadRecord(LPCWSTR path, std::vector<unsigned char>& record) {
  record.clear();
  if (path == nullptr || *path == 0) return ERROR_FILE_NOT_FOUND;
  // Never waits on a FIFO for a writer; only a regular file has a record.
  orvex::win32::UniqueFd fd(
      open(orvex::win32::NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return ERROR_RESOURCE_TYPE_NOT_FOUND;
  Elf64_Ehdr header;
  if (!ReadAt(fd.Get(), 0, &header, sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
    return ERROR_RESOURCE_TYPE_NOT_FOUND;
  // The check above requires e_shstrndx to be below e_shnum, so there is at least one section and
  // the index used below is in range.
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(fd.Get(), header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
    return ERROR_RESOURCE_TYPE_NOT_FOUND;
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  if (names.sh_size > (1u << 24)) return ERROR_RESOURCE_TYPE_NOT_FOUND;
  // One extra zero byte ends the last name even if the table itself does not, so the strcmp below
  // stays inside the buffer.
  std::vector<char> text(names.sh_size + 1, 0);
  if (!ReadAt(fd.Get(), names.sh_offset, text.data(), names.sh_size))
    return ERROR_RESOURCE_TYPE_NOT_FOUND;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name >= names.sh_size || std::strcmp(&text[section.sh_name], kSection) != 0)
      continue;
    if (section.sh_type == SHT_NOBITS || section.sh_size < 6 || section.sh_size > 0xFFFF)
      return ERROR_RESOURCE_DATA_NOT_FOUND;
    record.resize(section.sh_size);
    if (!ReadAt(fd.Get(), section.sh_offset, record.data(), record.size()))
      return ERROR_RESOURCE_DATA_NOT_FOUND;
    // The record's first word is its own length. The section may be longer, and what follows the
    // record is cut off; a length below the six-byte node header or beyond the section is refused.
    std::uint16_t length;
    std::memcpy(&length, record.data(), 2);
    if (length < 6 || length > record.size()) return ERROR_RESOURCE_DATA_NOT_FOUND;
    record.resize(length);
    return 0;
  }
  return ERROR_RESOURCE_TYPE_NOT_FOUND;
}

// Rounds up to a multiple of four so that the wide copy is aligned: a record of 10 bytes puts it
// at 12.
std::size_t MirrorOffset(std::size_t recordSize) { return (recordSize + 3) & ~std::size_t{3}; }

// The wide copy has one unit more than the record, a closing zero. With a four-byte wchar_t, 10
// record bytes need 12 + 6 * 4 = 36 bytes.
DWORD NeededSize(std::size_t recordSize) {
  return static_cast<DWORD>(MirrorOffset(recordSize) + (recordSize / 2 + 1) * sizeof(wchar_t));
}

std::uint16_t Word(const unsigned char* block, std::size_t at) {
  std::uint16_t value;
  std::memcpy(&value, block + at, 2);
  return value;
}

// One node of the record: where it starts and ends, its key and its value.
struct Node {
  std::size_t start = 0;
  std::size_t end = 0;
  std::u16string key;
  std::size_t value = 0;
  std::size_t valueBytes = 0;
  std::size_t valueLength = 0;
  std::size_t children = 0;
};

// Parses one node at `at`, which must lie wholly below `limit`: three words (length, value length,
// type), a zero-terminated key, padding, the value, then the children. Offsets count from the
// block's start, so the rounding to four matches the record's own alignment. With a 15-unit key in
// the root, the key ends at 6 + 32 = 38 and the value starts at 40.
bool ReadNode(const unsigned char* block, std::size_t at, std::size_t limit, Node& node) {
  if (at + 6 > limit) return false;
  const std::size_t length = Word(block, at);
  if (length < 6 || at + length > limit) return false;
  node.start = at;
  node.end = at + length;
  node.valueLength = Word(block, at + 2);
  const bool text = Word(block, at + 4) == 1;
  node.key.clear();
  std::size_t p = at + 6;
  for (;; p += 2) {
    if (p + 2 > node.end) return false;
    const char16_t unit = Word(block, p);
    if (unit == 0) break;
    node.key.push_back(unit);
  }
  node.value = (p + 2 + 3) & ~std::size_t{3};
  // Text values give their length in 16-bit units, binary ones in bytes.
  node.valueBytes = text ? node.valueLength * 2 : node.valueLength;
  if (node.value + node.valueBytes > node.end) return false;
  node.children = (node.value + node.valueBytes + 3) & ~std::size_t{3};
  return true;
}

bool SameKey(const std::u16string& key, const std::wstring& wanted) {
  if (key.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (std::towlower(static_cast<wint_t>(key[i])) != std::towlower(static_cast<wint_t>(wanted[i])))
      return false;
  return true;
}

}  // namespace

extern "C" {

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle != nullptr) *lpdwHandle = 0;
  std::vector<unsigned char> record;
  if (const DWORD error = ReadRecord(lptstrFilename, record)) {
    SetLastError(error);
    return 0;
  }
  return NeededSize(record.size());
}

BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  std::vector<unsigned char> record;
  if (const DWORD error = ReadRecord(lptstrFilename, record)) {
    SetLastError(error);
    return FALSE;
  }
  if (lpData == nullptr || dwLen < NeededSize(record.size())) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* out = static_cast<unsigned char*>(lpData);
  std::memcpy(out, record.data(), record.size());
  std::memset(out + record.size(), 0, MirrorOffset(record.size()) - record.size());
  // Every 16-bit unit widened in place of its index, so a text's wide form
  // sits at twice its offset in the mirror.
  for (std::size_t i = 0; i < record.size() / 2 + 1; ++i) {
    const wchar_t unit = 2 * i + 1 < record.size() ? Word(record.data(), 2 * i) : 0;
    std::memcpy(out + MirrorOffset(record.size()) + i * sizeof(wchar_t), &unit, sizeof unit);
  }
  return TRUE;
}

BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (pBlock == nullptr || lpSubBlock == nullptr || lplpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* block = static_cast<const unsigned char*>(pBlock);
  Node node;
  if (!ReadNode(block, 0, Word(block, 0), node)) return FALSE;
  std::wstring path(lpSubBlock);
  std::size_t p = 0;
  while (true) {
    while (p < path.size() && (path[p] == L'\\' || path[p] == L'/')) ++p;
    if (p >= path.size()) break;
    std::size_t q = p;
    while (q < path.size() && path[q] != L'\\' && path[q] != L'/') ++q;
    const std::wstring part = path.substr(p, q - p);
    p = q;
    Node child;
    bool found = false;
    // Siblings start on the next multiple of four after the previous one's end. ReadNode refuses
    // lengths below six, so each round moves forward.
    for (std::size_t at = node.children; at < node.end; at = (child.end + 3) & ~std::size_t{3}) {
      if (!ReadNode(block, at, node.end, child)) break;
      if (SameKey(child.key, part)) {
        found = true;
        break;
      }
    }
    if (!found) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
    node = child;
  }
  const bool text = Word(block, node.start + 4) == 1;
  if (node.start != 0 && text) {
    // Halving the byte offset gives the unit's index in the wide copy: a value at byte 64 is unit
    // 32, found 128 bytes into a copy with four-byte characters. The caller gets a pointer into
    // its own block, good as long as that block lives.
    const std::size_t mirror = MirrorOffset(Word(block, 0));
    *lplpBuffer = const_cast<unsigned char*>(block + mirror + node.value / 2 * sizeof(wchar_t));
  } else {
    *lplpBuffer = const_cast<unsigned char*>(block + node.value);
  }
  if (puLen != nullptr) *puLen = static_cast<UINT>(node.valueLength);
  // An empty value is a success for a named child, but not for the root.
  return node.valueLength != 0 || node.start != 0 ? TRUE : FALSE;
}

}  // extern "C"
