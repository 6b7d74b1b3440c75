// The XML tree's operations that only the core plug-in uses: detaching and
// deleting children, the order-independent checksum, writing in blocks, the
// file writer of a node and the file reader of the root.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CZVKException.h"
#include "CZVKUnicodeTextFile.h"
#include "CZVK_UTF.h"
#include "CZVK_XMLNode.h"
#include "ZVKAllocator.h"
#include "ZVKFiles.h"

namespace {

// Measures a block with the writer, then writes it into a block of its own.
template <typename Writer>
void AppendBlock(CZVK_XMLTextList& list, Writer write) {
  const std::size_t needed = write(nullptr, 0);
  std::wstring block(needed, L'\0');
  write(block.data(), needed);
  list.push_back(std::move(block));
}

// Writes go to the file in blocks of this many bytes.
constexpr std::size_t kFileBlock = 1 << 20;

[[noreturn]] void FailFile(ZVKXmlErrorType code, const wchar_t* text) {
  throw CZVK_XMLException(code, CZVKString(text));
}

}  // namespace

// Children

CZVK_XMLNode* CZVK_XMLNode::DetachChild(CZVK_XMLNode* child) {
  if (child == nullptr) return nullptr;
  LockScope lock(m_lock);
  if (child->m_parent != this) return nullptr;
  CZVK_XMLNode* previous = nullptr;
  CZVK_XMLNode* node = m_firstChild;
  while (node != nullptr && node != child) {
    previous = node;
    node = node->m_nextSibling;
  }
  if (node == nullptr) return nullptr;
  if (previous != nullptr) {
    LockScope previousLock(previous->m_lock);
    previous->m_nextSibling = child->m_nextSibling;
  } else {
    m_firstChild = child->m_nextSibling;
  }
  if (LastChild() == child) SetLastChild(previous);
  // A parent link kept would outlive this node and lead a later Depth,
  // GetRoot or read into freed memory.
  TouchChildren();
  LockScope childLock(child->m_lock);
  child->m_parent = nullptr;
  return child;
}

bool CZVK_XMLNode::DeleteChild(CZVK_XMLNode* child) {
  if (child == nullptr) return false;
  LockScope lock(m_lock);
  if (DetachChild(child) == nullptr) return false;
  delete child;
  return true;
}

// Checksums

DWORD CZVK_XMLProperty::DataHash() const { return GetName().Crc() ^ TextForm(true).Crc(); }

DWORD CZVK_XMLNode::DataHash() const {
  LockScope lock(m_lock);
  std::vector<std::int32_t> properties;
  if (DefaultAhead()) {
    properties.push_back(static_cast<std::int32_t>(CZVK_XMLProperty::Implicit()->DataHash()));
  }
  for (const CZVK_XMLProperty* p = m_firstProperty; p != nullptr; p = p->m_next) {
    properties.push_back(static_cast<std::int32_t>(p->DataHash()));
  }
  std::vector<std::int32_t> children;
  for (const CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
    children.push_back(static_cast<std::int32_t>(child->DataHash()));
  }
  std::sort(properties.begin(), properties.end());
  std::sort(children.begin(), children.end());

  std::uint32_t hash = GetTagName().Crc();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    hash ^= std::rotl(static_cast<std::uint32_t>(properties[i]), static_cast<int>(i % 32));
  }
  const std::size_t n = properties.size();
  for (std::size_t j = 0; j < children.size(); ++j) {
    hash ^= std::rotl(static_cast<std::uint32_t>(children[j]), static_cast<int>((n + j) % 32));
  }
  return hash;
}

// Writing in blocks

void CZVK_XMLNode::WriteToTextList(CZVK_XMLTextList& list, bool pretty, bool keepEndTag,
                                   bool sorted) const {
  LockScope lock(m_lock);
  AppendBlock(list, [&](wchar_t* buffer, std::size_t room) {
    return WriteHeader(buffer, room, pretty, keepEndTag, sorted);
  });
  WriteChildrenToTextList(list, pretty, keepEndTag, sorted);
  AppendBlock(list, [&](wchar_t* buffer, std::size_t room) {
    return WriteFooter(buffer, room, pretty, keepEndTag, sorted);
  });
}

void CZVK_XMLNode::WriteChildrenToTextList(CZVK_XMLTextList& list, bool pretty, bool keepEndTag,
                                           bool sorted) const {
  LockScope lock(m_lock);
  for (const CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
    child->WriteToTextList(list, pretty, keepEndTag, sorted);
  }
}

