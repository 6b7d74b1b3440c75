// The keys of a property read for showing them (CMarloPropertyKeys) against
// what the keyframe handles of a list made afresh answer for the same keys:
// ticks, values and tweening settings, for a number and a path, read through
// lists made afresh, through a list that read them before, through a list
// with a kept keyframe handle, and after each kind of change of the keys
// made through another list's handles. Reads of unchanged keys are kept and
// shared between lists, so each change has to show in the next read.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloPropertyKeys.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "XG_3dVector.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using marlo_testing::AnimationXmlBinding;
using Marlo2SDK::CMarloPropertyKeys;
using Marlo2SDK::IMarloKeyframeParameterTweening;

// A number and a path: every key holds both, some with settings of their
// own (the others' tweening elements hold none).
const GUID kProperties[] = {Ids::LensLength, Ids::Translation};

class CMarloPropertyKeysTest : public ::testing::Test {
 public:
  CMarloPropertyKeysTest() {
    top.Animation().NodeAtPath(L"keyframes", true);
    editor = std::make_unique<CMarloKeyframes>(&top);
    for (int tick = 0; tick < 40; tick += 2) Key(tick);
  }

  void Key(int tick) {
    Marlo2SDK::IMarloKeyframe* keyframe = editor->AddKeyframe(tick);
    ASSERT_NE(nullptr, keyframe);
    Marlo2SDK::IMarloKeyframeParameter* lens = keyframe->AddParameter(Ids::LensLength);
    ASSERT_NE(nullptr, lens);
    lens->SetValue(CQvVukVariant(20.0 + std::fmod(tick * 7.3, 31.0)));
    if (tick % 3 == 0) {
      auto* tweening = dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(
          lens->Tweening());
      ASSERT_NE(nullptr, tweening);
      tweening->SetInputTension(0.5);
    }
    Marlo2SDK::IMarloKeyframeParameter* path = keyframe->AddParameter(Ids::Translation);
    ASSERT_NE(nullptr, path);
    path->SetValue(CQvVukVariant(XG_3dVector(tick * 0.5, std::sin(tick * 0.1), -tick)));
  }

  // The parameter of a key as the handles of a list made afresh answer it.
  Marlo2SDK::IMarloKeyframeParameter* Handle(CMarloKeyframes& list, int tick, const GUID& id) {
    Marlo2SDK::IMarloKeyframe* keyframe = list.Keyframe(tick);
    return keyframe != nullptr ? keyframe->Parameter(id) : nullptr;
  }

  // Every key of both properties read through the list, against the handles.
  ::testing::AssertionResult ReadsAsHandles(CMarloKeyframes& list) {
    CMarloKeyframes check(&top);
    for (int p = 0; p < 2; ++p) {
      const GUID& id = kProperties[p];
      XG_SimpleArray<int> ticks;
      check.KeyframeTicks(id, ticks, true);
      CMarloPropertyKeys keys;
      keys.Read(list, id);
      if (keys.Count() != ticks.Count()) {
        return ::testing::AssertionFailure() << keys.Count() << " keys read, " << ticks.Count()
                                             << " listed";
      }
      for (int k = 0; k < keys.Count(); ++k) {
        Marlo2SDK::IMarloKeyframeParameter* handle = Handle(check, ticks[k], id);
        CQvVukVariant value(-1);
        const bool held = keys.Value(k, value);
        const IMarloKeyframeParameterTweening* tweening = keys.Tweening(k);
        if (keys.Tick(k) != ticks[k] || handle == nullptr || !held || !keys.HasParameter(k) ||
            value != handle->Value() || tweening == nullptr || handle->Tweening() == nullptr ||
            !(*handle->Tweening() == *tweening)) {
          return ::testing::AssertionFailure()
                 << "key " << k << " at tick " << keys.Tick(k) << " of property " << p
                 << ": value " << value.AsString().GetString() << ", held " << held;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  AnimationXmlBinding top;
  std::unique_ptr<CMarloKeyframes> editor;  // the list the keys are written through
};

TEST_F(CMarloPropertyKeysTest, ReadsWhatTheHandlesAnswerAfterEachChange) {
  const struct {
    const char* name;
    std::function<void(CMarloPropertyKeysTest&)> change;
  } steps[] = {
      {"as written", [](CMarloPropertyKeysTest&) {}},
      {"a value changed",
       [](CMarloPropertyKeysTest& t) {
         t.Handle(*t.editor, 6, Ids::LensLength)->SetValue(CQvVukVariant(99.0));
         t.Handle(*t.editor, 8, Ids::Translation)->SetValue(CQvVukVariant(XG_3dVector(1, 2, 3)));
       }},
      {"a setting stored where none was",
       [](CMarloPropertyKeysTest& t) {
         auto* lens = dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(
             t.Handle(*t.editor, 4, Ids::LensLength)->Tweening());
         lens->SetMatchInputOutput(false);
         lens->SetOutputBias(0.25);
         auto* path = dynamic_cast<Marlo2SDK::IMarloKeyframeParameter3DPointTweening*>(
             t.Handle(*t.editor, 10, Ids::Translation)->Tweening());
         path->SetTravelEaseIn(0.4);
       }},
      {"a key added", [](CMarloPropertyKeysTest& t) { t.Key(41); }},
      {"a key deleted", [](CMarloPropertyKeysTest& t) { t.editor->DeleteKeyframe(12); }},
      {"a parameter deleted",
       [](CMarloPropertyKeysTest& t) { t.editor->Keyframe(14)->DeleteParameter(Ids::LensLength); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(*this);
    // A list made afresh, then the same list again (its own kept read),
    // then another list made afresh (the read the first kept).
    CMarloKeyframes fresh(&top);
    EXPECT_TRUE(ReadsAsHandles(fresh));
    EXPECT_TRUE(ReadsAsHandles(fresh));
    CMarloKeyframes another(&top);
    EXPECT_TRUE(ReadsAsHandles(another));
    // The list written through, which keeps handles of some keys.
    EXPECT_TRUE(ReadsAsHandles(*editor));
  }
  // A list made before a value changed reads it as it is now (a list's
  // records, made with it, do not follow keys added through another list).
  CMarloKeyframes before(&top);
  EXPECT_TRUE(ReadsAsHandles(before));
  Handle(*editor, 2, Ids::LensLength)->SetValue(CQvVukVariant(-4.0));
  EXPECT_TRUE(ReadsAsHandles(before));
}

TEST_F(CMarloPropertyKeysTest, AListWithAKeptKeyframeReadsItThroughItsHandle) {
  CMarloKeyframes plain(&top);
  ASSERT_TRUE(ReadsAsHandles(plain));
  CMarloKeyframes kept(&top);
  ASSERT_NE(nullptr, kept.Keyframe(16));
  EXPECT_TRUE(ReadsAsHandles(kept));
  // A value written through the kept handle shows in both lists' reads.
  Handle(kept, 16, Ids::LensLength)->SetValue(CQvVukVariant(7.5));
  EXPECT_TRUE(ReadsAsHandles(kept));
  EXPECT_TRUE(ReadsAsHandles(plain));
}

TEST_F(CMarloPropertyKeysTest, EachReadStartsAnew) {
  CMarloKeyframes list(&top);
  CMarloPropertyKeys keys;
  keys.Read(list, Ids::LensLength);
  EXPECT_EQ(20, keys.Count());
  // No key holds the property.
  keys.Read(list, Ids::RotationX);
  EXPECT_EQ(0, keys.Count());
  keys.Read(list, Ids::Translation);
  ASSERT_EQ(20, keys.Count());
  EXPECT_EQ(38, keys.Tick(19));
}

}  // namespace
