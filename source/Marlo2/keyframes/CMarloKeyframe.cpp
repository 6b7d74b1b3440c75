// STUB: replaced by the real implementation.
#include "CMarloKeyframe.h"

#include <type_traits>

CMarloKeyframe::CMarloKeyframe(CMarloUserDataXmlImpl*, int) {}

CMarloKeyframe::~CMarloKeyframe() {}

CQvVukVariant CMarloKeyframe::Key(int) const { return {}; }

CZVK_XMLNode* CMarloKeyframe::FindChildNode(const CQvVukVariant&, int) { return nullptr; }

bool CMarloKeyframe::operator==(Marlo2SDK::IMarloKeyframe&) { return false; }

bool CMarloKeyframe::operator!=(Marlo2SDK::IMarloKeyframe&) { return false; }

bool CMarloKeyframe::CopyFrom(Marlo2SDK::IMarloKeyframe&) { return false; }

Marlo2SDK::IMarloKeyframeParameter* CMarloKeyframe::Parameter(const GUID&) { return nullptr; }

Marlo2SDK::IMarloKeyframeParameter* CMarloKeyframe::AddParameter(const GUID&) { return nullptr; }

bool CMarloKeyframe::DeleteParameter(const GUID&) { return false; }

void CMarloKeyframe::ResetParameterEnumerator() {}

Marlo2SDK::IMarloKeyframeParameter* CMarloKeyframe::NextParameter() { return nullptr; }

int CMarloKeyframe::Tick() const { return 0; }

Marlo2SDK::IMarloKeyframeConstraintParameter* CMarloKeyframe::ConstraintParameter(const GUID&) {
  return nullptr;
}

Marlo2SDK::IMarloKeyframeConstraintParameter* CMarloKeyframe::AddConstraintParameter(const GUID&) {
  return nullptr;
}

bool CMarloKeyframe::DeleteConstraintParameter(const GUID&) { return false; }

void CMarloKeyframe::ResetConstraintParameterEnumerator() {}

Marlo2SDK::IMarloKeyframeConstraintParameter* CMarloKeyframe::NextConstraintParameter() {
  return nullptr;
}

void* CMarloKeyframe::EVF(const wchar_t*, void*) { return nullptr; }
