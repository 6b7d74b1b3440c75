#include "CMarloContentWrapper.h"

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
