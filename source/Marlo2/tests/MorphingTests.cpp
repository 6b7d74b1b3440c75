// Shapes keyed as geometry snapshots: the shape between keyframes for each
// kind of geometry, the stored shape on a keyframe, snapshots that cannot be
// read or do not match, posing, saving and opening a posed shape, and moving
// every snapshot with the object.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_3dVector.h>
#include <XG_4dPoint.h>
#include <XG_Brep.h>
#include <XG_Mesh.h>
#include <XG_NurbsCurve.h>
#include <XG_NurbsSurface.h>
#include <XG_PointCloud.h>
#include <XG_Xform.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "CQvVukVariant.h"
#include "GeometryKeyValue.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "SerialisedGeometry.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloArchive.h"
#include "model/CMarloDocumentWrapper.h"
#include "motion/CMarloMorphing.h"
#include "motion/CMarloXformCache.h"
#include "shell/CMarlo2PlugIn.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloObject;

constexpr UINT kMismatchText = 1000;

// ---- Snapshots and what they hold

Bytes BytesOf(const CQvVukVariant& value) {
  std::size_t count = 0;
  const auto* bytes = static_cast<const unsigned char*>(value.AsBuffer(&count));
  return bytes != nullptr ? Bytes(bytes, bytes + count) : Bytes();
}

std::unique_ptr<XG_Object> Read(const CQvVukVariant& value) {
  const Bytes bytes = BytesOf(value);
  if (bytes.empty()) return nullptr;
  CMarloArchive archive(XG_ArchiveRead, bytes.data(), bytes.size());
  XG_Object* object = nullptr;
  if (!archive.ReadObject(object)) return nullptr;
  return std::unique_ptr<XG_Object>(object);
}

// The control points as the morph moves them: homogeneous for NURBS forms, a
// brep's by its face's NURBS surface.
std::vector<XG_4dPoint> ControlPoints(const XG_Object* object) {
  std::vector<XG_4dPoint> points;
  if (const auto* brep = XG_Brep::Cast(object)) {
    std::unique_ptr<XG_NurbsSurface> face(brep->Face(0)->NurbsSurface());
    return ControlPoints(face.get());
  }
  if (const auto* cloud = XG_PointCloud::Cast(object)) {
    for (int i = 0; i < cloud->PointCount(); ++i) {
      const XG_3dPoint& p = cloud->Points()[i];
      points.emplace_back(p.x, p.y, p.z, 1.0);
    }
  } else if (const auto* curve = XG_NurbsCurve::Cast(object)) {
    for (int i = 0; i < curve->CVCount(); ++i) curve->GetCV(i, points.emplace_back());
  } else if (const auto* surface = XG_NurbsSurface::Cast(object)) {
    for (int i = 0; i < surface->CVCount(0); ++i) {
      for (int j = 0; j < surface->CVCount(1); ++j) surface->GetCV(i, j, points.emplace_back());
    }
  } else if (const auto* mesh = XG_Mesh::Cast(object)) {
    for (int i = 0; i < mesh->VertexCount(); ++i) {
      const XG_3fPoint& v = mesh->m_V[i];
      points.emplace_back(v.x, v.y, v.z, 1.0);
    }
  }
  return points;
}

// ---- Shapes of each kind; s changes the places (and weights) of their
// control points, never their number.

XG_PointCloud* Cloud(double s) {
  auto* cloud = new XG_PointCloud();
  cloud->AppendPoint(XG_3dPoint(0, 0, 0));
  cloud->AppendPoint(XG_3dPoint(1 + s, 2, 3 * s));
  cloud->AppendPoint(XG_3dPoint(-4 * s, 5, 6));
  return cloud;
}

// A rational cubic whose weights change with s as well.
XG_NurbsCurve* RationalCurve(double s, int count = 5) {
  auto* curve = new XG_NurbsCurve(3, true, 4, count);
  for (int i = 0; i < count; ++i) {
    const double w = 1.0 + 0.5 * i + s;
    curve->SetCV(i, XG_4dPoint(i * w, (i % 2) * (1 + s) * w, s * w, w));
  }
  curve->MakeClampedUniformKnotVector();
  return curve;
}

XG_NurbsSurface* Patch(double s) {
  auto* surface = new XG_NurbsSurface(3, false, 2, 3, 2, 3);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) surface->SetCV(i, j, XG_3dPoint(4 * i, 2 * j, (i + j) * s));
  }
  surface->MakeClampedUniformKnotVector(0);
  surface->MakeClampedUniformKnotVector(1);
  return surface;
}

