#pragma once

// The constraints of an object, light or smart object: the constraint records
// of CMarloConstraints and the inverse-kinematics settings, kept as element
// texts under "constraints" > "properties" of the animation set. Every value
// is read from the XML once and then served from its cache; the setters write
// and refresh it (without the element they write nothing, and the cache still
// takes the value). The run-time IK state lives in the entity user data.

#include <windows.h>

#include <XG_3dPoint.h>

#include "IMarloObjectConstraints.h"
#include "model/CMarloConstraints.h"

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
  // A value as last read or set. "present" tells whether there is one (read
  // from its element, or set): a missing value's default may depend on other
  // values or on the document, so it is worked out on every call instead.
  template <class T>
  struct Cached {
    T value{};
    bool present = false;
    bool toBeRead = true;
  };
  // Every cached value is read again on next use.
  void InvalidateCache();

  // The stored value (read once), or null when the element is missing.
  const bool* ReadBool(const wchar_t* key, Cached<bool>& cache) const;
  const int* ReadInt(const wchar_t* key, Cached<int>& cache) const;
  const double* ReadDouble(const wchar_t* key, Cached<double>& cache) const;
  const GUID* ReadUuid(const wchar_t* key, Cached<GUID>& cache) const;
  // Stores the value when there is a "properties" element; the cache takes
  // it either way.
  template <class T>
  void Write(const wchar_t* key, const T& value, Cached<T>& cache);

  void ReadMask(const wchar_t* key, int fallback, Cached<int>& cache, bool& x, bool& y,
                bool& z) const;
  // The six limits of one joint axis kind under their keys, x min to z max; a
  // missing one takes "joint_min_bound" or "joint_max_bound".
  void ReadBounds(const wchar_t* const (&keys)[6], Cached<double> (&cache)[6],
                  double (&values)[6]) const;
  void WriteBounds(const wchar_t* const (&keys)[6], Cached<double> (&cache)[6],
                   const double (&values)[6]);
  int JointTranslationMask() const;
  int JointRotationMask() const;
  int JointScalingMask() const;
  // The goal errors' default: the active document's tolerance.
  double GoalError(const wchar_t* key, Cached<double>& cache) const;

  CMarloSolidEntityWrapper* m_owner;

  mutable Cached<bool> m_goalErrorEnabled;
  mutable Cached<double> m_goalTransError;
  mutable Cached<double> m_goalRotError;
  mutable Cached<double> m_goalScaleError;
  mutable Cached<bool> m_globalEnabled;
  mutable Cached<int> m_globalTargetType;
  mutable Cached<GUID> m_globalTarget;
  mutable Cached<int> m_globalTranslation;
  mutable Cached<int> m_globalRotation;
  mutable Cached<int> m_globalScaling;
  mutable Cached<int> m_jointType;
  mutable Cached<bool> m_jointEnabled;
  mutable Cached<bool> m_collisionDetection;
  mutable Cached<bool> m_jointBoundsEnabled;
  mutable Cached<int> m_jointPriority;
  mutable Cached<int> m_jointTranslationAxis;
  mutable Cached<int> m_jointRotationAxis;
  mutable Cached<int> m_jointScalingAxis;
  mutable Cached<double> m_translationBounds[6];
  mutable Cached<double> m_rotationBounds[6];
  mutable Cached<double> m_scalingBounds[6];
};
