/*
 * Stores numbers, text, arrays and whole objects as a little-endian byte stream framed by nested
 * chunks. Typed calls funnel into WriteBytes and ReadBytes, which check the mode and, when
 * reading, the limit of the innermost open chunk. The stack m_chunks is the shared state: each
 * successful Begin must be matched by an End of the same mode, innermost first. Objects sit in a
 * chunk holding the class id, a data chunk and then their user data, so a reader can skip what it
 * does not understand and still find the next item.
 */
#include "XG_BinaryArchive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <win32/Text.h>

#include "XG_2dPoint.h"
#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_4dPoint.h"
#include "XG_Color.h"
#include "XG_Object.h"
#include "XG_SimpleArray.h"
#include "XG_UUID.h"
#include "XG_UnknownUserData.h"
#include "XG_UserData.h"
#include "XG_Xform.h"
#include "XG_wString.h"

// Numbers are stored as they lie in memory on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "the archive layout is little-endian");

namespace {

// Typecode in 4 bytes, major and minor version in 2 each, then the body length in 8. The length
// leaves out the header itself.
constexpr std::size_t kChunkHeaderSize = 16;
// Deeper than any real object needs (a brep face in a brep is a few levels).
constexpr std::size_t kMaxReadChunkDepth = 128;
// Strings and arrays are read in pieces of this many bytes at most, so that
// storage grows only as data really arrives.
constexpr std::size_t kReadPiece = 64 * 1024;

// The Put and Get helpers copy through memcpy, so the byte pointer needs no alignment.
void PutU32(unsigned char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
void PutU16(unsigned char* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
void PutU64(unsigned char* p, std::uint64_t v) { std::memcpy(p, &v, 8); }
std::uint32_t GetU32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::uint16_t GetU16(const unsigned char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
std::uint64_t GetU64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Ends a chunk that was begun, whatever happened inside it.
class WriteChunkScope {
 public:
  // A chunk that could not be begun is not on the archive's stack, so m_open keeps the destructor
  // from ending somebody else's chunk.
  WriteChunkScope(XG_BinaryArchive& archive, unsigned int typecode, int major_version = 1,
                  int minor_version = 0)
      : m_archive(archive),
        m_open(archive.BeginWriteChunk(typecode, major_version, minor_version)) {}
  // Reached with the chunk open on early returns, where the caller already reports failure; the
  // result is dropped here. On the normal path call End, which hands it back.
  ~WriteChunkScope() {
    if (m_open) m_archive.EndWriteChunk();
  }
  bool IsOpen() const { return m_open; }
  // Cleared before ending, or the destructor would end a second chunk: the one that encloses this
  // one.
  bool End() {
    m_open = false;
    return m_archive.EndWriteChunk();
  }

 private:
  XG_BinaryArchive& m_archive;
  bool m_open;
};

// The count goes first as a 4-byte int, then the elements back to back without padding.
// ReadArrayOf expects just this order.
template <class T, class WriteOne>
bool WriteArrayOf(XG_BinaryArchive& archive, const XG_SimpleArray<T>& a, WriteOne write_one) {
  if (!archive.WriteInt(a.Count())) return false;
  for (int i = 0; i < a.Count(); ++i) {
    if (!write_one(a[i])) return false;
  }
  return true;
}

// The array's old contents are dropped at once, and a failure at any point leaves it empty.
// stored_size is the size of an element in the archive, which need not be sizeof(T): a 3d point
// takes 24 bytes, so a count of 1000 needs 24000 bytes left.
template <class T, class ReadOne>
bool ReadArrayOf(XG_BinaryArchive& archive, XG_SimpleArray<T>& a, std::size_t stored_size,
                 ReadOne read_one) {
  a.Empty();
  int count = 0;
  if (!archive.ReadInt(count) || count < 0) return false;
  // Bounded by what the archive still holds, inside a chunk or not: a chunk
  // header can claim more than the stream has.
  if (static_cast<std::uint64_t>(count) * stored_size > archive.BytesLeft()) return false;
  // Grows as elements arrive: a damaged count fails at the end of the data
  // instead of reserving for it up front.
  for (int i = 0; i < count; ++i) {
    T item;
    if (!read_one(item) || !a.Append(item)) {
      a.Empty();
      return false;
    }
  }
  return true;
}

}  // namespace

XG_BinaryArchive::XG_BinaryArchive(XG_ArchiveMode mode) : m_mode(mode) {}

XG_BinaryArchive::~XG_BinaryArchive() = default;

// ---------------------------------------------------------------------------
// Chunks

bool XG_BinaryArchive::BeginWriteChunk(unsigned int typecode, int major_version,
                                       int minor_version) {
  // Versions have 16 bits in the header, so anything outside 0 to 65535 is refused before a byte
  // is written.
  if (!WriteMode()) return false;
  if (major_version < 0 || major_version > 0xFFFF || minor_version < 0 || minor_version > 0xFFFF) {
    return false;
  }
  // Kept so that EndWriteChunk can come back and fill in the length, which is unknown until the
  // body is written.
  const std::uint64_t start = CurrentPosition();
  unsigned char header[kChunkHeaderSize];
  PutU32(header, typecode);
  PutU16(header + 4, static_cast<std::uint16_t>(major_version));
  PutU16(header + 6, static_cast<std::uint16_t>(minor_version));
  PutU64(header + 8, 0);  // filled in by EndWriteChunk
  if (!WriteBytes(sizeof header, header)) return false;
  // Pushed only once the header is out, so a failed begin needs no End. The end of 0 is a filler,
  // as the limit is not consulted while writing.
  m_chunks.push_back({start, 0});
  return true;
}

// Needs a stream that can seek back. A chunk begun at 100 with the position now at 150 has its
// body from 116, so 34 is written at 108 and the position returns to 150.
bool XG_BinaryArchive::EndWriteChunk() {
  if (!WriteMode() || m_chunks.empty()) return false;
  const OpenChunk chunk = m_chunks.back();
  // Popped before anything can fail, so the enclosing chunks can still be ended in their order.
  m_chunks.pop_back();
  const std::uint64_t end = CurrentPosition();
  const std::uint64_t body_start = chunk.header_start + kChunkHeaderSize;
  if (end < body_start) return false;
  unsigned char length[8];
  PutU64(length, end - body_start);
  if (!SeekFromStart(chunk.header_start + 8)) return false;
  const bool written = WriteBytes(sizeof length, length);
  // The seek comes first in the expression so that the position returns to the end even when the
  // length could not be written.
  return SeekFromStart(end) && written;
}

bool XG_BinaryArchive::ReadChunkHeader(unsigned int& typecode, int& major, int& minor,
                                       std::uint64_t& end) {
  // Objects read their parts through nested chunks, so a crafted archive
  // could otherwise nest deep enough to exhaust the stack.
  if (m_chunks.size() >= kMaxReadChunkDepth) return false;
  unsigned char header[kChunkHeaderSize];
  // With a chunk open, ReadBytes holds the header itself to the parent's limit as well.
  if (!ReadBytes(sizeof header, header)) return false;
  const std::uint64_t body_start = CurrentPosition();
  const std::uint64_t length = GetU64(header + 8);
  // Written as a subtraction because body_start + length could wrap around and pass the test
  // against the parent with a small end.
  if (length > std::numeric_limits<std::uint64_t>::max() - body_start) return false;
  end = body_start + length;
  // A chunk never reaches past the chunk that holds it.
  if (!m_chunks.empty() && end > m_chunks.back().end) return false;
  typecode = GetU32(header);
  major = GetU16(header + 4);
  minor = GetU16(header + 6);
  return true;
}

bool XG_BinaryArchive::BeginReadAnyChunk(unsigned int& typecode, int& major_version,
                                         int& minor_version) {
  // Takes whatever chunk comes next and reports its typecode, for callers that choose what to do
  // by type. The out parameters are set only on success.
  if (!ReadMode()) return false;
  const std::uint64_t start = CurrentPosition();
  unsigned int t = 0;
  int major = 0;
  int minor = 0;
  std::uint64_t end = 0;
  if (!ReadChunkHeader(t, major, minor, end)) {
    // Back to the start of the header, so the caller can try to read something else there.
    SeekFromStart(start);
    return false;
  }
  m_chunks.push_back({start, end});
  typecode = t;
  major_version = major;
  minor_version = minor;
  return true;
}

bool XG_BinaryArchive::BeginReadChunk(unsigned int typecode, int& major_version,
                                      int& minor_version) {
  if (!ReadMode()) return false;
  const std::uint64_t start = CurrentPosition();
  unsigned int t = 0;
  int major = 0;
  int minor = 0;
  std::uint64_t end = 0;
  // A chunk of another type is treated like a broken header: the position is restored and nothing
  // is pushed. A caller can thus probe for an optional chunk.
  if (!ReadChunkHeader(t, major, minor, end) || t != typecode) {
    SeekFromStart(start);
    return false;
  }
  m_chunks.push_back({start, end});
  major_version = major;
  minor_version = minor;
  return true;
}

// Moves to the chunk's end whatever part of the body was read, which lets a reader pass over
// fields added at the end. With the end at 200 and the position at 180, the last 20 bytes are
// skipped. A position past the end is a failure.
bool XG_BinaryArchive::EndReadChunk() {
  if (!ReadMode() || m_chunks.empty()) return false;
  const OpenChunk chunk = m_chunks.back();
  // Removed even if the checks below fail, which keeps Begin and End calls paired on error paths.
  m_chunks.pop_back();
  const std::uint64_t position = CurrentPosition();
  if (position == chunk.end) return true;
  if (position > chunk.end) return false;
  return SeekFromStart(chunk.end);
}

std::uint64_t XG_BinaryArchive::ChunkBytesLeft() const {
  // The largest value stands for no limit, which applies outside chunks and while writing.
  if (m_chunks.empty() || !ReadMode()) return std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t position = CurrentPosition();
  // The innermost chunk is enough to ask, since ReadChunkHeader refuses one that ends beyond its
  // parent.
  return position >= m_chunks.back().end ? 0 : m_chunks.back().end - position;
}

std::uint64_t XG_BinaryArchive::StreamBytesLeft() const {
  // No length is known at this level, so BytesLeft then rests on the chunk limit alone.
  return std::numeric_limits<std::uint64_t>::max();
}

std::uint64_t XG_BinaryArchive::BytesLeft() const {
  return std::min(ChunkBytesLeft(), StreamBytesLeft());
}

// ---------------------------------------------------------------------------
// Primitives

bool XG_BinaryArchive::WriteBytes(std::size_t count, const void* bytes) {
  if (!WriteMode()) return false;
  // Zero bytes succeed before the pointer is looked at, so an empty array or string may pass null.
  // A short write counts as failure.
  if (count == 0) return true;
  if (bytes == nullptr) return false;
  return Write(count, bytes) == count;
}

bool XG_BinaryArchive::ReadBytes(std::size_t count, void* bytes) {
  if (!ReadMode()) return false;
  if (count == 0) return true;
  if (bytes == nullptr) return false;
  // Tested before reading, so a request that crosses the chunk's end consumes nothing. After a
  // short read from the stream the position is not restored here.
  if (count > ChunkBytesLeft()) return false;
  return Read(count, bytes) == count;
}

bool XG_BinaryArchive::WriteBool(bool value) {
  const unsigned char b = value ? 1 : 0;
  return WriteBytes(1, &b);
}
bool XG_BinaryArchive::ReadBool(bool& value) {
  unsigned char b = 0;
  if (!ReadBytes(1, &b)) return false;
  // Any nonzero byte reads as true, though WriteBool stores just 0 or 1.
  value = b != 0;
  return true;
}
bool XG_BinaryArchive::WriteChar(char value) { return WriteBytes(1, &value); }
bool XG_BinaryArchive::ReadChar(char& value) { return ReadBytes(1, &value); }
bool XG_BinaryArchive::WriteChar(unsigned char value) { return WriteBytes(1, &value); }
bool XG_BinaryArchive::ReadChar(unsigned char& value) { return ReadBytes(1, &value); }
bool XG_BinaryArchive::WriteInt(int value) { return WriteBytes(4, &value); }
bool XG_BinaryArchive::ReadInt(int& value) { return ReadBytes(4, &value); }
bool XG_BinaryArchive::WriteInt(unsigned int value) { return WriteBytes(4, &value); }
bool XG_BinaryArchive::ReadInt(unsigned int& value) { return ReadBytes(4, &value); }
bool XG_BinaryArchive::WriteLong(ULONG value) { return WriteBytes(4, &value); }
bool XG_BinaryArchive::ReadLong(ULONG& value) { return ReadBytes(4, &value); }
bool XG_BinaryArchive::WriteInt64(std::int64_t value) { return WriteBytes(8, &value); }
bool XG_BinaryArchive::ReadInt64(std::int64_t& value) { return ReadBytes(8, &value); }
bool XG_BinaryArchive::WriteFloat(float value) { return WriteBytes(4, &value); }
bool XG_BinaryArchive::ReadFloat(float& value) { return ReadBytes(4, &value); }
bool XG_BinaryArchive::WriteDouble(double value) { return WriteBytes(8, &value); }
bool XG_BinaryArchive::ReadDouble(double& value) { return ReadBytes(8, &value); }

// The block forms store no count, so the reader must know it already. The limit keeps count * 4
// from wrapping to a small size that would pass as a complete write.
bool XG_BinaryArchive::WriteInt(std::size_t count, const int* values) {
  return count <= SIZE_MAX / 4 && WriteBytes(count * 4, values);
}
bool XG_BinaryArchive::ReadInt(std::size_t count, int* values) {
  return count <= SIZE_MAX / 4 && ReadBytes(count * 4, values);
}
bool XG_BinaryArchive::WriteFloat(std::size_t count, const float* values) {
  return count <= SIZE_MAX / 4 && WriteBytes(count * 4, values);
}
bool XG_BinaryArchive::ReadFloat(std::size_t count, float* values) {
  return count <= SIZE_MAX / 4 && ReadBytes(count * 4, values);
}
bool XG_BinaryArchive::WriteDouble(std::size_t count, const double* values) {
  return count <= SIZE_MAX / 8 && WriteBytes(count * 8, values);
}
bool XG_BinaryArchive::ReadDouble(std::size_t count, double* values) {
  return count <= SIZE_MAX / 8 && ReadBytes(count * 8, values);
}

// Field by field, with the first three in little-endian order and Data4 as it stands. A Data1 of
// 0x7F64D199 is stored as 99 D1 64 7F.
bool XG_BinaryArchive::WriteUuid(const GUID& value) {
  unsigned char bytes[16];
  PutU32(bytes, value.Data1);
  PutU16(bytes + 4, value.Data2);
  PutU16(bytes + 6, value.Data3);
  std::memcpy(bytes + 8, value.Data4, 8);
  return WriteBytes(sizeof bytes, bytes);
}
bool XG_BinaryArchive::ReadUuid(GUID& value) {
  unsigned char bytes[16];
  if (!ReadBytes(sizeof bytes, bytes)) return false;
  value.Data1 = GetU32(bytes);
  value.Data2 = GetU16(bytes + 4);
  value.Data3 = GetU16(bytes + 6);
  std::memcpy(value.Data4, bytes + 8, 8);
  return true;
}

// Strings go out and come back through the Win32 base's UTF-16 codec, the
// one every stored form of wide text uses.
bool XG_BinaryArchive::WriteString(const wchar_t* value) {
  // A null text is stored like an empty one, so the two cannot be told apart on reading.
  const std::u16string units = orvex::ToUtf16(value != nullptr ? value : L"");
  // The stored count is in UTF-16 units, and a code point above U+FFFF takes two. The limit keeps
  // the byte size, twice the count, within an int. No terminator is written.
  if (units.size() > static_cast<std::size_t>(INT_MAX / 2)) return false;
  return WriteInt(static_cast<int>(units.size())) && WriteBytes(units.size() * 2, units.data());
}
bool XG_BinaryArchive::WriteString(const XG_wString& value) {
  // Goes by Length rather than by the first NUL, so a NUL inside the text is stored with the rest.
  const std::u16string units =
      orvex::ToUtf16(std::wstring_view(value.Array(), static_cast<std::size_t>(value.Length())));
  if (units.size() > static_cast<std::size_t>(INT_MAX / 2)) return false;
  return WriteInt(static_cast<int>(units.size())) && WriteBytes(units.size() * 2, units.data());
}
bool XG_BinaryArchive::ReadString(XG_wString& value) {
  int count = 0;
  if (!ReadInt(count) || count < 0) return false;
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * 2;
  // A count that the chunk or stream cannot satisfy fails before storage is allocated.
  if (bytes > BytesLeft()) return false;
  std::u16string units;
  std::size_t done = 0;
  while (done < bytes) {
    // Pieces have an even size, so none splits a unit. A text of 40000 units is 80000 bytes and
    // comes in as 65536 and then 14464.
    const std::size_t piece = std::min<std::uint64_t>(kReadPiece, bytes - done);
    units.resize((done + piece) / 2);
    if (!ReadBytes(piece, reinterpret_cast<unsigned char*>(units.data()) + done)) return false;
    done += piece;
  }
  const std::wstring text = orvex::FromUtf16(units);
  // Assigned last, so a failed read leaves the caller's string unchanged. The explicit length
  // keeps text after an embedded NUL.
  value = XG_wString(text.c_str(), static_cast<int>(text.size()));
  return true;
}

// Takes the unread body of the innermost chunk as raw bytes. The chunk stays open, so the caller
// still has to end it. After a failed piece the vector may hold partial data and must not be used.
bool XG_BinaryArchive::ReadRestOfChunk(std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (m_chunks.empty()) return false;
  const std::uint64_t left = ChunkBytesLeft();
  // A chunk that claims more than the stream holds is cut short.
  if (left > StreamBytesLeft()) return false;
  std::uint64_t done = 0;
  while (done < left) {
    const std::size_t piece = std::min<std::uint64_t>(kReadPiece, left - done);
    bytes.resize(static_cast<std::size_t>(done) + piece);
    if (!ReadBytes(piece, bytes.data() + done)) return false;
    done += piece;
  }
  return true;
}

// Points and vectors are bare doubles in coordinate order, with w last for the 4d form. Nothing in
// the stream tells a 3d point from a vector, so the matching read must be used.
bool XG_BinaryArchive::WritePoint(const XG_2dPoint& value) {
  const double d[2] = {value.x, value.y};
  return WriteDouble(2, d);
}
bool XG_BinaryArchive::ReadPoint(XG_2dPoint& value) {
  double d[2];
  // Read into a local array first, so a short read does not leave the point half changed.
  if (!ReadDouble(2, d)) return false;
  value = XG_2dPoint(d[0], d[1]);
  return true;
}
bool XG_BinaryArchive::WritePoint(const XG_3dPoint& value) {
  const double d[3] = {value.x, value.y, value.z};
  return WriteDouble(3, d);
}
bool XG_BinaryArchive::ReadPoint(XG_3dPoint& value) {
  double d[3];
  if (!ReadDouble(3, d)) return false;
  value = XG_3dPoint(d[0], d[1], d[2]);
  return true;
}
bool XG_BinaryArchive::WritePoint(const XG_4dPoint& value) {
  const double d[4] = {value.x, value.y, value.z, value.w};
  return WriteDouble(4, d);
}
bool XG_BinaryArchive::ReadPoint(XG_4dPoint& value) {
  double d[4];
  if (!ReadDouble(4, d)) return false;
  value = XG_4dPoint(d[0], d[1], d[2], d[3]);
  return true;
}
bool XG_BinaryArchive::WriteVector(const XG_3dVector& value) {
  const double d[3] = {value.x, value.y, value.z};
  return WriteDouble(3, d);
}
bool XG_BinaryArchive::ReadVector(XG_3dVector& value) {
  double d[3];
  if (!ReadDouble(3, d)) return false;
  value = XG_3dVector(d[0], d[1], d[2]);
  return true;
}
bool XG_BinaryArchive::WriteXform(const XG_Xform& value) {
  // Passes the matrix as one run of 16 doubles, the form in which ReadXform gives them to the
  // constructor.
  return WriteDouble(16, &value.m_xform[0][0]);
}
bool XG_BinaryArchive::ReadXform(XG_Xform& value) {
  double d[16];
  if (!ReadDouble(16, d)) return false;
  value = XG_Xform(d);
  return true;
}
bool XG_BinaryArchive::WriteColor(const XG_Color& value) {
  // Stored as separate bytes in the order red, green, blue, alpha, independent of how XG_Color
  // packs them in memory.
  const unsigned char c[4] = {
      static_cast<unsigned char>(value.Red()), static_cast<unsigned char>(value.Green()),
      static_cast<unsigned char>(value.Blue()), static_cast<unsigned char>(value.Alpha())};
  return WriteBytes(4, c);
}
bool XG_BinaryArchive::ReadColor(XG_Color& value) {
  unsigned char c[4];
  if (!ReadBytes(4, c)) return false;
  value = XG_Color(c[0], c[1], c[2], c[3]);
  return true;
}

// ---------------------------------------------------------------------------
// Arrays

bool XG_BinaryArchive::WriteArray(const XG_SimpleArray<int>& a) {
  // This and the overloads below differ in the element call alone. The size given to ReadArrayOf
  // must match what that call consumes: 4 for an int or float, 8 for a double, 16 for a GUID or 2d
  // point, 24 for a 3d point or vector, 32 for a 4d point.
  return WriteArrayOf(*this, a, [this](int v) { return WriteInt(v); });
}
bool XG_BinaryArchive::ReadArray(XG_SimpleArray<int>& a) {
  return ReadArrayOf(*this, a, 4, [this](int& v) { return ReadInt(v); });
}
bool XG_BinaryArchive::WriteArray(const XG_SimpleArray<float>& a) {
  return WriteArrayOf(*this, a, [this](float v) { return WriteFloat(v); });
}
bool XG_BinaryArchive::ReadArray(XG_SimpleArray<float>& a) {
  return ReadArrayOf(*this, a, 4, [this](float& v) { return ReadFloat(v); });
}
bool XG_BinaryArchive::WriteArray(const XG_SimpleArray<double>& a) {
  return WriteArrayOf(*this, a, [this](double v) { return WriteDouble(v); });
}
bool XG_BinaryArchive::ReadArray(XG_SimpleArray<double>& a) {
  return ReadArrayOf(*this, a, 8, [this](double& v) { return ReadDouble(v); });
}
bool XG_BinaryArchive::WriteArray(const XG_SimpleArray<GUID>& a) {
  return WriteArrayOf(*this, a, [this](const GUID& v) { return WriteUuid(v); });
}
bool XG_BinaryArchive::ReadArray(XG_SimpleArray<GUID>& a) {
  return ReadArrayOf(*this, a, 16, [this](GUID& v) { return ReadUuid(v); });
}
bool XG_BinaryArchive::WriteArray(const XG_SimpleArray<XG_2dPoint>& a) {
  return WriteArrayOf(*this, a, [this](const XG_2dPoint& v) { return WritePoint(v); });
}
bool XG_BinaryArchive::ReadArray(XG_SimpleArray<XG_2dPoint>& a) {
  return ReadArrayOf(*this, a, 16, [this](XG_2dPoint& v) { return ReadPoint(v); });
}
bool XG_BinaryArchive::WriteArray(const XG_SimpleArray<XG_3dPoint>& a) {
  return WriteArrayOf(*this, a, [this](const XG_3dPoint& v) { return WritePoint(v); });
}
bool XG_BinaryArchive::ReadArray(XG_SimpleArray<XG_3dPoint>& a) {
  return ReadArrayOf(*this, a, 24, [this](XG_3dPoint& v) { return ReadPoint(v); });
}
bool XG_BinaryArchive::WriteArray(const XG_SimpleArray<XG_4dPoint>& a) {
  return WriteArrayOf(*this, a, [this](const XG_4dPoint& v) { return WritePoint(v); });
}
bool XG_BinaryArchive::ReadArray(XG_SimpleArray<XG_4dPoint>& a) {
  return ReadArrayOf(*this, a, 32, [this](XG_4dPoint& v) { return ReadPoint(v); });
}
bool XG_BinaryArchive::WriteArray(const XG_SimpleArray<XG_3dVector>& a) {
  return WriteArrayOf(*this, a, [this](const XG_3dVector& v) { return WriteVector(v); });
}
bool XG_BinaryArchive::ReadArray(XG_SimpleArray<XG_3dVector>& a) {
  return ReadArrayOf(*this, a, 24, [this](XG_3dVector& v) { return ReadVector(v); });
}

// ---------------------------------------------------------------------------
// Objects

bool XG_BinaryArchive::WriteObject(const XG_Object* object) {
  return object != nullptr && WriteObject(*object);
}

bool XG_BinaryArchive::WriteObject(const XG_Object& object) {
  const XG_ClassId* class_id = object.ClassId();
  // The reader finds the class through its registered id, so an object without one is refused
  // before any output.
  if (class_id == nullptr || !class_id->IsRegistered()) return false;
  WriteChunkScope object_chunk(*this, XG_CHUNK_OBJECT);
  if (!object_chunk.IsOpen() || !WriteUuid(class_id->Uuid())) return false;
  {
    WriteChunkScope data(*this, XG_CHUNK_OBJECT_DATA);
    // End is called here rather than left to the destructor, because a length that could not be
    // filled in must fail the object.
    if (!data.IsOpen() || !object.Write(*this) || !data.End()) return false;
  }
  // Placed after the data chunk, so whatever the object's own Read leaves unread cannot be
  // mistaken for user data.
  if (!WriteObjectUserData(object)) return false;
  return object_chunk.End();
}

// The count precedes the chunks, so the list is walked twice and both loops must apply the same
// test. With three items of which one is not to be archived, 2 is stored and two chunks follow.
bool XG_BinaryArchive::WriteObjectUserData(const XG_Object& object) {
  int count = 0;
  for (const XG_UserData* u = object.FirstUserData(); u != nullptr; u = u->Next()) {
    if (u->Archive() && u->ClassId() != nullptr && u->ClassId()->IsRegistered()) ++count;
  }
  if (!WriteInt(count)) return false;
  for (const XG_UserData* u = object.FirstUserData(); u != nullptr; u = u->Next()) {
    if (!u->Archive() || u->ClassId() == nullptr || !u->ClassId()->IsRegistered()) continue;
    // Data of an unknown class goes back under the class id and data chunk
    // version it came with; a chunk of a newer layout goes back whole.
    const XG_UnknownUserData* unknown = XG_UnknownUserData::Cast(u);
    if (unknown != nullptr && unknown->KeepsWholeChunk()) {
      // The kept bytes already include the ids and inner chunk, so writing those again would nest
      // the record inside a second one.
      WriteChunkScope whole(*this, XG_CHUNK_USERDATA, unknown->ChunkMajorVersion(),
                            unknown->ChunkMinorVersion());
      if (!whole.IsOpen() || !u->Write(*this) || !whole.End()) return false;
      continue;
    }
    const GUID& class_uuid = unknown != nullptr ? unknown->StoredClassId() : u->ClassId()->Uuid();
    WriteChunkScope user_chunk(*this, XG_CHUNK_USERDATA);
    if (!user_chunk.IsOpen() || !WriteUuid(class_uuid) || !WriteUuid(u->UserDataId()) ||
        !WriteUuid(u->ApplicationId()) || !WriteInt(u->CopyCount()) ||
        !WriteXform(u->HostTransform())) {
      return false;
    }
    {
      WriteChunkScope data(*this, XG_CHUNK_USERDATA_DATA,
                           unknown != nullptr ? unknown->DataMajorVersion() : 1,
                           unknown != nullptr ? unknown->DataMinorVersion() : 0);
      if (!data.IsOpen() || !u->Write(*this) || !data.End()) return false;
    }
    if (!user_chunk.End()) return false;
  }
  return true;
}

// On success the caller owns the new object; on failure the pointer is null.
bool XG_BinaryArchive::ReadObject(XG_Object*& object) {
  object = nullptr;
  XG_Object* created = nullptr;
  if (!ReadObjectBody(created, nullptr)) return false;
  object = created;
  return true;
}

// Reads in place into an object of exactly the stored class. A failure does not bring back the
// state it had before.
bool XG_BinaryArchive::ReadObject(XG_Object& object) {
  XG_Object* unused = nullptr;
  return ReadObjectBody(unused, &object);
}

bool XG_BinaryArchive::ReadObjectBody(XG_Object*& created, XG_Object* existing) {
  created = nullptr;
  int major = 0;
  int minor = 0;
  if (!BeginReadChunk(XG_CHUNK_OBJECT, major, minor)) return false;
  // Owns a newly created object until everything is read, so each break below frees it.
  std::unique_ptr<XG_Object> made;
  bool ok = false;
  // Runs once; break leads to the EndReadChunk below, which must run however far the reading got.
  do {
    // A differing minor version is accepted, as what it adds at the end of the chunk is skipped.
    if (major != 1) break;
    GUID class_uuid;
    if (!ReadUuid(class_uuid)) break;
    const XG_ClassId* class_id = XG_ClassId::ClassId(class_uuid);
    if (class_id == nullptr) break;
    XG_Object* target = existing;
    if (target != nullptr) {
      // The class must match exactly; an object of a derived class is refused too.
      if (target->ClassId() != class_id) break;
    } else {
      made.reset(class_id->Create());
      if (!made || made->ClassId() != class_id) break;
      target = made.get();
    }
    int data_major = 0;
    int data_minor = 0;
    if (!BeginReadChunk(XG_CHUNK_OBJECT_DATA, data_major, data_minor)) break;
    const bool data_read = target->Read(*this);
    // EndReadChunk stands first so that the data chunk is closed even when Read failed. The other
    // order would leave it on the stack, and the End below would close the wrong chunk.
    if (!EndReadChunk() || !data_read) break;
    if (!ReadObjectUserData(*target)) break;
    ok = true;
  } while (false);
  if (!EndReadChunk()) ok = false;
  if (!ok) return false;
  // Null when an existing object was filled, since made was never set.
  created = made.release();
  return true;
}

// The count needs no upper limit: one that is too large fails at the first chunk that is not
// there.
bool XG_BinaryArchive::ReadObjectUserData(XG_Object& owner) {
  int count = 0;
  if (!ReadInt(count) || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    if (!ReadUserDataChunk(owner)) return false;
  }
  return true;
}

// False only when the framing is broken. User data of an unknown class is kept
// as XG_UnknownUserData, and so is a user-data chunk of a newer layout, whole;
// user data whose own Read fails is dropped and the owner is read on.
bool XG_BinaryArchive::ReadUserDataChunk(XG_Object& owner) {
  int major = 0;
  int minor = 0;
  if (!BeginReadChunk(XG_CHUNK_USERDATA, major, minor)) return false;
  if (major != 1) {
    auto unknown = std::make_unique<XG_UnknownUserData>();
    // Reading into the unknown item takes the body as it is, and the version is kept for
    // WriteObjectUserData to write back.
    const bool read = unknown->Read(*this) && unknown->SetChunkVersion(major, minor);
    if (!EndReadChunk() || !read) return false;
    // Its record cannot be read, so its id only tells it apart on the owner.
    GUID id{};
    // Draws again while the id is nil or already taken on this owner, but at most eight times, so
    // a failing generator cannot loop forever.
    for (int tries = 0; tries < 8 && (XG_UuidIsNil(id) || owner.GetUserData(id) != nullptr);
         ++tries) {
      if (!XG_CreateUuid(id)) id = GUID{};
    }
    unknown->SetUserDataId(id);
    unknown->SetCopyCount(1);
    // Once attached the item belongs to the owner. If the owner refuses it, unique_ptr frees it,
    // and the record still counts as read because its framing was sound.
    if (owner.AttachUserData(unknown.get())) unknown.release();
    return true;
  }
  bool framing = false;
  do {
    GUID class_uuid;
    GUID userdata_id;
    GUID application_id;
    int copy_count = 0;
    XG_Xform host_xform;
    if (!ReadUuid(class_uuid) || !ReadUuid(userdata_id) || !ReadUuid(application_id) ||
        !ReadInt(copy_count) || !ReadXform(host_xform)) {
      break;
    }
    int data_major = 0;
    int data_minor = 0;
    if (!BeginReadChunk(XG_CHUNK_USERDATA_DATA, data_major, data_minor)) break;
    // From here on only a failing EndReadChunk makes the result false; trouble with the item
    // itself costs just that item.
    framing = true;
    const XG_ClassId* class_id = XG_ClassId::ClassId(class_uuid);
    XG_Object* made = class_id != nullptr ? class_id->Create() : nullptr;
    XG_UserData* user_data = XG_UserData::Cast(made);
    // The reader's own stand-in class is never taken from the file as such: it
    // is kept like any other class nobody here knows.
    if (class_id == nullptr || class_id == XG_CLASS_ID(XG_UnknownUserData)) {
      delete made;
      auto* unknown = new XG_UnknownUserData;
      unknown->SetStoredClassId(class_uuid);
      unknown->SetDataVersion(data_major, data_minor);
      made = user_data = unknown;
    }
    // The id names a known class that is not user data. The object is dropped, and ending the data
    // chunk skips its bytes.
    if (user_data == nullptr) {
      delete made;
    } else {
      // Set before attaching, because the owner looks its user data up by id.
      user_data->SetUserDataId(userdata_id);
      user_data->SetApplicationId(application_id);
      user_data->SetCopyCount(copy_count);
      user_data->SetHostTransform(host_xform);
      // Attached before reading, so that its Read can see its owner.
      if (!owner.AttachUserData(user_data)) {
        delete user_data;
      } else if (!user_data->Read(*this)) {
        // Detached before it is deleted, or the owner would keep a pointer to freed memory.
        owner.DetachUserData(user_data);
        delete user_data;
      }
    }
    // Also skips the data of an item that was refused or stopped partway, so the next record
    // starts at the right place.
    if (!EndReadChunk()) framing = false;
  } while (false);
  // Reached from each break above, so the chunk stack is balanced even when the ids could not be
  // read.
  if (!EndReadChunk()) framing = false;
  return framing;
}
