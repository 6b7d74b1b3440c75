#include "shell/CMarloPlainTransformRecord.h"

#include <win32/Unsupported.h>

void CMarloPlainTransformRecord::Reset() {
  m_firstObject = true;
  m_objectIds.Empty();
  m_firstObjectId = GUID();
  m_startXform = XG_Xform::IdentityTransformation;
}

void CMarloPlainTransformRecord::AddObject(const COrvexObject&, const COrvexObject&) {
  OrvexUnsupported("CMarloPlainTransformRecord::AddObject", "children following a plain move");
}

void CMarloPlainTransformRecord::Apply(COrvexDoc&) {
  if (m_firstObject) return;
  OrvexUnsupported("CMarloPlainTransformRecord::Apply", "children following a plain move");
}

void CMarloPlainTransformRecord::MoveChildren(COrvexDoc&, const COrvexObject&, const XG_Xform&) {
  OrvexUnsupported("CMarloPlainTransformRecord::MoveChildren", "children following a plain move");
}
