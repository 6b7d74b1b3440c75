/*
 * Builds small node trees, writes them as XML text, reads text back, and compares both directions
 * down to single characters. The value format depends on the global switch ZVKTypedXmlValues,
 * which the fixture saves, clears and restores, so a case that wants typed values sets it itself.
 * Tables of inputs and expected results carry much of the work, with a trace naming the failing
 * row. Later cases cover malformed text, depth limits, name counting, generations, the string
 * escaping helpers and the message box an exception reports through.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CZVKException.h"
#include "CZVK_XMLNode.h"
#include "win32/UserInput.h"

namespace {

std::wstring W(const CZVKString& s) { return s.AsWide(); }

using Texts = std::vector<std::wstring>;

// Collects the names in list order, which runs newest first. The default property, which holds the
// element's text, shows up here as an empty name.
Texts Names(const CZVK_XMLNode& node) {
  Texts names;
  auto it = node.GetPropertyIterator(false);
  while (CZVK_XMLProperty* p = it.GetNextProperty()) names.push_back(W(p->GetName()));
  return names;
}

// A new property goes to the front of the list, so adding b, A, c yields c, A, b. An empty name
// addresses the default property, the text between the tags.
void Add(CZVK_XMLNode& node, const wchar_t* name, const CZVKVariant& value) {
  node.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
}

// The marker text keeps a missing property apart from one whose value is empty, which several
// cases need to distinguish.
std::wstring Text(const CZVK_XMLNode& node) {
  const CZVK_XMLProperty* text = node.GetDefaultProperty();
  return text != nullptr ? W(text->GetValue().AsString()) : L"<none>";
}

std::wstring Attribute(const CZVK_XMLNode& node, const wchar_t* name) {
  const CZVK_XMLProperty* p = node.GetNamedProperty(name);
  return p != nullptr ? W(p->GetValue().AsString()) : L"<none>";
}

// Each case starts untyped and with an empty user-input log, and leaves the
// switch as it found it.
class XmlTextTest : public testing::Test {
 protected:
  void SetUp() override {
    m_typed = ZVKTypedXmlValues;
    ZVKTypedXmlValues = false;
    // The exception case expects exactly one log entry, so entries from earlier tests must be gone
    // before it runs.
    orvex::ResetUserInput();
  }
  void TearDown() override { ZVKTypedXmlValues = m_typed; }

  // The tree of the format's example: xml > a (x = "1") > b ("t"), c.
  static void BuildExample(CZVK_XMLRootNode& root) {
    // The pointer returned by the attach call is used to go on building below the new node.
    // Children keep the order of attachment, so b is written before c.
    CZVK_XMLNode* a = root.AttachChildNode(new CZVK_XMLNode(CZVKString(L"a")));
    Add(*a, L"x", CZVKVariant(L"1"));
    CZVK_XMLNode* b = a->AttachChildNode(new CZVK_XMLNode(CZVKString(L"b")));
    Add(*b, L"", CZVKVariant(L"t"));
    a->AttachChildNode(new CZVK_XMLNode(CZVKString(L"c")));
  }

  // Reads the text into a fresh root; the code of the exception, 0 when none.
  static int ReadCode(CZVK_XMLNode& node, const wchar_t* text, CZVKString* context = nullptr,
                      bool repair = true) {
    // Just the XML exception is turned into a code; another exception type passes through and
    // fails the test. The context is filled in on failure alone, so after a 0 it still holds what
    // the caller put there.
    try {
      node.ReadFromStream(text, false, repair);
      return 0;
    } catch (const CZVK_XMLException& e) {
      if (context != nullptr) *context = e.Context();
      return e.ErrorType();
    }
  }

 private:
  bool m_typed = false;
};

// Writer

TEST_F(XmlTextTest, WritesTheExampleCharacterForCharacter) {
  // Typed output puts the type name and a colon before attribute values and element text alike, so
  // x becomes string:1. Pretty output adds one tab per level and a CR LF after each tag line;
  // without it nothing stands between the tags.
  const struct {
    bool typed;
    bool pretty;
    const wchar_t* text;
  } cases[] = {
      {false, true, L"<xml>\r\n\t<a x=\"1\">\r\n\t\t<b>t</b>\r\n\t\t<c/>\r\n\t</a>\r\n</xml>\r\n"},
      {true, true,
       L"<xml>\r\n\t<a x=\"string:1\">\r\n\t\t<b>string:t</b>\r\n\t\t<c/>\r\n\t</a>\r\n"
       L"</xml>\r\n"},
      {false, false, L"<xml><a x=\"1\"><b>t</b><c/></a></xml>"},
      {true, false, L"<xml><a x=\"string:1\"><b>string:t</b><c/></a></xml>"},
  };
  CZVK_XMLRootNode root;
  // The tree is built once, while the switch is off. The typed rows still show prefixes, so the
  // format is chosen when writing and not when a value is stored.
  BuildExample(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed " << c.typed << ", pretty " << c.pretty);
    ZVKTypedXmlValues = c.typed;
    EXPECT_EQ(W(root.WriteToString(c.pretty)), c.text);
    // With a null buffer the writer returns the length the text would take, not counting a
    // terminator.
    EXPECT_EQ(root.WriteToStream(nullptr, 0, c.pretty), std::wcslen(c.text));
  }
}

TEST_F(XmlTextTest, PiecesMeasureAndCutWritesStayInTheirRoom) {
  CZVK_XMLRootNode root;
  BuildExample(root);
  CZVK_XMLNode* a = root.GetNamedChild(L"a");
  // Without a buffer the pieces only measure.
  EXPECT_EQ(a->WriteHeader(nullptr, 0), std::wcslen(L"\t<a x=\"1\">\r\n"));
  EXPECT_EQ(a->WriteFooter(nullptr, 0), std::wcslen(L"\t</a>\r\n"));
  EXPECT_EQ(a->WriteChildren(nullptr, 0), std::wcslen(L"\t\t<b>t</b>\r\n\t\t<c/>\r\n"));

  const std::wstring whole = W(root.WriteToString());
  // The text starts with seven characters for the root's line, then a tab and a bracket, so room 9
  // cuts right after the opening bracket of a. The last value fits the text exactly and leaves no
  // place for a terminator.
  for (std::size_t room : {std::size_t{1}, std::size_t{9}, whole.size() / 2, whole.size()}) {
    SCOPED_TRACE(room);
    // Four guard characters stand behind the longest text, so a write past the given room is
    // visible even when the room equals the text length.
    std::vector<wchar_t> buffer(whole.size() + 4, L'#');
    // The return value is the full length even when the output was cut, so a caller can tell from
    // it that the buffer was too small.
    EXPECT_EQ(root.WriteToStream(buffer.data(), room), whole.size());
    EXPECT_EQ(std::wstring(buffer.data(), room), whole.substr(0, room));
    for (std::size_t i = room; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], L'#') << i;
  }
  // With room to spare the text is terminated.
  std::vector<wchar_t> roomy(whole.size() + 1, L'#');
  root.WriteToStream(roomy.data(), roomy.size());
  EXPECT_EQ(std::wstring(roomy.data()), whole);
}

TEST_F(XmlTextTest, SubtreeIsIndentedFromTheRealRoot) {
  CZVK_XMLRootNode root;
  BuildExample(root);
  CZVK_XMLNode* b = root.NodeAtPath(L"a/b", false);
  // The element sits two levels below the root and therefore gets two tabs, although the write
  // starts at the element itself.
  EXPECT_EQ(W(b->WriteToString()), L"\t\t<b>t</b>\r\n");
  EXPECT_EQ(W(root.GetNamedChild(L"a")->WriteToString(false)), L"<a x=\"1\"><b>t</b><c/></a>");
}

// Empty text gives the short form unless the end tag is asked for, while a single blank already
// counts as text and forces the long form. Reading trims the outer blanks but keeps inner ones, so
// "  v  w " comes back as "v  w".
TEST_F(XmlTextTest, ElementTextDecidesHowAnElementCloses) {
  const struct {
    const wchar_t* text;  // null: no default property at all
    bool keepEndTag;
    const wchar_t* written;
    const wchar_t* readBack;
  } cases[] = {
      {L"", false, L"<e/>", L""},
      {L"", true, L"<e></e>", L""},
      {L" ", false, L"<e> </e>", L""},  // trimmed when read
      {L"  v  w ", false, L"<e>  v  w </e>", L"v  w"},
      {nullptr, false, L"<e/>", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "text '" << (c.text ? c.text : L"(none)") << "'");
    CZVK_XMLNode e(CZVKString(L"e"));
    if (c.text != nullptr) {
      Add(e, L"", CZVKVariant(c.text));
    } else {
      // Clearing the list makes sure the writer meets an element without a default property, which
      // must be written like one with empty text.
      e.RemoveAllProperties();
    }
    EXPECT_EQ(W(e.WriteToString(false, c.keepEndTag)), c.written);
    CZVK_XMLNode read;
    read.ReadFromStream(c.written);
    EXPECT_EQ(Text(read), c.readBack);
    // Reading leaves a default property behind even for an element without text, so the count is
    // one and not zero.
    EXPECT_EQ(read.PropertyCount(), 1);
  }
}

TEST_F(XmlTextTest, WriterKeepsPropertyListOrderOrSortsByName) {
  CZVK_XMLNode node(CZVKString(L"n"));
  Add(node, L"b", CZVKVariant(1));
  Add(node, L"A", CZVKVariant(2));
  Add(node, L"c", CZVKVariant(3));
  // The empty default property adds nothing to the tag. The other three come out newest first
  // here, and by name when the third argument asks for sorting.
  EXPECT_EQ(W(node.WriteToString(false)), L"<n c=\"3\" A=\"2\" b=\"1\"/>");
  EXPECT_EQ(W(node.WriteToString(false, false, true)), L"<n A=\"2\" b=\"1\" c=\"3\"/>");
}

// Round trips

TEST_F(XmlTextTest, ReadingAndWritingAgainReversesTheAttributes) {
  CZVK_XMLNode node;
  const wchar_t* text = L"<b x=\"1\" y=\"2\"/>";
  EXPECT_EQ(node.ReadFromStream(text), static_cast<std::int64_t>(std::wcslen(text)));
  // The reader puts x in the list first and then y in front of it. The writer follows the list, so
  // one round trip swaps the two and a second one would swap them back.
  EXPECT_EQ(Names(node), (Texts{L"y", L"x", L""}));
  EXPECT_EQ(W(node.WriteToString(false)), L"<b y=\"2\" x=\"1\"/>");
}

TEST_F(XmlTextTest, TextsReadBackAsTheyWereWritten) {
  // Carriage returns do not survive: CR LF and a lone CR both turn into one line feed entity. Text
  // that already looks like an entity gets its ampersand escaped, so &#10; is written as &amp;#10;
  // and a single decoding pass restores the five characters. A second pass would turn them into a
  // line break.
  const struct {
    const char* label;
    const wchar_t* value;
    const wchar_t* escaped;  // as it stands in the attribute
    const wchar_t* readBack;
  } cases[] = {
      {"markup", L"a&b\"c'd<e>f", L"a&amp;b&quot;c&apos;d&lt;e&gt;f", L"a&b\"c'd<e>f"},
      {"CR LF", L"one\r\ntwo\rthree", L"one&#10;two&#10;three", L"one\ntwo\nthree"},
      // Decoded in one pass: the entity's own characters stay text.
      {"entity text", L"&#10;", L"&amp;#10;", L"&#10;"},
      {"escaped entity", L"&amp;lt;", L"&amp;amp;lt;", L"&amp;lt;"},
      {"outside ASCII", L"\u00e9\u20ac\U0001F600", L"\u00e9\u20ac\U0001F600",
       L"\u00e9\u20ac\U0001F600"},
      {"plain", L"C:\\x", L"C:\\x", L"C:\\x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CZVK_XMLNode node(CZVKString(L"n"));
    // The same value is stored as attribute and as element text, because both places must escape
    // and decode alike.
    Add(node, L"v", CZVKVariant(c.value));
    Add(node, L"", CZVKVariant(c.value));
    const std::wstring written = W(node.WriteToString(false));
    EXPECT_EQ(written, std::wstring(L"<n v=\"") + c.escaped + L"\">" + c.escaped + L"</n>");
    CZVK_XMLNode read;
    read.ReadFromStream(written.c_str());
    EXPECT_EQ(Attribute(read, L"v"), c.readBack);
    EXPECT_EQ(Text(read), c.readBack);
  }
}

TEST_F(XmlTextTest, TypedValuesReadBackWithTheirType) {
  ZVKTypedXmlValues = true;
  const double point[3] = {1, 0.5, -2};
  CZVKVariant array;
  array.SetDoubleArray(point, 3);
  CZVKVariant null;
  null.SetNull();
  // The type name ends at the first colon and the rest is taken as it stands, so string:int:5 is
  // the string int:5 and not a number. That is what lets a string containing a colon survive typed
  // mode.
  const struct {
    const char* label;
    CZVKVariant value;
    const wchar_t* written;
    ZVKVariantType readType;
    const wchar_t* readText;
  } cases[] = {
      {"int", CZVKVariant(-7), L"int:-7", ZVKVariantType::Int, L"-7"},
      {"double", CZVKVariant(0.1), L"double:0.1", ZVKVariantType::Double, L"0.1"},
      {"bool", CZVKVariant(true), L"bool:true", ZVKVariantType::Bool, L"true"},
      {"3da", array, L"3da:1,0.5,-2", ZVKVariantType::Array3d, L"1,0.5,-2"},
      {"string with a colon", CZVKVariant(L"C:\\x"), L"string:C:\\x", ZVKVariantType::String,
       L"C:\\x"},
      {"string with a type name", CZVKVariant(L"int:5"), L"string:int:5", ZVKVariantType::String,
       L"int:5"},
      // The typed null is written with its name and comes back as an empty string.
      {"null", null, L"null:", ZVKVariantType::String, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CZVK_XMLNode node(CZVKString(L"n"));
    Add(node, L"v", c.value);
    const std::wstring written = W(node.WriteToString(false));
    EXPECT_EQ(written, std::wstring(L"<n v=\"") + c.written + L"\"/>");
    CZVK_XMLNode read;
    read.ReadFromStream(written.c_str());
    const CZVKVariant& value = read.GetNamedProperty(L"v")->GetValue();
    EXPECT_EQ(value.Type(), c.readType);
    // A prefix settles the type during the read, so nothing is left to decide later. Text without
    // a known prefix stays pending instead.
    EXPECT_FALSE(value.IsPending());
    EXPECT_EQ(W(value.AsString()), c.readText);
  }
}

TEST_F(XmlTextTest, OnlyKnownTypeNamesArePrefixes) {
  // The part before the colon is matched ignoring case, so INT:5 is an integer. If it is unknown
  // or empty, the whole text including the colon is kept as a pending string. A known name with
  // nothing behind it, as in string:, is a settled empty string.
  const struct {
    const wchar_t* stored;
    bool typed;
    ZVKVariantType type;
    bool pending;
    const wchar_t* text;
  } cases[] = {
      // An untyped path keeps its drive letter in typed mode.
      {L"C:\\x", true, ZVKVariantType::String, true, L"C:\\x"},
      {L"note:a b", true, ZVKVariantType::String, true, L"note:a b"},
      {L":5", true, ZVKVariantType::String, true, L":5"},
      {L"INT:5", true, ZVKVariantType::Int, false, L"5"},
      {L"string:", true, ZVKVariantType::String, false, L""},
      // Untyped reading never looks for a prefix.
      {L"int:5", false, ZVKVariantType::String, true, L"int:5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << (c.typed ? " typed" : " untyped"));
    ZVKTypedXmlValues = c.typed;
    const std::wstring text = std::wstring(L"<n v=\"") + c.stored + L"\">" + c.stored + L"</n>";
    CZVK_XMLNode read;
    read.ReadFromStream(text.c_str());
    // Attribute and element text hold the same characters and must be interpreted the same way.
    for (const CZVK_XMLProperty* p : {read.GetNamedProperty(L"v"), read.GetDefaultProperty()}) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->GetValue().Type(), c.type);
      EXPECT_EQ(p->GetValue().IsPending(), c.pending);
      EXPECT_EQ(W(p->GetValue().AsString()), c.text);
    }
  }
}

TEST_F(XmlTextTest, PendingTextTakesTheTypeItIsFirstReadAs) {
  CZVK_XMLNode read;
  read.ReadFromStream(L"<n v=\"12\"/>");
  const CZVKVariant& value = read.GetNamedProperty(L"v")->GetValue();
  EXPECT_TRUE(value.IsPending());
  // This call changes the value although it is reached through a const reference: the pending text
  // "12" is converted and the value keeps the type Double from then on. The order of the checks
  // around it therefore matters.
  EXPECT_EQ(value.AsDouble(), 12.0);
  EXPECT_EQ(value.Type(), ZVKVariantType::Double);
}

// Reading

TEST_F(XmlTextTest, ReadsTreesWithTextCommentsAndCaseInsensitiveEndTags) {
  const wchar_t* text =
      L"<?xml version=\"1.0\"?><!-- head -->\r\n"
      L"<Root a=\"1\"> x <B>t</b> y <!-- c --> skipped </ROOT> trailing";
  CZVK_XMLRootNode root;
  // The count stops right behind the root's end tag, so a caller can continue with the rest of the
  // text from there.
  EXPECT_EQ(root.ReadFromStream(text),
            static_cast<std::int64_t>(std::wstring(text).find(L" trailing")));
  EXPECT_EQ(W(root.GetTagName()), L"Root");
  EXPECT_EQ(Attribute(root, L"a"), L"1");
  // The pieces around the children, trimmed once; the text behind a comment is not part of it.
  EXPECT_EQ(Text(root), L"x  y");
  ASSERT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(Text(*root.GetNamedChild(L"b")), L"t");
}

TEST_F(XmlTextTest, ProcessingInstructionsAndCommentsAreSkippedInAnyOrder) {
  // The rows place instructions and comments before, between and after children as well as ahead
  // of the root. The joined tags check that the surrounding elements are still found, and in their
  // order.
  const struct {
    const wchar_t* text;
    const wchar_t* children;  // tags of the children, joined
  } cases[] = {
      {L"<r><!-- c --><?p?><c/></r>", L"c"},
      {L"<r><?p?><!-- c --><c/></r>", L"c"},
      {L"<r><!-- 1 --><?p?><!-- 2 --><?q?><c/><?p?><!-- 3 --><d/></r>", L"cd"},
      {L"<!-- head --><?xml version=\"1.0\"?><r/>", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text);
    CZVK_XMLRootNode root;
    EXPECT_EQ(root.ReadFromStream(c.text), static_cast<std::int64_t>(std::wcslen(c.text)));
    EXPECT_EQ(W(root.GetTagName()), L"r");
    std::wstring children;
    for (CZVK_XMLNode* child = root.GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
      children += W(child->GetTagName());
    }
    EXPECT_EQ(children, c.children);
  }
}

TEST_F(XmlTextTest, BadStartTagIsRepairedFromWhatCanBeMadeOut) {
  // The property counts include the default property, so 2 means that one attribute survived. In
  // the first row three quotes leave y open and only x remains. In the last row the stray bracket
  // and z are discarded and do not become a child.
  const struct {
    const wchar_t* text;
    const wchar_t* x;
    const wchar_t* y;
    int properties;
  } cases[] = {
      // An odd quote: the attribute without its closing quote is dropped.
      {L"<a x=\"1\" y=\"2/>", L"1", L"<none>", 2},
      // Escaped again, so the value reads back as it stood.
      {L"<a x=\"1 & 2\" y=\"/>", L"1 & 2", L"<none>", 2},
      {L"<a x=\"&bad;\" y=\"2\"/>", L"&bad;", L"2", 3},
      {L"<a x=\"1\" y=\"2\" <z/>", L"1", L"2", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text);
    CZVK_XMLNode read;
    read.ReadFromStream(c.text);
    EXPECT_EQ(W(read.GetTagName()), L"a");
    EXPECT_EQ(Attribute(read, L"x"), c.x);
    EXPECT_EQ(Attribute(read, L"y"), c.y);
    EXPECT_EQ(read.PropertyCount(), c.properties);
    EXPECT_EQ(read.ChildCount(), 0);
  }

  // A name that is no XML name is dropped and reported on the debugger output.
  orvex::DebugOutputCapture capture;
  CZVK_XMLNode read;
  // The open quote of d makes the tag need repair. The dot rules out b.c and the missing quote
  // rules out d, so just the default property is left.
  read.ReadFromStream(L"<a b.c=\"1\" d=\"2/>");
  EXPECT_EQ(capture.Text(), "Invalid XML tag syntax - b.c\n");
  EXPECT_EQ(Names(read), (Texts{L""}));

  // Without the repair option the same tag is refused.
  CZVKString context;
  // The final argument turns repair off, and the exception then carries the complete tag as its
  // context.
  EXPECT_EQ(ReadCode(read, L"<a x=\"1\" y=\"2/>", &context, false), ZVKXmlMalformedTag);
  EXPECT_EQ(W(context), L"<a x=\"1\" y=\"2/>");
}

TEST_F(XmlTextTest, MalformedTextRaisesItsCodeWithContext) {
  // For a malformed tag the context is the tag itself, and for an unclosed element it is that
  // element's start tag. When no tag is found, it is the text remaining after skipped instructions
  // and comments, which may be empty.
  const struct {
    const wchar_t* text;
    int code;
    const wchar_t* context;
  } cases[] = {
      {L"<a><b>t</b>", ZVKXmlMalformedTag, L"<a>"},  // ends inside the element
      {L"<a x=1/>", ZVKXmlMalformedTag, L"<a x=1/>"},
      {L"<a x y=\"1\" z/>", ZVKXmlMalformedTag, L"<a x y=\"1\" z/>"},
      {L"<a x=\"1\" y=\"2\"", ZVKXmlEndTagNotFound, L"<a x=\"1\" y=\"2\""},
      {L"no tag at all", ZVKXmlTagNotFound, L"no tag at all"},
      {L"", ZVKXmlTagNotFound, L""},
      {L" <?pi ", ZVKXmlEndTagNotFound, L" <?pi "},
      {L"<!-- open -- >", ZVKXmlEndTagNotFound, L"<!-- open -- >"},
      // Nothing is left behind a skipped instruction or comment.
      {L"<?pi?>", ZVKXmlTagNotFound, L""},
      {L"<!-- only --> tail", ZVKXmlTagNotFound, L" tail"},
      {L"<?pi?><!-- c -->", ZVKXmlTagNotFound, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
    CZVK_XMLRootNode root;
    CZVKString context;
    EXPECT_EQ(ReadCode(root, c.text, &context), c.code);
    EXPECT_EQ(W(context), c.context);
    // The reading state must be undone on the way out of an exception too, otherwise later reads
    // would look nested.
    EXPECT_FALSE(CZVK_XMLNode::IsReading());
    CZVK_XMLRootNode safe;
    EXPECT_EQ(safe.ReadFromStreamSafe(c.text), -1);
  }
  CZVK_XMLRootNode root;
  // Null text is a failure for the variant that reports by return value, while the throwing
  // variant treats it as nothing to read and returns 0.
  EXPECT_EQ(root.ReadFromStreamSafe(nullptr), -1);
  EXPECT_EQ(root.ReadFromStream(nullptr), 0);
  EXPECT_EQ(W(root.GetTagName()), L"xml");  // left alone
  EXPECT_EQ(root.ReadFromStreamSafe(L"<a/> rest"), 4);
}

TEST_F(XmlTextTest, NestingDeeperThanTheLimitIsRefused) {
  // Two levels give <n><n></n></n>, so the number counts the outermost element as well.
  auto nested = [](int levels) {
    std::wstring text;
    for (int i = 0; i < levels; ++i) text += L"<n>";
    for (int i = 0; i < levels; ++i) text += L"</n>";
    return text;
  };
  // The element read and kMaxReadDepth levels below it.
  CZVK_XMLRootNode root;
  const std::wstring deepest = nested(CZVK_XMLNode::kMaxReadDepth + 1);
  EXPECT_EQ(root.ReadFromStream(deepest.c_str()), static_cast<std::int64_t>(deepest.size()));

  // The first value is one level past the limit. The second is far beyond it and must end in the
  // same orderly exception with the same short context.
  for (int levels : {CZVK_XMLNode::kMaxReadDepth + 2, 200000}) {
    SCOPED_TRACE(levels);
    CZVKString context;
    EXPECT_EQ(ReadCode(root, nested(levels).c_str(), &context), ZVKXmlMalformedTag);
    EXPECT_EQ(W(context), L"<n>");
  }
  // End tags that close nothing open elements of their own, and nest when
  // no two in a row match.
  std::wstring strays = L"<a>";
  for (int i = 0; i < 100000; ++i) strays += i % 2 == 0 ? L"</b>" : L"</c>";
  EXPECT_EQ(ReadCode(root, strays.c_str()), ZVKXmlMalformedTag);
}

// Records every node the reader reports, and whether a read was under way.
class RecordingRoot : public CZVK_XMLRootNode {
 public:
  // The flag can drop to false but does not recover, so one report outside a read is enough to
  // fail the check made after the whole tree was read.
  void OnNodeRead(CZVK_XMLNode* node) override {
    read.push_back(W(node->GetTagName()));
    reading = reading && CZVK_XMLNode::IsReading();
    checked.push_back(CZVK_XMLNode::IsCheckedReadActive());
  }
  Texts read;
  std::vector<bool> checked;
  bool reading = true;
};

TEST_F(XmlTextTest, EachNodeReadIsReportedToTheTopOfTheTree) {
  for (bool checking : {false, true}) {
    SCOPED_TRACE(checking);
    RecordingRoot root;
    root.ReadFromStream(L"<xml><a><b/></a><c/></xml>", checking);
    // Children are reported before their parent, so the root comes last. While b, a and c are
    // reported the root's own read still counts as checked, but by the time the root is reported
    // no checked read is left.
    EXPECT_EQ(root.read, (Texts{L"b", L"a", L"c", L"xml"}));
    EXPECT_TRUE(root.reading);
    // The checked-read count is lowered before the node is reported.
    EXPECT_EQ(root.checked, std::vector<bool>({checking, checking, checking, false}));
    EXPECT_FALSE(CZVK_XMLNode::IsReading());
    EXPECT_FALSE(CZVK_XMLNode::IsCheckedReadActive());
  }
}

TEST_F(XmlTextTest, ManyAttributesKeepTheLastOfEachNameIgnoringCase) {
  // Enough attributes for the reader to look names up by hash: every name
  // twice, the second time in upper case and with another value.
  for (const int names : {5, 9, 20000}) {
    SCOPED_TRACE(names);
    std::wstring text = L"<e";
    for (int i = 0; i < names; ++i)
      text += L" a" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    // Just the even numbers get a second attribute, so the odd ones show that a single occurrence
    // keeps its value.
    for (int i = 0; i < names; i += 2) {
      text += L" A" + std::to_wstring(i) + L"=\"x" + std::to_wstring(i) + L"\"";
    }
    text += L"/>";
    for (const bool fromUtf8 : {false, true}) {
      CZVK_XMLNode node;
      if (fromUtf8) {
        // Copying character by character is enough here because the generated text is pure ASCII.
        const std::string bytes(text.begin(), text.end());
        node.ReadFromUtf8(bytes.data(), bytes.size());
      } else {
        node.ReadFromStream(text.c_str());
      }
      ASSERT_EQ(node.PropertyCount(), names + 1);
      // The list runs against the text: the upper-case second occurrences
      // first (last first), then the odd names, then the default property.
      std::vector<std::wstring> expected;
      // The start is the largest even number below the count. With 5 names the list is A4, A2, A0,
      // a3, a1 and then the empty name. The later spelling and its position win, and the earlier
      // duplicate is gone.
      for (int i = (names - 1) / 2 * 2; i >= 0; i -= 2)
        expected.push_back(L"A" + std::to_wstring(i));
      for (int i = names - 1; i >= 0; --i) {
        if (i % 2 == 1) expected.push_back(L"a" + std::to_wstring(i));
      }
      expected.push_back(L"");
      EXPECT_EQ(Names(node), expected);
      EXPECT_EQ(Attribute(node, L"a0"), L"x0");
      EXPECT_EQ(Attribute(node, L"A1"), L"1");
    }
  }
}

TEST_F(XmlTextTest, Utf8TextEndsAtItsFirstNullByte) {
  // A text long enough to be checked in blocks, with a null byte moved
  // through it, and a text that is not UTF-8 behind the null.
  std::string text = "<r>";
  for (int i = 0; i < 3; ++i) text += "<a b=\"" + std::string(90, 'x') + "\"/>";
  text += "<c>\xC3\xA9</c></r>";
  for (const char* behind : {"", "\xFF"}) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      SCOPED_TRACE(testing::Message() << at << (*behind != 0 ? " and a bad byte" : ""));
      // The bad byte stands behind the null and must have no effect. The null can also fall
      // between the two bytes of the last accented letter, so the shortened text may end in half a
      // character.
      std::string bytes = text + behind;
      bytes[at] = '\0';
      const std::string cut = bytes.substr(0, at);
      CZVK_XMLRootNode fromBytes, fromCut;
      // Many of the shortened texts cannot be read, so the variant returning -1 is used. Results
      // have to agree on failure as well, and so do the trees left behind.
      EXPECT_EQ(fromBytes.ReadFromUtf8Safe(bytes.data(), bytes.size()),
                fromCut.ReadFromUtf8Safe(cut.data(), cut.size()));
      EXPECT_EQ(W(fromBytes.WriteToString()), W(fromCut.WriteToString()));
    }
  }
  // The whole text reads, and counts characters, not bytes.
  CZVK_XMLRootNode whole;
  // The text has 313 bytes, but the accented letter takes two of them for one character, so 312 is
  // returned.
  EXPECT_EQ(whole.ReadFromUtf8(text.data(), text.size()),
            static_cast<std::int64_t>(text.size()) - 1);
}

TEST_F(XmlTextTest, NamesAreKeptOnlyWhileSomethingUsesThem) {
  // The table of names is shared by the whole process, so the test compares with a starting count
  // rather than zero. Its own names must not be in use elsewhere, or the count would not rise.
  const std::size_t before = CZVK_XMLName::Count();
  {
    // New names in plain and other tags, repeated, dropped as duplicates,
    // in a tag that is not read whole, and in a copy.
    const wchar_t* text =
        L"<never_seen_1 never_seen_2=\"1\" NEVER_SEEN_2=\"2\"><never_seen_3 never_seen_4 =\"x\"/>"
        L"<never_seen_3 never_seen_5=\"&amp;\" never_seen_5=\"y\"/></never_seen_1>";
    CZVK_XMLRootNode root;
    root.ReadFromStream(text);
    EXPECT_GT(CZVK_XMLName::Count(), before);
    // The copy uses the same names, so they have to stay until both trees are gone.
    CZVK_XMLNode copy(root);
    CZVK_XMLRootNode broken;
    // This text breaks off inside a quoted value. Names taken up before the failure must be given
    // back too.
    broken.ReadFromStreamSafe(L"<never_seen_6 never_seen_7=\"1\"><never_seen_8 x=\"1");
  }
  EXPECT_EQ(CZVK_XMLName::Count(), before);
  {
    // The hook sees every node while references are still being counted.
    RecordingRoot root;
    root.ReadFromStream(
        L"<never_seen_9><never_seen_10 a=\"1\"/><never_seen_10 a=\"2\"/></never_seen_9>");
    // Properties removed early give up their names at once, and destroying the tree afterwards
    // must not release them a second time. The sibling still uses the same attribute name.
    root.GetFirstChild()->RemoveAllProperties();
  }
  EXPECT_EQ(CZVK_XMLName::Count(), before);
}

TEST_F(XmlTextTest, EveryNodeReadShowsAGenerationNoNodeShowedBefore) {
  std::uint64_t highest = 0;
  // A lambda cannot refer to itself by name, so it receives itself as a parameter to recurse. It
  // lists the node first and then its children.
  auto walk = [](const CZVK_XMLNode& node, auto&& self, std::vector<std::uint64_t>& out) -> void {
    out.push_back(node.Generation());
    for (const CZVK_XMLNode* child = node.GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
      self(*child, self, out);
    }
  };
  for (int round = 0; round < 3; ++round) {
    // A new root in each round may land at an address used before, yet its numbers must still
    // exceed those of earlier rounds.
    auto root = std::make_unique<CZVK_XMLRootNode>();
    root->ReadFromStream(L"<a><b x=\"1\"><c/><c/></b><b>t</b><!-- c --><d y=\"&lt;\"/></a>");
    std::vector<std::uint64_t> generations;
    walk(*root, walk, generations);
    // Sorting puts equal numbers side by side for the duplicate search and leaves the lowest and
    // highest at the ends.
    std::sort(generations.begin(), generations.end());
    EXPECT_EQ(std::adjacent_find(generations.begin(), generations.end()), generations.end());
    EXPECT_GT(generations.front(), highest);
    highest = generations.back();
    // A node holds a number above those of everything below it.
    EXPECT_EQ(root->Generation(), highest);
  }
}

// Escaping helpers of CZVKString

TEST_F(XmlTextTest, EscapingHelpers) {
  // The numeric form also replaces characters outside ASCII by their decimal code, so U+00E9
  // becomes &#233; and U+20AC becomes &#8364;. Without it they stay, and a text holding nothing
  // but such a character needs no escaping.
  const struct {
    const wchar_t* text;
    bool needs;
    bool needsNumeric;
    const wchar_t* encoded;
    const wchar_t* encodedNumeric;
  } cases[] = {
      {L"", false, false, L"", L""},
      {L"plain", false, false, L"plain", L"plain"},
      {L"<&>", true, true, L"&lt;&amp;&gt;", L"&lt;&amp;&gt;"},
      {L"a\r\nb\rc\nd", true, true, L"a&#10;b&#10;c&#10;d", L"a&#10;b&#10;c&#10;d"},
      {L"\u00e9'\u20ac", true, true, L"\u00e9&apos;\u20ac", L"&#233;&apos;&#8364;"},
      {L"\u00e9", false, true, L"\u00e9", L"&#233;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
    CZVKString text(c.text);
    EXPECT_EQ(text.NeedsXmlEscaping(), c.needs);
    EXPECT_EQ(text.NeedsXmlEscaping(true), c.needsNumeric);
    // Encoding changes the string in place, so both forms start from their own copy.
    CZVKString encoded(text);
    encoded.EncodeXml();
    EXPECT_EQ(W(encoded), c.encoded);
    CZVKString numeric(text);
    numeric.EncodeXml(true);
    EXPECT_EQ(W(numeric), c.encodedNumeric);
  }
  const struct {
    const wchar_t* text;
    const wchar_t* decoded;
  } decodes[] = {
      {L"&quot;&apos;&lt;&gt;&amp;&#10;", L"\"'<>&\n"},
      {L"&amp;#10;&amp;amp;", L"&#10;&amp;"},
      {L"&AMP; &#13; &x & ;", L"&AMP; &#13; &x & ;"},  // case-sensitive; unknown ones stay
      {L"tail &am", L"tail &am"},
  };
  for (const auto& c : decodes) {
    CZVKString text(c.text);
    text.DecodeXml();
    EXPECT_EQ(W(text), c.decoded) << c.text;
  }
  // This check ignores case, unlike decoding, which leaves &AMP; alone. The string must be exactly
  // one entity, so a missing semicolon or a character behind it is refused.
  for (const wchar_t* entity : {L"&quot;", L"&APOS;", L"&lt;", L"&Gt;", L"&amp;", L"&#10;"}) {
    EXPECT_TRUE(CZVKString(entity).IsXmlEntity()) << entity;
  }
  for (const wchar_t* other : {L"", L"&", L"&#13;", L"&amp", L"&amp;x"}) {
    EXPECT_FALSE(CZVKString(other).IsXmlEntity()) << other;
  }
  // Positions count from zero. The character 0x7F still belongs to ASCII, so the second string
  // reports -1 for nothing found.
  EXPECT_EQ(CZVKString(L"ab\u00e9c").FindFirstNonAscii(), 2);
  EXPECT_EQ(CZVKString(L"abc\x7f").FindFirstNonAscii(), -1);
}

TEST_F(XmlTextTest, TagChecksAndNames) {
  // Validation accepts entity names in either case but refuses an unknown one such as &nbsp;, a
  // bare ampersand, an odd quote and a second opening bracket.
  const struct {
    const wchar_t* tag;
    bool valid;
  } checks[] = {
      {L"<a x=\"1\">", true},  {L"<a x=\"&amp;&#10;&QUOT;\"/>", true},
      {L"<a x=\"1>", false},   {L"<a <b>", false},
      {L"<a x=\"&\">", false}, {L"<a x=\"&nbsp;\">", false},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(testing::Message() << c.tag);
    if (c.valid) {
      EXPECT_NO_THROW(CZVKString(c.tag).ValidateXmlTag());
    } else {
      try {
        CZVKString(c.tag).ValidateXmlTag();
        // Reaching this line means no exception came; the failure is recorded and the remaining
        // rows still run.
        ADD_FAILURE() << "accepted";
      } catch (const CZVK_XMLException& e) {
        EXPECT_EQ(e.ErrorType(), ZVKXmlMalformedTag);
        EXPECT_EQ(W(e.Context()), c.tag);
      }
    }
  }
  // Slashes and blanks around the name are removed and a blank ends it. A tab does not, so in the
  // fourth row the attribute remains part of the result.
  const struct {
    const wchar_t* tag;
    const wchar_t* name;
  } names[] = {
      {L"<a>", L"a"},     {L"</ab x=\"1\">", L"ab"},
      {L"< /c/ >", L"c"}, {L"<d\te=\"1\">", L"d\te=\"1\""},
      {L"<>", L""},
  };
  for (const auto& c : names) EXPECT_EQ(W(ZVKXmlTagNameOf(c.tag)), c.name) << c.tag;
  for (const wchar_t* valid : {L"a", L"Zz_9", L"a-b"}) EXPECT_TRUE(ZVKIsValidXmlName(valid));
  for (const wchar_t* invalid : {L"", L"-a", L"a.b", L"a b", L"\u00e9"}) {
    EXPECT_FALSE(ZVKIsValidXmlName(invalid)) << invalid;
  }
  // A tag too short or without a name stays as it is.
  for (const wchar_t* kept : {L"<", L"</>"}) {
    CZVKString tag(kept);
    tag.RepairXmlTag();
    EXPECT_EQ(W(tag), kept);
  }
}

// Exceptions

TEST_F(XmlTextTest, RunTimeExceptionReportsInAMessageBox) {
  try {
    CZVK_XMLNode node;
    // The element is not closed, which raises the XML exception; catching it by its base type
    // shows that reporting works from there.
    node.ReadFromStream(L"<a>");
    FAIL() << "no exception";
  } catch (CZVKException& e) {
    e.Report();
  }
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::MessageBox);
  EXPECT_EQ(log[0].question.caption, L"Error");
  EXPECT_EQ(log[0].question.text, L"Type: Malformed tag on read, Context: <a>");
  // The style combines icon and button bits, so each group is masked out before it is compared.
  EXPECT_EQ(log[0].question.style & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(log[0].question.style & MB_TYPEMASK, MB_OK);
  EXPECT_EQ(log[0].answer, IDOK);
}

}  // namespace
