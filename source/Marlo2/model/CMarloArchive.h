#pragma once

// Geometry snapshots: an object's geometry in the toolkit's binary form, kept
// in memory (CMarloArchive) and carried in keyframes as a buffer value.

#include <cstddef>
#include <cstdint>

#include <XG_BinaryArchive.h>
#include <XG_Xform.h>

class COrvexObject;
class CQvVukVariant;

class CMarloArchive : public XG_BinaryArchive {
 public:
  // Every growth of the buffer adds at least this many bytes.
  static constexpr std::size_t kGrowthStep = 100000;

  // Empty: no buffer, position and size 0.
  explicit CMarloArchive(XG_ArchiveMode mode);
  // Holds a copy of the bytes, positioned at the start, ready to be read.
  CMarloArchive(XG_ArchiveMode mode, const void* bytes, std::size_t count);
  ~CMarloArchive() override;

  std::uint64_t CurrentPosition() const override;
  // False (position unchanged) when the new position lies beyond the data
  // written so far, before the start included.
  bool SeekFromCurrentPosition(int offset) override;
  bool SeekFromStart(std::uint64_t offset) override;
  bool AtEnd() const override;
  // The data left to read, so that the toolkit checks every stored count
  // against it before it allocates.
  std::uint64_t StreamBytesLeft() const override;
  std::size_t Read(std::size_t count, void* buffer) override;
  std::size_t Write(std::size_t count, const void* buffer) override;
  bool Flush() override;

  // Room for at least `bytes` in one allocation, for a writer that knows
  // about how much it will write. False, nothing changed, when it cannot be had.
  bool Reserve(std::size_t bytes);

  // The data written so far.
  const unsigned char* Buffer() const { return m_buffer; }
  std::uint64_t Size() const { return m_size; }
  std::uint64_t Capacity() const { return m_capacity; }

  // The data written so far as the variant's buffer value.
  void ToVariant(CQvVukVariant& variant) const;

  // Reads a snapshot from the start of the archive into the object's own
  // geometry (a curve that is not NURBS becomes NURBS first) and moves it by
  // the transform. False for a failed read or a type that cannot be
  // snapshot.
  bool ReadObjectGeometry(COrvexObject* object, const XG_Xform& xform);

 private:
  unsigned char* m_buffer = nullptr;
  std::uint64_t m_position = 0;
  std::uint64_t m_capacity = 0;
  std::uint64_t m_size = 0;
};

// Point clouds, curves, surfaces, meshes, and polysurfaces of one face.
bool CanSnapshotGeometry(const COrvexObject* object);
// Writes a copy of the object's geometry, moved by the transform, from the
// start of the archive; the object itself is not changed. False for geometry
// that cannot be snapshot or a failed write.
bool WriteObjectGeometry(const COrvexObject* object, CMarloArchive& archive, const XG_Xform& xform);
