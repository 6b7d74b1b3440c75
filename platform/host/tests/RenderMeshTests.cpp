/*
 * Objects are asked for the form the host draws, a mesh or a polyline, and the tests check that it
 * is built once, kept, and rebuilt when the geometry changes. RenderMesh and RenderPolyline share
 * one cached build, counted by RenderMeshBuildCount. Geometry with nothing to draw gets null from
 * both, and that answer is cached too.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_Brep.h>
#include <XG_LineCurve.h>
#include <XG_NurbsSurface.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A flat square on z = `z` as a degree-1 surface.
XG_NurbsSurface Square(double z) {
  // Order 2 with two control points in each direction gives a single patch whose corners are the
  // control points set below.
  XG_NurbsSurface s(3, false, 2, 2, 2, 2);
  s.SetCV(0, 0, XG_3dPoint(0, 0, z));
  s.SetCV(1, 0, XG_3dPoint(1, 0, z));
  s.SetCV(0, 1, XG_3dPoint(0, 1, z));
  s.SetCV(1, 1, XG_3dPoint(1, 1, z));
  s.MakeClampedUniformKnotVector(0);
  s.MakeClampedUniformKnotVector(1);
  return s;
}

// The smallest x of the render mesh's vertices.
double MinX(const XG_Mesh& mesh) {
  // Reads vertex 0 before the loop, so the mesh must have at least one vertex.
  double x = mesh.Vertex(0).x;
  for (int v = 1; v < mesh.VertexCount(); ++v) x = std::min(x, mesh.Vertex(v).x);
  return x;
}

XG_Xform Move(double dx) {
  XG_Xform xform;
  xform.Translation(dx, 0, 0);
  return xform;
}

class RenderMeshTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;
  COrvexDoc& Doc() { return host.Doc(); }
};

TEST_F(RenderMeshTest, EachKindOfGeometryGetsItsOwnDrawableFormOnce) {
  XG_Brep brep;
  ASSERT_GE(brep.AddFace(Square(0)), 0);
  ASSERT_GE(brep.AddFace(Square(1)), 0);
  XG_NurbsSurface flat_line = Square(0);  // collapsed onto the x axis: nothing to shade
  // Moving the second row of control points onto the first leaves a surface of zero area.
  flat_line.SetCV(0, 1, XG_3dPoint(0, 0, 0));
  flat_line.SetCV(1, 1, XG_3dPoint(1, 0, 0));
  const int light = host.AddLight(XG_3dPoint(0, 0, 5), L"lamp");
  struct Case {
    const char* name;
    const COrvexObject* object;
    bool mesh;
    bool polyline;
  };
  const Case cases[] = {
      {"mesh box", host.AddBox({0, 0, 0}, {1, 2, 3}), true, false},
      {"surface", Doc().AddObject(new XG_NurbsSurface(Square(2))), true, false},
      {"brep", Doc().AddObject(new XG_Brep(brep)), true, false},
      {"curve", host.AddCurve({0, 0, 0}, {4, 0, 0}), false, true},
      {"point", host.AddPoint({1, 1, 1}), false, false},
      {"light", &Doc().LightTable()[light], false, false},
      {"degenerate surface", Doc().AddObject(new XG_NurbsSurface(flat_line)), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.object, nullptr);
    const XG_Mesh* mesh = c.object->RenderMesh();
    const XG_SimpleArray<XG_3dPoint>* polyline = c.object->RenderPolyline();
    EXPECT_EQ(mesh != nullptr, c.mesh);
    EXPECT_EQ(polyline != nullptr, c.polyline);
    if (mesh != nullptr) {
      EXPECT_TRUE(mesh->IsValid());
      EXPECT_TRUE(mesh->HasVertexNormals());
    }
    // Asked again (as every frame does): the same answer, nothing rebuilt,
    // failures included.
    EXPECT_EQ(c.object->RenderMesh(), mesh);
    EXPECT_EQ(c.object->RenderPolyline(), polyline);
    // One build serves both questions, and it is counted even for the point, the light and the
    // collapsed surface. Without a cached failure, such objects would be tried again on every
    // frame.
    EXPECT_EQ(c.object->RenderMeshBuildCount(), 1);
  }
  // The box keeps flat sides: its eight corners become one vertex per side.
  EXPECT_EQ(cases[0].object->RenderMesh()->VertexCount(), 24);
  // The two square faces end up in one mesh, with two mesh faces each.
  EXPECT_EQ(cases[2].object->RenderMesh()->FaceCount(), 4);
  const XG_SimpleArray<XG_3dPoint>& line = *cases[3].object->RenderPolyline();
  ASSERT_EQ(line.Count(), 2);
  // A straight line needs no subdivision, so the polyline is just its two end points.
  EXPECT_EQ(line[1], XG_3dPoint(4, 0, 0));
}

TEST_F(RenderMeshTest, DocumentChangesAndUndoShowTheGeometryAsItIsNow) {
  const COrvexObject* box = host.AddBox({0, 0, 0}, {1, 1, 1}, L"box");
  // The id is kept because the object is looked up again after undo instead of through the old
  // pointer.
  const GUID id = box->ModelObjectId();
  ASSERT_EQ(MinX(*box->RenderMesh()), 0.0);

  const unsigned int record = Doc().BeginUndoRecordEx(L"move");
  // The returned pointer is used from here on; the box pointer may no longer stand for the object
  // in the document.
  const COrvexObject* moved = Doc().TransformObject(box, Move(3));
  ASSERT_TRUE(Doc().EndUndoRecord(record));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(MinX(*moved->RenderMesh()), 3.0);

  ASSERT_TRUE(Doc().Undo());
  const COrvexObject* restored = Doc().LookupObject(id);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(MinX(*restored->RenderMesh()), 0.0);

  // Replaced by other geometry: a curve has no mesh, only its polyline.
  const COrvexObject* curve =
      Doc().ReplaceObject(restored, new XG_LineCurve({-2, 0, 0}, {2, 0, 0}));
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->RenderMesh(), nullptr);
  ASSERT_NE(curve->RenderPolyline(), nullptr);
  EXPECT_EQ((*curve->RenderPolyline())[0], XG_3dPoint(-2, 0, 0));
}

TEST_F(RenderMeshTest, ChangingAnObjectsOwnGeometryDropsItsCache) {
  // Outside a document an object's geometry may be changed in place.
  COrvexObject object(new XG_NurbsSurface(Square(0)));
  ASSERT_NE(object.RenderMesh(), nullptr);
  ASSERT_EQ(MinX(*object.RenderMesh()), 0.0);

  // The mesh built above must be dropped when the geometry is handed out for change; otherwise the
  // smallest x would still be 0 and not 5.
  ASSERT_TRUE(object.ModifiableGeometry()->Transform(Move(5)));
  EXPECT_EQ(MinX(*object.RenderMesh()), 5.0);
  // Two builds in all: one for the first mesh, although it was asked for twice, and one after the
  // move.
  EXPECT_EQ(object.RenderMeshBuildCount(), 2);

  object.SetGeometry(new XG_NurbsSurface(Square(0)));
  EXPECT_EQ(MinX(*object.RenderMesh()), 0.0);

  COrvexObject other(new XG_LineCurve({0, 0, 0}, {1, 0, 0}));
  ASSERT_NE(other.RenderPolyline(), nullptr);
  // The target already holds a polyline from its line, so assignment has to discard that cache as
  // well as replace the geometry.
  other = object;
  EXPECT_EQ(other.RenderPolyline(), nullptr);
  ASSERT_NE(other.RenderMesh(), nullptr);

  // A copy builds its own.
  const COrvexObject copy(object);
  EXPECT_NE(copy.RenderMesh(), object.RenderMesh());
  // The copy starts with no cache and a count of its own: object has built several times, while
  // this is the copy's first build.
  EXPECT_EQ(copy.RenderMeshBuildCount(), 1);

  // CreateMeshes rebuilds on request and counts every call.
  const int builds = object.RenderMeshBuildCount();
  // The answer tells whether a mesh resulted, 1 here and 0 for the curve below, while
  // CreateMeshesCount goes up in both cases.
  EXPECT_EQ(object.CreateMeshes(0, nullptr), 1);
  EXPECT_EQ(object.CreateMeshesCount(), 1);
  EXPECT_EQ(object.RenderMeshBuildCount(), builds + 1);
  EXPECT_EQ(other.CreateMeshes(0, nullptr), 1);
  const COrvexObject curve(new XG_LineCurve({0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(curve.CreateMeshes(0, nullptr), 0);
  EXPECT_EQ(curve.CreateMeshesCount(), 1);
}

}  // namespace
