// The text form of the XML tree: the writer and the reader of CZVK_XMLNode.

#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <optional>

#include "CZVKException.h"
#include "CZVK_XMLNode.h"

std::atomic<bool> ZVKTypedXmlValues{false};

namespace {

constinit std::atomic<int> g_readDepth{0};

// Counts one read in progress for IsReading, also when it throws.
class ReadingScope {
 public:
  ReadingScope() { g_readDepth.fetch_add(1); }
  ~ReadingScope() { g_readDepth.fetch_sub(1); }
  ReadingScope(const ReadingScope&) = delete;
  ReadingScope& operator=(const ReadingScope&) = delete;
};

// Copies at most the room it was given and counts what the whole text needs.
class XmlSink {
 public:
  XmlSink(wchar_t* buffer, std::size_t room)
      : m_buffer(buffer), m_room(buffer != nullptr ? room : 0) {}

  void Put(const wchar_t* text, std::size_t count) {
    if (m_written < m_room) {
      const std::size_t n = std::min(count, m_room - m_written);
      std::wmemcpy(m_buffer + m_written, text, n);
      m_written += n;
    }
    m_needed += count;
  }
  void Put(const wchar_t* text) { Put(text, std::wcslen(text)); }
  void Put(const CZVKString& text) { Put(text.AsWide(), static_cast<std::size_t>(text.Length())); }
  void Tabs(int count) {
    for (int i = 0; i < count; ++i) Put(L"\t", 1);
  }

  std::size_t Needed() const { return m_needed; }

 private:
  wchar_t* m_buffer;
  std::size_t m_room;
  std::size_t m_written = 0;
  std::size_t m_needed = 0;
};

// The text form of a value as it is written, escaped when needed.
CZVKString WrittenText(const CZVKVariant& value) {
  CZVKString text(value.AsString());
  if (text.NeedsXmlEscaping(false)) text.EncodeXml(false);
  return text;
}

// The value of a decoded text read from XML. With typed values on, a known
// type name before a ':' at index 1 or later gives the type of the rest; any
// other text (an untyped "C:\x" too) stays whole, as a string of pending type.
CZVKVariant ReadValue(const CZVKString& text) {
  CZVKVariant value;
  if (ZVKTypedXmlValues) {
    const int colon = text.Find(L":");
    if (colon >= 1) {
      const CZVKString name = text.Left(colon);
      const ZVKVariantType type = ZVKVariantTypeFromName(name.AsWide());
      if (name.EqualsNoCase(ZVKVariantTypeName(type))) {
        value.SetString(text.PointerAt(colon + 1));
        value.SetPending(true);
        value.ResolvePendingType(type);
        return value;
      }
    }
  }
  value.SetString(text);
  value.SetPending(true);
  return value;
}

const wchar_t* FindChar(const wchar_t* from, const wchar_t* end, wchar_t c) {
  return from < end ? std::wmemchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
}

// The first occurrence of a short pattern in [from, end), or null.
const wchar_t* FindText(const wchar_t* from, const wchar_t* end, const wchar_t* pattern) {
  const std::size_t n = std::wcslen(pattern);
  for (const wchar_t* at = FindChar(from, end, pattern[0]); at != nullptr;
       at = FindChar(at + 1, end, pattern[0])) {
    if (static_cast<std::size_t>(end - at) < n) return nullptr;
    if (std::wmemcmp(at, pattern, n) == 0) return at;
  }
  return nullptr;
}

CZVKString Text(const wchar_t* from, const wchar_t* end) {
  CZVKString text;
  text.AppendCount(from, static_cast<int>(std::min<std::ptrdiff_t>(end - from, INT32_MAX)));
  return text;
}

[[noreturn]] void Fail(ZVKXmlErrorType code, const CZVKString& context) {
  throw CZVK_XMLException(code, context);
}

}  // namespace

// Writer

CZVKString CZVK_XMLNode::ElementText() const {
  const CZVK_XMLProperty* text = GetDefaultProperty();
  return text != nullptr ? WrittenText(text->GetValue()) : CZVKString();
}

