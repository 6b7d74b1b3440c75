#pragma once

// The goal of one IK joint: where the joint's object should be (its state at
// tick 0 when the chains were built, or the target of its global
// constraint), which axes are left free, and how close counts as reached.
// A goal belongs to its joint (CMarloIKJoint::EnsureGoal makes it).

#include <windows.h>

#include <XG_3dPoint.h>

#include <cmath>

class CMarloIKGoal {
 public:
  // Every axis relaxed, references at rest (0, 0, (1, 1, 1)), the three
  // errors at the active document's absolute tolerance (kDefaultError
  // without a document).
  explicit CMarloIKGoal(const GUID& objectId);
  virtual ~CMarloIKGoal();
  CMarloIKGoal(const CMarloIKGoal&) = delete;
  CMarloIKGoal& operator=(const CMarloIKGoal&) = delete;

  // The error every goal starts from when no document is active.
  static constexpr double kDefaultError = 0.001;

  // The goal object; the same object as its joint's.
  const GUID& ObjectId() const { return m_objectId; }

  // ---- References (copied from the joint at build time) --------------------
  // Rotation in degrees.
  const XG_3dPoint& ReferenceTranslation() const { return m_referenceTranslation; }
  const XG_3dPoint& ReferenceRotation() const { return m_referenceRotation; }
  const XG_3dPoint& ReferenceScaling() const { return m_referenceScaling; }
  void SetReferences(const XG_3dPoint& translation, const XG_3dPoint& rotation,
                     const XG_3dPoint& scaling);

  // ---- Relax flags: true = the axis (0 x, 1 y, 2 z) is not constrained -----
  bool TranslationRelaxed(int axis) const { return m_translationRelax[axis]; }
  bool RotationRelaxed(int axis) const { return m_rotationRelax[axis]; }
  bool ScalingRelaxed(int axis) const { return m_scalingRelax[axis]; }
  void SetTranslationRelax(bool x, bool y, bool z);
  void SetRotationRelax(bool x, bool y, bool z);
  void SetScalingRelax(bool x, bool y, bool z);

  // ---- Errors: how far from the reference counts as reached ----------------
  // Rotation error in degrees.
  double TranslationError() const { return m_translationError; }
  double RotationError() const { return m_rotationError; }
  double ScalingError() const { return m_scalingError; }
  // Stored as given; the chain builder passes only usable values.
  void SetErrors(double translation, double rotation, double scaling);
  // An IK error as the solver can divide by: a value that is zero, negative
  // or not finite gives the fallback instead (tol/error would be meaningless).
  static double UsableError(double error, double fallback) {
    return error > 0.0 && std::isfinite(error) ? error : fallback;
  }

 private:
  GUID m_objectId;
  XG_3dPoint m_referenceTranslation{0.0, 0.0, 0.0};
  XG_3dPoint m_referenceRotation{0.0, 0.0, 0.0};
  XG_3dPoint m_referenceScaling{1.0, 1.0, 1.0};
  bool m_translationRelax[3] = {true, true, true};
  bool m_rotationRelax[3] = {true, true, true};
  bool m_scalingRelax[3] = {true, true, true};
  double m_translationError;
  double m_rotationError;
  double m_scalingError;
};
