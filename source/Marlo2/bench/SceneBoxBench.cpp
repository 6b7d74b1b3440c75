// The scene's bounding box: one computation over a render range of 100 ticks
// of the posing benchmark's scene (1,000 keyed boxes, 100 keys each on
// position, rotation and scale; a fifth parented two deep; a tenth aiming at
// another object), each from an empty transform cache, as after the commit
// that made the box stale. Once with nothing else holding the entities, so
// that the computation's own handles bind the wrappers and compile the
// curves; once with a handle of every object kept alive, as preview playback
// and the posing benchmark do.

#include <benchmark/benchmark.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_BoundingBox.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloAnimationProperties.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloSceneBoundingBox.h"
#include "motion/CMarloXformCache.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloSmartObject;

constexpr int kObjects = 1000;
constexpr int kKeys = 100;
constexpr int kTicksApart = 10;
constexpr int kRangeTicks = 100;

// The look-at constraint type.
constexpr GUID kLookAt = {
    0xB1C54AB5, 0xFE91, 0x41AF, {0xA5, 0x31, 0x55, 0xF6, 0xE7, 0xE9, 0x88, 0xF0}};

// The transform cache's switch is read from the registry: one of its own,
// not the user's.
const bool kOwnRegistry = [] {
  if (std::getenv("ORVEX_REGISTRY_DIR") == nullptr) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / "marlo2_bench_registry").string();
    setenv("ORVEX_REGISTRY_DIR", dir.c_str(), 0);
  }
  return true;
}();

double Wave(int i, double phase) { return std::sin(i * 0.3 + phase); }

// The posing benchmark's scene, made the same way.
class Scene {
 public:
  Scene() {
    std::vector<std::unique_ptr<CMarloSmartObject>> handles;
    for (int i = 0; i < kObjects; ++i) {
      const double x = (i % 40) * 3.0, y = (i / 40) * 3.0;
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(x, y, 0), XG_3dPoint(x + 1, y + 1, 1));
      m_ids.push_back(box->ModelObjectId());
      handles.push_back(std::make_unique<CMarloSmartObject>(m_ids.back()));
      Keyed(*handles.back(), i);
    }
    for (int i = 0; i + 2 < kObjects; i += 5) {
      handles[i + 1]->ObjectProperties()->SetParentUuid(m_ids[i + 2]);
      handles[i + 2]->ObjectProperties()->SetParentUuid(m_ids[i + 3]);
    }
    for (int i = 4; i < kObjects; i += 10) LookAt(*handles[i], m_ids[i - 1]);
    // The handles commit as they go.
    handles.clear();

    CMarloDocumentWrapperRef document;
    auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
    settings->AnimationProperties()->SetStartTick(0);
    settings->AnimationProperties()->SetStopTick(kRangeTicks);
  }

  const COrvexDoc& Doc() const { return m_host.Doc(); }
  void KeepHandles(bool keep) {
    m_kept.clear();
    if (!keep) return;
    for (const GUID& id : m_ids) m_kept.push_back(std::make_unique<CMarloSmartObject>(id));
  }

 private:
  static void Keyed(CMarloSmartObject& handle, int i) {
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

  static void LookAt(CMarloSmartObject& handle, const GUID& target) {
    Marlo2SDK::IMarloConstraint* record = handle.ObjectConstraints()->AddConstraint(target, kLookAt);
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
  std::vector<std::unique_ptr<CMarloSmartObject>> m_kept;
};

void BM_SceneBoundingBox(benchmark::State& state) {
  static Scene* scene = new Scene();
  CMarloSceneBoundingBox& sceneBox = CoreContext().SceneBoundingBox();
  XG_BoundingBox box;
  scene->KeepHandles(state.range(0) != 0);
  // Once untimed: the entity cache is built, and with the handles kept the
  // curves are compiled.
  sceneBox.MarkDirty();
  sceneBox.BoundingBox(box, scene->Doc());
  for (auto _ : state) {
    state.PauseTiming();
    ClearTransformCache();
    sceneBox.MarkDirty();
    state.ResumeTiming();
    sceneBox.BoundingBox(box, scene->Doc());
    benchmark::DoNotOptimize(box);
  }
  if (!box.IsValid()) state.SkipWithError("the scene's box is empty");
  state.counters["objects"] = kObjects;
  state.counters["ticks"] = kRangeTicks;
}
BENCHMARK(BM_SceneBoundingBox)->ArgName("handles_kept")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
