#include "CZVK_XMLNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CZVKException.h"
#include "ZVKAllocator.h"

namespace {

std::wstring W(const CZVKString& s) { return s.AsWide(); }

// Property names in list order, or sorted; "" is the default property.
std::vector<std::wstring> Names(const CZVK_XMLNode& node, bool sorted = false) {
  std::vector<std::wstring> names;
  auto it = node.GetPropertyIterator(sorted);
  while (CZVK_XMLProperty* p = it.GetNextProperty()) names.push_back(W(p->GetName()));
  return names;
}

std::vector<std::wstring> ChildTags(const CZVK_XMLNode& node) {
  std::vector<std::wstring> tags;
  auto it = node.GetChildIterator();
  while (CZVK_XMLNode* child = it.GetNextChild()) tags.push_back(W(child->GetTagName()));
  return tags;
}

void Add(CZVK_XMLNode& node, const wchar_t* name, const CZVKVariant& value) {
  node.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
}

using Texts = std::vector<std::wstring>;

TEST(CZVK_XMLNodeTest, FreshNodeHoldsTheDefaultPropertyAlone) {
  CZVK_XMLNode node(CZVKString(L"  tag\t"));
  EXPECT_EQ(W(node.GetTagName()), L"tag");
  EXPECT_EQ(node.PropertyCount(), 1);
  CZVK_XMLProperty* text = node.GetNamedProperty(L"");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text, node.GetDefaultProperty());
  EXPECT_TRUE(text->IsDefault());
  EXPECT_EQ(text->GetOwner(), &node);
  EXPECT_EQ(text->GetValue().Type(), ZVKVariantType::String);
  EXPECT_EQ(W(text->GetValue().AsString()), L"");
  EXPECT_EQ(node.ChildCount(), 0);

  CZVK_XMLRootNode root;
  EXPECT_EQ(W(root.GetTagName()), L"xml");
  EXPECT_EQ(root.PropertyCount(), 1);
}

TEST(CZVK_XMLNodeTest, PropertiesGoToTheHeadAndReplaceTheirNameIgnoringCase) {
  CZVK_XMLNode node(CZVKString(L"n"));
  Add(node, L"a", CZVKVariant(1));
  Add(node, L" b ", CZVKVariant(2));
  Add(node, L"c", CZVKVariant(3));
  EXPECT_EQ(Names(node), (Texts{L"c", L"b", L"a", L""}));

  Add(node, L"B", CZVKVariant(9));
  EXPECT_EQ(Names(node), (Texts{L"B", L"c", L"a", L""}));
  EXPECT_EQ(node.PropertyCount(), 4);
  EXPECT_EQ(node.GetNamedProperty(L"b")->GetValue().AsInteger(), 9);

  // Attaching takes the caller's object and replaces by name as well.
  auto* own = new CZVK_XMLProperty(CZVKString(L"A"), CZVKVariant(L"x"));
  EXPECT_EQ(node.AttachProperty(own), own);
  EXPECT_EQ(own->GetOwner(), &node);
  EXPECT_EQ(Names(node), (Texts{L"A", L"B", L"c", L""}));

  // A plain copy does not look for the name.
  node.AddPropertyCopy(CZVK_XMLProperty(CZVKString(L"c"), CZVKVariant(4)));
  EXPECT_EQ(Names(node), (Texts{L"c", L"A", L"B", L"c", L""}));

  EXPECT_TRUE(node.RemoveNamedProperty(L"C"));
  EXPECT_FALSE(node.RemoveNamedProperty(L"zz"));
  EXPECT_EQ(Names(node), (Texts{L"A", L"B", L"c", L""}));

  EXPECT_EQ(node.AddPropertyObject(nullptr), nullptr);
  EXPECT_EQ(node.AttachProperty(nullptr), nullptr);
  node.ClearProperties();
  EXPECT_EQ(Names(node), (Texts{L""}));
  node.RemoveAllProperties();
  EXPECT_EQ(node.PropertyCount(), 0);
  EXPECT_EQ(node.GetDefaultProperty(), nullptr);
}

TEST(CZVK_XMLNodeTest, SetTextTakesOverTheBuffer) {
  CZVK_XMLProperty property(CZVKVariant(5));
  auto* text = static_cast<wchar_t*>(ZVKMalloc(6 * sizeof(wchar_t)));
  std::wcscpy(text, L"hello");
  property.SetText(text);
  EXPECT_EQ(property.GetValue().Type(), ZVKVariantType::String);
  EXPECT_EQ(property.GetValue().AsString().AsWide(), text);
  EXPECT_EQ(W(property.GetValue().AsString()), L"hello");
}

// A node "src" with properties c, b, a (list order) and the default text, and
// children x (with its own properties) and y.
void BuildSource(CZVK_XMLNode& src) {
  src.SetTagName(L"src");
  Add(src, L"", CZVKVariant(L"text"));
  Add(src, L"a", CZVKVariant(1));
  Add(src, L"b", CZVKVariant(2));
  Add(src, L"c", CZVKVariant(3));
  CZVK_XMLNode* x = src.AttachChildNode(new CZVK_XMLNode(CZVKString(L"x")));
  Add(*x, L"p", CZVKVariant(1));
  Add(*x, L"q", CZVKVariant(2));
  x->NodeAtPath(L"deep", true);
  src.AttachChildNode(new CZVK_XMLNode(CZVKString(L"y")));
}

