// The XML binding: child-record lists, their enumeration, and the lookup,
// caching and forgetting of nodes through the parent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "base/CMarloUserDataXmlImpl.h"

namespace {

using marlo_testing::AnimationXmlBinding;

// A binding found under a text key; counts its deletions.
class KeyedBinding : public CMarloUserDataXmlImpl {
 public:
  explicit KeyedBinding(const wchar_t* key, int* deletions = nullptr)
      : m_key(key), m_deletions(deletions) {}
  ~KeyedBinding() override {
    if (m_deletions != nullptr) ++*m_deletions;
  }
  CQvVukVariant Key(int) const override { return m_key; }
  // Its own children are the named children of its node.
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override {
    CZVK_XMLNode* node = ChildNode(list);
    return node != nullptr ? node->GetNamedChild(key.AsString().GetString()) : nullptr;
  }

 private:
  CQvVukVariant m_key;
  int* m_deletions;
};

class UserDataXmlImplTest : public ::testing::Test {
 protected:
  // The ids of list 0 from the start of the enumeration.
  static std::vector<int> EnumeratedIds(CMarloUserDataXmlImpl& binding) {
    binding.ResetChildEnumerator(0);
    std::vector<int> ids;
    CQvVukVariant id;
    while (binding.NextChildId(id, 0)) ids.push_back(id.AsInteger());
    return ids;
  }

  static CQvVukVariant Id(int value) { return CQvVukVariant(value); }

  int deletions = 0;
  AnimationXmlBinding top;
};

TEST_F(UserDataXmlImplTest, RecordsEnumerateInOrderAndRemovalMovesLaterOnesUp) {
  for (int id : {1, 2, 3}) top.AddChildRecord(Id(id), new KeyedBinding(L"x", &deletions), 0);
  top.AddChildRecord(Id(9), nullptr, 1);
  EXPECT_EQ(3, top.ChildCount(0));
  EXPECT_EQ(1, top.ChildCount(1));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), EnumeratedIds(top));

  // The exhausted enumeration leaves the out id alone.
  CQvVukVariant untouched(L"kept");
  EXPECT_FALSE(top.NextChildId(untouched, 0));
  EXPECT_EQ(CQvVukVariant(L"kept"), untouched);

  EXPECT_TRUE(top.RemoveChildRecord(Id(2), 0));
  EXPECT_EQ(1, deletions);
  EXPECT_EQ((std::vector<int>{1, 3}), EnumeratedIds(top));
  EXPECT_FALSE(top.RemoveChildRecord(Id(2), 0));
  // Lists are separate.
  EXPECT_FALSE(top.RemoveChildRecord(Id(9), 0));
  EXPECT_EQ(1, top.ChildCount(1));
}

TEST_F(UserDataXmlImplTest, EnumeratorPositionIsNotAdjustedByRemoval) {
  for (int id : {1, 2, 3}) top.AddChildRecord(Id(id), nullptr, 0);
  top.ResetChildEnumerator(0);
  CQvVukVariant id;
  ASSERT_TRUE(top.NextChildId(id, 0));
  ASSERT_TRUE(top.NextChildId(id, 0));
  ASSERT_TRUE(top.RemoveChildRecord(Id(1), 0));
  // Position 2 is past the two records that are left: 3 is skipped.
  EXPECT_FALSE(top.NextChildId(id, 0));
}

TEST_F(UserDataXmlImplTest, ReplaceChildObject) {
  auto* first = new KeyedBinding(L"x", &deletions);
  top.AddChildRecord(Id(1), first, 0);
  EXPECT_EQ(&top, first->Parent());

  auto* second = new KeyedBinding(L"y", &deletions);
  EXPECT_TRUE(top.ReplaceChildObject(Id(1), second, 0));
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(&top, second->Parent());

  // Handing in the record's own child keeps it alive.
  EXPECT_TRUE(top.ReplaceChildObject(Id(1), second, 0));
  EXPECT_EQ(1, deletions);

  // Null deletes the old child and leaves the record without one.
  EXPECT_TRUE(top.ReplaceChildObject(Id(1), nullptr, 0));
  EXPECT_EQ(2, deletions);
  EXPECT_EQ(1, top.ChildCount(0));

  auto* stray = new KeyedBinding(L"z", &deletions);
  EXPECT_FALSE(top.ReplaceChildObject(Id(7), stray, 0));
  delete stray;
}

