// The curves behind every tweened value: a function curve evaluated tick by
// tick over a whole timeline and at random ticks, with straight and curved
// x(t), beside a hand-written Hermite evaluation; building curves and key-frame
// lists of 10 to 100,000 keys; and a 3-D path travelled by arc length.

#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "RandomTicks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "CZVKQv2dHermiteInterpolator.h"
#include "CZVKQv3dHermiteInterpolator.h"
#include "ZVKQvHermiteTangentGenerators.h"
#include "ZVKQvKeyFrameList.h"

namespace {

constexpr int kKeys = 100;
constexpr double kKeySpacing = 10.0;
constexpr int kTicks = 1000000;

double Wave(int i) { return std::sin(i * 0.7) * 50.0; }

// Kochanek-Bartels keys; with tension the tangents fall short of the spacing
// and x(t) is curved.
std::unique_ptr<CZVKQv2dHermiteInterpolator> KochanekBartelsCurve(int keys, bool tense) {
  const double last = (keys - 1) * kKeySpacing;
  auto curve = std::make_unique<CZVKQv2dHermiteInterpolator>(
      0.0, last, CZVKQv2dHermiteInterpolator::kUnboundedMin,
      CZVKQv2dHermiteInterpolator::kUnboundedMax);
  for (int i = 0; i < keys; ++i) {
    const double tension = tense ? 0.1 * (i % 3 + 1) : 0.0;
    const double bias = 0.2 * ((i % 5) - 2), continuity = tense ? 0.05 * (i % 4) : 0.0;
    curve->AddPoint(
        i * kKeySpacing, Wave(i),
        new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(tension, bias, continuity),
        new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(tension, bias, continuity), 0.0, 0.0,
        false, 0.1);
  }
  curve->Evaluate(0.0);  // built outside the timing
  return curve;
}

// A million evaluations spread over the curve's whole domain, in order.
void Timeline(benchmark::State& state, bool tense) {
  const auto curve = KochanekBartelsCurve(kKeys, tense);
  const double step = curve->XMax() / kTicks;
  AllocationsPerCall allocations(state, kTicks);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) sum += curve->Evaluate(i * step);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}

void BM_CurveTimelineStraightTime(benchmark::State& state) { Timeline(state, false); }
BENCHMARK(BM_CurveTimelineStraightTime)->Unit(benchmark::kMillisecond);

void BM_CurveTimelineCurvedTime(benchmark::State& state) { Timeline(state, true); }
BENCHMARK(BM_CurveTimelineCurvedTime)->Unit(benchmark::kMillisecond);

void BM_CurveRandomTicks(benchmark::State& state) {
  const auto curve = KochanekBartelsCurve(static_cast<int>(state.range(0)), false);
  const std::vector<double> ticks = RandomTicks(curve->XMax());
  std::size_t next = 0;
  AllocationsPerCall allocations(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve->ValueAt(ticks[next++ & (kRandomTicks - 1)]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveRandomTicks)->RangeMultiplier(10)->Range(10, 100000);

// The hand-written loop over flat arrays: Catmull-Rom tangents, the segment by
// binary search, t in proportion to the tick, the Hermite blend.
void BM_HandHermiteTimeline(benchmark::State& state) {
  std::vector<double> ticks(kKeys), values(kKeys), tangents(kKeys);
  for (int i = 0; i < kKeys; ++i) {
    ticks[i] = i * kKeySpacing;
    values[i] = Wave(i);
  }
  for (int i = 0; i < kKeys; ++i) {
    tangents[i] = (values[std::min(i + 1, kKeys - 1)] - values[std::max(i - 1, 0)]) * 0.5;
  }
  const double step = ticks.back() / kTicks;
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kTicks; ++k) {
      const double x = k * step;
      const std::size_t i =
          std::min<std::size_t>(std::upper_bound(ticks.begin(), ticks.end(), x) - ticks.begin(),
                                kKeys - 1) -
          1;
      const double t = (x - ticks[i]) / (ticks[i + 1] - ticks[i]);
      const double t2 = t * t, t3 = t2 * t;
      sum += (2.0 * t3 - 3.0 * t2 + 1.0) * values[i] + (t3 - 2.0 * t2 + t) * tangents[i] +
             (-2.0 * t3 + 3.0 * t2) * values[i + 1] + (t3 - t2) * tangents[i + 1];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_HandHermiteTimeline)->Unit(benchmark::kMillisecond);

// Building a curve from keys that arrive in order, and in random order.
void Build(benchmark::State& state, bool shuffled) {
  const int keys = static_cast<int>(state.range(0));
  std::vector<int> order(keys);
  for (int i = 0; i < keys; ++i) order[i] = i;
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (auto _ : state) {
    CZVKQv2dHermiteInterpolator curve(0.0, (keys - 1) * kKeySpacing,
                                      CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                      CZVKQv2dHermiteInterpolator::kUnboundedMax);
    for (int i : order) {
      curve.AddPoint(i * kKeySpacing, Wave(i),
                     new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(0.0, 0.0, 0.0),
                     new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(0.0, 0.0, 0.0), 0.0,
                     0.0, false, 0.1);
    }
    benchmark::DoNotOptimize(curve.Evaluate(1.5));
  }
  state.SetItemsProcessed(state.iterations() * keys);
}

void BM_CurveBuildInOrder(benchmark::State& state) { Build(state, false); }
BENCHMARK(BM_CurveBuildInOrder)->RangeMultiplier(10)->Range(10, 100000);

void BM_CurveBuildShuffled(benchmark::State& state) { Build(state, true); }
BENCHMARK(BM_CurveBuildShuffled)->RangeMultiplier(10)->Range(10, 100000);

// A key-frame list of a moving point, built and asked once.
void BM_KeyFrameListBuild(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ZVKQvKeyFrameList list(1e-5, 1e-7);
    for (int i = 0; i < keys; ++i) {
      list.AddKey(i * kKeySpacing, i * 3.0, Wave(i), 0.5 * Wave(i),
                  new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
                  new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
                  new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
                  new CZVKQvCardinalSplineHermiteTangentGenerator(0.0), 0.0, 0.0, false);
    }
    benchmark::DoNotOptimize(list.Evaluate3dPoint(1.5));
  }
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_KeyFrameListBuild)->RangeMultiplier(10)->Range(10, 100000);

void BM_PathPointAtLength(benchmark::State& state) {
  CZVKQv3dHermiteInterpolator path;
  for (int i = 0; i < kKeys; ++i) {
    path.InsertPoint(i * 3.0, std::sin(i * 0.5) * 10.0, std::cos(i * 0.3) * 5.0,
                     new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
                     new CZVKQvCardinalSplineHermiteTangentGenerator(0.0), 0.0, 0.0, false, 0.1);
  }
  const double total = path.LengthAt(path.SegmentCount());  // built and measured outside the timing
  constexpr int kQueries = 1000;
  AllocationsPerCall allocations(state, kQueries);
  for (auto _ : state) {
    for (int i = 0; i < kQueries; ++i) {
      benchmark::DoNotOptimize(path.PointAtLength(total * (i + 0.5) / kQueries));
    }
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PathPointAtLength);

}  // namespace
