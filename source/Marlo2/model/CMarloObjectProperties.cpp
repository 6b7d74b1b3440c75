#include "CMarloObjectProperties.h"

#include "CMarloSolidEntityWrapper.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"  // placeholder bodies

CMarloObjectProperties::CMarloObjectProperties(CMarloSolidEntityWrapper* owner)
    : CMarloProperties(owner), m_owner(owner) {}
CMarloObjectProperties::~CMarloObjectProperties() = default;
bool CMarloObjectProperties::operator==(const Marlo2SDK::IMarloProperties& other) const {
  return CMarloProperties::operator==(other);
}
bool CMarloObjectProperties::operator!=(const Marlo2SDK::IMarloProperties& other) const {
  return CMarloProperties::operator!=(other);
}
bool CMarloObjectProperties::CopyFrom(const Marlo2SDK::IMarloProperties& other) {
  return CMarloProperties::CopyFrom(other);
}
bool CMarloObjectProperties::Enabled() const { return CMarloProperties::Enabled(); }
void CMarloObjectProperties::SetEnabled(bool enabled) { CMarloProperties::SetEnabled(enabled); }
bool CMarloObjectProperties::LoopingAllowed() const { return CMarloProperties::LoopingAllowed(); }
void CMarloObjectProperties::SetLoopEnabled(bool enabled) {
  CMarloProperties::SetLoopEnabled(enabled);
}
bool CMarloObjectProperties::LoopEnabled() const { return CMarloProperties::LoopEnabled(); }
void CMarloObjectProperties::SetLoopStartTick(int tick) {
  CMarloProperties::SetLoopStartTick(tick);
}
int CMarloObjectProperties::LoopStartTick() const { return CMarloProperties::LoopStartTick(); }
void CMarloObjectProperties::SetLoopStopTick(int tick) { CMarloProperties::SetLoopStopTick(tick); }
int CMarloObjectProperties::LoopStopTick() const { return CMarloProperties::LoopStopTick(); }
void CMarloObjectProperties::SetLoops(int loops) { CMarloProperties::SetLoops(loops); }
int CMarloObjectProperties::Loops() const { return CMarloProperties::Loops(); }
void* CMarloObjectProperties::EVF(const wchar_t* functionName, void* data) {
  return CMarloProperties::EVF(functionName, data);
}
bool CMarloObjectProperties::Tweening3dEnabled() const { return bool(); }
void CMarloObjectProperties::SetTweening3dEnabled(bool enabled) {}
GUID CMarloObjectProperties::ParentUuid() const { return GUID(); }
void CMarloObjectProperties::SetParentUuid(const GUID& parentId) {}
const XG_Xform& CMarloObjectProperties::ObjectXform() const {
  static XG_Xform placeholder;
  return placeholder;
}
void CMarloObjectProperties::SetObjectXform(const XG_Xform& xform) {}
const XG_Xform& CMarloObjectProperties::AnimationXform() const {
  static XG_Xform placeholder;
  return placeholder;
}
const XG_Xform& CMarloObjectProperties::InverseAnimationXform() const {
  static XG_Xform placeholder;
  return placeholder;
}
void CMarloObjectProperties::SetAnimationXform(const XG_Xform& xform) {}
XG_3dVector CMarloObjectProperties::ConstraintHeading() const { return XG_3dVector(); }
void CMarloObjectProperties::SetConstraintHeading(const XG_3dVector& direction) {}
bool CMarloObjectProperties::RemoveConstraintHeading() { return bool(); }
bool CMarloObjectProperties::TranslateInWcs() const { return bool(); }
void CMarloObjectProperties::SetTranslateInWcs(bool inWcs) {}
bool CMarloObjectProperties::RotateInWcs() const { return bool(); }
void CMarloObjectProperties::SetRotateInWcs(bool inWcs) {}
bool CMarloObjectProperties::ScaleInWcs() const { return bool(); }
void CMarloObjectProperties::SetScaleInWcs(bool inWcs) {}
void CMarloObjectProperties::SetRotationOrder(int order) {}
int CMarloObjectProperties::RotationOrder() const { return int(); }
int CMarloObjectProperties::TransformType() const { return int(); }
void CMarloObjectProperties::SetTransformType(int flags) {}
bool CMarloObjectProperties::ShowPivot() const { return bool(); }
void CMarloObjectProperties::SetShowPivot(bool show) {}
bool CMarloObjectProperties::LockedToPivot() const { return bool(); }
void CMarloObjectProperties::SetLockedToPivot(bool locked) {}
bool CMarloObjectProperties::ShowPivotPath() const { return bool(); }
void CMarloObjectProperties::SetShowPivotPath(bool show) {}
bool CMarloObjectProperties::ShowPivotPathPoints() const { return bool(); }
void CMarloObjectProperties::SetShowPivotPathPoints(bool show) {}
bool CMarloObjectProperties::InheritedFromParent() const { return bool(); }
void CMarloObjectProperties::SetInheritedFromParent(bool inherited) {}
bool CMarloObjectProperties::ActsOnChildsPivot() const { return bool(); }
void CMarloObjectProperties::SetActsOnChildsPivot(bool acts) {}
bool CMarloObjectProperties::ControlsMotion() const { return bool(); }
void CMarloObjectProperties::SetControlsMotion(bool controls) {}
bool CMarloObjectProperties::ControlsRotation() const { return bool(); }
void CMarloObjectProperties::SetControlsRotation(bool controls) {}
bool CMarloObjectProperties::ControlsScaling() const { return bool(); }
void CMarloObjectProperties::SetControlsScaling(bool controls) {}
bool CMarloObjectProperties::ControlsLooping() const { return bool(); }
void CMarloObjectProperties::SetControlsLooping(bool controls) {}
bool CMarloObjectProperties::GetConstraintXform(XG_Xform& xform) const { return bool(); }
XG_Xform CMarloObjectProperties::ConstraintXform() const { return XG_Xform(); }
void CMarloObjectProperties::SetConstraintXform(const XG_Xform& xform) {}
void CMarloObjectProperties::SkipNextUserDataTransform() {}
int CMarloObjectProperties::DefaultTransformType() const { return int(); }
void CMarloObjectProperties::ForgetNodes() { CMarloProperties::ForgetNodes(); }

void CMarloObjectProperties::InvalidateObjectCache() {}
