// Constraint blending and path travel of the transform evaluator.

#include <win32/Unsupported.h>

#include "motion/CMarloCalculateXform.h"

namespace {

constexpr const char* kBlending = "constraint blending (positions, aim and twist of constraints)";
constexpr const char* kPathTravel = "constraint blending (path travel along a target curve)";

}  // namespace

void CMarloCalculateXform::AddConstraintPositions(CMarloWeightedValue<double>& x,
                                                  CMarloWeightedValue<double>& y,
                                                  CMarloWeightedValue<double>& z) {
  (void)x;
  (void)y;
  (void)z;
  OrvexUnsupported("CMarloCalculateXform::AddConstraintPositions", kBlending);
}

XG_Xform CMarloCalculateXform::ConstraintRotation() {
  if (!m_constraintsActive) return XG_Xform::IdentityTransformation;
  OrvexUnsupported("CMarloCalculateXform::ConstraintRotation", kBlending);
}

XG_3dVector CMarloCalculateXform::TargetDirection(const GUID& targetId) {
  (void)targetId;
  OrvexUnsupported("CMarloCalculateXform::TargetDirection", kBlending);
}

XG_Xform CMarloCalculateXform::AimRotation(const XG_3dVector& direction) {
  (void)direction;
  OrvexUnsupported("CMarloCalculateXform::AimRotation", kBlending);
}

int CMarloCalculateXform::UpAxis(const XG_Xform& aim, const XG_3dVector& direction) {
  (void)aim;
  (void)direction;
  OrvexUnsupported("CMarloCalculateXform::UpAxis", kBlending);
}

XG_3dVector CMarloCalculateXform::UpCandidate(int axis, const XG_Xform& aim) {
  (void)axis;
  (void)aim;
  OrvexUnsupported("CMarloCalculateXform::UpCandidate", kBlending);
}

XG_Xform CMarloCalculateXform::TwistRotation(const XG_Xform& aim, const XG_3dVector& direction,
                                             const XG_3dVector& up) {
  (void)aim;
  (void)direction;
  (void)up;
  OrvexUnsupported("CMarloCalculateXform::TwistRotation", kBlending);
}

bool CMarloCalculateXform::ConstraintParameterAtTick(const GUID& constraintId, double& param) {
  (void)constraintId;
  (void)param;
  OrvexUnsupported("CMarloCalculateXform::ConstraintParameterAtTick", kPathTravel);
}

bool CMarloCalculateXform::PathFrame(const GUID& constraintId, XG_3dVector& direction,
                                     XG_3dVector& normal) {
  (void)constraintId;
  (void)direction;
  (void)normal;
  OrvexUnsupported("CMarloCalculateXform::PathFrame", kPathTravel);
}
