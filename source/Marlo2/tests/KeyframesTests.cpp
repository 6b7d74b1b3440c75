// The keyframe list over its "keyframes" element: records, lookups, counts and
// lists, and the operations that move, copy, merge, copy and compare whole
// lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using marlo_testing::AnimationXmlBinding;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Passed as the id to KeyframeCount, KeyframeTicks and KeyframeList, it selects all keyframes,
// also those without a parameter.
const GUID kNil = {};
// Used with the constraint calls only, but KeyframeCount and HeldIds take it in the same way as a
// property id, so it has to differ from the property ids that a test fills in.
const GUID kConstraint = {0xABCDEF01, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0x0C}};

// A vector compares in one EXPECT_EQ and prints its elements on failure. An empty array gives an
// empty range and so an empty vector.
std::vector<int> Ticks(const XG_SimpleArray<int>& array) {
  return std::vector<int>(array.Array(), array.Array() + array.Count());
}

// An animation element with an empty "keyframes" element, and its list.
class KeyframesTest : public ::testing::Test {
 protected:
  KeyframesTest() { Reset(); }

  // Rebuilds the list over the animation element as it is now.
  void Reset() {
    // The old list goes before the tree is touched, because it works on nodes of that tree.
    m_list.reset();
    // The element is made only when it is missing, so a Reset after Fill keeps the stored
    // keyframes and the new list reads them back.
    if (m_binding.Node(L"keyframes") == nullptr)
      m_binding.Animation().NodeAtPath(L"keyframes", true);
    m_list = std::make_unique<CMarloKeyframes>(&m_binding);
  }
  // Unlike Reset, this adds no "keyframes" element, so a test can start from a tree that has none.
  void Load(const wchar_t* xml) {
    m_list.reset();
    m_binding.Load(xml);
    m_list = std::make_unique<CMarloKeyframes>(&m_binding);
  }

  CMarloKeyframes& List() { return *m_list; }
  AnimationXmlBinding& Binding() { return m_binding; }
  CZVKString Text() const { return m_binding.Text(); }

  // Each keyframe gets its properties, each with its value.
  struct Key {
    // An empty list of values makes a keyframe without parameters. The order of the values is the
    // order in which the parameters are added.
    int tick;
    std::vector<std::pair<GUID, double>> values;
  };
  // Static and given its list, so that it also fills lists outside the fixture. A failed ASSERT
  // leaves only this function; the calling test goes on with whatever was added so far.
  static void Fill(CMarloKeyframes& list, const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      // For a tick that is already stored this returns the existing keyframe, so a tick named
      // twice in the keys would collect its parameters in one keyframe.
      IMarloKeyframe* keyframe = list.AddKeyframe(key.tick);
      ASSERT_NE(nullptr, keyframe);
      for (const auto& [id, value] : key.values) {
        IMarloKeyframeParameter* parameter = keyframe->AddParameter(id);
        ASSERT_NE(nullptr, parameter);
        parameter->SetValue(CQvVukVariant(value));
      }
    }
  }

  // The ticks in enumeration order.
  static std::vector<int> Enumerated(CMarloKeyframes& list) {
    std::vector<int> ticks;
    // The enumerator is state of the list, so it is rewound first. Afterwards it stands at the
    // end, and a further NextKeyframe gives null until the next reset.
    list.ResetKeyframeEnumerator();
    while (IMarloKeyframe* keyframe = list.NextKeyframe()) ticks.push_back(keyframe->Tick());
    return ticks;
  }

  // The value at the keyframe; a null variant when it has no such parameter.
  static CQvVukVariant ValueAt(CMarloKeyframes& list, int tick, const GUID& id) {
    // A missing keyframe gives a null variant just as a missing parameter does. Tests that must
    // tell the two apart ask for the keyframe itself.
    IMarloKeyframe* keyframe = list.Keyframe(tick);
    IMarloKeyframeParameter* parameter = keyframe != nullptr ? keyframe->Parameter(id) : nullptr;
    return parameter != nullptr ? parameter->Value() : CQvVukVariant();
  }

 private:
  // Declared before the list, so it is destroyed after it: the list keeps a pointer to this
  // binding.
  AnimationXmlBinding m_binding;
  std::unique_ptr<CMarloKeyframes> m_list;
};

TEST_F(KeyframesTest, RecordsFollowTheDocumentOrderOfTheChildrenWithATick) {
  // Tags play no part; a tick stored as plain text still reads as a number.
  Load(
      L"<animation><keyframes><keyframe tick=\"int:5\"/><comment/>"
      L"<key tick=\"2\"/></keyframes></animation>");
  // Three children, but the one without a tick makes no record.
  EXPECT_EQ(2, List().KeyframeCount(kNil));
  EXPECT_EQ((std::vector<int>{5, 2}), Enumerated(List()));
  // Enumerated has just walked to the end, and the enumerator stays there.
  EXPECT_EQ(nullptr, List().NextKeyframe());
  ASSERT_NE(nullptr, List().Keyframe(2));
  EXPECT_EQ(2, List().Keyframe(2)->Tick());
  // The child without a tick must not be taken for a keyframe at tick 0.
  EXPECT_EQ(nullptr, List().Keyframe(0));
  // Reading, counting and looking up give no notices; those are for changes.
  EXPECT_EQ(0, Binding().Notices());
}