TEST_F(UserDataXmlImplTest, EqualIdsActOnTheFirstRecordOnly) {
  auto* first = new KeyedBinding(L"first", &deletions);
  auto* second = new KeyedBinding(L"second", &deletions);
  top.AddChildRecord(Id(5), first, 0);
  top.AddChildRecord(Id(5), second, 0);

  EXPECT_TRUE(top.ReplaceChildObject(Id(5), nullptr, 0));
  EXPECT_EQ(1, deletions);  // the first
  EXPECT_EQ(CQvVukVariant(L"second"), second->Key(0));

  EXPECT_TRUE(top.RemoveChildRecord(Id(5), 0));
  EXPECT_EQ(1, top.ChildCount(0));
  EXPECT_EQ(1, deletions);  // the first record had no child left
  EXPECT_TRUE(top.RemoveChildRecord(Id(5), 0));
  EXPECT_EQ(2, deletions);
}

// A binding whose record lookup is open to the test.
class SearchableBinding : public KeyedBinding {
 public:
  using KeyedBinding::FindChildRecord;
  using KeyedBinding::KeyedBinding;
};

// Long lists find records through an index: whatever the ids (integers,
// UUIDs, text, varying values) and however records come and go, the record
// found is the first one with an equal id, as a walk over the list finds it.
TEST_F(UserDataXmlImplTest, LongListsFindTheFirstRecordOfAnId) {
  std::mt19937 random(5);
  // Among them UUIDs whose second half is what tells an integer or a kept
  // variant from a UUID.
  using RecordId = CMarloUserDataXmlImpl::RecordId;
  const auto marked = [](std::uint64_t first, std::uint64_t mark) {
    const std::uint64_t halves[] = {first, mark};
    GUID uuid;
    std::memcpy(&uuid, halves, sizeof uuid);
    return uuid;
  };
  const GUID uuids[] = {marlo_testing::Uuid(L"0B5E77A1-0000-0000-0000-000000000001"),
                        marlo_testing::Uuid(L"0B5E77A1-0000-0000-0000-000000000002"),
                        marlo_testing::Uuid(L"0B5E77A1-0000-0000-0000-000000000003"),
                        marked(7, RecordId::kIntegerMark),
                        marked(0, RecordId::kOtherMark)};
  auto randomId = [&]() {
    switch (random() % 6) {
      case 0:
      case 1:
      case 2:
        return CQvVukVariant(static_cast<int>(random() % 40));
      case 3:
        return CQvVukVariant(uuids[random() % 5]);
      case 4:
        return CQvVukVariant(random() % 2 ? L"a" : L"b");
      default: {
        CQvVukVariant varying(static_cast<int>(random() % 3));
        varying.SetVaries();
        return varying;
      }
    }
  };
  SearchableBinding binding(L"list");
  // The model: each record's id and the serial its child answers as its key.
  std::vector<std::pair<CQvVukVariant, int>> model;
  int serial = 0;
  for (int step = 0; step < 3000; ++step) {
    const CQvVukVariant id = randomId();
    const int action = static_cast<int>(random() % 10);
    auto first = std::find_if(model.begin(), model.end(),
                              [&id](const auto& entry) { return entry.first == id; });
    if (action < 5) {
      ++serial;
      binding.AddChildRecord(id, new KeyedBinding(std::to_wstring(serial).c_str()), 0);
      model.emplace_back(id, serial);
    } else if (action < 7) {
      EXPECT_EQ(first != model.end(), binding.RemoveChildRecord(id, 0));
      if (first != model.end()) model.erase(first);
    } else if (action < 8) {
      ++serial;
      const bool found = first != model.end();
      auto* child = new KeyedBinding(std::to_wstring(serial).c_str());
      EXPECT_EQ(found, binding.ReplaceChildObject(id, child, 0));
      if (found) {
        first->second = serial;
      } else {
        delete child;
      }
    } else {
      const auto* record = binding.FindChildRecord(id, 0);
      ASSERT_EQ(first != model.end(), record != nullptr) << step;
      if (record != nullptr) {
        EXPECT_EQ(CQvVukVariant(std::to_wstring(first->second).c_str()), record->child->Key(0))
            << step;
      }
    }
    ASSERT_EQ(static_cast<int>(model.size()), binding.ChildCount(0));
    if (step % 100 == 0) {
      // The ids come back exactly as given: type, value and varies mark.
      binding.ResetChildEnumerator(0);
      for (const auto& entry : model) {
        CQvVukVariant enumerated;
        ASSERT_TRUE(binding.NextChildId(enumerated, 0));
        ASSERT_EQ(entry.first, enumerated) << step;
        ASSERT_EQ(entry.first.Varies(), enumerated.Varies()) << step;
      }
    }
  }
  EXPECT_GT(model.size(), 100u);
}

