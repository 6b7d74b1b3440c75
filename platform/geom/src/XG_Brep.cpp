/*
 * Holds a list of faces whose surfaces live on the heap and belong to the brep: they come in as
 * duplicates or from an archive, and Destroy deletes them. Adding, copying and reading number the
 * faces in the order they are appended, so m_face_index matches the position in m_faces. Geometry
 * questions go to the surfaces, and the brep combines their answers.
 */
#include "XG_Brep.h"

#include <cmath>
#include <cstdint>

#include "XG_BinaryArchive.h"
#include "XG_BoundingBox.h"
#include "XG_NurbsSurface.h"
#include "XG_Surface.h"
#include "XG_Xform.h"

XG_OBJECT_IMPLEMENT(XG_Brep, XG_Geometry, "3ED71C0B-AE57-4466-815F-E19FC23CFE73");

namespace {

// The least a face takes in the archive: an object chunk's header and class
// uuid, its data chunk's header and the int32 count of its user data.
constexpr std::uint64_t kSmallestStoredFace = 16 + 16 + 16 + 4;

}  // namespace

int XG_BrepFace::GetNurbForm(XG_NurbsSurface& nurbs) const {
  return m_surface != nullptr ? m_surface->GetNurbForm(nurbs) : 0;
}

XG_NurbsSurface* XG_BrepFace::NurbsSurface() const {
  return m_surface != nullptr ? m_surface->NurbsSurface() : nullptr;
}

XG_Brep::XG_Brep(const XG_Brep& source) : XG_Geometry(source) { CopyFaces(source); }

XG_Brep& XG_Brep::operator=(const XG_Brep& source) {
  // Without this test, assigning a brep to itself would destroy the faces it is about to copy.
  if (this != &source) {
    XG_Geometry::operator=(source);
    Destroy();
    CopyFaces(source);
  }
  return *this;
}

XG_Brep::~XG_Brep() { Destroy(); }

bool XG_Brep::Create(const XG_Surface& surface) {
  Destroy();
  // The list is empty at this point, so a successful add returns index 0; a failed one returns -1
  // and leaves the brep without faces.
  return AddFace(surface) == 0;
}

int XG_Brep::AddFace(const XG_Surface& surface) {
  if (!surface.IsValid()) return -1;
  XG_Surface* copy = XG_Surface::Cast(surface.DuplicateObject());
  if (copy == nullptr) return -1;
  XG_BrepFace face;
  face.m_face_index = FaceCount();
  face.m_surface = copy;
  m_faces.push_back(face);
  return face.m_face_index;
}

void XG_Brep::CopyFaces(const XG_Brep& source) {
  for (const XG_BrepFace& face : source.m_faces) {
    if (face.m_surface == nullptr) continue;
    XG_Object* duplicate = face.m_surface->DuplicateObject();
    XG_Surface* copy = XG_Surface::Cast(duplicate);
    if (copy == nullptr) {
      delete duplicate;
      continue;
    }
    XG_BrepFace added;
    // Numbered afresh, since faces without a copy are skipped: if source face 1 of 0, 1, 2 has no
    // surface, source face 2 becomes face 1 here.
    added.m_face_index = FaceCount();
    added.m_surface = copy;
    m_faces.push_back(added);
  }
}

void XG_Brep::Destroy() {
  for (XG_BrepFace& face : m_faces) delete face.m_surface;
  m_faces.clear();
}

XG_BrepFace* XG_Brep::Face(int face_index) {
  // The pointer refers into m_faces, so do not hold it across calls that add or destroy faces.
  return (face_index >= 0 && face_index < FaceCount()) ? &m_faces[face_index] : nullptr;
}

const XG_BrepFace* XG_Brep::Face(int face_index) const {
  return (face_index >= 0 && face_index < FaceCount()) ? &m_faces[face_index] : nullptr;
}

bool XG_Brep::GetClosestPoint(const XG_3dPoint& point, XG_3dPoint* closest, int* face_index,
                              double* s, double* t, double maximum_distance) const {
  bool found = false;
  double best = 0.0;
  for (const XG_BrepFace& face : m_faces) {
    double u = 0.0, v = 0.0;
    if (face.m_surface == nullptr || !face.m_surface->GetClosestPoint(point, &u, &v)) continue;
    const XG_3dPoint p = face.m_surface->PointAt(u, v);
    const double d = p.DistanceTo(point);
    // Strictly nearer is required, so on a tie the face with the lower index stays.
    if (found && !(d < best)) continue;
    found = true;
    best = d;
    if (closest) *closest = p;
    if (face_index) *face_index = face.m_face_index;
    if (s) *s = u;
    if (t) *t = v;
  }
  // A maximum distance of zero or less means no limit.
  return found && !(maximum_distance > 0.0 && best > maximum_distance);
}

bool XG_Brep::IsValid() const {
  if (m_faces.empty()) return false;
  for (const XG_BrepFace& face : m_faces) {
    if (face.m_surface == nullptr || !face.m_surface->IsValid()) return false;
  }
  return true;
}

bool XG_Brep::Write(XG_BinaryArchive& archive) const {
  // The layout is version, face count, then one object per surface. Face indices are not stored,
  // because Read rebuilds them from the order.
  if (!archive.WriteInt(1) || !archive.WriteInt(FaceCount())) return false;
  for (const XG_BrepFace& face : m_faces) {
    if (face.m_surface == nullptr || !archive.WriteObject(*face.m_surface)) return false;
  }
  return true;
}

bool XG_Brep::Read(XG_BinaryArchive& archive) {
  Destroy();
  int version = 0, count = 0;
  // Bounds the count by the bytes left before any face is read. At 52 bytes a face, 100 bytes left
  // admit 1 face but not 2, which need 104. The 64-bit product cannot overflow for a non-negative
  // int count.
  if (!archive.ReadInt(version) || version != 1 || !archive.ReadInt(count) || count < 0 ||
      static_cast<std::uint64_t>(count) * kSmallestStoredFace > archive.BytesLeft())
    return false;
  for (int i = 0; i < count; ++i) {
    XG_Object* object = nullptr;
    if (!archive.ReadObject(object)) {
      Destroy();
      return false;
    }
    XG_Surface* surface = XG_Surface::Cast(object);
    // The archive may hold a valid object that is not a surface; it is not in m_faces yet, so it
    // is deleted separately from the faces read so far.
    if (surface == nullptr) {
      delete object;
      Destroy();
      return false;
    }
    XG_BrepFace face;
    face.m_face_index = FaceCount();
    face.m_surface = surface;
    m_faces.push_back(face);
  }
  return true;
}

XG_BoundingBox XG_Brep::BoundingBox() const {
  XG_BoundingBox box;
  for (const XG_BrepFace& face : m_faces) {
    if (face.m_surface != nullptr) box.Grow(face.m_surface->BoundingBox());
  }
  return box;
}

bool XG_Brep::TransformGeometry(const XG_Xform& xform) {
  if (!xform.IsValid()) return false;
  bool ok = true;
  for (XG_BrepFace& face : m_faces) {
    if (face.m_surface == nullptr || !face.m_surface->Transform(xform)) ok = false;
  }
  return ok;
}