// Long lists find keyframes through indexes of records and elements by tick:
// the first element of a tick in document order is the keyframe's, whether it
// is looked up alone or among many, before and after the tree changes.
TEST_F(KeyframesTest, LongListsFindTheFirstElementOfATick) {
  // The same id as the uuid in the parameter text below; the two have to be changed together.
  const GUID kValue = {0x3333CCCC, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0x03}};
  auto parameter = [](int value) {
    return L"<parameter type=\"uuid:{3333CCCC-0000-0000-0000-000000000003}\" value=\"double:" +
           std::to_wstring(value) + L"\"/>";
  };
  std::wstring xml = L"<animation><keyframes>";
  for (int tick = 0; tick < 40; ++tick) {
    // Tick 7 twice, and one tick stored as a double.
    const std::wstring stored = tick == 30 ? L"double:30.0" : std::to_wstring(tick);
    xml += L"<keyframe tick=\"" + stored + L"\">" + parameter(tick) + L"</keyframe>";
    // The second element of tick 7 holds 107 where the first holds 7, so the value alone tells
    // which of the two was read.
    if (tick == 7) xml += L"<keyframe tick=\"7\">" + parameter(107) + L"</keyframe>";
  }
  xml += L"</keyframes></animation>";
  Load(xml.c_str());
  // Forty ticks and the repeated 7 make 41: records are counted per element, not per distinct
  // tick.
  ASSERT_EQ(41, List().KeyframeCount(kNil));
  XG_SimpleArray<IMarloKeyframe*> all;
  // Selecting by property looks up the element of every record in one call. Both records of tick 7
  // count, since both find the first element and that one has the parameter.
  EXPECT_EQ(41, List().KeyframeList(kValue, all, true));
  // One lookup at a time now. At tick 7 the answer has to be 7, not 107, and tick 30 is found
  // although it is stored as a double.
  for (int tick = 0; tick < 40; ++tick) {
    EXPECT_EQ(CQvVukVariant(static_cast<double>(tick)), ValueAt(List(), tick, kValue)) << tick;
  }
  // An edit, then the second element of tick 7 once the first is gone.
  List().Keyframe(12)->Parameter(kValue)->SetValue(CQvVukVariant(-12.0));
  EXPECT_EQ(CQvVukVariant(-12.0), ValueAt(List(), 12, kValue));
  // Only the first element of tick 7 goes. The lookup then has to move on to the next one with
  // that tick, whose value is 107.
  EXPECT_TRUE(List().DeleteKeyframe(7));
  EXPECT_EQ(CQvVukVariant(107.0), ValueAt(List(), 7, kValue));
  EXPECT_EQ(CQvVukVariant(30.0), ValueAt(List(), 30, kValue));
  // One past the last stored tick, so there is no keyframe and the value is null.
  EXPECT_EQ(CQvVukVariant(), ValueAt(List(), 40, kValue));
}

