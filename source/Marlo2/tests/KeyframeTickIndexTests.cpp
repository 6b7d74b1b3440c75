// A keyframe list finds the element of a tick through an index that follows
// the child generation of "keyframes": keys added and deleted through the
// handles are entered at once, and any change of the elements made past the
// handles is noticed. After each kind of change the index answers as a walk
// over the elements does, and the kept curves answer as freshly built ones.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using marlo_testing::AnimationXmlBinding;

// The first child of "keyframes" whose tick is the one asked for, found by a
// walk: what the index must answer.
CZVK_XMLNode* WalkedElement(CZVK_XMLNode* keyframes, int tick) {
  if (keyframes == nullptr) return nullptr;
  for (CZVK_XMLNode* element = keyframes->GetFirstChild(); element != nullptr;
       element = element->GetNextSibling()) {
    const CZVK_XMLProperty* stored = element->GetNamedProperty(L"tick");
    if (stored != nullptr && stored->GetValue().AsInteger() == tick) return element;
  }
  return nullptr;
}

// The element of a tick as the keyframe element that holds it.
CZVK_XMLNode* Element(AnimationXmlBinding& top, int tick) {
  return WalkedElement(top.Node(L"keyframes"), tick);
}

class KeyframeTickIndexTest : public ::testing::Test {
 public:
  KeyframeTickIndexTest() { Fresh(); }

  // An empty list in a tree of its own.
  void Fresh() {
    list = nullptr;
    owner = std::make_unique<AnimationXmlBinding>();
    owner->Animation().NodeAtPath(L"keyframes", true);
    list = new CMarloKeyframes(owner.get());
    owner->AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
  }
  AnimationXmlBinding& Top() { return *owner; }

