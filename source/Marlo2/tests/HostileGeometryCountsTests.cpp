// Geometry with a damaged count, as the core meets it: in the older keyframe
// data (an object with its record as user data, the fuzz target's corpus)
// and in the geometry snapshots that keyframes carry. Each file's chunks
// claim a terabyte and one count is near the int limit; the read fails
// without ever asking for more than a modest amount of memory.

#include <gtest/gtest.h>

#include <AllocationProbe.h>
#include <COrvexObject.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_Mesh.h>
#include <XG_NurbsCurve.h>
#include <XG_NurbsSurface.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PyxoStreamFixture.h"
#include "SerialisedGeometry.h"
#include "model/CMarloArchive.h"

namespace {

using xg_testing::AllocationProbe;
using xg_testing::kModestRequest;

XG_Geometry* SmallMesh() {
  auto* mesh = new XG_Mesh();
  mesh->AppendVertex(XG_3dPoint(0, 0, 0));
  mesh->AppendVertex(XG_3dPoint(1, 0, 0));
  mesh->AppendVertex(XG_3dPoint(0, 1, 0));
  mesh->AppendTriangle(0, 1, 2);
  return mesh;
}

XG_Geometry* SmallCurve() {
  auto* curve = new XG_NurbsCurve(3, false, 2, 2);
  curve->SetCV(0, XG_3dPoint(0, 0, 0));
  curve->SetCV(1, XG_3dPoint(1, 2, 3));
  curve->MakeClampedUniformKnotVector();
  return curve;
}

XG_Geometry* SmallSurface() {
  auto* surface = new XG_NurbsSurface(3, false, 2, 2, 2, 2);
  surface->SetCV(0, 0, XG_3dPoint(0, 0, 0));
  surface->SetCV(1, 0, XG_3dPoint(1, 0, 0));
  surface->SetCV(0, 1, XG_3dPoint(0, 1, 0));
  surface->SetCV(1, 1, XG_3dPoint(1, 1, 1));
  surface->MakeClampedUniformKnotVector(0);
  surface->MakeClampedUniformKnotVector(1);
  return surface;
}

// A corpus file, and geometry of the kind it holds for a snapshot to be read
// into.
struct HostileFile {
  const char* file;
  std::function<XG_Geometry*()> target;
};

const HostileFile kHostileFiles[] = {
    {"mesh-vertex-count", SmallMesh},        {"mesh-face-count", SmallMesh},
    {"mesh-vertex-normal-count", SmallMesh}, {"mesh-face-normal-count", SmallMesh},
    {"nurbs-curve-count", SmallCurve},       {"nurbs-surface-count", SmallSurface},
};

void ExpectModest(const AllocationProbe& probe) {
  if (AllocationProbe::Available()) {
    EXPECT_LT(probe.LargestRequest(), kModestRequest) << "bytes asked for at once";
  }
}

TEST(HostileGeometryCounts, OlderKeyframeDataIsRefusedWithoutAHugeAllocation) {
  for (const HostileFile& c : kHostileFiles) {
    SCOPED_TRACE(c.file);
    const pyxo_testing::CorpusFile file = pyxo_testing::ReadCorpusFile(c.file);
    ASSERT_EQ(file.reader, pyxo_testing::CorpusFile::kObjectWithUserData);
    XG_Object* object = nullptr;
    AllocationProbe probe;
    {
      XG_BinaryMemoryArchive in(file.stream.data(), file.stream.size());
      EXPECT_FALSE(in.ReadObject(object));
    }
    ExpectModest(probe);
    EXPECT_EQ(object, nullptr);
  }
}

// A snapshot is the same object form; the object it would be read into keeps
// its geometry.
TEST(HostileGeometryCounts, GeometrySnapshotsAreRefusedWithoutAHugeAllocation) {
  for (const HostileFile& c : kHostileFiles) {
    SCOPED_TRACE(c.file);
    const pyxo_testing::CorpusFile file = pyxo_testing::ReadCorpusFile(c.file);
    COrvexObject target(c.target());
    const Bytes before = Serialised(target.Geometry());
    const XG_Geometry* geometry = target.Geometry();
    AllocationProbe probe;
    {
      CMarloArchive archive(XG_ArchiveRead, file.stream.data(), file.stream.size());
      EXPECT_FALSE(archive.ReadObjectGeometry(&target, XG_Xform::IdentityTransformation));
    }
    ExpectModest(probe);
    EXPECT_EQ(target.Geometry(), geometry);
    EXPECT_EQ(Serialised(target.Geometry()), before);
  }
}

}  // namespace