// The element of a tick follows every change of the tree made past the
// handles: elements added at the end or in the middle, deleted, given another
// tick or none, or changed below; asked once or many times in between.
TEST_F(KeyframesTest, ElementLookupFollowsEveryChangeOfTheTree) {
  // The fixed seed gives the same numbers on every run, so the step in the trace of a failure
  // leads back to the same state.
  std::mt19937 random(23);
  // Every change below is made to the children of this node, never to the node itself, so the
  // pointer holds for the whole test.
  CZVK_XMLNode* keyframes = Binding().Node(L"keyframes");
  ASSERT_NE(nullptr, keyframes);
  // The callers attach the new element at once, so no element is left without a parent.
  auto element = [](int tick) {
    auto* made = new CZVK_XMLNode(CZVKString(L"keyframe"));
    made->AddProperty(CZVK_XMLProperty(CZVKString(L"tick"), CZVKVariant(tick)));
    return made;
  };
  // Walks the siblings and gives null when the place is the number of children or more. The
  // insertion below counts on that for the place behind the last child.
  auto at = [&](int place) {
    CZVK_XMLNode* child = keyframes->GetFirstChild();
    for (; child != nullptr && place > 0; --place) child = child->GetNextSibling();
    return child;
  };
  // Counts every child, also those that have lost their tick, so that each place below the count
  // names a real child.
  auto count = [&] {
    int n = 0;
    for (CZVK_XMLNode* c = keyframes->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) ++n;
    return n;
  };
  // The first child whose tick reads as the wanted one.
  auto expected = [&](int tick) -> CZVK_XMLNode* {
    // The model to compare with: a plain walk that remembers nothing, so it cannot be out of date.
    // A child without a tick is passed over, and the first match wins.
    for (CZVK_XMLNode* c = keyframes->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      const CZVK_XMLProperty* stored = c->GetNamedProperty(L"tick");
      if (stored != nullptr && stored->GetValue().AsInteger() == tick) return c;
    }
    return nullptr;
  };
  // Ticks 0 to 24 and then 0 to 4 once more, so there are repeated ticks from the start.
  for (int i = 0; i < 30; ++i) keyframes->AttachChildNode(element(i % 25));
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    const int n = count();
    // Of seven equal chances two append, one inserts, one deletes, one changes a tick, and the two
    // left to the default change something below an element.
    switch (random() % 7) {
      case 0:
      case 1:
        keyframes->AttachChildNode(element(static_cast<int>(random() % 40)));
        break;
      case 2: {
        // In the middle: the elements after the place go to the end again.
        std::vector<CZVK_XMLNode*> after;
        // With n children there are n + 1 places. Place 0 puts the new element in front of all;
        // place n finds nothing to move and is a plain append. It also works with no children,
        // where the only place is 0.
        for (CZVK_XMLNode* c = at(static_cast<int>(random() % (n + 1))); c != nullptr;
             c = c->GetNextSibling()) {
          after.push_back(c);
        }
        // The nodes were gathered first because detaching one during the walk would change the
        // sibling links the walk follows.
        for (CZVK_XMLNode* c : after) keyframes->DetachChild(c);
        keyframes->AttachChildNode(element(static_cast<int>(random() % 40)));
        // The same nodes return in their old order, so only their positions have changed. A
        // repeated tick may now belong to the new element in front of them.
        for (CZVK_XMLNode* c : after) keyframes->AttachChildNode(c);
        break;
      }
      case 3:
        // The test for n also keeps the remainder from dividing by zero.
        if (n > 0) keyframes->DeleteChild(at(static_cast<int>(random() % n)));
        break;
      case 4:
        if (n > 0) {
          CZVK_XMLNode* c = at(static_cast<int>(random() % n));
          if (random() % 3 == 0) {
            // The element stays a child but no longer answers for its tick, so a later element
            // with the same tick may take its place.
            c->RemoveNamedProperty(L"tick");
          } else if (CZVK_XMLProperty* tick = c->GetNamedProperty(L"tick")) {
            // The new tick may be one that other elements already have. Which element is first can
            // then change for the old tick and for the new one.
            tick->SetValue(CZVKVariant(static_cast<int>(random() % 40)));
          } else {
            // An element without a tick gets one back and may come ahead of the element that was
            // first at tick 3 until now.
            c->AddProperty(CZVK_XMLProperty(CZVKString(L"tick"), CZVKVariant(3)));
          }
        }
        break;
      default:
        // A change one level further down must leave the answers for all ticks as they were.
        if (n > 0) at(static_cast<int>(random() % n))->NodeAtPath(L"parameter", true);
    }
    // With no questions in some steps, several changes pile up before the next lookup, which then
    // has to take them all in at once.
    const int asks = static_cast<int>(random() % 3);
    for (int ask = 0; ask < asks; ++ask) {
      const int tick = static_cast<int>(random() % 42);
      // Pointers are compared, so with a repeated tick it must be the very first element and not
      // just one with the right tick.
      ASSERT_EQ(expected(tick), List().FindChildNode(CQvVukVariant(tick), 0)) << tick;
    }
    if (random() % 5 == 0) {
      // Many questions with no change between them. Ticks -1, 40 and 41 are never stored, so
      // misses are asked for as well.
      for (int tick = -1; tick < 42; ++tick) {
        ASSERT_EQ(expected(tick), List().FindChildNode(CQvVukVariant(tick), 0)) << tick;
      }
    }
  }
}

// After the tree under the list changed, ReadAgain makes the records those
// stored, in stored order; handles of ticks still stored stay and read their
// own records again, the others go.
TEST_F(KeyframesTest, ReadAgainFollowsTheTreeAndKeepsTheHandlesOfTicksStillThere) {
  const GUID kBefore = {0x1111AAAA, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0x01}};
  const GUID kAfter = {0x2222BBBB, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0x02}};
  Fill(List(), {{1, {{kBefore, 1.0}}}, {2, {}}, {3, {}}});
  IMarloKeyframe* first = List().Keyframe(1);
  IMarloKeyframe* third = List().Keyframe(3);
  // Makes the handle read its parameter while the old element is still there, so that the check
  // after ReadAgain shows it has let go of it.
  ASSERT_NE(nullptr, first->Parameter(kBefore));

  // Another list over the same element changes the tree: 2 goes, 4 comes,
  // and 1 comes back last with another parameter.
  CMarloKeyframes other(&Binding());
  // The stored ticks go from 1, 2, 3 to 1, 3, then 1, 3, 4, then 3, 4, and end as 3, 4, 1.
  ASSERT_TRUE(other.DeleteKeyframe(2));
  ASSERT_NE(nullptr, other.AddKeyframe(4));
  ASSERT_TRUE(other.DeleteKeyframe(1));
  Fill(other, {{1, {{kAfter, 7.0}}}});
  // Three by the old ticks 1, 2, 3 and three by the new ones 3, 4, 1, so the count alone does not
  // tell that the tree has changed.
  EXPECT_EQ(3, List().KeyframeCount(kNil));

  List().ReadAgain();
  EXPECT_EQ((std::vector<int>{3, 4, 1}), Enumerated(List()));
  // Handles are kept by tick, not by element: the element of tick 1 was deleted and made again,
  // yet the pointer is the same.
  EXPECT_EQ(first, List().Keyframe(1));
  EXPECT_EQ(third, List().Keyframe(3));
  EXPECT_EQ(nullptr, List().Keyframe(2));
  // The kept handle has to read the new element, which holds kAfter only.
  EXPECT_EQ(nullptr, first->Parameter(kBefore));
  EXPECT_EQ(CQvVukVariant(7.0), ValueAt(List(), 1, kAfter));
}

// The expected array is the whole one, with what was in it before the call.
struct TicksCase {
  const char* name;
  std::vector<int> before;
  bool sort;
  std::vector<int> after;
};

