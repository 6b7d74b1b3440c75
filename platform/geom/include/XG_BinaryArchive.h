#pragma once

// The toolkit's binary archive: typed reads and writes over a byte stream that
// a derived class provides (XG_BinaryMemoryArchive, XG_BinaryFileArchive, or an
// application's own archive overriding the byte operations).
//
// Byte layout (all numbers little-endian):
//   bool          1 byte, 0 or 1 (any non-zero byte reads as true)
//   char          1 byte
//   int, long     4 bytes, two's complement / unsigned
//   int64         8 bytes
//   float         4 bytes IEEE 754;  double  8 bytes IEEE 754
//   uuid          Data1 (4), Data2 (2), Data3 (2), Data4 (8 bytes as they are)
//   string        int32 count of UTF-16 code units, then the units (2 bytes
//                 each); no terminator. Characters outside the basic plane
//                 become surrogate pairs, values above U+10FFFF U+FFFD, and an
//                 unpaired surrogate stays as it is (the Win32 base's codec).
//   point         2, 3 or 4 doubles (x, y[, z[, w]]); vector 3 doubles
//   xform         16 doubles, row by row
//   colour        4 bytes: red, green, blue, alpha
//   array         int32 count, then the elements in their own form
//   chunk         uint32 type code, uint16 major version, uint16 minor version,
//                 uint64 byte count of the body, then the body. The count is
//                 filled in when the chunk ends, so a reader can skip a chunk
//                 whose type or version it does not know. Chunks nest.
//   object        chunk XG_CHUNK_OBJECT (1.0): class uuid; a chunk
//                 XG_CHUNK_OBJECT_DATA (1.0) holding what the object's Write
//                 wrote; int32 n; n user-data chunks XG_CHUNK_USERDATA (1.0):
//                 class uuid, user-data id, application id, copy count (int32),
//                 host transform (xform), and a chunk XG_CHUNK_USERDATA_DATA
//                 (1.0) holding what the user data's Write wrote. Only user
//                 data whose Archive answers true is written. User data of a
//                 class the reader does not know comes back as
//                 XG_UnknownUserData and is written again as it was stored
//                 (its class uuid, data chunk version and bytes); so is a
//                 user-data chunk of another major version, whole.
//   named view    chunk XG_CHUNK_KMF_VIEW (1.0): the viewport as an object,
//                 the name (string), the record's target (point).
//   render settings  chunk XG_CHUNK_KMF_RENDER_SETTINGS (1.0): custom size
//                 (bool), width and height (int).
//
// Reading never goes past the end of the innermost open chunk nor past the
// end of the stream: a short or damaged archive makes the read answer false.
// Counts read from the archive are checked against the bytes it still holds
// (BytesLeft: the open chunk's and the stream's, since a damaged chunk header
// can claim more than the stream has), each element at its smallest stored
// size, before anything is reserved; storage grows only as the data actually
// arrives, so a damaged count never causes a huge allocation. Chunks nest at
// most 128 deep when read, so a crafted archive cannot recurse without bound.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <win32/OrvexExport.h>

class XG_2dPoint;
class XG_3dPoint;
class XG_4dPoint;
class XG_3dVector;
class XG_Color;
class XG_Object;
class XG_Xform;
class XG_wString;
template <class T>
class XG_SimpleArray;

enum XG_ArchiveMode : unsigned int {
  XG_ArchiveRead = 1,
  XG_ArchiveWrite = 2,
};

// Chunk type codes of the toolkit's own framing. Applications use other codes.
inline constexpr unsigned int XG_CHUNK_OBJECT = 0x7F000001u;
inline constexpr unsigned int XG_CHUNK_OBJECT_DATA = 0x7F000002u;
inline constexpr unsigned int XG_CHUNK_USERDATA = 0x7F000003u;
inline constexpr unsigned int XG_CHUNK_USERDATA_DATA = 0x7F000004u;
inline constexpr unsigned int XG_CHUNK_KMF_VIEW = 0x7F000010u;
inline constexpr unsigned int XG_CHUNK_KMF_RENDER_SETTINGS = 0x7F000011u;

class ORVEX_EXPORT XG_BinaryArchive {
 public:
  explicit XG_BinaryArchive(XG_ArchiveMode mode);
  virtual ~XG_BinaryArchive();
  XG_BinaryArchive(const XG_BinaryArchive&) = delete;
  XG_BinaryArchive& operator=(const XG_BinaryArchive&) = delete;

  XG_ArchiveMode Mode() const { return m_mode; }
  bool ReadMode() const { return m_mode == XG_ArchiveRead; }
  bool WriteMode() const { return m_mode == XG_ArchiveWrite; }

  // The byte operations a concrete archive provides.
  virtual std::uint64_t CurrentPosition() const = 0;
  // False (position unchanged) when the new position would lie before the
  // start or beyond the end of the data.
  virtual bool SeekFromCurrentPosition(int offset) = 0;
  virtual bool SeekFromStart(std::uint64_t offset) = 0;
  virtual bool AtEnd() const = 0;
  // Bytes between the position and the end of the data. The base cannot tell
  // and answers the largest value; archives that know their size override it.
  virtual std::uint64_t StreamBytesLeft() const;
  // Number of bytes actually read (fewer at the end of the data).
  virtual std::size_t Read(std::size_t count, void* buffer) = 0;
  // Number of bytes actually written.
  virtual std::size_t Write(std::size_t count, const void* buffer) = 0;
  virtual bool Flush() = 0;

  // Chunks. Versions are 0 to 65535. BeginReadChunk fails and leaves the
  // position alone when the next chunk has another type code.
  // EndReadChunk moves to the end of the chunk, skipping what was not read;
  // the chunk is closed even when that fails.
  bool BeginWriteChunk(unsigned int typecode, int major_version, int minor_version);
  bool EndWriteChunk();
  bool BeginReadChunk(unsigned int typecode, int& major_version, int& minor_version);
  bool BeginReadAnyChunk(unsigned int& typecode, int& major_version, int& minor_version);
  bool EndReadChunk();

