#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>
#include <vector>

#include "XG_Brep.h"
#include "XG_LineCurve.h"
#include "XG_MeshMaker.h"
#include "XG_NurbsSurface.h"
#include "XG_Point.h"
#include "XG_TestSurfaces.h"

namespace {

// Single precision storage of the mesh's vertices and normals.
constexpr double kFloatTolerance = 1.0e-5;

XG_3dPoint P(const XG_3fPoint& p) { return {p.x, p.y, p.z}; }
XG_3dVector V(const XG_3fVector& v) { return {v.x, v.y, v.z}; }

// The sphere about `center` as a rational biquadratic surface: s once around
// the z axis (counter-clockwise seen from above), t from the south pole to
// the north pole, so Ss x St points outward.
XG_NurbsSurface Sphere(const XG_3dPoint& center, double radius) {
  const double w = std::sqrt(0.5);
  const double around[9][3] = {{1, 0, 1},  {1, 1, w},   {0, 1, 1},  {-1, 1, w}, {-1, 0, 1},
                               {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
  const double profile[5][3] = {{0, -1, 1}, {1, -1, w}, {1, 0, 1}, {1, 1, w}, {0, 1, 1}};
  XG_NurbsSurface s(3, true, 3, 3, 9, 5);
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 5; ++j) {
      const double r = radius * profile[j][0];
      const XG_3dPoint p = center + XG_3dVector(r * around[i][0], r * around[i][1],
                                                radius * profile[j][1]);
      const double weight = around[i][2] * profile[j][2];
      s.SetCV(i, j, XG_4dPoint(p.x * weight, p.y * weight, p.z * weight, weight));
    }
  }
  const double knots0[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  const double knots1[] = {0, 0, 1, 1, 2, 2};
  for (int k = 0; k < 10; ++k) s.SetKnot(0, k, knots0[k]);
  for (int k = 0; k < 6; ++k) s.SetKnot(1, k, knots1[k]);
  return s;
}

// A degree-1 patch through four corners (a plane when they are coplanar).
XG_NurbsSurface Bilinear(const XG_3dPoint& p00, const XG_3dPoint& p10, const XG_3dPoint& p01,
                         const XG_3dPoint& p11) {
  XG_NurbsSurface s(3, false, 2, 2, 2, 2);
  s.SetCV(0, 0, p00);
  s.SetCV(1, 0, p10);
  s.SetCV(0, 1, p01);
  s.SetCV(1, 1, p11);
  s.MakeClampedUniformKnotVector(0);
  s.MakeClampedUniformKnotVector(1);
  return s;
}

// A bicubic plane z = 0 whose vertices crowd towards one corner, so its
// parameters run unevenly across it.
XG_NurbsSurface UnevenPlane() {
  XG_NurbsSurface s(3, false, 4, 4, 4, 4);
  const double x[4] = {0.0, 0.1, 0.3, 2.0};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) s.SetCV(i, j, XG_3dPoint(x[i], x[j], 0.0));
  }
  s.MakeClampedUniformKnotVector(0);
  s.MakeClampedUniformKnotVector(1);
  return s;
}

// Half of the cylinder x^2 + y^2 = 1 (y >= 0), 0 <= z <= 4: curved along s
// only.
XG_NurbsSurface HalfCylinder() {
  const double w = std::sqrt(0.5);
  const double ring[5][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1}};
  XG_NurbsSurface s(3, true, 3, 2, 5, 2);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double wi = ring[i][2];
      s.SetCV(i, j, XG_4dPoint(ring[i][0] * wi, ring[i][1] * wi, 4.0 * j * wi, wi));
    }
  }
  const double knots[] = {0, 0, 1, 1, 2, 2};
  for (int k = 0; k < 6; ++k) s.SetKnot(0, k, knots[k]);
  s.MakeClampedUniformKnotVector(1);
  return s;
}

