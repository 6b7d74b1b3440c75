#pragma once

// A polygon mesh of triangles and quads over single-precision vertices, with
// optional face and vertex normals and optional texture coordinates.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_Geometry.h"
#include "XG_SimpleArray.h"

// Single-precision point and vector, the mesh's storage form.
struct XG_3fPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct XG_3fVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// A texture coordinate: (u, v) across a surface, 0 to 1 over a face.
struct XG_2fPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// Four vertex indices; a triangle repeats its third index in the fourth place.
struct ORVEX_EXPORT XG_MeshFace {
  int vi[4] = {0, 0, 0, 0};

  bool IsTriangle() const { return vi[2] == vi[3]; }
  bool IsQuad() const { return vi[2] != vi[3]; }
  // Indices inside the vertex array and distinct corners.
  bool IsValid(int vertex_count) const;
};

class ORVEX_EXPORT XG_Mesh : public XG_Geometry {
  XG_OBJECT_DECLARE(XG_Mesh);

 public:
  XG_SimpleArray<XG_3fPoint> m_V;    // vertices
  XG_SimpleArray<XG_MeshFace> m_F;   // faces
  XG_SimpleArray<XG_3fVector> m_N;   // vertex normals: empty or one per vertex
  XG_SimpleArray<XG_3fVector> m_FN;  // face normals: empty or one per face
  XG_SimpleArray<XG_2fPoint> m_T;    // texture coordinates: empty or one per vertex

  XG_Mesh() = default;
  XG_Mesh(const XG_Mesh&) = default;
  XG_Mesh& operator=(const XG_Mesh&) = default;
  ~XG_Mesh() override = default;

  void Destroy();
  int Dimension() const { return 3; }
  int VertexCount() const { return m_V.Count(); }
  int FaceCount() const { return m_F.Count(); }
  // Unset outside the array.
  XG_3dPoint Vertex(int i) const;
  bool SetVertex(int i, const XG_3dPoint& point);
  // The new index.
  int AppendVertex(const XG_3dPoint& point);
  // The new face index, or -1 for bad indices.
  int AppendTriangle(int a, int b, int c);
  int AppendQuad(int a, int b, int c, int d);
  bool HasFaceNormals() const { return m_F.Count() > 0 && m_FN.Count() == m_F.Count(); }
  bool HasVertexNormals() const { return m_V.Count() > 0 && m_N.Count() == m_V.Count(); }
  bool HasTextureCoordinates() const { return m_V.Count() > 0 && m_T.Count() == m_V.Count(); }

  // Unit normal of each face (a quad by its diagonals); a degenerate face gets the
  // zero vector. False for a mesh without faces or with a face that is not valid.
  bool ComputeFaceNormals();
  // Each vertex normal is the unitized area-weighted sum of the normals of the faces
  // around it. False (normals unchanged) when a vertex gets no direction that way.
  bool ComputeVertexNormals();

  // The nearest point on the faces (quads as two triangles), with its face (outputs
  // may be null). With a positive maximum_distance, false when no face point lies
  // that close.
  bool GetClosestPoint(const XG_3dPoint& point, XG_3dPoint* closest, int* face_index = nullptr,
                       double maximum_distance = 0.0) const;

  // XG_Object / XG_Geometry
  XG_ObjectType ObjectType() const override { return XG_MeshObject; }
  bool IsValid() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  XG_BoundingBox BoundingBox() const override;

 protected:
  // Moves the vertices and recomputes the normals that were present.
  bool TransformGeometry(const XG_Xform& xform) override;
};
