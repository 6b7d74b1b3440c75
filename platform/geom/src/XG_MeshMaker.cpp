#include "XG_MeshMaker.h"

#include <win32/Unsupported.h>

bool XG_MeshMaker::MeshSurface(const XG_Surface&, XG_Mesh&) const {
  OrvexUnsupported("XG_MeshMaker::MeshSurface", "the tessellator is being written");
}
bool XG_MeshMaker::MeshBrep(const XG_Brep&, XG_Mesh&) const {
  OrvexUnsupported("XG_MeshMaker::MeshBrep", "the tessellator is being written");
}
bool XG_MeshMaker::MeshMesh(const XG_Mesh&, XG_Mesh&) const {
  OrvexUnsupported("XG_MeshMaker::MeshMesh", "the tessellator is being written");
}
bool XG_MeshMaker::MeshGeometry(const XG_Geometry&, XG_Mesh&) const {
  OrvexUnsupported("XG_MeshMaker::MeshGeometry", "the tessellator is being written");
}
bool XG_MeshMaker::AppendSurface(const XG_Surface&, double, XG_Mesh&) const {
  OrvexUnsupported("XG_MeshMaker::AppendSurface", "the tessellator is being written");
}
