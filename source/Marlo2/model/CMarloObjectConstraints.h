#pragma once

// The constraints of an object, light or smart object: the constraint records
// of CMarloConstraints and the inverse-kinematics settings, kept as element
// texts under "constraints" > "properties" of the animation set. Every value
// is read from the XML once and then served from its cache; the setters write
// and refresh it. The run-time IK state lives in the entity user data.

#include <windows.h>

#include <XG_3dPoint.h>

#include "CMarloConstraints.h"
#include "IMarloObjectConstraints.h"

class CMarloSolidEntityWrapper;

class CMarloObjectConstraints : public CMarloConstraints,
                                public Marlo2SDK::IMarloObjectConstraints {
 public:
  // Bound to the owning solid wrapper, which also gives the object's id and
  // its run-time IK values.
  explicit CMarloObjectConstraints(CMarloSolidEntityWrapper* owner);
  ~CMarloObjectConstraints() override;

  // The records, answered by CMarloConstraints; equality and copy also take
  // the IK settings.
  bool operator==(const Marlo2SDK::IMarloConstraints& other) const override;
  bool operator!=(const Marlo2SDK::IMarloConstraints& other) const override;
  bool CopyFrom(const Marlo2SDK::IMarloConstraints& other) override;
  Marlo2SDK::IMarloConstraint* AddConstraint(const GUID& target, const GUID& type) override;
  bool RemoveConstraint(const GUID& id) override;
  int ConstraintCount() const override;
  void ResetConstraintEnumerator() override;
  Marlo2SDK::IMarloConstraint* NextConstraint() override;
  Marlo2SDK::IMarloConstraint* FindConstraint(const GUID& id) override;
  void* EVF(const wchar_t* functionName, void* data) override;

  bool IkGoalReached() const override;
  bool GoalErrorEnabled() const override;
  void SetGoalErrorEnabled(bool enabled) override;
  double GoalTransError() const override;
  void SetGoalTransError(double error) override;
  double GoalRotError() const override;
  void SetGoalRotError(double error) override;
  double GoalScaleError() const override;
  void SetGoalScaleError(double error) override;
  bool GlobalConstraintEnabled() const override;
  void SetGlobalConstraintEnabled(bool enabled) override;
  int GlobalConstraintTargetType() const override;
  void SetGlobalConstraintTargetType(int type) override;
  GUID GlobalConstraintTarget() const override;
  void SetGlobalConstraintTarget(const GUID& targetId) override;
  void GlobalConstraintTranslation(bool& x, bool& y, bool& z) const override;
  void SetGlobalConstraintTranslation(bool x, bool y, bool z) override;
  void GlobalConstraintRotation(bool& x, bool& y, bool& z) const override;
  void SetGlobalConstraintRotation(bool x, bool y, bool z) override;
  void GlobalConstraintScaling(bool& x, bool& y, bool& z) const override;
  void SetGlobalConstraintScaling(bool x, bool y, bool z) override;
  void JointType(int& type) const override;
  void SetJointType(int type) override;
  void JointAxes(int& translation, int& rotation, int& scaling) const override;
  void SetJointAxes(int translation, int rotation, int scaling) override;
  bool JointEnabled() const override;
  void SetJointEnabled(bool enabled) override;
  bool CollisionDetectionEnabled() const override;
  void SetCollisionDetectionEnabled(bool enabled) override;
  bool JointBoundsEnabled() const override;
  void SetJointBoundsEnabled(bool enabled) override;
  int JointPriority() const override;
  void SetJointPriority(int priority) override;
  XG_3dPoint IkTranslation() const override;
  void SetIkTranslation(const XG_3dPoint& translation) override;
  void JointTranslationAxis(bool& x, bool& y, bool& z) const override;
  void SetJointTranslationAxis(bool x, bool y, bool z) override;
  void JointTranslationBounds(double& xMin, double& xMax, double& yMin, double& yMax, double& zMin,
                              double& zMax) const override;
  void SetJointTranslationBounds(double xMin, double xMax, double yMin, double yMax, double zMin,
                                 double zMax) override;
  XG_3dPoint IkRotation() const override;
  void SetIkRotation(const XG_3dPoint& rotation) override;
  void JointRotationAxis(bool& x, bool& y, bool& z) const override;
  void SetJointRotationAxis(bool x, bool y, bool z) override;
  void JointRotationBounds(double& xMin, double& xMax, double& yMin, double& yMax, double& zMin,
                           double& zMax) const override;
  void SetJointRotationBounds(double xMin, double xMax, double yMin, double yMax, double zMin,
                              double zMax) override;
  XG_3dPoint IkScaling() const override;
  void SetIkScaling(const XG_3dPoint& scaling) override;
  void JointScalingAxis(bool& x, bool& y, bool& z) const override;
  void SetJointScalingAxis(bool x, bool y, bool z) override;
  void JointScalingBounds(double& xMin, double& xMax, double& yMin, double& yMax, double& zMin,
                          double& zMax) const override;
  void SetJointScalingBounds(double xMin, double xMax, double yMin, double yMax, double zMin,
                             double zMax) override;
  bool IsValidConstraintTarget(const GUID& targetId, const GUID& constraintType) const override;

  // The IK solver's note of whether the goal was reached (run-time).
  void SetIkGoalReached(bool reached);

  // The cached values belong to the forgotten element.
  void ForgetNodes() override;

 private:
  // Every cached value is read again on next use.
  void InvalidateCache();

  CMarloSolidEntityWrapper* m_owner;
};