XG_Brep* Polysurface(double s, int faces = 1) {
  auto* brep = new XG_Brep();
  for (int f = 0; f < faces; ++f) {
    std::unique_ptr<XG_NurbsSurface> surface(Patch(s + f));
    brep->AddFace(*surface);
  }
  return brep;
}

// A pyramid: a square base and an apex that rises with s, with normals.
XG_Mesh* Pyramid(double s) {
  auto* mesh = new XG_Mesh();
  for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(2, 0, 0), XG_3dPoint(2, 2, 0),
                              XG_3dPoint(0, 2, 0), XG_3dPoint(1, 1, 1 + s)}) {
    mesh->AppendVertex(p);
  }
  mesh->AppendQuad(0, 3, 2, 1);
  for (int i = 0; i < 4; ++i) mesh->AppendTriangle(i, (i + 1) % 4, 4);
  mesh->ComputeFaceNormals();
  mesh->ComputeVertexNormals();
  return mesh;
}

XG_Xform Translation(double x, double y, double z) {
  XG_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

// ---- The fixture: a host with a document, shapes added and keyed through
// short-lived handles.

class MorphingTest : public ::testing::Test {
 protected:
  MorphingTest() {
    ClearTransformCache();
    host.ClearPrinted();
  }
  ~MorphingTest() override { ClearTransformCache(); }

  GUID Add(XG_Geometry* geometry) {
    const COrvexObject* object = host.Doc().AddObject(geometry);
    EXPECT_NE(nullptr, object);
    return object != nullptr ? object->ModelObjectId() : GUID();
  }
  // Keys each snapshot at its tick; a null variant keys the parameter
  // without a value.
  void KeyShapes(const GUID& id, const std::vector<std::pair<int, CQvVukVariant>>& shapes) {
    CMarloObject handle(id);
    handle.Animate();
    for (const auto& [tick, value] : shapes) {
      Marlo2SDK::IMarloKeyframeParameter* parameter =
          handle.Keyframes()->AddKeyframe(tick)->AddParameter(Ids::Geometry);
      ASSERT_NE(nullptr, parameter);
      if (!value.IsNull()) parameter->SetValue(value);
    }
  }
  CQvVukVariant Tweened(const GUID& id, double tick) {
    CMarloObject handle(id);
    return handle.HandleBuffer(tick, Ids::Geometry);
  }
  CQvVukVariant Stored(const GUID& id, int tick) {
    CMarloObject handle(id);
    return handle.Keyframes()->Keyframe(tick)->Parameter(Ids::Geometry)->Value();
  }
  const COrvexObject* Object(const GUID& id) { return host.Doc().LookupObject(id); }
  bool PrintedMismatch() {
    const std::wstring text = LocalizedStrings().LookupString(kMismatchText).AsWide();
    return !text.empty() && host.Printed().find(text) != std::wstring::npos;
  }

  orvex::testing::OrvexHostFixture host;
};

// Between two keyframes every control point goes straight from its first
// place to its second at an even pace, homogeneous coordinates and weights
// alike; the shape keeps its kind and comes out valid.
TEST_F(MorphingTest, EachKindMorphsHalfWayAtTheMiddleTick) {
  const struct {
    const char* what;
    std::function<XG_Geometry*(double)> make;
  } cases[] = {
      {"point cloud", [](double s) { return Cloud(s); }},
      {"rational curve", [](double s) { return RationalCurve(s); }},
      {"surface", [](double s) { return Patch(s); }},
      {"single-face brep", [](double s) { return Polysurface(s); }},
      {"mesh with normals", [](double s) { return Pyramid(s); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<XG_Geometry> first(c.make(0.0));
    const std::unique_ptr<XG_Geometry> last(c.make(2.0));
    const GUID id = Add(c.make(0.0));
    KeyShapes(id, {{0, Snapshot(*first)}, {10, Snapshot(*last)}});

    const std::unique_ptr<XG_Object> morphed = Read(Tweened(id, 5.0));
    ASSERT_NE(nullptr, morphed);
    EXPECT_EQ(first->ClassId(), morphed->ClassId());
    EXPECT_TRUE(morphed->IsValid());
    const std::vector<XG_4dPoint> a = ControlPoints(first.get());
    const std::vector<XG_4dPoint> b = ControlPoints(last.get());
    const std::vector<XG_4dPoint> m = ControlPoints(morphed.get());
    ASSERT_EQ(a.size(), m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
      SCOPED_TRACE(i);
      // Meshes hold single-precision vertices.
      const double tolerance = XG_Mesh::Cast(morphed.get()) != nullptr ? 1e-6 : 1e-9;
      EXPECT_NEAR(0.5 * (a[i].x + b[i].x), m[i].x, tolerance);
      EXPECT_NEAR(0.5 * (a[i].y + b[i].y), m[i].y, tolerance);
      EXPECT_NEAR(0.5 * (a[i].z + b[i].z), m[i].z, tolerance);
      EXPECT_NEAR(0.5 * (a[i].w + b[i].w), m[i].w, 1e-9);
    }
    if (const XG_Mesh* mesh = XG_Mesh::Cast(morphed.get())) {
      // Normals that fit the new vertices: the apex stands at 2, so the
      // side faces rise 2 over 1 and the apex's normal points straight up.
      ASSERT_TRUE(mesh->HasVertexNormals());
      EXPECT_NEAR(1.0, mesh->m_N[4].z, 1e-6);
      ASSERT_TRUE(mesh->HasFaceNormals());
      EXPECT_NEAR(1.0 / std::sqrt(5.0), mesh->m_FN[1].z, 1e-6);
    }
    EXPECT_FALSE(PrintedMismatch());
  }
}

// Three keyframes: the control points follow the same path and travel as a
// position keyed with the same points does.
TEST_F(MorphingTest, ControlPointsTravelAsPositionsDo) {
  const double heights[] = {0.0, 3.0, 1.0};
  const int ticks[] = {0, 4, 20};
  const GUID shape = Add(Pyramid(0.0));
  const GUID mover = Add(Cloud(0.0));
  std::vector<std::pair<int, CQvVukVariant>> shapes;
  for (int k = 0; k < 3; ++k) {
    const std::unique_ptr<XG_Mesh> pyramid(Pyramid(heights[k]));
    shapes.emplace_back(ticks[k], Snapshot(*pyramid));
    CMarloObject handle(mover);
    handle.Animate();
    handle.SetParameter(Ids::Translation, ticks[k],
                        CQvVukVariant(XG_3dVector(1, 1, 1 + heights[k])), false);
  }
  KeyShapes(shape, shapes);
  for (double tick : {1.5, 4.0, 9.25, 19.0}) {
    SCOPED_TRACE(tick);
    const std::unique_ptr<XG_Object> morphed = Read(Tweened(shape, tick));
    ASSERT_NE(nullptr, morphed);
    CMarloObject handle(mover);
    const XG_3dVector apex = handle.TweenedValue(tick, Ids::Translation).AsVector3d();
    const XG_4dPoint vertex = ControlPoints(morphed.get())[4];
    EXPECT_NEAR(apex.x, vertex.x, 1e-6);
    EXPECT_NEAR(apex.y, vertex.y, 1e-6);
    EXPECT_NEAR(apex.z, vertex.z, 1e-6);
  }
}

// Points that stand still keep their place exactly, however the others move,
// and a shape that never changes stays as it is: a path of no length is never
// travelled into NaN.
TEST_F(MorphingTest, PointsThatStandStillKeepTheirPlace) {
  const GUID moving = Add(Pyramid(0.0));
  const GUID still = Add(Pyramid(0.0));
  const std::unique_ptr<XG_Mesh> flat(Pyramid(0.0));
  const std::unique_ptr<XG_Mesh> high(Pyramid(4.0));
  KeyShapes(moving, {{0, Snapshot(*flat)}, {5, Snapshot(*high)}, {10, Snapshot(*flat)}});
  KeyShapes(still, {{0, Snapshot(*flat)}, {5, Snapshot(*flat)}, {10, Snapshot(*flat)}});
  for (double tick : {2.5, 7.5}) {
    SCOPED_TRACE(tick);
    const std::unique_ptr<XG_Object> morphed = Read(Tweened(moving, tick));
    ASSERT_NE(nullptr, morphed);
    const std::vector<XG_4dPoint> points = ControlPoints(morphed.get());
    const std::vector<XG_4dPoint> base = ControlPoints(flat.get());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(base[i].x, points[i].x);
      EXPECT_EQ(base[i].y, points[i].y);
      EXPECT_EQ(base[i].z, points[i].z);
    }
    EXPECT_GT(points[4].z, 1.0);

    const std::unique_ptr<XG_Object> unchanged = Read(Tweened(still, tick));
    ASSERT_NE(nullptr, unchanged);
    EXPECT_EQ(ControlPoints(flat.get()).size(), ControlPoints(unchanged.get()).size());
    const std::vector<XG_4dPoint> same = ControlPoints(unchanged.get());
    for (std::size_t i = 0; i < same.size(); ++i) {
      EXPECT_EQ(base[i].x, same[i].x);
      EXPECT_EQ(base[i].y, same[i].y);
      EXPECT_EQ(base[i].z, same[i].z);
    }
  }
}

// On a keyframe's tick the stored snapshot is the answer, byte for byte; with
// one keyframe it is the answer at every tick.
TEST_F(MorphingTest, AKeyframesTickGivesItsStoredSnapshot) {
  const std::unique_ptr<XG_NurbsCurve> first(RationalCurve(0.0));
  const std::unique_ptr<XG_NurbsCurve> last(RationalCurve(1.0));
  const GUID id = Add(RationalCurve(0.0));
  KeyShapes(id, {{0, Snapshot(*first)}, {10, Snapshot(*last)}});
  const Bytes stored = BytesOf(Stored(id, 10));
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored, BytesOf(Tweened(id, 10.0)));
  EXPECT_EQ(stored, BytesOf(Tweened(id, 10.0000000005)));
  EXPECT_EQ(BytesOf(Stored(id, 0)), BytesOf(Tweened(id, 0.0)));
  // Past the last keyframe the shape is the last one, though not its bytes.
  EXPECT_EQ(ControlPoints(last.get()).size(), ControlPoints(Read(Tweened(id, 30.0)).get()).size());

  const GUID single = Add(Cloud(0.0));
  const std::unique_ptr<XG_PointCloud> only(Cloud(3.0));
  KeyShapes(single, {{4, Snapshot(*only)}});
  for (double tick : {-2.0, 4.0, 7.3})
    EXPECT_EQ(BytesOf(Stored(single, 4)), BytesOf(Tweened(single, tick)));

  // No geometry keyframe: nothing to give.
  const GUID plain = Add(Cloud(0.0));
  KeyShapes(plain, {});
  EXPECT_TRUE(Tweened(plain, 5.0).IsNull());
}

// Snapshots that cannot be read or do not fit the others print the notice
// and give no shape: the object keeps the one it has, also when posed.
TEST_F(MorphingTest, SnapshotsThatDoNotFitPrintTheNoticeAndKeepTheShape) {
  const unsigned char garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::unique_ptr<XG_NurbsCurve> fiveCvs(RationalCurve(0.0));
  const std::unique_ptr<XG_NurbsCurve> sixCvs(RationalCurve(1.0, 6));
  const std::unique_ptr<XG_Mesh> pyramid(Pyramid(1.0));
  const std::unique_ptr<XG_Brep> twoFaces(Polysurface(1.0, 2));
  // A snapshot cut short: its stored counts promise more than the bytes hold.
  Bytes cut = BytesOf(Snapshot(*pyramid));
  cut.resize(cut.size() / 2);
  const struct {
    const char* what;
    std::function<XG_Geometry*()> make;
    CQvVukVariant first;
    CQvVukVariant second;
  } cases[] = {
      {"curves of different control-vertex counts", [] { return RationalCurve(0.0); },
       Snapshot(*fiveCvs), Snapshot(*sixCvs)},
      {"the object's curve fits no snapshot", [] { return RationalCurve(0.0, 7); },
       Snapshot(*fiveCvs), Snapshot(*fiveCvs)},
      {"bytes that are no geometry", [] { return Pyramid(0.0); }, Snapshot(*pyramid),
       CQvVukVariant(garbage, sizeof garbage)},
      {"a snapshot cut short", [] { return Pyramid(0.0); }, Snapshot(*pyramid),
       CQvVukVariant(cut.data(), cut.size())},
      {"a snapshot of another kind", [] { return Pyramid(0.0); }, Snapshot(*pyramid),
       Snapshot(*fiveCvs)},
      {"a brep snapshot of two faces", [] { return Polysurface(0.0); },
       Snapshot(*std::unique_ptr<XG_Brep>(Polysurface(0.0))), Snapshot(*twoFaces)},
      {"a mesh keyframe without a value", [] { return Pyramid(0.0); }, Snapshot(*pyramid),
       CQvVukVariant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID id = Add(c.make());
    KeyShapes(id, {{0, c.first}, {10, c.second}});
    const Bytes before = Serialised(Object(id)->Geometry());
    host.ClearPrinted();
    EXPECT_TRUE(Tweened(id, 5.0).IsNull());
    EXPECT_TRUE(PrintedMismatch()) << host.Printed();

    CMarloObject(id).SetCurrentTick(5.0);
    EXPECT_EQ(before, Serialised(Object(id)->Geometry()));
  }
}

// Kinds that do not morph give nothing and print nothing: a polysurface of
// two faces, and geometry that takes no snapshots.
TEST_F(MorphingTest, APolysurfaceOfTwoFacesIsNotMorphed) {
  const std::unique_ptr<XG_Brep> a(Polysurface(0.0, 2));
  const std::unique_ptr<XG_Brep> b(Polysurface(1.0, 2));
  const GUID id = Add(Polysurface(0.0, 2));
  KeyShapes(id, {{0, Snapshot(*a)}, {10, Snapshot(*b)}});
  const Bytes before = Serialised(Object(id)->Geometry());
  EXPECT_TRUE(Tweened(id, 5.0).IsNull());
  CMarloObject(id).SetCurrentTick(5.0);
  EXPECT_EQ(before, Serialised(Object(id)->Geometry()));
  EXPECT_FALSE(PrintedMismatch());

  // Anything but the geometry property has no buffer value here.
  CMarloObject handle(id);
  EXPECT_TRUE(handle.HandleBuffer(5.0, Ids::TranslationX).IsNull());
}

// A curve keyframe without a value is passed over: the curve is not morphed
// but written out as it is.
TEST_F(MorphingTest, ACurveKeyframeWithoutAValueLeavesTheCurveAsItIs) {
  const std::unique_ptr<XG_NurbsCurve> first(RationalCurve(0.0));
  const std::unique_ptr<XG_NurbsCurve> last(RationalCurve(1.0));
  const GUID id = Add(RationalCurve(0.5));
  KeyShapes(id, {{0, Snapshot(*first)}, {5, CQvVukVariant()}, {10, Snapshot(*last)}});
  const std::unique_ptr<XG_Object> result = Read(Tweened(id, 2.5));
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(Serialised(Object(id)->Geometry()), Serialised(result.get()));
  EXPECT_FALSE(PrintedMismatch());
}

// Posing replaces the object by one of the morphed shape placed where the
// animation has it: the shape read through the animation transform, then
// moved to the pose.
TEST_F(MorphingTest, PosingGivesTheObjectTheMorphedShapeAtItsPose) {
  const std::unique_ptr<XG_Mesh> flat(Pyramid(0.0));
  const std::unique_ptr<XG_Mesh> high(Pyramid(2.0));
  const GUID id = Add(Pyramid(0.0));
  KeyShapes(id, {{0, Snapshot(*flat)}, {10, Snapshot(*high)}});
  {
    CMarloObject handle(id);
    handle.SetParameter(Ids::TranslationX, 0, CQvVukVariant(0.0), false);
    handle.SetParameter(Ids::TranslationX, 10, CQvVukVariant(10.0), false);
  }
  const COrvexObject* before = Object(id);
  CMarloObject(id).SetCurrentTick(5.0);
  const COrvexObject* posed = Object(id);
  ASSERT_NE(nullptr, posed);
  EXPECT_NE(before, posed);
  const XG_Mesh* mesh = XG_Mesh::Cast(posed->Geometry());
  ASSERT_NE(nullptr, mesh);
  ASSERT_TRUE(mesh->HasVertexNormals());
  XG_3dPoint apex = mesh->Vertex(4);
  EXPECT_NEAR(6.0, apex.x, 1e-6);
  EXPECT_NEAR(2.0, apex.z, 1e-6);

  // Posed again at another tick, the shape is read through the transform the
  // animation put the object at, so it does not move twice.
  CMarloObject(id).SetCurrentTick(10.0);
  mesh = XG_Mesh::Cast(Object(id)->Geometry());
  ASSERT_NE(nullptr, mesh);
  apex = mesh->Vertex(4);
  EXPECT_NEAR(11.0, apex.x, 1e-6);
  EXPECT_NEAR(3.0, apex.z, 1e-6);
  EXPECT_NEAR(10.0, mesh->Vertex(0).x, 1e-6);
}

// A handle kept alive poses shapes keyed after poses that found none, and
// stops morphing once they are gone, whichever handle changed the keys.
TEST_F(MorphingTest, ShapesKeyedOrDeletedBetweenPosesAreSeenByTheNextPose) {
  const std::unique_ptr<XG_PointCloud> first(Cloud(0.0));
  const std::unique_ptr<XG_PointCloud> last(Cloud(2.0));
  const GUID id = Add(Cloud(0.0));
  CMarloObject kept(id);
  kept.Animate();
  kept.SetParameter(Ids::TranslationZ, 0, CQvVukVariant(0.0), false);
  kept.SetParameter(Ids::TranslationZ, 10, CQvVukVariant(4.0), false);
  kept.SetCurrentTick(5.0);
  const XG_PointCloud* cloud = XG_PointCloud::Cast(Object(id)->Geometry());
  ASSERT_NE(nullptr, cloud);
  EXPECT_NEAR(1.0, cloud->Points()[1].x, 1e-9);

  KeyShapes(id, {{0, Snapshot(*first)}, {10, Snapshot(*last)}});
  kept.SetCurrentTick(5.0);
  cloud = XG_PointCloud::Cast(Object(id)->Geometry());
  ASSERT_NE(nullptr, cloud);
  EXPECT_NEAR(2.0, cloud->Points()[1].x, 1e-9);
  EXPECT_NEAR(5.0, cloud->Points()[1].z, 1e-9);

  {
    CMarloObject other(id);
    for (int tick : {0, 10}) {
      ASSERT_TRUE(other.Keyframes()->Keyframe(tick)->DeleteParameter(Ids::Geometry));
    }
  }
  kept.SetCurrentTick(10.0);
  // Only moved: no shape is read in, so the points keep the half-way shape
  // (the last one keyed would put the second point at (3, 2, 6) from the
  // first).
  cloud = XG_PointCloud::Cast(Object(id)->Geometry());
  ASSERT_NE(nullptr, cloud);
  const XG_3dVector apart = cloud->Points()[1] - cloud->Points()[0];
  EXPECT_NEAR(2.0, apart.x, 1e-9);
  EXPECT_NEAR(2.0, apart.y, 1e-9);
  EXPECT_NEAR(3.0, apart.z, 1e-9);
  EXPECT_NEAR(4.0, cloud->Points()[0].z, 1e-9);
}

// A handle whose changes are not written yet poses with them: they go into
// the object before it is replaced, and nothing is lost with the old object.
TEST_F(MorphingTest, PendingChangesAreWrittenBeforeTheShapeIsPosed) {
  const std::unique_ptr<XG_PointCloud> first(Cloud(0.0));
  const std::unique_ptr<XG_PointCloud> last(Cloud(2.0));
  const GUID id = Add(Cloud(0.0));
  {
    CMarloObject handle(id);
    handle.Animate();
    handle.SetParameter(Ids::Geometry, 0, Snapshot(*first), false);
    handle.SetParameter(Ids::Geometry, 10, Snapshot(*last), false);
    handle.SetParameter(Ids::TranslationZ, 0, CQvVukVariant(0.0), false);
    handle.SetParameter(Ids::TranslationZ, 10, CQvVukVariant(4.0), false);
    handle.SetCurrentTick(5.0);
    // Still usable after the object was replaced under it.
    EXPECT_EQ(2, handle.Keyframes()->KeyframeCount(Ids::Geometry));
  }
  const XG_PointCloud* cloud = XG_PointCloud::Cast(Object(id)->Geometry());
  ASSERT_NE(nullptr, cloud);
  // Half way: (2, 2, 3) moved up by 2.
  EXPECT_NEAR(2.0, cloud->Points()[1].x, 1e-9);
  EXPECT_NEAR(5.0, cloud->Points()[1].z, 1e-9);
  EXPECT_EQ(BytesOf(Snapshot(*last)), BytesOf(Stored(id, 10)));
}

TEST_F(MorphingTest, TransformMorphKeyframesMovesEverySnapshot) {
  const GUID id = Add(Patch(0.0));
  std::vector<std::unique_ptr<XG_NurbsSurface>> shapes;
  std::vector<std::pair<int, CQvVukVariant>> keys;
  for (int k = 0; k < 3; ++k) {
    shapes.emplace_back(Patch(k));
    keys.emplace_back(5 * k, Snapshot(*shapes.back()));
  }
  KeyShapes(id, keys);
  {
    // A keyframe that holds other values only is left alone.
    CMarloObject handle(id);
    handle.SetParameter(Ids::TranslationX, 7, CQvVukVariant(1.0), false);
  }
  const XG_Xform move = Translation(1, -2, 3);
  {
    CMarloObject handle(id);
    TransformMorphKeyframes(Object(id), handle, move);
  }
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(shapes[k]->Transform(move));
    EXPECT_EQ(Serialised(shapes[k].get()), Serialised(Read(Stored(id, 5 * k)).get()));
  }
  CMarloObject handle(id);
  EXPECT_EQ(nullptr, handle.Keyframes()->Keyframe(7)->Parameter(Ids::Geometry));

  // A snapshot that does not read keeps its bytes.
  const unsigned char garbage[] = {9, 9, 9};
  KeyShapes(id, {{5, CQvVukVariant(garbage, sizeof garbage)}});
  {
    CMarloObject mover(id);
    TransformMorphKeyframes(Object(id), mover, move);
  }
  EXPECT_EQ(Bytes(garbage, garbage + sizeof garbage), BytesOf(Stored(id, 5)));
}

// A shape-keyed polysurface moved (outside animate mode: the object and its
// snapshots by the same transform) is shown where it was moved at its
// keyframes' ticks, however many faces it has: the shape at such a tick is
// the stored one. Only one face morphs between them.
TEST_F(MorphingTest, AMovedPolysurfaceKeepsItsPlaceAtItsKeyframesTicks) {
  for (int faces : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(faces) + " faces");
    const std::unique_ptr<XG_Brep> first(Polysurface(0.0, faces));
    const std::unique_ptr<XG_Brep> last(Polysurface(1.0, faces));
    const GUID id = Add(Polysurface(0.0, faces));
    KeyShapes(id, {{0, Snapshot(*first)}, {10, Snapshot(*last)}});

    const XG_Xform move = Translation(20, -5, 2);
    ASSERT_NE(nullptr, host.Doc().TransformObject(Object(id), move));
    {
      CMarloObject handle(id);
      TransformMorphKeyframes(Object(id), handle, move);
    }
    for (const auto& [tick, shape] : {std::pair{0, first.get()}, std::pair{10, last.get()}}) {
      SCOPED_TRACE(tick);
      std::unique_ptr<XG_Brep> moved(shape->Duplicate());
      ASSERT_TRUE(moved->Transform(move));
      EXPECT_EQ(Serialised(moved.get()), Serialised(Read(Stored(id, tick)).get()));
      EXPECT_EQ(Serialised(moved.get()), Serialised(Read(Tweened(id, tick)).get()));
    }
    EXPECT_EQ(faces == 1, !Tweened(id, 5.0).IsNull());
    EXPECT_FALSE(PrintedMismatch());
  }
}