// Twice the triangle's area, along its winding's normal.
XG_3dVector AreaVector(const XG_Mesh& mesh, const XG_MeshFace& f) {
  const XG_3dPoint a = mesh.Vertex(f.vi[0]), b = mesh.Vertex(f.vi[1]), c = mesh.Vertex(f.vi[2]);
  return XG_CrossProduct(b - a, c - a);
}

// A mesh with one vertex and no face, to tell a refusal (mesh untouched) from
// a result.
XG_Mesh Junk() {
  XG_Mesh mesh;
  mesh.AppendVertex(XG_3dPoint(7, 7, 7));
  return mesh;
}

TEST(XG_MeshMaker, SphereMeshStaysWithinTheChordToleranceWithOutwardUnitNormals) {
  const XG_3dPoint center(1, 2, 3);
  const double radius = 2.0;
  const XG_NurbsSurface sphere = Sphere(center, radius);
  ASSERT_TRUE(sphere.IsValid());
  const double tolerance =
      XG_ChordTolerance(sphere.BoundingBox(), XG_DefaultRelativeChordTolerance);
  ASSERT_GT(tolerance, 0.0);

  XG_Mesh mesh;
  ASSERT_TRUE(XG_MeshMaker().MeshSurface(sphere, mesh));
  ASSERT_TRUE(mesh.IsValid());
  ASSERT_TRUE(mesh.HasVertexNormals());
  ASSERT_TRUE(mesh.HasFaceNormals());

  for (int v = 0; v < mesh.VertexCount(); ++v) {
    SCOPED_TRACE(v);
    const XG_3dPoint p = mesh.Vertex(v);
    const XG_3dVector outward = (p - center) / radius;
    EXPECT_NEAR(outward.Length(), 1.0, kFloatTolerance);
    const XG_3dVector n = V(mesh.m_N[v]);
    EXPECT_NEAR(n.Length(), 1.0, kFloatTolerance);
    EXPECT_GT(XG_DotProduct(n, outward), 0.999);  // poles included
  }
  // The chords sag inwards at most by the tolerance: probe every triangle's
  // edge midpoints and centroid.
  double worst = 0.0;
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const XG_MeshFace& face = mesh.m_F[f];
    ASSERT_TRUE(face.IsTriangle());
    const XG_3dPoint a = mesh.Vertex(face.vi[0]), b = mesh.Vertex(face.vi[1]),
                     c = mesh.Vertex(face.vi[2]);
    for (const XG_3dPoint& q : {(a + b) * 0.5, (b + c) * 0.5, (c + a) * 0.5, (a + b + c) / 3.0})
      worst = std::max(worst, radius - q.DistanceTo(center));
    // Wound so that the face looks outward.
    EXPECT_GT(XG_DotProduct(AreaVector(mesh, face), a - center), 0.0) << "face " << f;
  }
  EXPECT_LE(worst, tolerance + kFloatTolerance);
  // Not refined far past the need either: halving stops within a factor 4.
  EXPECT_GT(worst, tolerance / 8.0);
}

TEST(XG_MeshMaker, RefinesOnlyWhereAndAsMuchAsTheSurfaceBends) {
  struct Case {
    const char* name;
    XG_NurbsSurface surface;
    int min_faces;
    int max_faces;
  };
  const Case cases[] = {
      {"bilinear plane", Bilinear({0, 0, 0}, {5, 0, 0}, {0, 3, 1}, {5, 3, 1}), 2, 2},
      // Start grid only: three pieces per cubic span in each direction.
      {"unevenly parametrised plane", UnevenPlane(), 18, 18},
      {"paraboloid", Paraboloid(), 200, 5000},
      {"sphere", Sphere({0, 0, 0}, 1.0), 500, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.surface.IsValid());
    XG_Mesh mesh;
    ASSERT_TRUE(XG_MeshMaker().MeshSurface(c.surface, mesh));
    EXPECT_GE(mesh.FaceCount(), c.min_faces);
    EXPECT_LE(mesh.FaceCount(), c.max_faces);
  }

  // Curved along s only: the straight direction keeps its two lines.
  XG_Mesh half;
  ASSERT_TRUE(XG_MeshMaker().MeshSurface(HalfCylinder(), half));
  EXPECT_GT(half.FaceCount(), 20);
  EXPECT_EQ(half.VertexCount(), half.FaceCount() + 2);  // (n + 1) * 2 vertices, 2n triangles

  // The sag of a chord grows with the square of its length: a tolerance a
  // quarter as large asks for about twice the lines each way.
  XG_Mesh coarse, fine;
  ASSERT_TRUE(XG_MeshMaker(4.0e-3).MeshSurface(Paraboloid(), coarse));
  ASSERT_TRUE(XG_MeshMaker(1.0e-3).MeshSurface(Paraboloid(), fine));
  const double ratio = static_cast<double>(fine.FaceCount()) / coarse.FaceCount();
  EXPECT_GT(ratio, 2.0);
  EXPECT_LT(ratio, 8.0);
}

