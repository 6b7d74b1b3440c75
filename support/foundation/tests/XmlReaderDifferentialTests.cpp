// The tree's reader and writer against the plain reference of
// XmlReferenceTree on thousands of generated texts: well-formed trees,
// broken tags, entities, typed values, comments and processing
// instructions, characters outside ASCII. Both must agree on every result:
// the characters read or the error with its context, the tree with the
// types and pending state of its values, and the text written back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "CZVKException.h"
#include "CZVK_UTF.h"
#include "CZVK_XMLNode.h"
#include "CommaDecimalLocaleTest.h"
#include "XmlReferenceTree.h"

namespace {

std::wstring W(const CZVKString& s) { return s.AsWide(); }

class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : m_random(seed) {}

  std::wstring Make() {
    std::wstring text;
    if (Chance(20))
      text += Pick({L" ", L"\r\n", L"<?xml version=\"1.0\"?>", L"<!-- top -->", L"x"});
    Element(text, 0);
    if (Chance(20)) text += Pick({L" tail", L"<b/>", L"</a>", L"<"});
    return text;
  }

 private:
  bool Chance(int percent) { return static_cast<int>(m_random() % 100) < percent; }
  int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
  const wchar_t* Pick(std::initializer_list<const wchar_t*> choices) {
    return choices.begin()[Below(static_cast<int>(choices.size()))];
  }

  std::wstring Name() {
    return Pick({L"a", L"A", L"b", L"B", L"keyframe", L"Keyframe", L"x-y", L"n_1", L"",
                 L"\u00e9t\u00e9", L"\u00c9T\u00c9", L"\u0130d", L"id", L"\u212a", L"k", L"\u3000a",
                 L"!DOCTYPE"});
  }

  std::wstring Value() {
    std::wstring value;
    if (ZVKTypedXmlValues || Chance(30)) {
      value +=
          Pick({L"int:",  L"INT:",    L"\u0130nt:", L"double:", L"float:", L"string:", L"bool:",
                L"null:", L"uuid:",   L"3da:",      L"2da:",    L"4da:",   L"color:",  L"matrix:",
                L"time:", L"buffer:", L"C:",        L"note:",   L":",      L""});
    }
    const int pieces = Below(4);
    for (int i = 0; i < pieces; ++i) {
      value += Pick({L"0",
                     L"-0",
                     L"10",
                     L"010",
                     L"-7",
                     L"2147483648",
                     L"1.5",
                     L"0.1",
                     L"1e5",
                     L"0.00001",
                     L"1,0.5,-2",
                     L"1,2",
                     L"true",
                     L"T",
                     L"t",
                     L"abc",
                     L"0A1B2C3D-0000-4000-8000-000000000001",
                     L"{0a1b2c3d-0000-4000-8000-000000000001}",
                     L"2024.03.01_10:20:30",
                     L"base64:AAEC",
                     L" ",
                     L"&amp;",
                     L"&lt;",
                     L"&quot;",
                     L"&#10;",
                     L"&apos;",
                     L"&gt;",
                     L"&bad;",
                     L"&",
                     L"\r\n",
                     L"\u00e9",
                     L"\u20ac",
                     L"\U0001F600",
                     L"\u2000",
                     L"'",
                     L"<",
                     L">",
                     L"1.0",
                     L"100000000000000000",
                     L"123456789012345",
                     L"0.0001",
                     L"-0.5"});
    }
    return value;
  }

  void Attributes(std::wstring& text) {
    const int count = Chance(5) ? 30 : Below(5);
    for (int i = 0; i < count; ++i) {
      text += Pick({L" ", L"  ", L" ", L"\t", L" \u2000", L" \u3000"});
      text += Chance(10) ? Pick({L"", L" x ", L"b.c", L"X", L"-z"}) : Name();
      if (Chance(3)) continue;  // no '='
      text += L"=";
      if (Chance(5)) text += L" ";
      const bool quoted = !Chance(4);
      if (quoted) text += L"\"";
      text += Value();
      if (quoted && !Chance(4)) text += L"\"";
    }
  }

