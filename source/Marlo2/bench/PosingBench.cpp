// Posing a scene: the world transforms of 1,000 keyed objects (100 keys each
// on position, rotation and scale; a fifth of them parented two deep; a
// tenth aiming at another object with a look-at constraint) at successive
// ticks, the transform cache off and on, per tick; the same scene posed
// through SetCurrentTick, which also moves the host objects; and one
// evaluation of a keyed object with a parent.
//
// The scene keeps a handle of every object alive, as a scene refresh does,
// so that an evaluation finds each entity's wrapper and parsed settings.

#include <benchmark/benchmark.h>

#include "AllocationCount.h"

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "ZVKRegistryKey.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloXformCache.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloSmartObject;

constexpr int kObjects = 1000;
constexpr int kKeys = 100;
constexpr int kTicksApart = 10;
constexpr int kLastTick = (kKeys - 1) * kTicksApart;
// Playback steps by less than a key's spacing, and never onto a whole tick.
constexpr double kPlaybackStep = 0.37;
// With the cache on, new ticks fill it: it is emptied when the playback
// wraps, as a commit would, so that it does not grow without end.
constexpr int kTicksPerPass = 100;

// The look-at constraint type.
constexpr GUID kLookAt = {
    0xB1C54AB5, 0xFE91, 0x41AF, {0xA5, 0x31, 0x55, 0xF6, 0xE7, 0xE9, 0x88, 0xF0}};

const wchar_t kSettingsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

// The benchmark writes the cache switch: a registry of its own, not the
// user's.
const bool kOwnRegistry = [] {
  if (std::getenv("ORVEX_REGISTRY_DIR") == nullptr) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / "marlo2_bench_registry").string();
    setenv("ORVEX_REGISTRY_DIR", dir.c_str(), 0);
  }
  return true;
}();

double Wave(int i, double phase) { return std::sin(i * 0.3 + phase); }

class Scene {
 public:
  Scene() {
    m_ids.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
      const double x = (i % 40) * 3.0, y = (i / 40) * 3.0;
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(x, y, 0), XG_3dPoint(x + 1, y + 1, 1));
      m_ids.push_back(box->ModelObjectId());
      m_handles.push_back(std::make_unique<CMarloSmartObject>(m_ids.back()));
      Keyed(*m_handles.back(), i);
    }
    // Objects 5k + 1 are children of 5k + 2, which are children of 5k + 3:
    // a fifth of the scene sits two levels below its top.
    for (int i = 0; i + 2 < kObjects; i += 5) {
      Properties(i + 1).SetParentUuid(m_ids[i + 2]);
      Properties(i + 2).SetParentUuid(m_ids[i + 3]);
    }
    // Every tenth object, from 4 on, looks at the object before it.
    for (int i = 0; i < kObjects; ++i) {
      if (LooksAt(i)) LookAt(i, i - 1);
    }
    // The handles commit as they go; these read the committed data again.
    m_handles.clear();
    for (const GUID& id : m_ids) m_handles.push_back(std::make_unique<CMarloSmartObject>(id));
  }

  const std::vector<GUID>& Ids() const { return m_ids; }
  CMarloSmartObject& Handle(int i) { return *m_handles[i]; }
  bool LooksAt(int i) const { return i % 10 == 4; }
  // An object with a parent, itself with a parent.
  GUID Child() const { return m_ids[1]; }

 private:
  Marlo2SDK::IMarloObjectProperties& Properties(int i) { return *m_handles[i]->ObjectProperties(); }

  void Keyed(CMarloSmartObject& handle, int i) {
    handle.Animate();
    Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
    const struct {
      GUID id;
      double scale;
      double offset;
    } kProperties[] = {
        {Ids::TranslationX, 2, 0}, {Ids::TranslationY, 2, 0}, {Ids::TranslationZ, 2, 0},
        {Ids::RotationX, 40, 0},   {Ids::RotationY, 40, 0},   {Ids::RotationZ, 40, 0},
        {Ids::ScaleX, 0.2, 1},     {Ids::ScaleY, 0.2, 1},     {Ids::ScaleZ, 0.2, 1},
    };
    for (int k = 0; k < kKeys; ++k) {
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->AddKeyframe(k * kTicksApart);
      int p = 0;
      for (const auto& property : kProperties) {
        keyframe->AddParameter(property.id)
            ->SetValue(CQvVukVariant(property.offset + property.scale * Wave(k, i + p++)));
      }
    }
  }

  void LookAt(int i, int target) {
    CMarloSmartObject& handle = *m_handles[i];
    Marlo2SDK::IMarloConstraint* record =
        handle.ObjectConstraints()->AddConstraint(m_ids[target], kLookAt);
    if (record == nullptr) return;
    handle.ObjectProperties()->SetTransformType(
        Marlo2SDK::IMarloObjectProperties::TransformConstrained);
    const GUID constraintId = record->Id();
    for (int k : {0, kKeys - 1}) {
      Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(k * kTicksApart);
      keyframe->AddConstraintParameter(constraintId)->SetWeight(100);
    }
  }

  orvex::testing::OrvexHostFixture m_host;
  std::vector<GUID> m_ids;
  std::vector<std::unique_ptr<CMarloSmartObject>> m_handles;
};

