// Counts that a damaged or crafted archive stores are bounded by the bytes the
// archive still holds before anything is reserved for them: inside chunks
// whose headers claim far more than the stream has, and outside any chunk.
// Every row is a few dozen bytes that once asked for gigabytes.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "XG_BinaryMemoryArchive.h"
#include "XG_Brep.h"
#include "XG_ClassId.h"
#include "XG_Group.h"
#include "XG_Mesh.h"
#include "XG_NurbsCurve.h"
#include "XG_NurbsSurface.h"
#include "XG_ObjectAttributes.h"
#include "XG_PointCloud.h"
#include "XG_PolylineCurve.h"

namespace {

using Bytes = std::vector<unsigned char>;
using xg_testing::AllocationProbe;
using xg_testing::kModestRequest;

// What a lying chunk header claims: a terabyte.
constexpr std::uint64_t kClaimedLength = std::uint64_t{1} << 40;

// The archive's byte layout, written out field by field.
class Layout {
 public:
  Layout& Int(std::int32_t v) { return Put(&v, 4); }
  Layout& U16(std::uint16_t v) { return Put(&v, 2); }
  Layout& U32(std::uint32_t v) { return Put(&v, 4); }
  Layout& U64(std::uint64_t v) { return Put(&v, 8); }
  Layout& Bool(bool v) {
    m_bytes.push_back(v ? 1 : 0);
    return *this;
  }
  Layout& Uuid(const GUID& id) {
    U32(id.Data1).U16(id.Data2).U16(id.Data3);
    return Put(id.Data4, 8);
  }
  Layout& ChunkHeader(std::uint32_t typecode, std::uint64_t length) {
    return U32(typecode).U16(1).U16(0).U64(length);
  }
  const Bytes& bytes() const { return m_bytes; }

 private:
  Layout& Put(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
    return *this;
  }
  Bytes m_bytes;
};

// An object of the class whose data begins with body, framed by an object
// chunk and a data chunk that both claim a terabyte; nothing follows.
Bytes LyingObject(const XG_ClassId* class_id, const Layout& body) {
  Layout out;
  out.ChunkHeader(XG_CHUNK_OBJECT, kClaimedLength).Uuid(class_id->Uuid());
  // The data chunk ends where the object chunk does.
  out.ChunkHeader(XG_CHUNK_OBJECT_DATA, kClaimedLength - 16 - 16);
  Bytes bytes = out.bytes();
  bytes.insert(bytes.end(), body.bytes().begin(), body.bytes().end());
  return bytes;
}

struct HostileCase {
  const char* name;
  const XG_ClassId* class_id;
  Layout body;
};

std::vector<HostileCase> HostileObjects() {
  return {
      // 12 bytes a vertex: 25.8 GB.
      {"mesh vertex count", XG_CLASS_ID(XG_Mesh), Layout().Int(1).Int(INT_MAX)},
      // 16 bytes a face: 34 GB.
      {"mesh face count", XG_CLASS_ID(XG_Mesh), Layout().Int(1).Int(0).Int(INT_MAX)},
      {"mesh vertex normal count", XG_CLASS_ID(XG_Mesh),
       Layout().Int(1).Int(0).Int(0).Int(INT_MAX)},
      {"mesh face normal count", XG_CLASS_ID(XG_Mesh),
       Layout().Int(1).Int(0).Int(0).Int(0).Int(INT_MAX)},
      // Rational, 2^24 control points of four doubles and their knots: 670 MB.
      {"NURBS curve control point count", XG_CLASS_ID(XG_NurbsCurve),
       Layout().Int(1).Int(3).Bool(true).Int(4).Int(1 << 24)},
      // 4096 x 4096 rational control points: 537 MB.
      {"NURBS surface control point counts", XG_CLASS_ID(XG_NurbsSurface),
       Layout().Int(1).Int(3).Bool(true).Int(4).Int(4).Int(4096).Int(4096)},
      {"point cloud count", XG_CLASS_ID(XG_PointCloud), Layout().Int(1).Int(INT_MAX)},
      {"polyline point count", XG_CLASS_ID(XG_PolylineCurve), Layout().Int(1).Int(INT_MAX)},
      {"polysurface face count", XG_CLASS_ID(XG_Brep), Layout().Int(1).Int(INT_MAX)},
      {"attributes name length", XG_CLASS_ID(XG_ObjectAttributes),
       Layout().Int(1).Uuid(GUID{}).Int(INT_MAX)},
      {"group member count", XG_CLASS_ID(XG_Group),
       Layout().Int(1).Uuid(GUID{}).Int(0).Int(INT_MAX)},
  };
}

// The read fails, leaves nothing behind, and never asked for more than a
// modest amount of memory.
void ExpectRefusedModestly(const std::function<bool()>& read) {
  AllocationProbe probe;
  EXPECT_FALSE(read());
  if (AllocationProbe::Available()) {
    EXPECT_LT(probe.LargestRequest(), kModestRequest) << "bytes asked for at once";
  }
}

TEST(XG_HostileCounts, ObjectsInChunksThatClaimTooMuchAreRefusedWithoutAHugeAllocation) {
  for (const HostileCase& c : HostileObjects()) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.class_id, nullptr);
    const Bytes bytes = LyingObject(c.class_id, c.body);
    XG_Object* object = nullptr;
    ExpectRefusedModestly([&] {
      XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
      return in.ReadObject(object);
    });
    EXPECT_EQ(object, nullptr);
  }
}

