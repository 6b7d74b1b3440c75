// An entity's expression evaluated tick after tick, as the motion solver asks
// for it, beside the same formula written in C++: the stored equation is read
// from the XML, pre-processed and evaluated through the cache of parsed
// equations.

#include <benchmark/benchmark.h>

#include "AllocationCount.h"

#include <cmath>

#include "CZVK_XMLNode.h"
#include "IMarloExpression.h"
#include "base/CMarloUserDataXmlImpl.h"
#include "keyframes/CMarloExpressions.h"

namespace {

const wchar_t kEquation[] = L"2*sin(t/10)+t^2-3";
constexpr int kTicks = 1000;
const GUID kParameter = {
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

const GUID kEntity = {0x0E0E0E0E, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44}};

double Tick(int i) { return i * 0.37; }

double HandWritten(double t) { return 2 * std::sin(t / 10) + std::pow(t, 2) - 3; }

// The top of a binding tree: an "animation" element with its "expressions",
// as an entity wrapper hands it to its expression list, keyed by the
// entity's id.
class AnimationTop : public CMarloUserDataXmlImpl {
 public:
  AnimationTop() : m_animation(CZVKString(L"animation")) {
    m_animation.NodeAtPath(L"expressions", true);
  }
  CQvVukVariant Key(int) const override { return CQvVukVariant(kEntity); }
  CZVK_XMLNode* FindChildNode(const CQvVukVariant&, int) override {
    return m_animation.NodeAtPath(L"expressions", false);
  }

 private:
  CZVK_XMLNode m_animation;
};

void BM_ExpressionHandWritten(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) sum += HandWritten(Tick(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_ExpressionHandWritten);

// The text given, as the editors check and try it.
void BM_EvaluateEquation(benchmark::State& state) {
  AnimationTop top;
  auto* list = new CMarloExpressions(&top);
  top.AddChildRecord(CQvVukVariant(L"expressions"), list, 0);
  const XG_wString equation(kEquation);
  double first = 0.0;
  list->EvaluateEquation(equation, Tick(0), first);  // parsed into the cache
  AllocationsPerCall allocations(state, kTicks);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) {
      double value = 0.0;
      list->EvaluateEquation(equation, Tick(i), value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_EvaluateEquation);

// The stored expression of a parameter, as the motion solver poses it.
void BM_ExpressionEvaluate(benchmark::State& state) {
  AnimationTop top;
  auto* list = new CMarloExpressions(&top);
  top.AddChildRecord(CQvVukVariant(L"expressions"), list, 0);
  Marlo2SDK::IMarloExpression* expression = list->AddExpression(kParameter);
  if (expression == nullptr) {
    state.SkipWithError("no expression");
    return;
  }
  expression->SetEquation(XG_wString(kEquation));
  CQvVukVariant value;
  expression->Evaluate(Tick(0), value);  // parsed into the cache
  AllocationsPerCall allocations(state, kTicks);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kTicks; ++i) {
      expression->Evaluate(Tick(i), value);
      sum += value.AsDouble();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_ExpressionEvaluate);

}  // namespace