// The scene, its curves compiled by one evaluation of every object, so that
// the benchmarks time playback rather than the first look at the keys.
Scene& TheScene() {
  static Scene* scene = [] {
    auto* made = new Scene();
    for (const GUID& id : made->Ids()) {
      XG_Xform xform;
      CMarloCalculateXform evaluator(id, false, false);
      (void)evaluator.Calculate(1.5, xform);
    }
    return made;
  }();
  return *scene;
}

void SwitchCache(bool on) {
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, L"UseTransformCache", on ? 1 : 0);
  ReadTransformCacheSwitch();
  ClearTransformCache();
}

// One playback step: each entity's transform at the tick, evaluated as the
// posing does (cache as switched, parents included); the sum keeps the work.
double TransformsAt(const std::vector<GUID>& ids, double tick) {
  double checksum = 0.0;
  for (const GUID& id : ids) {
    XG_Xform xform;
    CMarloCalculateXform evaluator(id, true, false);
    if (evaluator.Calculate(tick, xform)) checksum += xform[0][3];
  }
  return checksum;
}

// The transforms of the whole scene at successive ticks, as posing computes
// them: one tick per iteration.
void BM_SceneTransformsPerTick(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(state.range(0) != 0);
  const std::vector<GUID>& ids = scene.Ids();
  int step = 0;
  double checksum = 0.0;
  {
    AllocationsPerCall allocations(state, kObjects);
    for (auto _ : state) {
      const double tick = (step % kTicksPerPass) * kPlaybackStep * 25.0 + 0.5;
      if (++step % kTicksPerPass == 0) ClearTransformCache();
      checksum += TransformsAt(ids, tick);
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["objects"] = kObjects;
  SwitchCache(true);
}
BENCHMARK(BM_SceneTransformsPerTick)
    ->ArgName("cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The same playback over the objects without a constraint (nine in ten),
// cache off: keyed motion and parents alone, which allocate nothing.
void BM_UnconstrainedTransformsPerTick(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(false);
  std::vector<GUID> ids;
  for (int i = 0; i < kObjects; ++i) {
    if (!scene.LooksAt(i)) ids.push_back(scene.Ids()[i]);
  }
  int step = 0;
  double checksum = 0.0;
  {
    AllocationsPerCall allocations(state, static_cast<std::int64_t>(ids.size()));
    for (auto _ : state) {
      const double tick = (step++ % kTicksPerPass) * kPlaybackStep * 25.0 + 0.5;
      checksum += TransformsAt(ids, tick);
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["objects"] = static_cast<double>(ids.size());
  SwitchCache(true);
}
BENCHMARK(BM_UnconstrainedTransformsPerTick)->Unit(benchmark::kMillisecond);

// Playback over the same ten ticks again and again: with the cache on every
// evaluation after the first pass is a hit.
void BM_SceneTransformsReplayed(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(state.range(0) != 0);
  const std::vector<GUID>& ids = scene.Ids();
  int step = 0;
  double checksum = 0.0;
  {
    AllocationsPerCall allocations(state, kObjects);
    for (auto _ : state) {
      const double tick = (step++ % 10) * kPlaybackStep + 100.0;
      checksum += TransformsAt(ids, tick);
    }
  }
  benchmark::DoNotOptimize(checksum);
  SwitchCache(true);
}
BENCHMARK(BM_SceneTransformsReplayed)
    ->ArgName("cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The whole scene posed through SetCurrentTick: the transforms, and the host
// moving every object (geometry and user data) to its pose.
void BM_SceneSetCurrentTick(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(true);
  int step = 0;
  for (auto _ : state) {
    const double tick = std::fmod(step++ * kPlaybackStep * 25.0, kLastTick);
    for (int i = 0; i < kObjects; ++i) scene.Handle(i).SetCurrentTick(tick);
    if (step % kTicksPerPass == 0) ClearTransformCache();
  }
  ClearTransformCache();
}
BENCHMARK(BM_SceneSetCurrentTick)->Unit(benchmark::kMillisecond)->Iterations(2);

// One evaluation of a keyed object whose parent has a parent, uncached.
void BM_CalculateKeyedChild(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(false);
  const GUID child = scene.Child();
  int step = 0;
  double checksum = 0.0;
  {
    AllocationsPerCall allocations(state);
    for (auto _ : state) {
      XG_Xform xform;
      CMarloCalculateXform evaluator(child, false, false);
      if (evaluator.Calculate(std::fmod(step++ * kPlaybackStep, kLastTick), xform)) {
        checksum += xform[0][3];
      }
    }
  }
  benchmark::DoNotOptimize(checksum);
  SwitchCache(true);
}
BENCHMARK(BM_CalculateKeyedChild);

}  // namespace
