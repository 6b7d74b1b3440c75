/*
 * Unit tests for a polygon mesh: closest-point queries, face and vertex normals and how a
 * transform carries them, validity rules, and a trip through the binary archive with and without
 * texture coordinates. The tests start from one shared five-vertex fixture, small enough that
 * expected points and normals can be worked out by hand. The fixture is built anew on every call,
 * so a test can damage or extend its mesh without affecting another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "XG_BinaryMemoryArchive.h"
#include "XG_Mesh.h"
#include "XG_Xform.h"

namespace {

XG_3dVector ToDouble(const XG_3fVector& v) { return {v.x, v.y, v.z}; }

// A unit square quad in the xy plane and a triangle standing on its right edge.
XG_Mesh SquareAndTent() {
  XG_Mesh mesh;
  for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(1, 1, 0),
                              XG_3dPoint(0, 1, 0), XG_3dPoint(2, 0.5, 1)})
    mesh.AppendVertex(p);
  // The append calls return the new face's index. EXPECT is used because googletest's ASSERT
  // macros need a function returning void.
  EXPECT_EQ(mesh.AppendQuad(0, 1, 2, 3), 0);
  // Corner order 1, 4, 2 fixes which way the normal points: (1, 0.5, 1) x (0, 1, 0) = (-1, 0, 1).
  EXPECT_EQ(mesh.AppendTriangle(1, 4, 2), 1);
  return mesh;
}

TEST(XG_Mesh, ClosestPoints) {
  const XG_Mesh mesh = SquareAndTent();
  // The tent's plane holds (1, 0, 0), (1, 1, 0) and (2, 0.5, 1): x - z = 1.
  const XG_3dVector tent_normal = XG_3dVector(1, 0, -1) / std::sqrt(2.0);
  const XG_3dPoint on_tent(1.6, 0.5, 0.6);
  struct Case {
    const char* what;
    XG_3dPoint point;
    XG_3dPoint expected;
    int face;
  };
  const Case cases[] = {
      {"above the quad's first triangle", {0.7, 0.2, 0.5}, {0.7, 0.2, 0}, 0},
      {"below the quad's second triangle", {0.2, 0.7, -3}, {0.2, 0.7, 0}, 0},
      {"beside an edge", {-1, 0.5, 0.5}, {0, 0.5, 0}, 0},
      {"beyond a corner", {-1, -2, 1}, {0, 0, 0}, 0},
      {"off the tent", on_tent + tent_normal * 0.3, on_tent, 1},
      {"beyond the tent's apex", {3, 0.5, 2}, {2, 0.5, 1}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    XG_3dPoint closest;
    // Starts at -1, which is no face index, so a query that leaves it unset fails the comparison
    // below.
    int face = -1;
    ASSERT_TRUE(mesh.GetClosestPoint(k.point, &closest, &face));
    EXPECT_LT(closest.DistanceTo(k.expected), 1e-7);
    EXPECT_EQ(face, k.face);
  }
  XG_3dPoint closest;
  // The nearest point is the tent's apex, at sqrt(1.5^2 + 4^2) = 4.27, closer than the quad at 5
  // but still beyond the limit of 4, so nothing is found. The face pointer may be null.
  EXPECT_FALSE(mesh.GetClosestPoint(XG_3dPoint(0.5, 0.5, 5), &closest, nullptr, 4.0));
  EXPECT_FALSE(XG_Mesh().GetClosestPoint(XG_3dPoint(0, 0, 0), &closest));
}

TEST(XG_Mesh, NormalsAndTransform) {
  XG_Mesh mesh = SquareAndTent();
  ASSERT_TRUE(mesh.ComputeFaceNormals());
  ASSERT_TRUE(mesh.ComputeVertexNormals());
  EXPECT_TRUE(mesh.HasFaceNormals());
  EXPECT_TRUE(mesh.HasVertexNormals());
  EXPECT_LT((ToDouble(mesh.m_FN[0]) - XG_3dVector(0, 0, 1)).Length(), 1e-7);
  // Vertices 3 and 4 belong to one face each, so their normals must equal that face's normal with
  // no averaging.
  EXPECT_LT((ToDouble(mesh.m_N[3]) - XG_3dVector(0, 0, 1)).Length(), 1e-7);
  EXPECT_LT((ToDouble(mesh.m_N[4]) - XG_3dVector(-1, 0, 1).UnitVector()).Length(), 1e-7);

  // Normals stay perpendicular to the faces under a non-uniform scale.
  XG_Xform xform;
  xform.Scale(XG_3dPoint(1, 1, 1), 1.0, 2.0, 3.0);
  XG_Xform turn;
  turn.Rotation(0.5, XG_3dVector(1, 1, 0), XG_3dPoint(0, 0, 0));
  // The product applies the scale first and the rotation second.
  xform = turn * xform;
  const XG_Mesh before = mesh;
  ASSERT_TRUE(mesh.Transform(xform));
  for (int i = 0; i < mesh.VertexCount(); ++i)
    EXPECT_LT(mesh.Vertex(i).DistanceTo(xform * before.Vertex(i)), 1e-5);
  // Recomputing from the moved vertices gives the reference for the normals that Transform carried
  // over. Scaling a normal like a vector would fail here: the tent's edge (1, 0.5, 1) becomes (1,
  // 1, 3), and its dot product with (-1, 0, 3) is 8, while the inverse scale gives (-1, 0, 1/3)
  // and 0.
  XG_Mesh recomputed = mesh;
  ASSERT_TRUE(recomputed.ComputeFaceNormals());
  for (int i = 0; i < mesh.FaceCount(); ++i)
    EXPECT_LT((ToDouble(mesh.m_FN[i]) - ToDouble(recomputed.m_FN[i])).Length(), 1e-6);

  // A vertex that only a degenerate face uses gets no direction.
  XG_Mesh flat = SquareAndTent();
  // Two separate vertices at the same position give a face with distinct indices but zero area.
  flat.AppendVertex(XG_3dPoint(5, 5, 5));
  flat.AppendVertex(XG_3dPoint(5, 5, 5));
  flat.AppendTriangle(0, 5, 6);
  EXPECT_TRUE(flat.ComputeFaceNormals());
  EXPECT_TRUE(ToDouble(flat.m_FN[2]).IsZero());
  EXPECT_FALSE(flat.ComputeVertexNormals());
  EXPECT_FALSE(flat.HasVertexNormals());
}

TEST(XG_Mesh, Validity) {
  EXPECT_TRUE(SquareAndTent().IsValid());
  // Each change breaks one rule: an index past the five vertices, a repeated corner in the quad, a
  // NaN coordinate, one normal for five vertices, no faces, and one texture coordinate for five
  // vertices.
  const std::function<void(XG_Mesh&)> damage[] = {
      [](XG_Mesh& m) { m.m_F[1].vi[3] = 9; }, [](XG_Mesh& m) { m.m_F[0].vi[1] = 0; },
      [](XG_Mesh& m) { m.m_V[2].y = NAN; },   [](XG_Mesh& m) { m.m_N.Append(XG_3fVector()); },
      [](XG_Mesh& m) { m.m_F.Empty(); },      [](XG_Mesh& m) { m.m_T.Append(XG_2fPoint()); },
  };
  for (const auto& change : damage) {
    XG_Mesh mesh = SquareAndTent();
    change(mesh);
    EXPECT_FALSE(mesh.IsValid());
  }
  XG_Mesh mesh = SquareAndTent();
  // Vertex 7 does not exist and the quad repeats vertex 1, so both are refused with -1 and the
  // face count stays at 2.
  EXPECT_EQ(mesh.AppendTriangle(0, 1, 7), -1);
  EXPECT_EQ(mesh.AppendQuad(0, 1, 2, 1), -1);
  EXPECT_EQ(mesh.FaceCount(), 2);
}

TEST(XG_Mesh, TextureCoordinatesGoThroughTheArchiveAndAMeshWithoutThemIsWrittenAsBefore) {
  struct Case {
    const char* name;
    bool textured;
    int version;  // the first number written
  };
  for (const Case& c : {Case{"plain", false, 1}, Case{"textured", true, 2}}) {
    SCOPED_TRACE(c.name);
    XG_Mesh mesh = SquareAndTent();
    if (c.textured) {
      for (int v = 0; v < mesh.VertexCount(); ++v)
        mesh.m_T.Append(XG_2fPoint{0.25f * v, 1.0f - 0.125f * v});
    }
    ASSERT_TRUE(mesh.IsValid());
    XG_BinaryMemoryArchive out;
    ASSERT_TRUE(mesh.Write(out));
    XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
    int version = 0;
    ASSERT_TRUE(in.ReadInt(version));
    EXPECT_EQ(version, c.version);
    // Peeking at the version moved the read position, and Read expects to find the version itself,
    // so rewind first.
    ASSERT_TRUE(in.SeekFromStart(0));
    XG_Mesh back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.HasTextureCoordinates(), c.textured);
    // Must stop the test on a mismatch, because the loop below indexes both arrays by this count.
    ASSERT_EQ(back.m_T.Count(), mesh.m_T.Count());
    for (int v = 0; v < back.m_T.Count(); ++v) {
      EXPECT_EQ(back.m_T[v].x, mesh.m_T[v].x);
      EXPECT_EQ(back.m_T[v].y, mesh.m_T[v].y);
    }
    // Cut short in the coordinates: refused, and the mesh read into is left empty.
    if (c.textured) {
      XG_BinaryMemoryArchive cut(out.Buffer(), out.Size() - 4);
      // Begins with a filled mesh, so the zero vertex count shows that the failed Read cleared the
      // old contents.
      XG_Mesh partial = SquareAndTent();
      EXPECT_FALSE(partial.Read(cut));
      EXPECT_EQ(partial.VertexCount(), 0);
    }
  }
}

}  // namespace