TEST_F(KeyframesTest, KeyframeTicksAppendsAndSortsTheWholeArray) {
  Load(
      L"<animation><keyframes><keyframe tick=\"int:5\"/><keyframe tick=\"int:2\"/>"
      L"</keyframes></animation>");
  const TicksCase cases[] = {
      {"empty, in record order", {}, false, {5, 2}},
      {"empty, sorted", {}, true, {2, 5}},
      {"filled, appended", {9, 1, 4}, false, {9, 1, 4, 5, 2}},
      {"filled, all sorted", {9, 1, 4}, true, {1, 2, 4, 5, 9}},
  };
  for (const TicksCase& c : cases) {
    SCOPED_TRACE(c.name);
    XG_SimpleArray<int> ticks;
    for (int tick : c.before) ticks.Append(tick);
    // The result is the size of the whole array and not the number added: three ticks before and
    // two appended give 5.
    EXPECT_EQ(static_cast<int>(c.after.size()), List().KeyframeTicks(kNil, ticks, c.sort));
    EXPECT_EQ(c.after, Ticks(ticks));
  }
}

TEST_F(KeyframesTest, KeyframeListAppendsHandlesAndSortsThemByTick) {
  Fill(List(), {{30, {}}, {10, {}}, {20, {}}});
  XG_SimpleArray<IMarloKeyframe*> keyframes;
  // Tick 20 is already in the array. The call appends it again without looking for repeats, so 1 +
  // 3 makes 4 and 20 shows twice.
  keyframes.Append(List().Keyframe(20));
  EXPECT_EQ(4, List().KeyframeList(kNil, keyframes, true));
  std::vector<int> ticks;
  for (int index = 0; index < keyframes.Count(); ++index) ticks.push_back(keyframes[index]->Tick());
  EXPECT_EQ((std::vector<int>{10, 20, 20, 30}), ticks);
  // The array holds the handles that Keyframe returns, not new ones.
  EXPECT_EQ(List().Keyframe(10), keyframes[0]);
}

TEST_F(KeyframesTest, AddingAnExistingTickReturnsTheSameKeyframe) {
  IMarloKeyframe* first = List().AddKeyframe(7);
  ASSERT_NE(nullptr, first);
  const int notices = Binding().Notices();
  EXPECT_GT(notices, 0);
  EXPECT_EQ(first, List().AddKeyframe(7));
  EXPECT_EQ(first, List().Keyframe(7));
  // The second add found the tick and changed nothing, so it gave no notice.
  EXPECT_EQ(notices, Binding().Notices());
  // One element only, with the tick written together with its type.
  EXPECT_STREQ(L"<keyframes><keyframe tick=\"int:7\"/></keyframes>",
               Binding().Node(L"keyframes")->WriteToString(false).AsWide());
}

TEST_F(KeyframesTest, NewKeyframesAreAppendedWhateverTheirTick) {
  Fill(List(), {{30, {}}, {10, {}}});
  EXPECT_EQ((std::vector<int>{30, 10}), Enumerated(List()));
  // A list built anew reads them back in the same order.
  Reset();
  EXPECT_EQ((std::vector<int>{30, 10}), Enumerated(List()));
}

TEST_F(KeyframesTest, DeletingAKeyframeRemovesItsElementAndOnlyThenGivesANotice) {
  Fill(List(), {{10, {{Ids::RotationX, 1.0}}}, {20, {}}});
  // The whole text is kept to show that the failed delete left the tree as it was.
  const CZVKString before = Text();
  const int notices = Binding().Notices();
  EXPECT_FALSE(List().DeleteKeyframe(15));
  EXPECT_EQ(notices, Binding().Notices());
  EXPECT_STREQ(before.AsWide(), Text().AsWide());

  EXPECT_TRUE(List().DeleteKeyframe(10));
  // Only a rise is asked for, so the number of notices one change gives is left open.
  EXPECT_GT(Binding().Notices(), notices);
  EXPECT_EQ(nullptr, List().Keyframe(10));
  EXPECT_EQ((std::vector<int>{20}), Enumerated(List()));
  EXPECT_STREQ(L"<keyframes><keyframe tick=\"int:20\"/></keyframes>",
               Binding().Node(L"keyframes")->WriteToString(false).AsWide());
}

TEST_F(KeyframesTest, WithoutAKeyframesElementTheListIsEmptyAndAddsNothing) {
  // Load is used because Reset would make the missing element.
  Load(L"<animation><properties/></animation>");
  EXPECT_EQ(0, List().KeyframeCount(kNil));
  EXPECT_EQ(nullptr, List().AddKeyframe(0));
  EXPECT_EQ(nullptr, List().Keyframe(0));
  EXPECT_FALSE(List().DeleteKeyframe(0));
  EXPECT_FALSE(List().MoveKeyframe(0, 10));
  EXPECT_FALSE(List().MergeKeyframe(0, 10));
  XG_SimpleArray<int> ticks;
  EXPECT_EQ(0, List().KeyframeTicks(kNil, ticks, true));
  // No call above made a "keyframes" element on the way, not even AddKeyframe.
  EXPECT_STREQ(L"<animation><properties/></animation>", Text().AsWide());
}

TEST_F(KeyframesTest, MovingOntoItselfIsDoneWithoutANotice) {
  Fill(List(), {{10, {{Ids::RotationX, 1.0}}}});
  const int notices = Binding().Notices();
  EXPECT_TRUE(List().MoveKeyframe(10, 10));
  EXPECT_TRUE(List().CopyKeyframe(10, 10));
  // A merge ends by deleting its source, which here is also the target, so equal ticks have to be
  // told apart before anything is done.
  EXPECT_TRUE(List().MergeKeyframe(10, 10));
  EXPECT_EQ(notices, Binding().Notices());
  EXPECT_EQ(1, List().KeyframeCount(kNil));
}

