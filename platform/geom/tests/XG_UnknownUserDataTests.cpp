#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "XG_BinaryMemoryArchive.h"
#include "XG_ObjectAttributes.h"
#include "XG_Point.h"
#include "XG_TestUserData.h"
#include "XG_UUID.h"
#include "XG_UnknownUserData.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Nobody registers this class id.
const GUID kForeignClassId = {
    0x0F0E0D0C, 0x0B0A, 0x4908, {0x87, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00}};
const GUID kOtherUserDataId = {
    0x22222222, 0x3333, 0x4444, {0x55, 0x55, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66}};
const GUID kApplicationId = {
    0x9A8B7C6D, 0x5E4F, 0x4A3B, {0x8C, 0x1D, 0x0E, 0xF1, 0xE2, 0xD3, 0xC4, 0xB5}};

Bytes UuidBytes(const GUID& id) {
  XG_BinaryMemoryArchive a;
  a.WriteUuid(id);
  return Bytes(a.Buffer(), a.Buffer() + a.Size());
}

// Overwrites the first occurrence of `from` at or after `start`; false when absent.
bool ReplaceFirst(Bytes& bytes, const Bytes& from, const Bytes& to, std::size_t start = 0) {
  auto at = std::search(bytes.begin() + start, bytes.end(), from.begin(), from.end());
  if (at == bytes.end()) return false;
  std::copy(to.begin(), to.end(), at);
  return true;
}

Bytes WrittenBytes(const XG_Object& object) {
  XG_BinaryMemoryArchive out;
  EXPECT_TRUE(out.WriteObject(object));
  return Bytes(out.Buffer(), out.Buffer() + out.Size());
}

std::unique_ptr<XG_Object> ReadBack(const Bytes& bytes) {
  XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
  XG_Object* read = nullptr;
  if (!in.ReadObject(read)) return nullptr;
  return std::unique_ptr<XG_Object>(read);
}

// A point carrying two test user data; the first one's class id, and the
// version of its data chunk, are then changed in the archive so that the
// reader cannot know it. The second stays a known class.
Bytes ArchiveWithForeignData(const GUID& stored_class_id, int data_major, int data_minor) {
  XG_Point point(XG_3dPoint(3, 2, 1));
  auto* foreign = new XG_TestUserData;
  foreign->number = 42;
  foreign->text = L"kept \u00e9";
  foreign->SetCopyCount(2);
  foreign->SetApplicationId(kApplicationId);
  XG_Xform moved;
  moved.Translation(5, 6, 7);
  foreign->SetHostTransform(moved);
  auto* known = new XG_TestUserData;
  known->SetUserDataId(kOtherUserDataId);
  known->number = 7;
  EXPECT_TRUE(point.AttachUserData(foreign));
  EXPECT_TRUE(point.AttachUserData(known));

  Bytes bytes = WrittenBytes(point);
  EXPECT_TRUE(ReplaceFirst(bytes, UuidBytes(XG_CLASS_ID(XG_TestUserData)->Uuid()),
                           UuidBytes(stored_class_id)));
  // The data chunk's header: type code, then major and minor version.
  const Bytes data_chunk = {0x04, 0x00, 0x00, 0x7F, 0x01, 0x00, 0x00, 0x00};
  const Bytes patched = {0x04,
                         0x00,
                         0x00,
                         0x7F,
                         static_cast<unsigned char>(data_major),
                         static_cast<unsigned char>(data_major >> 8),
                         static_cast<unsigned char>(data_minor),
                         static_cast<unsigned char>(data_minor >> 8)};
  EXPECT_TRUE(ReplaceFirst(bytes, data_chunk, patched));
  return bytes;
}

// The known user data (number 7) beside the kept data is read, and the
// record writes the same bytes again, also from a duplicate (kept data travels
// with copies of its owner as any user data does) and after reading that back.
void ExpectKeptWithTheKnownData(const XG_Object& back, const Bytes& stored) {
  auto* known = XG_TestUserData::Cast(back.GetUserData(kOtherUserDataId));
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->number, 7);

  EXPECT_EQ(WrittenBytes(back), stored) << "second save";
  std::unique_ptr<XG_Object> copy(back.Duplicate());
  EXPECT_EQ(WrittenBytes(*copy), stored) << "saved from a duplicate";
  std::unique_ptr<XG_Object> again = ReadBack(WrittenBytes(*copy));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(WrittenBytes(*again), stored) << "third save";
}

TEST(XG_UnknownUserData, IsKeptWithItsRecordAndWrittenBackByteForByte) {
  struct Case {
    const char* name;
    GUID stored_class_id;
    int data_major;
    int data_minor;
  } cases[] = {
      {"class of an absent plug-in", kForeignClassId, 1, 0},
      {"newer data chunk version", kForeignClassId, 3, 0x1234},
      // The reader's own stand-in id in a file is kept like any other.
      {"the stand-in's own class id", XG_CLASS_ID(XG_UnknownUserData)->Uuid(), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stored = ArchiveWithForeignData(c.stored_class_id, c.data_major, c.data_minor);
    std::unique_ptr<XG_Object> back = ReadBack(stored);
    ASSERT_NE(back, nullptr);

    auto* unknown = XG_UnknownUserData::Cast(back->GetUserData(XG_TestUserData::kUserDataId));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->StoredClassId(), c.stored_class_id);
    EXPECT_EQ(unknown->ApplicationId(), kApplicationId);
    EXPECT_EQ(unknown->CopyCount(), 2);
    XG_Xform moved;
    moved.Translation(5, 6, 7);
    EXPECT_EQ(unknown->HostTransform(), moved);
    EXPECT_EQ(unknown->DataMajorVersion(), c.data_major);
    EXPECT_EQ(unknown->DataMinorVersion(), c.data_minor);
    // The payload of XG_TestUserData: version 1, the number, then the text.
    XG_BinaryMemoryArchive payload(unknown->Data().data(), unknown->Data().size());
    int version = 0, number = 0;
    XG_wString text;
    EXPECT_TRUE(payload.ReadInt(version) && payload.ReadInt(number) && payload.ReadString(text));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, XG_wString(L"kept \u00e9"));
    EXPECT_TRUE(payload.AtEnd());

    ExpectKeptWithTheKnownData(*back, stored);
  }
}