  void Element(std::wstring& text, int depth) {
    if (Chance(10)) text += Pick({L"<!-- c -->", L"<?p?>", L"<!-- a --><?p?>", L"<?p?><!---->"});
    const std::wstring name = Name();
    text += L"<";
    if (Chance(3)) text += L"/";
    if (Chance(5)) text += L" ";
    text += name;
    Attributes(text);
    if (Chance(5)) text += L" ";
    if (Chance(30)) {
      text += Chance(90) ? L"/>" : L"/";
      return;
    }
    text += L">";
    const int children = depth < 4 ? Below(4) : 0;
    for (int i = 0; i < children; ++i) {
      if (Chance(40))
        text += Pick({L"\r\n\t", L" text ", L"&amp;", L"&#10;x", L"  ", L"int:5", L"string:C:\\x",
                      L"\u00e9", L"<!-- c --> after"});
      Element(text, depth + 1);
    }
    if (Chance(30)) text += Value();
    if (Chance(5)) return;  // never closed
    text += L"</";
    text += Chance(10) ? Name() : (Chance(20) ? L" " + name + L" " : name);
    text += Chance(3) ? L"" : L">";
  }

  std::mt19937 m_random;
};

struct Outcome {
  std::int64_t read = 0;
  int code = 0;
  std::wstring context;
};

template <class Reader>
Outcome Attempt(Reader read) {
  Outcome outcome;
  try {
    outcome.read = read();
  } catch (const CZVK_XMLException& e) {
    outcome.code = e.ErrorType();
    outcome.context = W(e.Context());
  }
  return outcome;
}

void ExpectSameValues(const XmlReferenceNode& expected, const CZVK_XMLNode& node, bool asText) {
  ASSERT_EQ(W(node.GetTagName()), W(expected.tag));
  std::size_t i = 0;
  auto properties = node.GetPropertyIterator(false);
  while (const CZVK_XMLProperty* p = properties.GetNextProperty()) {
    ASSERT_LT(i, expected.properties.size());
    const XmlReferenceProperty& e = expected.properties[i++];
    ASSERT_EQ(W(p->GetName()), W(e.name));
    ASSERT_EQ(p->GetValue().Type(), e.value.Type()) << W(e.value.AsString());
    ASSERT_EQ(p->GetValue().IsPending(), e.value.IsPending()) << W(p->GetName());
    if (asText) {
      ASSERT_EQ(W(p->GetValue().AsString()), W(e.value.AsString()));
    }
  }
  ASSERT_EQ(i, expected.properties.size());
  ASSERT_EQ(static_cast<std::size_t>(node.ChildCount()), expected.children.size());
  std::size_t c = 0;
  for (const CZVK_XMLNode* child = node.GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    ExpectSameValues(*expected.children[c++], *child, asText);
  }
}

std::string Utf8Of(const std::wstring& text) {
  std::string bytes;
  for (const wchar_t wc : text) {
    const auto c = static_cast<std::uint32_t>(wc);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

// The bytes that wide text has always been stored as: UTF-8 through
// CZVK_UTF, and where a character has no UTF-8 form, the text again with
// U+FFFD for each such character (a surrogate pair is the character it
// stands for); false when even that has none.
bool StoredUtf8(const std::wstring& text, std::string& bytes) {
  CZVK_UTF utf;
  utf.SetWide(text.c_str());
  if (const char* direct = utf.GetUtf8()) {
    bytes.assign(direct, utf.GetUtf8Length());
    return true;
  }
  std::wstring replaced;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint32_t>(text[i]);
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      replaced += text[i];
      replaced += text[++i];
    } else if (high || low || c > 0x10FFFD) {
      replaced += L'\xFFFD';
    } else {
      replaced += text[i];
    }
  }
  utf.SetWide(replaced.c_str());
  const char* fixed = utf.GetUtf8();
  if (fixed == nullptr) return false;
  bytes.assign(fixed, utf.GetUtf8Length());
  return true;
}

std::string StoredUtf16(const std::wstring& text) {
  std::string bytes;
  for (const wchar_t c : text) {
    unsigned char unit[4];
    bytes.append(reinterpret_cast<const char*>(unit), ZVKWideCharToUtf16LE(c, unit));
  }
  return bytes;
}