TEST_F(KeyframesTest, MovingOntoAKeyframeOverwritesIt) {
  // RotationY is in both keyframes and RotationZ only in the target, which separates overwriting
  // from merging: a move leaves no RotationZ, while a merge of the same two keeps it.
  Fill(List(), {{10, {{Ids::RotationX, 1.0}, {Ids::RotationY, 2.0}}},
                {20, {{Ids::RotationY, 8.0}, {Ids::RotationZ, 9.0}}}});
  EXPECT_TRUE(List().MoveKeyframe(10, 20));
  EXPECT_EQ((std::vector<int>{20}), Enumerated(List()));
  EXPECT_EQ(CQvVukVariant(1.0), ValueAt(List(), 20, Ids::RotationX));
  EXPECT_EQ(CQvVukVariant(2.0), ValueAt(List(), 20, Ids::RotationY));
  EXPECT_EQ(nullptr, List().Keyframe(20)->Parameter(Ids::RotationZ));

  // Tick 10 is gone since the first move, so there is nothing to move and no keyframe 30 is made.
  EXPECT_FALSE(List().MoveKeyframe(10, 30));
  EXPECT_TRUE(List().MoveKeyframe(20, 30));
  EXPECT_EQ((std::vector<int>{30}), Enumerated(List()));
  EXPECT_EQ(CQvVukVariant(2.0), ValueAt(List(), 30, Ids::RotationY));
}

TEST_F(KeyframesTest, CopyingAKeyframeKeepsTheSource) {
  Fill(List(), {{10, {{Ids::RotationX, 1.0}}}});
  EXPECT_TRUE(List().CopyKeyframe(10, 40));
  // With no source the copy fails and tick 50 stays without a keyframe, as the next line shows.
  EXPECT_FALSE(List().CopyKeyframe(15, 50));
  EXPECT_EQ((std::vector<int>{10, 40}), Enumerated(List()));
  EXPECT_EQ(CQvVukVariant(1.0), ValueAt(List(), 10, Ids::RotationX));
  EXPECT_EQ(CQvVukVariant(1.0), ValueAt(List(), 40, Ids::RotationX));
}

TEST_F(KeyframesTest, MergingAKeyframeTakesItsParametersAndDeletesIt) {
  Fill(List(), {{10, {{Ids::RotationX, 1.0}, {Ids::RotationY, 2.0}}},
                {20, {{Ids::RotationY, 8.0}, {Ids::RotationZ, 9.0}}}});
  // A constraint parameter with its own weight, to show that a merge carries it over and not just
  // the property values.
  List().Keyframe(10)->AddConstraintParameter(kConstraint)->SetWeight(40);
  EXPECT_TRUE(List().MergeKeyframe(10, 20));
  EXPECT_EQ((std::vector<int>{20}), Enumerated(List()));
  // RotationX is new to the target, RotationY goes from 8 to the 2 of the source, and RotationZ
  // keeps its 9 because the source has none.
  EXPECT_EQ(CQvVukVariant(1.0), ValueAt(List(), 20, Ids::RotationX));
  EXPECT_EQ(CQvVukVariant(2.0), ValueAt(List(), 20, Ids::RotationY));
  EXPECT_EQ(CQvVukVariant(9.0), ValueAt(List(), 20, Ids::RotationZ));
  ASSERT_NE(nullptr, List().Keyframe(20)->ConstraintParameter(kConstraint));
  EXPECT_EQ(40, List().Keyframe(20)->ConstraintParameter(kConstraint)->Weight());
}

// The operation is a member pointer, so that one loop covers move, copy and merge, which share a
// signature.
struct IdleCase {
  const char* name;
  bool (CMarloKeyframes::*operation)(int, int);
  int from;
  int into;
  bool result;
};

TEST_F(KeyframesTest, AMoveCopyOrMergeThatFindsNothingToTakeChangesNothing) {
  Fill(List(), {{10, {{Ids::RotationX, 1.0}}}, {20, {{Ids::RotationY, 2.0}}}});
  // Merging from a missing keyframe into an existing one counts as done and gives true; in the
  // other cases the result is false. None of them may change the tree.
  const IdleCase cases[] = {
      {"merge into a missing keyframe", &CMarloKeyframes::MergeKeyframe, 10, 30, false},
      {"merge from a missing keyframe", &CMarloKeyframes::MergeKeyframe, 30, 20, true},
      {"move from a missing keyframe", &CMarloKeyframes::MoveKeyframe, 30, 40, false},
      {"move from a missing keyframe onto one", &CMarloKeyframes::MoveKeyframe, 30, 20, false},
      {"copy from a missing keyframe", &CMarloKeyframes::CopyKeyframe, 30, 40, false},
      {"copy from a missing keyframe onto one", &CMarloKeyframes::CopyKeyframe, 30, 20, false},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CZVKString before = Text();
    const int notices = Binding().Notices();
    EXPECT_EQ(c.result, (List().*c.operation)(c.from, c.into));
    EXPECT_EQ(notices, Binding().Notices());
    EXPECT_STREQ(before.AsWide(), Text().AsWide());
    EXPECT_EQ((std::vector<int>{10, 20}), Enumerated(List()));
  }
}

