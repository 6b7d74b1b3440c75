// The document data class: its default tree, the set nodes, the current set,
// what assignment carries over, and the newer-data notice.

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <windows.h>

#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloDocumentUserData.h"
#include "LocalizedStrings.h"

namespace {

using marlo_testing::Uuid;

const GUID kSetA = Uuid(L"A0000000-0000-0000-0000-00000000000A");
const GUID kSetB = Uuid(L"B0000000-0000-0000-0000-00000000000B");

std::vector<std::wstring> ChildTags(const CZVK_XMLNode& node) {
  std::vector<std::wstring> tags;
  auto children = node.GetChildIterator();
  while (const CZVK_XMLNode* child = children.GetNextChild())
    tags.push_back(child->GetTagName().AsWide());
  return tags;
}

CZVK_XMLNode* NodeAt(CMarloDocumentUserData& data, const wchar_t* path) {
  return data.Root().NodeAtPath(path, false);
}

const CZVKVariant& ElementValue(CMarloDocumentUserData& data, const wchar_t* path) {
  const CZVK_XMLNode* node = NodeAt(data, path);
  EXPECT_NE(nullptr, node) << path;
  return node->GetDefaultProperty()->GetValue();
}

std::wstring Attribute(const CZVK_XMLNode& node, const wchar_t* name) {
  const CZVK_XMLProperty* property = node.GetNamedProperty(name);
  return property != nullptr ? property->GetValue().AsString().AsWide() : L"<none>";
}

GUID AttributeId(const CZVK_XMLNode& node) {
  const CZVK_XMLProperty* property = node.GetNamedProperty(L"animation_id");
  return property != nullptr ? property->GetValue().AsUuid() : GUID();
}

std::wstring TreeText(const CMarloDocumentUserData& data) {
  return data.Root().WriteToString(false, false, true).AsWide();
}

const std::vector<std::wstring> kDefaultSetContent = {L"properties", L"animation_properties",
                                                      L"keyframes", L"expressions", L"constraints"};

class DocumentUserDataTest : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }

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
  EXPECT_EQ(&set, data.FindAnimationNode(current));
  EXPECT_EQ(current, AttributeId(set));
  EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(400).AsWide()),
            Attribute(set, L"animation_name"));
  EXPECT_EQ(kDefaultSetContent, ChildTags(set));
  EXPECT_EQ((std::vector<std::wstring>{L"properties", L"constraint_to"}),
            ChildTags(*set.GetNamedChild(L"constraints")));

  EXPECT_EQ(0, data.NextObjectNameNumber());
  EXPECT_EQ(1, data.NextObjectNameNumber());
  EXPECT_EQ(0, data.NextProxyNameNumber());
  EXPECT_EQ(0.0, data.CurrentTick());
  EXPECT_FALSE(data.AnimateMode());
  // Every new document gets a set of its own.
  EXPECT_NE(current, CMarloDocumentUserData().CurrentAnimationId());
}

TEST_F(DocumentUserDataTest, AddAnimationAddsANewSetOnlyWhereItCan) {
  CZVK_XMLNode source(CZVKString(L"animation"));
  source.AddProperty(CZVK_XMLProperty(CZVKString(L"animation_id"), CZVKVariant(kSetB)));
  source.AddProperty(CZVK_XMLProperty(CZVKString(L"animation_name"), CZVKVariant(L"Walk")));
  source.AttachChildNode(new CZVK_XMLNode(CZVKString(L"keyframes")));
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
    const GUID id = c.existing ? data.CurrentAnimationId() : kSetA;
    if (c.withoutAnimations) {
      CZVK_XMLNode* animations = NodeAt(data, L"marlo_document_data/animations");
      animations->GetParent()->DeleteChild(animations);
    }
    const std::wstring before = TreeText(data);

    EXPECT_EQ(c.result, data.AddAnimation(id, L"Run", c.source));

    if (c.content.empty()) {
      EXPECT_EQ(before, TreeText(data));
      continue;
    }
    const CZVK_XMLNode* animations = NodeAt(data, L"marlo_document_data/animations");
    ASSERT_EQ(2, animations->ChildCount());
    const CZVK_XMLNode* added = animations->GetFirstChild()->GetNextSibling();
    EXPECT_EQ(c.content, ChildTags(*added));
    if (c.name != nullptr) {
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
    ASSERT_TRUE(data.AddAnimation(kSetA, L"Run"));
    const GUID first = data.CurrentAnimationId();
    data.SetCurrentAnimation(c.id);
    const GUID expected = c.taken ? c.id : first;
    EXPECT_EQ(expected, data.CurrentAnimationId());
    EXPECT_EQ(expected, ElementValue(data, L"marlo_document_data/current_animation").AsUuid());
  }
}

TEST_F(DocumentUserDataTest, RemoveAnimationDeletesOnlyTheNamedSet) {
  CMarloDocumentUserData data;
  const GUID first = data.CurrentAnimationId();
  ASSERT_TRUE(data.AddAnimation(kSetA, L"Run"));
  const std::wstring before = TreeText(data);
  data.RemoveAnimation(kSetB);
  EXPECT_EQ(before, TreeText(data));

  data.RemoveAnimation(kSetA);
  EXPECT_EQ(nullptr, data.FindAnimationNode(kSetA));
  EXPECT_NE(nullptr, data.FindAnimationNode(first));
  EXPECT_EQ(1, NodeAt(data, L"marlo_document_data/animations")->ChildCount());
}

TEST_F(DocumentUserDataTest, SetsAreFoundWhateverTheCaseOfTheTags) {
  CZVK_XMLRootNode tree;
  tree.ReadFromStream(
      L"<XML><Marlo_Document_Data><ANIMATIONS>"
      L"<Animation animation_id=\"uuid:A0000000-0000-0000-0000-00000000000A\"/>"
      L"</ANIMATIONS></Marlo_Document_Data></XML>");
  CMarloDocumentUserData data;
  data.CopyTreeFrom(tree);
  EXPECT_NE(nullptr, data.FindAnimationNode(kSetA));
  EXPECT_EQ(nullptr, data.FindAnimationNode(kSetB));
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
  source.SetSourceOfChange(4);

  CMarloDocumentUserData assigned;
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
    CMarloDocumentUserData data(*c.data);
    EXPECT_EQ(TreeText(source), TreeText(*c.data));
    EXPECT_EQ(kSetA, c.data->CurrentAnimationId());
    EXPECT_TRUE(c.data->AnimateMode());
    EXPECT_EQ(12.5, c.data->CurrentTick());
    EXPECT_EQ(kSetB, c.data->UserDataId());
    EXPECT_EQ(c.sourceOfChange, c.data->SourceOfChange());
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
  EXPECT_NE(XG_wString(L""), description);
}

TEST_F(DocumentUserDataTest, NewerDataIsReportedWithText403) {
  CMarloDocumentUserData data;
  data.OnNewerVersion();
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(403).AsWide()), log[0].question.text);
  EXPECT_EQ(L"Marlo", log[0].question.caption);
  EXPECT_EQ(static_cast<unsigned int>(MB_ICONINFORMATION), log[0].question.style);
}

}  // namespace
