/*
 * Tests snapshots of an object's geometry: WriteObjectGeometry puts the geometry into a write
 * archive, and ReadObjectGeometry, on a read archive over those bytes, puts it into another
 * object. Small builders make the geometries as raw pointers, which the COrvexObject given them
 * takes over, and a shared table pairs each source with a target of the same kind. Results are
 * mostly compared by their serialised bytes. The first tests cover round trips, transforms and
 * refusals; the later ones feed in damaged or foreign bytes and expect a failed read to leave the
 * target as it was.
 */
#include <gtest/gtest.h>

#include <COrvexObject.h>
#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <XG_ArcCurve.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_BoundingBox.h>
#include <XG_Brep.h>
#include <XG_Circle.h>
#include <XG_LineCurve.h>
#include <XG_Mesh.h>
#include <XG_NurbsCurve.h>
#include <XG_NurbsSurface.h>
#include <XG_Point.h>
#include <XG_PointCloud.h>
#include <XG_PolylineCurve.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "CQvVukVariant.h"
#include "SerialisedGeometry.h"
#include "model/CMarloArchive.h"

namespace {

// The offset sits in another coordinate of each point, so clouds with different offsets differ in
// all three. HugeStoredCountsFail relies on the count of three.
XG_PointCloud* Cloud(double offset) {
  auto* cloud = new XG_PointCloud();
  cloud->AppendPoint(XG_3dPoint(offset, 0, 0));
  cloud->AppendPoint(XG_3dPoint(1, offset, 2));
  cloud->AppendPoint(XG_3dPoint(-3, 4, offset));
  return cloud;
}

XG_NurbsCurve* NurbsCircle(double radius) {
  return XG_ArcCurve(XG_Circle(XG_3dPoint(1, 2, 3), radius)).NurbsCurve();
}

XG_PolylineCurve* Polyline(double offset) {
  XG_SimpleArray<XG_3dPoint> points;
  points.Append(XG_3dPoint(0, 0, 0));
  points.Append(XG_3dPoint(offset, 1, 0));
  points.Append(XG_3dPoint(offset, 3, 2));
  return new XG_PolylineCurve(points);
}

// A bilinear patch: order 2 and two control points each way. The two corners at x = 4 go up and
// down by the height, so a height of 0 makes it flat. The knots must be filled in as well, since
// control points alone do not define a NURBS surface.
XG_NurbsSurface* Patch(double height) {
  auto* surface = new XG_NurbsSurface(3, false, 2, 2, 2, 2);
  surface->SetCV(0, 0, XG_3dPoint(0, 0, 0));
  surface->SetCV(1, 0, XG_3dPoint(4, 0, height));
  surface->SetCV(0, 1, XG_3dPoint(0, 4, 0));
  surface->SetCV(1, 1, XG_3dPoint(4, 4, -height));
  surface->MakeClampedUniformKnotVector(0);
  surface->MakeClampedUniformKnotVector(1);
  return surface;
}

XG_Brep* Polysurface(int faces, double height) {
  auto* brep = new XG_Brep();
  for (int i = 0; i < faces; ++i) {
    // The brep gets the patch by reference, and the unique_ptr frees it at the end of each pass.
    // Adding i to the height gives each face a shape of its own.
    std::unique_ptr<XG_NurbsSurface> surface(Patch(height + i));
    brep->AddFace(*surface);
  }
  return brep;
}

XG_Mesh* Mesh(double size) {
  auto* mesh = new XG_Mesh();
  mesh->AppendVertex(XG_3dPoint(0, 0, 0));
  mesh->AppendVertex(XG_3dPoint(size, 0, 0));
  mesh->AppendVertex(XG_3dPoint(size, size, 0));
  mesh->AppendVertex(XG_3dPoint(0, size, 1));
  mesh->AppendQuad(0, 1, 2, 3);
  mesh->AppendTriangle(0, 2, 3);
  return mesh;
}

// The members are functions because a COrvexObject takes over the geometry it is given, so each
// use needs a new one. The target's data must differ from the source's, or a read that did nothing
// would pass for a round trip.
struct SnapshotCase {
  const char* name;
  // The source and, with other data, a target of the same type.
  std::function<XG_Geometry*()> source;
  std::function<XG_Geometry*()> target;
};

// ForeignSnapshotsFail and HugeStoredCountsFail pick entries by index, 0 for the cloud up to 6 for
// the mesh, so new entries belong at the end.
const SnapshotCase kCases[] = {
    {"point cloud", [] { return Cloud(1); }, [] { return Cloud(7); }},
    {"NURBS curve", [] { return NurbsCircle(2); }, [] { return NurbsCircle(5); }},
    {"line curve", [] { return new XG_LineCurve(XG_3dPoint(1, 2, 3), XG_3dPoint(4, 6, 8)); },
     [] { return new XG_LineCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0)); }},
    {"polyline curve", [] { return Polyline(2); }, [] { return Polyline(5); }},
    {"NURBS surface", [] { return Patch(1); }, [] { return Patch(3); }},
    {"one-face polysurface", [] { return Polysurface(1, 1); }, [] { return Polysurface(1, 2); }},
    {"mesh", [] { return Mesh(2); }, [] { return Mesh(5); }},
};