std::size_t CZVK_XMLNode::WriteHeader(wchar_t* buffer, std::size_t room, bool pretty,
                                      bool keepEndTag, bool sorted) const {
  CSingleLock lock(&m_lock, TRUE);
  XmlSink out(buffer, room);
  const bool typed = ZVKTypedXmlValues;
  if (pretty) out.Tabs(Depth());
  out.Put(L"<");
  out.Put(m_tagName);
  auto properties = GetPropertyIterator(sorted);
  while (const CZVK_XMLProperty* property = properties.GetNextProperty()) {
    if (property->IsDefault()) continue;
    const CZVKString value = WrittenText(property->GetValue());
    out.Put(L" ");
    out.Put(property->GetName());
    out.Put(L"=\"");
    if (typed) {
      out.Put(ZVKVariantTypeName(property->GetValue().Type()));
      out.Put(L":");
    }
    out.Put(value);
    out.Put(L"\"");
  }
  const CZVKString text = ElementText();
  if (text.Length() > 0 || m_firstChild != nullptr || keepEndTag) {
    out.Put(L">");
    if (typed && text.Length() > 0) {
      out.Put(ZVKVariantTypeName(GetDefaultProperty()->GetValue().Type()));
      out.Put(L":");
    }
    out.Put(text);
    if (pretty && m_firstChild != nullptr) out.Put(L"\r\n");
  }
  return out.Needed();
}

std::size_t CZVK_XMLNode::WriteChildren(wchar_t* buffer, std::size_t room, bool pretty,
                                        bool keepEndTag, bool sorted) const {
  CSingleLock lock(&m_lock, TRUE);
  if (buffer == nullptr) room = 0;
  std::size_t needed = 0;
  for (const CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
    const std::size_t n = child->WriteToStream(buffer, room, pretty, keepEndTag, sorted);
    const std::size_t written = std::min(n, room);
    if (buffer != nullptr) buffer += written;
    room -= written;
    needed += n;
  }
  return needed;
}

std::size_t CZVK_XMLNode::WriteFooter(wchar_t* buffer, std::size_t room, bool pretty,
                                      bool keepEndTag, bool) const {
  CSingleLock lock(&m_lock, TRUE);
  XmlSink out(buffer, room);
  if (ElementText().Length() == 0 && m_firstChild == nullptr && !keepEndTag) {
    out.Put(L"/>");
  } else {
    if (pretty && m_firstChild != nullptr) out.Tabs(Depth());
    out.Put(L"</");
    out.Put(m_tagName);
    out.Put(L">");
  }
  if (pretty) out.Put(L"\r\n");
  return out.Needed();
}

std::size_t CZVK_XMLNode::WriteToStream(wchar_t* buffer, std::size_t room, bool pretty,
                                        bool keepEndTag, bool sorted) const {
  CSingleLock lock(&m_lock, TRUE);
  if (buffer == nullptr) room = 0;
  std::size_t needed = 0;
  auto advance = [&](std::size_t n) {
    const std::size_t written = std::min(n, room);
    if (buffer != nullptr) buffer += written;
    room -= written;
    needed += n;
  };
  advance(WriteHeader(buffer, room, pretty, keepEndTag, sorted));
  advance(WriteChildren(buffer, room, pretty, keepEndTag, sorted));
  advance(WriteFooter(buffer, room, pretty, keepEndTag, sorted));
  if (buffer != nullptr && room > 0) *buffer = L'\0';
  return needed;
}

CZVKString CZVK_XMLNode::WriteToString(bool pretty, bool keepEndTag, bool sorted) const {
  CSingleLock lock(&m_lock, TRUE);
  CZVKString result{CZVKString::movable{}};
  const std::size_t needed = WriteToStream(nullptr, 0, pretty, keepEndTag, sorted);
  if (needed == 0 || needed >= static_cast<std::size_t>(INT32_MAX)) return result;
  wchar_t* buffer = result.GetBufferExact(static_cast<int>(needed));
  // A child changed by another thread meanwhile cannot make the text overrun.
  const std::size_t written =
      std::min(WriteToStream(buffer, needed, pretty, keepEndTag, sorted), needed);
  buffer[written] = L'\0';
  result.ReleaseBuffer();
  return result;
}

// Reader

bool CZVK_XMLNode::IsReading() { return g_readDepth.load() > 0; }

bool CZVK_XMLNode::IsEndTagOf(const CZVKString& tag) const {
  if (tag.GetAt(1) != L'/') return false;
  CSingleLock lock(&m_lock, TRUE);
  return ZVKXmlTagNameOf(tag.AsWide()).EqualsNoCase(m_tagName.AsWide());
}

