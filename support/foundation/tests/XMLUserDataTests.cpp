/*
 * Checks how user data is stored in a binary archive as a version number, a length and XML text,
 * and how it is read back and copied. Chunks are either written by the data itself or built byte
 * by byte, then fed through a memory archive into a fresh object, whose tree, flags and rewritten
 * bytes are compared. A read has three outcomes: a parsed tree, a failure for a damaged or newer
 * chunk, or success with unparsable text kept aside for rewriting. The process-wide switch for
 * typed values affects the written text, so the fixture saves and restores it around each case.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "CZVKQv_XMLUserData.h"
#include "CZVK_XMLNode.h"
#include "XG_BinaryMemoryArchive.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The two ids differ, so a copy that mixed up the application id and the data id would fail the
// comparison.
constexpr GUID kAppId = {
    0x1ABD5EFC, 0x2C65, 0x11D7, {0xB6, 0xF7, 0x00, 0x50, 0xBA, 0xBF, 0x6B, 0xC2}};
constexpr GUID kDataId = {
    0xAF435A48, 0xDB93, 0x47C5, {0xAA, 0xCE, 0xCB, 0x31, 0x99, 0xF9, 0x8E, 0x8D}};

// A concrete kind: a small default tree, and a count of newer-version reports.
class TestUserData : public CZVKQv_XMLUserData {
 public:
  using CZVKQv_XMLUserData::CZVKQv_XMLUserData;

  void InitDefaults() override {
    // Clearing also takes the tag name away, so the name has to be set afterwards.
    Root().Clear();
    Root().SetTagName(L"xml");
    Root().NodeAtPath(L"test_data/version", true);
  }
  void OnNewerVersion() override { ++newerCalls; }

  int newerCalls = 0;
};

// Trees are compared through their written text, which covers names, nesting and values at once.
// Both sides must be written under the same setting of the typed switch.
std::wstring Text(const CZVK_XMLNode& node) { return node.WriteToString(true).AsWide(); }

// Chunks built field by field with the archive's own writers.
struct ChunkBuilder {
  XG_BinaryMemoryArchive archive{XG_ArchiveWrite};

  ChunkBuilder& Int(int value) {
    archive.WriteInt(value);
    return *this;
  }
  ChunkBuilder& Raw(const std::string& bytes) {
    archive.WriteBytes(bytes.size(), bytes.data());
    return *this;
  }
  // A literal with its zero bytes, terminator left out.
  template <std::size_t N>
  ChunkBuilder& Raw(const char (&bytes)[N]) {
    // The explicit length matters: a plain conversion to std::string would stop at the first zero
    // byte. "\x08\x00" has N = 3 and so adds two bytes.
    return Raw(std::string(bytes, N - 1));
  }
  ChunkBuilder& WideString(const wchar_t* text) {
    archive.WriteString(text);
    return *this;
  }
  // Copies the bytes out, because the builder is usually a temporary that is gone at the end of
  // the expression.
  Bytes Get() const { return Bytes(archive.Buffer(), archive.Buffer() + archive.Size()); }
};

Bytes V2(const std::string& utf8) {
  return ChunkBuilder().Int(2).Int(static_cast<int>(utf8.size())).Raw(utf8).Get();
}

Bytes Written(const CZVKQv_XMLUserData& data) {
  XG_BinaryMemoryArchive archive(XG_ArchiveWrite);
  // A fatal assertion can't be used in a function that returns a value, so a failed write is
  // recorded and the bytes are still returned.
  EXPECT_TRUE(data.Write(archive));
  return Bytes(archive.Buffer(), archive.Buffer() + archive.Size());
}

bool ReadInto(CZVKQv_XMLUserData& data, const Bytes& bytes) {
  XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
  return data.Read(archive);
}

bool IsCleared(const CZVK_XMLNode& node) {
  // A cleared node still counts one property, so the expected count is 1, not 0.
  return node.GetTagName().Length() == 0 && node.ChildCount() == 0 && node.PropertyCount() == 1;
}

// Each case starts untyped and leaves the switch as it found it.
class XmlUserDataTest : public testing::Test {
 protected:
  void SetUp() override {
    m_typed = ZVKTypedXmlValues;
    ZVKTypedXmlValues = false;
  }
  // Runs even when a case stops at a fatal assertion, so the loops that change the switch need not
  // reset it.
  void TearDown() override { ZVKTypedXmlValues = m_typed; }

 private:
  bool m_typed = false;
};

TEST_F(XmlUserDataTest, EmptyRootIsWrittenAsVersionLengthAndText) {
  // Two four-byte integers and eight bytes of text: six for the element and two for the line end.
  // With no values in the tree, the typed switch must make no difference.
  const Bytes expected = ChunkBuilder().Int(2).Int(8).Raw("<xml/>\r\n").Get();
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed" : "untyped");
    ZVKTypedXmlValues = typed;
    TestUserData data;
    EXPECT_EQ(Written(data), expected);
  }
}

TEST_F(XmlUserDataTest, NewDataHasNilApplicationAndCopyCountOne) {
  TestUserData data;
  EXPECT_EQ(data.ApplicationId(), GUID{});
  EXPECT_EQ(data.CopyCount(), 1);
  EXPECT_TRUE(data.Archive());
  EXPECT_EQ(std::wstring(data.Root().GetTagName().AsWide()), L"xml");
  EXPECT_FALSE(data.HoldsUnreadText());
}

TEST_F(XmlUserDataTest, EveryOlderVersionReadsTheSameTree) {
  const wchar_t* wide = L"<marlo a=\"1\">\r\n\t<b>\u00e9t\u00e9 \U0001F600</b>\r\n</marlo>\r\n";
  const std::string utf8 =
      "<marlo a=\"1\">\r\n\t<b>\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80</b>\r\n</marlo>\r\n";
  CZVK_XMLRootNode reference;
  ASSERT_GT(reference.ReadFromStreamSafe(wide), 0);

  // Only version 1 holds wide text. Versions 0 and -7 are laid out like version 2, with a byte
  // length and UTF-8.
  const struct {
    const char* name;
    Bytes chunk;
  } cases[] = {
      {"version 1", ChunkBuilder().Int(1).WideString(wide).Get()},
      {"version 2", V2(utf8)},
      {"version 0", ChunkBuilder().Int(0).Int(static_cast<int>(utf8.size())).Raw(utf8).Get()},
      {"version -7", ChunkBuilder().Int(-7).Int(static_cast<int>(utf8.size())).Raw(utf8).Get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestUserData data;
    // Starting from a filled tree shows that reading replaces the old content instead of adding to
    // it.
    data.InitDefaults();
    EXPECT_TRUE(ReadInto(data, c.chunk));
    EXPECT_FALSE(data.HoldsUnreadText());
    EXPECT_EQ(Text(data.Root()), Text(reference));
    // Whatever was read, it is written back in the current form.
    EXPECT_EQ(Written(data), V2(utf8));
  }
}

TEST_F(XmlUserDataTest, NewerVersionIsReportedOnceAndChangesNothing) {
  for (const int version : {3, 1000}) {
    SCOPED_TRACE(version);
    TestUserData data;
    data.InitDefaults();
    const std::wstring before = Text(data.Root());
    EXPECT_FALSE(ReadInto(data, ChunkBuilder().Int(version).Int(8).Raw("<xml/>\r\n").Get()));
    EXPECT_EQ(data.newerCalls, 1);
    EXPECT_EQ(Text(data.Root()), before);
  }
}

TEST_F(XmlUserDataTest, DamagedChunksFailWithoutReadingFurther) {
  // A length that the stream holds but the enclosing chunk does not.
  ChunkBuilder outer;
  // The chunk closes after the two integers, so the eight bytes of text lie in the stream but past
  // the chunk's end.
  outer.archive.BeginWriteChunk(0x10, 1, 0);
  outer.Int(2).Int(8);
  outer.archive.EndWriteChunk();
  outer.Raw("<xml/>\r\n");

  const struct {
    const char* name;
    Bytes chunk;
    bool inChunk;
  } cases[] = {
      {"nothing", {}, false},
      {"version only", ChunkBuilder().Int(2).Get(), false},
      {"length cut short", ChunkBuilder().Int(2).Raw("\x08\x00").Get(), false},
      {"negative length", ChunkBuilder().Int(2).Int(-1).Raw("<xml/>\r\n").Get(), false},
      {"largest length", ChunkBuilder().Int(2).Int(INT_MAX).Raw("<xml/>").Get(), false},
      {"text cut short", ChunkBuilder().Int(2).Int(9).Raw("<xml/>\r\n").Get(), false},
      {"version 0, negative length", ChunkBuilder().Int(0).Int(INT_MIN).Get(), false},
      {"version 1, negative count", ChunkBuilder().Int(1).Int(-2).Raw("<\0x\0").Get(), false},
      // Four units need eight bytes.
      {"version 1, count too large", ChunkBuilder().Int(1).Int(4).Raw("<\0x\0/\0").Get(), false},
      {"length beyond the chunk", outer.Get(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestUserData data;
    XG_BinaryMemoryArchive archive(c.chunk.data(), c.chunk.size());
    int major = 0, minor = 0;
    if (c.inChunk) {
      // The chunk must be entered first, since its end is the limit that this case tests.
      ASSERT_TRUE(archive.BeginReadChunk(0x10, major, minor));
    }
    EXPECT_FALSE(data.Read(archive));
    // Damage is told apart from a newer version, and no text is kept from it.
    EXPECT_EQ(data.newerCalls, 0);
    EXPECT_FALSE(data.HoldsUnreadText());
  }
}

TEST_F(XmlUserDataTest, EmptyTextLeavesAClearedRoot) {
  const struct {
    const char* name;
    Bytes chunk;
  } cases[] = {
      {"version 2", ChunkBuilder().Int(2).Int(0).Get()},
      {"version 1", ChunkBuilder().Int(1).WideString(L"").Get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestUserData data;
    data.InitDefaults();
    EXPECT_TRUE(ReadInto(data, c.chunk));
    // Empty text counts as a successful read, yet even the root's default name is gone.
    EXPECT_TRUE(IsCleared(data.Root()));
    EXPECT_FALSE(data.HoldsUnreadText());
  }
}

TEST_F(XmlUserDataTest, RootKeepsItsNameThroughWriteAndRead) {
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed" : "untyped");
    ZVKTypedXmlValues = typed;
    TestUserData source;
    source.InitDefaults();
    // Paths start below the root, so the lookup that follows still works after the renaming.
    source.Root().SetTagName(L"marlo_root");
    source.Root()
        .NodeAtPath(L"test_data/version", false)
        ->AddProperty(CZVK_XMLProperty(CZVKVariant(2)));

    TestUserData copy;
    EXPECT_TRUE(ReadInto(copy, Written(source)));
    EXPECT_EQ(std::wstring(copy.Root().GetTagName().AsWide()), L"marlo_root");
    EXPECT_EQ(Text(copy.Root()), Text(source.Root()));
  }
}

TEST_F(XmlUserDataTest, TextThatDoesNotParseIsKeptAndWrittenBackUnchanged) {
  // Lengths here are all correct; only the text is at fault. That is what separates these cases
  // from damaged chunks, which fail to read.
  const struct {
    const char* name;
    Bytes chunk;
  } cases[] = {
      {"no tag", V2("just text")},
      {"ends inside the element", V2("<xml><a>1</a>")},
      {"ends inside a tag", V2("<xml><a")},
      {"bad UTF-8", V2("\xff\xfe<xml/>")},
      {"starts with a zero byte", V2(std::string("\0<xml/>", 7))},
      {"version 0", ChunkBuilder().Int(0).Int(5).Raw("<xml>").Get()},
      {"version 1", ChunkBuilder().Int(1).WideString(L"<xml><a>").Get()},
      // An unpaired surrogate, stored as it was.
      {"version 1, odd units", ChunkBuilder().Int(1).Int(3).Raw("<\0\x00\xd8x\0").Get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestUserData data;
    data.InitDefaults();
    EXPECT_TRUE(ReadInto(data, c.chunk));
    EXPECT_TRUE(data.HoldsUnreadText());
    EXPECT_TRUE(IsCleared(data.Root()));
    // The whole chunk is compared, version included: text read as version 0 or 1 goes back under
    // that number, not as version 2.
    EXPECT_EQ(Written(data), c.chunk);

    // The tree does not replace the kept text until the owner drops it.
    data.InitDefaults();
    EXPECT_EQ(Written(data), c.chunk);

    TestUserData copy;
    copy.CopyFrom(data);
    EXPECT_TRUE(copy.HoldsUnreadText());
    EXPECT_EQ(Written(copy), c.chunk);

    data.DropUnreadText();
    EXPECT_FALSE(data.HoldsUnreadText());
    TestUserData fresh;
    fresh.InitDefaults();
    // Dropping the text leaves the tree alone, so the defaults set up above are now what is
    // written.
    EXPECT_EQ(Written(data), Written(fresh));
  }
}

TEST_F(XmlUserDataTest, KeptTextGoesWithTheNextReadOrCopy) {
  const Bytes broken = V2("<xml><a");
  TestUserData read;
  ASSERT_TRUE(ReadInto(read, broken));
  TestUserData sound;
  sound.InitDefaults();
  ASSERT_TRUE(ReadInto(read, Written(sound)));
  EXPECT_FALSE(read.HoldsUnreadText());
  EXPECT_EQ(Text(read.Root()), Text(sound.Root()));

  TestUserData copied;
  ASSERT_TRUE(ReadInto(copied, broken));
  // Copying from an object without kept text also discards the text held by the target.
  copied.CopyFrom(sound);
  EXPECT_FALSE(copied.HoldsUnreadText());
  EXPECT_EQ(Written(copied), Written(sound));
}

TEST_F(XmlUserDataTest, TextWithoutUtf8FormIsWrittenWithAMatchingLength) {
  TestUserData data;
  data.InitDefaults();
  data.Root()
      .NodeAtPath(L"test_data/version", false)
      ->AddProperty(CZVK_XMLProperty(CZVKVariant(L"a\xD800z \U0001F600")));
  const Bytes bytes = Written(data);

  XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
  int version = 0, length = 0;
  ASSERT_TRUE(archive.ReadInt(version));
  ASSERT_TRUE(archive.ReadInt(length));
  EXPECT_EQ(version, 2);
  // The unpaired surrogate becomes U+FFFD, three bytes in UTF-8, and the length must count those.
  // The 8 is the size of the two integers.
  EXPECT_EQ(static_cast<std::size_t>(length), bytes.size() - 8);

  TestUserData back;
  ASSERT_TRUE(ReadInto(back, bytes));
  const CZVK_XMLNode* node = back.Root().NodeAtPath(L"test_data/version", false);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(std::wstring(node->GetDefaultProperty()->GetValue().AsString().AsWide()),
            L"a\xFFFDz \U0001F600");
}

TEST_F(XmlUserDataTest, CopyFromCopiesDeeplyButTheCopyConstructorOnlyTheHostFields) {
  TestUserData source;
  source.InitDefaults();
  source.SetApplicationId(kAppId);
  source.SetUserDataId(kDataId);
  source.SetCopyCount(3);

  TestUserData copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.ApplicationId(), kAppId);
  EXPECT_EQ(copy.UserDataId(), kDataId);
  EXPECT_EQ(copy.CopyCount(), 3);
  EXPECT_EQ(Text(copy.Root()), Text(source.Root()));
  // Emptying the source afterwards proves that the copy owns its nodes.
  source.Root().RemoveAllChildren();
  EXPECT_EQ(copy.Root().ChildCount(), 1);

  // Unlike CopyFrom, construction starts with a new root named "xml" and no children, though the
  // copied object has one.
  TestUserData constructed(copy);
  EXPECT_EQ(constructed.ApplicationId(), kAppId);
  EXPECT_EQ(constructed.CopyCount(), 3);
  EXPECT_EQ(std::wstring(constructed.Root().GetTagName().AsWide()), L"xml");
  EXPECT_EQ(constructed.Root().ChildCount(), 0);
}

}  // namespace
