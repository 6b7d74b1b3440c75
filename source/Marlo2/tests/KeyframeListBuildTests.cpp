// Keys added one at a time through the handles, as an editor adds them, with
// the list's tick index and kept curves in use between the adds, against
// the same keys added where neither is: a list made afresh from the tree
// for every add (its first lookup walks the elements, and it has no curves
// kept). Both give the same list, the same tweened values and the same
// saved text. Then kept curves after each single edit of a list that had
// them: an add, a removal, a key's tick changed, an undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "XG_3dVector.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using marlo_testing::AnimationXmlBinding;

// A number and a path, each with settings of its own at some keys.
const GUID kAsked[] = {Ids::LensLength, Ids::Translation};

// A list of keys in a tree of its own.
struct KeyList {
  KeyList() {
    top.Animation().NodeAtPath(L"keyframes", true);
    Bind();
  }
  // A new list read from the tree in place of the one there.
  void Bind() {
    list = new CMarloKeyframes(&top);
    if (!top.ReplaceChildObject(CQvVukVariant(L"keyframes"), list, 0)) {
      top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
    }
  }

  // A key of both properties, its values and settings from its tick.
  void Key(int tick) {
    Marlo2SDK::IMarloKeyframe* keyframe = list->AddKeyframe(tick);
    ASSERT_NE(nullptr, keyframe);
    Marlo2SDK::IMarloKeyframeParameter* lens = keyframe->AddParameter(Ids::LensLength);
    ASSERT_NE(nullptr, lens);
    lens->SetValue(CQvVukVariant(20.0 + std::fmod(tick * 7.3, 31.0)));
    if (tick % 3 == 0) {
      auto* tweening =
          dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(lens->Tweening());
      ASSERT_NE(nullptr, tweening);
      tweening->SetInputTension(0.5);
    }
    Marlo2SDK::IMarloKeyframeParameter* path = keyframe->AddParameter(Ids::Translation);
    ASSERT_NE(nullptr, path);
    path->SetValue(CQvVukVariant(XG_3dVector(tick * 0.5, std::sin(tick * 0.1), -tick)));
    path->SetWeighting(tick % 4 == 0 ? 60 : 100);
  }

  AnimationXmlBinding top;
  CMarloKeyframes* list = nullptr;  // owned by top
};

