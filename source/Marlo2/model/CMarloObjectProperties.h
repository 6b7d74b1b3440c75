#pragma once

// The object settings of an animation set: the object keys of the
// "properties" element beside the common ones. Getters of the hierarchy flags,
// the parent, the transforms and the transform type read the XML once and
// then serve a cache; the setters write and refresh it.

#include <windows.h>

#include <XG_3dVector.h>
#include <XG_Xform.h>

#include "IMarloObjectProperties.h"
#include "model/CMarloPivotFrames.h"
#include "model/CMarloProperties.h"

class CMarloSolidEntityWrapper;

class CMarloObjectProperties : public CMarloProperties, public Marlo2SDK::IMarloObjectProperties {
 public:
  // Bound to the owning solid wrapper, which also gives the object
  // constraints and the host object's entity user data.
  explicit CMarloObjectProperties(CMarloSolidEntityWrapper* owner);
  ~CMarloObjectProperties() override;

  // The common settings, answered by CMarloProperties.
  bool operator==(const Marlo2SDK::IMarloProperties& other) const override;
  bool operator!=(const Marlo2SDK::IMarloProperties& other) const override;
  bool CopyFrom(const Marlo2SDK::IMarloProperties& other) override;
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  bool LoopingAllowed() const override;
  void SetLoopEnabled(bool enabled) override;
  bool LoopEnabled() const override;
  void SetLoopStartTick(int tick) override;
  int LoopStartTick() const override;
  void SetLoopStopTick(int tick) override;
  int LoopStopTick() const override;
  void SetLoops(int loops) override;
  int Loops() const override;
  void* EVF(const wchar_t* functionName, void* data) override;

  bool Tweening3dEnabled() const override;
  void SetTweening3dEnabled(bool enabled) override;
  GUID ParentUuid() const override;
  bool SetParentUuid(const GUID& parentId) override;
  const XG_Xform& ObjectXform() const override;
  void SetObjectXform(const XG_Xform& xform) override;
  const XG_Xform& AnimationXform() const override;
  const XG_Xform& InverseAnimationXform() const override;
  void SetAnimationXform(const XG_Xform& xform) override;
  XG_3dVector ConstraintHeading() const override;
  void SetConstraintHeading(const XG_3dVector& direction) override;
  bool RemoveConstraintHeading() override;
  bool TranslateInWcs() const override;
  void SetTranslateInWcs(bool inWcs) override;
  bool RotateInWcs() const override;
  void SetRotateInWcs(bool inWcs) override;
  bool ScaleInWcs() const override;
  void SetScaleInWcs(bool inWcs) override;
  void SetRotationOrder(int order) override;
  int RotationOrder() const override;
  int TransformType() const override;
  void SetTransformType(int flags) override;
  bool ShowPivot() const override;
  void SetShowPivot(bool show) override;
  bool LockedToPivot() const override;
  void SetLockedToPivot(bool locked) override;
  bool ShowPivotPath() const override;
  void SetShowPivotPath(bool show) override;
  bool ShowPivotPathPoints() const override;
  void SetShowPivotPathPoints(bool show) override;
  bool InheritedFromParent() const override;
  void SetInheritedFromParent(bool inherited) override;
  bool ActsOnChildsPivot() const override;
  void SetActsOnChildsPivot(bool acts) override;
  bool ControlsMotion() const override;
  void SetControlsMotion(bool controls) override;
  bool ControlsRotation() const override;
  void SetControlsRotation(bool controls) override;
  bool ControlsScaling() const override;
  void SetControlsScaling(bool controls) override;
  bool ControlsLooping() const override;
  void SetControlsLooping(bool controls) override;

  // The parent as a file holds it, unchecked: a loop read from a file is
  // kept, and the walks over parents cut it where they meet it.
  bool SetParentUuidAsRead(const GUID& parentId);
  // Whether the parent would be a new link that closes a loop for this
  // object in its set (the parent it has already is never new).
  bool ClosesParentLoop(const GUID& parentId) const;

  // ObjectXform, AnimationXform and what follows from them, worked out once
  // while both are cached. A singular pivot frame has no inverse: the zero
  // transform stands in, as the toolkit gives it.
  const CMarloPivotFrames& PivotFrames() const;

  // The stored heading rotation; identity and false when none is stored.
  bool GetConstraintXform(XG_Xform& xform) const;
  XG_Xform ConstraintXform() const;
  void SetConstraintXform(const XG_Xform& xform);
  // The next host transform of the object leaves the stored transforms alone
  // (the host is about to replace the object with one already placed).
  void SkipNextUserDataTransform();
  // The transform type as stored, or derived from the object constraints when
  // none is stored.
  int DefaultTransformType() const;

  // The cached values belong to the forgotten element.
  void ForgetNodes() override;
  // The host moved the object with its data handed over: of what is kept,
  // only the stored object and animation transforms changed.
  void ForgetTransforms();

 private:
  void InvalidateObjectCache();
  // A bool from the XML on every call; the fallback when missing.
  bool ReadBool(const wchar_t* key, bool fallback) const;
  // A cached bool: read once while toBeRead is set.
  bool ReadCachedBool(const wchar_t* key, bool fallback, bool& value, bool& toBeRead) const;
  // Caches only what was stored; otherwise the next read goes to the XML.
  void WriteCachedBool(const wchar_t* key, bool flag, bool& value, bool& toBeRead);
  // The stored transform, identity when missing; the bottom row as stored.
  XG_Xform ReadXform(const wchar_t* key) const;
  void WriteXform(const wchar_t* key, const XG_Xform& xform);

  CMarloSolidEntityWrapper* m_owner;
  // Cached values; a to-be-read flag set means the XML is read on next use.
  mutable bool m_objectXformCached = false;
  mutable bool m_animationXformCached = false;
  // The products of the frames; cleared with either flag above.
  mutable bool m_pivotProductsCached = false;
  mutable CMarloPivotFrames m_frames;
  mutable GUID m_parentUuid = GUID();
  mutable bool m_parentUuidToBeRead = true;
  mutable bool m_tweening3dEnabled = true;
  mutable bool m_tweening3dEnabledToBeRead = true;
  mutable bool m_inheritedFromParent = true;
  mutable bool m_inheritedFromParentToBeRead = true;
  mutable bool m_actsOnChildsPivot = false;
  mutable bool m_actsOnChildsPivotToBeRead = true;
  mutable bool m_controlsMotion = true;
  mutable bool m_controlsMotionToBeRead = true;
  mutable bool m_controlsRotation = true;
  mutable bool m_controlsRotationToBeRead = true;
  mutable bool m_controlsScaling = true;
  mutable bool m_controlsScalingToBeRead = true;
  mutable bool m_controlsLooping = true;
  mutable bool m_controlsLoopingToBeRead = true;
  mutable int m_transformType = 0;
  mutable bool m_transformTypeToBeRead = true;
  // Read by every evaluation.
  mutable bool m_rotateInWcs = true;
  mutable bool m_rotateInWcsToBeRead = true;
  mutable bool m_scaleInWcs = false;
  mutable bool m_scaleInWcsToBeRead = true;
  mutable int m_rotationOrder = 0;
  mutable bool m_rotationOrderToBeRead = true;
};
