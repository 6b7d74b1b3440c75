#include "HostGrips.h"

#include <XG_Point.h>
#include <win32/Unsupported.h>

#include "COrvexDoc.h"
#include "COrvexGripObject.h"

XG_OBJECT_IMPLEMENT(COrvexGripObject, COrvexObject, "CD9E976D-0159-41C1-94D2-E6298FF3E7B0")

COrvexGripObject::COrvexGripObject() : COrvexObject(new XG_Point()) {}

COrvexGripObject::COrvexGripObject(const COrvexObject* owner, int index, const XG_3dPoint& point)
    : COrvexObject(new XG_Point(point)), m_owner(owner), m_index(index) {}

const XG_3dPoint& COrvexGripObject::Point() const {
  static const XG_3dPoint unset = XG_3dPoint::UnsetPoint;
  const XG_Point* point = XG_Point::Cast(Geometry());
  return point != nullptr ? point->Point() : unset;
}

bool COrvexObject::GripsOn() const { return false; }

int COrvexObject::GetGrips(XG_SimpleArray<const COrvexGripObject*>&) const { return 0; }

bool COrvexDoc::EnableGrips(const COrvexObject*, bool) {
  OrvexUnsupported("COrvexDoc::EnableGrips", "control points");
}

namespace orvex_host {

int SelectedGripCount(const COrvexDoc&) { return 0; }

bool TransformSelectedGrips(COrvexDoc&, const XG_Xform&) {
  OrvexUnsupported("TransformSelectedGrips", "moving control points");
}

}  // namespace orvex_host
