/*
 * Exercises CMarloArchive as a growable byte store: how reads, writes and seeks share one
 * position, how capacity grows apart from size, and how the bytes leave through a variant or come
 * back as typed values. Each test builds its own archives, so no state passes between tests.
 * Several tests write patterned bytes, seek back to the start, because a write leaves the position
 * behind its last byte, and compare what returns. The typed-value tests instead open a second
 * archive over the first one's buffer and size.
 */
#include <gtest/gtest.h>

#include <XG_wString.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CQvVukVariant.h"
#include "model/CMarloArchive.h"

namespace {

// Makes test bytes that step by 7 and wrap at 256, so seed 1 gives 1, 8, 15. Since 7 is odd, a
// value repeats only after 256 bytes, which makes shifted data show up, and different seeds tell
// two blocks apart.
std::vector<unsigned char> Pattern(std::size_t count, unsigned char seed) {
  std::vector<unsigned char> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
  return bytes;
}

TEST(MemoryArchiveTest, NewArchiveIsEmptyAndAtItsEnd) {
  CMarloArchive archive(XG_ArchiveRead);
  unsigned char byte = 0;
  // The read comes first so that the checks below also show that a read finding nothing allocates
  // no buffer.
  EXPECT_EQ(archive.Read(1, &byte), 0u);
  EXPECT_TRUE(archive.AtEnd());
  EXPECT_EQ(archive.StreamBytesLeft(), 0u);
  EXPECT_EQ(archive.Size(), 0u);
  EXPECT_EQ(archive.Capacity(), 0u);
  EXPECT_EQ(archive.Buffer(), nullptr);
}

TEST(MemoryArchiveTest, ReadStopsAtTheEndOfTheWrittenData) {
  CMarloArchive archive(XG_ArchiveWrite);
  const std::vector<unsigned char> data = Pattern(10, 1);
  ASSERT_EQ(archive.Write(data.size(), data.data()), 10u);
  // Ten bytes still allocate one whole growth step; capacity and size are separate figures.
  EXPECT_EQ(archive.Capacity(), CMarloArchive::kGrowthStep);
  // Without this seek the position would still be 10 and the read below would return nothing.
  ASSERT_TRUE(archive.SeekFromStart(0));
  EXPECT_EQ(archive.StreamBytesLeft(), 10u);

  // Asks for 20 bytes where 10 exist: a short read is reported through the returned count, and the
  // next read returns 0.
  std::vector<unsigned char> read(20, 0);
  EXPECT_EQ(archive.Read(read.size(), read.data()), 10u);
  EXPECT_EQ(std::memcmp(read.data(), data.data(), 10), 0);
  EXPECT_TRUE(archive.AtEnd());
  EXPECT_EQ(archive.StreamBytesLeft(), 0u);
  EXPECT_EQ(archive.Read(read.size(), read.data()), 0u);
}

TEST(MemoryArchiveTest, FirstLongWriteGrowsByItsLength) {
  CMarloArchive archive(XG_ArchiveWrite);
  const std::vector<unsigned char> data = Pattern(CMarloArchive::kGrowthStep + 5, 3);
  ASSERT_EQ(archive.Write(data.size(), data.data()), data.size());
  // The expected capacity is one step plus the whole length, that is twice the step plus 5, not
  // just the length that was written.
  EXPECT_EQ(archive.Capacity(), CMarloArchive::kGrowthStep + data.size());
  EXPECT_EQ(archive.Size(), data.size());
}

// Growth copies only the bytes before the position; the size stays the
// furthest position any write reached.
TEST(MemoryArchiveTest, GrowthKeepsTheBytesBeforeThePosition) {
  CMarloArchive archive(XG_ArchiveWrite);
  const std::vector<unsigned char> first = Pattern(90000, 11);
  const std::vector<unsigned char> second = Pattern(20000, 29);
  ASSERT_EQ(archive.Write(first.size(), first.data()), first.size());
  // Overwrites bytes 50000 to 69999. The write ends at 70000, short of the 90000 already reached,
  // so neither size nor capacity changes.
  ASSERT_TRUE(archive.SeekFromStart(50000));
  ASSERT_EQ(archive.Write(second.size(), second.data()), second.size());
  EXPECT_EQ(archive.Capacity(), CMarloArchive::kGrowthStep);
  EXPECT_EQ(archive.Size(), 90000u);

  // Moves from 70000 to the end of the data, which is a valid seek target. The next write ends at
  // 110000 and has to grow the buffer, so the test depends on a growth step of at least 90000 and
  // less than 110000.
  ASSERT_TRUE(archive.SeekFromStart(90000));
  ASSERT_EQ(archive.Write(second.size(), second.data()), second.size());
  EXPECT_EQ(archive.Capacity(), 2 * CMarloArchive::kGrowthStep);
  EXPECT_EQ(archive.Size(), 110000u);

  std::vector<unsigned char> expected = first;
  std::copy(second.begin(), second.end(), expected.begin() + 50000);
  expected.insert(expected.end(), second.begin(), second.end());
  ASSERT_TRUE(archive.SeekFromStart(0));
  // One spare byte proves that the read stops at the size, although the capacity goes further; it
  // is dropped before the comparison.
  std::vector<unsigned char> read(expected.size() + 1);
  ASSERT_EQ(archive.Read(read.size(), read.data()), expected.size());
  read.pop_back();
  EXPECT_EQ(read, expected);
}

// Room reserved up front takes every write up to it without growth, keeps
// what was written before, and never shrinks.
TEST(MemoryArchiveTest, ReservedRoomTakesTheWritesAtOnce) {
  CMarloArchive archive(XG_ArchiveWrite);
  const std::vector<unsigned char> first = Pattern(1000, 7);
  const std::vector<unsigned char> second = Pattern(250000, 13);
  ASSERT_EQ(archive.Write(first.size(), first.data()), first.size());
  ASSERT_TRUE(archive.Reserve(300000));
  EXPECT_EQ(archive.Capacity(), 300000u);
  // Taken after Reserve, which may move the data. An unchanged pointer after the write shows that
  // no reallocation happened: 1000 + 250000 = 251000 bytes fit in 300000.
  const unsigned char* buffer = archive.Buffer();
  ASSERT_EQ(archive.Write(second.size(), second.data()), second.size());
  EXPECT_EQ(archive.Buffer(), buffer);
  EXPECT_EQ(archive.Capacity(), 300000u);
  ASSERT_TRUE(archive.Reserve(10));
  EXPECT_EQ(archive.Capacity(), 300000u);

  std::vector<unsigned char> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(archive.Size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), archive.Buffer()));
}