TEST(MeshVertexNormals, SumTheFacesAroundEachVertexAndPointUpWhereTheyCancel) {
  // Two triangles folded at 90 degrees over the x axis, and a triangle whose
  // corners lie on one line: its own vertex 6 has no direction.
  XG_Mesh mesh;
  for (const XG_3dPoint& p :
       {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(0, 1, 0), XG_3dPoint(0, 0, 1),
        XG_3dPoint(5, 5, 5), XG_3dPoint(6, 6, 6), XG_3dPoint(7, 7, 7)}) {
    mesh.AppendVertex(p);
  }
  mesh.AppendTriangle(0, 1, 2);
  mesh.AppendTriangle(0, 3, 1);
  mesh.AppendTriangle(4, 5, 6);
  EXPECT_FALSE(mesh.ComputeVertexNormals());
  ASSERT_TRUE(ComputeMeshVertexNormals(mesh));
  ASSERT_TRUE(mesh.HasVertexNormals());
  ASSERT_TRUE(mesh.HasFaceNormals());
  const auto near = [](const XG_3fVector& n, double x, double y, double z) {
    return std::fabs(n.x - x) < 1e-6 && std::fabs(n.y - y) < 1e-6 && std::fabs(n.z - z) < 1e-6;
  };
  const double r = std::sqrt(0.5);
  EXPECT_TRUE(near(mesh.m_N[0], 0, r, r));
  EXPECT_TRUE(near(mesh.m_N[2], 0, 0, 1));
  EXPECT_TRUE(near(mesh.m_N[3], 0, 1, 0));
  for (int i : {4, 5, 6}) EXPECT_TRUE(near(mesh.m_N[i], 0, 0, 1)) << i;

  // A quad counts its fourth vertex.
  XG_Mesh quad;
  for (const XG_3dPoint& p :
       {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(1, 0, 1), XG_3dPoint(0, 0, 1)}) {
    quad.AppendVertex(p);
  }
  quad.AppendQuad(0, 1, 2, 3);
  ASSERT_TRUE(ComputeMeshVertexNormals(quad));
  EXPECT_TRUE(near(quad.m_N[3], 0, -1, 0));

  XG_Mesh empty;
  EXPECT_FALSE(ComputeMeshVertexNormals(empty));
  empty.AppendVertex(XG_3dPoint(0, 0, 0));
  EXPECT_FALSE(ComputeMeshVertexNormals(empty));
}

