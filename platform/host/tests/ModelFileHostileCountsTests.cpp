// A model file whose mesh carries a count near the int limit inside object
// chunks that claim a terabyte (the checksums made to fit, so that only the
// readers' own bounds can refuse it): the open fails with the section named,
// and never asks for more than a modest amount of memory.

#include <gtest/gtest.h>

#include <AllocationProbe.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_CRC.h>
#include <XG_ClassId.h>
#include <XG_Mesh.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../src/ModelFile.h"
#include "ModelFileBytes.h"

namespace {

using model_file_testing::Bytes;
using model_file_testing::ReadAll;
using model_file_testing::WriteAll;
using xg_testing::AllocationProbe;
using xg_testing::kModestRequest;

constexpr std::size_t kChunkHeaderSize = 16;
// What the lying chunk headers claim: a terabyte.
constexpr std::uint64_t kClaimedLength = std::uint64_t{1} << 40;

template <class T>
void Put(Bytes& bytes, std::size_t at, T value) {
  ASSERT_LE(at + sizeof value, bytes.size());
  std::memcpy(&bytes[at], &value, sizeof value);
}

// Where the objects section's body lies in the file.
struct Section {
  std::size_t body = 0;
  std::size_t end = 0;  // after its checksum
};

Section ObjectsSection(const Bytes& file) {
  std::size_t at = sizeof kModelFileSignature;
  while (at + kChunkHeaderSize <= file.size()) {
    std::uint32_t typecode = 0;
    std::uint64_t length = 0;
    std::memcpy(&typecode, &file[at], 4);
    std::memcpy(&length, &file[at + 8], 8);
    if (typecode == kModelChunkObjects)
      return {at + kChunkHeaderSize, at + kChunkHeaderSize + length};
    at += kChunkHeaderSize + length;
  }
  ADD_FAILURE() << "no objects section";
  return {};
}

// The toolkit's bytes of a class id, as an archive holds it.
Bytes StoredUuid(const GUID& id) {
  Bytes bytes(16);
  std::memcpy(&bytes[0], &id.Data1, 4);
  std::memcpy(&bytes[4], &id.Data2, 2);
  std::memcpy(&bytes[6], &id.Data3, 2);
  std::memcpy(&bytes[8], id.Data4, 8);
  return bytes;
}

// The file's only object is the fixture's box mesh: 8 vertices, 6 quads, face
// normals and no vertex normals. Offsets below count from the mesh's data
// (its version first).
constexpr std::size_t kVertexCount = 4;
constexpr std::size_t kFaceCount = kVertexCount + 4 + 8 * 12;
constexpr std::size_t kVertexNormalCount = kFaceCount + 4 + 6 * 16;
constexpr std::size_t kFaceNormalCount = kVertexNormalCount + 4;

// The object record, the mesh's object chunk and its data chunk claim a
// terabyte, each ending where the one around it does; the count at the
// offset becomes INT_MAX; the section's checksum fits again.
Bytes Hostile(const Bytes& good, std::size_t count_offset) {
  Bytes file = good;
  const Section section = ObjectsSection(file);
  // The section holds an int32 count, then the record.
  const std::size_t record = section.body + 4;
  const Bytes mesh_class = StoredUuid(XG_CLASS_ID(XG_Mesh)->Uuid());
  const auto found = std::search(file.begin() + static_cast<std::ptrdiff_t>(record),
                                 file.begin() + static_cast<std::ptrdiff_t>(section.end),
                                 mesh_class.begin(), mesh_class.end());
  EXPECT_NE(found, file.begin() + static_cast<std::ptrdiff_t>(section.end)) << "no mesh";
  const std::size_t object = static_cast<std::size_t>(found - file.begin()) - kChunkHeaderSize;
  const std::size_t data = object + kChunkHeaderSize + 16;
  const std::size_t mesh = data + kChunkHeaderSize;
  Put<std::uint64_t>(file, record + 8, kClaimedLength);
  const std::uint64_t object_length = kClaimedLength - (object - record);
  Put<std::uint64_t>(file, object + 8, object_length);
  Put<std::uint64_t>(file, data + 8, object_length - (data - object));
  Put<std::int32_t>(file, mesh + count_offset, INT_MAX);
  const std::size_t content = section.end - 4 - section.body;
  Put<std::uint32_t>(file, section.end - 4, XG_CRC32(0, content, &file[section.body]));
  return file;
}

class ModelFileHostileCountsTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder folder{"hostile"};
};

TEST_F(ModelFileHostileCountsTest, AMeshCountNearTheIntLimitIsRefusedWithoutAHugeAllocation) {
  host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  const std::filesystem::path good_path = folder.Path() / "good.kmf";
  ASSERT_TRUE(host.Doc().WriteFile(good_path.wstring().c_str(), COrvexFileWriteOptions()));
  const Bytes good = ReadAll(good_path);

  struct Case {
    const char* name;
    std::size_t offset;
  } cases[] = {
      {"vertex count", kVertexCount},
      {"face count", kFaceCount},
      {"vertex normal count", kVertexNormalCount},
      {"face normal count", kFaceNormalCount},
  };
  // The offsets are right: each names the count the box has there.
  {
    const Section section = ObjectsSection(good);
    const Bytes stored = StoredUuid(XG_CLASS_ID(XG_Mesh)->Uuid());
    const auto found = std::search(good.begin() + static_cast<std::ptrdiff_t>(section.body),
                                   good.end(), stored.begin(), stored.end());
    ASSERT_NE(found, good.end());
    const std::size_t mesh = static_cast<std::size_t>(found - good.begin()) + 16 + 16;
    const std::int32_t expected[] = {8, 6, 0, 6};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      std::int32_t count = -1;
      std::memcpy(&count, &good[mesh + cases[i].offset], 4);
      EXPECT_EQ(count, expected[i]) << cases[i].name;
    }
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = folder.Path() / "hostile.kmf";
    WriteAll(path, Hostile(good, c.offset));
    CString error;
    AllocationProbe probe;
    EXPECT_EQ(OrvexApp().OpenDocument(path.wstring().c_str(), &error), nullptr);
    if (AllocationProbe::Available()) {
      EXPECT_LT(probe.LargestRequest(), kModestRequest) << "bytes asked for at once";
    }
    EXPECT_NE(std::wstring(error.GetString()).find(L"the objects section cannot be read"),
              std::wstring::npos)
        << std::wstring(error.GetString());
  }

  // The good file still opens, with its mesh whole.
  COrvexDoc* opened = OrvexApp().OpenDocument(good_path.wstring().c_str());
  ASSERT_NE(opened, nullptr);
  COrvexObjectIterator it(*opened, COrvexObjectIterator::normal_objects);
  const COrvexObject* box = it.First();
  ASSERT_NE(box, nullptr);
  const XG_Mesh* mesh = XG_Mesh::Cast(box->Geometry());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->VertexCount(), 8);
  EXPECT_EQ(mesh->FaceCount(), 6);
}

}  // namespace
