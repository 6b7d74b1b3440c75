// Shape animation: the shape of a 10,000-vertex mesh (a 100 x 100 grid of
// quads) at a tick between the second and third of three shape keyframes,
// once with every vertex moving and once with a tenth of them moving (the
// others stand still, which needs no curves).
//
// The scene has a host of its own; with a host already running the
// benchmark is skipped rather than shutting it down under others.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_Mesh.h>

#include <cmath>
#include <memory>

#include "AllocationCount.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "model/CMarloArchive.h"
#include "motion/CMarloMorphing.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr int kSide = 100;
constexpr int kKeyTicks[] = {0, 10, 20};
constexpr double kTick = 13.5;

// The grid with its heights made by the shape's number; only every
// `movingEvery`-th vertex takes them, the others stay flat.
XG_Mesh* Grid(int shape, int movingEvery) {
  auto* mesh = new XG_Mesh();
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const int index = i * kSide + j;
      const double height =
          index % movingEvery == 0 ? (shape + 1) * std::sin(0.1 * i + 0.2 * j * shape) : 0.0;
      mesh->AppendVertex(XG_3dPoint(i, j, height));
    }
  }
  for (int i = 0; i + 1 < kSide; ++i) {
    for (int j = 0; j + 1 < kSide; ++j) {
      const int a = i * kSide + j;
      mesh->AppendQuad(a, a + kSide, a + kSide + 1, a + 1);
    }
  }
  mesh->ComputeFaceNormals();
  mesh->ComputeVertexNormals();
  return mesh;
}

void MorphGrid(benchmark::State& state, int movingEvery) {
  if (OrvexApp().IsRunning()) {
    state.SkipWithError("a host is running already: run this benchmark on its own");
    return;
  }
  orvex::testing::OrvexHostFixture host;
  const COrvexObject* object = host.Doc().AddObject(Grid(0, movingEvery));
  if (object == nullptr) {
    state.SkipWithError("the mesh could not be added");
    return;
  }
  {
    Marlo2SDK::CMarloObject handle(object);
    handle.Animate();
    for (int k = 0; k < 3; ++k) {
      const std::unique_ptr<XG_Mesh> shape(Grid(k, movingEvery));
      CMarloArchive archive(XG_ArchiveWrite);
      archive.WriteObject(*shape);
      CQvVukVariant snapshot;
      archive.ToVariant(snapshot);
      handle.Keyframes()
          ->AddKeyframe(kKeyTicks[k])
          ->AddParameter(Ids::Geometry)
          ->SetValue(snapshot);
    }
  }
  object = host.Doc().LookupObject(object->ModelObjectId());
  CQvVukVariant geometry;
  if (!CMarloMorphing(object).TweenedGeometry(kTick, geometry)) {
    state.SkipWithError("the shape does not morph");
    return;
  }
  state.counters["bytes"] = static_cast<double>(geometry.BufferSize());
  AllocationsPerCall allocations(state);
  for (auto _ : state) {
    CMarloMorphing morphing(object);
    morphing.TweenedGeometry(kTick, geometry);
    benchmark::DoNotOptimize(geometry);
  }
}

void BM_MorphMeshEveryVertexMoving(benchmark::State& state) { MorphGrid(state, 1); }
BENCHMARK(BM_MorphMeshEveryVertexMoving)->Unit(benchmark::kMillisecond);

void BM_MorphMeshATenthMoving(benchmark::State& state) { MorphGrid(state, 10); }
BENCHMARK(BM_MorphMeshATenthMoving)->Unit(benchmark::kMillisecond);

}  // namespace
