// The XML tree's file reader and writer, checksum and child removal.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CZVKException.h"
#include "CZVK_XMLNode.h"
#include "ScopedTempFolder.h"
#include "ZVKAllocator.h"

namespace {

using orvex::testing::ScopedTempFolder;

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are on file
  // before a caller reads them. Binary mode keeps CR LF as given, and null bytes are written too
  // because the string knows its length.
  std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

std::string ReadBytes(const std::wstring& path) {
  // A file that cannot be opened gives an empty string, not an error, so callers check the writing
  // first or compare with bytes that are not empty.
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

CZVK_XMLNode* AddChild(CZVK_XMLNode& parent, const wchar_t* tag) {
  // The parent takes over the new node. Callers use the returned pointer but do not delete it
  // unless they detach the node first.
  return parent.AttachChildNode(new CZVK_XMLNode(CZVKString(tag)));
}

void SetProperty(CZVK_XMLNode& node, const wchar_t* name, const CZVKVariant& value) {
  node.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
}

// A small tree with text outside ASCII, one character beyond U+FFFF included.
void BuildSample(CZVK_XMLNode& root) {
  root.SetTagName(L"marlo_data");
  SetProperty(root, L"version", CZVKVariant(3));
  CZVK_XMLNode* name = AddChild(root, L"name");
  // The default property of a node holds its element text, so this is written between the tags and
  // not as an attribute.
  name->GetDefaultProperty()->SetValue(CZVKVariant(L"Gr\u00FC\u00DFe \u20AC \U0001F600 <&>"));
  CZVK_XMLNode* keys = AddChild(root, L"keys");
  SetProperty(*AddChild(*keys, L"key"), L"tick", CZVKVariant(1.5));
  // A point whose 15-digit text does not give its values back.
  const double at[3] = {0.1 + 0.2, -1.0 / 3.0, 2};
  SetProperty(*AddChild(*keys, L"key"), L"at", CZVKVariant(at, 3));
}

std::vector<std::wstring> ChildTags(const CZVK_XMLNode& node) {
  std::vector<std::wstring> tags;
  // This follows only the first-child and next-sibling links. A wrong last-child link shows up
  // here only after another child has been appended.
  for (CZVK_XMLNode* child = node.GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    tags.push_back(child->GetTagName().AsWide());
  }
  return tags;
}

TEST(XmlFileTest, LoadFromFileFailuresGiveTheirCodeAndRestoreTheReadingState) {
  struct Case {
    const char* name;
    bool create;
    std::string bytes;
    ZVKXmlErrorType code;
    const wchar_t* context;
  };
  const Case cases[] = {
      {"missing", false, "", ZVKXmlFileNotFound, L"The file was not found"},
      {"no mark", true, "<a/>", ZVKXmlBadFile, L"The file could not be read or was not Unicode"},
      {"mark only", true, "\xEF\xBB\xBF", ZVKXmlBadFile, L"The file could not be read"},
      {"no element", true, "\xEF\xBB\xBF just text", ZVKXmlNoValidXml,
       L"No valid XML was read from the file"},
      {"only a comment", true, "\xEF\xBB\xBF<!-- c -->", ZVKXmlNoValidXml,
       L"No valid XML was read from the file"},
  };
  ScopedTempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = folder.Wide(c.name);
    if (c.create) WriteBytes(path, c.bytes);
    // Both values of the checking flag are tried because the exception leaves LoadFromFile early
    // in either case, and the reading state must be put back on that way out too.
    for (const bool checking : {false, true}) {
      CZVK_XMLRootNode root;
      try {
        root.LoadFromFile(path.c_str(), checking, true);
        ADD_FAILURE() << "no exception";
      } catch (const CZVK_XMLException& e) {
        EXPECT_EQ(e.ErrorType(), c.code);
        EXPECT_STREQ(e.Context().AsWide(), c.context);
      }
      // These flags belong to the class, not to the root, so one left set would carry over into
      // the next read of a different tree.
      EXPECT_FALSE(CZVK_XMLNode::IsCheckedReadActive());
      EXPECT_FALSE(CZVK_XMLNode::IsReading());
    }
  }
}

TEST(XmlFileTest, ReaderErrorsPassThroughAndTheTreeReadsFromBothEncodings) {
  ScopedTempFolder folder;
  const std::wstring broken = folder.Wide("broken.xml");
  // The end tag of a arrives while b is still open. The reader's own code has to reach the caller
  // and not be replaced by the general one for a file without valid XML.
  WriteBytes(broken, "\xEF\xBB\xBF<a><b></a>");
  CZVK_XMLRootNode root;
  try {
    root.ReadFromFile(broken.c_str(), true, true);
    ADD_FAILURE() << "no exception";
  } catch (const CZVK_XMLException& e) {
    EXPECT_EQ(e.ErrorType(), ZVKXmlMalformedTag);
  }
  EXPECT_FALSE(CZVK_XMLNode::IsCheckedReadActive());

  const std::wstring utf8 = folder.Wide("utf8.xml");
  const std::wstring utf16 = folder.Wide("utf16.xml");
  WriteBytes(utf8, "\xEF\xBB\xBF<a x=\"1\"><b>\xC3\xBC</b></a>");
  // The length is given because the text contains null bytes, at which a plain literal would end:
  // two bytes of mark and four characters of two bytes each make 10.
  WriteBytes(utf16, std::string("\xFF\xFE<\0a\0/\0>\0", 10));
  CZVK_XMLRootNode fromUtf8;
  fromUtf8.ReadFromFile(utf8.c_str());
  EXPECT_STREQ(fromUtf8.GetTagName().AsWide(), L"a");
  EXPECT_STREQ(fromUtf8.GetNamedChild(L"b")->GetDefaultProperty()->GetValue().AsString().AsWide(),
               L"\u00FC");
  CZVK_XMLRootNode fromUtf16;
  fromUtf16.ReadFromFile(utf16.c_str());
  EXPECT_STREQ(fromUtf16.GetTagName().AsWide(), L"a");
}

TEST(XmlFileTest, Utf16AndUtf8WithAndWithoutAMarkReadToTheSameTree) {
  ScopedTempFolder folder;
  CZVK_XMLRootNode sample;
  BuildSample(sample);
  // This text needs every kind of escape at once: the less-than sign, the ampersand, quotes and a
  // line break inside an attribute.
  SetProperty(sample, L"escaped", CZVKVariant(L"a<b & \"c\"\r\nd"));
  const std::wstring utf8 = folder.Wide("utf8.xml");
  const std::wstring utf16 = folder.Wide("utf16.xml");
  // The third argument chooses the encoding, UTF-8 when true and UTF-16 when false; the rest is
  // the same for both files.
  ASSERT_TRUE(sample.WriteToFile(utf8.c_str(), true, true, false));
  ASSERT_TRUE(sample.WriteToFile(utf16.c_str(), true, false, false));

  CZVK_XMLRootNode fromUtf8, fromUtf16, withoutMark, withMark;
  fromUtf8.LoadFromFile(utf8.c_str());
  fromUtf16.LoadFromFile(utf16.c_str());
  // The same UTF-8 bytes as text of their own, with and without the mark
  // (a file must carry its mark; see LoadFromFileFailures...).
  const std::string bytes = ReadBytes(utf8);
  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_GT(withMark.ReadFromUtf8(bytes.data(), bytes.size()), 0);
  EXPECT_GT(withoutMark.ReadFromUtf8(bytes.data() + 3, bytes.size() - 3), 0);

  // Read back, the attributes run the other way and CR LF is a line feed.
  const std::wstring expected = fromUtf8.WriteToString().AsWide();
  EXPECT_NE(expected.find(L"version=\"3\" escaped=\"a&lt;b &amp; &quot;c&quot;&#10;d\""),
            std::wstring::npos);
  for (const CZVK_XMLRootNode* read : {&fromUtf16, &withoutMark, &withMark}) {
    EXPECT_EQ(read->WriteToString().AsWide(), expected);
    EXPECT_EQ(read->DataHash(), fromUtf8.DataHash());
  }
  EXPECT_STREQ(
      fromUtf16.GetNamedChild(L"name")->GetDefaultProperty()->GetValue().AsString().AsWide(),
      L"Gr\u00FC\u00DFe \u20AC \U0001F600 <&>");
}

// What a read gives: the tree's text, or the error's code.
template <typename Read>
std::wstring Outcome(Read read) {
  // Success and failure both become a string, so two ways of reading can be compared with one
  // equality. An error of type 4 becomes "error 4"; an exception of another class is not caught
  // and fails the test.
  CZVK_XMLRootNode root;
  try {
    read(root);
  } catch (const CZVK_XMLException& e) {
    return L"error " + std::to_wstring(static_cast<int>(e.ErrorType()));
  }
  return root.WriteToString().AsWide();
}

// The file reader checks the UTF-8 of each block of 256 KiB as it arrives: a
// character, a bad sequence or a null byte at every place around the first
// seam reads as the same bytes read whole do.
TEST(XmlFileTest, TextAcrossTheBlocksOfTheFileReaderReadsAsTheBytesDo) {
  constexpr std::size_t kSeam = 256 * 1024;
  struct Case {
    std::string sequence;
    // The outcome of a text with the sequence; null: that of the same bytes
    // read whole.
    const wchar_t* outcome;
  };
  const Case cases[] = {
      {"\xC3\xBC", nullptr},
      {"\xE2\x82\xAC", nullptr},
      {"\xF0\x9F\x98\x80", nullptr},
      {"\xC3x", nullptr},  // cut short
      {"\xF0\x9F\x98x", nullptr},
      {"\xC0\xAF", nullptr},  // an overlong form
      {std::string(1, '\0'), nullptr},
      // A surrogate: the file holds no text that decodes.
      {"\xED\xA0\x80", L"error 4"},
  };
  ScopedTempFolder folder;
  const std::wstring path = folder.Wide("seam.xml");
  for (const Case& c : cases) {
    // The start runs from 262140 to 262145 and counts the text without its mark. In the file,
    // three bytes of mark come first, so the sequence lies there at 262143 to 262148.
    for (std::size_t at = kSeam - 4; at <= kSeam + 1; ++at) {
      SCOPED_TRACE(testing::Message() << "sequence of " << c.sequence.size() << " at " << at);
      std::string text = "<r v=\"1\"><t>";
      // The opening tags take 12 bytes, so the first round adds 262128 letters to bring the
      // sequence to 262140 exactly. The letters after it make sure that text follows the seam as
      // well.
      text.append(at - text.size(), 'a');
      text += c.sequence;
      text += std::string(100, 'b') + "</t></r>";
      WriteBytes(path, "\xEF\xBB\xBF" + text);
      const std::wstring fromFile =
          Outcome([&](CZVK_XMLRootNode& root) { root.LoadFromFile(path.c_str()); });
      // Where no outcome is given, the same bytes without the mark are read in one piece from
      // memory, and that result, be it text or error, is what the file must give.
      const std::wstring expected =
          c.outcome != nullptr ? c.outcome : Outcome([&](CZVK_XMLRootNode& root) {
            root.ReadFromUtf8(text.data(), text.size());
          });
      // A mismatch here prints 40 characters only. The full comparison below is done as a bool, so
      // that a failure does not print a quarter of a megabyte twice.
      EXPECT_EQ(fromFile.substr(0, 40), expected.substr(0, 40));
      EXPECT_TRUE(fromFile == expected);
    }
  }
}

namespace {

// A running sum of the sizes asked for. Freeing does not lower it, so it is neither the memory in
// use nor its peak, but it cannot miss a copy that was made and dropped again.
std::size_t g_allocated = 0;

void* CountingAllocate(std::size_t size) {
  g_allocated += size;
  // malloc may return null for a size of zero, which a caller could take for a failure, so one
  // byte is asked for instead.
  return std::malloc(size == 0 ? 1 : size);
}
void* CountingReallocate(void* memory, std::size_t size) {
  // The whole new size is added, not just the growth: a block grown from 100 to 200 bytes counts
  // as 300 in all.
  g_allocated += size;
  return std::realloc(memory, size == 0 ? 1 : size);
}

}  // namespace

TEST(XmlFileTest, LoadingKeepsNoCopyOfTheText) {
  // About 2 MB of keyframes as the core writes them.
  CZVK_XMLRootNode tree;
  CZVK_XMLNode* keys = AddChild(tree, L"keyframes");
  for (int k = 0; k < 8000; ++k) {
    CZVK_XMLNode* key = AddChild(*keys, L"keyframe");
    SetProperty(*key, L"tick", CZVKVariant(k * 10));
    CZVK_XMLNode* parameter = AddChild(*key, L"parameter");
    SetProperty(*parameter, L"value", CZVKVariant(k * 0.125));
    SetProperty(*parameter, L"name", CZVKVariant(L"Position X"));
    AddChild(*AddChild(*parameter, L"tweening"), L"ease_out")
        ->GetDefaultProperty()
        ->SetValue(CZVKVariant(0.5));
  }
  ScopedTempFolder folder;
  const std::wstring path = folder.Wide("keys.xml");
  ASSERT_TRUE(tree.WriteToFile(path.c_str(), true, true, false));
  const std::size_t fileBytes = ReadBytes(path).size();
  // The limit at the end is a multiple of the file size, so the file must be large enough for
  // fixed costs to vanish beside it.
  ASSERT_GT(fileBytes, 1000000u);

  // Everything the support library takes while the file loads: the tree's
  // blocks, but no copy of the text (wide text alone would be four bytes a
  // byte).
  ZVKSetAllocator({CountingAllocate, CountingReallocate, std::free});
  g_allocated = 0;
  auto loaded = std::make_unique<CZVK_XMLRootNode>();
  loaded->LoadFromFile(path.c_str());
  const std::size_t allocated = g_allocated;
  // The loaded tree outlives the counting functions. Its blocks came from malloc or realloc in
  // either case, so std::free is still the right match when it is destroyed.
  ZVKSetAllocator({std::malloc, std::realloc, std::free});
  EXPECT_EQ(loaded->GetNamedChild(L"keyframes")->ChildCount(), 8000);
  // For a file of 2,000,000 bytes the limit is 16,000,000, and it has to cover every reallocation
  // along the way because the sum never falls.
  EXPECT_LT(allocated, 8 * fileBytes);
}

TEST(XmlFileTest, WriteToFileWritesTheMarkAndReadsBackEqual) {
  struct Case {
    bool utf8;
    std::string mark;
  };
  const Case cases[] = {{true, "\xEF\xBB\xBF"}, {false, "\xFF\xFE"}};
  ScopedTempFolder folder;
  CZVK_XMLRootNode sample;
  BuildSample(sample);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8 ? "UTF-8" : "UTF-16");
    const std::wstring path = folder.Wide(c.utf8 ? "a.xml" : "b.xml");
    // Writing over a longer file truncates it.
    WriteBytes(path, std::string(4096, 'x'));
    ASSERT_TRUE(sample.WriteToFile(path.c_str(), true, c.utf8, false));
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark);
    // The search text needs its explicit length of four because its third byte is zero.
    if (!c.utf8) {
      // U+1F600 is stored as a surrogate pair.
      EXPECT_NE(bytes.find(std::string("\x3D\xD8\x00\xDE", 4)), std::string::npos);
    }
    CZVK_XMLRootNode back;
    back.ReadFromFile(path.c_str());
    // Reading turns the order of attributes round, but no node of the sample has more than one
    // named property, so the texts can be compared directly.
    EXPECT_STREQ(back.WriteToString().AsWide(), sample.WriteToString().AsWide());
    EXPECT_EQ(back.DataHash(), sample.DataHash());
  }
  // The writer does not create folders; it reports the missing one by returning false and not by
  // an exception.
  EXPECT_FALSE(sample.WriteToFile(folder.Wide("missing/a.xml").c_str(), true, true, false));
}