TEST_F(KeyframesTest, CountsAndTicksSelectKeyframesByPropertyOrConstraint) {
  // Filled out of tick order, so that sorted results differ from the stored order. Tick 30 holds
  // nothing and is found by the nil id only.
  Fill(List(), {{20, {{Ids::RotationX, 1.0}}}, {0, {{Ids::RotationX, 2.0}}}, {10, {}}, {30, {}}});
  List().Keyframe(10)->AddConstraintParameter(kConstraint);
  // Tick 20 now has both a property and a constraint, so it has to appear under either id.
  List().Keyframe(20)->AddConstraintParameter(kConstraint);

  struct CountCase {
    const char* name;
    GUID id;
    // Its size is also the expected count, so the three calls below are held to one answer.
    std::vector<int> sortedTicks;
  };
  const CountCase cases[] = {
      {"all", kNil, {0, 10, 20, 30}},
      {"property", Ids::RotationX, {0, 20}},
      {"constraint", kConstraint, {10, 20}},
      {"neither", Ids::RotationY, {}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(c.sortedTicks.size());
    EXPECT_EQ(count, List().KeyframeCount(c.id));
    XG_SimpleArray<int> ticks;
    EXPECT_EQ(count, List().KeyframeTicks(c.id, ticks, true));
    EXPECT_EQ(c.sortedTicks, Ticks(ticks));
    XG_SimpleArray<IMarloKeyframe*> keyframes;
    EXPECT_EQ(count, List().KeyframeList(c.id, keyframes, true));
    for (int index = 0; index < keyframes.Count(); ++index)
      EXPECT_EQ(c.sortedTicks[index], keyframes[index]->Tick());
  }
  // Read in one walk, the held ids are those counted above, once each.
  std::vector<GUID> held = {Ids::ScaleX};
  // The vector starts with ScaleX, which no keyframe has. It is missing from the expected result,
  // so HeldIds replaces the contents instead of adding to them.
  ASSERT_TRUE(List().HeldIds(held));
  // Each id is in two keyframes and listed once. Comparing vectors also fixes the order, RotationX
  // before the constraint.
  EXPECT_EQ((std::vector<GUID>{Ids::RotationX, kConstraint}), held);
}

// Held ids are those KeyframeCount counts: of the first element of a tick
// only, and of a parameter whose type reads as an id; a deleted parameter is
// held no more.
TEST_F(KeyframesTest, HeldIdsAreWhatTheCountsCount) {
  Load(
      L"<animation><keyframes>"
      L"<keyframe tick=\"int:5\">"
      L"<parameter type=\"uuid:560F814E-9EBC-4195-8FB1-FED9E94875AD\"/></keyframe>"
      L"<keyframe tick=\"int:5\">"
      L"<parameter type=\"uuid:12345678-0000-0000-0000-00000000ABCD\"/></keyframe>"
      L"<keyframe tick=\"int:9\"><parameter type=\"string:not an id\"/>"
      L"<parameter type=\"uuid:0031BA13-E9C3-40AA-9D96-B81622235328\"/></keyframe>"
      L"</keyframes></animation>");
  const GUID first = {0x560F814E, 0x9EBC, 0x4195, {0x8F, 0xB1, 0xFE, 0xD9, 0xE9, 0x48, 0x75, 0xAD}};
  // This id is only in the second element of tick 5, which the first one hides from lookups.
  const GUID shadowed = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0xAB, 0xCD}};
  const GUID later = {0x0031BA13, 0xE9C3, 0x40AA, {0x9D, 0x96, 0xB8, 0x16, 0x22, 0x23, 0x53, 0x28}};
  // Checks both directions: each of the four ids is held exactly when its count is above zero, and
  // nothing is held that the counts do not find. A failed ASSERT leaves only the lambda.
  auto heldAgree = [&] {
    std::vector<GUID> held;
    ASSERT_TRUE(List().HeldIds(held));
    for (const GUID& id : {first, shadowed, later, Ids::RotationY}) {
      const bool counted = List().KeyframeCount(id) > 0;
      EXPECT_EQ(counted, std::find(held.begin(), held.end(), id) != held.end());
    }
    for (const GUID& id : held) EXPECT_GT(List().KeyframeCount(id), 0);
  };
  {
    SCOPED_TRACE("as loaded");
    // The two counts are fixed here first, because heldAgree only compares the two answers and
    // would also pass if both were wrong in the same way.
    ASSERT_GT(List().KeyframeCount(first), 0);
    ASSERT_EQ(0, List().KeyframeCount(shadowed));
    heldAgree();
  }
  {
    SCOPED_TRACE("a parameter deleted");
    ASSERT_TRUE(List().Keyframe(9)->DeleteParameter(later));
    ASSERT_EQ(0, List().KeyframeCount(later));
    heldAgree();
  }
  {
    // Behind the list's back: only the tree tells.
    SCOPED_TRACE("a parameter added in the tree");
    auto* parameter = new CZVK_XMLNode(CZVKString(L"parameter"));
    parameter->AddProperty(CZVK_XMLProperty(CZVKString(L"type"), CZVKVariant(Ids::RotationY)));
    // The first child is the element that answers for tick 5. Attached here, the parameter reaches
    // the list only if the list looks at the tree again.
    Binding().Node(L"keyframes")->GetFirstChild()->AttachChildNode(parameter);
    // Both keys of tick 5 read its first element.
    ASSERT_EQ(2, List().KeyframeCount(Ids::RotationY));
    heldAgree();
  }
}