// The file writer: one pass through the tree into blocks of bytes, each
// written to the file when it is full.

bool CZVK_XMLNode::WriteToFile(const wchar_t* path, bool pretty, bool utf8, bool sorted) const {
  if (path == nullptr) return false;
  CZVKUnicodeTextFile file(utf8);
  try {
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
      return false;
    }
    const bool written = WriteToBytes(
        [&](const char* bytes, std::size_t count) {
          while (count > 0) {
            const UINT n = static_cast<UINT>(std::min<std::size_t>(count, kFileBlock));
            file.Write(bytes, n);
            bytes += n;
            count -= n;
          }
        },
        !utf8, pretty, sorted, kFileBlock);
    if (!written) return false;
    file.Close();
  } catch (CFileException* e) {
    // A failed write must not pass for a written file.
    e->Delete();
    return false;
  }
  return true;
}

// The root

CZVK_XMLRootNode::CZVK_XMLRootNode(const CZVK_XMLRootNode& other) : CZVK_XMLNode(other) {}

CZVK_XMLRootNode::CZVK_XMLRootNode(const CZVK_XMLNode& node) : CZVK_XMLNode(node) {}

void CZVK_XMLRootNode::LoadFromFile(const wchar_t* path, bool checking, bool repair) {
  std::optional<CheckedReadScope> counted;
  if (checking) counted.emplace();

  if (path == nullptr || !ZVKFileExists(path)) {
    FailFile(ZVKXmlFileNotFound, L"The file was not found");
  }
  std::unique_ptr<char[]> bytes;
  std::size_t count = 0;
  bool utf8 = false;
  // The length of the bytes' UTF-8 prefix up to the first null
  // (ZVKXmlCleanUtf8Prefix), worked out block by block as they arrive.
  std::size_t clean = 0;
  bool cleanKnown = false;
  auto arrived = [&](const char* all, std::size_t sofar) {
    if (cleanKnown) return;
    clean += ZVKXmlCleanUtf8Prefix(all + clean, sofar - clean, true);
    // Short of the end it stops at a null byte or a bad sequence, or at one
    // that the next block may complete (at most four bytes long).
    if (clean < sofar && (all[clean] == '\0' || sofar - clean >= 4)) cleanKnown = true;
  };
  {
    CZVKUnicodeTextFile file(false);
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
      FailFile(ZVKXmlBadFile, L"The file could not be read or was not Unicode");
    }
    bool read = false;
    try {
      read = file.IsUtf8() ? file.ReadAllBytes(bytes, count, arrived)
                           : file.ReadAllBytes(bytes, count);
    } catch (CFileException* e) {
      e->Delete();
    }
    if (!read) FailFile(ZVKXmlBadFile, L"The file could not be read");
    utf8 = file.IsUtf8();
  }

  std::int64_t consumed = 0;
  try {
    if (utf8) {
      // Up to the first null: bytes that are UTF-8 throughout go straight
      // into the tree; others are decoded as they always were, and a text
      // that comes out empty is no text.
      if (clean == 0 && bytes[0] == '\0') {
        FailFile(ZVKXmlBadFile, L"The file could not be read");
      }
      if (bytes[clean] == '\0') {
        consumed = ReadCleanUtf8(bytes.get(), clean, checking, repair);
      } else {
        CZVK_UTF utf;
        utf.SetUtf8(bytes.get());
        bytes.reset();
        if (utf.GetWide().Length() == 0) FailFile(ZVKXmlBadFile, L"The file could not be read");
        consumed = ReadFromStream(utf.GetWide().AsWide(), checking, repair);
      }
    } else {
      const std::wstring text = CZVKUnicodeTextFile::Utf16LEText(bytes.get(), count);
      bytes.reset();
      if (text.empty()) FailFile(ZVKXmlBadFile, L"The file could not be read");
      consumed = ReadFromStream(text.c_str(), checking, repair);
    }
  } catch (const CZVK_XMLException& e) {
    // The reader reports a text without any element as a missing tag before
    // it has read a start tag: for a file, nothing valid was read.
    const bool nothingRead = e.ErrorType() == ZVKXmlTagNotFound && GetTagName().Length() == 0 &&
                             GetFirstChild() == nullptr;
    if (nothingRead) FailFile(ZVKXmlNoValidXml, L"No valid XML was read from the file");
    throw;
  }
  if (consumed == 0) FailFile(ZVKXmlNoValidXml, L"No valid XML was read from the file");
}
