#pragma once

// A boundary representation, held here as far as the system needs it: a set of
// untrimmed faces, each on a surface of its own. A brep made from one surface
// is a single-face surface.

#include <vector>

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_Geometry.h"

class XG_Brep;
class XG_NurbsSurface;
class XG_Surface;

class ORVEX_EXPORT XG_BrepFace {
 public:
  // Index of the face in its brep.
  int m_face_index = -1;

  const XG_Surface* SurfaceOf() const { return m_surface; }
  // The NURBS form of the face's surface; 0 on failure, 1 when exact.
  int GetNurbForm(XG_NurbsSurface& nurbs) const;
  // A new NURBS form (the caller deletes it), or null.
  XG_NurbsSurface* NurbsSurface() const;

 private:
  friend class XG_Brep;
  XG_Surface* m_surface = nullptr;  // owned by the brep
};

class ORVEX_EXPORT XG_Brep : public XG_Geometry {
  XG_OBJECT_DECLARE(XG_Brep);

 public:
  XG_Brep() = default;
  XG_Brep(const XG_Brep& source);
  XG_Brep& operator=(const XG_Brep& source);
  ~XG_Brep() override;

  // Replaces the brep by one face on a copy of the surface; false (brep empty)
  // for an invalid surface.
  bool Create(const XG_Surface& surface);
  // Adds a face on a copy of the surface; its index, or -1 for an invalid surface.
  int AddFace(const XG_Surface& surface);
  void Destroy();

  int FaceCount() const { return static_cast<int>(m_faces.size()); }
  // Null outside 0 .. FaceCount() - 1.
  XG_BrepFace* Face(int face_index);
  const XG_BrepFace* Face(int face_index) const;
  // Exactly one face.
  bool IsSurface() const { return m_faces.size() == 1; }

  // The nearest point over all faces, with its face and surface parameters (any
  // output may be null). With a positive maximum_distance, false when no face
  // point lies that close.
  bool GetClosestPoint(const XG_3dPoint& point, XG_3dPoint* closest, int* face_index, double* s,
                       double* t, double maximum_distance = 0.0) const;

  // XG_Object / XG_Geometry
  XG_ObjectType ObjectType() const override { return XG_PolysurfaceObject; }
  bool IsValid() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  XG_BoundingBox BoundingBox() const override;

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  // Appends copies of every face of the source, valid or not, so that a copy
  // keeps the face count and the face indices of its source.
  void CopyFaces(const XG_Brep& source);

  std::vector<XG_BrepFace> m_faces;
};