// A binding whose stored ids are set by the test.
class StoredIdsBinding : public SearchableBinding {
 public:
  using SearchableBinding::SearchableBinding;
  std::vector<CQvVukVariant> stored;

 protected:
  bool StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const override {
    if (list != 0) return false;
    ids = stored;
    return true;
  }
};

// Read again after the stored children were reordered, removed and doubled:
// the records follow the stored order, each still-stored id keeps its child
// (a doubled id once, in its first place), the others go with theirs, and
// every kind of id is found afterwards.
TEST_F(UserDataXmlImplTest, ReadAgainKeepsTheChildrenOfIdsStillStored) {
  CQvVukVariant varying(1);
  varying.SetVaries();
  const GUID uuid = marlo_testing::Uuid(L"0B5E77A1-0000-0000-0000-00000000000A");
  const std::vector<CQvVukVariant> ids = {CQvVukVariant(7), CQvVukVariant(uuid),
                                          CQvVukVariant(L"text"), varying, CQvVukVariant(8)};
  for (const std::size_t length : {ids.size(), std::size_t{40}}) {
    SCOPED_TRACE(length);
    int gone = 0;
    StoredIdsBinding binding(L"list");
    std::vector<KeyedBinding*> children;
    std::vector<CQvVukVariant> added;
    for (std::size_t i = 0; i < length; ++i) {
      // Past the first few, plain integers of their own: a long list is indexed.
      added.push_back(i < ids.size() ? ids[i] : CQvVukVariant(static_cast<int>(100 + i)));
      children.push_back(new KeyedBinding(std::to_wstring(i).c_str(), &gone));
      binding.AddChildRecord(added.back(), children.back(), 0);
    }
    // 8 and the text swap places, 7 is gone, the UUID comes twice, the
    // varying value stays; the rest stay in order.
    binding.stored = {CQvVukVariant(8), CQvVukVariant(uuid), CQvVukVariant(L"text"),
                      CQvVukVariant(uuid), varying};
    for (std::size_t i = ids.size(); i < length; ++i) binding.stored.push_back(added[i]);
    binding.ReadAgain();

    EXPECT_EQ(1, gone);  // 7's child
    ASSERT_EQ(static_cast<int>(binding.stored.size()), binding.ChildCount(0));
    binding.ResetChildEnumerator(0);
    for (const CQvVukVariant& id : binding.stored) {
      CQvVukVariant enumerated;
      ASSERT_TRUE(binding.NextChildId(enumerated, 0));
      EXPECT_EQ(id, enumerated);
    }
    EXPECT_EQ(nullptr, binding.FindChildRecord(CQvVukVariant(7), 0));
    EXPECT_EQ(children[4], binding.FindChildRecord(CQvVukVariant(8), 0)->child.get());
    EXPECT_EQ(children[1], binding.FindChildRecord(CQvVukVariant(uuid), 0)->child.get());
    EXPECT_EQ(children[2], binding.FindChildRecord(CQvVukVariant(L"text"), 0)->child.get());
    EXPECT_EQ(children[3], binding.FindChildRecord(varying, 0)->child.get());
    // A plain 1 is no varying 1, and a text "8" no integer 8.
    EXPECT_EQ(nullptr, binding.FindChildRecord(CQvVukVariant(1), 0));
    EXPECT_EQ(nullptr, binding.FindChildRecord(CQvVukVariant(L"8"), 0));
    // The second record of the UUID came new, without a child.
    EXPECT_TRUE(binding.RemoveChildRecord(CQvVukVariant(uuid), 0));
    EXPECT_EQ(nullptr, binding.FindChildRecord(CQvVukVariant(uuid), 0)->child.get());
    for (std::size_t i = ids.size(); i < length; ++i) {
      ASSERT_EQ(children[i], binding.FindChildRecord(added[i], 0)->child.get());
    }
  }
}