TEST(XG_MeshMaker, RefusesWhatCannotBeMeshedAndLeavesTheOutputAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  XG_NurbsSurface not_finite = Paraboloid();
  not_finite.CV(1, 1)[2] = nan;
  const XG_NurbsSurface point = Bilinear({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1});
  const XG_NurbsSurface line = Bilinear({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0});
  struct Case {
    const char* name;
    const XG_Surface& surface;
    double relative_tolerance;
  };
  const Case cases[] = {
      {"empty surface", XG_NurbsSurface(), XG_DefaultRelativeChordTolerance},
      {"vertex not a number", not_finite, XG_DefaultRelativeChordTolerance},
      {"collapsed to a point", point, XG_DefaultRelativeChordTolerance},
      {"collapsed to a line", line, XG_DefaultRelativeChordTolerance},
      {"zero tolerance", Paraboloid(), 0.0},
      {"negative tolerance", Paraboloid(), -1.0e-3},
      {"tolerance not a number", Paraboloid(), nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XG_Mesh mesh = Junk();
    EXPECT_FALSE(XG_MeshMaker(c.relative_tolerance).MeshSurface(c.surface, mesh));
    EXPECT_EQ(mesh.VertexCount(), 1);
    EXPECT_EQ(mesh.FaceCount(), 0);
  }

  XG_Mesh mesh = Junk();
  EXPECT_FALSE(XG_MeshMaker().MeshBrep(XG_Brep(), mesh));
  EXPECT_FALSE(XG_MeshMaker().MeshGeometry(XG_LineCurve({0, 0, 0}, {1, 0, 0}), mesh));
  EXPECT_FALSE(XG_MeshMaker().MeshGeometry(XG_Point({0, 0, 0}), mesh));
  XG_Mesh bad_index;
  bad_index.AppendVertex({0, 0, 0});
  bad_index.m_F.Append(XG_MeshFace{{0, 1, 2, 2}});
  EXPECT_FALSE(XG_MeshMaker().MeshMesh(bad_index, mesh));
  EXPECT_EQ(mesh.VertexCount(), 1);
}

TEST(XG_MeshMaker, BrepFacesShareTheToleranceOfTheWholeBrep) {
  // A unit cube's six faces, each wound to look outward.
  const XG_3dPoint c[8] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                           {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  XG_Brep cube;
  const int faces[6][4] = {{0, 2, 1, 3}, {4, 5, 6, 7}, {0, 1, 4, 5},
                           {2, 6, 3, 7}, {0, 4, 2, 6}, {1, 3, 5, 7}};
  for (const auto& f : faces) ASSERT_GE(cube.AddFace(Bilinear(c[f[0]], c[f[1]], c[f[2]], c[f[3]])), 0);
  XG_Mesh mesh;
  ASSERT_TRUE(XG_MeshMaker().MeshGeometry(cube, mesh));
  EXPECT_EQ(mesh.FaceCount(), 12);
  const XG_3dPoint middle(0.5, 0.5, 0.5);
  for (int v = 0; v < mesh.VertexCount(); ++v) {
    // Each vertex carries its own face's normal: flat shading per side.
    const XG_3dVector n = V(mesh.m_N[v]);
    EXPECT_NEAR(n.Length(), 1.0, kFloatTolerance);
    EXPECT_GT(XG_DotProduct(n, mesh.Vertex(v) - middle), 0.0);
  }

  // A small sphere alone fills its own box; beside a large plane it is a
  // small part of the object and gets coarser.
  const XG_NurbsSurface ball = Sphere({0, 0, 0}, 0.5);
  XG_Mesh alone, beside;
  ASSERT_TRUE(XG_MeshMaker().MeshSurface(ball, alone));
  XG_Brep scene;
  ASSERT_GE(scene.AddFace(ball), 0);
  ASSERT_GE(scene.AddFace(Bilinear({-50, -50, -1}, {50, -50, -1}, {-50, 50, -1}, {50, 50, -1})), 0);
  ASSERT_TRUE(XG_MeshMaker().MeshBrep(scene, beside));
  EXPECT_LT(beside.FaceCount() - 2, alone.FaceCount() / 4);
  const double tolerance = XG_ChordTolerance(scene.BoundingBox(), XG_DefaultRelativeChordTolerance);
  for (int f = 0; f + 2 < beside.FaceCount(); ++f) {
    const XG_MeshFace& face = beside.m_F[f];
    const XG_3dPoint centroid =
        (beside.Vertex(face.vi[0]) + beside.Vertex(face.vi[1]) + beside.Vertex(face.vi[2])) / 3.0;
    EXPECT_LE(0.5 - centroid.DistanceTo(XG_3dPoint::Origin), tolerance + kFloatTolerance);
  }
}

TEST(XG_MeshMaker, MeshNormalsAreSharedAcrossGentleFoldsAndSplitAcrossSharpOnes) {
  // Triangle A in the plane z = 0 and triangle B hinged on A's edge 0-1, at
  // 45 degrees (gentle) or 90 degrees (sharp); vertex 4 belongs to no face.
  auto folded = [](const XG_3dPoint& wing) {
    XG_Mesh mesh;
    for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(0, 1, 0),
                                wing, XG_3dPoint(5, 5, 5)})
      mesh.AppendVertex(p);
    mesh.AppendTriangle(0, 1, 2);
    mesh.AppendTriangle(0, 3, 1);
    return mesh;
  };
  const XG_3dVector up(0, 0, 1);

  XG_Mesh mesh;
  ASSERT_TRUE(XG_MeshMaker().MeshMesh(folded({0, -1, 1}), mesh));
  ASSERT_EQ(mesh.VertexCount(), 4);
  ASSERT_EQ(mesh.FaceCount(), 2);
  ASSERT_TRUE(mesh.HasVertexNormals());
  ASSERT_TRUE(mesh.HasFaceNormals());
  // Area-weighted: A (area 1/2) along z, B (area sqrt(2)/2) along (0, 1, 1).
  const XG_3dVector hinge = XG_3dVector(0, 1, 2).UnitVector();
  for (int k : {0, 1}) {
    EXPECT_LT((V(mesh.m_N[mesh.m_F[0].vi[k]]) - hinge).Length(), kFloatTolerance);
    EXPECT_EQ(P(mesh.m_V[mesh.m_F[0].vi[k]]), mesh.Vertex(mesh.m_F[1].vi[k == 0 ? 0 : 2]));
  }
  EXPECT_LT((V(mesh.m_N[mesh.m_F[0].vi[2]]) - up).Length(), kFloatTolerance);

  ASSERT_TRUE(XG_MeshMaker().MeshGeometry(folded({0, 0, 1}), mesh));
  ASSERT_EQ(mesh.VertexCount(), 6);  // the hinge's two vertices split
  for (int f = 0; f < 2; ++f) {
    const XG_3dVector face_normal = f == 0 ? up : XG_3dVector(0, 1, 0);
    for (int k = 0; k < 3; ++k)
      EXPECT_LT((V(mesh.m_N[mesh.m_F[f].vi[k]]) - face_normal).Length(), kFloatTolerance);
  }
  EXPECT_EQ(P(mesh.m_V[mesh.m_F[1].vi[1]]), XG_3dPoint(0, 0, 1));

  // Normals the mesh has are its own choice and stay, vertices and all.
  XG_Mesh with_normals = folded({0, 0, 1});
  for (int v = 0; v < 5; ++v) with_normals.m_N.Append({1.0f, 0.0f, 0.0f});
  ASSERT_TRUE(XG_MeshMaker().MeshGeometry(with_normals, mesh));
  ASSERT_EQ(mesh.VertexCount(), 5);
  for (int v = 0; v < 5; ++v) EXPECT_EQ(V(mesh.m_N[v]), XG_3dVector(1, 0, 0));
}