CZVKString CZVK_XMLNode::ReadTag(const wchar_t*& position, const wchar_t* end, bool repair) {
  const wchar_t* const start = position;
  const wchar_t* open = FindChar(position, end, L'<');
  if (open == nullptr) Fail(ZVKXmlTagNotFound, Text(position, end));
  // Processing instructions, then comments; a text that ends behind one of
  // them has no tag left (the read never runs past the end of the text).
  for (;;) {
    const wchar_t* skipTo = nullptr;
    if (end - open >= 2 && open[1] == L'?') {
      const wchar_t* close = FindText(open, end, L"?>");
      if (close == nullptr) Fail(ZVKXmlEndTagNotFound, Text(start, end));
      skipTo = close + 2;
    } else if (end - open >= 4 && open[1] == L'!' && open[2] == L'-' && open[3] == L'-') {
      const wchar_t* close = FindText(open, end, L"-->");
      if (close == nullptr) Fail(ZVKXmlEndTagNotFound, Text(start, end));
      skipTo = close + 3;
    } else {
      break;
    }
    open = FindChar(skipTo, end, L'<');
    if (open == nullptr) Fail(ZVKXmlTagNotFound, Text(skipTo, end));
  }
  const wchar_t* close = FindChar(open, end, L'>');
  if (close == nullptr) Fail(ZVKXmlEndTagNotFound, Text(start, end));
  CZVKString tag = Text(open, close + 1);
  position = close + 1;
  if (repair) {
    try {
      tag.ValidateXmlTag();
    } catch (const CZVK_XMLException&) {
      tag.RepairXmlTag();
      tag.ValidateXmlTag();
    }
  }
  return tag;
}

void CZVK_XMLNode::ParseTag(const CZVKString& tag) {
  SetTagName(ZVKXmlTagNameOf(tag.AsWide()).AsWide());
  CZVKString attributes(tag);
  attributes.TrimLeftAny(L"</ ");
  attributes.TrimRightAny(L">/ ");
  const int space = attributes.Find(L" ");
  if (space < 0) return;
  const wchar_t* at = attributes.AsWide() + space + 1;
  const wchar_t* const end = attributes.AsWide() + attributes.Length();
  while (at < end) {
    const wchar_t* equals = FindChar(at, end, L'=');
    if (equals == nullptr) Fail(ZVKXmlMalformedTag, tag);
    const wchar_t* open = FindChar(equals, end, L'"');
    if (open == nullptr) Fail(ZVKXmlMalformedTag, tag);
    const wchar_t* close = FindChar(open + 1, end, L'"');
    if (close == nullptr) Fail(ZVKXmlMalformedTag, tag);
    const CZVKString name = Text(at, equals);
    CZVKString value = Text(open + 1, close);
    at = close + 1;
    while (at < end && iswspace(static_cast<wint_t>(*at))) ++at;
    value.DecodeXml();
    AttachProperty(new CZVK_XMLProperty(name, ReadValue(value)));
  }
}

std::int64_t CZVK_XMLNode::ReadFromStream(const wchar_t* text, bool checking, bool repair) {
  if (text == nullptr) return 0;
  return ReadElement(text, text + std::wcslen(text), checking, repair, 0);
}

std::int64_t CZVK_XMLNode::ReadFromStreamSafe(const wchar_t* text, bool checking, bool repair) {
  if (text == nullptr || *text == L'\0') return -1;
  try {
    return ReadFromStream(text, checking, repair);
  } catch (const CZVKException&) {
    return -1;
  }
}

std::int64_t CZVK_XMLNode::ReadElement(const wchar_t* text, const wchar_t* end, bool checking,
                                       bool repair, int depth) {
  ReadingScope reading;
  std::optional<CheckedReadScope> checked;
  if (checking) checked.emplace();
  Clear();
  const wchar_t* position = text;
  const CZVKString startTag = ReadTag(position, end, repair);
  if (startTag.Length() > 0) ParseTag(startTag);

  if (startTag.GetAt(startTag.Length() - 2) != L'/') {
    CZVKString elementText;
    for (;;) {
      const wchar_t* const from = position;
      const wchar_t* open = FindChar(position, end, L'<');
      if (open == nullptr) Fail(ZVKXmlMalformedTag, startTag);
      elementText += Text(position, open);
      const wchar_t* behind = open;
      const CZVKString tag = ReadTag(behind, end, repair);
      if (IsEndTagOf(tag)) {
        position = behind;
        elementText.TrimLeft();
        elementText.TrimRight();
        elementText.DecodeXml();
        if (elementText.Length() > 0) AttachProperty(new CZVK_XMLProperty(ReadValue(elementText)));
        break;
      }
      if (depth + 1 > kMaxReadDepth) Fail(ZVKXmlMalformedTag, tag);
      // The child reads again from where this step began; it skips the same
      // text, comments and processing instructions on its own.
      CZVK_XMLNode* child = AttachChildNode(new CZVK_XMLNode);
      position = from + child->ReadElement(from, end, checking, repair, depth + 1);
    }
  }

  checked.reset();
  GetRoot()->OnNodeRead(this);
  return position - text;
}