// A mesh whose morphed vertices fold a face flat still gets normals: the
// vertex that only that face uses points up.
TEST_F(MorphingTest, DegenerateVerticesOfAMorphedMeshPointUp) {
  const auto make = [](double s) {
    auto* mesh = new XG_Mesh();
    for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(0, 1, 0),
                                XG_3dPoint(3, 0, 0), XG_3dPoint(4, 0, 0), XG_3dPoint(5, s, 0)}) {
      mesh->AppendVertex(p);
    }
    mesh->AppendTriangle(0, 1, 2);
    mesh->AppendTriangle(3, 4, 5);
    return mesh;
  };
  const std::unique_ptr<XG_Mesh> up(make(1.0));
  const std::unique_ptr<XG_Mesh> down(make(-1.0));
  const GUID id = Add(make(1.0));
  KeyShapes(id, {{0, Snapshot(*up)}, {10, Snapshot(*down)}});
  const std::unique_ptr<XG_Object> morphed = Read(Tweened(id, 5.0));
  ASSERT_NE(nullptr, morphed);
  const XG_Mesh* mesh = XG_Mesh::Cast(morphed.get());
  ASSERT_NE(nullptr, mesh);
  ASSERT_TRUE(mesh->HasVertexNormals());
  EXPECT_NEAR(0.0, mesh->m_V[5].y, 1e-6);
  for (int i = 0; i < mesh->VertexCount(); ++i) {
    EXPECT_EQ(0.0f, mesh->m_N[i].x) << i;
    EXPECT_EQ(0.0f, mesh->m_N[i].y) << i;
    EXPECT_EQ(1.0f, mesh->m_N[i].z) << i;
  }
}

