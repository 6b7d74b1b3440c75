/*
 * Sets up and updates what one IK joint is measured against: a new goal takes its three errors
 * from the active document, and each setter then overwrites a whole triple unchecked.
 */
#include "motion/CMarloIKGoal.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

namespace {

// Read once for each new goal, so a later change of the document's tolerance does not reach goals
// already made.
double StartingError() {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  return doc != nullptr ? doc->AbsoluteTolerance() : CMarloIKGoal::kDefaultError;
}

}  // namespace

// The last two errors copy m_translationError, which must therefore stay declared before them;
// without a document all three start at 0.001.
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

void CMarloIKGoal::SetTranslationRelax(bool x, bool y, bool z) {
  m_translationRelax[0] = x;
  m_translationRelax[1] = y;
  m_translationRelax[2] = z;
}

void CMarloIKGoal::SetRotationRelax(bool x, bool y, bool z) {
  m_rotationRelax[0] = x;
  m_rotationRelax[1] = y;
  m_rotationRelax[2] = z;
}

void CMarloIKGoal::SetScalingRelax(bool x, bool y, bool z) {
  m_scalingRelax[0] = x;
  m_scalingRelax[1] = y;
  m_scalingRelax[2] = z;
}

void CMarloIKGoal::SetErrors(double translation, double rotation, double scaling) {
  m_translationError = translation;
  m_rotationError = rotation;
  m_scalingError = scaling;
}