void ExpectCopyOfSource(CZVK_XMLNode& copy) {
  EXPECT_EQ(W(copy.GetTagName()), L"src");
  EXPECT_EQ(Names(copy), (Texts{L"", L"a", L"b", L"c"}));  // reversed
  EXPECT_EQ(W(copy.GetDefaultProperty()->GetValue().AsString()), L"text");
  EXPECT_EQ(copy.GetNamedProperty(L"b")->GetOwner(), &copy);
  EXPECT_EQ(ChildTags(copy), (Texts{L"x", L"y"}));  // in order
  CZVK_XMLNode* x = copy.GetNamedChild(L"x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->GetParent(), &copy);
  EXPECT_EQ(Names(*x), (Texts{L"", L"p", L"q"}));
  EXPECT_NE(copy.NodeAtPath(L"x/deep", false), nullptr);
}

TEST(CZVK_XMLNodeTest, DeepCopyReversesThePropertyOrder) {
  CZVK_XMLNode src;
  BuildSource(src);
  ASSERT_EQ(Names(src), (Texts{L"c", L"b", L"a", L""}));

  using CopyWay = void (*)(CZVK_XMLNode & target, const CZVK_XMLNode& source);
  const struct {
    const char* label;
    CopyWay copy;
  } ways[] = {
      {"CopyFrom", [](CZVK_XMLNode& t, const CZVK_XMLNode& s) { t.CopyFrom(s); }},
      {"Assign", [](CZVK_XMLNode& t, const CZVK_XMLNode& s) { t.Assign(s); }},
      {"operator=", [](CZVK_XMLNode& t, const CZVK_XMLNode& s) { t = s; }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.label);
    CZVK_XMLNode parent(CZVKString(L"parent"));
    CZVK_XMLNode* target = parent.AttachChildNode(new CZVK_XMLNode(CZVKString(L"old")));
    Add(*target, L"gone", CZVKVariant(1));
    target->NodeAtPath(L"old-child", true);
    way.copy(*target, src);
    ExpectCopyOfSource(*target);
    EXPECT_EQ(target->GetParent(), &parent);  // the target keeps its place
  }
  CZVK_XMLNode constructed(src);
  ExpectCopyOfSource(constructed);
  EXPECT_EQ(Names(src), (Texts{L"c", L"b", L"a", L""}));  // source untouched
}

TEST(CZVK_XMLNodeTest, CopyBetweenAncestorAndDescendant) {
  // Copying a child over its parent must not read the child after the parent
  // dropped it; the result equals a copy of the child taken alone.
  CZVK_XMLNode parent(CZVKString(L"parent"));
  CZVK_XMLNode* src = parent.AttachChildNode(new CZVK_XMLNode);
  BuildSource(*src);
  parent.CopyFrom(*src);
  ExpectCopyOfSource(parent);

  // The other way round copies the parent as it was before the copy began.
  CZVK_XMLNode top(CZVKString(L"top"));
  CZVK_XMLNode* child = top.NodeAtPath(L"child", true);
  child->CopyFrom(top);
  EXPECT_EQ(W(child->GetTagName()), L"top");
  EXPECT_EQ(ChildTags(*child), (Texts{L"child"}));
  EXPECT_EQ(child->GetNamedChild(L"child")->ChildCount(), 0);

  CZVK_XMLNode same(CZVKString(L"same"));
  same.CopyFrom(same);
  EXPECT_EQ(W(same.GetTagName()), L"same");
  EXPECT_EQ(same.PropertyCount(), 1);
}

TEST(CZVK_XMLNodeTest, NodeAtPathCreatesAndFinds) {
  CZVK_XMLNode node(CZVKString(L"top"));
  CZVK_XMLNode* b = node.NodeAtPath(L"A/B", true);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(W(b->GetTagName()), L"B");
  EXPECT_EQ(ChildTags(node), (Texts{L"A"}));
  EXPECT_EQ(ChildTags(*node.GetNamedChild(L"a")), (Texts{L"B"}));
  EXPECT_EQ(b->Depth(), 2);
  EXPECT_EQ(b->GetRoot(), &node);

  const struct {
    const wchar_t* path;
    CZVK_XMLNode* expected;
  } cases[] = {
      {L"a/b", b},
      {L"/A//B/", b},
      {L" A/B \t", b},
      {L"A/ b", b},
      {L"a", node.GetNamedChild(L"A")},
      {L"", &node},
      {L"///", &node},
      {L" / ", &node},
      {nullptr, &node},
      {L"A/C", nullptr},
      {L"C", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path == nullptr ? "null" : std::string(c.path, c.path + wcslen(c.path)));
    EXPECT_EQ(node.NodeAtPath(c.path, false), c.expected);
    EXPECT_EQ(node.NodeAtPath(c.path, true) == c.expected, c.expected != nullptr);
  }
  // The two creating calls of the missing paths added one node each.
  EXPECT_EQ(ChildTags(node), (Texts{L"A", L"C"}));
  EXPECT_EQ(ChildTags(*node.GetNamedChild(L"A")), (Texts{L"B", L"C"}));
}

TEST(CZVK_XMLNodeTest, NodeAtPathHandlesPathsOfAnyLength) {
  CZVK_XMLNode node(CZVKString(L"top"));
  // 120 levels: far beyond 260 characters.
  std::wstring deep;
  for (int i = 0; i < 120; ++i) deep += L"level" + std::to_wstring(i) + L"/";
  ASSERT_GT(deep.size(), 260u);
  CZVK_XMLNode* last = node.NodeAtPath(deep.c_str(), true);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Depth(), 120);
  EXPECT_EQ(W(last->GetTagName()), L"level119");
  EXPECT_EQ(node.NodeAtPath(deep.c_str(), false), last);

  // One name of 400 characters, behind 300 separators.
  const std::wstring name(400, L'n');
  const std::wstring path = std::wstring(300, L'/') + name;
  CZVK_XMLNode* named = node.NodeAtPath(path.c_str(), true);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(W(named->GetTagName()), name);
  EXPECT_EQ(node.NodeAtPath(name.c_str(), false), named);
  EXPECT_EQ(node.NodeAtPath((name + L"x").c_str(), false), nullptr);
}

