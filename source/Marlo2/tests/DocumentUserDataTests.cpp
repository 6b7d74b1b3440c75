// The document data class: its default tree, the set nodes, the current set,
// what assignment carries over, the newer-data notice, and its archive form
// inside the core's document chunk, newer data included.

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <XG_BinaryMemoryArchive.h>
#include <windows.h>

#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "base/LocalizedStrings.h"
#include "base/MarloXmlElements.h"
#include "model/CMarloDocumentUserData.h"
#include "model/MarloPreviewState.h"

namespace {

using marlo_testing::Uuid;

// Most of what follows is before-and-after comparison: a test builds document data, changes it
// through its methods and compares the XML text of the whole tree, so a stray change in it shows
// up. The archive tests write through CoreChunk or WriteChunk and read through ReadChunk, which
// use one frame, so saved bytes can be compared whole. The counters and the tick live outside the
// tree until a write stores them there, so they are checked on their own. Preview state and the
// log of user prompts outlive the data objects and are reset by the fixture.
const GUID kSetA = Uuid(L"A0000000-0000-0000-0000-00000000000A");
const GUID kSetB = Uuid(L"B0000000-0000-0000-0000-00000000000B");

// Takes direct children in document order, so comparing the result checks order and count as well
// as names. A node without children gives an empty vector.
std::vector<std::wstring> ChildTags(const CZVK_XMLNode& node) {
  std::vector<std::wstring> tags;
  auto children = node.GetChildIterator();
  while (const CZVK_XMLNode* child = children.GetNextChild())
    tags.push_back(child->GetTagName().AsWide());
  return tags;
}

// The path starts below the root, so the root's own tag "xml" is not part of it. A missing path
// gives null, which the failed-write test relies on.
CZVK_XMLNode* NodeAt(CMarloDocumentUserData& data, const wchar_t* path) {
  return data.Root().NodeAtPath(path, false);
}

// The result refers into the tree, so read it before the node is changed or deleted.
const CZVKVariant& ElementValue(CMarloDocumentUserData& data, const wchar_t* path) {
  const CZVK_XMLNode* node = NodeAt(data, path);
  EXPECT_NE(nullptr, node) << path;
  return node->GetDefaultProperty()->GetValue();
}

std::wstring Attribute(const CZVK_XMLNode& node, const wchar_t* name) {
  const CZVK_XMLProperty* property = node.GetNamedProperty(name);
  return property != nullptr ? property->GetValue().AsString().AsWide() : L"<none>";
}

// A missing attribute gives the nil id, which cannot equal the ids the tests use.
GUID AttributeId(const CZVK_XMLNode& node) {
  const CZVK_XMLProperty* property = node.GetNamedProperty(L"animation_id");
  return property != nullptr ? property->GetValue().AsUuid() : GUID();
}

// The text is a snapshot that does not follow later changes to the data. Counters and tick show in
// it only once a write has put them into the tree.
std::wstring TreeText(const CMarloDocumentUserData& data) {
  return data.Root().WriteToString(false, false, true).AsWide();
}

// Order matters here, because the tests compare it with the children in tree order.
const std::vector<std::wstring> kDefaultSetContent = {L"properties", L"animation_properties",
                                                      L"keyframes", L"expressions", L"constraints"};

using Bytes = std::vector<unsigned char>;

// Writing and reading must name the same type, or BeginReadChunk would not accept the chunk.
constexpr unsigned int kChunkType = 0x40000001u;

// A chunk as the core's plug-in frames its document data: the double 204.0,
// then what the body writes.
template <class Body>
Bytes CoreChunk(Body body) {
  XG_BinaryMemoryArchive archive;
  EXPECT_TRUE(archive.BeginWriteChunk(kChunkType, 1, 0));
  EXPECT_TRUE(archive.WriteDouble(204.0));
  EXPECT_TRUE(body(archive));
  EXPECT_TRUE(archive.EndWriteChunk());
  // The bytes are copied out because the buffer belongs to the archive, which ends with this
  // function.
  return Bytes(archive.Buffer(), archive.Buffer() + archive.Size());
}

// Write takes the data as const and still stores the counters and the tick in its tree, so
// TreeText of the same object can differ before and after this call.
Bytes WriteChunk(const CMarloDocumentUserData& data) {
  return CoreChunk([&](XG_BinaryArchive& archive) { return data.Write(archive); });
}

// The data's Read result; the chunk itself must frame correctly.
bool ReadChunk(CMarloDocumentUserData& data, const Bytes& bytes) {
  XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
  int major = 0;
  int minor = 0;
  double format = 0.0;
  EXPECT_TRUE(archive.BeginReadChunk(kChunkType, major, minor));
  // The frame's double has to be taken off first, so that Read starts at the integer format number
  // the body wrote.
  EXPECT_TRUE(archive.ReadDouble(format));
  // The result is held back until the chunk is closed, because EndReadChunk must succeed even when
  // Read refuses the data.
  const bool result = data.Read(archive);
  EXPECT_TRUE(archive.EndReadChunk());
  return result;
}

class DocumentUserDataTest : public ::testing::Test {
 protected:
  // The log must start empty because tests count its entries, and a preview left running by an
  // earlier test would change the preview checks.
  void SetUp() override {
    orvex::ResetUserInput();
    EndAllPreviews();
  }
  void TearDown() override { EndAllPreviews(); }

