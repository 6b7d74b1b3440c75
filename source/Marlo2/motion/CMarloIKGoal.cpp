#include "motion/CMarloIKGoal.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

namespace {

void Assign(bool (&flags)[3], bool x, bool y, bool z) {
  flags[0] = x;
  flags[1] = y;
  flags[2] = z;
}

double StartingError() {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  return doc != nullptr ? doc->AbsoluteTolerance() : CMarloIKGoal::kDefaultError;
}

}  // namespace

CMarloIKGoal::CMarloIKGoal(const GUID& objectId)
    : m_objectId(objectId),
      m_translationError(StartingError()),
      m_rotationError(m_translationError),
      m_scalingError(m_translationError) {}

CMarloIKGoal::~CMarloIKGoal() = default;

void CMarloIKGoal::SetReferences(const XG_3dPoint& translation, const XG_3dPoint& rotation,
                                 const XG_3dPoint& scaling) {
  m_referenceTranslation = translation;
  m_referenceRotation = rotation;
  m_referenceScaling = scaling;
}

void CMarloIKGoal::SetTranslationRelax(bool x, bool y, bool z) { Assign(m_translationRelax, x, y, z); }

void CMarloIKGoal::SetRotationRelax(bool x, bool y, bool z) { Assign(m_rotationRelax, x, y, z); }

void CMarloIKGoal::SetScalingRelax(bool x, bool y, bool z) { Assign(m_scalingRelax, x, y, z); }

void CMarloIKGoal::SetErrors(double translation, double rotation, double scaling) {
  m_translationError = translation;
  m_rotationError = rotation;
  m_scalingError = scaling;
}