TEST(XmlFileTest, ANodeWritesItsSubtreeAndBothLoadNamesReadIt) {
  ScopedTempFolder folder;
  CZVK_XMLRootNode sample;
  BuildSample(sample);
  const CZVK_XMLNode* keys = sample.GetNamedChild(L"keys");
  const std::wstring path = folder.Wide("keys.xml");
  for (const bool pretty : {false, true}) {
    SCOPED_TRACE(pretty ? "pretty" : "plain");
    // Both rounds write to the same path, so the second replaces the plain form by the indented
    // one.
    ASSERT_TRUE(keys->WriteToFile(path.c_str(), pretty, true, false));
    CZVK_XMLRootNode loaded, read;
    loaded.LoadFromFile(path.c_str());
    read.ReadFromFile(path.c_str());
    EXPECT_STREQ(loaded.GetTagName().AsWide(), L"keys");
    EXPECT_EQ(loaded.ChildCount(), 2);
    // The hash is the same in both rounds, so the line breaks and indentation of the pretty form
    // must not be read as content.
    EXPECT_EQ(loaded.DataHash(), keys->DataHash());
    EXPECT_EQ(read.DataHash(), keys->DataHash());
    // Only the node's own subtree: nothing of its parent or siblings.
    EXPECT_EQ(ReadBytes(path).find("marlo_data"), std::string::npos);
    // This is the tag of the sibling. Neither the tags nor the attributes of the keys subtree
    // contain that word, so finding it would mean that too much was written.
    EXPECT_EQ(ReadBytes(path).find("name"), std::string::npos);
  }
  EXPECT_FALSE(keys->WriteToFile(folder.Wide("missing/keys.xml").c_str(), true, true, false));
}