// A user-data chunk of another major version cannot be taken apart here: it is
// kept whole, beside the data that can be read, and written back unchanged.
TEST(XG_UnknownUserData, AUserDataChunkOfANewerLayoutIsKeptWhole) {
  for (const int major : {2, 0x7FFF}) {
    SCOPED_TRACE(major);
    Bytes stored = ArchiveWithForeignData(XG_CLASS_ID(XG_TestUserData)->Uuid(), 1, 0);
    // The first user-data chunk's header: type code, then major and minor version.
    const Bytes user_chunk = {0x03, 0x00, 0x00, 0x7F, 0x01, 0x00, 0x00, 0x00};
    const Bytes newer = {0x03,
                         0x00,
                         0x00,
                         0x7F,
                         static_cast<unsigned char>(major),
                         static_cast<unsigned char>(major >> 8),
                         0x05,
                         0x00};
    ASSERT_TRUE(ReplaceFirst(stored, user_chunk, newer));

    std::unique_ptr<XG_Object> back = ReadBack(stored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetUserData(XG_TestUserData::kUserDataId), nullptr);
    const XG_UnknownUserData* whole = nullptr;
    int count = 0;
    for (const XG_UserData* u = back->FirstUserData(); u != nullptr; u = u->Next(), ++count) {
      if (const auto* unknown = XG_UnknownUserData::Cast(u)) whole = unknown;
    }
    EXPECT_EQ(count, 2);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->KeepsWholeChunk());
    EXPECT_EQ(whole->ChunkMajorVersion(), major);
    EXPECT_EQ(whole->ChunkMinorVersion(), 5);
    EXPECT_FALSE(XG_UuidIsNil(whole->UserDataId()));
    ExpectKeptWithTheKnownData(*back, stored);

    for (std::size_t length = 0; length < stored.size(); ++length) {
      const Bytes prefix(stored.begin(), stored.begin() + length);
      EXPECT_EQ(ReadBack(prefix), nullptr) << "prefix of " << length << " bytes";
    }
  }
}

TEST(XG_UnknownUserData, ReadingIntoAnExistingOwnerKeepsItToo) {
  XG_ObjectAttributes attributes;
  auto* u = new XG_TestUserData;
  u->number = 5;
  ASSERT_TRUE(attributes.AttachUserData(u));
  Bytes stored = WrittenBytes(attributes);
  ASSERT_TRUE(ReplaceFirst(stored, UuidBytes(XG_CLASS_ID(XG_TestUserData)->Uuid()),
                           UuidBytes(kForeignClassId)));

  XG_ObjectAttributes target;
  XG_BinaryMemoryArchive in(stored.data(), stored.size());
  ASSERT_TRUE(in.ReadObject(target));
  EXPECT_NE(XG_UnknownUserData::Cast(target.GetUserData(XG_TestUserData::kUserDataId)), nullptr);
  EXPECT_EQ(WrittenBytes(target), stored);
}

// Damaged archives are refused without crashing, and a damaged length never
// makes the reader reserve the room it claims (the data arrives in pieces).
TEST(XG_UnknownUserData, DamagedArchivesAreRefused) {
  const Bytes stored = ArchiveWithForeignData(kForeignClassId, 1, 0);
  for (std::size_t length = 0; length < stored.size(); ++length) {
    const Bytes prefix(stored.begin(), stored.begin() + length);
    EXPECT_EQ(ReadBack(prefix), nullptr) << "prefix of " << length << " bytes";
  }

  // Every chunk length of the object made huge, each still inside its parent.
  Bytes huge = stored;
  std::uint64_t claimed = std::uint64_t{1} << 61;
  for (std::size_t at = 0; at + 16 <= huge.size(); ++at) {
    const unsigned int type = huge[at] | huge[at + 1] << 8 | huge[at + 2] << 16 |
                              static_cast<unsigned int>(huge[at + 3]) << 24;
    if (type != XG_CHUNK_OBJECT && type != XG_CHUNK_USERDATA && type != XG_CHUNK_USERDATA_DATA) {
      continue;
    }
    std::memcpy(&huge[at + 8], &claimed, 8);
    claimed -= 1024;
    if (type == XG_CHUNK_USERDATA_DATA) break;  // the foreign data's own chunk
  }
  EXPECT_EQ(ReadBack(huge), nullptr);
}

TEST(XG_UnknownUserData, ReadNeedsAnOpenChunkAndVersionsStayInRange) {
  XG_UnknownUserData u;
  const unsigned char bytes[] = {1, 2, 3};
  XG_BinaryMemoryArchive in(bytes, sizeof bytes);
  EXPECT_FALSE(u.Read(in)) << "no chunk gives no end to read up to";
  EXPECT_FALSE(u.SetDataVersion(0x10000, 0));
  EXPECT_FALSE(u.SetDataVersion(1, -1));
  EXPECT_EQ(u.DataMajorVersion(), 1);
  EXPECT_EQ(u.DataMinorVersion(), 0);
}

}  // namespace