  // As a member, the host exists before SetUp runs and lasts until after TearDown, so both can use
  // it.
  orvex::testing::OrvexHostFixture m_host;
};

TEST_F(DocumentUserDataTest, NewDataHoldsOneSetThatIsTheCurrentOne) {
  CMarloDocumentUserData data;
  EXPECT_STREQ(L"xml", data.Root().GetTagName().AsWide());
  EXPECT_EQ(1, ElementValue(data, L"marlo_document_data/version").AsInteger());
  const GUID current = data.CurrentAnimationId();
  EXPECT_NE(GUID(), current);
  EXPECT_EQ(current, ElementValue(data, L"marlo_document_data/current_animation").AsUuid());

  const CZVK_XMLNode* animations = NodeAt(data, L"marlo_document_data/animations");
  ASSERT_NE(nullptr, animations);
  ASSERT_EQ(1, animations->ChildCount());
  const CZVK_XMLNode& set = *animations->GetFirstChild();
  // Comparing addresses shows that the lookup returns the node in the tree itself, so edits
  // through it reach the document.
  EXPECT_EQ(&set, data.FindAnimationNode(current));
  EXPECT_EQ(current, AttributeId(set));
  EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(400).AsWide()),
            Attribute(set, L"animation_name"));
  EXPECT_EQ(kDefaultSetContent, ChildTags(set));
  EXPECT_EQ((std::vector<std::wstring>{L"properties", L"constraint_to"}),
            ChildTags(*set.GetNamedChild(L"constraints")));

  // The call returns the present count and then raises it, so the first two calls give 0 and 1.
  // The proxy counter below still gives 0, so the two count separately.
  EXPECT_EQ(0, data.NextObjectNameNumber());
  EXPECT_EQ(1, data.NextObjectNameNumber());
  EXPECT_EQ(0, data.NextProxyNameNumber());
  EXPECT_EQ(0.0, data.CurrentTick());
  EXPECT_FALSE(data.AnimateMode());
  // Every new document gets a set of its own.
  EXPECT_NE(current, CMarloDocumentUserData().CurrentAnimationId());
}

