// Shape animation: the shape of a 10,000-vertex mesh (a 100 x 100 grid of
// quads) at a tick between the second and third of three shape keyframes,
// once with every vertex moving and once with a tenth of them moving (the
// others stand still, which needs no curves). A warm call must take the same
// number of allocations from the heap whatever the vertex count (the curves
// are refilled, not made, per vertex): the benchmark fails when a 60 x 60
// grid's call takes fewer than the big grid's. (Both grids' snapshots are
// larger than the first room a memory archive takes, 100,000 bytes, after
// which a copy of one takes its room in one further step.)
//
// The scene has a host of its own (this program holds no other); with a
// host already running the benchmark is skipped rather than shutting it down.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_Mesh.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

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
constexpr int kSmallSide = 60;
constexpr int kKeyTicks[] = {0, 10, 20};
constexpr double kTick = 13.5;

// The grid with its heights made by the shape's number; only every
// `movingEvery`-th vertex takes them, the others stay flat.
XG_Mesh* Grid(int side, int shape, int movingEvery) {
  auto* mesh = new XG_Mesh();
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const int index = i * side + j;
      const double height =
          index % movingEvery == 0 ? (shape + 1) * std::sin(0.1 * i + 0.2 * j * shape) : 0.0;
      mesh->AppendVertex(XG_3dPoint(i, j, height));
    }
  }
  for (int i = 0; i + 1 < side; ++i) {
    for (int j = 0; j + 1 < side; ++j) {
      const int a = i * side + j;
      mesh->AppendQuad(a, a + side, a + side + 1, a + 1);
    }
  }
  mesh->ComputeFaceNormals();
  mesh->ComputeVertexNormals();
  return mesh;
}

// The grid as an animated object of the document with its three shapes;
// null when it cannot be made.
const COrvexObject* AnimatedGrid(orvex::testing::OrvexHostFixture& host, int side,
                                 int movingEvery) {
  const COrvexObject* object = host.Doc().AddObject(Grid(side, 0, movingEvery));
  if (object == nullptr) return nullptr;
  {
    Marlo2SDK::CMarloObject handle(object);
    handle.Animate();
    for (int k = 0; k < 3; ++k) {
      const std::unique_ptr<XG_Mesh> shape(Grid(side, k, movingEvery));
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
  return host.Doc().LookupObject(object->ModelObjectId());
}

// The heap allocations of one call after a first one warmed up; -1 when the
// shape does not morph.
long long WarmCallAllocations(const COrvexObject* object, CQvVukVariant& geometry) {
  if (!CMarloMorphing(object).TweenedGeometry(kTick, geometry)) return -1;
  const std::uint64_t before = AllocationCount();
  CMarloMorphing morphing(object);
  const bool morphed = morphing.TweenedGeometry(kTick, geometry);
  const std::uint64_t after = AllocationCount();
  return morphed ? static_cast<long long>(after - before) : -1;
}

void MorphGrid(benchmark::State& state, int movingEvery) {
  if (OrvexApp().IsRunning()) {
    state.SkipWithError("a host is running already: run this benchmark on its own");
    return;
  }
  orvex::testing::OrvexHostFixture host;
  const COrvexObject* object = AnimatedGrid(host, kSide, movingEvery);
  const COrvexObject* small = AnimatedGrid(host, kSmallSide, movingEvery);
  if (object == nullptr || small == nullptr) {
    state.SkipWithError("the mesh could not be added");
    return;
  }
  CQvVukVariant geometry;
  const long long smallAllocations = WarmCallAllocations(small, geometry);
  const long long allocations = WarmCallAllocations(object, geometry);
  if (smallAllocations < 0 || allocations < 0) {
    state.SkipWithError("the shape does not morph");
    return;
  }
  if (allocations > smallAllocations) {
    const std::string message =
        "a warm call's allocations grow with the vertex count: " +
        std::to_string(smallAllocations) + " for " + std::to_string(kSmallSide * kSmallSide) +
        " vertices, " + std::to_string(allocations) + " for " + std::to_string(kSide * kSide);
    state.SkipWithError(message.c_str());
    return;
  }
  state.counters["bytes"] = static_cast<double>(geometry.BufferSize());
  AllocationsPerCall perCall(state);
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
