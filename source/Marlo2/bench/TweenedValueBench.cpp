// The value of a property between keys, as the motion solver asks for it at
// every tick: from the list's compiled curves, tick after tick in playback
// order and at random ticks, over lists of 10 to 100,000 keys; beside the same
// answer from curves built for each request, and beside a hand-written
// Hermite evaluation with a binary search over flat arrays.

#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "RandomTicks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "AnimationTop.h"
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

constexpr int kTicksApart = 10;
constexpr int kCardinal = 2;
constexpr int kKochanekBartels = 3;
// Playback steps by less than a key's spacing, and never onto a whole tick.
constexpr double kPlaybackStep = 0.37;

using marlo_bench::AnimationTop;
constexpr auto Wave = marlo_bench::KeyWave;

// Kochanek-Bartels settings of every key.
struct Spline {
  double tension, bias, continuity;
};

// A list of keys of a real-number property with Kochanek-Bartels tangents,
// stored as the editors store them: one key is made through the handles, and
// its element is copied for the others (which keeps the set-up linear).
class RealNumberKeys {
 public:
  // Uneven keys lie 10 ticks apart but every third one, which comes 4 ticks late.
  RealNumberKeys(int count, const Spline& spline, bool uneven = false) {
    AnimationTop scratch;
    auto* made = new CMarloKeyframes(&scratch);
    scratch.AddChildRecord(CQvVukVariant(L"keyframes"), made, 0);
    Marlo2SDK::IMarloKeyframeParameter* parameter =
        made->AddKeyframe(0)->AddParameter(Ids::LensLength);
    parameter->SetValue(CQvVukVariant(Wave(0)));
    parameter->SetWeighting(100);
    auto* settings =
        dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening());
    settings->SetIncomingTangentType(kKochanekBartels);
    settings->SetInputTension(spline.tension);
    settings->SetInputBias(spline.bias);
    settings->SetInputContinuity(spline.continuity);
    const CZVK_XMLNode* model = scratch.FindChildNode(CQvVukVariant(), 0)->GetFirstChild();

    CZVK_XMLNode* keyframes = m_top.FindChildNode(CQvVukVariant(), 0);
    int tick = 0;
    for (int i = 0; i < count; ++i) {
      tick = i * kTicksApart + (uneven && i % 3 == 1 ? 4 : 0);
      auto* key = new CZVK_XMLNode(*model);
      key->GetNamedProperty(L"tick")->SetValue(CZVKVariant(tick));
      key->GetFirstChild()->GetNamedProperty(L"value")->SetValue(CZVKVariant(Wave(i)));
      keyframes->AttachChildNode(key);
    }
    m_list = new CMarloKeyframes(&m_top);
    m_top.AddChildRecord(CQvVukVariant(L"keyframes"), m_list, 0);
    m_last = tick;
  }

  CMarloKeyframes& List() { return *m_list; }
  double Last() const { return m_last; }

 private:
  AnimationTop m_top;
  CMarloKeyframes* m_list;  // owned by the top
  double m_last;
};

// Ticks in playback order: a little further each time, round the timeline.
class Playback {
 public:
  explicit Playback(double last) : m_last(last) {}
  double Next() {
    m_tick += kPlaybackStep;
    if (m_tick >= m_last) m_tick -= m_last;
    return m_tick;
  }

 private:
  double m_last;
  double m_tick = 0.0;
};

constexpr Spline kPlainSpline{0.0, 0.0, 0.0};
constexpr Spline kTenseSpline{0.3, 0.2, 0.1};

void Tween(benchmark::State& state, int keys, const Spline& spline, bool random,
           bool uneven = false) {
  RealNumberKeys list(keys, spline, uneven);
  const std::vector<double> ticks = RandomTicks(list.Last());
  Playback playback(list.Last());
  CQvVukVariant value;
  double weighting = 0.0;
  list.List().TweenedValueAndWeighting(1.5, Ids::LensLength, value, weighting);  // compiled
  std::size_t next = 0;
  AllocationsPerCall allocations(state);
  for (auto _ : state) {
    const double tick = random ? ticks[next++ & (kRandomTicks - 1)] : playback.Next();
    list.List().TweenedValueAndWeighting(tick, Ids::LensLength, value, weighting);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(weighting);
  }
  state.SetItemsProcessed(state.iterations());
}

// Kochanek-Bartels with tension, bias and continuity 0, as a key has them
// when the kind is chosen and nothing else: evenly spaced keys give a
// straight x(t).
void BM_TweenedValue100KeysPlayback(benchmark::State& state) {
  Tween(state, 100, kPlainSpline, false);
}
BENCHMARK(BM_TweenedValue100KeysPlayback);

void BM_TweenedValue100KeysRandom(benchmark::State& state) {
  Tween(state, 100, kPlainSpline, true);
}
BENCHMARK(BM_TweenedValue100KeysRandom);

// With tension: the tangents fall short of the spacing and x(t) is curved, so
// each value searches for t (a guess and a Newton step) before it evaluates.
// Compare with BM_HandHermite100Keys*, tick order with tick order.
void BM_TweenedValue100TenseKeysPlayback(benchmark::State& state) {
  Tween(state, 100, kTenseSpline, false);
}
BENCHMARK(BM_TweenedValue100TenseKeysPlayback);

void BM_TweenedValue100TenseKeysRandom(benchmark::State& state) {
  Tween(state, 100, kTenseSpline, true);
}
BENCHMARK(BM_TweenedValue100TenseKeysRandom);