// Bit for bit: a tweened value and weighting of each list at the tick.
::testing::AssertionResult SameTweens(CMarloKeyframes& a, CMarloKeyframes& b, const GUID& id,
                                      double tick) {
  CQvVukVariant aValue(-1), bValue(-1);
  double aWeighting = -1.0, bWeighting = -1.0;
  const bool aAnswered = a.TweenedValueAndWeighting(tick, id, aValue, aWeighting);
  const bool bAnswered = b.TweenedValueAndWeighting(tick, id, bValue, bWeighting);
  if (aAnswered == bAnswered &&
      (!aAnswered || (aValue == bValue &&
                      std::memcmp(&aWeighting, &bWeighting, sizeof(double)) == 0))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "tick " << tick << ": " << aAnswered << " " << aValue.AsString().GetString() << "/"
         << aWeighting << " against " << bAnswered << " " << bValue.AsString().GetString() << "/"
         << bWeighting;
}

// Every tick from before the first key to past the last, keys and between.
std::vector<double> TicksAcross(int last) {
  std::vector<double> ticks;
  for (double tick = -7.5; tick <= last + 7.5; tick += 0.75) ticks.push_back(tick);
  return ticks;
}

// Bit for bit: the list's kept curves against curves built for this request
// alone, asked in that order so that curves that should have been dropped
// answer first.
::testing::AssertionResult KeptAsFresh(CMarloKeyframes& list, const GUID& id, double tick) {
  CQvVukVariant keptValue(-1), freshValue(-1);
  double keptWeighting = -1.0, freshWeighting = -1.0;
  const bool kept = list.TweenedValueAndWeighting(tick, id, keptValue, keptWeighting);
  const bool fresh = list.FreshTweenedValueAndWeighting(tick, id, freshValue, freshWeighting);
  if (kept == fresh && (!kept || (keptValue == freshValue &&
                                  std::memcmp(&keptWeighting, &freshWeighting, sizeof(double)) ==
                                      0))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "tick " << tick << ": kept " << kept << " " << keptValue.AsString().GetString() << "/"
         << keptWeighting << ", fresh " << fresh << " " << freshValue.AsString().GetString()
         << "/" << freshWeighting;
}

std::vector<int> Sorted(CMarloKeyframes& list) {
  XG_SimpleArray<int> ticks;
  list.KeyframeTicks(GUID{}, ticks, true);
  return std::vector<int>(&ticks[0], &ticks[0] + ticks.Count());
}

class KeyframeListBuildTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(KeyframeListBuildTest, KeysAddedOneAtATimeMatchKeysAddedWithoutIndexOrCurves) {
  constexpr int kKeys = 120;
  std::vector<int> order(kKeys);
  std::iota(order.begin(), order.end(), 0);
  for (int& tick : order) tick *= 5;
  std::mt19937 random(GetParam());
  std::shuffle(order.begin(), order.end(), random);
  // A tick added twice: the second add finds the key made by the first.
  order.insert(order.begin() + kKeys / 2, order[kKeys / 3]);

  KeyList indexed, walked, ascending;
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    indexed.Key(order[i]);
    // The index and the kept curves in use after each add.
    ASSERT_NE(nullptr, indexed.list->Keyframe(order[i]));
    CQvVukVariant value;
    double weighting = 0.0;
    indexed.list->TweenedValueAndWeighting(order[i] + 2.5, kAsked[i % 2], value, weighting);
    walked.Bind();
    walked.Key(order[i]);
  }
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (const int tick : sorted) ascending.Key(tick);
  walked.Bind();

  EXPECT_EQ(sorted, Sorted(*indexed.list));
  EXPECT_EQ(sorted, Sorted(*walked.list));
  EXPECT_EQ(indexed.list->KeyframeCount(GUID{}), static_cast<int>(sorted.size()));
  // The same elements in the same order: the same saved text.
  EXPECT_EQ(std::wstring(indexed.top.Text().AsWide()), std::wstring(walked.top.Text().AsWide()));
  EXPECT_TRUE(*indexed.list == *walked.list);
  EXPECT_TRUE(*indexed.list == *ascending.list);
  for (const GUID& id : kAsked) {
    for (const double tick : TicksAcross(sorted.back())) {
      ASSERT_TRUE(SameTweens(*indexed.list, *walked.list, id, tick));
      ASSERT_TRUE(SameTweens(*indexed.list, *ascending.list, id, tick));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shuffles, KeyframeListBuildTest, ::testing::Values(1u, 54u, 2026u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

// The kept curves of a list after one edit answer as curves built afresh,
// and the edit shows in the answer.
TEST(KeyframeListKeptCurves, FollowEachEdit) {
  struct Case {
    const char* name;
    std::function<void(KeyList&)> edit;
    // A tick whose answer the edit changes.
    double changed;
  };
  const Case cases[] = {
      {"a key added between two", [](KeyList& k) { k.Key(42); }, 41.0},
      {"a key added past the last", [](KeyList& k) { k.Key(130); }, 110.0},
      {"a key deleted",
       [](KeyList& k) { EXPECT_TRUE(k.list->DeleteKeyframe(40)); }, 40.0},
      {"a key moved to another tick",
       [](KeyList& k) { EXPECT_TRUE(k.list->MoveKeyframe(60, 64)); }, 60.0},
      {"a key's tick changed in the XML",
       [](KeyList& k) {
         CZVK_XMLNode* keyframes = k.top.Node(L"keyframes");
         for (CZVK_XMLNode* element = keyframes->GetFirstChild(); element != nullptr;
              element = element->GetNextSibling()) {
           CZVK_XMLProperty* tick = element->GetNamedProperty(L"tick");
           if (tick != nullptr && tick->GetValue().AsInteger() == 80) {
             tick->SetValue(CZVKVariant(85));
           }
         }
         k.list->ReadAgain();
       },
       80.0},
      {"an add undone: the tree put back as it was, read again",
       [](KeyList& k) {
         const CZVKString before = k.top.Text();
         k.Key(42);
         CQvVukVariant value;
         double weighting = 0.0;
         k.list->TweenedValueAndWeighting(41.0, Ids::LensLength, value, weighting);
         k.top.Load(before.AsWide());
         k.top.ReadAgain();
       },
       -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyList keys;
    for (int tick = 0; tick <= 120; tick += 20) keys.Key(tick);
    std::vector<CQvVukVariant> before;
    for (const GUID& id : kAsked) {
      before.push_back(keys.list->TweenedValue(c.changed, id));
    }
    c.edit(keys);
    for (std::size_t i = 0; i < std::size(kAsked); ++i) {
      for (const double tick : TicksAcross(130)) {
        ASSERT_TRUE(KeptAsFresh(*keys.list, kAsked[i], tick));
      }
      if (c.changed >= 0.0) {
        EXPECT_FALSE(keys.list->TweenedValue(c.changed, kAsked[i]) == before[i]) << i;
      }
    }
  }
}

}  // namespace
