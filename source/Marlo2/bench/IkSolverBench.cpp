// Inverse kinematics: a chain of six joints (boxes one apart up +z, a little
// zig-zagged, each turning about one axis, x and y by turns) whose tip goal
// follows a target circling at radius 2.5 while it rises from height 3 to 5
// over ticks 0 .. 100.
//
// - BM_IkSolveSuccessiveTicks: CMarloIKSolver::Solve without pre-calculation
//   at tick after tick, each solve starting from the joint values the one
//   before left (a new solver per solve, as the document's solve makes).
// - BM_SolveLeastSquaresPureChain: the least-squares core alone on a pure
//   function of the same chain (forward kinematics in plain maths), so the
//   core's own cost shows apart from the transform evaluation.
// - BM_IkPreCalculate100: one pre-calculation of 100 samples.
//
// Counters: the least-squares iterations per solve, the solves that reached
// the goal, and heap allocations per call.
//
// The scene has a host of its own (this program holds no other); with a host
// already running the benchmark is skipped rather than shutting it down.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>

#include <cmath>
#include <optional>
#include <vector>

#include "AllocationCount.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "base/CMarloCoreContext.h"
#include "motion/CIKCache.h"
#include "motion/CMarloIKSolver.h"
#include "motion/CMarloIkChain.h"
#include "motion/CMarloIkChains.h"
#include "motion/IMarloIkProgressUi.h"
#include "motion/IkLeastSquares.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

constexpr int kJoints = 6;
constexpr double kRadius = 2.5;
constexpr int kLastTick = 100;
constexpr double kPi = 3.14159265358979323846;

// The zig-zag: joint j stands at x = kZigZag * (+1, -1, ...).
constexpr double kZigZag = 0.1;
double ZigZag(int j) { return j % 2 == 0 ? kZigZag : -kZigZag; }
// Joints turn about x and y by turns.
int Axis(int j) { return j % 2 == 0 ? 0 : 1; }

// Counts the least-squares iterations; never cancels.
class IterationCount : public IMarloIkProgressUi {
 public:
  void Start(int) override {}
  void SetChain(int) override {}
  void SetSampleCount(int) override {}
  void SetSample(int) override {}
  void SetPriorityLevelCount(int) override {}
  void SetPriorityLevel(int) override {}
  void SetIterationLimit(int) override {}
  void SetIteration(int) override { ++iterations; }
  bool IsCancelled() override { return false; }
  long long iterations = 0;
};

void Key(const GUID& id, int tick, const GUID& property, double value) {
  CMarloSmartObject handle(id);
  handle.Animate();
  Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
  Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(tick);
  if (keyframe == nullptr) keyframe = keyframes->AddKeyframe(tick);
  Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(property);
  if (parameter == nullptr) parameter = keyframe->AddParameter(property);
  parameter->SetValue(CQvVukVariant(value));
}

GUID Box(orvex::testing::OrvexHostFixture& host, double x, double y, double z) {
  const COrvexObject* box =
      host.AddBox(XG_3dPoint(x - 0.2, y - 0.2, z - 0.2), XG_3dPoint(x + 0.2, y + 0.2, z + 0.2));
  CMarloSmartObject handle(box);
  handle.Animate();
  return box->ModelObjectId();
}

// The chain's scene; the chain's root id, nil when it could not be built.
GUID BuildScene(orvex::testing::OrvexHostFixture& host) {
  // The target hangs at radius 2.5 from a spinner that turns once about z
  // and rises from 3 to 5.
  const GUID spinner = Box(host, 0.0, 0.0, 3.0);
  Key(spinner, 0, Ids::RotationZ, 0.0);
  Key(spinner, kLastTick, Ids::RotationZ, 360.0);
  Key(spinner, 0, Ids::TranslationZ, 0.0);
  Key(spinner, kLastTick, Ids::TranslationZ, 2.0);
  const GUID target = host.AddPoint(XG_3dPoint(kRadius, 0.0, 3.0))->ModelObjectId();
  {
    CMarloSmartObject handle(target);
    handle.Animate();
    handle.ObjectProperties()->SetParentUuid(spinner);
  }

  GUID parent = GUID();
  GUID root = GUID();
  for (int j = 0; j <= kJoints; ++j) {
    const bool tip = j == kJoints;
    const GUID id = Box(host, tip ? 0.0 : ZigZag(j), 0.0, j);
    CMarloSmartObject handle(id);
    IMarloObjectProperties* settings = handle.ObjectProperties();
    IMarloObjectConstraints* constraints = handle.ObjectConstraints();
    settings->SetParentUuid(parent);
    if (tip) {
      settings->SetTransformType(IMarloObjectProperties::TransformGlobalConstraint);
      constraints->SetGlobalConstraintEnabled(true);
      constraints->SetGlobalConstraintTarget(target);
      constraints->SetGlobalConstraintTranslation(false, false, false);
    } else {
      settings->SetTransformType(IMarloObjectProperties::TransformJoint);
      constraints->SetJointEnabled(true);
      constraints->SetJointAxes(0, Axis(j) == 0 ? IMarloObjectConstraints::AxisX
                                                : IMarloObjectConstraints::AxisY,
                                0);
    }
    if (j == 0) root = id;
    parent = id;
  }
  CMarloIkChains& chains = CoreContext().IkChains();
  chains.SetDirty();
  return chains.ChainCount() == 1 ? root : GUID();
}

