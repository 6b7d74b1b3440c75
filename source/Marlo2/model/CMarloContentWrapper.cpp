#include "model/CMarloContentWrapper.h"

CMarloContentWrapper::CMarloContentWrapper(CQvVukContent& content, const GUID& animationId)
    : CZVKQvVukContentWrapper<CMarloContentUserData>(content),
      CMarloEntityWrapper<CMarloContentUserData>(animationId) {}

CMarloContentWrapper::~CMarloContentWrapper() = default;

void CMarloContentWrapper::OnBeforeModification() {
  ForgetMemberNodes();
  BeforeModification();
}

CMarloContentUserData* CMarloContentWrapper::ModifiableUserData() {
  CMarloContentUserData* data =
      CZVKQvVukContentWrapper<CMarloContentUserData>::ModifiableUserData();
  if (data != nullptr) data->AddAnimation(AnimationId());
  return data;
}

void CMarloContentWrapper::RefreshMemberNodes() {
  const CMarloContentUserData* data = UserData(true);
  if (data == m_nodesFrom) return;
  // Data that went while no edit was pending went outside this wrapper: the
  // members' records were read from it too, so they read again. Within
  // an edit the copy is this wrapper's own, and only the nodes are stale.
  const bool goneFromOutside = m_nodesFrom != nullptr && !m_nodesFromCopy && !IsModified();
  m_nodesFrom = data;
  m_nodesFromCopy = IsModified();
  if (goneFromOutside) {
    DropMembers();
  } else {
    ForgetMemberNodes();
  }
}

Marlo2SDK::IMarloProperties* CMarloContentWrapper::Properties() {
  RefreshMemberNodes();
  return CMarloEntityWrapper<CMarloContentUserData>::Properties();
}

Marlo2SDK::IMarloKeyframes* CMarloContentWrapper::Keyframes() {
  RefreshMemberNodes();
  return CMarloEntityWrapper<CMarloContentUserData>::Keyframes();
}

Marlo2SDK::IMarloConstraints* CMarloContentWrapper::Constraints() {
  RefreshMemberNodes();
  return CMarloEntityWrapper<CMarloContentUserData>::Constraints();
}

Marlo2SDK::IMarloExpressions* CMarloContentWrapper::Expressions() {
  RefreshMemberNodes();
  return CMarloEntityWrapper<CMarloContentUserData>::Expressions();
}