// Outside any chunk only the stream bounds a count: a reader handed an
// archive positioned at an object's data (as a snapshot or an application's
// own record holds it).
TEST(XG_HostileCounts, ObjectDataOutsideAnyChunkIsRefusedWithoutAHugeAllocation) {
  for (const HostileCase& c : HostileObjects()) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<XG_Object> target(c.class_id->Create());
    ASSERT_NE(target, nullptr);
    ExpectRefusedModestly([&] {
      XG_BinaryMemoryArchive in(c.body.bytes().data(), c.body.bytes().size());
      return target->Read(in);
    });
  }
}

TEST(XG_HostileCounts, ArrayAndStringReadsInAChunkThatClaimsTooMuch) {
  struct Case {
    const char* name;
    std::function<bool(XG_BinaryArchive&)> read;
  } cases[] = {
      {"string",
       [](XG_BinaryArchive& a) {
         XG_wString s;
         return a.ReadString(s);
       }},
      {"int array",
       [](XG_BinaryArchive& a) {
         XG_SimpleArray<int> v;
         return a.ReadArray(v);
       }},
      {"point array",
       [](XG_BinaryArchive& a) {
         XG_SimpleArray<XG_3dPoint> v;
         return a.ReadArray(v);
       }},
      {"rest of the chunk",
       [](XG_BinaryArchive& a) {
         std::vector<unsigned char> v;
         return a.ReadRestOfChunk(v);
       }},
  };
  const Bytes bytes = Layout().ChunkHeader(0x40000000u, kClaimedLength).Int(INT_MAX).bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    int major = 0, minor = 0;
    ASSERT_TRUE(in.BeginReadChunk(0x40000000u, major, minor));
    EXPECT_EQ(in.BytesLeft(), 4u) << "the stream bounds the chunk's claim";
    ExpectRefusedModestly([&] { return c.read(in); });
  }
}

// A mesh with both kinds of normals, a quad and a triangle.
XG_Mesh NormalMesh() {
  XG_Mesh mesh;
  for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(1, 1, 0),
                              XG_3dPoint(0, 1, 0), XG_3dPoint(2, 0.5, 1)})
    mesh.AppendVertex(p);
  mesh.AppendQuad(0, 1, 2, 3);
  mesh.AppendTriangle(1, 4, 2);
  EXPECT_TRUE(mesh.ComputeFaceNormals());
  EXPECT_TRUE(mesh.ComputeVertexNormals());
  return mesh;
}

void ExpectSameMesh(const XG_Mesh& expected, const XG_Mesh& actual) {
  ASSERT_EQ(expected.VertexCount(), actual.VertexCount());
  ASSERT_EQ(expected.FaceCount(), actual.FaceCount());
  ASSERT_EQ(expected.m_N.Count(), actual.m_N.Count());
  ASSERT_EQ(expected.m_FN.Count(), actual.m_FN.Count());
  for (int i = 0; i < expected.VertexCount(); ++i) {
    EXPECT_EQ(expected.Vertex(i), actual.Vertex(i)) << "vertex " << i;
    EXPECT_EQ(0, std::memcmp(&expected.m_N[i], &actual.m_N[i], sizeof(XG_3fVector))) << i;
  }
  for (int i = 0; i < expected.FaceCount(); ++i) {
    EXPECT_EQ(0, std::memcmp(expected.m_F[i].vi, actual.m_F[i].vi, sizeof actual.m_F[i].vi)) << i;
    EXPECT_EQ(0, std::memcmp(&expected.m_FN[i], &actual.m_FN[i], sizeof(XG_3fVector))) << i;
  }
}

TEST(XG_HostileCounts, ANormalMeshStillRoundTripsAsAnObjectAndAsBareData) {
  const XG_Mesh mesh = NormalMesh();
  {
    XG_BinaryMemoryArchive out;
    ASSERT_TRUE(out.WriteObject(mesh));
    XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
    XG_Object* read = nullptr;
    ASSERT_TRUE(in.ReadObject(read));
    const std::unique_ptr<XG_Object> owned(read);
    const XG_Mesh* back = XG_Mesh::Cast(read);
    ASSERT_NE(back, nullptr);
    ExpectSameMesh(mesh, *back);
    EXPECT_TRUE(in.AtEnd());
  }
  // Outside a chunk the counts that exactly fill the stream are taken.
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(mesh.Write(out));
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  XG_Mesh back;
  ASSERT_TRUE(back.Read(in));
  ExpectSameMesh(mesh, back);
  EXPECT_TRUE(in.AtEnd());
  // One byte short is refused, and the mesh read into is left empty.
  XG_BinaryMemoryArchive shorter(out.Buffer(), out.Size() - 1);
  EXPECT_FALSE(back.Read(shorter));
  EXPECT_EQ(back.VertexCount(), 0);
}

}  // namespace