// The scene's chain in the host, which must be the process's only one; null
// (the benchmark skipped) when either fails.
CMarloIkChain* SceneChain(benchmark::State& state,
                          std::optional<orvex::testing::OrvexHostFixture>& host) {
  if (OrvexApp().IsRunning()) {
    state.SkipWithError("a host is running already: run this benchmark on its own");
    return nullptr;
  }
  host.emplace();
  if (BuildScene(*host) == GUID()) {
    state.SkipWithError("the chain was not built");
    return nullptr;
  }
  return CoreContext().IkChains().Chain(0);
}

void BM_IkSolveSuccessiveTicks(benchmark::State& state) {
  std::optional<orvex::testing::OrvexHostFixture> host;
  CMarloIkChain* scene = SceneChain(state, host);
  if (scene == nullptr) return;
  CMarloIkChain& chain = *scene;
  IterationCount count;
  int tick = 0;
  long long reached = 0;
  // Warm: the first solve starts from the rest pose, far from the target.
  for (int i = 0; i < 3; ++i) CMarloIKSolver(chain, &count).Solve(tick, false);
  count.iterations = 0;
  {
    AllocationsPerCall allocations(state);
    for (auto _ : state) {
      tick = tick == kLastTick ? 0 : tick + 1;
      CMarloIKSolver solver(chain, &count);
      reached += solver.Solve(tick, false) ? 1 : 0;
    }
  }
  state.counters["iterations_per_solve"] =
      benchmark::Counter(static_cast<double>(count.iterations), benchmark::Counter::kAvgIterations);
  state.counters["reached"] =
      benchmark::Counter(static_cast<double>(reached), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IkSolveSuccessiveTicks)->Unit(benchmark::kMicrosecond);

// The chain as plain maths: each joint turns about its axis through its
// pivot, the tip hangs one above the last; residuals are tip - target.
class PureChain : public IMarloIKProblem {
 public:
  int ParameterCount() override { return kJoints; }
  int ResidualCount() override { return 3; }
  void EvaluateResiduals(const double* angles, double* residuals) override {
    ++evaluations;
    // Walk from the tip down: p = R_j (p - pivot_j) + pivot_j.
    double p[3] = {0.0, 0.0, static_cast<double>(kJoints)};
    for (int j = kJoints - 1; j >= 0; --j) {
      const double pivot[3] = {ZigZag(j), 0.0, static_cast<double>(j)};
      const double a = angles[j] * kPi / 180.0, c = std::cos(a), s = std::sin(a);
      double d[3] = {p[0] - pivot[0], p[1] - pivot[1], p[2] - pivot[2]};
      if (Axis(j) == 0) {
        const double y = c * d[1] - s * d[2], z = s * d[1] + c * d[2];
        d[1] = y;
        d[2] = z;
      } else {
        const double x = c * d[0] + s * d[2], z = -s * d[0] + c * d[2];
        d[0] = x;
        d[2] = z;
      }
      for (int k = 0; k < 3; ++k) p[k] = d[k] + pivot[k];
    }
    for (int k = 0; k < 3; ++k) residuals[k] = p[k] - target[k];
  }
  void ParameterBounds(double* lower, double* upper) override {
    for (int j = 0; j < kJoints; ++j) {
      lower[j] = -CMarloIKSolver::kUnbounded;
      upper[j] = CMarloIKSolver::kUnbounded;
    }
  }
  bool ReportProgress(int, int) override {
    ++iterations;
    return true;
  }
  void AtTick(int tick) {
    const double u = static_cast<double>(tick) / kLastTick;
    const double turn = 2.0 * kPi * u;
    target[0] = kRadius * std::cos(turn);
    target[1] = kRadius * std::sin(turn);
    target[2] = 3.0 + 2.0 * u;
  }

  double target[3] = {0.0, 0.0, 0.0};
  long long iterations = 0;
  long long evaluations = 0;
};

void BM_SolveLeastSquaresPureChain(benchmark::State& state) {
  PureChain chain;
  IkLeastSquaresSetup setup(chain);
  std::vector<double> angles(kJoints, 0.0);
  int tick = 0;
  chain.AtTick(tick);
  for (int i = 0; i < 3; ++i) SolveLeastSquares(setup, angles.data(), 0.001);
  chain.iterations = 0;
  long long reached = 0;
  {
    AllocationsPerCall allocations(state);
    for (auto _ : state) {
      tick = tick == kLastTick ? 0 : tick + 1;
      chain.AtTick(tick);
      reached += SolveLeastSquares(setup, angles.data(), 0.001) ? 1 : 0;
    }
  }
  state.counters["iterations_per_solve"] = benchmark::Counter(
      static_cast<double>(chain.iterations), benchmark::Counter::kAvgIterations);
  state.counters["reached"] =
      benchmark::Counter(static_cast<double>(reached), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SolveLeastSquaresPureChain)->Unit(benchmark::kMicrosecond);

void BM_IkPreCalculate100(benchmark::State& state) {
  std::optional<orvex::testing::OrvexHostFixture> host;
  CMarloIkChain* scene = SceneChain(state, host);
  if (scene == nullptr) return;
  CMarloIkChain& chain = *scene;
  IterationCount count;
  for (auto _ : state) {
    state.PauseTiming();
    ResetIkSolutionCache();
    state.ResumeTiming();
    CMarloIKSolver solver(chain, &count);
    benchmark::DoNotOptimize(solver.PreCalculate(0.0, kLastTick, 100));
  }
  state.counters["iterations_per_sample"] = benchmark::Counter(
      static_cast<double>(count.iterations) / 100.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IkPreCalculate100)->Unit(benchmark::kMillisecond);

}  // namespace
