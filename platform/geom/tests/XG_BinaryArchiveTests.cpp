/*
 * Checks the binary archive from single values up to whole objects, mostly by writing to a memory
 * archive, opening a second one over its bytes and reading in the same order. Further tests pin
 * the byte layout, the nesting and skipping of chunks, and the refusal of short, damaged or random
 * input. The object tests run from one table that pairs a maker with a comparison, and the damage
 * tests share SampleArchive and its reader ReadSample. The last tests cover seeking, files on disk
 * and the member list of a group.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <win32/Text.h>

#include "ScopedTempFolder.h"
#include "XG_BinaryFileArchive.h"
#include "XG_BinaryMemoryArchive.h"
#include "XG_Group.h"
#include "XG_Layer.h"
#include "XG_Light.h"
#include "XG_Material.h"
#include "XG_ObjectAttributes.h"
#include "XG_Point.h"
#include "XG_PointCloud.h"
#include "XG_SimpleArray.h"
#include "XG_TestUserData.h"
#include "XG_Viewport.h"
#include "XG_kmfRenderSettings.h"
#include "XG_kmfView.h"

namespace {

const GUID kSomeId = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// Copies the bytes out, so the result can be compared as a vector and outlives the archive it came
// from.
std::vector<unsigned char> Bytes(const XG_BinaryMemoryArchive& a) {
  return std::vector<unsigned char>(a.Buffer(), a.Buffer() + a.Size());
}

// ---------------------------------------------------------------------------
// Primitives

TEST(XG_BinaryArchive, PrimitivesRoundTrip) {
  XG_SimpleArray<int> ints;
  ints.Append(-1);
  ints.Append(7);
  XG_SimpleArray<XG_3dPoint> points;
  points.Append(XG_3dPoint(1, 2, 3));
  points.Append(XG_3dPoint::UnsetPoint);
  XG_SimpleArray<GUID> ids;
  ids.Append(kSomeId);
  XG_Xform xform;
  xform.Rotation(0.3, XG_3dVector(1, 2, 3), XG_3dPoint(4, 5, 6));
  const XG_wString text(L"A\u00e9\u4e2d\U0001F600");  // one character outside the basic plane

  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(out.WriteBool(true));
  ASSERT_TRUE(out.WriteChar('x'));
  ASSERT_TRUE(out.WriteInt(-123456));
  // This value is above the int maximum of 2147483647, so it shows that the unsigned overload
  // keeps the top bit.
  ASSERT_TRUE(out.WriteInt(4000000000u));
  ASSERT_TRUE(out.WriteLong(ULONG{4000000001u}));
  // Minus two to the 40th needs more than 32 bits, so a value cut to its lower half would come
  // back as 0.
  ASSERT_TRUE(out.WriteInt64(-(std::int64_t{1} << 40)));
  ASSERT_TRUE(out.WriteFloat(1.5f));
  ASSERT_TRUE(out.WriteDouble(-0.1));
  ASSERT_TRUE(out.WriteUuid(kSomeId));
  ASSERT_TRUE(out.WriteString(text));
  // A null text is written as an empty string. It is read into s2, which starts out non-empty, to
  // show that reading replaces the old content.
  ASSERT_TRUE(out.WriteString(static_cast<const wchar_t*>(nullptr)));
  ASSERT_TRUE(out.WritePoint(XG_2dPoint(1, 2)));
  ASSERT_TRUE(out.WritePoint(XG_3dPoint(3, 4, 5)));
  ASSERT_TRUE(out.WritePoint(XG_4dPoint(6, 7, 8, 9)));
  ASSERT_TRUE(out.WriteVector(XG_3dVector(0, 0, -1)));
  ASSERT_TRUE(out.WriteXform(xform));
  ASSERT_TRUE(out.WriteColor(XG_Color(10, 20, 30, 40)));
  ASSERT_TRUE(out.WriteArray(ints));
  ASSERT_TRUE(out.WriteArray(points));
  ASSERT_TRUE(out.WriteArray(ids));
  ASSERT_TRUE(out.WriteBytes(3, "abc"));

  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  bool b = false;
  char c = 0;
  int i = 0;
  unsigned int u = 0;
  ULONG l = 0;
  std::int64_t i64 = 0;
  float f = 0;
  double d = 0;
  GUID id{};
  XG_wString s1, s2 = L"not empty";
  XG_2dPoint p2;
  XG_3dPoint p3;
  XG_4dPoint p4;
  XG_3dVector v;
  XG_Xform x;
  XG_Color color;
  XG_SimpleArray<int> ints_back;
  XG_SimpleArray<XG_3dPoint> points_back;
  XG_SimpleArray<GUID> ids_back;
  char raw[3];
  // The reads must follow the order of the writes, since loose values carry no tag that says what
  // they are. The && chain keeps that order and stops at the first failure.
  ASSERT_TRUE(in.ReadBool(b) && in.ReadChar(c) && in.ReadInt(i) && in.ReadInt(u) &&
              in.ReadLong(l) && in.ReadInt64(i64) && in.ReadFloat(f) && in.ReadDouble(d) &&
              in.ReadUuid(id) && in.ReadString(s1) && in.ReadString(s2) && in.ReadPoint(p2) &&
              in.ReadPoint(p3) && in.ReadPoint(p4) && in.ReadVector(v) && in.ReadXform(x) &&
              in.ReadColor(color) && in.ReadArray(ints_back) && in.ReadArray(points_back) &&
              in.ReadArray(ids_back) && in.ReadBytes(3, raw));
  EXPECT_TRUE(b);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(i, -123456);
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(l, 4000000001u);
  EXPECT_EQ(i64, -(std::int64_t{1} << 40));
  EXPECT_EQ(f, 1.5f);
  // Exact comparison is meant: the bits of a double are stored, so even -0.1, which binary cannot
  // hold exactly, must come back equal.
  EXPECT_EQ(d, -0.1);
  EXPECT_EQ(id, kSomeId);
  EXPECT_EQ(s1, text);
  EXPECT_TRUE(s2.IsEmpty());
  EXPECT_EQ(p2, XG_2dPoint(1, 2));
  EXPECT_EQ(p3, XG_3dPoint(3, 4, 5));
  EXPECT_TRUE(p4.x == 6 && p4.y == 7 && p4.z == 8 && p4.w == 9);
  EXPECT_EQ(v, XG_3dVector(0, 0, -1));
  EXPECT_EQ(x, xform);
  EXPECT_EQ(color, XG_Color(10, 20, 30, 40));
  ASSERT_EQ(ints_back.Count(), 2);
  EXPECT_EQ(ints_back[1], 7);
  ASSERT_EQ(points_back.Count(), 2);
  EXPECT_EQ(points_back[1], XG_3dPoint::UnsetPoint);
  ASSERT_EQ(ids_back.Count(), 1);
  EXPECT_EQ(ids_back[0], kSomeId);
  EXPECT_EQ(std::memcmp(raw, "abc", 3), 0);
  // Being at the end proves that each read took just as many bytes as its write produced.
  EXPECT_TRUE(in.AtEnd());
}

// The layout is fixed: strings as UTF-16 with a unit count, chunk headers of
// type, major, minor and a 64-bit length.
TEST(XG_BinaryArchive, StringsAreUtf16AndChunkHeadersCarryTheirLength) {
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(out.BeginWriteChunk(0x40000000u, 1, 2));
  ASSERT_TRUE(out.WriteString(L"A\U0001F600"));
  ASSERT_TRUE(out.EndWriteChunk());
  // All numbers are little-endian. The body is 4 bytes of count plus 3 units of 2 bytes, which
  // makes 10. U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten
  // bits 0xDE00.
  const std::vector<unsigned char> expected = {
      0x00, 0x00, 0x00, 0x40,                          // type code
      0x01, 0x00, 0x02, 0x00,                          // version 1.2
      0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 10 body bytes
      0x03, 0x00, 0x00, 0x00,                          // three UTF-16 units
      0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE};             // 'A', surrogate pair
  EXPECT_EQ(Bytes(out), expected);
}

// Strings take the Win32 base's UTF-16 codec, as the registry's files do: what
// that codec gives is what the archive holds, and it comes back unchanged.
TEST(XG_BinaryArchive, StringsUseTheWin32Utf16Codec) {
  // The last two texts are not valid UTF-16, so a codec that replaced bad units would fail the
  // comparison with the original.
  const std::vector<std::wstring> texts = {
      L"\u00E9b\u00E8ne \U0001F600",
      std::wstring{L'a', wchar_t(0xD800), L'b'},  // an unpaired surrogate passes through
      std::wstring{wchar_t(0xDC00)},
  };
  for (const std::wstring& text : texts) {
    XG_BinaryMemoryArchive out;
    ASSERT_TRUE(out.WriteString(text.c_str()));
    const std::u16string units = orvex::ToUtf16(text);
    // Four bytes of count, then two bytes a unit. The first text has six plain characters and one
    // surrogate pair, so 8 units and 20 bytes; the lone surrogate takes 6 bytes.
    ASSERT_EQ(out.Size(), 4 + units.size() * 2);
    EXPECT_EQ(std::memcmp(out.Buffer() + 4, units.data(), units.size() * 2), 0);
    XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
    XG_wString back;
    ASSERT_TRUE(in.ReadString(back));
    EXPECT_EQ(std::wstring(back.Array()), text);
  }
}

// An archive made empty only writes, and one made over existing bytes only reads. A call for the
// other direction returns false.
TEST(XG_BinaryArchive, ModesAreEnforced) {
  XG_BinaryMemoryArchive writer;
  int i = 0;
  EXPECT_FALSE(writer.ReadInt(i));
  XG_BinaryMemoryArchive reader("abcd", 4);
  EXPECT_FALSE(reader.WriteInt(1));
  EXPECT_FALSE(reader.BeginWriteChunk(1, 1, 0));
  // The largest 16-bit number is 65535, so 70000 is refused rather than cut down to fit the
  // header.
  EXPECT_FALSE(writer.BeginWriteChunk(1, 70000, 0)) << "versions are 16-bit";
}

// ---------------------------------------------------------------------------
// Chunks

TEST(XG_BinaryArchive, NestedChunksAndSkippingAChunkNobodyKnows) {
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(out.BeginWriteChunk(100, 2, 3));
  // Chunk 101 lies inside 100, with an int after it in the outer body. That int shows later that
  // closing the inner chunk returns the reader to the outer one.
  ASSERT_TRUE(out.BeginWriteChunk(101, 1, 0));
  ASSERT_TRUE(out.WriteInt(1));
  ASSERT_TRUE(out.WriteString(L"inner"));
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.WriteInt(2));
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.BeginWriteChunk(999, 7, 0));  // a newer writer's chunk
  ASSERT_TRUE(out.BeginWriteChunk(998, 1, 0));
  ASSERT_TRUE(out.WriteDouble(3.0));
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.WriteString(L"more unknown data"));
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.BeginWriteChunk(102, 1, 0));
  ASSERT_TRUE(out.WriteInt(3));
  ASSERT_TRUE(out.EndWriteChunk());
  // Each begin above has had its end, so one more has no chunk to close and must fail.
  EXPECT_FALSE(out.EndWriteChunk()) << "nothing left open";

  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  unsigned int type = 0;
  int major = 0, minor = 0, value = 0;
  XG_wString text;
  ASSERT_TRUE(in.BeginReadAnyChunk(type, major, minor));
  EXPECT_EQ(type, 100u);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 3);
  ASSERT_TRUE(in.BeginReadChunk(101, major, minor));
  ASSERT_TRUE(in.ReadInt(value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(in.ReadString(text));
  EXPECT_EQ(text, XG_wString(L"inner"));
  ASSERT_TRUE(in.EndReadChunk());
  // This int follows the inner chunk, so it reads as 2 only if EndReadChunk left the position
  // exactly behind that chunk.
  ASSERT_TRUE(in.ReadInt(value));
  EXPECT_EQ(value, 2);
  ASSERT_TRUE(in.EndReadChunk());

  // Asking for the known type at the unknown chunk fails and leaves the position.
  const std::uint64_t before = in.CurrentPosition();
  // The next chunk has type 999, not 102. A reader can therefore probe for an optional chunk and,
  // on failure, try another type from the same place.
  EXPECT_FALSE(in.BeginReadChunk(102, major, minor));
  EXPECT_EQ(in.CurrentPosition(), before);
  ASSERT_TRUE(in.BeginReadAnyChunk(type, major, minor));
  EXPECT_EQ(type, 999u);
  // Nothing in the body was read, so the stored length alone has to carry the reader past it.
  ASSERT_TRUE(in.EndReadChunk()) << "skips the whole chunk, nested ones included";

  ASSERT_TRUE(in.BeginReadChunk(102, major, minor));
  ASSERT_TRUE(in.ReadInt(value));
  EXPECT_EQ(value, 3);
  ASSERT_TRUE(in.EndReadChunk());
  EXPECT_TRUE(in.AtEnd());
}

// Objects read nested objects through nested chunks; a crafted archive must
// not be able to nest them until the stack runs out.
TEST(XG_BinaryArchive, ReadingRefusesChunksNestedTooDeep) {
  constexpr int kWritten = 200;
  XG_BinaryMemoryArchive out;
  // Writing has no trouble with 200 levels; the limit tested here applies to reading.
  for (int i = 0; i < kWritten; ++i) ASSERT_TRUE(out.BeginWriteChunk(100, 1, 0));
  for (int i = 0; i < kWritten; ++i) ASSERT_TRUE(out.EndWriteChunk());

  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  unsigned int type = 0;
  int major = 0, minor = 0;
  int opened = 0;
  while (opened < kWritten && in.BeginReadAnyChunk(type, major, minor)) ++opened;
  // The 129th begin is refused, which ends the loop with 128 chunks open and 72 inner headers
  // unread.
  EXPECT_EQ(opened, 128);
  // Chunks close from the innermost outwards, one end for each begin that succeeded. The refused
  // begin opened nothing and needs no end.
  for (int i = 0; i < opened; ++i) ASSERT_TRUE(in.EndReadChunk());
  EXPECT_TRUE(in.AtEnd()) << "the outermost chunk is skipped whole";
}

// An open chunk is a hard border for reads, even when the stream has more bytes behind it. A read
// that would cross it fails, and the chunk can still be closed and the next value read.
TEST(XG_BinaryArchive, ReadsStopAtTheEndOfTheOpenChunk) {
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(out.BeginWriteChunk(1, 1, 0));
  ASSERT_TRUE(out.WriteInt(5));
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.WriteInt(6));

  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  int major = 0, minor = 0, value = 0;
  double d = 0;
  ASSERT_TRUE(in.BeginReadChunk(1, major, minor));
  EXPECT_EQ(in.ChunkBytesLeft(), 4u);
  EXPECT_FALSE(in.ReadDouble(d)) << "8 bytes asked, 4 left in the chunk";
  ASSERT_TRUE(in.EndReadChunk());
  // This yields 6 only if closing the chunk moved to its end after the failed read.
  ASSERT_TRUE(in.ReadInt(value));
  EXPECT_EQ(value, 6);
}

// Counts outside any chunk are bounded by what the stream still holds.
TEST(XG_BinaryArchive, BytesLeftIsTheSmallerOfChunkAndStream) {
  // The stream is 28 bytes long: an int of 4, a chunk header of 16, a chunk body of 4 and a last
  // int of 4.
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(out.WriteInt(1));
  ASSERT_TRUE(out.BeginWriteChunk(1, 1, 0));
  ASSERT_TRUE(out.WriteInt(5));
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.WriteInt(6));

  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  int major = 0, minor = 0, value = 0;
  EXPECT_EQ(in.StreamBytesLeft(), out.Size());
  EXPECT_EQ(in.BytesLeft(), out.Size()) << "outside a chunk the stream bounds it";
  ASSERT_TRUE(in.ReadInt(value));
  ASSERT_TRUE(in.BeginReadChunk(1, major, minor));
  EXPECT_EQ(in.BytesLeft(), 4u) << "inside a chunk the chunk bounds it";
  // The first int and the header make 20 bytes, so 8 of the 28 remain: 4 in the chunk and 4 behind
  // it.
  EXPECT_EQ(in.StreamBytesLeft(), 8u);
  ASSERT_TRUE(in.EndReadChunk());
  ASSERT_TRUE(in.ReadInt(value));
  EXPECT_EQ(in.BytesLeft(), 0u);

  // A file archive knows its size as well.
  orvex::testing::ScopedTempFolder folder("geom-bytes-left");
  const std::wstring path = folder.Wide("left.bin");
  {
    // The inner scope ends the writer before the same path is opened for reading, and Close is
    // checked so that a failed write shows up here.
    XG_BinaryFileArchive file(path.c_str(), XG_ArchiveWrite);
    ASSERT_TRUE(file.WriteDouble(1.5));
    ASSERT_TRUE(file.Close());
  }
  XG_BinaryFileArchive file(path.c_str(), XG_ArchiveRead);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.BytesLeft(), 8u);
  // Half of the stored double is read as an int. The value means nothing; only the count of bytes
  // left matters.
  ASSERT_TRUE(file.ReadInt(value));
  EXPECT_EQ(file.BytesLeft(), 4u);
}

// ---------------------------------------------------------------------------
// Objects: every class goes out and comes back as the same class.

struct ObjectCase {
  // One row of the object table. The name labels failures, make returns a new object that the
  // caller must own, and expect_equal takes the original first and the object read back second.
  const char* name;
  std::function<XG_Object*()> make;
  std::function<void(const XG_Object&, const XG_Object&)> expect_equal;
};

// Gives each property a value of its own, so that two fields swapped in the archive would show in
// the comparison. The round-trip tests and SampleArchive share it.
XG_Viewport MakeViewport() {
  XG_Viewport v;
  v.SetViewportId(kSomeId);
  v.SetName(L"Perspective");
  v.SetCameraLocation(XG_3dPoint(10, -20, 30));
  v.SetCameraDirection(XG_3dVector(-1, 2, -3));
  v.SetCameraUp(XG_3dVector(0, 0, 1));
  v.SetFrustum(-2, 2, -1, 1, 0.5, 500);
  v.SetScreenPort(0, 800, 600, 0);
  v.SetTargetPoint(XG_3dPoint(0, 0, 0));
  return v;  // the stored target stays unset
}

// To cover another class, add a row here; the test below walks the whole table. A property that
// expect_equal leaves out can be lost in the archive without any test in this table failing.
const ObjectCase kObjectCases[] = {
    {"point", [] { return new XG_Point(XG_3dPoint(1, -2, 3.5)); },
     [](const XG_Object& a, const XG_Object& b) {
       EXPECT_EQ(XG_Point::Cast(&a)->Point(), XG_Point::Cast(&b)->Point());
     }},
    {"point cloud",
     [] {
       auto* c = new XG_PointCloud;
       // Point 99 is (99, 49.5, -99). Halves are exact in binary, so the points can be compared
       // with plain equality.
       for (int i = 0; i < 100; ++i) c->AppendPoint(XG_3dPoint(i, i * 0.5, -i));
       return c;
     },
     [](const XG_Object& a, const XG_Object& b) {
       const auto& pa = XG_PointCloud::Cast(&a)->Points();
       const auto& pb = XG_PointCloud::Cast(&b)->Points();
       // The counts must agree before the loop, or pb could be indexed past its end. A failed
       // ASSERT leaves only this lambda, and it needs the lambda to return void.
       ASSERT_EQ(pa.Count(), pb.Count());
       for (int i = 0; i < pa.Count(); ++i) EXPECT_EQ(pa[i], pb[i]);
     }},
    {"viewport", [] { return new XG_Viewport(MakeViewport()); },
     [](const XG_Object& a, const XG_Object& b) {
       const XG_Viewport& va = *XG_Viewport::Cast(&a);
       const XG_Viewport& vb = *XG_Viewport::Cast(&b);
       EXPECT_EQ(va.ViewportId(), vb.ViewportId());
       EXPECT_EQ(va.Name(), vb.Name());
       EXPECT_EQ(va.Projection(), vb.Projection());
       EXPECT_EQ(va.CameraLocation(), vb.CameraLocation());
       EXPECT_EQ(va.CameraDirection(), vb.CameraDirection());
       EXPECT_EQ(va.CameraUp(), vb.CameraUp());
       EXPECT_EQ(va.TargetPoint(), vb.TargetPoint());
       // The original left this unset, and the archive must keep it so. TargetPoint alone,
       // compared above, would not tell a stored target from an unset one.
       EXPECT_EQ(vb.StoredTarget(), XG_3dPoint::UnsetPoint);
       double fa[6], fb[6];
       va.GetFrustum(fa[0], fa[1], fa[2], fa[3], fa[4], fa[5]);
       vb.GetFrustum(fb[0], fb[1], fb[2], fb[3], fb[4], fb[5]);
       for (int i = 0; i < 6; ++i) EXPECT_EQ(fa[i], fb[i]);
       int pa[4], pb[4];
       va.GetScreenPort(pa[0], pa[1], pa[2], pa[3]);
       vb.GetScreenPort(pb[0], pb[1], pb[2], pb[3]);
       for (int i = 0; i < 4; ++i) EXPECT_EQ(pa[i], pb[i]);
     }},
    {"light",
     [] {
       auto* l = new XG_Light;
       l->SetId(kSomeId);
       l->SetName(L"Spot 1");
       l->SetStyle(XG_SpotLight);
       l->SetLocation(XG_3dPoint(1, 2, 3));
       l->SetDirection(XG_3dVector(0, -1, 0));
       l->SetColor(XG_Color(255, 200, 100));
       l->SetIntensity(0.75);
       l->Enable(false);
       return l;
     },
     [](const XG_Object& a, const XG_Object& b) {
       const XG_Light& la = *XG_Light::Cast(&a);
       const XG_Light& lb = *XG_Light::Cast(&b);
       EXPECT_EQ(la.Id(), lb.Id());
       EXPECT_EQ(la.Name(), lb.Name());
       EXPECT_EQ(la.Style(), lb.Style());
       EXPECT_EQ(la.Location(), lb.Location());
       EXPECT_EQ(la.Direction(), lb.Direction());
       EXPECT_EQ(la.Color(), lb.Color());
       EXPECT_EQ(la.Intensity(), lb.Intensity());
       EXPECT_EQ(la.IsEnabled(), lb.IsEnabled());
       // No index was given to the original, and an object fresh from an archive must not claim a
       // place in a table.
       EXPECT_EQ(lb.TableIndex(), -1);
     }},
    {"layer",
     [] {
       auto* l = new XG_Layer;
       l->SetId(kSomeId);
       l->SetName(L"Walls");
       l->SetColor(XG_Color(1, 2, 3));
       l->SetVisible(false);
       l->SetLocked(true);
       return l;
     },
     [](const XG_Object& a, const XG_Object& b) {
       const XG_Layer& la = *XG_Layer::Cast(&a);
       const XG_Layer& lb = *XG_Layer::Cast(&b);
       EXPECT_EQ(la.Id(), lb.Id());
       EXPECT_EQ(la.Name(), lb.Name());
       EXPECT_EQ(la.Color(), lb.Color());
       EXPECT_EQ(la.IsVisible(), lb.IsVisible());
       EXPECT_EQ(la.IsLocked(), lb.IsLocked());
       EXPECT_EQ(lb.TableIndex(), -1);
     }},
    {"attributes",
     [] {
       auto* a = new XG_ObjectAttributes;
       a->SetObjectId(kSomeId);
       a->SetName(L"Box");
       a->SetLayerIndex(3);
       a->SetColor(XG_Color(9, 8, 7));
       a->SetMaterialIndex(2);
       a->SetVisible(false);
       return a;
     },
     [](const XG_Object& a, const XG_Object& b) {
       const XG_ObjectAttributes& aa = *XG_ObjectAttributes::Cast(&a);
       const XG_ObjectAttributes& ab = *XG_ObjectAttributes::Cast(&b);
       EXPECT_EQ(aa.ObjectId(), ab.ObjectId());
       EXPECT_EQ(aa.Name(), ab.Name());
       EXPECT_EQ(aa.LayerIndex(), ab.LayerIndex());
       EXPECT_EQ(aa.Color(), ab.Color());
       EXPECT_EQ(aa.MaterialIndex(), ab.MaterialIndex());
       EXPECT_EQ(aa.IsVisible(), ab.IsVisible());
     }},
    {"material",
     [] {
       auto* m = new XG_Material;
       m->SetId(kSomeId);
       m->SetName(L"Gold");
       m->SetDiffuse(XG_Color(200, 150, 0));
       m->SetSpecular(XG_Color(255, 255, 200));
       m->SetShine(XG_Material::MaxShine / 2);
       m->SetTransparency(0.25);
       return m;
     },
     [](const XG_Object& a, const XG_Object& b) {
       const XG_Material& ma = *XG_Material::Cast(&a);
       const XG_Material& mb = *XG_Material::Cast(&b);
       EXPECT_EQ(ma.Id(), mb.Id());
       EXPECT_EQ(ma.Name(), mb.Name());
       EXPECT_EQ(ma.Diffuse(), mb.Diffuse());
       EXPECT_EQ(ma.Specular(), mb.Specular());
       EXPECT_EQ(ma.Shine(), mb.Shine());
       EXPECT_EQ(ma.Transparency(), mb.Transparency());
       // This material was given no render content, so a nil id must come back. The next row
       // covers the case where an id is set.
       EXPECT_EQ(mb.RenderContentInstanceId(), GUID());
     }},
    {"material with a render content",
     [] {
       auto* m = new XG_Material;
       m->SetName(L"Screen");
       m->SetDiffuse(XG_Color(1, 2, 3));
       m->SetRenderContentInstanceId(kSomeId);
       return m;
     },
     [](const XG_Object& a, const XG_Object& b) {
       const XG_Material& ma = *XG_Material::Cast(&a);
       const XG_Material& mb = *XG_Material::Cast(&b);
       EXPECT_EQ(ma.Name(), mb.Name());
       EXPECT_EQ(ma.Diffuse(), mb.Diffuse());
       EXPECT_EQ(mb.RenderContentInstanceId(), kSomeId);
     }},
    {"group",
     [] {
       auto* g = new XG_Group;
       g->SetId(kSomeId);
       g->SetName(L"Wheels");
       g->SetTableIndex(4);
       // The ids are added out of order, so a reader or writer that sorted them would be caught by
       // the comparison by index.
       for (std::uint32_t n : {3u, 1u, 2u}) {
         // EXPECT is used because ASSERT returns without a value, which a lambda that returns a
         // pointer does not allow.
         EXPECT_TRUE(g->AddMember(GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}}));
       }
       return g;
     },
     [](const XG_Object& a, const XG_Object& b) {
       const XG_Group& ga = *XG_Group::Cast(&a);
       const XG_Group& gb = *XG_Group::Cast(&b);
       EXPECT_EQ(ga.Id(), gb.Id());
       EXPECT_EQ(ga.Name(), gb.Name());
       // Compared with the literal 3 rather than with the other group, so two empty groups could
       // not pass.
       ASSERT_EQ(gb.MemberCount(), 3);
       for (int i = 0; i < 3; ++i) EXPECT_EQ(ga.MemberId(i), gb.MemberId(i));
       // The original had index 4, so -1 here shows that the table index is not carried through
       // the archive.
       EXPECT_EQ(gb.TableIndex(), -1);
     }},
};

TEST(XG_BinaryArchive, EveryClassComesBackAsTheSameClassWithItsData) {
  XG_BinaryMemoryArchive out;
  std::vector<std::unique_ptr<XG_Object>> originals;
  for (const ObjectCase& c : kObjectCases) {
    // The vector owns the originals until the end of the test, because they are compared only
    // after everything has been written.
    originals.emplace_back(c.make());
    // All objects go into one archive, back to back. A class that reads too little or too much
    // would upset the object after it as well as its own.
    ASSERT_TRUE(out.WriteObject(*originals.back())) << c.name;
  }
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  for (std::size_t i = 0; i < originals.size(); ++i) {
    XG_Object* read = nullptr;
    ASSERT_TRUE(in.ReadObject(read)) << kObjectCases[i].name;
    // ReadObject hands over a new object, so it is owned at once and freed even if a comparison
    // fails.
    std::unique_ptr<XG_Object> back(read);
    // Checked before expect_equal, whose casts count on the class being the right one.
    EXPECT_EQ(back->ClassId(), originals[i]->ClassId()) << kObjectCases[i].name;
    kObjectCases[i].expect_equal(*originals[i], *back);
  }
  EXPECT_TRUE(in.AtEnd());
}

TEST(XG_BinaryArchive, ReadingIntoAnExistingObjectNeedsTheSameClass) {
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(out.WriteObject(XG_Point(XG_3dPoint(1, 2, 3))));
  ASSERT_TRUE(out.WriteObject(XG_Point(XG_3dPoint(4, 5, 6))));
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  XG_PointCloud cloud;
  // The stored object is a point and the target a point cloud. The read must fail, yet still step
  // over the whole object so that the next read finds the second point.
  EXPECT_FALSE(in.ReadObject(cloud));
  XG_Point point;
  ASSERT_TRUE(in.ReadObject(point)) << "the refused object was skipped";
  EXPECT_EQ(point.Point(), XG_3dPoint(4, 5, 6));
}

TEST(XG_BinaryArchive, AnUnregisteredClassIsRefusedAndReadingGoesOn) {
  XG_BinaryMemoryArchive out;
  // The object chunk is put together by hand, with a class id that belongs to no class, because
  // WriteObject can only write classes that exist.
  ASSERT_TRUE(out.BeginWriteChunk(XG_CHUNK_OBJECT, 1, 0));
  ASSERT_TRUE(out.WriteUuid(kSomeId));
  ASSERT_TRUE(out.WriteString(L"whatever the class wrote"));
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.WriteObject(XG_Point(XG_3dPoint(7, 8, 9))));
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  XG_Object* read = nullptr;
  EXPECT_FALSE(in.ReadObject(read));
  // A refused read leaves the pointer null, so there is nothing to free and the same variable can
  // be used again.
  EXPECT_EQ(read, nullptr);
  ASSERT_TRUE(in.ReadObject(read));
  std::unique_ptr<XG_Object> back(read);
  EXPECT_EQ(XG_Point::Cast(back.get())->Point(), XG_3dPoint(7, 8, 9));
}

TEST(XG_BinaryArchive, NamedViewsAndRenderSettingsRoundTrip) {
  XG_kmfView view;
  view.SetViewport(MakeViewport());
  view.SetName(L"Front");
  view.SetTarget(XG_3dPoint(1, 1, 1));
  XG_TestUserData* u = new XG_TestUserData;
  u->number = 3;
  // Attached to the viewport inside the view, after SetViewport has filled it, so the test also
  // shows that user data travels with a viewport nested in a view.
  ASSERT_TRUE(view.Viewport().AttachUserData(u));
  XG_kmfRenderSettings settings;
  settings.SetCustomImageSize(true);
  ASSERT_TRUE(settings.SetImageSize(1920, 1080));

  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(view.Write(out));
  // View and settings follow each other in one archive, so the settings read only if the view
  // consumed exactly its own chunk.
  ASSERT_TRUE(settings.Write(out));
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  XG_kmfView view_back;
  XG_kmfRenderSettings settings_back;
  ASSERT_TRUE(view_back.Read(in));
  ASSERT_TRUE(settings_back.Read(in));
  EXPECT_EQ(view_back.Name(), XG_wString(L"Front"));
  EXPECT_EQ(view_back.Target(), XG_3dPoint(1, 1, 1));
  EXPECT_EQ(view_back.Viewport().CameraLocation(), XG_3dPoint(10, -20, 30));
  auto* u_back =
      XG_TestUserData::Cast(view_back.Viewport().GetUserData(XG_TestUserData::kUserDataId));
  ASSERT_NE(u_back, nullptr);
  EXPECT_EQ(u_back->number, 3);
  EXPECT_TRUE(settings_back == settings);
  // A view that nobody has given a target reports the unset point, not the origin.
  EXPECT_EQ(XG_kmfView().Target(), XG_3dPoint::UnsetPoint);
}

// ---------------------------------------------------------------------------
// Short, damaged and random archives

// Writes a little of everything: objects with user data, a nested chunk, text.
std::vector<unsigned char> SampleArchive() {
  // Results of the writes are not checked here. The shortened-archive test first reads the whole
  // sample, which fails if any part was not written.
  XG_BinaryMemoryArchive out;
  XG_PointCloud cloud;
  for (int i = 0; i < 5; ++i) cloud.AppendPoint(XG_3dPoint(i, 0, 0));
  auto* u = new XG_TestUserData;
  u->text = L"with data";
  cloud.AttachUserData(u);
  out.WriteObject(cloud);
  out.WriteObject(XG_Viewport(MakeViewport()));
  out.BeginWriteChunk(0x40000000u, 1, 0);
  out.WriteInt(1);
  out.BeginWriteChunk(0x40000001u, 1, 0);
  out.WriteString(L"nested text");
  out.EndWriteChunk();
  out.EndWriteChunk();
  // Default settings are enough, but they must hold a positive width and height, since the reader
  // refuses anything else.
  XG_kmfRenderSettings().Write(out);
  return Bytes(out);
}

// Reads back what SampleArchive wrote; true only when all of it is there.
bool ReadSample(XG_BinaryArchive& in) {
  XG_Object* first = nullptr;
  XG_Object* second = nullptr;
  const bool objects = in.ReadObject(first) && in.ReadObject(second);
  // Ownership is taken before the result is looked at. If the second object fails, the first
  // already exists and would leak on the early return.
  std::unique_ptr<XG_Object> keep_first(first), keep_second(second);
  if (!objects) return false;
  int major = 0, minor = 0, version = 0;
  XG_wString text;
  if (!in.BeginReadChunk(0x40000000u, major, minor)) return false;
  // When the inner chunk cannot be opened, only the outer one is open, so the single EndReadChunk
  // further down matches either way.
  bool inner = in.ReadInt(version) && in.BeginReadChunk(0x40000001u, major, minor);
  if (inner) {
    const bool got_text = in.ReadString(text);
    // EndReadChunk stands first so that the inner chunk is closed even when the text failed.
    // Otherwise the next call would close the inner chunk in place of the outer.
    inner = in.EndReadChunk() && got_text;
  }
  if (!in.EndReadChunk() || !inner) return false;
  XG_kmfRenderSettings settings;
  return settings.Read(in);
}

TEST(XG_BinaryArchiveDamage, EveryShortenedArchiveIsRefused) {
  const std::vector<unsigned char> bytes = SampleArchive();
  {
    XG_BinaryMemoryArchive whole(bytes.data(), bytes.size());
    // The full sample must read first. Without this, a reader that refused everything would pass
    // the loop below.
    ASSERT_TRUE(ReadSample(whole));
  }
  // Every cut is tried, from no bytes at all to one byte short. The last one falls inside the
  // settings chunk, so it checks the final field too.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    XG_BinaryMemoryArchive in(bytes.data(), length);
    EXPECT_FALSE(ReadSample(in)) << "prefix of " << length << " bytes";
  }
}

TEST(XG_BinaryArchiveDamage, DamagedCountsAndLengthsAreRefusedWithoutHugeAllocations) {
  // Bytes are written out by hand because the archive's own writer would not produce such counts.
  // The read function of each case must return false on them.
  struct Case {
    const char* name;
    std::function<bool(XG_BinaryArchive&)> read;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"string count near the int limit",
       [](XG_BinaryArchive& a) {
         XG_wString s;
         // The count is 0x7FFFFFFF, or 2147483647 units, while only 2 bytes follow. A buffer sized
         // from the count alone would take more than 4 GB.
         return a.ReadString(s);
       },
       {0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x00}},
      {"negative string count",
       [](XG_BinaryArchive& a) {
         XG_wString s;
         // Four bytes of 0xFF make -1 as a signed count. It must be refused, not taken as an empty
         // text or as a huge unsigned size.
         return a.ReadString(s);
       },
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {"point array count near the int limit",
       [](XG_BinaryArchive& a) {
         XG_SimpleArray<XG_3dPoint> points;
         // The same count applied to points of three coordinates, with only 8 bytes left, which is
         // not enough for even one point.
         return a.ReadArray(points);
       },
       {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"chunk length beyond the data",
       [](XG_BinaryArchive& a) {
         unsigned int t;
         int major, minor;
         // The header is type 1, version 1.0 and a length with all 64 bits set. Either call may be
         // the one that refuses it, so the case does not depend on which.
         return a.BeginReadAnyChunk(t, major, minor) && a.EndReadChunk();
       },
       {1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    XG_BinaryMemoryArchive in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(c.read(in)) << c.name;
  }

  // A string count larger than its enclosing chunk is refused before any read.
  XG_BinaryMemoryArchive out;
  out.BeginWriteChunk(1, 1, 0);
  // The body is 8 bytes: this count and one int. A million units need 2000000 bytes, but only 4
  // are left in the chunk once the count is read.
  out.WriteInt(1000000);
  out.WriteInt(0);
  out.EndWriteChunk();
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  int major = 0, minor = 0;
  XG_wString s;
  ASSERT_TRUE(in.BeginReadChunk(1, major, minor));
  EXPECT_FALSE(in.ReadString(s));
}

// Random bytes, and valid archives with random bytes changed, must never
// crash or read outside the data (the sanitizer build checks the latter).
TEST(XG_BinaryArchiveDamage, RandomAndMutatedBytesNeverCrash) {
  // The seed is fixed, and the standard defines the generator's sequence, so a failing round comes
  // back on each run.
  std::mt19937 random(12345);
  const std::vector<unsigned char> sample = SampleArchive();
  for (int round = 0; round < 400; ++round) {
    std::vector<unsigned char> bytes;
    // Even rounds use pure noise, which mostly tests the first header. Odd rounds change a good
    // sample, which lets the damage reach deeper code.
    if (round % 2 == 0) {
      // The size runs from 0 to 599, so empty input is possible too.
      bytes.resize(random() % 600);
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    } else {
      bytes = sample;
      const int changes = 1 + random() % 4;
      for (int i = 0; i < changes; ++i) {
        // One to four bytes are replaced. A position may be picked twice, and the new value may
        // equal the old one.
        bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
      }
    }
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    const bool ok = ReadSample(in);
    // Only noise is required to fail. A changed sample may still read well, for instance when the
    // byte hit lies in a coordinate, since ReadSample does not compare values.
    if (round % 2 == 0) {
      EXPECT_FALSE(ok);
    }
  }
}

// ---------------------------------------------------------------------------
// Positions and the two concrete archives

TEST(XG_BinaryMemoryArchive, PositionsAndSeeks) {
  XG_BinaryMemoryArchive a;
  // An empty archive is at its start and its end at once, so a step back from there must fail.
  EXPECT_TRUE(a.AtEnd());
  EXPECT_FALSE(a.SeekFromCurrentPosition(-1));
  ASSERT_TRUE(a.WriteBytes(10, "0123456789"));
  EXPECT_EQ(a.CurrentPosition(), 10u);
  // Ten bytes were written, so position 11 lies outside the data. The refused seek must not grow
  // the archive.
  EXPECT_FALSE(a.SeekFromStart(11));
  ASSERT_TRUE(a.SeekFromStart(2));
  ASSERT_TRUE(a.WriteBytes(2, "ab"));  // overwrites, the size stays
  EXPECT_EQ(a.Size(), 10u);
  EXPECT_EQ(std::memcmp(a.Buffer(), "01ab456789", 10), 0);
  // Writing "ab" at position 2 left the position at 4, so a step of -4 lands exactly on the start.
  EXPECT_TRUE(a.SeekFromCurrentPosition(-4));
  EXPECT_EQ(a.CurrentPosition(), 0u);
  // From position 0 a step of 11 would pass the end at 10, so relative seeks have the same limit
  // as absolute ones.
  EXPECT_FALSE(a.SeekFromCurrentPosition(11));

  XG_BinaryMemoryArchive r(a.Buffer(), a.Size());
  char buffer[20];
  // Read returns a byte count, unlike the typed reads, which return false when they cannot have
  // all their bytes. At the end it returns 0.
  EXPECT_EQ(r.Read(20, buffer), 10u) << "a short read answers what it got";
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.Read(1, buffer), 0u);
}

TEST(XG_BinaryFileArchive, WritesAndReadsAFile) {
  orvex::testing::ScopedTempFolder folder("geom-archive");
  const std::wstring path = folder.Wide("model.bin");
  {
    // The scope ends the writer before the file is opened again. User data is attached so that the
    // file archive is shown to carry it as the memory archive does.
    XG_BinaryFileArchive out(path.c_str(), XG_ArchiveWrite);
    ASSERT_TRUE(out.IsOpen());
    XG_Point point(XG_3dPoint(1, 2, 3));
    auto* u = new XG_TestUserData;
    u->number = 11;
    ASSERT_TRUE(point.AttachUserData(u));
    ASSERT_TRUE(out.WriteObject(point));
    ASSERT_TRUE(out.BeginWriteChunk(5, 1, 0));
    ASSERT_TRUE(out.WriteString(L"file text"));
    ASSERT_TRUE(out.EndWriteChunk());
    ASSERT_TRUE(out.Close());
  }
  // Folders may be separated by backslashes too.
  std::wstring backslashed = path;
  // Each slash in the full path is turned round, so opening succeeds only if the archive accepts
  // both separators.
  std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
  XG_BinaryFileArchive in(backslashed.c_str(), XG_ArchiveRead);
  ASSERT_TRUE(in.IsOpen());
  XG_Object* read = nullptr;
  ASSERT_TRUE(in.ReadObject(read));
  std::unique_ptr<XG_Object> back(read);
  EXPECT_EQ(XG_Point::Cast(back.get())->Point(), XG_3dPoint(1, 2, 3));
  auto* u = XG_TestUserData::Cast(back->GetUserData(XG_TestUserData::kUserDataId));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->number, 11);
  int major = 0, minor = 0;
  XG_wString text;
  ASSERT_TRUE(in.BeginReadChunk(5, major, minor));
  ASSERT_TRUE(in.ReadString(text));
  ASSERT_TRUE(in.EndReadChunk());
  EXPECT_EQ(text, XG_wString(L"file text"));
  EXPECT_TRUE(in.AtEnd());
  int past_end = 0;
  // Nothing is left in the file, so the typed read must report failure.
  EXPECT_FALSE(in.ReadInt(past_end));

  XG_BinaryFileArchive missing(folder.Wide("missing.bin").c_str(), XG_ArchiveRead);
  // Opening does not throw; failure shows in IsOpen. The object can still be used, and its reads
  // and its Close simply return false.
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.ReadInt(past_end));
  EXPECT_FALSE(missing.Close());
}

// A group's members keep their order and appear once each; a stored list
// with a repeated or nil id is refused.
TEST(XG_Group, MembersKeepTheirOrderAndAppearOnce) {
  const auto id = [](std::uint32_t n) { return GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}}; };
  XG_Group group;
  ASSERT_TRUE(group.AddMember(id(1)));
  ASSERT_TRUE(group.AddMember(id(2)));
  // An index asks for insertion at that place. Members 1 and 2 move up, which gives 3, 1, 2.
  ASSERT_TRUE(group.AddMember(id(3), 0));
  EXPECT_FALSE(group.AddMember(id(2)));
  EXPECT_FALSE(group.AddMember(GUID()));
  // The group has 3 members, so index 4 would leave a gap. The id itself is new, so the position
  // is the reason for the refusal.
  EXPECT_FALSE(group.AddMember(id(4), 4));
  // Captures the group by reference, so each call lists the order at that moment. Data1 alone
  // tells the test ids apart.
  const auto order = [&] {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < group.MemberCount(); ++i) ids.push_back(group.MemberId(i).Data1);
    return ids;
  };
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{3, 1, 2}));
  // The second index is the place the member has afterwards: moving 0 to 2 in 3, 1, 2 gives 1, 2,
  // 3. The reverse move restores the order.
  ASSERT_TRUE(group.MoveMember(0, 2));
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{1, 2, 3}));
  ASSERT_TRUE(group.MoveMember(2, 0));
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{3, 1, 2}));
  // With 3 members the last valid place is 2, so a move to 3 is refused and must change nothing.
  EXPECT_FALSE(group.MoveMember(0, 3));
  EXPECT_TRUE(group.RemoveMember(id(1)));
  EXPECT_FALSE(group.RemoveMember(id(1)));
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{3, 2}));
  // Removal closes the gap: with 1 gone from 3, 1, 2, member 2 moves from index 2 to index 1.
  EXPECT_EQ(group.MemberIndex(id(2)), 1);
  // An index outside the list gives the nil id, which is unambiguous because a nil id can never be
  // a member.
  EXPECT_EQ(group.MemberId(5), GUID());

  // The first round repeats id 3 and the second puts a nil id after it.
  for (const GUID& bad : {id(3), GUID()}) {
    XG_BinaryMemoryArchive out;
    // The fields are written one by one because AddMember would not allow such a list. The count
    // of 2 matches the two ids, so only the second id is at fault.
    ASSERT_TRUE(out.WriteInt(1) && out.WriteUuid(id(9)) && out.WriteString(L"g") &&
                out.WriteInt(2) && out.WriteUuid(id(3)) && out.WriteUuid(bad));
    XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
    XG_Group read;
    EXPECT_FALSE(read.Read(in));
  }
}

}  // namespace
