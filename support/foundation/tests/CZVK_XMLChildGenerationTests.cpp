// The child generation of a node follows its direct children only: a child
// added, removed, copied over or read in, or a child's own tag or properties
// changed. Changes further below, and of the node's own tag and properties,
// leave it; the generation of every node above a change still moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "CZVK_XMLNode.h"
#include "ZVKAllocator.h"

namespace {

// xml > list > (k1 > (p > q), k2), read from text so that the reader's own
// generations are the ones compared.
struct Tree {
  Tree() {
    root.ReadFromStream(
        L"<xml><list><keyframe tick=\"1\"><parameter value=\"2\"><tweening/></parameter>"
        L"</keyframe><keyframe tick=\"3\"/></list></xml>");
    list = root.GetNamedChild(L"list");
    k1 = list->GetFirstChild();
    k2 = k1->GetNextSibling();
    p = k1->GetFirstChild();
    q = p->GetFirstChild();
  }
  CZVK_XMLRootNode root;
  CZVK_XMLNode* list;
  CZVK_XMLNode* k1;
  CZVK_XMLNode* k2;
  CZVK_XMLNode* p;
  CZVK_XMLNode* q;
};

struct Generations {
  explicit Generations(const Tree& t)
      : root(t.root.Generation()),
        list(t.list->Generation()),
        rootChildren(t.root.ChildGeneration()),
        listChildren(t.list->ChildGeneration()),
        k1Children(t.k1->ChildGeneration()),
        k2Children(t.k2->ChildGeneration()),
        pChildren(t.p->ChildGeneration()) {}
  std::uint64_t root, list, rootChildren, listChildren, k1Children, k2Children, pChildren;
};

TEST(CZVK_XMLChildGeneration, FollowsTheDirectChildrenOnly) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> change;
    // Whose child generation moves: the list's (k1 is its child), k1's (p is
    // its child), p's (q is its child).
    bool list, k1, p;
  };
  const Case cases[] = {
      {"k1 tag renamed", [](Tree& t) { t.k1->SetTagName(L"key"); }, true, false, false},
      {"k1 property added",
       [](Tree& t) { t.k1->AddProperty(CZVK_XMLProperty(L"x", CZVKVariant(1))); }, true, false,
       false},
      {"k1 tick set", [](Tree& t) { t.k1->GetNamedProperty(L"tick")->SetValue(CZVKVariant(9)); },
       true, false, false},
      {"k1 tick renamed", [](Tree& t) { t.k1->GetNamedProperty(L"tick")->SetName(L"t"); }, true,
       false, false},
      {"k1 text taken over",
       [](Tree& t) {
         auto* text = static_cast<wchar_t*>(ZVKMalloc(3 * sizeof(wchar_t)));
         text[0] = L'a';
         text[1] = L'b';
         text[2] = L'\0';
         t.k1->GetDefaultProperty()->SetText(text);
       },
       true, false, false},
      {"k1 tick removed", [](Tree& t) { t.k1->RemoveNamedProperty(L"tick"); }, true, false, false},
      {"k1 properties cleared", [](Tree& t) { t.k1->ClearProperties(); }, true, false, false},
      {"k1 property attached",
       [](Tree& t) { t.k1->AttachProperty(new CZVK_XMLProperty(L"y", CZVKVariant(2.5))); }, true,
       false, false},
      {"k1 property copy",
       [](Tree& t) { t.k1->AddPropertyCopy(CZVK_XMLProperty(L"z", CZVKVariant(L"s"))); }, true,
       false, false},
      {"k1 default property", [](Tree& t) { t.k1->AddDefaultProperty(); }, true, false, false},
      {"child of k1 added", [](Tree& t) { t.k1->AttachChildNode(new CZVK_XMLNode(L"c")); }, false,
       true, false},
      {"children of k1 removed", [](Tree& t) { t.k1->RemoveAllChildren(); }, false, true, false},
      {"p value set", [](Tree& t) { t.p->GetNamedProperty(L"value")->SetValue(CZVKVariant(4)); },
       false, true, false},
      {"q given a setting",
       [](Tree& t) { t.q->AddProperty(CZVK_XMLProperty(L"type", CZVKVariant(1))); }, false, false,
       true},
      {"child of q added", [](Tree& t) { t.q->AttachChildNode(new CZVK_XMLNode(L"ease_in")); },
       false, false, false},
      {"k1 copied over", [](Tree& t) { t.k1->CopyFrom(*t.k2); }, true, true, false},
      {"k1 cleared", [](Tree& t) { t.k1->Clear(); }, true, true, false},
      {"k1 read again",
       [](Tree& t) { t.k1->ReadFromStream(L"<keyframe tick=\"5\"><parameter/></keyframe>"); }, true,
       true, false},
      {"keyframe appended to the list",
       [](Tree& t) { t.list->AttachChildNode(new CZVK_XMLNode(L"keyframe")); }, true, false, false},
      {"list's children removed", [](Tree& t) { t.list->RemoveAllChildren(); }, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    const Generations before(tree);
    // Reading and writing change nothing.
    (void)tree.k1->GetNamedProperty(L"tick")->GetValue().AsInteger();
    (void)tree.root.WriteToString();
    const Generations read(tree);
    EXPECT_EQ(before.listChildren, read.listChildren);
    EXPECT_EQ(before.k1Children, read.k1Children);
    // Only the nodes still in the tree are read after the change.
    const bool k1Kept = std::string(c.name) != "list's children removed";
    const bool pKept = k1Kept && !c.k1;
    const std::uint64_t pBefore = tree.p->ChildGeneration();
    c.change(tree);
    EXPECT_NE(before.root, tree.root.Generation());
    EXPECT_NE(before.list, tree.list->Generation());
    EXPECT_EQ(before.rootChildren, tree.root.ChildGeneration());
    EXPECT_EQ(c.list, before.listChildren != tree.list->ChildGeneration());
    if (k1Kept) {
      EXPECT_EQ(c.k1, before.k1Children != tree.k1->ChildGeneration());
      EXPECT_EQ(before.k2Children, tree.k2->ChildGeneration());
    }
    if (pKept) {
      EXPECT_EQ(c.p, pBefore != tree.p->ChildGeneration());
    }
  }
}