TEST(CZVK_XMLNodeTest, SortedIterationPutsTheDefaultFirst) {
  CZVK_XMLNode node(CZVKString(L"n"));
  Add(node, L"b", CZVKVariant(1));
  Add(node, L"A", CZVKVariant(2));
  EXPECT_EQ(Names(node), (Texts{L"A", L"b", L""}));
  EXPECT_EQ(Names(node, true), (Texts{L"", L"A", L"b"}));

  // Sorted iteration hands out copies that live with the iterator.
  auto it = node.GetPropertyIterator(true);
  it.GetNextProperty();
  CZVK_XMLProperty* a = it.GetNextProperty();
  EXPECT_NE(a, node.GetNamedProperty(L"A"));
  EXPECT_EQ(a->GetValue().AsInteger(), 2);

  CZVK_XMLNode single(CZVKString(L"s"));
  auto one = single.GetPropertyIterator(true);
  // Asked for first, the default property is the node's own from then on.
  CZVK_XMLProperty* const defaultProperty = single.GetDefaultProperty();
  EXPECT_EQ(one.GetNextProperty(), defaultProperty);
  EXPECT_EQ(one.GetNextProperty(), nullptr);
}

// A node without element text keeps its default property as one shared
// stand-in until someone asks for it, at the end of its list or (in a copy
// in the opposite order) ahead of it; whichever way the node was made and
// however it is asked, it answers as if it had held its own all along.
TEST(CZVK_XMLNodeTest, TheDefaultPropertyAskedForLateIsTheNodesOwn) {
  struct Maker {
    const char* name;
    std::function<void(CZVK_XMLNode& node)> make;
    Texts names;  // list order
  };
  const Texts atEnd{L"a", L"b", L""}, ahead{L"", L"b", L"a"};
  const std::vector<Maker> makers = {
      {"constructed",
       [](CZVK_XMLNode& n) {
         n.CopyFrom(CZVK_XMLNode(L"n"));  // the copy of a node with the default alone
         Add(n, L"b", CZVKVariant(2.5));
         Add(n, L"a", CZVKVariant(1));
       },
       atEnd},
      {"read", [](CZVK_XMLNode& n) { n.ReadFromStream(L"<n b=\"2.5\" a=\"1\"/>"); }, atEnd},
      {"read with a child",
       [](CZVK_XMLNode& n) { n.ReadFromStream(L"<n b=\"2.5\" a=\"1\"><c x=\"1\"/></n>"); },
       atEnd},
      {"read from UTF-8",
       [](CZVK_XMLNode& n) {
         const char text[] = "<n b=\"2.5\" a=\"1\"/>";
         n.ReadFromUtf8(text, sizeof(text) - 1);
       },
       atEnd},
      {"cleared",
       [](CZVK_XMLNode& n) {
         Add(n, L"", CZVKVariant(L"gone"));
         n.ClearProperties();
         Add(n, L"b", CZVKVariant(2.5));
         Add(n, L"a", CZVKVariant(1));
       },
       atEnd},
      {"copied",
       [](CZVK_XMLNode& n) {
         CZVK_XMLNode first(L"n");
         first.ReadFromStream(L"<n b=\"2.5\" a=\"1\"><c x=\"1\"/></n>");
         n.CopyFrom(first);
       },
       ahead},
      {"copy of a copy",
       [](CZVK_XMLNode& n) {
         CZVK_XMLNode first(L"n");
         first.ReadFromStream(L"<n b=\"2.5\" a=\"1\"/>");
         n.CopyFrom(CZVK_XMLNode(first));
       },
       atEnd},
      {"copied over its own child",  // by way of a copy aside, in the list's order
       [](CZVK_XMLNode& n) {
         CZVK_XMLNode* child = n.AttachChildNode(new CZVK_XMLNode(L"n"));
         child->ReadFromStream(L"<n b=\"2.5\" a=\"1\"/>");
         n.CopyFrom(*child);
       },
       ahead},
  };
  struct Asker {
    const char* name;
    std::function<CZVK_XMLProperty*(CZVK_XMLNode& node)> ask;
    bool atEndOnly;
  };
  const std::vector<Asker> askers = {
      {"GetDefaultProperty", [](CZVK_XMLNode& n) { return n.GetDefaultProperty(); }, false},
      {"GetNamedProperty", [](CZVK_XMLNode& n) { return n.GetNamedProperty(L""); }, false},
      {"iterator",
       [](CZVK_XMLNode& n) {
         auto it = n.GetPropertyIterator(false);
         while (CZVK_XMLProperty* p = it.GetNextProperty()) {
           if (p->IsDefault()) return p;
         }
         return static_cast<CZVK_XMLProperty*>(nullptr);
       },
       false},
      {"GetNext", [](CZVK_XMLNode& n) { return n.GetNamedProperty(L"b")->GetNext(); }, true},
  };
  for (const Maker& maker : makers) {
    for (const Asker& asker : askers) {
      if (asker.atEndOnly && maker.names != atEnd) continue;
      SCOPED_TRACE(testing::Message() << maker.name << ", " << asker.name);
      CZVK_XMLNode parent(L"parent");
      CZVK_XMLNode& node = *parent.AttachChildNode(new CZVK_XMLNode(L"n"));
      maker.make(node);
      ASSERT_EQ(Names(node), maker.names);
      const std::wstring text = W(node.WriteToString());
      const std::wstring sortedText = W(node.WriteToString(true, false, true));
      const std::uint64_t generation = node.Generation();
      const std::uint64_t parentChildren = parent.ChildGeneration();

      CZVK_XMLProperty* own = asker.ask(node);
      ASSERT_NE(own, nullptr);
      EXPECT_TRUE(own->IsDefault());
      EXPECT_EQ(own->GetOwner(), &node);
      EXPECT_EQ(W(own->GetValue().AsString()), L"");
      // Asked again, by any way, the same object: it is the node's own now.
      EXPECT_EQ(node.GetDefaultProperty(), own);
      auto it = node.GetPropertyIterator(false);
      CZVK_XMLProperty* first = it.GetNextProperty();
      EXPECT_EQ(maker.names == atEnd ? node.GetNamedProperty(L"b")->GetNext() : first, own);
      // Nothing changed that anyone could see.
      EXPECT_EQ(node.Generation(), generation);
      EXPECT_EQ(parent.ChildGeneration(), parentChildren);
      EXPECT_EQ(Names(node), maker.names);
      EXPECT_EQ(Names(node, true), (Texts{L"", L"a", L"b"}));
      EXPECT_EQ(node.PropertyCount(), 3);
      EXPECT_EQ(W(node.WriteToString()), text);
      EXPECT_EQ(W(node.WriteToString(true, false, true)), sortedText);
      EXPECT_EQ(node.GetNamedProperty(L"b")->AsDouble(), 2.5);

      // Set anew, it is the element text, and a change like any other.
      own->SetValue(CZVKVariant(L"words"));
      EXPECT_NE(node.Generation(), generation);
      EXPECT_NE(W(node.WriteToString(false)).find(L">words"), std::wstring::npos);
      EXPECT_EQ(W(node.GetDefaultProperty()->GetValue().AsString()), L"words");
    }
  }

  // Added to, removed, copied or walked before anyone asked: as if it had
  // been there.
  for (const Maker& maker : makers) {
    SCOPED_TRACE(maker.name);
    CZVK_XMLNode node(L"n");
    maker.make(node);
    const std::wstring text = W(node.WriteToString());
    EXPECT_EQ(node.PropertyCount(), 3);
    EXPECT_EQ(Names(node, true), (Texts{L"", L"a", L"b"}));

    const Texts reversed(maker.names.rbegin(), maker.names.rend());
    CZVK_XMLNode copy(node);
    EXPECT_EQ(Names(copy), reversed);
    EXPECT_EQ(copy.GetDefaultProperty()->GetOwner(), &copy);
    CZVK_XMLNode again(copy);
    EXPECT_EQ(Names(again), maker.names);
    EXPECT_EQ(W(again.WriteToString()), text);

    // A walk that removes each property it is handed goes on to the default.
    CZVK_XMLNode walked(L"n");
    maker.make(walked);
    auto it = walked.GetPropertyIterator(false);
    Texts seen;
    while (CZVK_XMLProperty* p = it.GetNextProperty()) {
      const std::wstring name = W(p->GetName());
      seen.push_back(name);
      if (!name.empty()) walked.RemoveNamedProperty(name.c_str());
    }
    EXPECT_EQ(seen, maker.names);
    EXPECT_EQ(Names(walked), (Texts{L""}));

    // A new property goes in front of all.
    CZVK_XMLNode added(L"n");
    maker.make(added);
    Add(added, L"z", CZVKVariant(3));
    Texts withZ{L"z"};
    withZ.insert(withZ.end(), maker.names.begin(), maker.names.end());
    EXPECT_EQ(Names(added), withZ);

    Texts withoutDefault = maker.names;
    std::erase(withoutDefault, L"");
    const std::uint64_t generation = node.Generation();
    EXPECT_TRUE(node.RemoveNamedProperty(L""));
    EXPECT_NE(node.Generation(), generation);
    EXPECT_FALSE(node.RemoveNamedProperty(L""));
    EXPECT_EQ(Names(node), withoutDefault);
    EXPECT_EQ(node.GetDefaultProperty(), nullptr);
    EXPECT_EQ(node.PropertyCount(), 2);
    node.AddDefaultProperty();
    withoutDefault.insert(withoutDefault.begin(), L"");
    EXPECT_EQ(Names(node), withoutDefault);
    EXPECT_EQ(W(node.WriteToString()), text);

    node.RemoveAllProperties();
    EXPECT_EQ(node.PropertyCount(), 0);
  }
}