// Every text is read from wide text and from its UTF-8 bytes. One tree is
// compared as read; the other is written first (sorted writing leaves the
// values as they are, plain writing settles the texts it reads), then
// compared, then written again from the values that comparing made.
void CompareOnGeneratedTexts(unsigned seed) {
  const bool typedBefore = ZVKTypedXmlValues;
  TextMaker maker(seed);
  int parsed = 0;
  for (int round = 0; round < 3000; ++round) {
    const bool typed = round % 2 == 1;
    const bool repair = round % 3 != 2;
    ZVKTypedXmlValues = typed;
    const std::wstring text = maker.Make();
    const std::string utf8 = Utf8Of(text);
    // Characters without a UTF-8 form are read as wide text only.
    const bool encodable = std::none_of(text.begin(), text.end(), [](wchar_t c) {
      return (c >= 0xD800 && c <= 0xDFFF) || static_cast<std::uint32_t>(c) > 0x10FFFF;
    });
    SCOPED_TRACE(testing::Message() << "round " << round << (typed ? " typed" : "")
                                    << (repair ? " repair" : "") << ": " << text);
    XmlReferenceNode expected;
    const Outcome want = Attempt([&] { return expected.Read(text.c_str(), repair); });
    for (const bool fromUtf8 : {false, true}) {
      if (fromUtf8 && !encodable) continue;
      SCOPED_TRACE(fromUtf8 ? "from UTF-8" : "from wide text");
      auto read = [&](CZVK_XMLNode& root) {
        return Attempt([&] {
          return fromUtf8 ? root.ReadFromUtf8(utf8.data(), utf8.size(), false, repair)
                          : root.ReadFromStream(text.c_str(), false, repair);
        });
      };
      CZVK_XMLRootNode asRead;
      const Outcome got = read(asRead);
      ASSERT_EQ(got.code, want.code);
      ASSERT_EQ(got.context, want.context);
      ASSERT_EQ(got.read, want.read);
      // A text that stops the reader leaves what was read so far, alike.
      ExpectSameValues(expected, asRead, false);
      if (want.code != 0) continue;

      XmlReferenceNode written;
      written.Read(text.c_str(), repair);
      CZVK_XMLRootNode root;
      read(root);
      // Bytes for files and chunks, written straight from the tree, before
      // anything settled the values (writing settles them alike).
      {
        CZVK_XMLRootNode again;
        read(again);
        std::string bytes, expectedBytes;
        const bool written = again.WriteToUtf8(bytes, true);
        const std::wstring wide = W(again.WriteToString(true));
        ASSERT_EQ(written, StoredUtf8(wide, expectedBytes));
        if (written) {
          ASSERT_EQ(bytes, expectedBytes);
        }
        std::string utf16;
        again.WriteToBytes([&](const char* b, std::size_t n) { utf16.append(b, n); }, true, true,
                           false, 64);
        ASSERT_EQ(utf16, StoredUtf16(wide));
      }
      ASSERT_EQ(W(root.WriteToString(true, false, true)), W(written.Write(true, true)));
      ASSERT_EQ(W(root.WriteToString(false)), W(written.Write(false, false)));
      ExpectSameValues(written, root, false);
      ASSERT_EQ(W(root.WriteToString(true)), W(written.Write(true, false)));
      ExpectSameValues(written, root, true);
      if (!fromUtf8) ++parsed;
    }
  }
  ZVKTypedXmlValues = typedBefore;
  // The texts are not all broken.
  EXPECT_GT(parsed, 600) << parsed;
}

TEST(XmlReaderDifferentialTest, ReaderAndWriterAgreeWithThePlainReference) {
  CompareOnGeneratedTexts(20240531);
}

// The white space behind an attribute value follows the process locale.
class XmlReaderDifferentialLocaleTest : public orvex::testing::CommaDecimalLocaleTest {};

TEST_F(XmlReaderDifferentialLocaleTest, ReaderAndWriterAgreeInAUtf8Locale) {
  CompareOnGeneratedTexts(77);
}

}  // namespace