// Each change of records or nodes raises the generation of the binding and of
// the bindings above it; lookups and reads leave it.
TEST_F(UserDataXmlImplTest, ChangesRaiseTheGenerationUpToTheTop) {
  top.Animation().NodeAtPath(L"constraints/a", true);
  auto* child = new KeyedBinding(L"constraints");
  top.AddChildRecord(Id(1), child, 0);
  auto* grandchild = new KeyedBinding(L"a");
  child->AddChildRecord(Id(2), grandchild, 0);

  std::uint64_t before[3] = {};
  auto remember = [&] {
    before[0] = top.BindingGeneration();
    before[1] = child->BindingGeneration();
    before[2] = grandchild->BindingGeneration();
  };
  auto raisedUpFrom = [&](int level) {
    const std::uint64_t now[3] = {top.BindingGeneration(), child->BindingGeneration(),
                                  grandchild->BindingGeneration()};
    for (int i = 0; i < 3; ++i) {
      if ((i <= level) != (now[i] > before[i])) return false;
    }
    return true;
  };

  remember();
  EXPECT_NE(nullptr, grandchild->ChildNode(0));
  CQvVukVariant id;
  child->ResetChildEnumerator(0);
  EXPECT_TRUE(child->NextChildId(id, 0));
  EXPECT_EQ(1, child->ChildCount(0));
  EXPECT_TRUE(raisedUpFrom(-1));

  remember();
  grandchild->AddChildRecord(Id(3), nullptr, 1);
  EXPECT_TRUE(raisedUpFrom(2));
  remember();
  grandchild->ReplaceChildObject(Id(3), new KeyedBinding(L"b"), 1);
  EXPECT_TRUE(raisedUpFrom(2));
  remember();
  EXPECT_TRUE(grandchild->RemoveChildRecord(Id(3), 1));
  EXPECT_TRUE(raisedUpFrom(2));
  remember();
  EXPECT_FALSE(grandchild->RemoveChildRecord(Id(3), 1));
  EXPECT_TRUE(raisedUpFrom(-1));
  remember();
  child->ForgetNodes();
  EXPECT_TRUE(raisedUpFrom(2));
  remember();
  top.ReadAgain();
  EXPECT_TRUE(raisedUpFrom(2));
}

TEST_F(UserDataXmlImplTest, DestructorDeletesTheChildrenOfBothLists) {
  {
    KeyedBinding owner(L"owner");
    owner.AddChildRecord(Id(1), new KeyedBinding(L"a", &deletions), 0);
    owner.AddChildRecord(Id(2), new KeyedBinding(L"b", &deletions), 1);
    owner.AddChildRecord(Id(3), nullptr, 1);
  }
  EXPECT_EQ(2, deletions);
}

TEST_F(UserDataXmlImplTest, ListNumbersOutsideZeroAndOneAreRefused) {
  for (int list : {-1, 2}) {
    SCOPED_TRACE(list);
    top.AddChildRecord(Id(1), new KeyedBinding(L"x", &deletions), list);
    EXPECT_EQ(0, top.ChildCount(list));
    EXPECT_FALSE(top.RemoveChildRecord(Id(1), list));
    EXPECT_FALSE(top.ReplaceChildObject(Id(1), nullptr, list));
    CQvVukVariant id;
    top.ResetChildEnumerator(list);
    EXPECT_FALSE(top.NextChildId(id, list));
    EXPECT_EQ(nullptr, top.ChildNode(list));
  }
  // The children handed over with a bad list number were not leaked.
  EXPECT_EQ(2, deletions);
}

TEST_F(UserDataXmlImplTest, WithoutParentNothingIsFoundOrCached) {
  KeyedBinding loose(L"properties");
  EXPECT_EQ(nullptr, loose.ChildNode(0));
  EXPECT_EQ(nullptr, loose.FirstChildNode(0).GetNextChild());
  // Bound later, it finds its node: nothing was cached before.
  top.AddChildRecord(Id(1), nullptr, 0);
  auto* bound = new KeyedBinding(L"properties");
  top.ReplaceChildObject(Id(1), bound, 0);
  EXPECT_EQ(top.Node(L"properties"), bound->ChildNode(0));
}

