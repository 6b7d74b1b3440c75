// An equation evaluated tick after tick, beside the same formula written in
// C++: parsed once and evaluated, taken from a cache of parsed texts for each
// evaluation (as the expressions of an entity do), and parsed for each
// evaluation.

#include <benchmark/benchmark.h>

#include "AllocationCount.h"

#include <cmath>

#include "CZVKQvSimpleExpressionEvaluator.h"

namespace {

using Evaluator = CZVKQvSimpleExpressionEvaluator;

const wchar_t kEquation[] = L"2*sin(t/10)+t^2-3";
constexpr int kTicks = 1000;

double Tick(int i) { return i * 0.37; }

double HandWritten(double t) { return 2 * std::sin(t / 10) + std::pow(t, 2) - 3; }

void BM_HandWritten(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) sum += HandWritten(Tick(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_HandWritten);

void BM_EvaluatorParsedOnce(benchmark::State& state) {
  Evaluator evaluator(L"t", kEquation, true);
  AllocationsPerCall allocations(state, kTicks);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) {
      double value = 0.0;
      evaluator.Evaluate(Tick(i), value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_EvaluatorParsedOnce);

void BM_EvaluatorFromTheCache(benchmark::State& state) {
  Evaluator::CCache cache;
  Evaluator(L"t", kEquation, true, cache);  // parsed into the cache
  AllocationsPerCall allocations(state, kTicks);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) {
      Evaluator evaluator(L"t", kEquation, true, cache);
      double value = 0.0;
      evaluator.Evaluate(Tick(i), value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_EvaluatorFromTheCache);

void BM_EvaluatorParsedEachTime(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) {
      Evaluator evaluator(L"t", kEquation, true);
      double value = 0.0;
      evaluator.Evaluate(Tick(i), value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_EvaluatorParsedEachTime);

}  // namespace
