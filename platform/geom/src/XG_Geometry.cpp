/*
 * Splits a transform into a geometry step and a user data step, the second running only when the
 * first succeeds.
 */
#include "XG_Geometry.h"

XG_VIRTUAL_OBJECT_IMPLEMENT(XG_Geometry, XG_Object, "4CE5451D-0DC3-4E7B-8FDB-40CFAC062931")

XG_BoundingBox XG_Geometry::BoundingBox() const { return XG_BoundingBox(); }

bool XG_Geometry::Transform(const XG_Xform& xform) {
  if (!TransformGeometry(xform)) return false;
  TransformUserData(xform);
  return true;
}

bool XG_Geometry::TransformGeometry(const XG_Xform&) { return true; }