TEST_F(UserDataXmlImplTest, MissedLookupIsRetriedAndFoundNodeIsCachedUntilForgotten) {
  auto* keyframes = new KeyedBinding(L"keyframes");
  top.AddChildRecord(Id(1), keyframes, 0);

  EXPECT_EQ(nullptr, keyframes->ChildNode(0));
  EXPECT_EQ(nullptr, keyframes->FirstChildNode(0).GetNextChild());
  const int missed = top.Lookups();
  CZVK_XMLNode* added = top.Animation().AttachChildNode(new CZVK_XMLNode(CZVKString(L"keyframes")));
  added->AttachChildNode(new CZVK_XMLNode(CZVKString(L"keyframe")));
  EXPECT_EQ(added, keyframes->ChildNode(0));
  EXPECT_EQ(missed + 1, top.Lookups());

  // Found: no more lookups, and the iterator walks its children.
  EXPECT_EQ(added, keyframes->ChildNode(0));
  EXPECT_EQ(missed + 1, top.Lookups());
  auto children = keyframes->FirstChildNode(0);
  ASSERT_NE(nullptr, children.GetNextChild());
  EXPECT_EQ(nullptr, children.GetNextChild());

  // Forgetting climbs down to the grandchildren.
  auto* keyframe = new KeyedBinding(L"keyframe");
  keyframes->AddChildRecord(Id(2), keyframe, 0);
  EXPECT_EQ(added->GetFirstChild(), keyframe->ChildNode(0));
  top.ForgetNodes();
  EXPECT_EQ(added->GetFirstChild(), keyframe->ChildNode(0));
  EXPECT_EQ(missed + 2, top.Lookups());
}

// A cached node that ended without the bindings being told (its element
// deleted and another one put in its place) is not used again, even where a
// node made since took its memory: the bindings find the element the tree
// holds now.
TEST_F(UserDataXmlImplTest, NodeThatEndedUnnoticedIsLookedUpAgain) {
  auto* keyframes = new KeyedBinding(L"keyframes");
  top.AddChildRecord(Id(1), keyframes, 0);
  auto* keyframe = new KeyedBinding(L"keyframe");
  keyframes->AddChildRecord(Id(2), keyframe, 0);
  CZVK_XMLNode* old = top.Animation().AttachChildNode(new CZVK_XMLNode(CZVKString(L"keyframes")));
  old->AttachChildNode(new CZVK_XMLNode(CZVKString(L"keyframe")));
  ASSERT_EQ(old, keyframes->ChildNode(0));
  ASSERT_EQ(old->GetFirstChild(), keyframe->ChildNode(0));

  ASSERT_TRUE(top.Animation().DeleteChild(old));
  // Nodes made now take the freed blocks; one of them lands where the old
  // element was (the pool gives back what it was given last).
  std::vector<std::unique_ptr<CZVK_XMLNode>> squatters;
  for (int i = 0; i < 4; ++i) squatters.push_back(std::make_unique<CZVK_XMLNode>(CZVKString(L"x")));
  ASSERT_TRUE(std::any_of(squatters.begin(), squatters.end(),
                          [&](const auto& node) { return node.get() == old; }))
      << "no new node took the old element's memory";
  CZVK_XMLNode* now = top.Animation().AttachChildNode(new CZVK_XMLNode(CZVKString(L"keyframes")));
  now->AttachChildNode(new CZVK_XMLNode(CZVKString(L"keyframe")));

  EXPECT_EQ(now, keyframes->ChildNode(0));
  EXPECT_EQ(now->GetFirstChild(), keyframe->ChildNode(0));
  // Found again, the node is cached again while nothing ends.
  const int lookups = top.Lookups();
  EXPECT_EQ(now, keyframes->ChildNode(0));
  EXPECT_EQ(lookups, top.Lookups());
}

TEST_F(UserDataXmlImplTest, ModificationNoticeClimbsToTheTop) {
  auto* child = new KeyedBinding(L"constraints");
  top.AddChildRecord(Id(1), child, 0);
  auto* grandchild = new KeyedBinding(L"constraint_to");
  child->AddChildRecord(Id(2), grandchild, 1);
  grandchild->NotifyModification();
  child->NotifyModification();
  EXPECT_EQ(2, top.Notices());
}

}  // namespace
