#pragma once

// The constraints of an object, light or smart object: its constraint records
// and its inverse-kinematics settings (whether it is an IK goal and what the
// goal keeps, the goal tolerances, and its joint with axes, limits and
// priority), and the run-time IK state the solver leaves on it. The owning
// entity keeps the object; callers never delete it.

#include <windows.h>

#include <XG_3dPoint.h>

#include "IMarloConstraints.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloObjectConstraints : public IMarloConstraints {
 public:
  // Global constraint target types.
  enum eTargetType {
    KeepPivotPlacement = 1,  // location, orientation and scaling
    KeepPivotLocation = 2,   // rotation and scaling are free
    ToTargetObject = 3,
  };
  // Joint types.
  enum eJointType {
    NoJoint = 0,
    RotationJoint = 1,
    TranslationJoint = 2,
    ScalingJoint = 3,
    FreeJoint = 4,
  };
  // Axis masks: bit 0 x, bit 1 y, bit 2 z.
  enum eAxis {
    AxisX = 1,
    AxisY = 2,
    AxisZ = 4,
  };

  IMarloObjectConstraints() {}
  IMarloObjectConstraints(const IMarloObjectConstraints& other) : IMarloConstraints(other) {}
  ~IMarloObjectConstraints() override {}
  IMarloObjectConstraints& operator=(const IMarloObjectConstraints&) { return *this; }

  // Whether the last solve reached the goal (run-time).
  virtual bool IkGoalReached() const = 0;
  // When enabled the goal uses the three errors below, else the document's.
  virtual bool GoalErrorEnabled() const = 0;
  virtual void SetGoalErrorEnabled(bool enabled) = 0;
  virtual double GoalTransError() const = 0;
  virtual void SetGoalTransError(double error) = 0;
  virtual double GoalRotError() const = 0;
  virtual void SetGoalRotError(double error) = 0;
  virtual double GoalScaleError() const = 0;
  virtual void SetGoalScaleError(double error) = 0;
  // The object is an IK goal.
  virtual bool GlobalConstraintEnabled() const = 0;
  virtual void SetGlobalConstraintEnabled(bool enabled) = 0;
  // eTargetType; other values are stored and read as 0.
  virtual int GlobalConstraintTargetType() const = 0;
  virtual void SetGlobalConstraintTargetType(int type) = 0;
  virtual GUID GlobalConstraintTarget() const = 0;
  virtual void SetGlobalConstraintTarget(const GUID& targetId) = 0;
  // The relaxed axes of the goal's position, rotation and scaling.
  virtual void GlobalConstraintTranslation(bool& x, bool& y, bool& z) const = 0;
  virtual void SetGlobalConstraintTranslation(bool x, bool y, bool z) = 0;
  virtual void GlobalConstraintRotation(bool& x, bool& y, bool& z) const = 0;
  virtual void SetGlobalConstraintRotation(bool x, bool y, bool z) = 0;
  virtual void GlobalConstraintScaling(bool& x, bool& y, bool& z) const = 0;
  virtual void SetGlobalConstraintScaling(bool x, bool y, bool z) = 0;
  // eJointType.
  virtual void JointType(int& type) const = 0;
  // Switching between single-axis types keeps the chosen axis.
  virtual void SetJointType(int type) = 0;
  // eAxis masks.
  virtual void JointAxes(int& translation, int& rotation, int& scaling) const = 0;
  virtual void SetJointAxes(int translation, int rotation, int scaling) = 0;
  virtual bool JointEnabled() const = 0;
  virtual void SetJointEnabled(bool enabled) = 0;
  virtual bool CollisionDetectionEnabled() const = 0;
  virtual void SetCollisionDetectionEnabled(bool enabled) = 0;
  virtual bool JointBoundsEnabled() const = 0;
  virtual void SetJointBoundsEnabled(bool enabled) = 0;
  // The IK solve goes level by level, by priority.
  virtual int JointPriority() const = 0;
  virtual void SetJointPriority(int priority) = 0;
  // The joint's IK translation (run-time).
  virtual XG_3dPoint IkTranslation() const = 0;
  virtual void SetIkTranslation(const XG_3dPoint& translation) = 0;
  virtual void JointTranslationAxis(bool& x, bool& y, bool& z) const = 0;
  virtual void SetJointTranslationAxis(bool x, bool y, bool z) = 0;
  virtual void JointTranslationBounds(double& xMin, double& xMax, double& yMin, double& yMax,
                                      double& zMin, double& zMax) const = 0;
  virtual void SetJointTranslationBounds(double xMin, double xMax, double yMin, double yMax,
                                         double zMin, double zMax) = 0;
  virtual XG_3dPoint IkRotation() const = 0;
  virtual void SetIkRotation(const XG_3dPoint& rotation) = 0;
  virtual void JointRotationAxis(bool& x, bool& y, bool& z) const = 0;
  virtual void SetJointRotationAxis(bool x, bool y, bool z) = 0;
  virtual void JointRotationBounds(double& xMin, double& xMax, double& yMin, double& yMax,
                                   double& zMin, double& zMax) const = 0;
  virtual void SetJointRotationBounds(double xMin, double xMax, double yMin, double yMax,
                                      double zMin, double zMax) = 0;
  virtual XG_3dPoint IkScaling() const = 0;
  virtual void SetIkScaling(const XG_3dPoint& scaling) = 0;
  virtual void JointScalingAxis(bool& x, bool& y, bool& z) const = 0;
  virtual void SetJointScalingAxis(bool x, bool y, bool z) = 0;
  virtual void JointScalingBounds(double& xMin, double& xMax, double& yMin, double& yMax,
                                  double& zMin, double& zMax) const = 0;
  virtual void SetJointScalingBounds(double xMin, double xMax, double yMin, double yMax,
                                     double zMin, double zMax) = 0;
  // Whether a constraint of the type may target the object: never itself, its
  // parent or its child, nor an object that targets it already.
  virtual bool IsValidConstraintTarget(const GUID& targetId, const GUID& constraintType) const = 0;
};

}  // namespace Marlo2SDK
