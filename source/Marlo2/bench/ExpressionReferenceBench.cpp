// Expressions that refer to another object: one evaluation of a reference
// to a moving box's world position and to its travelled distance, whose path
// is sampled at every whole tick of a 100-tick render range, beside the
// position alone.
//
// The scene keeps a handle of the box and of the document alive, as a scene
// refresh does while it poses, so that an evaluation finds their wrappers and
// what they have compiled. Such an evaluation allocates nothing once warm: a
// run in which a warm call (at the measured tick and at another) allocates
// fails, naming the count. The same reference without those handles shows
// what building the wrappers at every call costs.
//
// The scene has a host of its own (this program holds no other); with a
// host already running they are skipped rather than shutting it down.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_wString.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "AllocationCount.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "motion/CMarloCalculateXform.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloSmartObject;

constexpr int kLastTick = 100;
constexpr double kTick = 42.5;

// "Box" keyed from x = 0 at tick 0 to x = 100 at tick 100, and "Observer",
// whose expression list evaluates the texts and whose x follows the box
// ("#Box.WorldX#+1"); render range 0 to 100.
class ReferenceScene {
 public:
  explicit ReferenceScene(bool keepHandles) {
    const COrvexObject* box =
        m_host.AddBox(XG_3dPoint(-0.5, -0.5, -0.5), XG_3dPoint(0.5, 0.5, 0.5), L"Box");
    const COrvexObject* observer =
        m_host.AddBox(XG_3dPoint(4.5, -0.5, -0.5), XG_3dPoint(5.5, 0.5, 0.5), L"Observer");
    if (box == nullptr || observer == nullptr) return;
    const GUID boxId = box->ModelObjectId();
    m_observerId = observer->ModelObjectId();
    Edit(boxId, [](CMarloSmartObject& handle) {
      for (int tick : {0, kLastTick}) {
        Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(tick);
        keyframe->AddParameter(Ids::TranslationX)->SetValue(CQvVukVariant(double(tick)));
      }
    });
    Edit(m_observerId, [](CMarloSmartObject& handle) {
      Marlo2SDK::IMarloExpression* follow = handle.Expressions()->AddExpression(Ids::TranslationX);
      follow->SetEquation(L"#Box.WorldX#+1");
      follow->SetUsage(1);
      follow->SetWeight(100);
      follow->SetSpace(1);
    });
    {
      CMarloDocumentWrapperRef document;
      auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
      if (settings == nullptr) return;
      settings->AnimationProperties()->SetStartTick(0);
      settings->AnimationProperties()->SetStopTick(kLastTick);
    }
    m_observer.emplace(m_observerId);
    if (keepHandles) {
      m_box.emplace(boxId);
      m_document.emplace(false);
    }
    m_ready = true;
  }
  ~ReferenceScene() {
    m_observer.reset();
    m_box.reset();
    m_document.reset();
    // The document settings outlive the host: leave none to later programs'
    // scenes.
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
  }

  bool Ready() const { return m_ready; }
  const GUID& ObserverId() const { return m_observerId; }
  Marlo2SDK::IMarloExpressions* Expressions() { return m_observer->Expressions(); }

 private:
  static void Edit(const GUID& id, const std::function<void(CMarloSmartObject&)>& edit) {
    CMarloSmartObject handle(id);
    handle.Animate();
    edit(handle);
  }

  orvex::testing::OrvexHostFixture m_host;
  GUID m_observerId = GUID();
  std::optional<CMarloSmartObject> m_observer;
  std::optional<CMarloSmartObject> m_box;
  std::optional<CMarloDocumentWrapperRef> m_document;
  bool m_ready = false;
};

// Runs the call at the tick in the benchmark loop. With the handles kept, a
// warm call (at the tick, and at another whose text differs) must allocate
// nothing, else the run fails naming the count.
template <class Call>
void Measure(benchmark::State& state, bool keepHandles, Call&& call) {
  if (keepHandles) {
    const std::uint64_t before = AllocationCount();
    call(kTick);
    call(kTick + 1.0);
    const std::uint64_t made = AllocationCount() - before;
    if (made != 0) {
      const std::string message =
          "a warm call allocates: " + std::to_string(made) + " allocations in two calls";
      state.SkipWithError(message.c_str());
      return;
    }
  }
  AllocationsPerCall allocations(state);
  for (auto _ : state) call(kTick);
}

bool HostIsFree(benchmark::State& state) {
  if (!OrvexApp().IsRunning()) return true;
  state.SkipWithError("a host is running already: run this benchmark on its own");
  return false;
}

void EvaluateReference(benchmark::State& state, const wchar_t* text, bool keepHandles) {
  if (!HostIsFree(state)) return;
  ReferenceScene scene(keepHandles);
  if (!scene.Ready()) {
    state.SkipWithError("the scene could not be made");
    return;
  }
  Marlo2SDK::IMarloExpressions* expressions = scene.Expressions();
  const XG_wString equation(text);
  double value = 0.0;
  if (expressions->EvaluateEquation(equation, kTick, value) != 0) {
    state.SkipWithError("the expression does not evaluate");
    return;
  }
  state.counters["value"] = value;
  Measure(state, keepHandles, [&](double tick) {
    expressions->EvaluateEquation(equation, tick, value);
    benchmark::DoNotOptimize(value);
  });
}

void BM_ReferenceWorldX(benchmark::State& state) {
  EvaluateReference(state, L"#Box.WorldX#", true);
}
BENCHMARK(BM_ReferenceWorldX);

void BM_ReferenceWorldXAndTravelDistance(benchmark::State& state) {
  EvaluateReference(state, L"#Box.WorldX#+#Box.TravelDistance#", true);
}
BENCHMARK(BM_ReferenceWorldXAndTravelDistance);

// The other kinds of reference in one text: a frame segment holding an
// object angle and a registered property of the kit.
void BM_ReferenceInASegmentAngleAndRegisteredProperty(benchmark::State& state) {
  EvaluateReference(state, L"[0-40]t[41-50]#Box.ObjectAngleZ#+#Box.Transparency#*t[51-100]1", true);
}
BENCHMARK(BM_ReferenceInASegmentAngleAndRegisteredProperty);

// No handle keeps the box's wrapper: each call builds it (once) and compiles
// its tweens again.
void BM_ReferenceWorldXWithoutLiveHandles(benchmark::State& state) {
  EvaluateReference(state, L"#Box.WorldX#", false);
}
BENCHMARK(BM_ReferenceWorldXWithoutLiveHandles);

// The observer's transform, as posing evaluates it: its x expression reads
// the box through the pre-processor.
void BM_PoseObjectFollowingAReference(benchmark::State& state) {
  if (!HostIsFree(state)) return;
  ReferenceScene scene(true);
  if (!scene.Ready()) {
    state.SkipWithError("the scene could not be made");
    return;
  }
  XG_Xform xform;
  {
    CMarloCalculateXform evaluator(scene.ObserverId(), false, false);
    if (!evaluator.Calculate(kTick, xform)) {
      state.SkipWithError("the observer cannot be posed");
      return;
    }
  }
  state.counters["x"] = xform.m_xform[0][3];
  Measure(state, true, [&](double tick) {
    XG_Xform pose;
    CMarloCalculateXform evaluator(scene.ObserverId(), false, false);
    if (evaluator.Calculate(tick, pose)) benchmark::DoNotOptimize(pose.m_xform[0][3]);
  });
}
BENCHMARK(BM_PoseObjectFollowingAReference);

}  // namespace
