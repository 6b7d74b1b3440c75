#include "CMarloSolidEntity.h"

#include "CMarloObjectConstraints.h"
#include "CMarloObjectProperties.h"
#include "CMarloSolidEntityWrapper.h"
#include "MarloSolidHandleMaker.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"  // placeholder bodies

namespace Marlo2SDK {

CMarloSolidEntity::~CMarloSolidEntity() = default;
void* CMarloSolidEntity::EVF(const wchar_t*, void*) { return nullptr; }
void CMarloSolidEntity::SetCurrentTick(double tick) {}
bool CMarloSolidEntity::ConstraintsAllowed() const { return true; }
CQvVukVariant CMarloSolidEntity::TweenedValue(double tick, const GUID& propertyId) {
  return CMarloEntity::TweenedValue(tick, propertyId);
}
bool CMarloSolidEntity::CopyFrom(CMarloEntity& other) { return CMarloEntity::CopyFrom(other); }
bool CMarloSolidEntity::ReadFromFile(const XG_wString& path) {
  return CMarloEntity::ReadFromFile(path);
}
IMarloProperties* CMarloSolidEntity::Properties() { return ObjectProperties(); }
IMarloKeyframes* CMarloSolidEntity::Keyframes() {
  return CMarloSolidEntityWrapper::Of(*this).Keyframes();
}
IMarloConstraints* CMarloSolidEntity::Constraints() { return ObjectConstraints(); }
IMarloExpressions* CMarloSolidEntity::Expressions() {
  return CMarloSolidEntityWrapper::Of(*this).Expressions();
}
void CMarloSolidEntity::WillCommitChanges(DWORD flags) { CMarloEntity::WillCommitChanges(flags); }
CQvVukVariant CMarloSolidEntity::HandleBuffer(double tick, const GUID& propertyId) const {
  return CMarloEntity::HandleBuffer(tick, propertyId);
}
IMarloObjectConstraints* CMarloSolidEntity::ObjectConstraints() {
  return CMarloSolidEntityWrapper::Of(*this).ObjectConstraints();
}
IMarloObjectProperties* CMarloSolidEntity::ObjectProperties() {
  return CMarloSolidEntityWrapper::Of(*this).ObjectProperties();
}
XG_3dPoint CMarloSolidEntity::Pivot() { return XG_3dPoint(); }
bool CMarloSolidEntity::TransformAtTick(double tick, XG_Xform& xform, bool useCache) const {
  return bool();
}
XG_Xform CMarloSolidEntity::TransformAtTick(double tick) const { return XG_Xform(); }
double CMarloSolidEntity::VirtualSliderPos(double tick) { return double(); }
void CMarloSolidEntity::AddChildren(const XG_SimpleArray<GUID>& childIds, bool linkOnly) {}
int CMarloSolidEntity::CleanUpAfterCopy() { return int(); }

}  // namespace Marlo2SDK

MarloSolidHandleMaker SetMarloSolidHandleMaker(MarloSolidHandleMaker maker) { return nullptr; }
Marlo2SDK::CMarloSolidEntity* NewMarloSolidHandle(const GUID& objectId) { return nullptr; }