// Threads that ask a node for its default property at once all get the one
// object the node keeps.
TEST(CZVK_XMLNodeTest, ThreadsAskingForTheDefaultPropertyGetOneObject) {
  CZVK_XMLNode atEnd(L"n");
  Add(atEnd, L"a", CZVKVariant(1));
  for (int round = 0; round < 20; ++round) {
    // The default at the end of the list, or ahead of it in a copy.
    CZVK_XMLNode node = round % 2 == 0 ? CZVK_XMLNode(atEnd) : CZVK_XMLNode(CZVK_XMLNode(atEnd));
    constexpr int kThreads = 4;
    CZVK_XMLProperty* seen[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&node, &seen, t] {
        if (t % 2 == 0) {
          seen[t] = node.GetDefaultProperty();
        } else {
          auto it = node.GetPropertyIterator(false);
          while ((seen[t] = it.GetNextProperty()) != nullptr && !seen[t]->IsDefault()) {
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (CZVK_XMLProperty* p : seen) EXPECT_EQ(p, node.GetDefaultProperty());
    EXPECT_EQ(node.PropertyCount(), 2);
  }
}

// Properties holding the same UUID share it: threads that copy, set and drop
// such properties at once leave every holder its value, down to the last.
TEST(CZVK_XMLNodeTest, ThreadsCopyingAndDroppingOneUuidKeepEveryHolderItsValue) {
  const UUID shared = {0x0DDBA11, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  CZVK_XMLNode keeper(L"keeper");
  Add(keeper, L"type", CZVKVariant(shared));
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  std::vector<int> wrong(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&keeper, &wrong, &shared, t] {
      UUID own = shared;
      own.Data1 = 0xA0000000u + static_cast<unsigned>(t);
      for (int i = 0; i < 2000; ++i) {
        // Copies share the keeper's; a set interns anew; the last of the
        // thread's own goes with the node at the end of each round.
        CZVK_XMLNode copy(keeper);
        CZVK_XMLNode mine(L"mine");
        Add(mine, L"type", CZVKVariant(i % 2 == 0 ? shared : own));
        copy.GetNamedProperty(L"type")->SetValue(CZVKVariant(own));
        if (copy.GetNamedProperty(L"type")->AsUuid() != own) ++wrong[t];
        if (mine.GetNamedProperty(L"type")->AsUuid() != (i % 2 == 0 ? shared : own)) ++wrong[t];
        if (keeper.GetNamedProperty(L"type")->AsUuid() != shared) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << t;
  EXPECT_EQ(keeper.GetNamedProperty(L"type")->AsUuid(), shared);
  EXPECT_EQ(W(keeper.WriteToString(false)),
            L"<keeper type=\"00DDBA11-1234-5678-0102-030405060708\"/>");
}

TEST(CZVK_XMLNodeTest, ChildrenKeepTheirOrder) {
  CZVK_XMLNode node(CZVKString(L"n"));
  EXPECT_EQ(node.AttachChildNode(nullptr), nullptr);
  for (const wchar_t* tag : {L"one", L"two", L"Two", L"three"}) {
    CZVK_XMLNode* child = node.AttachChildNode(new CZVK_XMLNode(CZVKString(tag)));
    EXPECT_EQ(child->GetParent(), &node);
  }
  EXPECT_EQ(ChildTags(node), (Texts{L"one", L"two", L"Two", L"three"}));
  EXPECT_EQ(node.ChildCount(), 4);
  EXPECT_EQ(W(node.GetNamedChild(L"TWO")->GetTagName()), L"two");
  EXPECT_EQ(node.GetNamedChild(L"four"), nullptr);

  Add(node, L"p", CZVKVariant(1));
  node.Clear();
  EXPECT_EQ(W(node.GetTagName()), L"");
  EXPECT_EQ(node.ChildCount(), 0);
  EXPECT_EQ(Names(node), (Texts{L""}));
  node.SetTagName(L" again ");
  EXPECT_EQ(W(node.GetTagName()), L"again");
}

// Lookups hold short ASCII names in place and others on the heap: both
// sides of that line, and non-ASCII names, are found ignoring case.
TEST(CZVK_XMLNodeTest, NamedLookupsFindNamesOfEveryLengthAndAlphabet) {
  const std::wstring at64(64, L'a'), past64(65, L'b'), accented = L"\u00e9t\u00e9_x";
  struct Case {
    std::wstring stored;
    std::wstring asked;
  };
  const Case cases[] = {
      {at64, std::wstring(64, L'A')},
      {past64, std::wstring(65, L'B')},
      {L"inherited_from_parent", L"INHERITED_FROM_PARENT"},
      {accented, L"\u00e9T\u00e9_X"},
  };
  for (const Case& c : cases) {
    CZVK_XMLNode node(CZVKString(L"n"));
    CZVK_XMLNode* child = node.AttachChildNode(new CZVK_XMLNode(CZVKString(c.stored.c_str())));
    Add(node, c.stored.c_str(), CZVKVariant(7));
    EXPECT_EQ(node.GetNamedChild(c.asked.c_str()), child) << c.asked.size();
    ASSERT_NE(node.GetNamedProperty(c.asked.c_str()), nullptr) << c.asked.size();
    EXPECT_EQ(node.GetNamedProperty(c.asked.c_str())->GetValue().AsInteger(), 7);
    // One character short is another name.
    const std::wstring shorter = c.asked.substr(0, c.asked.size() - 1);
    EXPECT_EQ(node.GetNamedChild(shorter.c_str()), nullptr) << c.asked.size();
  }
}

// The child index answers as GetNamedChild does, whatever changed in between:
// it is made at the third look-up of an unchanged node, so each step asks
// every name twice and compares every answer.
TEST(CZVK_XMLNodeTest, ChildIndexFindsWhatNamedLookupsFind) {
  CZVK_XMLNode node(CZVKString(L"tweening"));
  node.ReadFromStream(
      L"<tweening><input_tension>1</input_tension><Input_Bias>2</Input_Bias></tweening>");
  node.AttachChildNode(new CZVK_XMLNode(CZVKString(L"\u00e9t\u00e9")));
  node.AttachChildNode(new CZVK_XMLNode(CZVKString(L"input_tension")));
  CZVK_XMLNode other(CZVKString(L"other"));
  other.AttachChildNode(new CZVK_XMLNode(CZVKString(L"input_bias")));
  const wchar_t* asked[] = {L"INPUT_TENSION", L"input_bias", L"\u00c9T\u00c9", L"missing",
                            L"input_tensio", L"renamed"};
  CZVK_XMLChildIndex index;
  const std::function<void()> steps[] = {
      [] {},
      // A value written through the index, which is kept.
      [&] {
        for (int i = 0; i < 3; ++i) index.Find(node, L"input_bias");  // indexed now
        const std::uint64_t before = node.ChildGeneration();
        index.Find(node, L"input_bias")->GetDefaultProperty()->SetValue(CZVKVariant(5));
        EXPECT_NE(node.ChildGeneration(), before);
        index.Keep(node, before);
      },
      // A child's value changed: the same children, the index made again.
      [&] { node.GetFirstChild()->GetDefaultProperty()->SetValue(CZVKVariant(9)); },
      [&] { node.GetFirstChild()->SetTagName(L"renamed"); },
      [&] { node.AttachChildNode(new CZVK_XMLNode(CZVKString(L"Renamed"))); },
      [&] { node.GetFirstChild()->SetTagName(L"input_tension"); },
      [&] { node.CopyFrom(other); },
      [&] { node.RemoveAllChildren(); },
  };
  for (std::size_t step = 0; step < std::size(steps); ++step) {
    steps[step]();
    for (int round = 0; round < 2; ++round) {
      for (const wchar_t* name : asked) {
        EXPECT_EQ(index.Find(node, name), node.GetNamedChild(name)) << step << " " << W(name);
      }
    }
    // Another node in between, then this one again.
    EXPECT_EQ(index.Find(other, L"INPUT_BIAS"), other.GetFirstChild());
  }
  // A node made where a freed one was is read afresh.
  auto* first = new CZVK_XMLNode(CZVKString(L"a"));
  first->AttachChildNode(new CZVK_XMLNode(CZVKString(L"x")));
  for (int i = 0; i < 3; ++i) index.Find(*first, L"x");
  delete first;
  auto* second = new CZVK_XMLNode(CZVKString(L"a"));
  CZVK_XMLNode* y = second->AttachChildNode(new CZVK_XMLNode(CZVKString(L"y")));
  EXPECT_EQ(index.Find(*second, L"x"), nullptr);
  EXPECT_EQ(index.Find(*second, L"y"), y);
  delete second;
}

TEST(CZVK_XMLNodeTest, CheckedReadRejectsLineBreaks) {
  CZVK_XMLNode node(CZVKString(L"n"));
  Add(node, L"a", CZVKVariant(L"old"));
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* context;
  } bad[] = {
      {L"a\nb", L"v", L"a\nb"},
      {L"a", L"x\ry", L"x\ry"},
      {L"", L"line\n", L"line\n"},
  };
  {
    CZVK_XMLNode::CheckedReadScope outer;
    { CZVK_XMLNode::CheckedReadScope inner; }
    EXPECT_TRUE(CZVK_XMLNode::IsCheckedReadActive());  // the outer read still counts
    for (const auto& c : bad) {
      try {
        Add(node, c.name, CZVKVariant(c.value));
        ADD_FAILURE() << "accepted a line break";
      } catch (const CZVK_XMLException& e) {
        EXPECT_EQ(e.ErrorType(), ZVKXmlBadCharacters);
        EXPECT_EQ(W(e.Context()), c.context);
      }
    }
    EXPECT_EQ(Names(node), (Texts{L"a", L""}));  // unchanged
    EXPECT_EQ(W(node.GetNamedProperty(L"a")->GetValue().AsString()), L"old");
    // Only text is checked; other values have no line breaks to find.
    Add(node, L"n", CZVKVariant(5));
  }
  EXPECT_FALSE(CZVK_XMLNode::IsCheckedReadActive());
  Add(node, L"a", CZVKVariant(L"x\ry"));
  EXPECT_EQ(W(node.GetNamedProperty(L"a")->GetValue().AsString()), L"x\ry");
}

TEST(CZVK_XMLNodeTest, EveryChangeRaisesTheGenerationOfTheNodeAndItsAncestors) {
  // A tree root > a > b, with c beside a; each change is made to b (or with
  // b), and must show on b, a and the root, never on c.
  struct Case {
    const char* name;
    std::function<void(CZVK_XMLNode& b)> change;
  };
  const std::vector<Case> cases = {
      {"tag", [](CZVK_XMLNode& b) { b.SetTagName(L"renamed"); }},
      {"add property",
       [](CZVK_XMLNode& b) { b.AddProperty(CZVK_XMLProperty(L"x", CZVKVariant(1))); }},
      {"property value",
       [](CZVK_XMLNode& b) { b.GetNamedProperty(L"v")->SetValue(CZVKVariant(2.5)); }},
      {"property name", [](CZVK_XMLNode& b) { b.GetNamedProperty(L"v")->SetName(L"w"); }},
      {"element text",
       [](CZVK_XMLNode& b) { b.GetDefaultProperty()->SetValue(CZVKVariant(L"text")); }},
      {"remove property", [](CZVK_XMLNode& b) { b.RemoveNamedProperty(L"v"); }},
      {"clear properties", [](CZVK_XMLNode& b) { b.ClearProperties(); }},
      {"add child", [](CZVK_XMLNode& b) { b.AttachChildNode(new CZVK_XMLNode(L"d")); }},
      {"grandchild value",
       [](CZVK_XMLNode& b) {
         b.GetNamedChild(L"e")->AddProperty(CZVK_XMLProperty(L"y", CZVKVariant(3)));
       }},
      {"remove children", [](CZVK_XMLNode& b) { b.RemoveAllChildren(); }},
      {"copied over", [](CZVK_XMLNode& b) { b.CopyFrom(CZVK_XMLNode(L"other")); }},
      {"cleared", [](CZVK_XMLNode& b) { b.Clear(); }},
      {"read", [](CZVK_XMLNode& b) { b.ReadFromStream(L"<b v=\"1\"><e/></b>"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZVK_XMLRootNode root;
    CZVK_XMLNode* a = root.AttachChildNode(new CZVK_XMLNode(L"a"));
    CZVK_XMLNode* other = root.AttachChildNode(new CZVK_XMLNode(L"c"));
    CZVK_XMLNode* b = a->AttachChildNode(new CZVK_XMLNode(L"b"));
    b->AddProperty(CZVK_XMLProperty(L"v", CZVKVariant(1)));
    b->AttachChildNode(new CZVK_XMLNode(L"e"));
    const std::uint64_t before[] = {root.Generation(), a->Generation(), b->Generation()};
    const std::uint64_t beside = other->Generation();
    // Reading changes nothing.
    (void)b->GetNamedProperty(L"v")->GetValue().AsInteger();
    (void)b->WriteToString();
    EXPECT_EQ(before[2], b->Generation());
    c.change(*b);
    EXPECT_NE(before[0], root.Generation());
    EXPECT_NE(before[1], a->Generation());
    EXPECT_NE(before[2], b->Generation());
    EXPECT_EQ(beside, other->Generation());
  }
}

// Setting a value the property holds already, in the form setting it gives,
// changes nothing: no generation moves and the text written stays. Any other
// value, or the same number held in another form (its text as read), is set
// as before.
TEST(CZVK_XMLNodeTest, AValueSetAgainAsItIsHeldChangesNothing) {
  const UUID id = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
  const UUID other = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 9}};
  const double xyz[3] = {1.5, -2.25, 1e-300};
  const double xyzMoved[3] = {1.5, -2.25, 2e-300};
  const auto set = [](const CZVKVariant& value) {
    return [value](CZVK_XMLProperty& p) { p.SetValue(value); };
  };
  // A value asked for as a variant, then set: the property's own variant.
  const auto setAndAsk = [](const CZVKVariant& value) {
    return [value](CZVK_XMLProperty& p) {
      p.SetValue(value);
      (void)p.GetValue();
      p.SetValue(value);
    };
  };
  struct Case {
    const char* name;
    // Brings the property "v" (read as v="1.50") to the state set again.
    std::function<void(CZVK_XMLProperty&)> before;
    CZVKVariant value;
    bool kept;
  };
  const Case cases[] = {
      {"number", set(CZVKVariant(0.1)), CZVKVariant(0.1), true},
      {"number in a variant", setAndAsk(CZVKVariant(0.1)), CZVKVariant(0.1), true},
      {"point", set(CZVKVariant(xyz, 3)), CZVKVariant(xyz, 3), true},
      {"point in a variant", setAndAsk(CZVKVariant(xyz, 3)), CZVKVariant(xyz, 3), true},
      {"uuid", set(CZVKVariant(id)), CZVKVariant(id), true},
      {"integer", set(CZVKVariant(7)), CZVKVariant(7), true},
      {"integer in a variant", setAndAsk(CZVKVariant(7)), CZVKVariant(7), true},
      {"flag", set(CZVKVariant(true)), CZVKVariant(true), true},
      {"float in a variant", setAndAsk(CZVKVariant(0.1f)), CZVKVariant(0.1f), true},
      {"string", set(CZVKVariant(L"Cardinal")), CZVKVariant(L"Cardinal"), true},
      {"string in a variant", setAndAsk(CZVKVariant(L"Cardinal \u00e9")),
       CZVKVariant(L"Cardinal \u00e9"), true},
      {"the text read, set as its number", [](CZVK_XMLProperty&) {}, CZVKVariant(1.5), false},
      {"the text read, set as that string", [](CZVK_XMLProperty&) {}, CZVKVariant(L"1.50"), true},
      {"the text read, set as another string", [](CZVK_XMLProperty&) {}, CZVKVariant(L"1.5"),
       false},
      {"another number", set(CZVKVariant(0.1)), CZVKVariant(0.2), false},
      {"zero's other sign", set(CZVKVariant(0.0)), CZVKVariant(-0.0), false},
      {"another point", set(CZVKVariant(xyz, 3)), CZVKVariant(xyzMoved, 3), false},
      {"another uuid", set(CZVKVariant(id)), CZVKVariant(other), false},
      {"an integer as a number", set(CZVKVariant(1)), CZVKVariant(1.0), false},
      {"a number as an integer", set(CZVKVariant(1.0)), CZVKVariant(1), false},
      {"another flag", set(CZVKVariant(true)), CZVKVariant(false), false},
      {"a float set the first time", set(CZVKVariant(0.5)), CZVKVariant(0.5f), false},
      {"another float", setAndAsk(CZVKVariant(0.1f)), CZVKVariant(0.2f), false},
      {"a string in other case", set(CZVKVariant(L"Cardinal")), CZVKVariant(L"cardinal"), false},
      {"a string in a variant, another",
       setAndAsk(CZVKVariant(L"Cardinal")), CZVKVariant(L"Linear"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZVK_XMLRootNode root;
    root.ReadFromStream(L"<xml><a><b v=\"1.50\"/></a></xml>");
    CZVK_XMLNode* a = root.GetNamedChild(L"a");
    CZVK_XMLNode* b = a->GetNamedChild(L"b");
    CZVK_XMLProperty& v = *b->GetNamedProperty(L"v");
    c.before(v);
    const CZVKString text = root.WriteToString(false);
    const std::uint64_t before[] = {root.Generation(), a->Generation(), a->ChildGeneration(),
                                    b->Generation()};
    EXPECT_EQ(c.kept, v.Holds(c.value));
    v.SetValue(c.value);
    const std::uint64_t after[] = {root.Generation(), a->Generation(), a->ChildGeneration(),
                                   b->Generation()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.kept, before[i] == after[i]) << i;
    if (c.kept) {
      EXPECT_EQ(W(text), W(root.WriteToString(false)));
    }
    // Either way the property holds the value now, and says so.
    EXPECT_TRUE(v.Holds(c.value));
    EXPECT_EQ(W(c.value.AsString()), W(v.GetValue().AsString()));
    EXPECT_EQ(c.value.Type(), v.GetValue().Type());
  }
}

TEST(CZVK_XMLNodeTest, ANewNodeNeverShowsAnEarlierGeneration) {
  std::uint64_t seen = 0;
  for (int i = 0; i < 100; ++i) {
    // Freed and made again, often at the same address.
    auto* node = new CZVK_XMLNode(L"n");
    EXPECT_GT(node->Generation(), seen);
    seen = node->Generation();
    delete node;
  }
  CZVK_XMLRootNode root;
  const std::uint64_t rootBefore = root.Generation();
  root.AttachChildNode(new CZVK_XMLNode(L"child"));
  EXPECT_GT(root.Generation(), rootBefore);
}

TEST(CZVK_XMLNodeTest, NodesAndPropertiesComeFromTheFixedAllocator) {
  auto* root = new CZVK_XMLRootNode;
  // An empty default property is made only when asked for: one property of
  // its own, and the default handed out.
  Add(*root->NodeAtPath(L"a/b", true), L"p", CZVKVariant(1));
  ASSERT_NE(root->GetDefaultProperty(), nullptr);
  EXPECT_GE(CZVKFixAlloc::PlexCount(sizeof(CZVK_XMLRootNode)), 1);
  EXPECT_GE(CZVKFixAlloc::PlexCount(sizeof(CZVK_XMLNode)), 1);
  EXPECT_GE(CZVKFixAlloc::PlexCount(sizeof(CZVK_XMLProperty)), 1);
  delete root;
}

TEST(CZVKExceptionTest, XmlExceptionTextsAndCopies) {
  const wchar_t* const texts[] = {
      L"OK",           L"Malformed tag on read",   L"Tag not found", L"End tag not found",
      L"Bad File",     L"File Not Found",          L"Bad Type",      L"No Valid XML",
      L"Bad Tag Name", L"Bad Characters in String"};
  for (int code = 0; code < 10; ++code) {
    EXPECT_EQ(std::wstring(CZVK_XMLException::TypeText(code)), texts[code]);
  }
  EXPECT_EQ(std::wstring(CZVK_XMLException::TypeText(10)), L"Unknown error");
  EXPECT_EQ(std::wstring(CZVK_XMLException::TypeText(-1)), L"Unknown error");

  const CZVK_XMLException original(ZVKXmlTagNotFound, CZVKString(L"<a"));
  EXPECT_EQ(W(original.Message()), L"Type: Tag not found, Context: <a");
  CZVK_XMLException copy(original);
  EXPECT_EQ(copy.ErrorType(), ZVKXmlTagNotFound);
  EXPECT_EQ(W(copy.Context()), L"<a");
  EXPECT_EQ(W(copy.Message()), W(original.Message()));
  CZVK_XMLException assigned(ZVKXmlOK, CZVKString());
  assigned = original;
  EXPECT_EQ(assigned.ErrorType(), ZVKXmlTagNotFound);
  EXPECT_EQ(W(assigned.Message()), W(original.Message()));

  try {
    throw CZVK_XMLException(ZVKXmlMalformedTag, CZVKString(L"<x y=>"));
  } catch (const CZVKException& e) {  // callers catch the base
    EXPECT_EQ(W(e.Message()), L"Type: Malformed tag on read, Context: <x y=>");
  }
}

}  // namespace

namespace {

// Lookups by names made into queries once answer what lookups by the text
// answer: the first child or property equal ignoring case, or null.
TEST(CZVK_XMLNodeTest, LookupsByQueriesAnswerWhatLookupsByTextAnswer) {
  CZVK_XMLNode node(CZVKString(L"tweening"));
  for (const wchar_t* tag : {L"Ease_In", L"ease_in", L"bias", L"TENSION", L"x"}) {
    node.AttachChildNode(new CZVK_XMLNode(CZVKString(tag)));
  }
  Add(node, L"Value", CZVKVariant(1.5));
  Add(node, L"type", CZVKVariant(2));
  const wchar_t* names[] = {L"ease_in", L"EASE_IN", L"tension", L"missing", L"bias",
                            L"",        L"value",   L"x",       L"ease_in"};
  constexpr int kCount = static_cast<int>(std::size(names));
  std::vector<std::unique_ptr<ZVKXmlNameQuery>> owned;
  const ZVKXmlNameQuery* queries[kCount];
  for (int i = 0; i < kCount; ++i) {
    owned.push_back(std::make_unique<ZVKXmlNameQuery>(names[i]));
    queries[i] = owned.back().get();
  }
  CZVK_XMLNode* found[kCount];
  node.GetNamedChildren(queries, kCount, found);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(testing::Message() << "name \"" << CZVKString(names[i]).MakeNarrow() << "\"");
    EXPECT_EQ(node.GetNamedChild(names[i]), found[i]);
    EXPECT_EQ(node.GetNamedProperty(names[i]), node.GetNamedProperty(*queries[i]));
  }
  EXPECT_EQ(L"Ease_In", W(found[0]->GetTagName()));  // the first of the name
  EXPECT_EQ(nullptr, found[3]);
  EXPECT_EQ(node.GetNamedProperty(L""), node.GetDefaultProperty());
  EXPECT_NE(nullptr, node.GetDefaultProperty());
}

}  // namespace
