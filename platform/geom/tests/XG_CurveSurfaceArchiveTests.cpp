/*
 * Checks that curves, surfaces, breps and meshes survive a trip through the binary memory archive,
 * and that damaged bytes are either refused or give an object that can still be queried. A list of
 * factories supplies fresh objects, a helper turns one into bytes, and the tests read those bytes
 * back whole, cut short, with a raised count or with random changes. Geometry is compared through
 * a flat vector of numbers, so one equality check serves the different classes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "XG_ArcCurve.h"
#include "XG_BinaryMemoryArchive.h"
#include "XG_Brep.h"
#include "XG_LineCurve.h"
#include "XG_Mesh.h"
#include "XG_NurbsCurve.h"
#include "XG_NurbsSurface.h"
#include "XG_PolylineCurve.h"

namespace {

// What the geometry is, as numbers: sampled points of curves and surfaces, the
// arrays of a mesh.
std::vector<double> Fingerprint(const XG_Object& object) {
  std::vector<double> f;
  auto add = [&f](const XG_3dPoint& p) { f.insert(f.end(), {p.x, p.y, p.z}); };
  // The first cast that succeeds decides what is sampled. An object that is none of the four kinds
  // gives an empty vector.
  if (const XG_Curve* c = XG_Curve::Cast(&object)) {
    const XG_Interval d = c->Domain();
    // The domain goes in as well as the points, so a curve that kept its shape but had its
    // parameters shifted still differs. A curve gives 2 + 11 * 3 = 35 numbers.
    f.insert(f.end(), {d[0], d[1]});
    for (int i = 0; i <= 10; ++i) add(c->PointAt(d.ParameterAt(i / 10.0)));
  } else if (const XG_Surface* s = XG_Surface::Cast(&object)) {
    for (int i = 0; i <= 4; ++i) {
      for (int j = 0; j <= 4; ++j)
        add(s->PointAt(s->Domain(0).ParameterAt(i / 4.0), s->Domain(1).ParameterAt(j / 4.0)));
    }
  } else if (const XG_Brep* b = XG_Brep::Cast(&object)) {
    // Leading with the face count keeps breps with different numbers of faces apart; each face
    // then adds its surface's 25 sampled points through the recursive call.
    f.push_back(b->FaceCount());
    for (int i = 0; i < b->FaceCount(); ++i) {
      const std::vector<double> face = Fingerprint(*b->Face(i)->SurfaceOf());
      f.insert(f.end(), face.begin(), face.end());
    }
  } else if (const XG_Mesh* m = XG_Mesh::Cast(&object)) {
    for (int i = 0; i < m->VertexCount(); ++i) add(m->Vertex(i));
    // The whole four-slot index array is copied, for a triangle as well as for a quad.
    for (int i = 0; i < m->FaceCount(); ++i) f.insert(f.end(), m->m_F[i].vi, m->m_F[i].vi + 4);
    for (int i = 0; i < m->m_N.Count(); ++i) f.insert(f.end(), {m->m_N[i].x, m->m_N[i].y});
    for (int i = 0; i < m->m_FN.Count(); ++i) f.push_back(m->m_FN[i].z);
  }
  return f;
}

// A rational patch whose two directions differ in order (3 and 2) and in vertex count (4 and 2),
// so mixing up the directions changes the result. The points are homogeneous: i = 2, j = 1 stores
// (2, 2, 2) with weight 1.5, which lies at (4/3, 4/3, 4/3).
XG_NurbsSurface Patch() {
  XG_NurbsSurface s(3, true, 3, 2, 4, 2);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 2; ++j) s.SetCV(i, j, XG_4dPoint(i, j * 2.0, i * j, 1.0 + 0.25 * i));
  }
  s.MakeClampedUniformKnotVector(0, -1.0, 2.0);
  s.MakeClampedUniformKnotVector(1);
  return s;
}

// Each call of an entry allocates a new object that the caller must own. The order matters:
// DamagedCountsAreRefused picks entries 0, 4 and 6 as the NURBS curve, the NURBS surface and the
// mesh, so a new entry belongs at the end.
std::vector<std::function<XG_Geometry*()>> Makers() {
  return {
      [] {
        auto* c = new XG_NurbsCurve(3, true, 3, 4);
        // Order 3 with 4 vertices takes 3 + 4 - 2 = 5 knots, one more than the loop sets, hence
        // the extra SetKnot after it. The spans 0 to 1 and 1 to 3 are uneven on purpose of
        // coverage: evenly rebuilt knots would give other points.
        const double k[5] = {0, 0, 1, 3, 3};
        for (int i = 0; i < 4; ++i) {
          c->SetCV(i, XG_4dPoint(i, i * i, 1.0, 1.0 + i));
          c->SetKnot(i, k[i]);
        }
        c->SetKnot(4, k[4]);
        return c;
      },
      [] { return new XG_LineCurve(XG_3dPoint(1, 2, 3), XG_3dPoint(-4, 5, 6)); },
      [] {
        XG_SimpleArray<XG_3dPoint> p;
        for (int i = 0; i < 5; ++i) p.Append(XG_3dPoint(i, i % 2, 0.5 * i));
        auto* c = new XG_PolylineCurve(p);
        // Both new ends fall inside a segment, so the archive has to keep a domain that neither
        // starts at 0 nor ends on a whole number.
        c->Trim(XG_Interval(0.5, 3.25));
        return c;
      },
      [] {
        XG_Arc arc;
        arc.Create(XG_Plane(XG_3dPoint(1, 1, 1), XG_3dVector(0, 1, 1)), 2.0, XG_Interval(0.5, 2.5));
        return new XG_ArcCurve(arc);
      },
      [] { return new XG_NurbsSurface(Patch()); },
      [] {
        auto* b = new XG_Brep();
        b->Create(Patch());
        return b;
      },
      [] {
        auto* m = new XG_Mesh();
        // Three vertices in the row y = 0 and two in the row y = 1; the quad and the triangle
        // share the edge from 1 to 4.
        for (int i = 0; i < 5; ++i) m->AppendVertex(XG_3dPoint(i % 3, i / 3, 0.1 * i));
        m->AppendQuad(0, 1, 4, 3);
        m->AppendTriangle(1, 2, 4);
        m->ComputeFaceNormals();
        m->ComputeVertexNormals();
        return m;
      },
  };
}

std::vector<unsigned char> Written(const XG_Object& object) {
  XG_BinaryMemoryArchive archive;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be used
  // in a function that returns one.
  EXPECT_TRUE(archive.WriteObject(object));
  return {archive.Buffer(), archive.Buffer() + archive.Size()};
}

TEST(XG_CurveSurfaceArchive, EveryClassComesBackAsItselfWithItsGeometry) {
  for (const auto& make : Makers()) {
    const std::unique_ptr<XG_Geometry> original(make());
    SCOPED_TRACE(original->ClassId()->ClassName());
    ASSERT_TRUE(original->IsValid());
    const std::vector<unsigned char> bytes = Written(*original);

    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    XG_Object* read = nullptr;
    ASSERT_TRUE(in.ReadObject(read));
    const std::unique_ptr<XG_Object> copy(read);
    EXPECT_EQ(copy->ClassId(), original->ClassId());
    EXPECT_EQ(copy->ObjectType(), original->ObjectType());
    EXPECT_TRUE(copy->IsValid());
    // Exact equality is intended: the same stored doubles, evaluated by the same code, give the
    // same samples, so no tolerance is needed.
    EXPECT_EQ(Fingerprint(*copy), Fingerprint(*original));

    // Reading into an existing object of the class replaces what it held.
    const std::unique_ptr<XG_Object> target(original->ClassId()->Create());
    XG_BinaryMemoryArchive again(bytes.data(), bytes.size());
    ASSERT_TRUE(again.ReadObject(*target));
    EXPECT_EQ(Fingerprint(*target), Fingerprint(*original));

    // The duplicate is the same geometry too.
    const std::unique_ptr<XG_Object> duplicate(original->Duplicate());
    EXPECT_EQ(Fingerprint(*duplicate), Fingerprint(*original));
  }
}

// Tries every proper prefix, from no bytes at all to one byte short. A refused read must also
// leave the pointer null, since nobody would delete a half-read object.
TEST(XG_CurveSurfaceArchive, ShortenedArchivesAreRefused) {
  for (const auto& make : Makers()) {
    const std::unique_ptr<XG_Geometry> original(make());
    SCOPED_TRACE(original->ClassId()->ClassName());
    const std::vector<unsigned char> bytes = Written(*original);
    for (size_t size = 0; size < bytes.size(); ++size) {
      XG_BinaryMemoryArchive in(bytes.data(), size);
      XG_Object* read = nullptr;
      ASSERT_FALSE(in.ReadObject(read)) << size;
      ASSERT_EQ(read, nullptr);
    }
  }
}

TEST(XG_CurveSurfaceArchive, DamagedCountsAreRefused) {
  // Each count as written, found by its bytes, then raised to an absurd value.
  struct Case {
    const char* what;
    // The last four bytes are the count itself. Those before it only make the match specific, as
    // 4, 0, 0, 0 alone could turn up elsewhere.
    std::vector<unsigned char> written;  // the bytes just before and of the count
  };
  const Case cases[] = {
      {"NURBS curve vertex count", {3, 0, 0, 0, 1, 3, 0, 0, 0, 4, 0, 0, 0}},
      {"NURBS surface vertex count", {3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}},
      {"mesh vertex count", {1, 0, 0, 0, 5, 0, 0, 0}},
  };
  const auto makers = Makers();
  // Kept in the same order as the cases, since one index runs over both arrays.
  const std::unique_ptr<XG_Geometry> objects[] = {std::unique_ptr<XG_Geometry>(makers[0]()),
                                                  std::unique_ptr<XG_Geometry>(makers[4]()),
                                                  std::unique_ptr<XG_Geometry>(makers[6]())};
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].what);
    std::vector<unsigned char> bytes = Written(*objects[c]);
    const auto& pattern = cases[c].written;
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, bytes.end());
    // Steps to the last four bytes of the match. The curve's pattern has 13 bytes, so its count
    // starts 9 bytes into it.
    size_t count_at = (at - bytes.begin()) + pattern.size() - 4;
    // Little-endian 0x00FFFFF0, or 16777200: still positive, so a check for negative counts alone
    // would not catch it.
    for (unsigned char b : {0xF0, 0xFF, 0xFF, 0x00}) bytes[count_at++] = b;
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    XG_Object* read = nullptr;
    EXPECT_FALSE(in.ReadObject(read));
    EXPECT_EQ(read, nullptr);
  }
}

TEST(XG_CurveSurfaceArchive, MutatedBytesNeverCrashAndWhatIsReadCanBeUsed) {
  // The fixed seed makes a failure repeatable. One generator serves all the objects in turn, so
  // adding a maker or changing the rounds alters the damage done to those that follow.
  std::mt19937 random(20261214);
  for (const auto& make : Makers()) {
    const std::unique_ptr<XG_Geometry> original(make());
    SCOPED_TRACE(original->ClassId()->ClassName());
    const std::vector<unsigned char> bytes = Written(*original);
    for (int round = 0; round < 300; ++round) {
      std::vector<unsigned char> damaged = bytes;
      // Rounds cycle through one, two and three replaced bytes, 100 rounds of each per object.
      const int flips = 1 + round % 3;
      for (int k = 0; k < flips; ++k)
        damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
      XG_BinaryMemoryArchive in(damaged.data(), damaged.size());
      XG_Object* read = nullptr;
      // Refusal and success are both accepted here, as some changes only alter a coordinate.
      if (!in.ReadObject(read)) continue;
      // Whatever came back answers its questions without crashing.
      const std::unique_ptr<XG_Object> object(read);
      object->IsValid();
      // The class is looked up again from the object that was read, not assumed from its maker. A
      // brep is asked only for its validity and its box.
      if (const XG_Geometry* g = XG_Geometry::Cast(object.get())) g->BoundingBox();
      if (const XG_Curve* c = XG_Curve::Cast(object.get())) {
        double t = 0.0;
        c->PointAt(c->Domain().Mid());
        c->GetClosestPoint(XG_3dPoint(1, 1, 1), &t);
      } else if (const XG_Surface* s = XG_Surface::Cast(object.get())) {
        s->PointAt(s->Domain(0).Mid(), s->Domain(1).Mid());
      } else if (const XG_Mesh* m = XG_Mesh::Cast(object.get())) {
        XG_3dPoint q;
        m->GetClosestPoint(XG_3dPoint(1, 1, 1), &q);
      }
    }
  }
}

}  // namespace
