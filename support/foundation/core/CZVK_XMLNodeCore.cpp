// The XML tree's operations that only the core plug-in uses: detaching and
// deleting children, the order-independent checksum, writing in blocks, the
// file writer of a node and the file reader of the root.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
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

bool IsHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text with U+FFFD for every character that has no UTF-8 form (an unpaired
// surrogate, a code point beyond U+10FFFD), so that one bad character neither
// fails the write after the file was emptied nor costs the rest of the tree.
std::wstring WithUtf8Form(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint32_t>(text[i]);
    if (IsHighSurrogate(c) && i + 1 < text.size() &&
        IsLowSurrogate(static_cast<std::uint32_t>(text[i + 1]))) {
      out.push_back(text[i]);
      out.push_back(text[++i]);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFD) {
      out.push_back(L'\xFFFD');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The bytes of a block as the file stores it.
bool EncodeBlock(const std::wstring& block, bool utf8, std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (utf8) {
    CZVK_UTF utf;
    utf.SetWide(block.c_str());
    const char* encoded = utf.GetUtf8();
    if (encoded == nullptr) {
      utf.SetWide(WithUtf8Form(block).c_str());
      encoded = utf.GetUtf8();
    }
    if (encoded == nullptr) return false;
    bytes.assign(encoded, encoded + utf.GetUtf8Length());
    return true;
  }
  bytes.reserve(block.size() * 2);
  for (const wchar_t c : block) {
    unsigned char unit[4];
    const std::size_t n = ZVKWideCharToUtf16LE(c, unit);
    bytes.insert(bytes.end(), unit, unit + n);
  }
  return true;
}

[[noreturn]] void FailFile(ZVKXmlErrorType code, const wchar_t* text) {
  throw CZVK_XMLException(code, CZVKString(text));
}

}  // namespace

// Children

CZVK_XMLNode* CZVK_XMLNode::DetachChild(CZVK_XMLNode* child) {
  if (child == nullptr) return nullptr;
  CSingleLock lock(&m_lock, TRUE);
  if (child->m_parent != this) return nullptr;
  CZVK_XMLNode* previous = nullptr;
  CZVK_XMLNode* node = m_firstChild;
  while (node != nullptr && node != child) {
    previous = node;
    node = node->m_nextSibling;
  }
  if (node == nullptr) return nullptr;
  if (previous != nullptr) {
    CSingleLock previousLock(&previous->m_lock, TRUE);
    previous->m_nextSibling = child->m_nextSibling;
  } else {
    m_firstChild = child->m_nextSibling;
  }
  if (m_lastChild == child) m_lastChild = previous;
  // A parent link kept would outlive this node and lead a later Depth,
  // GetRoot or read into freed memory.
  Touch();
  CSingleLock childLock(&child->m_lock, TRUE);
  child->m_parent = nullptr;
  return child;
}

bool CZVK_XMLNode::DeleteChild(CZVK_XMLNode* child) {
  if (child == nullptr) return false;
  CSingleLock lock(&m_lock, TRUE);
  if (DetachChild(child) == nullptr) return false;
  delete child;
  return true;
}

// Checksums

DWORD CZVK_XMLProperty::DataHash() const { return m_name.Crc() ^ m_value.AsString().Crc(); }

DWORD CZVK_XMLNode::DataHash() const {
  CSingleLock lock(&m_lock, TRUE);
  std::vector<std::int32_t> properties;
  for (const CZVK_XMLProperty* p = m_firstProperty; p != nullptr; p = p->m_next) {
    properties.push_back(static_cast<std::int32_t>(p->DataHash()));
  }
  std::vector<std::int32_t> children;
  for (const CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
    children.push_back(static_cast<std::int32_t>(child->DataHash()));
  }
  std::sort(properties.begin(), properties.end());
  std::sort(children.begin(), children.end());

  std::uint32_t hash = m_tagName.Crc();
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
  CSingleLock lock(&m_lock, TRUE);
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
  CSingleLock lock(&m_lock, TRUE);
  for (const CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
    CSingleLock childLock(&child->m_lock, TRUE);
    child->WriteToTextList(list, pretty, keepEndTag, sorted);
  }
}

// The file writer

bool CZVK_XMLNode::WriteToFile(const wchar_t* path, bool pretty, bool utf8, bool sorted) const {
  if (path == nullptr) return false;
  CZVKUnicodeTextFile file(utf8);
  try {
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
      return false;
    }
    CZVK_XMLTextList blocks;
    WriteToTextList(blocks, pretty, false, sorted);
    std::vector<unsigned char> bytes;
    for (const std::wstring& block : blocks) {
      if (!EncodeBlock(block, utf8, bytes)) return false;
      if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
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
  CZVKString text;
  {
    CZVKUnicodeTextFile file(false);
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
      FailFile(ZVKXmlBadFile, L"The file could not be read or was not Unicode");
    }
    bool read = false;
    try {
      read = file.ReadAll(text);
    } catch (CFileException* e) {
      e->Delete();
    }
    if (!read) FailFile(ZVKXmlBadFile, L"The file could not be read");
  }

  m_loadedText = text;
  std::int64_t consumed = 0;
  try {
    consumed = ReadFromStream(m_loadedText.AsWide(), checking, repair);
  } catch (const CZVK_XMLException& e) {
    ZVKFree(m_loadedText.Detach());
    // The reader reports a text without any element as a missing tag before
    // it has read a start tag: for a file, nothing valid was read.
    const bool nothingRead = e.ErrorType() == ZVKXmlTagNotFound && GetTagName().Length() == 0 &&
                             GetFirstChild() == nullptr;
    if (nothingRead) FailFile(ZVKXmlNoValidXml, L"No valid XML was read from the file");
    throw CZVK_XMLException(e);
  } catch (...) {
    ZVKFree(m_loadedText.Detach());
    throw;
  }
  if (consumed == 0) FailFile(ZVKXmlNoValidXml, L"No valid XML was read from the file");
}
