#include "model/CMarloLayerWrapper.h"

CMarloLayerWrapper::CMarloLayerWrapper(XG_Layer& layer, unsigned int docSerial,
                                       const GUID& animationId)
    : CZVKQvLayerWrapper<CMarloEntityUserData>(layer, docSerial),
      CMarloEntityWrapper<CMarloEntityUserData>(animationId) {}

CMarloLayerWrapper::~CMarloLayerWrapper() = default;

void CMarloLayerWrapper::OnBeforeModification() {
  // The members may hold nodes of the record as it was before the copy (or of
  // data just detached): they look them up again.
  ForgetMemberNodes();
  BeforeModification();
}

CMarloEntityUserData* CMarloLayerWrapper::ModifiableUserData() {
  CMarloEntityUserData* data = CZVKQvLayerWrapper<CMarloEntityUserData>::ModifiableUserData();
  // While a commit runs, writable access must not animate the layer again.
  if (data != nullptr && !IsCommitting()) data->AddAnimation(AnimationId());
  return data;
}