  // Primitives. Writes need write mode and reads read mode.
  bool WriteBytes(std::size_t count, const void* bytes);
  bool ReadBytes(std::size_t count, void* bytes);
  bool WriteBool(bool value);
  bool ReadBool(bool& value);
  bool WriteChar(char value);
  bool ReadChar(char& value);
  bool WriteChar(unsigned char value);
  bool ReadChar(unsigned char& value);
  bool WriteInt(int value);
  bool ReadInt(int& value);
  bool WriteInt(unsigned int value);
  bool ReadInt(unsigned int& value);
  bool WriteInt(std::size_t count, const int* values);
  bool ReadInt(std::size_t count, int* values);
  // A 32-bit unsigned integer.
  bool WriteLong(ULONG value);
  bool ReadLong(ULONG& value);
  bool WriteInt64(std::int64_t value);
  bool ReadInt64(std::int64_t& value);
  bool WriteFloat(float value);
  bool ReadFloat(float& value);
  bool WriteFloat(std::size_t count, const float* values);
  bool ReadFloat(std::size_t count, float* values);
  bool WriteDouble(double value);
  bool ReadDouble(double& value);
  bool WriteDouble(std::size_t count, const double* values);
  bool ReadDouble(std::size_t count, double* values);
  bool WriteUuid(const GUID& value);
  bool ReadUuid(GUID& value);
  bool WriteString(const XG_wString& value);
  bool WriteString(const wchar_t* value);  // null writes an empty string
  bool ReadString(XG_wString& value);
  bool WritePoint(const XG_2dPoint& value);
  bool ReadPoint(XG_2dPoint& value);
  bool WritePoint(const XG_3dPoint& value);
  bool ReadPoint(XG_3dPoint& value);
  bool WritePoint(const XG_4dPoint& value);
  bool ReadPoint(XG_4dPoint& value);
  bool WriteVector(const XG_3dVector& value);
  bool ReadVector(XG_3dVector& value);
  bool WriteXform(const XG_Xform& value);
  bool ReadXform(XG_Xform& value);
  bool WriteColor(const XG_Color& value);
  bool ReadColor(XG_Color& value);

  // Arrays; a read replaces the array's content (left empty on failure).
  bool WriteArray(const XG_SimpleArray<int>& a);
  bool ReadArray(XG_SimpleArray<int>& a);
  bool WriteArray(const XG_SimpleArray<float>& a);
  bool ReadArray(XG_SimpleArray<float>& a);
  bool WriteArray(const XG_SimpleArray<double>& a);
  bool ReadArray(XG_SimpleArray<double>& a);
  bool WriteArray(const XG_SimpleArray<GUID>& a);
  bool ReadArray(XG_SimpleArray<GUID>& a);
  bool WriteArray(const XG_SimpleArray<XG_2dPoint>& a);
  bool ReadArray(XG_SimpleArray<XG_2dPoint>& a);
  bool WriteArray(const XG_SimpleArray<XG_3dPoint>& a);
  bool ReadArray(XG_SimpleArray<XG_3dPoint>& a);
  bool WriteArray(const XG_SimpleArray<XG_4dPoint>& a);
  bool ReadArray(XG_SimpleArray<XG_4dPoint>& a);
  bool WriteArray(const XG_SimpleArray<XG_3dVector>& a);
  bool ReadArray(XG_SimpleArray<XG_3dVector>& a);

  // Any registered object with its archived user data (layout above).
  bool WriteObject(const XG_Object& object);
  bool WriteObject(const XG_Object* object);  // null: false
  // A new object of the stored class, owned by the caller. False with null
  // when the read fails; also for a class that is not registered, in which
  // case the archive is left after the object, so reading can go on. Stored
  // user data of an unregistered class is attached as XG_UnknownUserData.
  bool ReadObject(XG_Object*& object);
  // Reads into an existing object, which must be of exactly the stored class.
  // Stored user data whose id the object already carries is dropped.
  bool ReadObject(XG_Object& object);

  // Only the user-data part of an object's form (int32 n, then the user-data
  // chunks), for an owner whose own data is archived some other way. Reading
  // attaches the data to the owner as ReadObject does.
  bool WriteObjectUserData(const XG_Object& owner);
  bool ReadObjectUserData(XG_Object& owner);

  // Bytes left in the innermost open chunk, as its header claims; the largest
  // value when no chunk is open.
  std::uint64_t ChunkBytesLeft() const;
  // What reads can still take: the smaller of ChunkBytesLeft and
  // StreamBytesLeft. Readers bound a stored count by it before allocating,
  // inside a chunk whose header claims too much and outside any chunk alike.
  std::uint64_t BytesLeft() const;
  // Everything left in the innermost open chunk, read in pieces so that a
  // damaged length costs no more memory than the data that really arrives.
  // False outside a chunk or when the stream ends first.
  bool ReadRestOfChunk(std::vector<unsigned char>& bytes);

 private:
  struct OpenChunk {
    std::uint64_t header_start;  // write: where the header is; read: unused
    std::uint64_t end;           // read: end of the body
  };

  bool ReadChunkHeader(unsigned int& typecode, int& major, int& minor, std::uint64_t& end);
  bool CheckCount(int count, std::size_t bytes_per_item, std::size_t& result) const;
  bool ReadObjectBody(XG_Object*& created, XG_Object* existing);
  bool ReadUserDataChunk(XG_Object& owner);

  XG_ArchiveMode m_mode;
  std::vector<OpenChunk> m_chunks;
};