// Two lists, for the operations between lists.
class KeyframeListsTest : public KeyframesTest {
 protected:
  // The base class has made its own list by now. This one gets a separate binding and so a
  // separate tree.
  KeyframeListsTest() {
    m_otherBinding.Animation().NodeAtPath(L"keyframes", true);
    m_other = std::make_unique<CMarloKeyframes>(&m_otherBinding);
  }

  CMarloKeyframes& Other() { return *m_other; }

 private:
  // Before its list, for the same order of destruction as in the base class.
  AnimationXmlBinding m_otherBinding;
  std::unique_ptr<CMarloKeyframes> m_other;
};

TEST_F(KeyframeListsTest, CopyReplacesEveryKeyframe) {
  // Stored as 50, 0, so the copy shows whether it keeps the order of the source or sorts.
  Fill(Other(), {{50, {{Ids::RotationX, 5.0}}}, {0, {{Ids::RotationY, 0.5}}}});
  // One keyframe more than the source has, and at other ticks, so any that were left over would
  // show in the enumeration.
  Fill(List(), {{10, {{Ids::RotationX, 1.0}}}, {20, {}}, {30, {}}});

  EXPECT_TRUE(List().CopyFrom(Other()));
  EXPECT_EQ((std::vector<int>{50, 0}), Enumerated(List()));
  EXPECT_EQ(CQvVukVariant(5.0), ValueAt(List(), 50, Ids::RotationX));
  EXPECT_EQ(CQvVukVariant(0.5), ValueAt(List(), 0, Ids::RotationY));
  EXPECT_EQ(nullptr, List().Keyframe(0)->Parameter(Ids::RotationX));
  EXPECT_TRUE(List() == Other());
  EXPECT_EQ((std::vector<int>{50, 0}), Enumerated(Other()));
  EXPECT_TRUE(List().CopyFrom(List()));
}

TEST_F(KeyframeListsTest, ListsCompareByTheirKeyframesInAnyOrder) {
  const std::vector<Key> keys = {{0, {{Ids::RotationX, 1.0}}}, {10, {{Ids::RotationY, 2.0}}}};
  struct EqualityCase {
    const char* name;
    std::vector<Key> other;
    bool equal;
  };
  // The last case adds a keyframe without parameters. The smaller list finds all its keyframes in
  // the larger one, so the comparison has to notice the extra one from either side.
  const EqualityCase cases[] = {
      {"same order", keys, true},
      {"other order", {keys[1], keys[0]}, true},
      {"other tick", {keys[0], {20, {{Ids::RotationY, 2.0}}}}, false},
      {"other value", {keys[0], {10, {{Ids::RotationY, 2.5}}}}, false},
      {"one more", {keys[0], keys[1], {30, {}}}, false},
  };
  Fill(List(), keys);
  for (const EqualityCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tree for each case, declared before the list that points to it.
    AnimationXmlBinding binding;
    binding.Animation().NodeAtPath(L"keyframes", true);
    CMarloKeyframes other(&binding);
    Fill(other, c.other);
    EXPECT_EQ(c.equal, List() == other);
    // Asked from both sides, since equality must not depend on which list is on the left.
    EXPECT_EQ(c.equal, other == List());
    EXPECT_EQ(!c.equal, List() != other);
  }
  EXPECT_TRUE(List() == List());
}

struct WorkingCopyCase {
  const char* name;
  std::function<void(CMarloKeyframes&)> change;
  // Asked of a list read afresh from the live tree.
  std::function<bool(CMarloKeyframes&)> shows;
};

// The list of the loaded tree, owned by the top binding as an entity wrapper
// owns it, so that a working copy makes it forget its nodes.
CMarloKeyframes& OwnedList(AnimationXmlBinding& binding, const wchar_t* xml) {
  binding.Load(xml);
  // The binding takes this list as a child record and owns it, so the returned reference is good
  // for as long as the binding lives.
  auto* owned = new CMarloKeyframes(&binding);
  binding.AddChildRecord(CQvVukVariant(L"keyframes"), owned, 0);
  return *owned;
}