// Where a surface is at the texture coordinate (u, v), scaled back to its domain.
XG_3dPoint AtTextureCoordinate(const XG_Surface& surface, const XG_2fPoint& uv) {
  const XG_Interval s = surface.Domain(0), t = surface.Domain(1);
  return surface.PointAt(s.ParameterAt(uv.x), t.ParameterAt(uv.y));
}

TEST(XG_MeshMaker, SurfaceAndBrepVerticesCarryTheirParametersScaledToTheUnitSquare) {
  // The half cylinder's s runs over 0 ... 2: scaled, its vertices still sit
  // where the surface is at their coordinates.
  const XG_NurbsSurface cylinder = HalfCylinder();
  const XG_NurbsSurface flat = Bilinear({0, 0, 5}, {4, 0, 5}, {0, 2, 5}, {4, 2, 5});
  XG_Brep brep;
  ASSERT_GE(brep.AddFace(cylinder), 0);
  ASSERT_GE(brep.AddFace(flat), 0);
  struct Case {
    const char* name;
    const XG_Geometry* geometry;
    std::vector<const XG_Surface*> faces;
  };
  const Case cases[] = {
      {"cylinder", &cylinder, {&cylinder}},
      {"plane", &flat, {&flat}},
      {"brep", &brep, {brep.Face(0)->SurfaceOf(), brep.Face(1)->SurfaceOf()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XG_Mesh mesh;
    ASSERT_TRUE(XG_MeshMaker().MeshGeometry(*c.geometry, mesh));
    ASSERT_TRUE(mesh.HasTextureCoordinates());
    ASSERT_TRUE(mesh.IsValid());
    // Every vertex sits where one of the faces is at its coordinates, and
    // the coordinates span the whole square.
    float low_u = 1, low_v = 1, high_u = 0, high_v = 0;
    for (int v = 0; v < mesh.VertexCount(); ++v) {
      const XG_2fPoint& uv = mesh.m_T[v];
      double nearest = 1e9;
      for (const XG_Surface* face : c.faces)
        nearest = std::min(nearest, AtTextureCoordinate(*face, uv).DistanceTo(mesh.Vertex(v)));
      EXPECT_LT(nearest, 1.0e-4) << v;
      low_u = std::min(low_u, uv.x), high_u = std::max(high_u, uv.x);
      low_v = std::min(low_v, uv.y), high_v = std::max(high_v, uv.y);
    }
    EXPECT_EQ(low_u, 0.0f);
    EXPECT_EQ(low_v, 0.0f);
    EXPECT_EQ(high_u, 1.0f);
    EXPECT_EQ(high_v, 1.0f);
  }
  // A brep's faces each take the whole square: the flat face's vertices (at
  // z = 5, where the cylinder never is) run from corner to corner.
  {
    XG_Mesh mesh;
    ASSERT_TRUE(XG_MeshMaker().MeshBrep(brep, mesh));
    int corners = 0;
    for (int v = 0; v < mesh.VertexCount(); ++v) {
      if (mesh.m_V[v].z != 5.0f) continue;
      const XG_2fPoint& uv = mesh.m_T[v];
      EXPECT_FLOAT_EQ(uv.x, mesh.m_V[v].x / 4.0f);
      EXPECT_FLOAT_EQ(uv.y, mesh.m_V[v].y / 2.0f);
      if ((uv.x == 0.0f || uv.x == 1.0f) && (uv.y == 0.0f || uv.y == 1.0f)) ++corners;
    }
    EXPECT_EQ(corners, 4);
  }
  // The plane's coordinates are its position over its size.
  XG_Mesh mesh;
  ASSERT_TRUE(XG_MeshMaker().MeshSurface(flat, mesh));
  for (int v = 0; v < mesh.VertexCount(); ++v) {
    EXPECT_FLOAT_EQ(mesh.m_T[v].x, mesh.m_V[v].x / 4.0f);
    EXPECT_FLOAT_EQ(mesh.m_T[v].y, mesh.m_V[v].y / 2.0f);
  }
}

TEST(XG_MeshMaker, AMeshKeepsItsOwnCoordinatesAndOneWithoutGetsThemOnlyWhereFacesStandApart) {
  // A unit cube without normals: once split along its sharp edges no face
  // shares a vertex, so each face takes the texture once, corner by corner.
  XG_Mesh cube;
  for (int i = 0; i < 8; ++i) cube.AppendVertex(XG_3dPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1));
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) ASSERT_GE(cube.AppendQuad(q[0], q[1], q[2], q[3]), 0);
  // Two triangles folded gently share their hinge: no coordinates.
  XG_Mesh folded;
  for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(0, 1, 0),
                              XG_3dPoint(0, -1, 0.2)})
    folded.AppendVertex(p);
  folded.AppendTriangle(0, 1, 2);
  folded.AppendTriangle(0, 3, 1);
  // The same with coordinates of its own, once without normals and once with.
  XG_Mesh own = folded;
  for (int v = 0; v < 4; ++v) own.m_T.Append(XG_2fPoint{0.1f * v, 0.2f * v});
  XG_Mesh own_with_normals = own;
  ASSERT_TRUE(own_with_normals.ComputeVertexNormals());
  // A single triangle stands apart too.
  XG_Mesh triangle;
  for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(2, 0, 0), XG_3dPoint(0, 2, 0)})
    triangle.AppendVertex(p);
  triangle.AppendTriangle(0, 1, 2);

  struct Case {
    const char* name;
    const XG_Mesh* source;
    bool textured;
  };
  const Case cases[] = {{"cube", &cube, true},
                        {"folded", &folded, false},
                        {"own, no normals", &own, true},
                        {"own, with normals", &own_with_normals, true},
                        {"triangle", &triangle, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XG_Mesh mesh;
    ASSERT_TRUE(XG_MeshMaker().MeshMesh(*c.source, mesh));
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.HasTextureCoordinates(), c.textured);
  }

  auto uv_of = [](const XG_Mesh& mesh, int face, int corner) {
    const XG_2fPoint& p = mesh.m_T[mesh.m_F[face].vi[corner]];
    return std::pair<float, float>(p.x, p.y);
  };
  using UV = std::pair<float, float>;
  XG_Mesh mesh;
  ASSERT_TRUE(XG_MeshMaker().MeshMesh(cube, mesh));
  ASSERT_EQ(mesh.VertexCount(), 24);
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(uv_of(mesh, f, 0), UV(0, 0));
    EXPECT_EQ(uv_of(mesh, f, 1), UV(1, 0));
    EXPECT_EQ(uv_of(mesh, f, 2), UV(1, 1));
    EXPECT_EQ(uv_of(mesh, f, 3), UV(0, 1));
  }
  ASSERT_TRUE(XG_MeshMaker().MeshMesh(triangle, mesh));
  EXPECT_EQ(uv_of(mesh, 0, 1), UV(1, 0));
  EXPECT_EQ(uv_of(mesh, 0, 2), UV(0, 1));
  // Split vertices take their source vertex's coordinates.
  ASSERT_TRUE(XG_MeshMaker().MeshMesh(own, mesh));
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < 3; ++k) {
      const int source_vertex = own.m_F[f].vi[k];
      EXPECT_EQ(uv_of(mesh, f, k), UV(own.m_T[source_vertex].x, own.m_T[source_vertex].y));
    }
  }
}

}  // namespace
