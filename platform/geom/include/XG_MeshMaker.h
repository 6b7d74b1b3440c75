#pragma once

// Render meshes of surfaces, breps and meshes: triangles with one unit normal
// per vertex, for drawing and rendering.
//
// A surface is meshed on a grid of parameter lines. The grid starts at the
// surface's spans (each span cut into as many pieces as its degree) and each
// parameter interval is halved where the surface bends: until every grid
// edge's midpoint lies within the chord tolerance of the edge and every
// cell's centre within it of the cell's diagonal. So a plane stays at its
// spans and a sphere gets lines where it needs them. Normals are the
// surface's own (Ss x St); at a degenerate point (a sphere's pole) the normal
// is taken a hair inside the domain. Triangles turn counter-clockwise seen
// from the normal's side, so a surface's outside stays the outside.
//
// The toolkit's breps hold untrimmed faces only: each face is meshed over its
// surface's whole domain, with the tolerance of the whole brep.
//
// Texture coordinates: a surface's and each brep face's vertices carry their
// surface parameters scaled to 0 ... 1 over the domain, so a texture covers
// each face once. A mesh keeps its own; a mesh without them whose faces stand
// apart once its normals are split (a box) gives each face the whole texture
// (see MeshMesh); any other mesh has none and takes no texture.

#include <win32/OrvexExport.h>

#include "XG_Brep.h"
#include "XG_ChordTolerance.h"
#include "XG_Geometry.h"
#include "XG_Mesh.h"
#include "XG_Surface.h"

class ORVEX_EXPORT XG_MeshMaker {
 public:
  // Grid lines per direction that refinement does not go past: a surface
  // needing more is meshed coarser than asked (a surface with more span ends
  // than this keeps them all, unrefined).
  static constexpr int MaximumGridCount = 512;

  XG_MeshMaker() = default;
  // The chord tolerance as a fraction of the object's bounding box diagonal.
  explicit XG_MeshMaker(double relative_tolerance) : m_relative_tolerance(relative_tolerance) {}

  double RelativeTolerance() const { return m_relative_tolerance; }

  // Each call replaces `mesh` by the result (vertices, triangles, unit vertex
  // normals and face normals) and answers true. On failure it answers false
  // and leaves `mesh` untouched: an invalid surface, one whose points or
  // derivatives are not finite, one of zero size or zero area, or a relative
  // tolerance that is not positive.

  // Chord tolerance relative to the surface's own box.
  bool MeshSurface(const XG_Surface& surface, XG_Mesh& mesh) const;
  // Every face, with the tolerance relative to the brep's box; fails when the
  // brep is invalid, has no face or any face fails.
  bool MeshBrep(const XG_Brep& brep, XG_Mesh& mesh) const;
  // A valid mesh with vertex normals: a copy of it. Without them: its faces
  // with normals computed, shared across edges where the faces meet at 60
  // degrees or less and apart across sharper edges (a vertex on such an edge
  // is split, so a box keeps flat sides); vertices that no face uses are left
  // out. Texture coordinates of the source stay with its vertices; a source
  // without them gets a quad's corners (0, 0), (1, 0), (1, 1), (0, 1) and a
  // triangle's (0, 0), (1, 0), (0, 1), in the face's order, when no two faces
  // share a vertex of the result.
  bool MeshMesh(const XG_Mesh& source, XG_Mesh& mesh) const;
  // Whichever of the above the geometry's kind asks for; false for any other
  // kind (curves, points, lights, ...).
  bool MeshGeometry(const XG_Geometry& geometry, XG_Mesh& mesh) const;

 private:
  double m_relative_tolerance = XG_DefaultRelativeChordTolerance;
};