// Without tension but unevenly spaced: the tangents do not match the spacing
// on either side, and x(t) is curved too.
void BM_TweenedValue100UnevenKeysPlayback(benchmark::State& state) {
  Tween(state, 100, kPlainSpline, false, true);
}
BENCHMARK(BM_TweenedValue100UnevenKeysPlayback);

void BM_TweenedValue100UnevenKeysRandom(benchmark::State& state) {
  Tween(state, 100, kPlainSpline, true, true);
}
BENCHMARK(BM_TweenedValue100UnevenKeysRandom);

void BM_TweenedValueScalingPlayback(benchmark::State& state) {
  Tween(state, static_cast<int>(state.range(0)), kPlainSpline, false);
}
BENCHMARK(BM_TweenedValueScalingPlayback)->RangeMultiplier(10)->Range(10, 100000);

void BM_TweenedValueScalingRandom(benchmark::State& state) {
  Tween(state, static_cast<int>(state.range(0)), kPlainSpline, true);
}
BENCHMARK(BM_TweenedValueScalingRandom)->RangeMultiplier(10)->Range(10, 100000);

// The same values from curves built for every request.
void BM_TweenedValueFreshCurves100Keys(benchmark::State& state) {
  RealNumberKeys list(100, kPlainSpline);
  Playback playback(list.Last());
  CQvVukVariant value;
  double weighting = 0.0;
  for (auto _ : state) {
    list.List().FreshTweenedValueAndWeighting(playback.Next(), Ids::LensLength, value, weighting);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(weighting);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TweenedValueFreshCurves100Keys);

// Compiling the curves of a list: reading every key and building them.
void BM_TweenedValueCompile(benchmark::State& state) {
  RealNumberKeys list(static_cast<int>(state.range(0)), kPlainSpline);
  CQvVukVariant value;
  double weighting = 0.0;
  for (auto _ : state) {
    list.List().FreshTweenedValueAndWeighting(1.5, Ids::LensLength, value, weighting);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenedValueCompile)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond);

// The hand-written loop: Catmull-Rom tangents (what Kochanek-Bartels with
// tension, bias and continuity 0 gives) on evenly spaced keys, the segment by
// binary search, t in proportion to the tick, the Hermite blend.
class HandCurve {
 public:
  explicit HandCurve(int count) : m_ticks(count), m_values(count), m_tangents(count) {
    for (int i = 0; i < count; ++i) {
      m_ticks[i] = i * kTicksApart;
      m_values[i] = Wave(i);
    }
    for (int i = 0; i < count; ++i) {
      const int previous = std::max(i - 1, 0), next = std::min(i + 1, count - 1);
      m_tangents[i] = (m_values[next] - m_values[previous]) * 0.5;
    }
  }
  double Last() const { return m_ticks.back(); }
  double Evaluate(double x) const {
    if (x <= m_ticks.front()) return m_values.front();
    if (x >= m_ticks.back()) return m_values.back();
    const std::size_t i = std::upper_bound(m_ticks.begin(), m_ticks.end(), x) - m_ticks.begin() - 1;
    const double t = (x - m_ticks[i]) / (m_ticks[i + 1] - m_ticks[i]);
    const double t2 = t * t, t3 = t2 * t;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * m_values[i] + (t3 - 2.0 * t2 + t) * m_tangents[i] +
           (-2.0 * t3 + 3.0 * t2) * m_values[i + 1] + (t3 - t2) * m_tangents[i + 1];
  }

 private:
  std::vector<double> m_ticks, m_values, m_tangents;
};

void Hand(benchmark::State& state, int keys, bool random) {
  const HandCurve curve(keys);
  const std::vector<double> ticks = RandomTicks(curve.Last());
  Playback playback(curve.Last());
  std::size_t next = 0;
  for (auto _ : state) {
    const double tick = random ? ticks[next++ & (kRandomTicks - 1)] : playback.Next();
    benchmark::DoNotOptimize(curve.Evaluate(tick));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_HandHermite100KeysPlayback(benchmark::State& state) { Hand(state, 100, false); }
BENCHMARK(BM_HandHermite100KeysPlayback);

void BM_HandHermite100KeysRandom(benchmark::State& state) { Hand(state, 100, true); }
BENCHMARK(BM_HandHermite100KeysRandom);

void BM_HandHermiteScalingRandom(benchmark::State& state) {
  Hand(state, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_HandHermiteScalingRandom)->RangeMultiplier(10)->Range(10, 100000);

// A vector travelling along its path: arc length makes it dearer.
void BM_Tween3dPoint100Keys(benchmark::State& state) {
  AnimationTop top;
  auto* list = new CMarloKeyframes(&top);
  top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
  for (int i = 0; i < 100; ++i) {
    Marlo2SDK::IMarloKeyframeParameter* parameter =
        list->AddKeyframe(i * kTicksApart)->AddParameter(Ids::Translation);
    parameter->SetValue(CQvVukVariant(XG_3dVector(i * 3.0, Wave(i), 0.5 * Wave(i))));
    auto* settings =
        dynamic_cast<Marlo2SDK::IMarloKeyframeParameter3DPointTweening*>(parameter->Tweening());
    settings->SetIncomingCurvePathTangentType(kCardinal);
    settings->SetIncomingTravelTangentType(kCardinal);
    parameter->SetWeighting(100);
  }
  Playback playback(99.0 * kTicksApart);
  CQvVukVariant value;
  double weighting = 0.0;
  list->TweenedValueAndWeighting(0.0, Ids::Translation, value, weighting);  // compiled
  AllocationsPerCall allocations(state);
  for (auto _ : state) {
    list->TweenedValueAndWeighting(playback.Next(), Ids::Translation, value, weighting);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(weighting);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Tween3dPoint100Keys);

}  // namespace