// The rest of the tree must not be lost for one character: the file is already
// emptied when the text is encoded.
TEST(XmlFileTest, UnpairedSurrogateGoesIntoUtf8AsReplacement) {
  ScopedTempFolder folder;
  CZVK_XMLRootNode tree;
  // D800 is the first half of a surrogate pair and z cannot be the second, so the text has no
  // valid UTF-8 form.
  SetProperty(tree, L"name", CZVKVariant(L"a\xD800z"));
  AddChild(tree, L"child");
  const std::wstring path = folder.Wide("odd.xml");
  ASSERT_TRUE(tree.WriteToFile(path.c_str(), true, true, false));
  CZVK_XMLRootNode back;
  back.ReadFromFile(path.c_str());
  const CZVK_XMLProperty* name = back.GetNamedProperty(L"name");
  ASSERT_NE(name, nullptr);
  // Exactly one replacement character stands for the lone half, and the letters on both sides are
  // kept.
  EXPECT_STREQ(name->GetValue().AsString().AsWide(), L"a\uFFFDz");
  EXPECT_EQ(back.ChildCount(), 1);
}

TEST(XmlTreeTest, TextListJoinsToTheWrittenText) {
  CZVK_XMLRootNode sample;
  BuildSample(sample);
  for (const bool pretty : {false, true}) {
    CZVK_XMLTextList blocks;
    // The sample has five nodes: the root, name, keys and two of key. With one block for each
    // start tag and one for each end tag that makes the ten expected below.
    sample.WriteToTextList(blocks, pretty, false, true);
    std::wstring joined;
    for (const std::wstring& block : blocks) joined += block;
    EXPECT_EQ(joined, sample.WriteToString(pretty, false, true).AsWide());
    // Start and end tag of every node.
    EXPECT_EQ(blocks.size(), 10u);
  }
}