TEST_F(DocumentUserDataTest, AddAnimationAddsANewSetOnlyWhereItCan) {
  // The source carries an id and a name of its own, so the test can tell whether a copy takes the
  // requested ones. Asked for kSetA and "Run", the copy must not keep kSetB and "Walk".
  CZVK_XMLNode source(CZVKString(L"animation"));
  source.AddProperty(CZVK_XMLProperty(CZVKString(L"animation_id"), CZVKVariant(kSetB)));
  source.AddProperty(CZVK_XMLProperty(CZVKString(L"animation_name"), CZVKVariant(L"Walk")));
  source.AttachChildNode(new CZVK_XMLNode(CZVKString(L"keyframes")));
  // Without attributes on the source, the copy has no id to be found by, and the test has to reach
  // it by position.
  CZVK_XMLNode bareSource(CZVKString(L"animation"));
  bareSource.AttachChildNode(new CZVK_XMLNode(CZVKString(L"expressions")));

  struct Case {
    const char* what;
    bool existing;
    bool withoutAnimations;
    const CZVK_XMLNode* source;
    bool result;
    // The new set's name and content; empty content: no new set.
    const wchar_t* name;
    std::vector<std::wstring> content;
  };
  // An id that is already there counts as success and changes nothing, while a tree without the
  // animations node gives false. Both leave the tree as it was, so both have empty content.
  const Case cases[] = {
      {"new set", false, false, nullptr, true, L"Run", kDefaultSetContent},
      {"copy of a set", false, false, &source, true, L"Run", {L"keyframes"}},
      // Attributes the copy lacks are not added.
      {"copy without attributes", false, false, &bareSource, true, nullptr, {L"expressions"}},
      {"existing set", true, false, nullptr, true, nullptr, {}},
      {"without animations", false, true, nullptr, false, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMarloDocumentUserData data;
    // Fresh data holds one set under a generated id, so kSetA is free in the other cases.
    const GUID id = c.existing ? data.CurrentAnimationId() : kSetA;
    if (c.withoutAnimations) {
      CZVK_XMLNode* animations = NodeAt(data, L"marlo_document_data/animations");
      // Deleting goes through the parent, and the pointer must not be used afterwards.
      animations->GetParent()->DeleteChild(animations);
    }
    const std::wstring before = TreeText(data);

    EXPECT_EQ(c.result, data.AddAnimation(id, L"Run", c.source));

    // The whole text is compared, so a half-made set or a changed attribute would be noticed too.
    if (c.content.empty()) {
      EXPECT_EQ(before, TreeText(data));
      continue;
    }
    const CZVK_XMLNode* animations = NodeAt(data, L"marlo_document_data/animations");
    ASSERT_EQ(2, animations->ChildCount());
    // The new set comes after the default one, which makes it the second child.
    const CZVK_XMLNode* added = animations->GetFirstChild()->GetNextSibling();
    EXPECT_EQ(c.content, ChildTags(*added));
    if (c.name != nullptr) {
      // Finding it under kSetA proves that the id of the source, kSetB, was replaced in the copy.
      EXPECT_EQ(added, data.FindAnimationNode(id));
      EXPECT_EQ(c.name, Attribute(*added, L"animation_name"));
    } else {
      EXPECT_EQ(L"<none>", Attribute(*added, L"animation_id"));
      EXPECT_EQ(L"<none>", Attribute(*added, L"animation_name"));
    }
  }
  // The source itself is left as it was.
  EXPECT_EQ(kSetB, AttributeId(source));
  EXPECT_EQ(L"Walk", Attribute(source, L"animation_name"));
}

TEST_F(DocumentUserDataTest, SetCurrentAnimationTakesOnlyAnotherExistingSet) {
  const struct {
    const char* what;
    GUID id;
    bool taken;
  } cases[] = {
      {"nil id", GUID(), false},
      {"set without node", kSetB, false},
      {"existing set", kSetA, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CMarloDocumentUserData data;
    // Only kSetA gets a node, so kSetB stands for an id that no set has.
    ASSERT_TRUE(data.AddAnimation(kSetA, L"Run"));
    const GUID first = data.CurrentAnimationId();
    data.SetCurrentAnimation(c.id);
    const GUID expected = c.taken ? c.id : first;
    EXPECT_EQ(expected, data.CurrentAnimationId());
    // The tree element has to follow at once and not just at the next save, so both places are
    // checked.
    EXPECT_EQ(expected, ElementValue(data, L"marlo_document_data/current_animation").AsUuid());
  }
}

TEST_F(DocumentUserDataTest, RemoveAnimationDeletesOnlyTheNamedSet) {
  CMarloDocumentUserData data;
  const GUID first = data.CurrentAnimationId();
  ASSERT_TRUE(data.AddAnimation(kSetA, L"Run"));
  const std::wstring before = TreeText(data);
  // An id without a set is ignored, and the unchanged text shows that neither existing set was
  // touched.
  data.RemoveAnimation(kSetB);
  EXPECT_EQ(before, TreeText(data));

  data.RemoveAnimation(kSetA);
  EXPECT_EQ(nullptr, data.FindAnimationNode(kSetA));
  EXPECT_NE(nullptr, data.FindAnimationNode(first));
  EXPECT_EQ(1, NodeAt(data, L"marlo_document_data/animations")->ChildCount());
}

TEST_F(DocumentUserDataTest, SetsAreFoundWhateverTheCaseOfTheTags) {
  CZVK_XMLRootNode tree;
  // Only the element tags differ in case. The attribute name and the id keep their usual spelling.
  tree.ReadFromStream(
      L"<XML><Marlo_Document_Data><ANIMATIONS>"
      L"<Animation animation_id=\"uuid:A0000000-0000-0000-0000-00000000000A\"/>"
      L"</ANIMATIONS></Marlo_Document_Data></XML>");
  CMarloDocumentUserData data;
  data.CopyTreeFrom(tree);
  EXPECT_NE(nullptr, data.FindAnimationNode(kSetA));
  EXPECT_EQ(nullptr, data.FindAnimationNode(kSetB));
  // Adding has to find the upper-case animations node as well; if it looked for the exact tag, it
  // would return false as in the case without that node.
  EXPECT_TRUE(data.AddAnimation(kSetB, L"Walk"));
  EXPECT_NE(nullptr, data.FindAnimationNode(kSetB));
}

TEST_F(DocumentUserDataTest, AssignmentCarriesTheDataButNotTheSourceOfChange) {
  CMarloDocumentUserData source;
  ASSERT_TRUE(source.AddAnimation(kSetA, L"Run"));
  source.SetCurrentAnimation(kSetA);
  source.SetAnimateMode(true);
  source.NextObjectNameNumber();
  source.NextObjectNameNumber();
  source.NextProxyNameNumber();
  source.SetCurrentTick(12.5);
  source.SetUserDataId(kSetB);
  // The 4 must turn up in neither copy: the assigned object keeps its own 3 and the copied one
  // starts at 0.
  source.SetSourceOfChange(4);

  CMarloDocumentUserData assigned;
  // Calls add up instead of replacing each other: 1 and then 2 give 3. Passing 0 clears the value,
  // as the end of the test checks.
  assigned.SetSourceOfChange(1);
  assigned.SetSourceOfChange(2);
  EXPECT_EQ(3u, assigned.SourceOfChange());
  assigned = source;
  const CMarloDocumentUserData copied(source);

  const struct {
    const char* what;
    const CMarloDocumentUserData* data;
    DWORD sourceOfChange;
  } cases[] = {{"assigned", &assigned, 3}, {"copied", &copied, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Asking for a number raises the counter, so it is done on a further copy and the const
    // objects stay as they are.
    CMarloDocumentUserData data(*c.data);
    EXPECT_EQ(TreeText(source), TreeText(*c.data));
    EXPECT_EQ(kSetA, c.data->CurrentAnimationId());
    EXPECT_TRUE(c.data->AnimateMode());
    EXPECT_EQ(12.5, c.data->CurrentTick());
    EXPECT_EQ(kSetB, c.data->UserDataId());
    EXPECT_EQ(c.sourceOfChange, c.data->SourceOfChange());
    // The source handed out object numbers 0 and 1 and proxy number 0, so the copies go on with 2
    // and 1.
    EXPECT_EQ(2, data.NextObjectNameNumber());
    EXPECT_EQ(1, data.NextProxyNameNumber());
  }
  // The trees are copies: a change to one leaves the other alone.
  assigned.RemoveAnimation(kSetA);
  EXPECT_NE(nullptr, source.FindAnimationNode(kSetA));

  assigned.SetSourceOfChange(0);
  EXPECT_EQ(0u, assigned.SourceOfChange());
}

TEST_F(DocumentUserDataTest, DescribesItselfWithText401) {
  CMarloDocumentUserData data;
  XG_wString description;
  EXPECT_TRUE(data.GetDescription(description));
  EXPECT_EQ(XG_wString(LocalizedStrings().LookupString(401).AsWide()), description);
  // Without this, a missing text would pass, since two empty strings are equal.
  EXPECT_NE(XG_wString(L""), description);
}

TEST_F(DocumentUserDataTest, NewerDataIsReportedWithText403) {
  CMarloDocumentUserData data;
  data.OnNewerVersion();
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  // This has to stop the test on failure, because the lines below read the first entry.
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(403).AsWide()), log[0].question.text);
  EXPECT_EQ(L"Marlo", log[0].question.caption);
  // The style holds the icon alone, since MB_OK is zero. The cast matches the unsigned type of the
  // log's field.
  EXPECT_EQ(static_cast<unsigned int>(MB_ICONINFORMATION), log[0].question.style);
}

TEST_F(DocumentUserDataTest, RoundTripInTheCoreChunk) {
  CMarloDocumentUserData source;
  const GUID first = source.CurrentAnimationId();
  ASSERT_TRUE(source.AddAnimation(kSetA, L"Run"));
  // A tick the first set kept from an earlier save.
  SetElementText(*AppendChildElement(*source.FindAnimationNode(first)->GetNamedChild(L"properties"),
                                     L"current_tick"),
                 CZVKVariant(7.0));
  source.SetCurrentAnimation(kSetA);
  for (int i = 0; i < 3; ++i) source.NextObjectNameNumber();
  source.NextProxyNameNumber();
  source.SetCurrentTick(12.5);

  // The write must come before the checks below, because it is what creates the counter elements
  // they read.
  const Bytes bytes = WriteChunk(source);
  // The counters and the tick went into the tree, the tick only into the
  // current set.
  EXPECT_EQ(3, ElementValue(source, L"marlo_document_data/object_name_count").AsInteger());
  EXPECT_EQ(1, ElementValue(source, L"marlo_document_data/proxy_name_count").AsInteger());
  CZVK_XMLNode& firstSet = *source.FindAnimationNode(first);
  CZVK_XMLNode& currentSet = *source.FindAnimationNode(kSetA);
  EXPECT_EQ(7.0, ElementText(firstSet.NodeAtPath(L"properties/current_tick", false))->AsDouble());
  EXPECT_EQ(12.5,
            ElementText(currentSet.NodeAtPath(L"properties/current_tick", false))->AsDouble());

  CMarloDocumentUserData read;
  // The target starts with a default set of its own, so equal trees afterwards show that reading
  // replaces the content and does not merge into it.
  read.InitDefaults();
  // A count above zero is needed to see that reading ends the previews.
  PreviewState().count = 2;
  ASSERT_TRUE(ReadChunk(read, bytes));
  // The source's tree already holds the counters and tick from the write, so the two texts can
  // match exactly.
  EXPECT_EQ(TreeText(source), TreeText(read));
  EXPECT_EQ(kSetA, read.CurrentAnimationId());
  EXPECT_EQ(12.5, read.CurrentTick());
  // Three numbers were handed out before the save, 0 to 2, so the stored count of 3 is the next
  // one.
  EXPECT_EQ(3, read.NextObjectNameNumber());
  EXPECT_EQ(1, read.NextProxyNameNumber());
  // Reading ends every preview and scrubs to the stored tick.
  EXPECT_EQ(0, PreviewState().count);
  EXPECT_EQ(12.5, PreviewState().scrubbingPosition);
  // Data in the current format must be read without the notice about newer data.
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

// A save that cannot write the format stops there: nothing is added to the
// tree.
TEST_F(DocumentUserDataTest, WriteFailsAtTheFormatWithoutTouchingTheTree) {
  CMarloDocumentUserData data;
  // With a counter and a tick that differ from their start values, a store into the tree made too
  // early would show in the text.
  data.NextObjectNameNumber();
  data.SetCurrentTick(3.0);
  const std::wstring tree = TreeText(data);
  // An archive opened for reading refuses writes, so the very first integer already fails.
  XG_BinaryMemoryArchive readOnly(XG_ArchiveRead);
  EXPECT_FALSE(data.Write(readOnly));
  EXPECT_EQ(tree, TreeText(data));
  EXPECT_EQ(nullptr, NodeAt(data, L"marlo_document_data/object_name_count"));
}

TEST_F(DocumentUserDataTest, ValuesMissingFromTheTreeKeepTheMembers) {
  // Neither tree holds counters or a tick. The second also lacks the current set's id, so there
  // the reading object keeps the id it had.
  const struct {
    const char* what;
    const wchar_t* removed;
    bool currentKept;
  } cases[] = {
      {"without counters and tick", nullptr, false},
      {"without current animation", L"marlo_document_data/current_animation", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A tree as it stood before it was ever saved: no counters, no tick.
    CMarloDocumentUserData stored;
    if (c.removed != nullptr) {
      CZVK_XMLNode* node = NodeAt(stored, c.removed);
      node->GetParent()->DeleteChild(node);
    }
    // The body is put together by hand with the base class's Write, because the class's own Write
    // would first add the counters and the tick that must be missing here.
    const Bytes bytes = CoreChunk([&](XG_BinaryArchive& archive) {
      return archive.WriteInt(CMarloDocumentUserData::kFormatVersion) &&
             stored.CZVKQv_XMLUserData::Write(archive);
    });

    CMarloDocumentUserData data;
    const GUID before = data.CurrentAnimationId();
    // Five numbers are handed out, 0 to 4. As the stored tree has no count, the next one after
    // reading is still 5.
    for (int i = 0; i < 5; ++i) data.NextObjectNameNumber();
    data.NextProxyNameNumber();
    data.SetCurrentTick(3.0);
    PreviewState().scrubbingPosition = 9.0;
    ASSERT_TRUE(ReadChunk(data, bytes));
    EXPECT_EQ(TreeText(stored), TreeText(data));
    EXPECT_EQ(c.currentKept ? before : stored.CurrentAnimationId(), data.CurrentAnimationId());
    EXPECT_EQ(3.0, data.CurrentTick());
    // The tick member keeps its 3.0, but the preview position goes to 0.0 and not to that kept
    // tick.
    EXPECT_EQ(0.0, PreviewState().scrubbingPosition);
    EXPECT_EQ(5, data.NextObjectNameNumber());
    EXPECT_EQ(1, data.NextProxyNameNumber());
  }
}

// Newer data are refused, and their bytes are kept so that the next save
// writes them back instead of this build's data.
TEST_F(DocumentUserDataTest, NewerDataAreRefusedButKeptForTheNextWrite) {
  // 205 is one above the format that is accepted, so the refusal comes before the tree is reached.
  const auto newerFormat = [](XG_BinaryArchive& archive) {
    return archive.WriteInt(205) && archive.WriteBytes(5, "later");
  };
  // Here the format is accepted and the next integer, 3, causes the refusal. The same place holds
  // 2 in the test of unparsable text, which is read.
  const auto newerTreeChunk = [](XG_BinaryArchive& archive) {
    return archive.WriteInt(204) && archive.WriteInt(3) && archive.WriteInt(5) &&
           archive.WriteBytes(5, "later");
  };
  const struct {
    const char* what;
    Bytes chunk;
  } cases[] = {
      {"newer format", CoreChunk(newerFormat)},
      {"newer tree chunk", CoreChunk(newerTreeChunk)},
  };
  const Bytes good = WriteChunk(CMarloDocumentUserData());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once per test and not per case, so the log is emptied here for the count of one
    // entry below.
    orvex::ResetUserInput();
    CMarloDocumentUserData data;
    ASSERT_TRUE(data.AddAnimation(kSetA, L"Run"));
    data.SetCurrentAnimation(kSetA);
    data.NextObjectNameNumber();
    data.SetCurrentTick(4.0);
    // The snapshot is taken before the read, and the data differ from a new document in set,
    // counter and tick, so a partial takeover would be seen.
    const std::wstring tree = TreeText(data);

    EXPECT_FALSE(ReadChunk(data, c.chunk));
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(403).AsWide()), log[0].question.text);
    EXPECT_EQ(tree, TreeText(data));
    EXPECT_EQ(kSetA, data.CurrentAnimationId());
    EXPECT_EQ(4.0, data.CurrentTick());
    EXPECT_TRUE(data.HoldsRefusedData());
    // The write gives back the refused chunk byte for byte, although the object still holds its
    // own intact tree.
    EXPECT_EQ(c.chunk, WriteChunk(data));
    // Undo snapshots are copies.
    const CMarloDocumentUserData copy(data);
    CMarloDocumentUserData assigned;
    assigned = data;
    EXPECT_EQ(c.chunk, WriteChunk(copy));
    EXPECT_EQ(c.chunk, WriteChunk(assigned));
    // One number was handed out before the refused read, so the next is 1: neither the refusal nor
    // the writes moved the counter.
    EXPECT_EQ(1, data.NextObjectNameNumber());

    // A good read drops them, and so does a new document.
    ASSERT_TRUE(ReadChunk(assigned, good));
    EXPECT_FALSE(assigned.HoldsRefusedData());
    EXPECT_NE(c.chunk, WriteChunk(assigned));
    data.InitDefaults();
    EXPECT_FALSE(data.HoldsRefusedData());
    EXPECT_NE(c.chunk, WriteChunk(data));
  }
}

