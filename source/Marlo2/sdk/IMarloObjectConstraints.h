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

// The object constraint types that steer an object (stored ids: never change
// them).
// To a path curve.
inline constexpr GUID kMarloConstraintToPath = {
    0xC2EAC74E, 0x15ED, 0x41CF, {0x8D, 0xBE, 0x04, 0x40, 0x93, 0x54, 0xAF, 0xAE}};
// Along a path curve, up from the heading.
inline constexpr GUID kMarloConstraintLookAlong = {
    0xEEA54FD1, 0xC86B, 0x40E0, {0x84, 0xDB, 0x9F, 0x1A, 0xED, 0x3A, 0xB7, 0x7C}};
// To the pivot of a target object.
inline constexpr GUID kMarloConstraintToPivot = {
    0xD11B010C, 0x1FAB, 0x4103, {0x96, 0x08, 0x9F, 0x93, 0x23, 0xD3, 0xF2, 0xC4}};
// Looks at the pivot of a target object.
inline constexpr GUID kMarloConstraintLookAt = {
    0xB1C54AB5, 0xFE91, 0x41AF, {0xA5, 0x31, 0x55, 0xF6, 0xE7, 0xE9, 0x88, 0xF0}};
// Along a path curve, up along the curve's normal.
inline constexpr GUID kMarloConstraintLookAlongNormal = {
    0xFC350F01, 0x808B, 0x40E0, {0x8B, 0xF8, 0xB4, 0x61, 0x40, 0x5E, 0xF4, 0xCC}};
