/*
 * Keeps an archive in one growing block of memory and uses it to store and restore an object's
 * geometry. Write, Read and the seeks share one position, and position <= size <= capacity holds
 * throughout. WriteObjectGeometry puts a transformed copy at the start of the archive;
 * ReadObjectGeometry reads it back from there in two passes, a trial and the real one. Both first
 * ask CanSnapshotGeometry, so they accept the same kinds of object.
 */
#include "model/CMarloArchive.h"

#include <COrvexObject.h>
#include <XG_Brep.h>
#include <XG_Curve.h>
#include <XG_Mesh.h>
#include <XG_NurbsCurve.h>
#include <XG_NurbsSurface.h>
#include <XG_PointCloud.h>
#include <XG_Surface.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "CQvVukVariant.h"

CMarloArchive::CMarloArchive(XG_ArchiveMode mode) : XG_BinaryArchive(mode) {}

CMarloArchive::CMarloArchive(XG_ArchiveMode mode, const void* bytes, std::size_t count)
    : XG_BinaryArchive(mode) {
  // The mode plays no part in Write, so an archive opened for reading can be filled this way too.
  Write(count, bytes);
  m_position = 0;
}

// Sets the capacity to exactly the bytes asked for, without the growth step, and leaves position
// and size alone. Once it has made a buffer, Write skips its own first allocation.
bool CMarloArchive::Reserve(std::size_t bytes) {
  if (bytes <= m_capacity) return true;
  unsigned char* grown = new (std::nothrow) unsigned char[bytes];
  if (grown == nullptr) return false;
  if (m_buffer != nullptr) std::memcpy(grown, m_buffer, static_cast<std::size_t>(m_size));
  delete[] m_buffer;
  m_buffer = grown;
  m_capacity = bytes;
  return true;
}

CMarloArchive::~CMarloArchive() { delete[] m_buffer; }

std::uint64_t CMarloArchive::CurrentPosition() const { return m_position; }

bool CMarloArchive::SeekFromCurrentPosition(int offset) {
  // Unsigned wrap-around turns a seek before the start into a huge position,
  // which the size check rejects.
  const std::uint64_t target = m_position + static_cast<std::uint64_t>(offset);
  if (target > m_size) return false;
  m_position = target;
  return true;
}

bool CMarloArchive::SeekFromStart(std::uint64_t offset) {
  if (offset > m_size) return false;
  m_position = offset;
  return true;
}

bool CMarloArchive::AtEnd() const { return m_position >= m_size; }

std::uint64_t CMarloArchive::StreamBytesLeft() const { return AtEnd() ? 0 : m_size - m_position; }

std::size_t CMarloArchive::Read(std::size_t count, void* buffer) {
  // An empty archive has size 0 and so counts as at the end, which keeps its null buffer out of
  // memcpy.
  if (AtEnd() || buffer == nullptr) return 0;
  const std::size_t n =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - m_position));
  std::memcpy(buffer, m_buffer + m_position, n);
  m_position += n;
  return n;
}

std::size_t CMarloArchive::Write(std::size_t count, const void* buffer) {
  if (count == 0 || buffer == nullptr) return 0;
  // Keeps the sum of position and count below from wrapping round to a small number that would
  // pass the capacity check.
  if (count > std::numeric_limits<std::size_t>::max() - m_position) return 0;
  if (m_buffer == nullptr) {
    m_buffer = new (std::nothrow) unsigned char[kGrowthStep];
    if (m_buffer == nullptr) return 0;
    m_capacity = kGrowthStep;
  }
  if (m_position + count > m_capacity) {
    // The larger of the two is always enough, as the position never exceeds the capacity. Writing
    // 250000 bytes to an empty archive first gets 100000, then adds 250000 for a capacity of
    // 350000; 20 bytes at position 99990 of 100000 add another 100000.
    const std::uint64_t grow = std::max<std::uint64_t>(count, kGrowthStep);
    if (grow > std::numeric_limits<std::size_t>::max() - m_capacity) return 0;
    const std::uint64_t capacity = m_capacity + grow;
    unsigned char* grown = new (std::nothrow) unsigned char[capacity];
    if (grown == nullptr) return 0;
    // Copying up to the position suffices: this write reaches past the old capacity, so it
    // replaces everything that lay after the position.
    std::memcpy(grown, m_buffer, m_position);
    delete[] m_buffer;
    m_buffer = grown;
    m_capacity = capacity;
  }
  std::memcpy(m_buffer + m_position, buffer, count);
  m_position += count;
  // Writing inside the data does not shorten it: 10 bytes at position 20 of 100 give position 30
  // and a size of still 100.
  m_size = std::max(m_size, m_position);
  return count;
}

bool CMarloArchive::Flush() { return true; }