  // A key of the lens length with a value of its own and a setting.
  void Key(int tick) {
    Marlo2SDK::IMarloKeyframe* keyframe = list->AddKeyframe(tick);
    ASSERT_NE(nullptr, keyframe);
    Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(Ids::LensLength);
    ASSERT_NE(nullptr, parameter);
    parameter->SetValue(CQvVukVariant(20.0 + std::fmod(tick * 7.3, 31.0)));
    auto* tweening =
        dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening());
    ASSERT_NE(nullptr, tweening);
    tweening->SetInputTension(tick % 3 == 0 ? 0.5 : -0.25);
  }

  Marlo2SDK::IMarloKeyframeParameter* Parameter(int tick) {
    Marlo2SDK::IMarloKeyframe* keyframe = list->Keyframe(tick);
    return keyframe != nullptr ? keyframe->Parameter(Ids::LensLength) : nullptr;
  }

  // Every tick from before the first key to past the last: the index finds
  // what a walk finds.
  ::testing::AssertionResult IndexAnswersAsAWalk() {
    for (int tick = -5; tick <= 260; ++tick) {
      CZVK_XMLNode* indexed = list->FindChildNode(CQvVukVariant(tick), 0);
      CZVK_XMLNode* walked = WalkedElement(Top().Node(L"keyframes"), tick);
      if (indexed != walked) {
        return ::testing::AssertionFailure()
               << "tick " << tick << ": index " << indexed << ", walk " << walked;
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Kept curves asked first, so that curves that should have been dropped
  // answer before anything compiles them again.
  ::testing::AssertionResult KeptCurvesAnswerAsFresh() {
    for (double tick = -12.5; tick <= 260.0; tick += 2.5) {
      CQvVukVariant keptValue(-1), freshValue(-1);
      double keptWeighting = -1.0, freshWeighting = -1.0;
      const bool kept =
          list->TweenedValueAndWeighting(tick, Ids::LensLength, keptValue, keptWeighting);
      const bool fresh =
          list->FreshTweenedValueAndWeighting(tick, Ids::LensLength, freshValue, freshWeighting);
      const bool same =
          kept == fresh &&
          (!kept || (keptValue == freshValue &&
                     std::memcmp(&keptWeighting, &freshWeighting, sizeof(double)) == 0));
      if (!same) {
        return ::testing::AssertionFailure()
               << "tick " << tick << ": kept " << kept << " " << keptValue.AsDouble() << "/"
               << keptWeighting << ", fresh " << fresh << " " << freshValue.AsDouble() << "/"
               << freshWeighting;
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<AnimationXmlBinding> owner;
  CMarloKeyframes* list = nullptr;  // owned by the top binding
};

TEST_F(KeyframeTickIndexTest, FollowsEveryKindOfChange) {
  struct Case {
    const char* name;
    std::function<void(KeyframeTickIndexTest&)> change;
  };
  const Case cases[] = {
      {"nothing", [](KeyframeTickIndexTest&) {}},
      {"keys added through the handles",
       [](KeyframeTickIndexTest& t) {
         t.Key(95);
         t.Key(-3);
         t.Key(100);
       }},
      {"an existing key added again", [](KeyframeTickIndexTest& t) { t.Key(40); }},
      {"a key deleted through the handles",
       [](KeyframeTickIndexTest& t) { EXPECT_TRUE(t.list->DeleteKeyframe(30)); }},
      {"the last key deleted through the handles",
       [](KeyframeTickIndexTest& t) { EXPECT_TRUE(t.list->DeleteKeyframe(90)); }},
      {"a key moved through the handles",
       [](KeyframeTickIndexTest& t) { EXPECT_TRUE(t.list->MoveKeyframe(20, 25)); }},
      {"a key copied through the handles",
       [](KeyframeTickIndexTest& t) { EXPECT_TRUE(t.list->CopyKeyframe(50, 55)); }},
      {"a value changed through the handles",
       [](KeyframeTickIndexTest& t) { t.Parameter(60)->SetValue(CQvVukVariant(-4.5)); }},
      {"a tweening setting changed through the handles",
       [](KeyframeTickIndexTest& t) {
         dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(
             t.Parameter(10)->Tweening())
             ->SetInputBias(0.75);
       }},
      {"a weighting changed through the handles",
       [](KeyframeTickIndexTest& t) { t.Parameter(70)->SetWeighting(40); }},
      {"a tick changed in the XML",
       [](KeyframeTickIndexTest& t) {
         Element(t.Top(), 40)->GetNamedProperty(L"tick")->SetValue(CZVKVariant(45));
       }},
      {"a tick removed in the XML",
       [](KeyframeTickIndexTest& t) { Element(t.Top(), 50)->RemoveNamedProperty(L"tick"); }},
      {"a tick given to the first element in the XML",
       [](KeyframeTickIndexTest& t) {
         Element(t.Top(), 0)->AddProperty(CZVK_XMLProperty(L"tick", CZVKVariant(80)));
       }},
      {"an element of a tick already there appended in the XML",
       [](KeyframeTickIndexTest& t) {
         t.Top().Node(L"keyframes")->AttachChildNode(new CZVK_XMLNode(*Element(t.Top(), 60)));
       }},
      {"the first of two elements of a tick deleted through the handles",
       [](KeyframeTickIndexTest& t) {
         auto* copy = new CZVK_XMLNode(*Element(t.Top(), 60));
         copy->GetFirstChild()->GetNamedProperty(L"value")->SetValue(CZVKVariant(99.0));
         t.Top().Node(L"keyframes")->AttachChildNode(copy);
         ASSERT_TRUE(t.IndexAnswersAsAWalk());
         EXPECT_TRUE(t.list->DeleteKeyframe(60));
         // The later element of the tick is found now.
         EXPECT_EQ(copy, t.list->FindChildNode(CQvVukVariant(60), 0));
       }},
      {"an element deleted in the XML",
       [](KeyframeTickIndexTest& t) {
         EXPECT_TRUE(t.Top().Node(L"keyframes")->DeleteChild(Element(t.Top(), 70)));
         // Elements went: the bindings read the tree again, as they must.
         t.list->ReadAgain();
       }},
      {"a parameter value changed in the XML",
       [](KeyframeTickIndexTest& t) {
         Element(t.Top(), 20)
             ->GetFirstChild()
             ->GetNamedProperty(L"value")
             ->SetValue(CZVKVariant(3.25));
       }},
      {"keyframes read again from their own text",
       [](KeyframeTickIndexTest& t) {
         CZVK_XMLNode* keyframes = t.Top().Node(L"keyframes");
         const CZVKString text = keyframes->WriteToString(false);
         ASSERT_GT(keyframes->ReadFromStream(text.AsWide()), 0);
         t.list->ReadAgain();
       }},
      {"keyframes cleared of their elements",
       [](KeyframeTickIndexTest& t) {
         t.Top().Node(L"keyframes")->RemoveAllChildren();
         t.list->ReadAgain();
       }},
      {"the tree replaced and read again",
       [](KeyframeTickIndexTest& t) {
         const CZVKString text = t.Top().Text();
         t.Top().Load(text.AsWide());
         t.Top().ReadAgain();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (int tick = 0; tick <= 90; tick += 10) Key(tick);
    // The index and the curves are in use before the change.
    ASSERT_TRUE(IndexAnswersAsAWalk());
    ASSERT_TRUE(KeptCurvesAnswerAsFresh());
    c.change(*this);
    EXPECT_TRUE(IndexAnswersAsAWalk());
    EXPECT_TRUE(KeptCurvesAnswerAsFresh());
    // Keys added and deleted through the handles after the change.
    for (int tick = 200; tick <= 250; tick += 10) Key(tick);
    EXPECT_TRUE(IndexAnswersAsAWalk());
    EXPECT_TRUE(KeptCurvesAnswerAsFresh());
    list->DeleteKeyframe(220);
    list->DeleteKeyframe(10);
    EXPECT_TRUE(IndexAnswersAsAWalk());
    EXPECT_TRUE(KeptCurvesAnswerAsFresh());
  }
}

// A run of keys added one at a time, each looked up as it is made: every key
// is found, at every length of the list.
TEST_F(KeyframeTickIndexTest, KeysAddedOneAtATimeAreFoundAtOnce) {
  for (int i = 0; i < 400; ++i) {
    Key(i * 3);
    ASSERT_EQ(Element(Top(), i * 3), list->FindChildNode(CQvVukVariant(i * 3), 0)) << i;
    ASSERT_NE(nullptr, list->Keyframe(i * 3));
  }
  EXPECT_TRUE(IndexAnswersAsAWalk());
  EXPECT_TRUE(KeptCurvesAnswerAsFresh());
}

}  // namespace