TEST(XmlTreeTest, RootCopyIsDeepAndIndependent) {
  CZVK_XMLRootNode sample;
  BuildSample(sample);
  CZVK_XMLRootNode copy(sample);
  // A root can also be copied from an inner node, which then becomes the top of the new tree; keys
  // brings its two children along.
  const CZVK_XMLRootNode fromNode(*sample.GetNamedChild(L"keys"));
  EXPECT_EQ(copy.DataHash(), sample.DataHash());
  EXPECT_EQ(fromNode.ChildCount(), 2);
  // If the copy shared nodes with the sample, emptying it would leave the sample with none as
  // well.
  copy.GetNamedChild(L"keys")->RemoveAllChildren();
  EXPECT_EQ(sample.GetNamedChild(L"keys")->ChildCount(), 2);
}

TEST(XmlTreeTest, DataHashIgnoresOrderButSeesEveryChange) {
  auto build = [](bool reversed) {
    auto root = std::make_unique<CZVK_XMLRootNode>();
    const wchar_t* names[] = {L"a", L"b", L"c"};
    for (int i = 0; i < 3; ++i) {
      // Reversed, i of 0, 1, 2 gives k of 2, 1, 0. Each name keeps its own value, so the two trees
      // differ only in the order of attributes and children.
      const int k = reversed ? 2 - i : i;
      SetProperty(*root, names[k], CZVKVariant(k));
      SetProperty(*AddChild(*root, names[k]), L"v", CZVKVariant(k * 10));
    }
    return root;
  };
  const auto ordered = build(false);
  const auto reversed = build(true);
  EXPECT_EQ(ordered->DataHash(), reversed->DataHash());
  // Nodes nobody asked for their default property hash as those that hand
  // out their own.
  const auto asked = build(false);
  // Asking is what matters here: the call may give a node a default property it did not hold
  // before, and that must not show in the hash.
  for (CZVK_XMLNode* n = asked->GetFirstChild(); n != nullptr; n = n->GetNextSibling()) {
    ASSERT_NE(n->GetDefaultProperty(), nullptr);
  }
  ASSERT_NE(asked->GetDefaultProperty(), nullptr);
  EXPECT_EQ(asked->DataHash(), ordered->DataHash());
  // Copies in the opposite order put those defaults at the heads of their
  // lists, and back.
  const CZVK_XMLRootNode copy(*ordered);
  EXPECT_EQ(copy.DataHash(), ordered->DataHash());
  EXPECT_EQ(CZVK_XMLRootNode(copy).DataHash(), ordered->DataHash());

  struct Change {
    const char* name;
    void (*apply)(CZVK_XMLNode&);
  };
  // Each entry makes one small change to a fresh tree: b goes from 1 to 5, for instance, or v
  // below c from 20 to 21.
  const Change changes[] = {
      {"property value", [](CZVK_XMLNode& n) { SetProperty(n, L"b", CZVKVariant(5)); }},
      {"property name",
       [](CZVK_XMLNode& n) {
         // The value 2 moves from c to d unchanged, so only the name can make the hash differ.
         n.RemoveNamedProperty(L"c");
         SetProperty(n, L"d", CZVKVariant(2));
       }},
      {"tag name", [](CZVK_XMLNode& n) { n.SetTagName(L"other"); }},
      {"child value",
       [](CZVK_XMLNode& n) { SetProperty(*n.GetNamedChild(L"c"), L"v", CZVKVariant(21)); }},
      {"element text",
       [](CZVK_XMLNode& n) {
         n.GetNamedChild(L"a")->GetDefaultProperty()->SetValue(CZVKVariant(L"t"));
       }},
      {"added child", [](CZVK_XMLNode& n) { AddChild(n, L"e"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    auto changed = build(false);
    change.apply(*changed);
    EXPECT_NE(changed->DataHash(), ordered->DataHash());
  }
}

// Values are kept in several compact forms (short texts in the property,
// doubles as numbers, UUIDs as their bytes); whichever form holds a value, the
// tree hashes and saves as it does with the value held as a variant, and a
// file read and saved again keeps its bytes, odd texts included.
TEST(XmlTreeTest, EveryCompactFormHashesAndSavesAsItsVariant) {
  ScopedTempFolder folder;
  const UUID id = {0x6F2FAA10, 0xF6F5, 0x4994, {0xBD, 0x9C, 0x1C, 0x1B, 0xB7, 0xAD, 0xB8, 0x82}};
  // The values sit at the borders between forms: eight against nine characters, 17 digits against
  // 15, and negative zero, whose sign is lost if it is compared as a number.
  const struct {
    const char* name;
    CZVKVariant value;
  } values[] = {
      {"short string", CZVKVariant(L"??? [x]")},
      {"string of eight bytes", CZVKVariant(L"12345678")},
      {"string of nine bytes", CZVKVariant(L"123456789")},
      {"small int", CZVKVariant(1)},
      {"double of 17 digits", CZVKVariant(-1.5136049906158612)},
      {"double exact in 15 digits", CZVKVariant(0.5)},
      {"double, negative zero", CZVKVariant(-0.0)},
      {"double with an exponent", CZVKVariant(1e300)},
      {"uuid", CZVKVariant(id)},
      {"uuid, nil", CZVKVariant(GUID{})},
  };
  // The same value reaches the property by different routes, since copying, reading and
  // overwriting may each leave it in another form.
  const struct {
    const char* name;
    void (*set)(CZVK_XMLRootNode&, const CZVKVariant&);
  } ways[] = {
      {"given",
       [](CZVK_XMLRootNode& root, const CZVKVariant& value) {
         SetProperty(*AddChild(root, L"p"), L"value", value);
       }},
      {"given and copied",
       [](CZVK_XMLRootNode& root, const CZVKVariant& value) {
         CZVK_XMLRootNode source;
         SetProperty(*AddChild(source, L"p"), L"value", value);
         root.CopyFrom(source);
       }},
      {"asked for and copied",
       [](CZVK_XMLRootNode& root, const CZVKVariant& value) {
         CZVK_XMLRootNode source;
         CZVK_XMLNode* p = AddChild(source, L"p");
         SetProperty(*p, L"value", value);
         (void)p->GetNamedProperty(L"value")->GetValue();
         root.CopyFrom(source);
       }},
      {"set anew",
       [](CZVK_XMLRootNode& root, const CZVKVariant& value) {
         CZVK_XMLNode* p = AddChild(root, L"p");
         // The property holds a text first, so setting the value must replace one form by another
         // without leaving anything of the old one behind.
         SetProperty(*p, L"value", CZVKVariant(L"a text first"));
         p->GetNamedProperty(L"value")->SetValue(value);
       }},
  };
  for (const bool typed : {false, true}) {
    // The setting is global to the process, so the old value is kept and put back after each
    // round.
    const bool wasTyped = ZVKTypedXmlValues;
    ZVKTypedXmlValues = typed;
    for (const auto& v : values) {
      // The reference holds the value as a variant: its text was taken over first.
      CZVK_XMLRootNode reference;
      CZVK_XMLNode* p = AddChild(reference, L"p");
      SetProperty(*p, L"value", CZVKVariant(L""));
      // SetText takes the buffer over, which is why it comes from the library's own allocator and
      // is not freed here.
      wchar_t* buffer = static_cast<wchar_t*>(ZVKMalloc(2 * sizeof(wchar_t)));
      buffer[0] = L'x';
      buffer[1] = 0;
      p->GetNamedProperty(L"value")->SetText(buffer);
      p->GetNamedProperty(L"value")->SetValue(v.value);
      const std::wstring referencePath = folder.Wide("reference.xml");
      ASSERT_TRUE(reference.WriteToFile(referencePath.c_str(), true, true, false));
      const std::string wanted = ReadBytes(referencePath);
      for (const auto& way : ways) {
        SCOPED_TRACE(std::string(v.name) + ", " + way.name + (typed ? ", typed" : ""));
        CZVK_XMLRootNode root;
        way.set(root, v.value);
        EXPECT_EQ(reference.DataHash(), root.DataHash());
        const std::wstring path = folder.Wide("compact.xml");
        ASSERT_TRUE(root.WriteToFile(path.c_str(), true, true, false));
        EXPECT_EQ(wanted, ReadBytes(path));
      }
    }
    ZVKTypedXmlValues = wasTyped;
  }

  // Texts read from a file and copied are saved byte for byte, however odd.
  const char* const texts[] = {"0.1",  "1e3",   " 5",       "-0",        "5 ",
                               "1.50", "00012", "12345678", "123456789", "0.30000000000000004",
                               "6f2faa10-f6f5-4994-bd9c-1c1bb7adb882",
                               "6F2FAA10-F6F5-4994-BD9C-1C1BB7ADB882", "double:0.1",
                               "uuid:6F2FAA10-F6F5-4994-BD9C-1C1BB7ADB882"};
  for (const bool typed : {false, true}) {
    const bool wasTyped = ZVKTypedXmlValues;
    ZVKTypedXmlValues = typed;
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(text) + (typed ? ", typed" : ""));
      // The file is laid out just as the writer does it, with the mark, CR LF and a tab, so a
      // faithful save can match it byte for byte. The text stands once as an attribute and once
      // inside element text.
      const std::string file = std::string("\xEF\xBB\xBF<xml>\r\n\t<p value=\"") + text +
                               "\">x" + text + "x</p>\r\n</xml>\r\n";
      const std::wstring path = folder.Wide("odd.xml");
      WriteBytes(path, file);
      CZVK_XMLRootNode read;
      read.LoadFromFile(path.c_str());
      const CZVK_XMLRootNode copy(read);
      const std::wstring again = folder.Wide("again.xml");
      ASSERT_TRUE(copy.WriteToFile(again.c_str(), true, true, false));
      // This overwrites the file that was read, so the original bytes are from here on only in the
      // string the test built.
      ASSERT_TRUE(read.WriteToFile(path.c_str(), true, true, false));
      EXPECT_EQ(ReadBytes(path), ReadBytes(again));
      // Typed writing puts the type in front of every value.
      if (!typed) {
        EXPECT_EQ(file, ReadBytes(again));
      }
      EXPECT_EQ(read.DataHash(), copy.DataHash());
    }
    ZVKTypedXmlValues = wasTyped;
  }
}

TEST(XmlTreeTest, DetachAndDeleteChildKeepTheListRight) {
  struct Case {
    int index;
    std::vector<std::wstring> left;
  };
  const Case cases[] = {
      {0, {L"b", L"c", L"new"}},
      {1, {L"a", L"c", L"new"}},
      {2, {L"a", L"b", L"new"}},
  };
  for (const bool deleting : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (deleting ? "delete " : "detach ") << c.index);
      CZVK_XMLRootNode root;
      // Elements in braces are evaluated from left to right, so the children are attached in the
      // order a, b, c.
      CZVK_XMLNode* children[] = {AddChild(root, L"a"), AddChild(root, L"b"), AddChild(root, L"c")};
      AddChild(*children[c.index], L"grandchild");
      // The link is read before the removal because a deleted child must not be touched
      // afterwards. For the last child it is null.
      CZVK_XMLNode* next = children[c.index]->GetNextSibling();
      if (deleting) {
        EXPECT_TRUE(root.DeleteChild(children[c.index]));
      } else {
        CZVK_XMLNode* detached = root.DetachChild(children[c.index]);
        ASSERT_EQ(detached, children[c.index]);
        EXPECT_EQ(detached->GetParent(), nullptr);
        // A detached node keeps its link to the next sibling, so a loop that detaches as it goes
        // can still move on from it. Its parent link is cleared.
        EXPECT_EQ(detached->GetNextSibling(), next);
        EXPECT_EQ(detached->ChildCount(), 1);
        // After detaching, the node with its grandchild belongs to the caller, and the root will
        // no longer free it.
        delete detached;
      }
      // A child appended afterwards lands last, so the last-child link is right.
      AddChild(root, L"new");
      EXPECT_EQ(ChildTags(root), c.left);
    }
  }
}