TEST(KeyframesWorkingCopy, ChangesGoToTheTreeInPlaceAfterTheNotice) {
  const GUID constraint = kConstraint;
  const WorkingCopyCase cases[] = {
      {"add a keyframe", [](CMarloKeyframes& list) { list.AddKeyframe(30); },
       [](CMarloKeyframes& list) { return list.Keyframe(30) != nullptr; }},
      {"delete a keyframe", [](CMarloKeyframes& list) { list.DeleteKeyframe(10); },
       [](CMarloKeyframes& list) { return list.Keyframe(10) == nullptr; }},
      {"add a parameter",
       [](CMarloKeyframes& list) { list.Keyframe(10)->AddParameter(Ids::RotationY); },
       [](CMarloKeyframes& list) {
         return list.Keyframe(10)->Parameter(Ids::RotationY) != nullptr;
       }},
      {"delete a parameter",
       [](CMarloKeyframes& list) { list.Keyframe(10)->DeleteParameter(Ids::RotationX); },
       [](CMarloKeyframes& list) {
         return list.Keyframe(10)->Parameter(Ids::RotationX) == nullptr;
       }},
      {"add a constraint parameter",
       [&](CMarloKeyframes& list) { list.Keyframe(10)->AddConstraintParameter(constraint); },
       [&](CMarloKeyframes& list) {
         return list.Keyframe(10)->ConstraintParameter(constraint) != nullptr;
       }},
      {"merge", [](CMarloKeyframes& list) { list.MergeKeyframe(10, 20); },
       [](CMarloKeyframes& list) {
         // Both halves of a merge have to be in the same tree: the source gone and its parameter
         // in the target.
         return list.Keyframe(10) == nullptr &&
                list.Keyframe(20)->Parameter(Ids::RotationX) != nullptr;
       }},
  };
  for (const WorkingCopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so that no change carries over and each case has its own next notice.
    AnimationXmlBinding binding;
    // The uuid in the text is that of RotationX, which the delete and merge cases ask for.
    CMarloKeyframes& list = OwnedList(
        binding,
        L"<animation><keyframes><keyframe tick=\"int:10\"><parameter "
        L"type=\"uuid:7921E881-6664-4D7A-AAE4-2ECD8B8EF60C\"/></keyframe>"
        L"<keyframe tick=\"int:20\"/></keyframes></animation>");
    // Every handle caches its node before the notice.
    list.ResetKeyframeEnumerator();
    // Without this walk the handles might have no node yet, and the change would not show whether
    // they find the new tree.
    while (IMarloKeyframe* keyframe = list.NextKeyframe()) {
      keyframe->ResetParameterEnumerator();
      while (IMarloKeyframeParameter* parameter = keyframe->NextParameter()) parameter->Enabled();
    }
    // Set after the handles have read their nodes and before the change, so that the notice given
    // by the change itself puts a working copy in place of the tree.
    binding.CopyOnNextNotice();
    c.change(list);
    // A new list has no handles from before the copy, so it sees just what the tree of the binding
    // now holds.
    CMarloKeyframes fresh(&binding);
    EXPECT_TRUE(c.shows(fresh)) << binding.Text().MakeNarrow();
  }
}

// The handles a list and a keyframe make as they add a key or a parameter are
// bound to the new elements at once: what they write lands where a list read
// afresh finds it, before and after a working copy takes the tree's place,
// for keys added in any tick order and parameters that bring others with
// them (a component brings the vector and the other components).
TEST(KeyframesWorkingCopy, HandlesOfAddedKeysWriteWhereAFreshListReads) {
  AnimationXmlBinding binding;
  CMarloKeyframes& list = OwnedList(
      binding,
      L"<animation><keyframes><keyframe tick=\"int:20\"><parameter "
      L"type=\"uuid:7921E881-6664-4D7A-AAE4-2ECD8B8EF60C\" value=\"double:1\"/></keyframe>"
      L"</keyframes></animation>");
  const GUID ids[] = {Ids::RotationY, Ids::TranslationY, Ids::ScaleZ};
  std::vector<IMarloKeyframeParameter*> added;
  // One tick after the stored 20, then one before it, then one at the end.
  for (const int tick : {30, 10, 40}) {
    IMarloKeyframe* keyframe = list.AddKeyframe(tick);
    ASSERT_NE(nullptr, keyframe);
    for (const GUID& id : ids) {
      IMarloKeyframeParameter* parameter = keyframe->AddParameter(id);
      ASSERT_NE(nullptr, parameter);
      // The value tells its tick: 30.5, 10.5 and 40.5, so a write that landed in another keyframe
      // would show.
      parameter->SetValue(CQvVukVariant(tick + 0.5));
      // Kept for the second round, in the order tick by tick and id by id.
      added.push_back(parameter);
    }
  }
  // Takes the offset of the round, so the same checks serve before and after the copy. Halves and
  // quarters are exact in a double, so comparing for equality is sound.
  const auto check = [&](double offset) {
    CMarloKeyframes fresh(&binding);
    for (const int tick : {30, 10, 40}) {
      for (const GUID& id : ids) {
        IMarloKeyframe* keyframe = fresh.Keyframe(tick);
        ASSERT_NE(nullptr, keyframe) << tick;
        IMarloKeyframeParameter* parameter = keyframe->Parameter(id);
        ASSERT_NE(nullptr, parameter) << tick;
        EXPECT_EQ(tick + offset, parameter->Value().AsDouble()) << tick;
      }
      // The vector came with its component, in step with it.
      EXPECT_EQ(tick + offset, fresh.Keyframe(tick)->Parameter(Ids::Translation)->Value()
                                   .AsVector3d().y)
          << tick;
    }
    // The keyframe that was loaded keeps its value while others are added and written.
    EXPECT_EQ(1.0, fresh.Keyframe(20)->Parameter(Ids::RotationX)->Value().AsDouble());
  };
  check(0.5);
  binding.CopyOnNextNotice();
  // Runs through the nine handles in the order they were stored: 0 to 2 belong to tick 30, 3 to 5
  // to tick 10 and 6 to 8 to tick 40.
  std::size_t index = 0;
  for (const int tick : {30, 10, 40}) {
    for (std::size_t i = 0; i < std::size(ids); ++i) {
      // The handles are from before the copy. The first notice replaces the tree, and this write
      // and all later ones have to go to the new one.
      added[index++]->SetValue(CQvVukVariant(tick + 0.25));
    }
  }
  // A handle still writing to the old tree would leave its 0.5 value here, such as 30.5 where
  // 30.25 is expected.
  check(0.25);
}

}  // namespace
