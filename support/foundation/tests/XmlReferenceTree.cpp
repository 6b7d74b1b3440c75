/*
 * Reads XML text into a tree by plain searches and recursion, and writes such a tree back as text.
 * ReadElement takes an element's start tag from ReadTag, lets ParseTag fill in the name and
 * attributes, then gathers text and recurses for each child until the matching closing tag.
 * Attributes and element text both become properties through Attach, the element text under an
 * empty name. The global ZVKTypedXmlValues decides whether a type prefix is split off in reading
 * and put back in writing, so it must not change between the two.
 */
#include "XmlReferenceTree.h"

#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "CZVKException.h"
#include "CZVK_XMLNode.h"

namespace {

CZVKString Text(const wchar_t* from, const wchar_t* end) {
  CZVKString text;
  text.AppendCount(from, static_cast<int>(end - from));
  return text;
}

CZVKString Trimmed(const CZVKString& text) {
  CZVKString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  return trimmed;
}

const wchar_t* FindChar(const wchar_t* from, const wchar_t* end, wchar_t c) {
  return from < end ? std::wmemchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
}

// The search may start on the opening mark itself, so the marks can share characters: in <!--> the
// pattern --> matches at index 2 and the comment is complete.
const wchar_t* FindText(const wchar_t* from, const wchar_t* end, const wchar_t* pattern) {
  const std::size_t n = std::wcslen(pattern);
  for (const wchar_t* at = from; at < end; ++at) {
    if (static_cast<std::size_t>(end - at) < n) return nullptr;
    if (std::wmemcmp(at, pattern, n) == 0) return at;
  }
  return nullptr;
}

[[noreturn]] void Fail(ZVKXmlErrorType code, const CZVKString& context) {
  throw CZVK_XMLException(code, context);
}

// In typed mode int:5 is stored as the text 5 with the type int. A prefix counts only if it equals
// the found type's own name, ignoring case; otherwise the whole text is kept, colon included.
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

// Processing instructions and comments in any order, then the tag.
CZVKString ReadTag(const wchar_t*& position, const wchar_t* end, bool repair) {
  // Kept for the error context: an unclosed mark or tag reports everything from here, a missing
  // tag only what follows the last skipped mark.
  const wchar_t* const start = position;
  const wchar_t* open = FindChar(position, end, L'<');
  if (open == nullptr) Fail(ZVKXmlTagNotFound, Text(position, end));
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
  // Repair is tried only on a tag that fails validation, and a tag that still fails afterwards
  // throws to the caller.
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

CZVKString WrittenText(const CZVKVariant& value) {
  CZVKString text(value.AsString());
  if (text.NeedsXmlEscaping(false)) text.EncodeXml(false);
  return text;
}

}  // namespace

std::int64_t XmlReferenceNode::Read(const wchar_t* text, bool repair) {
  return ReadElement(text, text + std::wcslen(text), repair, 0);
}

// The newest property goes to the front and replaces one of the same name in any case: a="1" b="2"
// A="3" leaves A=3, then b=2, then the nameless one.
void XmlReferenceNode::Attach(XmlReferenceProperty property) {
  property.name = Trimmed(property.name);
  std::erase_if(properties, [&](const XmlReferenceProperty& p) {
    return p.name.EqualsNoCase(property.name.AsWide());
  });
  properties.insert(properties.begin(), std::move(property));
}

void XmlReferenceNode::ParseTag(const CZVKString& whole) {
  tag = Trimmed(ZVKXmlTagNameOf(whole.AsWide()));
  CZVKString attributes(whole);
  attributes.TrimLeftAny(L"</ ");
  attributes.TrimRightAny(L">/ ");
  const int space = attributes.Find(L" ");
  if (space < 0) return;
  // Both pointers look into the attributes string, so it must stay unchanged during the loop.
  const wchar_t* at = attributes.AsWide() + space + 1;
  const wchar_t* const end = attributes.AsWide() + attributes.Length();
  while (at < end) {
    const wchar_t* equals = FindChar(at, end, L'=');
    if (equals == nullptr) Fail(ZVKXmlMalformedTag, whole);
    // Anything between the equals sign and the opening quote is skipped. Attributes attached
    // before a failure stay in the list.
    const wchar_t* open = FindChar(equals, end, L'"');
    if (open == nullptr) Fail(ZVKXmlMalformedTag, whole);
    const wchar_t* close = FindChar(open + 1, end, L'"');
    if (close == nullptr) Fail(ZVKXmlMalformedTag, whole);
    const CZVKString name = Text(at, equals);
    CZVKString value = Text(open + 1, close);
    at = close + 1;
    while (at < end && iswspace(static_cast<wint_t>(*at))) ++at;
    // Decoding waits until the closing quote is found, so an escaped quote cannot end the value
    // early.
    value.DecodeXml();
    Attach(XmlReferenceProperty{name, ReadValue(value)});
  }
}

// Returns the number of characters used, counted from the text passed in.
std::int64_t XmlReferenceNode::ReadElement(const wchar_t* text, const wchar_t* end, bool repair,
                                           int depth) {
  tag = CZVKString();
  // One empty nameless property stands for the element text until Attach replaces it.
  properties.assign(1, XmlReferenceProperty{});
  children.clear();
  const wchar_t* position = text;
  const CZVKString startTag = ReadTag(position, end, repair);
  ParseTag(startTag);
  // This is the character in front of the closing bracket; a slash there means no content and no
  // closing tag.
  if (startTag.GetAt(startTag.Length() - 2) != L'/') {
    CZVKString elementText;
    for (;;) {
      const wchar_t* const from = position;
      const wchar_t* open = FindChar(position, end, L'<');
      if (open == nullptr) Fail(ZVKXmlMalformedTag, startTag);
      elementText += Text(position, open);
      // The look-ahead moves a copy of the position, because a child must read its own tag again
      // from the same place.
      const wchar_t* behind = open;
      const CZVKString next = ReadTag(behind, end, repair);
      // A closing tag with another name does not end this element; it goes on to be read as a
      // child.
      if (next.GetAt(1) == L'/' && ZVKXmlTagNameOf(next.AsWide()).EqualsNoCase(tag.AsWide())) {
        position = behind;
        // Trimming comes before decoding, so white space written as a reference such as &#10;
        // survives at the ends.
        elementText = Trimmed(elementText);
        elementText.DecodeXml();
        if (elementText.Length() > 0)
          Attach(XmlReferenceProperty{CZVKString(), ReadValue(elementText)});
        break;
      }
      if (depth + 1 > CZVK_XMLNode::kMaxReadDepth) Fail(ZVKXmlMalformedTag, next);
      // The child joins the tree before it is read, so a failure inside it leaves its partial
      // content in place.
      children.push_back(std::make_unique<XmlReferenceNode>());
      // In <a><b/></a> the child starts at 3 and returns 4, so reading goes on at 7.
      position = from + children.back()->ReadElement(from, end, repair, depth + 1);
    }
  }
  return position - text;
}

const XmlReferenceProperty* XmlReferenceNode::DefaultProperty() const {
  for (const XmlReferenceProperty& p : properties) {
    if (p.name.Length() == 0) return &p;
  }
  return nullptr;
}

CZVKString XmlReferenceNode::Write(bool pretty, bool sorted) const {
  CZVKString out;
  Write(out, 0, pretty, sorted);
  return out;
}

void XmlReferenceNode::Write(CZVKString& out, int depth, bool pretty, bool sorted) const {
  const bool typed = ZVKTypedXmlValues;
  auto tabs = [&](int n) {
    for (int i = 0; i < n; ++i) out += L"\t";
  };
  if (pretty) tabs(depth);
  out += L"<";
  out += tag;
  // Sorted writing reads copies, so the list's own values keep their state.
  std::vector<XmlReferenceProperty> copies;
  std::vector<const XmlReferenceProperty*> order;
  if (sorted && properties.size() >= 2) {
    copies = properties;
    for (const XmlReferenceProperty& p : copies) order.push_back(&p);
    // Nameless properties sort first. Testing b before a makes two nameless ones compare as equal,
    // which the sort requires.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) {
      if (b->name.Length() == 0) return false;
      if (a->name.Length() == 0) return true;
      return wcscasecmp(a->name.AsWide(), b->name.AsWide()) < 0;
    });
  } else {
    for (const XmlReferenceProperty& p : properties) order.push_back(&p);
  }
  for (const XmlReferenceProperty* p : order) {
    if (p->name.Length() == 0) continue;
    const CZVKString value = WrittenText(p->value);
    out += L" ";
    out += p->name;
    out += L"=\"";
    if (typed) {
      out += ZVKVariantTypeName(p->value.Type());
      out += L":";
    }
    out += value;
    out += L"\"";
  }
  // This comes from the node's own list even in sorted writing, not from the copies.
  const XmlReferenceProperty* textProperty = DefaultProperty();
  const CZVKString text = textProperty != nullptr ? WrittenText(textProperty->value) : CZVKString();
  const bool hasChildren = !children.empty();
  // With neither text nor children the tag closes itself. Empty text gets no type prefix, whereas
  // an empty attribute value does.
  if (text.Length() > 0 || hasChildren) {
    out += L">";
    if (typed && text.Length() > 0) {
      out += ZVKVariantTypeName(textProperty->value.Type());
      out += L":";
    }
    out += text;
    // Only children bring line breaks inside an element: a holding x and an empty b gives <a>x,
    // then an indented <b/>, then </a>, each on its own line.
    if (pretty && hasChildren) out += L"\r\n";
  }
  for (const auto& child : children) child->Write(out, depth + 1, pretty, sorted);
  if (text.Length() == 0 && !hasChildren) {
    out += L"/>";
  } else {
    if (pretty && hasChildren) tabs(depth);
    out += L"</";
    out += tag;
    out += L">";
  }
  if (pretty) out += L"\r\n";
}