TEST_F(DocumentUserDataTest, NewerDataOutsideAChunkAreRefusedAndNotKept) {
  XG_BinaryMemoryArchive written;
  ASSERT_TRUE(written.WriteInt(205));
  ASSERT_TRUE(written.WriteBytes(5, "later"));
  // A second archive over the same bytes reads them from the start.
  XG_BinaryMemoryArchive archive(written.Buffer(), written.Size());
  CMarloDocumentUserData data;
  const std::wstring tree = TreeText(data);
  // No chunk surrounds these bytes, so nothing marks where they end. The data are still refused
  // with one notice, but a later save writes the object's own content.
  EXPECT_FALSE(data.Read(archive));
  EXPECT_EQ(1u, orvex::UserInputLog().size());
  EXPECT_FALSE(data.HoldsRefusedData());
  EXPECT_EQ(tree, TreeText(data));
}

TEST_F(DocumentUserDataTest, ResettingASetEndsEveryPreview) {
  CMarloDocumentUserData data;
  // Both values are set away from zero, so the zeros below can only come from the reset.
  PreviewState().count = 1;
  PreviewState().scrubbingPosition = 5.0;
  // The reset is static and gets just the node, so it acts on the preview state without knowing
  // the document.
  CMarloDocumentUserData::ResetAnimationNode(*data.FindAnimationNode(data.CurrentAnimationId()));
  EXPECT_EQ(0, PreviewState().count);
  EXPECT_EQ(0.0, PreviewState().scrubbingPosition);
}

// A tree text that does not parse is held and written back as it was read,
// but not into a new document.
TEST_F(DocumentUserDataTest, NewDocumentDropsATreeThatDidNotParse) {
  // Both leading numbers are accepted ones, so only the text itself fails.
  const Bytes unparsable = CoreChunk([](XG_BinaryArchive& archive) {
    return archive.WriteInt(204) && archive.WriteInt(2) && archive.WriteInt(5) &&
           archive.WriteBytes(5, "<<<<<");
  });
  CMarloDocumentUserData data;
  // Text that does not parse still counts as a successful read, unlike newer data, which make Read
  // return false.
  ASSERT_TRUE(ReadChunk(data, unparsable));
  EXPECT_EQ(unparsable, WriteChunk(data));

  data.InitDefaults();
  CMarloDocumentUserData read;
  // The write must run before the texts are compared, because it also adds the counters and the
  // tick to this object's tree. Taken earlier, its text would lack them.
  ASSERT_TRUE(ReadChunk(read, WriteChunk(data)));
  EXPECT_EQ(TreeText(data), TreeText(read));
  EXPECT_EQ(data.CurrentAnimationId(), read.CurrentAnimationId());
}

}  // namespace