// The core plug-in loaded as the host loads it: a posed shape and its
// keyframes come back from the model file.
class MorphingFileTest : public ::testing::Test {
 protected:
  MorphingFileTest() {
    orvex::ResetUserInput();
    EXPECT_NE(0, plugIn.OnLoadPlugIn());
    host.emplace();
  }
  ~MorphingFileTest() override {
    host.reset();
    plugIn.OnUnloadPlugIn();
  }

  CMarlo2PlugIn plugIn;
  std::optional<orvex::testing::OrvexHostFixture> host;
  orvex::testing::ScopedTempFolder temp{"morphing"};
};

TEST_F(MorphingFileTest, APosedShapeSurvivesSaveAndOpen) {
  const std::unique_ptr<XG_NurbsSurface> first(Patch(0.0));
  const std::unique_ptr<XG_NurbsSurface> last(Patch(4.0));
  const COrvexObject* object = host->Doc().AddObject(Patch(0.0));
  ASSERT_NE(nullptr, object);
  const GUID id = object->ModelObjectId();
  {
    CMarloObject handle(id);
    handle.Animate();
    handle.SetParameter(Ids::Geometry, 0, Snapshot(*first), false);
    handle.SetParameter(Ids::Geometry, 10, Snapshot(*last), false);
    handle.SetParameter(Ids::TranslationX, 0, CQvVukVariant(0.0), false);
    handle.SetParameter(Ids::TranslationX, 10, CQvVukVariant(6.0), false);
  }
  // The document stands at tick 5, where an open poses the scene again.
  {
    CMarloDocumentWrapperRef document;
    dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties())
        ->SetCurrentTickAsDouble(5.0);
  }
  Marlo2SDK::CMarloDocument().RefreshScene();
  const COrvexObject* posedObject = host->Doc().LookupObject(id);
  ASSERT_NE(nullptr, posedObject);
  // Half way up and half way along.
  const std::vector<XG_4dPoint> points = ControlPoints(posedObject->Geometry());
  ASSERT_EQ(6u, points.size());
  EXPECT_NEAR(6.0, points[5].z, 1e-9);
  EXPECT_NEAR(4.0 + 3.0, points[5].x, 1e-9);
  const Bytes posed = Serialised(posedObject->Geometry());
  const Bytes atFive = BytesOf(CMarloObject(id).HandleBuffer(5.0, Ids::Geometry));
  const Bytes atTen = BytesOf(CMarloObject(id).HandleBuffer(10.0, Ids::Geometry));

  const std::wstring path = temp.Wide("posed.kmf");
  CString error;
  ASSERT_TRUE(OrvexApp().ActiveDoc()->WriteFile(path.c_str(), COrvexFileWriteOptions(), &error))
      << error.GetString();
  ASSERT_TRUE(OrvexApp().RunScript((L"_Open \"" + path + L"\"").c_str(), 0));

  const COrvexObject* opened = OrvexApp().ActiveDoc()->LookupObject(id);
  ASSERT_NE(nullptr, opened);
  EXPECT_EQ(posed, Serialised(opened->Geometry()));
  CMarloObject handle(id);
  EXPECT_TRUE(handle.IsAnimated());
  EXPECT_EQ(atFive, BytesOf(handle.HandleBuffer(5.0, Ids::Geometry)));
  EXPECT_EQ(atTen, BytesOf(handle.HandleBuffer(10.0, Ids::Geometry)));
}

}  // namespace
