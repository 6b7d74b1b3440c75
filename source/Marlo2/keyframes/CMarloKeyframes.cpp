// STUB: replaced by the real implementation.
#include "CMarloKeyframes.h"

#include <type_traits>

CMarloKeyframes::CMarloKeyframes(CMarloUserDataXmlImpl*) {}

CMarloKeyframes::~CMarloKeyframes() {}

CQvVukVariant CMarloKeyframes::Key(int) const { return {}; }

CZVK_XMLNode* CMarloKeyframes::FindChildNode(const CQvVukVariant&, int) { return nullptr; }

bool CMarloKeyframes::operator==(Marlo2SDK::IMarloKeyframes&) { return false; }

bool CMarloKeyframes::operator!=(Marlo2SDK::IMarloKeyframes&) { return false; }

bool CMarloKeyframes::CopyFrom(Marlo2SDK::IMarloKeyframes&) { return false; }

Marlo2SDK::IMarloKeyframe* CMarloKeyframes::AddKeyframe(int) { return nullptr; }

bool CMarloKeyframes::DeleteKeyframe(int) { return false; }

Marlo2SDK::IMarloKeyframe* CMarloKeyframes::Keyframe(int) { return nullptr; }

void CMarloKeyframes::ResetKeyframeEnumerator() {}

Marlo2SDK::IMarloKeyframe* CMarloKeyframes::NextKeyframe() { return nullptr; }

bool CMarloKeyframes::MoveKeyframe(int, int) { return false; }

bool CMarloKeyframes::CopyKeyframe(int, int) { return false; }

bool CMarloKeyframes::MergeKeyframe(int, int) { return false; }

int CMarloKeyframes::KeyframeCount(const GUID&) { return 0; }

int CMarloKeyframes::KeyframeTicks(const GUID&, XG_SimpleArray<int>&, bool) { return 0; }

int CMarloKeyframes::KeyframeList(const GUID&, XG_SimpleArray<Marlo2SDK::IMarloKeyframe*>&, bool) {
  return 0;
}

bool CMarloKeyframes::TweenedValueAndWeighting(double, const GUID&, CQvVukVariant&, double&) {
  return false;
}

CQvVukVariant CMarloKeyframes::TweenedValue(double, const GUID&) { return {}; }

void* CMarloKeyframes::EVF(const wchar_t*, void*) { return nullptr; }