// What a snapshot of the geometry holds: curves in their NURBS form.
std::unique_ptr<XG_Geometry> StoredForm(const XG_Geometry& geometry) {
  // NurbsCurve makes a new curve which the pointer takes over, so a line curve is expected back as
  // a NURBS curve; other geometry is simply duplicated.
  if (const XG_Curve* curve = XG_Curve::Cast(&geometry)) {
    return std::unique_ptr<XG_Geometry>(curve->NurbsCurve());
  }
  return std::unique_ptr<XG_Geometry>(static_cast<XG_Geometry*>(geometry.Duplicate()));
}

XG_Xform Translation(double x, double y, double z) {
  XG_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

// The snapshot of the geometry (taken over), made with the transform.
Bytes Snapshot(XG_Geometry* geometry, const XG_Xform& xform) {
  COrvexObject source(geometry);
  CMarloArchive archive(XG_ArchiveWrite);
  if (!WriteObjectGeometry(&source, archive, xform)) return {};
  return Bytes(archive.Buffer(), archive.Buffer() + archive.Size());
}

bool ReadSnapshot(const Bytes& bytes, COrvexObject& target, const XG_Xform& xform) {
  CMarloArchive archive(XG_ArchiveRead, bytes.data(), bytes.size());
  return archive.ReadObjectGeometry(&target, xform);
}

TEST(GeometrySnapshotTest, RoundTripsEveryType) {
  for (const SnapshotCase& c : kCases) {
    SCOPED_TRACE(c.name);
    COrvexObject source(c.source());
    const Bytes before = Serialised(source.Geometry());
    CMarloArchive archive(XG_ArchiveWrite);
    ASSERT_TRUE(WriteObjectGeometry(&source, archive, XG_Xform::IdentityTransformation));
    // Curves are converted for the snapshot, and this shows that the source itself is not changed
    // by it.
    EXPECT_EQ(Serialised(source.Geometry()), before);

    COrvexObject target(c.target());
    // The bytes take the way through a variant, and the variant stays alive for as long as the
    // reader uses its buffer.
    CQvVukVariant variant;
    archive.ToVariant(variant);
    std::size_t count = 0;
    const void* bytes = variant.AsBuffer(&count);
    CMarloArchive reader(XG_ArchiveRead, bytes, count);
    ASSERT_TRUE(reader.ReadObjectGeometry(&target, XG_Xform::IdentityTransformation));

    const std::unique_ptr<XG_Geometry> expected = StoredForm(*source.Geometry());
    EXPECT_EQ(target.Geometry()->ClassId(), expected->ClassId());
    EXPECT_EQ(Serialised(target.Geometry()), Serialised(expected.get()));
  }
}

// The write transform moves the stored copy, the read transform the result.
TEST(GeometrySnapshotTest, TransformsApplyOnWriteAndOnRead) {
  for (const SnapshotCase& c : kCases) {
    SCOPED_TRACE(c.name);
    COrvexObject plain(c.target());
    ASSERT_TRUE(ReadSnapshot(Snapshot(c.source(), XG_Xform::IdentityTransformation), plain,
                             XG_Xform::IdentityTransformation));
    // The source keeps its place: only the stored copy moves.
    COrvexObject source(c.source());
    const Bytes before = Serialised(source.Geometry());
    CMarloArchive archive(XG_ArchiveWrite);
    ASSERT_TRUE(WriteObjectGeometry(&source, archive, Translation(1, 2, 3)));
    EXPECT_EQ(Serialised(source.Geometry()), before);
    COrvexObject moved(c.target());
    ASSERT_TRUE(ReadSnapshot(Bytes(archive.Buffer(), archive.Buffer() + archive.Size()), moved,
                             Translation(10, 20, 30)));

    const XG_BoundingBox a = plain.Geometry()->BoundingBox();
    const XG_BoundingBox b = moved.Geometry()->BoundingBox();
    const XG_3dVector shift = b.Min() - a.Min();
    // Both translations add up: 1 + 10, 2 + 20 and 3 + 30. The largest corner must move by the
    // same vector, which shows that the size is unchanged.
    EXPECT_NEAR(shift.x, 11, 1e-9);
    EXPECT_NEAR(shift.y, 22, 1e-9);
    EXPECT_NEAR(shift.z, 33, 1e-9);
    EXPECT_NEAR((b.Max() - a.Max() - shift).Length(), 0, 1e-9);
  }
}

TEST(GeometrySnapshotTest, TellsWhatCanBeSnapshot) {
  struct Case {
    const char* name;
    std::function<XG_Geometry*()> geometry;
    bool expected;
  };
  const Case cases[] = {
      {"point cloud", [] { return Cloud(0); }, true},
      {"NURBS curve", [] { return NurbsCircle(1); }, true},
      {"polyline curve", [] { return Polyline(1); }, true},
      {"NURBS surface", [] { return Patch(1); }, true},
      {"one-face polysurface", [] { return Polysurface(1, 0); }, true},
      {"two-face polysurface", [] { return Polysurface(2, 0); }, false},
      {"mesh", [] { return Mesh(1); }, true},
      {"point", [] { return new XG_Point(XG_3dPoint(1, 2, 3)); }, false},
      {"no geometry", [] { return nullptr; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COrvexObject object(c.geometry());
    EXPECT_EQ(CanSnapshotGeometry(&object), c.expected);
    CMarloArchive archive(XG_ArchiveWrite);
    // The answer of CanSnapshotGeometry must match what the write really does, and a refused write
    // must leave the archive empty.
    EXPECT_EQ(WriteObjectGeometry(&object, archive, XG_Xform::IdentityTransformation), c.expected);
    if (!c.expected) {
      EXPECT_EQ(archive.Size(), 0u);
    }
  }
  CMarloArchive archive(XG_ArchiveWrite);
  EXPECT_FALSE(CanSnapshotGeometry(nullptr));
  EXPECT_FALSE(WriteObjectGeometry(nullptr, archive, XG_Xform::IdentityTransformation));
  EXPECT_FALSE(archive.ReadObjectGeometry(nullptr, XG_Xform::IdentityTransformation));
}

TEST(GeometrySnapshotTest, InvalidTransformIsRefused) {
  XG_Xform invalid;
  invalid.Translation(std::numeric_limits<double>::quiet_NaN(), 0, 0);
  for (const SnapshotCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Snapshot(c.source(), invalid).empty());
    // This snapshot is good, so only the transform can make the read fail.
    const Bytes snapshot = Snapshot(c.source(), XG_Xform::IdentityTransformation);
    COrvexObject target(c.target());
    const Bytes before = Serialised(target.Geometry());
    EXPECT_FALSE(ReadSnapshot(snapshot, target, invalid));
    EXPECT_EQ(Serialised(target.Geometry()), before);
  }
}

// A second snapshot into the same archive starts again at its beginning.
TEST(GeometrySnapshotTest, WriteStartsAtTheBeginning) {
  COrvexObject cloud(Cloud(1));
  COrvexObject mesh(Mesh(2));
  CMarloArchive archive(XG_ArchiveWrite);
  ASSERT_TRUE(WriteObjectGeometry(&cloud, archive, XG_Xform::IdentityTransformation));
  ASSERT_TRUE(WriteObjectGeometry(&mesh, archive, XG_Xform::IdentityTransformation));
  const Bytes expected = Snapshot(Mesh(2), XG_Xform::IdentityTransformation);
  // The archive may hold more than the second snapshot, so only its front is compared; checking
  // the size first keeps the range inside the archive.
  ASSERT_LE(expected.size(), archive.Size());
  EXPECT_EQ(Bytes(archive.Buffer(), archive.Buffer() + expected.size()), expected);
}

// Snapshots come back from model files: a damaged one must fail without
// reading past its bytes or allocating by a damaged count, and leave the
// object as it was.
class DamagedSnapshotTest : public ::testing::Test {
 protected:
  // The address is compared as well as the bytes: a failed read may not even swap the geometry for
  // an equal one.
  static void ExpectRejected(const Bytes& bytes, const SnapshotCase& c) {
    COrvexObject target(c.target());
    const Bytes before = Serialised(target.Geometry());
    const XG_Geometry* geometry = target.Geometry();
    EXPECT_FALSE(ReadSnapshot(bytes, target, XG_Xform::IdentityTransformation));
    EXPECT_EQ(target.Geometry(), geometry);
    EXPECT_EQ(Serialised(target.Geometry()), before);
  }
};

TEST_F(DamagedSnapshotTest, EveryTruncationFails) {
  for (const SnapshotCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes whole = Snapshot(c.source(), XG_Xform::IdentityTransformation);
    ASSERT_FALSE(whole.empty());
    for (std::size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(length);
      ExpectRejected(Bytes(whole.begin(), whole.begin() + length), c);
    }
  }
}

// Offsets in the framing of a point-cloud snapshot: object chunk header (type
// 4, versions 2 + 2, body length 8), class id 16, data chunk header 16, the
// cloud's version 4, then its point count.
TEST_F(DamagedSnapshotTest, HugeStoredCountsFail) {
  // A chunk header is 4 + 2 + 2 + 8 = 16 bytes, so the object length stands at 8, the data length
  // at 16 + 16 + 8 = 40 and the point count at 16 + 16 + 16 + 4 = 52.
  constexpr std::size_t kObjectLength = 8;
  constexpr std::size_t kDataLength = 16 + 16 + 8;
  constexpr std::size_t kPointCount = 16 + 16 + 16 + 4;
  struct Case {
    const char* name;
    std::size_t offset;
    std::size_t width;
    std::uint64_t value;
  };
  const Case cases[] = {
      {"object length", kObjectLength, 8, 0xFFFFFFFFFFFFFFF0ull},
      {"data length", kDataLength, 8, 0x7FFFFFFFFFFFull},
      {"point count", kPointCount, 4, 0x7FFFFFFF},
      {"negative point count", kPointCount, 4, 0xFFFFFFFF},
  };
  const SnapshotCase& cloud = kCases[0];
  const Bytes whole = Snapshot(cloud.source(), XG_Xform::IdentityTransformation);
  std::int32_t storedCount = 0;
  std::memcpy(&storedCount, whole.data() + kPointCount, 4);
  // Finding the three points of Cloud here confirms the offset. If the layout changed, the test
  // would stop at this line instead of damaging some other field.
  ASSERT_EQ(storedCount, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes damaged = whole;
    // With a width of 4 only the first four bytes of the 64-bit value are copied, which are its
    // low half on a little-endian machine; 0xFFFFFFFF is then -1 as a signed count.
    std::memcpy(damaged.data() + c.offset, &c.value, c.width);
    ExpectRejected(damaged, cloud);
  }
}

// Any four bytes set to 0xFF: the read may fail or succeed on changed numbers,
// but never crashes, and a failure leaves the object alone.
TEST_F(DamagedSnapshotTest, OverwrittenWordsNeverDamageTheObject) {
  for (const SnapshotCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes whole = Snapshot(c.source(), XG_Xform::IdentityTransformation);
    // The windows overlap, moving one byte at a time. The 4 is added on the left because size() is
    // unsigned, and size() - 4 would wrap round for fewer than four bytes.
    for (std::size_t offset = 0; offset + 4 <= whole.size(); ++offset) {
      SCOPED_TRACE(offset);
      Bytes damaged = whole;
      std::memset(damaged.data() + offset, 0xFF, 4);
      COrvexObject target(c.target());
      const Bytes before = Serialised(target.Geometry());
      if (!ReadSnapshot(damaged, target, XG_Xform::IdentityTransformation)) {
        EXPECT_EQ(Serialised(target.Geometry()), before);
      }
    }
  }
}

TEST_F(DamagedSnapshotTest, ForeignSnapshotsFail) {
  // Written straight by the library's archive, so the line curve keeps its own type, where
  // WriteObjectGeometry would have stored the NURBS form. The target is a line curve too, yet the
  // read must fail.
  XG_BinaryMemoryArchive lineArchive(XG_ArchiveWrite);
  ASSERT_TRUE(lineArchive.WriteObject(XG_LineCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))));
  const Bytes storedLine(lineArchive.Buffer(), lineArchive.Buffer() + lineArchive.Size());

  struct Case {
    const char* name;
    Bytes bytes;
    const SnapshotCase& target;
  };
  // A surface and a one-face polysurface do not stand in for each other, in either direction.
  const Case cases[] = {
      {"empty", Bytes(), kCases[0]},
      {"mesh into point cloud", Snapshot(Mesh(1), XG_Xform::IdentityTransformation), kCases[0]},
      {"point cloud into mesh", Snapshot(Cloud(1), XG_Xform::IdentityTransformation), kCases[6]},
      {"surface into curve", Snapshot(Patch(1), XG_Xform::IdentityTransformation), kCases[2]},
      {"surface into polysurface", Snapshot(Patch(1), XG_Xform::IdentityTransformation), kCases[5]},
      {"polysurface into surface", Snapshot(Polysurface(1, 1), XG_Xform::IdentityTransformation),
       kCases[4]},
      {"line curve not in NURBS form", storedLine, kCases[2]},
      {"random bytes", Bytes(64, 0xA5), kCases[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRejected(c.bytes, c.target);
  }

  // An object that cannot be snapshot is not read into either.
  COrvexObject twoFaces(Polysurface(2, 0));
  const Bytes before = Serialised(twoFaces.Geometry());
  // The snapshot is good and also holds a polysurface; it is the target with its two faces that
  // makes the read fail.
  EXPECT_FALSE(ReadSnapshot(Snapshot(Polysurface(1, 0), XG_Xform::IdentityTransformation), twoFaces,
                            XG_Xform::IdentityTransformation));
  EXPECT_EQ(Serialised(twoFaces.Geometry()), before);
}

}  // namespace
