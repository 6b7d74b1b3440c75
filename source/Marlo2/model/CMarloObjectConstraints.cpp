#include "CMarloObjectConstraints.h"

#include "CMarloSolidEntityWrapper.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"  // placeholder bodies

CMarloObjectConstraints::CMarloObjectConstraints(CMarloSolidEntityWrapper* owner)
    : CMarloConstraints(owner), m_owner(owner) {}
CMarloObjectConstraints::~CMarloObjectConstraints() = default;
bool CMarloObjectConstraints::operator==(const Marlo2SDK::IMarloConstraints& other) const {
  return CMarloConstraints::operator==(other);
}
bool CMarloObjectConstraints::operator!=(const Marlo2SDK::IMarloConstraints& other) const {
  return CMarloConstraints::operator!=(other);
}
bool CMarloObjectConstraints::CopyFrom(const Marlo2SDK::IMarloConstraints& other) {
  return CMarloConstraints::CopyFrom(other);
}
Marlo2SDK::IMarloConstraint* CMarloObjectConstraints::AddConstraint(const GUID& target,
                                                                    const GUID& type) {
  return CMarloConstraints::AddConstraint(target, type);
}
bool CMarloObjectConstraints::RemoveConstraint(const GUID& id) {
  return CMarloConstraints::RemoveConstraint(id);
}
int CMarloObjectConstraints::ConstraintCount() const {
  return CMarloConstraints::ConstraintCount();
}
void CMarloObjectConstraints::ResetConstraintEnumerator() {
  CMarloConstraints::ResetConstraintEnumerator();
}
Marlo2SDK::IMarloConstraint* CMarloObjectConstraints::NextConstraint() {
  return CMarloConstraints::NextConstraint();
}
Marlo2SDK::IMarloConstraint* CMarloObjectConstraints::FindConstraint(const GUID& id) {
  return CMarloConstraints::FindConstraint(id);
}
void* CMarloObjectConstraints::EVF(const wchar_t* functionName, void* data) {
  return CMarloConstraints::EVF(functionName, data);
}
bool CMarloObjectConstraints::IkGoalReached() const { return bool(); }
bool CMarloObjectConstraints::GoalErrorEnabled() const { return bool(); }
void CMarloObjectConstraints::SetGoalErrorEnabled(bool enabled) {}
double CMarloObjectConstraints::GoalTransError() const { return double(); }
void CMarloObjectConstraints::SetGoalTransError(double error) {}
double CMarloObjectConstraints::GoalRotError() const { return double(); }
void CMarloObjectConstraints::SetGoalRotError(double error) {}
double CMarloObjectConstraints::GoalScaleError() const { return double(); }
void CMarloObjectConstraints::SetGoalScaleError(double error) {}
bool CMarloObjectConstraints::GlobalConstraintEnabled() const { return bool(); }
void CMarloObjectConstraints::SetGlobalConstraintEnabled(bool enabled) {}
int CMarloObjectConstraints::GlobalConstraintTargetType() const { return int(); }
void CMarloObjectConstraints::SetGlobalConstraintTargetType(int type) {}
GUID CMarloObjectConstraints::GlobalConstraintTarget() const { return GUID(); }
void CMarloObjectConstraints::SetGlobalConstraintTarget(const GUID& targetId) {}
void CMarloObjectConstraints::GlobalConstraintTranslation(bool& x, bool& y, bool& z) const {}
void CMarloObjectConstraints::SetGlobalConstraintTranslation(bool x, bool y, bool z) {}
void CMarloObjectConstraints::GlobalConstraintRotation(bool& x, bool& y, bool& z) const {}
void CMarloObjectConstraints::SetGlobalConstraintRotation(bool x, bool y, bool z) {}
void CMarloObjectConstraints::GlobalConstraintScaling(bool& x, bool& y, bool& z) const {}
void CMarloObjectConstraints::SetGlobalConstraintScaling(bool x, bool y, bool z) {}
void CMarloObjectConstraints::JointType(int& type) const {}
void CMarloObjectConstraints::SetJointType(int type) {}
void CMarloObjectConstraints::JointAxes(int& translation, int& rotation, int& scaling) const {}
void CMarloObjectConstraints::SetJointAxes(int translation, int rotation, int scaling) {}
bool CMarloObjectConstraints::JointEnabled() const { return bool(); }
void CMarloObjectConstraints::SetJointEnabled(bool enabled) {}
bool CMarloObjectConstraints::CollisionDetectionEnabled() const { return bool(); }
void CMarloObjectConstraints::SetCollisionDetectionEnabled(bool enabled) {}
bool CMarloObjectConstraints::JointBoundsEnabled() const { return bool(); }
void CMarloObjectConstraints::SetJointBoundsEnabled(bool enabled) {}
int CMarloObjectConstraints::JointPriority() const { return int(); }
void CMarloObjectConstraints::SetJointPriority(int priority) {}
XG_3dPoint CMarloObjectConstraints::IkTranslation() const { return XG_3dPoint(); }
void CMarloObjectConstraints::SetIkTranslation(const XG_3dPoint& translation) {}
void CMarloObjectConstraints::JointTranslationAxis(bool& x, bool& y, bool& z) const {}
void CMarloObjectConstraints::SetJointTranslationAxis(bool x, bool y, bool z) {}
void CMarloObjectConstraints::JointTranslationBounds(double& xMin, double& xMax, double& yMin,
                                                     double& yMax, double& zMin,
                                                     double& zMax) const {}
void CMarloObjectConstraints::SetJointTranslationBounds(double xMin, double xMax, double yMin,
                                                        double yMax, double zMin, double zMax) {}
XG_3dPoint CMarloObjectConstraints::IkRotation() const { return XG_3dPoint(); }
void CMarloObjectConstraints::SetIkRotation(const XG_3dPoint& rotation) {}
void CMarloObjectConstraints::JointRotationAxis(bool& x, bool& y, bool& z) const {}
void CMarloObjectConstraints::SetJointRotationAxis(bool x, bool y, bool z) {}
void CMarloObjectConstraints::JointRotationBounds(double& xMin, double& xMax, double& yMin,
                                                  double& yMax, double& zMin, double& zMax) const {}
void CMarloObjectConstraints::SetJointRotationBounds(double xMin, double xMax, double yMin,
                                                     double yMax, double zMin, double zMax) {}
XG_3dPoint CMarloObjectConstraints::IkScaling() const { return XG_3dPoint(); }
void CMarloObjectConstraints::SetIkScaling(const XG_3dPoint& scaling) {}
void CMarloObjectConstraints::JointScalingAxis(bool& x, bool& y, bool& z) const {}
void CMarloObjectConstraints::SetJointScalingAxis(bool x, bool y, bool z) {}
void CMarloObjectConstraints::JointScalingBounds(double& xMin, double& xMax, double& yMin,
                                                 double& yMax, double& zMin, double& zMax) const {}
void CMarloObjectConstraints::SetJointScalingBounds(double xMin, double xMax, double yMin,
                                                    double yMax, double zMin, double zMax) {}
bool CMarloObjectConstraints::IsValidConstraintTarget(const GUID& targetId,
                                                      const GUID& constraintType) const {
  return bool();
}
void CMarloObjectConstraints::SetIkGoalReached(bool reached) {}
void CMarloObjectConstraints::ForgetNodes() { CMarloConstraints::ForgetNodes(); }

void CMarloObjectConstraints::InvalidateCache() {}
