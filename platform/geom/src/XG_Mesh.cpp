/*
 * Stores a mesh as float vertices and indexed triangle or quad faces, with optional normals and
 * texture coordinates, and does its geometry in double. A triangle repeats its third index in the
 * fourth place. Each optional array is empty or runs parallel to the vertices or faces, which
 * IsValid checks. Normals, closest points and transforms work straight on these shared arrays. The
 * archive methods store them one after another, and reading builds a separate mesh that is moved
 * in once complete.
 */
#include "XG_Mesh.h"

#include <cmath>
#include <cstdint>

#include "XG_BinaryArchive.h"
#include "XG_BoundingBox.h"
#include "XG_Xform.h"

XG_OBJECT_IMPLEMENT(XG_Mesh, XG_Geometry, "A2158C75-B0E7-4AA5-9BA8-D0DBBE2B0DAC");

namespace {

XG_3dPoint ToDouble(const XG_3fPoint& p) { return {p.x, p.y, p.z}; }

XG_3fPoint ToFloat(const XG_3dPoint& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

XG_3dPoint ClosestOnSegment(const XG_3dPoint& p, const XG_3dPoint& a, const XG_3dPoint& b) {
  const XG_3dVector ab = b - a;
  const double len2 = ab.LengthSquared();
  // Coinciding ends would divide by zero below, and either of them is then the nearest point.
  if (!(len2 > 0.0)) return a;
  double t = XG_DotProduct(p - a, ab) / len2;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return a + ab * t;
}

// The nearest point of the triangle, by the region of the triangle's plane that
// the point projects into.
XG_3dPoint ClosestOnTriangle(const XG_3dPoint& p, const XG_3dPoint& a, const XG_3dPoint& b,
                             const XG_3dPoint& c) {
  const XG_3dVector ab = b - a, ac = c - a, ap = p - a;
  if (XG_CrossProduct(ab, ac).IsZero()) {
    // Degenerate: the nearest of the three edges.
    XG_3dPoint best = ClosestOnSegment(p, a, b);
    for (const XG_3dPoint& q : {ClosestOnSegment(p, b, c), ClosestOnSegment(p, c, a)}) {
      if (q.DistanceTo(p) < best.DistanceTo(p)) best = q;
    }
    return best;
  }
  // Each pair holds the dot products of ab and ac with the point as seen from one corner: d1 and
  // d2 from a, d3 and d4 from b, d5 and d6 from c.
  const double d1 = XG_DotProduct(ab, ap), d2 = XG_DotProduct(ac, ap);
  if (d1 <= 0.0 && d2 <= 0.0) return a;
  const XG_3dVector bp = p - b;
  const double d3 = XG_DotProduct(ab, bp), d4 = XG_DotProduct(ac, bp);
  // The difference d4 - d3 is bc dot bp, so this is a point at or past b along ab and not on the
  // way towards c.
  if (d3 >= 0.0 && d4 <= d3) return b;
  // With a = (0, 0), b = (4, 0), c = (0, 4) and the point (2, -1), d1 = 8, d2 = -4, d3 = -8 and d4
  // = -4. That makes vc = -64, so edge ab is nearest, at the fraction 8 / 16, which is (2, 0).
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + ab * (d1 / (d1 - d3));
  const XG_3dVector cp = p - c;
  const double d5 = XG_DotProduct(ab, cp), d6 = XG_DotProduct(ac, cp);
  if (d6 >= 0.0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Inside the triangle va, vb and vc are the corner weights up to a common factor. For the same
  // triangle and the point (1, 1) they are 128, 64 and 64, so ab and ac each count a quarter,
  // giving (1, 1).
  const double denom = 1.0 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Twice the area vector of the face: a quad by the cross product of its diagonals.
XG_3dVector AreaVector(const XG_Mesh& mesh, const XG_MeshFace& f) {
  const XG_3dPoint a = mesh.Vertex(f.vi[0]), b = mesh.Vertex(f.vi[1]), c = mesh.Vertex(f.vi[2]);
  if (f.IsTriangle()) return XG_CrossProduct(b - a, c - a);
  const XG_3dPoint d = mesh.Vertex(f.vi[3]);
  // A unit square has the diagonals (1, 1) and (-1, 1), whose cross product is 2, twice its area.
  return XG_CrossProduct(c - a, d - b);
}

}  // namespace

bool XG_MeshFace::IsValid(int vertex_count) const {
  for (int k = 0; k < 4; ++k) {
    if (vi[k] < 0 || vi[k] >= vertex_count) return false;
  }
  if (vi[0] == vi[1] || vi[1] == vi[2] || vi[0] == vi[2]) return false;
  // The fourth index may equal the third, which makes the face a triangle, but not the first or
  // the second.
  return IsTriangle() || (vi[3] != vi[0] && vi[3] != vi[1]);
}

void XG_Mesh::Destroy() {
  m_V.Empty();
  m_F.Empty();
  m_N.Empty();
  m_FN.Empty();
  m_T.Empty();
}

XG_3dPoint XG_Mesh::Vertex(int i) const {
  return (i >= 0 && i < m_V.Count()) ? ToDouble(m_V[i]) : XG_3dPoint::UnsetPoint;
}

// Normals already stored are not updated, so a caller that moves vertices has to compute them
// again.
bool XG_Mesh::SetVertex(int i, const XG_3dPoint& point) {
  if (i < 0 || i >= m_V.Count()) return false;
  m_V[i] = ToFloat(point);
  return true;
}

int XG_Mesh::AppendVertex(const XG_3dPoint& point) {
  return m_V.Append(ToFloat(point)) ? m_V.Count() - 1 : -1;
}

int XG_Mesh::AppendTriangle(int a, int b, int c) { return AppendQuad(a, b, c, c); }

// The vertices have to be appended before the face, because the indices are checked against the
// present count. Face normals computed earlier do not grow with the new face, and IsValid fails
// until they are computed again.
int XG_Mesh::AppendQuad(int a, int b, int c, int d) {
  XG_MeshFace f;
  f.vi[0] = a;
  f.vi[1] = b;
  f.vi[2] = c;
  f.vi[3] = d;
  if (!f.IsValid(m_V.Count()) || !m_F.Append(f)) return -1;
  return m_F.Count() - 1;
}

bool XG_Mesh::ComputeFaceNormals() {
  const int n = m_F.Count();
  if (n == 0) return false;
  // The normals are collected apart, so an invalid face leaves the stored ones untouched.
  XG_SimpleArray<XG_3fVector> normals(n);
  for (int i = 0; i < n; ++i) {
    if (!m_F[i].IsValid(m_V.Count())) return false;
    const XG_3dVector v = AreaVector(*this, m_F[i]).UnitVector();
    normals.Append({static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
  }
  m_FN = std::move(normals);
  return true;
}

bool XG_Mesh::ComputeVertexNormals() {
  const int nv = m_V.Count();
  if (nv == 0 || m_F.Count() == 0) return false;
  XG_SimpleArray<XG_3dVector> sums(nv);
  for (int i = 0; i < nv; ++i) sums.Append(XG_3dVector::ZeroVector);
  for (int i = 0; i < m_F.Count(); ++i) {
    const XG_MeshFace& f = m_F[i];
    if (!f.IsValid(nv)) return false;
    const XG_3dVector area = AreaVector(*this, f);
    // The area vectors are added at full length, so a face of area 3 pulls three times as hard as
    // one of area 1. A triangle adds to three corners only, or its repeated index would count
    // twice.
    for (int k = 0; k < (f.IsTriangle() ? 3 : 4); ++k) sums[f.vi[k]] += area;
  }
  XG_SimpleArray<XG_3fVector> normals(nv);
  for (int i = 0; i < nv; ++i) {
    XG_3dVector v = sums[i];
    // A vertex that no face uses, or whose faces cancel out, has no direction; the call then fails
    // and the old normals stay.
    if (!v.Unitize()) return false;
    normals.Append({static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
  }
  m_N = std::move(normals);
  return true;
}

bool XG_Mesh::GetClosestPoint(const XG_3dPoint& point, XG_3dPoint* closest, int* face_index,
                              double maximum_distance) const {
  if (!point.IsValid()) return false;
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < m_F.Count(); ++i) {
    const XG_MeshFace& f = m_F[i];
    if (!f.IsValid(m_V.Count())) continue;
    const XG_3dPoint a = Vertex(f.vi[0]), b = Vertex(f.vi[1]), c = Vertex(f.vi[2]);
    XG_3dPoint q = ClosestOnTriangle(point, a, b, c);
    if (f.IsQuad()) {
      // A quad is searched as two triangles that share the diagonal from its first to its third
      // corner.
      const XG_3dPoint q2 = ClosestOnTriangle(point, a, c, Vertex(f.vi[3]));
      if (q2.DistanceTo(point) < q.DistanceTo(point)) q = q2;
    }
    const double d = q.DistanceTo(point);
    // At equal distances the face with the lower index wins.
    if (found && !(d < best)) continue;
    found = true;
    best = d;
    if (closest) *closest = q;
    if (face_index) *face_index = i;
  }
  // A limit of zero or less means no limit. The outputs are already filled when the nearest point
  // lies beyond a positive limit, so callers must go by the returned value.
  return found && !(maximum_distance > 0.0 && best > maximum_distance);
}

bool XG_Mesh::IsValid() const {
  if (m_V.Count() == 0 || m_F.Count() == 0) return false;
  for (int i = 0; i < m_V.Count(); ++i) {
    if (!std::isfinite(m_V[i].x) || !std::isfinite(m_V[i].y) || !std::isfinite(m_V[i].z))
      return false;
  }
  for (int i = 0; i < m_F.Count(); ++i) {
    if (!m_F[i].IsValid(m_V.Count())) return false;
  }
  return (m_N.Count() == 0 || m_N.Count() == m_V.Count()) &&
         (m_FN.Count() == 0 || m_FN.Count() == m_F.Count()) &&
         (m_T.Count() == 0 || m_T.Count() == m_V.Count());
}

namespace {

template <class T>
bool WriteFloats(XG_BinaryArchive& archive, const XG_SimpleArray<T>& a) {
  return archive.WriteInt(a.Count()) &&
         archive.WriteFloat(static_cast<size_t>(a.Count()) * 3,
                            reinterpret_cast<const float*>(a.Array()));
}

// Each element is stored as three floats, 12 bytes.
constexpr std::uint64_t kStoredFloatsSize = 3 * sizeof(float);
// Four int32 vertex indices.
constexpr std::uint64_t kStoredFaceSize = 4 * sizeof(int);

// A stored count the bytes still in the archive can hold; the room for it is
// then at most what the archive itself takes.
bool FitsArchive(XG_BinaryArchive& archive, int count, std::uint64_t stored_size) {
  // The sign is tested first because -1 would turn into a huge unsigned number. Ten vertices of 12
  // bytes, for example, need 120 bytes left.
  return count >= 0 && static_cast<std::uint64_t>(count) * stored_size <= archive.BytesLeft();
}

template <class T>
bool ReadFloats(XG_BinaryArchive& archive, XG_SimpleArray<T>& a) {
  static_assert(sizeof(T) == kStoredFloatsSize, "read as three floats");
  int count = 0;
  if (!archive.ReadInt(count) || !FitsArchive(archive, count, kStoredFloatsSize)) return false;
  XG_SimpleArray<T> out(count);
  for (int i = 0; i < count; ++i) {
    T item;
    if (!archive.ReadFloat(item.x) || !archive.ReadFloat(item.y) || !archive.ReadFloat(item.z))
      return false;
    out.Append(item);
  }
  // The target is replaced only once every element has been read.
  a = std::move(out);
  return true;
}

// Texture coordinates: a count, then two floats each.
constexpr std::uint64_t kStoredCoordinateSize = 2 * sizeof(float);

bool WriteCoordinates(XG_BinaryArchive& archive, const XG_SimpleArray<XG_2fPoint>& a) {
  return archive.WriteInt(a.Count()) &&
         archive.WriteFloat(static_cast<size_t>(a.Count()) * 2,
                            reinterpret_cast<const float*>(a.Array()));
}

bool ReadCoordinates(XG_BinaryArchive& archive, XG_SimpleArray<XG_2fPoint>& a) {
  static_assert(sizeof(XG_2fPoint) == kStoredCoordinateSize, "read as two floats");
  int count = 0;
  if (!archive.ReadInt(count) || !FitsArchive(archive, count, kStoredCoordinateSize)) return false;
  XG_SimpleArray<XG_2fPoint> out(count);
  for (int i = 0; i < count; ++i) {
    XG_2fPoint item;
    if (!archive.ReadFloat(item.x) || !archive.ReadFloat(item.y)) return false;
    out.Append(item);
  }
  a = std::move(out);
  return true;
}

}  // namespace

bool XG_Mesh::Write(XG_BinaryArchive& archive) const {
  // Version 2 adds the texture coordinates; a mesh without them is written as
  // before, so that older readers still read it.
  const bool textured = m_T.Count() > 0;
  if (!archive.WriteInt(textured ? 2 : 1) || !WriteFloats(archive, m_V) ||
      !archive.WriteInt(m_F.Count()))
    return false;
  for (int i = 0; i < m_F.Count(); ++i) {
    // Triangles are written with all four indices too, so every face takes the same 16 bytes that
    // Read reckons with.
    if (!archive.WriteInt(4, m_F[i].vi)) return false;
  }
  // Empty normal arrays are still written, as a count of zero, because Read expects both counts in
  // either version.
  return WriteFloats(archive, m_N) && WriteFloats(archive, m_FN) &&
         (!textured || WriteCoordinates(archive, m_T));
}

bool XG_Mesh::Read(XG_BinaryArchive& archive) {
  // The old content goes first, so a failed read leaves an empty mesh.
  Destroy();
  XG_Mesh mesh;
  int version = 0, faces = 0;
  if (!archive.ReadInt(version) || (version != 1 && version != 2) ||
      !ReadFloats(archive, mesh.m_V) ||
      !archive.ReadInt(faces) || !FitsArchive(archive, faces, kStoredFaceSize))
    return false;
  // The count fits the bytes left, so the room is taken at once.
  if (!mesh.m_F.Reserve(faces)) return false;
  for (int i = 0; i < faces; ++i) {
    XG_MeshFace f;
    if (!archive.ReadInt(4, f.vi)) return false;
    mesh.m_F.Append(f);
  }
  if (!ReadFloats(archive, mesh.m_N) || !ReadFloats(archive, mesh.m_FN)) return false;
  if (version == 2 && !ReadCoordinates(archive, mesh.m_T)) return false;
  m_V = std::move(mesh.m_V);
  m_F = std::move(mesh.m_F);
  m_N = std::move(mesh.m_N);
  m_FN = std::move(mesh.m_FN);
  m_T = std::move(mesh.m_T);
  return true;
}

XG_BoundingBox XG_Mesh::BoundingBox() const {
  XG_BoundingBox box;
  for (int i = 0; i < m_V.Count(); ++i) box.Grow(ToDouble(m_V[i]));
  return box;
}

bool XG_Mesh::TransformGeometry(const XG_Xform& xform) {
  if (!xform.IsValid()) return false;
  for (int i = 0; i < m_V.Count(); ++i) m_V[i] = ToFloat(xform * ToDouble(m_V[i]));
  // Normals go with the inverse transpose, which keeps them perpendicular to the
  // faces under any affine map.
  bool invertible = false;
  // Stretching x by 2 turns the direction (1, -1) into (2, -1), while the normal (1, 1) becomes
  // (0.5, 1); their dot product is still 0.
  XG_Xform normal_xform = xform.Inverse(&invertible);
  normal_xform.Transpose();
  for (XG_SimpleArray<XG_3fVector>* normals : {&m_N, &m_FN}) {
    for (int i = 0; i < normals->Count(); ++i) {
      XG_3fVector& n = (*normals)[i];
      XG_3dVector v(n.x, n.y, n.z);
      // A map that flattens space has no inverse, and the normals then keep their old values.
      if (invertible) v = (normal_xform * v).UnitVector();
      n = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
    }
  }
  return true;
}