TEST(XmlTreeTest, DetachingOrDeletingAChildRaisesTheParentsGeneration) {
  CZVK_XMLRootNode root;
  CZVK_XMLNode* parent = root.AttachChildNode(new CZVK_XMLNode(L"parent"));
  CZVK_XMLNode* kept = parent->AttachChildNode(new CZVK_XMLNode(L"kept"));
  CZVK_XMLNode* gone = parent->AttachChildNode(new CZVK_XMLNode(L"gone"));

  // Generation of the root has to rise for a change anywhere below it, while ChildGeneration
  // concerns only a node's own list of children. The removal happens one level down, so the two
  // must part ways at the root.
  std::uint64_t before = root.Generation();
  // The parent's children changed; the root's children did not.
  std::uint64_t children = parent->ChildGeneration();
  const std::uint64_t rootChildren = root.ChildGeneration();
  ASSERT_TRUE(parent->DeleteChild(gone));
  EXPECT_GT(root.Generation(), before);
  EXPECT_GT(parent->ChildGeneration(), children);
  EXPECT_EQ(rootChildren, root.ChildGeneration());

  before = root.Generation();
  children = parent->ChildGeneration();
  // The detached node has no other owner now, so the unique_ptr frees it at the end of the test.
  std::unique_ptr<CZVK_XMLNode> detached(parent->DetachChild(kept));
  ASSERT_NE(nullptr, detached);
  EXPECT_GT(root.Generation(), before);
  EXPECT_GT(parent->ChildGeneration(), children);
  EXPECT_EQ(rootChildren, root.ChildGeneration());
  // Once detached it changes on its own.
  before = root.Generation();
  detached->SetTagName(L"moved");
  EXPECT_EQ(before, root.Generation());
}

TEST(XmlTreeTest, DetachAndDeleteRefuseWhatIsNotAChild) {
  CZVK_XMLRootNode root;
  CZVK_XMLNode* child = AddChild(root, L"a");
  CZVK_XMLNode* grandchild = AddChild(*child, L"b");
  CZVK_XMLRootNode other;
  // The stranger has the same tag as the real child, so a match by name instead of by identity
  // would wrongly take the child out.
  CZVK_XMLNode* stranger = AddChild(other, L"a");
  // These are all the ways not to be a child: null, one level too deep, in another tree, and the
  // root itself. Each must be refused without changing a list, which the counts below confirm.
  for (CZVK_XMLNode* node : {static_cast<CZVK_XMLNode*>(nullptr), grandchild, stranger,
                             static_cast<CZVK_XMLNode*>(&root)}) {
    EXPECT_EQ(root.DetachChild(node), nullptr);
    EXPECT_FALSE(root.DeleteChild(node));
  }
  EXPECT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(child->ChildCount(), 1);
  EXPECT_EQ(other.ChildCount(), 1);
}

}  // namespace