TEST(MemoryArchiveTest, SeeksStayWithinTheWrittenData) {
  // One seek: where the position starts, which kind of seek is made and by how much, then the
  // expected result and position. A refused seek must leave the position at its start value.
  struct Case {
    const char* name;
    std::uint64_t start;
    bool fromStart;
    std::int64_t offset;
    bool ok;
    std::uint64_t position;
  };
  // The data is 10 bytes long, so positions 0 to 10 are valid, the end included. From 5, an offset
  // of 5 reaches 10 and succeeds, while 6 would reach 11 and leaves the position at 5.
  const Case cases[] = {
      {"back one at the start", 0, false, -1, false, 0},
      {"back past the start", 5, false, -6, false, 5},
      {"back to the start", 5, false, -5, true, 0},
      {"forward to the end", 5, false, 5, true, 10},
      {"forward past the end", 5, false, 6, false, 5},
      {"none", 7, false, 0, true, 7},
      {"from start to the end", 3, true, 10, true, 10},
      {"from start past the end", 3, true, 11, false, 3},
      {"from start to zero", 3, true, 0, true, 0},
  };
  const std::vector<unsigned char> data = Pattern(10, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMarloArchive archive(XG_ArchiveRead, data.data(), data.size());
    ASSERT_TRUE(archive.SeekFromStart(c.start));
    // The signed offset serves both kinds of seek. Rows that seek from the start must not use a
    // negative one, as the unsigned cast would turn it into a huge position.
    const bool ok = c.fromStart ? archive.SeekFromStart(static_cast<std::uint64_t>(c.offset))
                                : archive.SeekFromCurrentPosition(static_cast<int>(c.offset));
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(archive.CurrentPosition(), c.position);
  }
}

