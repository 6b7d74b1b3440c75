// The curves behind every tweened value: a function curve evaluated tick by
// tick over a whole timeline, and a 3-D path travelled by arc length.

#include <benchmark/benchmark.h>

#include <cmath>

#include "CZVKQv2dHermiteInterpolator.h"
#include "CZVKQv3dHermiteInterpolator.h"
#include "ZVKQvHermiteTangentGenerators.h"

namespace {

constexpr int kKeys = 100;
constexpr double kKeySpacing = 10.0;
constexpr int kTicks = 1000000;

void AddKochanekBartelsKeys(CZVKQv2dHermiteInterpolator& curve) {
  for (int i = 0; i < kKeys; ++i) {
    const double tension = 0.1 * (i % 3), bias = 0.2 * ((i % 5) - 2), continuity = 0.05 * (i % 4);
    curve.AddPoint(
        i * kKeySpacing, std::sin(i * 0.7) * 50.0,
        new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(tension, bias, continuity),
        new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(tension, bias, continuity), 0.0, 0.0,
        false, 0.1);
  }
}

// A million evaluations spread over the curve's whole domain.
void BM_KochanekBartelsCurveMillionTicks(benchmark::State& state) {
  const double last = (kKeys - 1) * kKeySpacing;
  CZVKQv2dHermiteInterpolator curve(0.0, last, CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                    CZVKQv2dHermiteInterpolator::kUnboundedMax);
  AddKochanekBartelsKeys(curve);
  curve.Evaluate(0.0);  // built outside the timing
  const double step = last / kTicks;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) sum += curve.Evaluate(i * step);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_KochanekBartelsCurveMillionTicks)->Unit(benchmark::kMillisecond);

void BM_PathPointAtLength(benchmark::State& state) {
  CZVKQv3dHermiteInterpolator path;
  for (int i = 0; i < kKeys; ++i) {
    path.InsertPoint(i * 3.0, std::sin(i * 0.5) * 10.0, std::cos(i * 0.3) * 5.0,
                     new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
                     new CZVKQvCardinalSplineHermiteTangentGenerator(0.0), 0.0, 0.0, false, 0.1);
  }
  const double total = path.LengthAt(path.SegmentCount());  // built and measured outside the timing
  constexpr int kQueries = 1000;
  for (auto _ : state) {
    for (int i = 0; i < kQueries; ++i) {
      benchmark::DoNotOptimize(path.PointAtLength(total * (i + 0.5) / kQueries));
    }
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PathPointAtLength);

}  // namespace
