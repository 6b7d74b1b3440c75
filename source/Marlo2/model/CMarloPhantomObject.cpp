/*
 * Registers the two phantom classes under their fixed ids and keeps each phantom's geometry
 * reference on its own member point through construction, copying and assignment.
 */
#include "model/CMarloPhantomObject.h"

#include <XG_3dPoint.h>

XG_OBJECT_IMPLEMENT(CMarloPhantomGeometry, XG_Point, "5B52FFF0-CB44-4c85-88FD-2218F5731CB0")
XG_OBJECT_IMPLEMENT(CMarloPhantomObject, COrvexPhantomObject,
                    "124F4E7B-F108-4c31-888D-9EBCB6E71856")

CMarloPhantomObject::CMarloPhantomObject() {
  m_point.SetPoint(XG_3dPoint(0.0, 0.0, 0.0));
  SetGeometryReference(&m_point);
  COrvexObject::m_no_show_mark = 1;
}

// The base copies the geometry into one of its own; the copy uses its own
// point instead.
CMarloPhantomObject::CMarloPhantomObject(const CMarloPhantomObject& source)
    : COrvexPhantomObject(source), m_point(source.m_point) {
  SetGeometryReference(&m_point);
  COrvexObject::m_no_show_mark = 1;
}

CMarloPhantomObject& CMarloPhantomObject::operator=(const CMarloPhantomObject& source) {
  if (this == &source) return *this;
  COrvexPhantomObject::operator=(source);
  m_point = source.m_point;
  // Set again after the base assignment, so that the geometry is this object's own point and does
  // not depend on the lifetime of the source.
  SetGeometryReference(&m_point);
  return *this;
}

CMarloPhantomObject::~CMarloPhantomObject() = default;

bool MarloPhantomClassesRegistered() {
  // Naming both class ids makes the caller depend on this translation unit, which is what brings
  // the registrations above into a static link.
  return CMarloPhantomGeometry::m_class_id.IsRegistered() &&
         CMarloPhantomObject::m_class_id.IsRegistered();
}