void CMarloArchive::ToVariant(CQvVukVariant& variant) const {
  variant.SetValue(m_buffer, static_cast<std::size_t>(m_size));
}

namespace {

// The object's geometry as the kind a snapshot stores, or null.
const XG_Brep* SingleFaceBrep(const XG_Geometry* geometry) {
  const XG_Brep* brep = XG_Brep::Cast(geometry);
  return brep != nullptr && brep->IsSurface() ? brep : nullptr;
}

// A transformed copy of the geometry in the form a snapshot stores; null when
// the geometry cannot be snapshot or the copy cannot be made.
std::unique_ptr<XG_Geometry> SnapshotForm(const XG_Geometry* geometry) {
  // The transform is not applied here; WriteObjectGeometry applies it to the result, so the
  // object's own geometry never moves.
  if (geometry == nullptr) return nullptr;
  switch (geometry->ObjectType()) {
    case XG_PointCloudObject: {
      const XG_PointCloud* cloud = XG_PointCloud::Cast(geometry);
      return std::unique_ptr<XG_Geometry>(cloud ? cloud->Duplicate() : nullptr);
    }
    case XG_CurveObject: {
      const XG_Curve* curve = XG_Curve::Cast(geometry);
      return std::unique_ptr<XG_Geometry>(curve ? curve->NurbsCurve() : nullptr);
    }
    case XG_SurfaceObject: {
      const XG_Surface* surface = XG_Surface::Cast(geometry);
      return std::unique_ptr<XG_Geometry>(surface ? surface->NurbsSurface() : nullptr);
    }
    case XG_PolysurfaceObject: {
      const XG_Brep* brep = SingleFaceBrep(geometry);
      return std::unique_ptr<XG_Geometry>(brep ? brep->Duplicate() : nullptr);
    }
    case XG_MeshObject: {
      const XG_Mesh* mesh = XG_Mesh::Cast(geometry);
      return std::unique_ptr<XG_Geometry>(mesh ? mesh->Duplicate() : nullptr);
    }
    default:
      return nullptr;
  }
}

}  // namespace

bool CanSnapshotGeometry(const COrvexObject* object) {
  if (object == nullptr) return false;
  const XG_Geometry* geometry = object->Geometry();
  if (geometry == nullptr) return false;
  switch (object->ObjectType()) {
    case XG_PointCloudObject:
    case XG_CurveObject:
    case XG_SurfaceObject:
    case XG_MeshObject:
      return true;
    case XG_PolysurfaceObject:
      return SingleFaceBrep(geometry) != nullptr;
    default:
      return false;
  }
}

bool WriteObjectGeometry(const COrvexObject* object, CMarloArchive& archive,
                         const XG_Xform& xform) {
  if (!CanSnapshotGeometry(object) || !xform.IsValid()) return false;
  if (!archive.SeekFromStart(0)) return false;
  std::unique_ptr<XG_Geometry> copy = SnapshotForm(object->Geometry());
  if (copy == nullptr || !copy->Transform(xform)) return false;
  return archive.WriteObject(*copy);
}

bool CMarloArchive::ReadObjectGeometry(COrvexObject* object, const XG_Xform& xform) {
  // A transform the geometry would refuse is refused before anything is read,
  // so that a failure never leaves the object changed.
  if (!CanSnapshotGeometry(object) || !xform.IsValid()) return false;
  const XG_Geometry* current = object->Geometry();
  // A curve is stored in its NURBS form; the others keep their own class.
  const XG_ClassId* wanted =
      current->ObjectType() == XG_CurveObject ? XG_CLASS_ID(XG_NurbsCurve) : current->ClassId();

  // Try the snapshot on a scratch object first, so that a damaged or foreign
  // snapshot leaves the object exactly as it was.
  if (!SeekFromStart(0)) return false;
  XG_Object* scratch = nullptr;
  const bool readable = ReadObject(scratch);
  const bool matches = readable && scratch != nullptr && scratch->ClassId() == wanted;
  // A failed read may still have made an object, so scratch is deleted either way; delete on null
  // does nothing.
  delete scratch;
  if (!matches) return false;

  // The read below fills an existing object, whose class has to match the stored one, so a curve
  // of another class is first replaced by its NURBS form.
  if (current->ClassId() != wanted) {
    XG_NurbsCurve* nurbs = XG_Curve::Cast(current)->NurbsCurve();
    if (nurbs == nullptr) return false;
    object->SetGeometry(nurbs);
  }
  XG_Geometry* geometry = object->ModifiableGeometry();
  // The trial read moved the position, so the archive is wound back before the real one. The
  // transform comes last, because it has to act on the shape just read.
  if (!SeekFromStart(0) || !ReadObject(*geometry)) return false;
  return geometry->Transform(xform);
}