TEST(MemoryArchiveTest, ArchiveOverBytesReadsThemFromTheStart) {
  const std::vector<unsigned char> data = Pattern(300, 17);
  CMarloArchive archive(XG_ArchiveRead, data.data(), data.size());
  EXPECT_EQ(archive.CurrentPosition(), 0u);
  EXPECT_EQ(archive.Size(), data.size());
  EXPECT_EQ(archive.StreamBytesLeft(), data.size());
  std::vector<unsigned char> read(data.size());
  ASSERT_EQ(archive.Read(read.size(), read.data()), data.size());
  EXPECT_EQ(read, data);
  EXPECT_TRUE(archive.AtEnd());
}

TEST(MemoryArchiveTest, VariantCarriesExactlyTheWrittenBytes) {
  CMarloArchive empty(XG_ArchiveWrite);
  CQvVukVariant variant;
  // An archive without data still yields a buffer variant of size 0, not some other type. The same
  // variant is filled again below, so the second call must replace this content.
  empty.ToVariant(variant);
  EXPECT_EQ(variant.Type(), CQvVukVariant::vtBuffer);
  EXPECT_EQ(variant.BufferSize(), 0u);

  const std::vector<unsigned char> data = Pattern(37, 2);
  CMarloArchive archive(XG_ArchiveWrite);
  ASSERT_EQ(archive.Write(data.size(), data.data()), data.size());
  ASSERT_TRUE(archive.SeekFromStart(4));  // the position does not limit it
  archive.ToVariant(variant);
  std::size_t count = 0;
  const void* bytes = variant.AsBuffer(&count);
  ASSERT_EQ(count, data.size());
  EXPECT_EQ(std::memcmp(bytes, data.data(), count), 0);
}

TEST(MemoryArchiveTest, ToolkitTypedValuesRoundTrip) {
  CMarloArchive writer(XG_ArchiveWrite);
  ASSERT_TRUE(writer.WriteInt(-42));
  ASSERT_TRUE(writer.BeginWriteChunk(0x10000001u, 2, 3));
  ASSERT_TRUE(writer.WriteDouble(2.5));
  ASSERT_TRUE(writer.WriteString(L"h\u00e9llo"));
  ASSERT_TRUE(writer.EndWriteChunk());
  ASSERT_TRUE(writer.WriteInt64(-1234567890123));

  // Passes the size, not the capacity, so that the unused room behind the written bytes is not
  // read as data. The reads below must follow the order of the writes, as a value is read back by
  // calling its matching method.
  CMarloArchive reader(XG_ArchiveRead, writer.Buffer(), static_cast<std::size_t>(writer.Size()));
  int i = 0;
  ASSERT_TRUE(reader.ReadInt(i));
  EXPECT_EQ(i, -42);
  int major = 0;
  int minor = 0;
  ASSERT_TRUE(reader.BeginReadChunk(0x10000001u, major, minor));
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 3);
  double d = 0;
  ASSERT_TRUE(reader.ReadDouble(d));
  EXPECT_EQ(d, 2.5);
  XG_wString s;
  ASSERT_TRUE(reader.ReadString(s));
  EXPECT_STREQ(s.Array(), L"h\u00e9llo");
  // Closes the chunk before the 64-bit value is read, because that value was written after the
  // chunk ended.
  ASSERT_TRUE(reader.EndReadChunk());
  std::int64_t l = 0;
  ASSERT_TRUE(reader.ReadInt64(l));
  EXPECT_EQ(l, -1234567890123);
  // Being at the end here shows that the reads consumed exactly what was written, chunk framing
  // included; one more typed read must then fail.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.ReadInt(i));
}

// A string whose stored length exceeds what the archive holds fails before
// anything of that length is made.
TEST(MemoryArchiveTest, StoredCountBeyondTheDataFails) {
  CMarloArchive writer(XG_ArchiveWrite);
  // Stands where ReadString expects the length: 2147483647, with just the four bytes of the next
  // int behind it.
  ASSERT_TRUE(writer.WriteInt(0x7FFFFFFF));
  ASSERT_TRUE(writer.WriteInt(0x00410041));
  CMarloArchive reader(XG_ArchiveRead, writer.Buffer(), static_cast<std::size_t>(writer.Size()));
  XG_wString s;
  EXPECT_FALSE(reader.ReadString(s));
}

}  // namespace
