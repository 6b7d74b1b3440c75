// The value of a property between keys, as the motion solver asks for it at
// every tick: every call rebuilds the curves from the keyframe XML.

#include <benchmark/benchmark.h>

#include <cmath>

#include "CMarloAnimatableProperty.h"
#include "CZVK_XMLNode.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "XG_3dVector.h"
#include "base/CMarloUserDataXmlImpl.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr int kKeyCount = 100;
constexpr int kTicksApart = 10;
constexpr int kCardinal = 2;

// The top of a binding tree: an "animation" element with its "keyframes", as
// an entity wrapper hands it to its keyframe list.
class AnimationTop : public CMarloUserDataXmlImpl {
 public:
  AnimationTop() : m_animation(CZVKString(L"animation")) {
    m_animation.NodeAtPath(L"keyframes", true);
  }
  CQvVukVariant Key(int) const override { return CQvVukVariant(L"animation"); }
  CZVK_XMLNode* FindChildNode(const CQvVukVariant&, int) override {
    return m_animation.NodeAtPath(L"keyframes", false);
  }

 private:
  CZVK_XMLNode m_animation;
};

// A list of 100 keys of the property, with cardinal tangents stored in each
// key as the editors store them.
CMarloKeyframes* MakeKeys(AnimationTop& top, const GUID& id, bool vector) {
  auto* list = new CMarloKeyframes(&top);
  top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
  for (int i = 0; i < kKeyCount; ++i) {
    Marlo2SDK::IMarloKeyframeParameter* parameter =
        list->AddKeyframe(i * kTicksApart)->AddParameter(id);
    const double wave = std::sin(i * 0.7) * 50.0;
    if (vector) {
      parameter->SetValue(CQvVukVariant(XG_3dVector(i * 3.0, wave, 0.5 * wave)));
      auto* settings =
          dynamic_cast<Marlo2SDK::IMarloKeyframeParameter3DPointTweening*>(parameter->Tweening());
      settings->SetIncomingCurvePathTangentType(kCardinal);
      settings->SetIncomingTravelTangentType(kCardinal);
    } else {
      parameter->SetValue(CQvVukVariant(50.0 + wave));
      dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening())
          ->SetIncomingTangentType(kCardinal);
    }
    parameter->SetWeighting(100);
  }
  return list;
}

void TweenBetweenKeys(benchmark::State& state, const GUID& id, bool vector) {
  AnimationTop top;
  CMarloKeyframes* list = MakeKeys(top, id, vector);
  CQvVukVariant value;
  double weighting = 0.0;
  int step = 0;
  for (auto _ : state) {
    // Between keys, all along the list.
    const double tick = (step % (kKeyCount - 1)) * kTicksApart + 3.7;
    ++step;
    if (!list->TweenedValueAndWeighting(tick, id, value, weighting)) {
      state.SkipWithError("no value");
      break;
    }
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(weighting);
  }
}

void BM_TweenRealNumber100Keys(benchmark::State& state) {
  TweenBetweenKeys(state, Ids::LensLength, false);
}
BENCHMARK(BM_TweenRealNumber100Keys);

void BM_Tween3dPoint100Keys(benchmark::State& state) {
  TweenBetweenKeys(state, Ids::Translation, true);
}
BENCHMARK(BM_Tween3dPoint100Keys);

}  // namespace