// A read that fails halfway leaves what it built, and every node that took
// children shows that its children changed.
TEST(CZVK_XMLChildGeneration, AFailedReadShowsTheChildrenItLeft) {
  Tree tree;
  const std::uint64_t k2Before = tree.k2->ChildGeneration();
  EXPECT_EQ(-1, tree.k2->ReadFromStreamSafe(L"<keyframe><parameter a=\"1\"><tweening>"));
  CZVK_XMLNode* parameter = tree.k2->GetFirstChild();
  ASSERT_NE(nullptr, parameter);
  ASSERT_NE(nullptr, parameter->GetFirstChild());
  EXPECT_NE(k2Before, tree.k2->ChildGeneration());
}

// A node's child generation is never one that a node made before it showed,
// also at the address of a freed node, whether it was made through the
// interface, copied or read.
TEST(CZVK_XMLChildGeneration, ANewNodeNeverShowsAnEarlierChildGeneration) {
  std::uint64_t seen = 0;
  const CZVK_XMLNode model(L"model");
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    CZVK_XMLNode* node = nullptr;
    switch (i % 3) {
      case 0:
        node = new CZVK_XMLNode(L"n");
        break;
      case 1:
        node = new CZVK_XMLNode(model);
        break;
      default:
        node = new CZVK_XMLNode;
        node->ReadFromStream(L"<n><c/></n>");
        seen = std::max(seen, node->GetFirstChild()->ChildGeneration());
        break;
    }
    EXPECT_GT(node->ChildGeneration(), seen);
    seen = node->ChildGeneration();
    delete node;
  }
}

}  // namespace
