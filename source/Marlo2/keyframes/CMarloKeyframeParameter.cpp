// STUB: replaced by the real implementation.
#include "CMarloKeyframeParameter.h"

#include <type_traits>

CMarloKeyframeParameter::CMarloKeyframeParameter(CMarloKeyframe*, const GUID&) {}

CMarloKeyframeParameter::~CMarloKeyframeParameter() {}

CQvVukVariant CMarloKeyframeParameter::Key(int) const { return {}; }

CZVK_XMLNode* CMarloKeyframeParameter::FindChildNode(const CQvVukVariant&, int) { return nullptr; }

bool CMarloKeyframeParameter::operator==(Marlo2SDK::IMarloKeyframeParameter&) { return false; }

bool CMarloKeyframeParameter::operator!=(Marlo2SDK::IMarloKeyframeParameter&) { return false; }

bool CMarloKeyframeParameter::CopyFrom(Marlo2SDK::IMarloKeyframeParameter&) { return false; }

bool CMarloKeyframeParameter::Enabled() const { return false; }

void CMarloKeyframeParameter::SetEnabled(bool) {}

int CMarloKeyframeParameter::Weighting() const { return 0; }

void CMarloKeyframeParameter::SetWeighting(int) {}

CQvVukVariant CMarloKeyframeParameter::Value() const { return {}; }

void CMarloKeyframeParameter::SetValue(const CQvVukVariant&) {}

GUID CMarloKeyframeParameter::PropertyId() const { return {}; }

XG_wString CMarloKeyframeParameter::Name() { return {}; }

Marlo2SDK::IMarloKeyframeParameterTweening* CMarloKeyframeParameter::Tweening() { return nullptr; }

void* CMarloKeyframeParameter::EVF(const wchar_t*, void*) { return nullptr; }

const CZVKVariant& CMarloKeyframeParameter::RawProperty(const wchar_t*) const {
  static std::remove_reference_t<const CZVKVariant&> value{};
  return value;
}

CMarloKeyframeConstraintParameter::CMarloKeyframeConstraintParameter(CMarloUserDataXmlImpl*,
                                                                     const GUID&) {}

CMarloKeyframeConstraintParameter::~CMarloKeyframeConstraintParameter() {}

CQvVukVariant CMarloKeyframeConstraintParameter::Key(int) const { return {}; }

CZVK_XMLNode* CMarloKeyframeConstraintParameter::ChildNode(int) const { return nullptr; }

CZVK_XMLNode* CMarloKeyframeConstraintParameter::FindChildNode(const CQvVukVariant&, int) {
  return nullptr;
}

void CMarloKeyframeConstraintParameter::ForgetNodes() {}

bool CMarloKeyframeConstraintParameter::operator==(Marlo2SDK::IMarloKeyframeConstraintParameter&) {
  return false;
}

bool CMarloKeyframeConstraintParameter::operator!=(Marlo2SDK::IMarloKeyframeConstraintParameter&) {
  return false;
}

bool CMarloKeyframeConstraintParameter::CopyFrom(Marlo2SDK::IMarloKeyframeConstraintParameter&) {
  return false;
}

bool CMarloKeyframeConstraintParameter::Enabled() const { return false; }

void CMarloKeyframeConstraintParameter::SetEnabled(bool) {}

GUID CMarloKeyframeConstraintParameter::ConstraintId() const { return {}; }

int CMarloKeyframeConstraintParameter::Weight() const { return 0; }

void CMarloKeyframeConstraintParameter::SetWeight(int) {}

double CMarloKeyframeConstraintParameter::Param() const { return 0; }

void CMarloKeyframeConstraintParameter::SetParam(double) {}

Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*
CMarloKeyframeConstraintParameter::Tweening() {
  return nullptr;
}

void* CMarloKeyframeConstraintParameter::EVF(const wchar_t*, void*) { return nullptr; }
