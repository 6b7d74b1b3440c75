#include "model/CMarloViewWrapper.h"

#include "model/CMarloConstraints.h"
#include "model/CMarloViewProperties.h"

CMarloViewWrapper::CMarloViewWrapper(const GUID& viewportId, const GUID& animationId)
    : HostFaceBase(viewportId), CMarloEntityWrapper<CMarloEntityUserData>(animationId) {}

CMarloViewWrapper::CMarloViewWrapper(XG_Viewport* viewport, const GUID& animationId, const GUID& id)
    : HostFaceBase(viewport, id), CMarloEntityWrapper<CMarloEntityUserData>(animationId) {}

CMarloViewWrapper::~CMarloViewWrapper() = default;

void CMarloViewWrapper::OnBeforeModification() {
  // The members may hold nodes of the viewport as it was before the copy (or
  // of data just detached): they look them up again.
  ForgetMemberNodes();
  BeforeModification();
}

CMarloEntityUserData* CMarloViewWrapper::UserDataToWrite() {
  CMarloEntityUserData* data = HostFaceBase::UserDataToWrite();
  // While a commit runs, writable access must not animate the view again.
  if (data != nullptr && !IsCommitting()) data->AddAnimation(AnimationId());
  return data;
}

CMarloProperties* CMarloViewWrapper::NewProperties() { return new CMarloViewProperties(this); }

CMarloConstraints* CMarloViewWrapper::NewConstraints() { return new CMarloViewConstraints(this); }

CMarloViewProperties* CMarloViewWrapper::ViewProperties() {
  return static_cast<CMarloViewProperties*>(PropertiesObject());
}

CMarloViewConstraints* CMarloViewWrapper::ViewConstraints() {
  return static_cast<CMarloViewConstraints*>(ConstraintsObject());
}

// Through the view interfaces, so that callers can take them as the view
// settings and view constraints they are.
Marlo2SDK::IMarloProperties* CMarloViewWrapper::Properties() {
  return static_cast<Marlo2SDK::IMarloViewProperties*>(ViewProperties());
}

Marlo2SDK::IMarloConstraints* CMarloViewWrapper::Constraints() {
  return static_cast<Marlo2SDK::IMarloViewConstraints*>(ViewConstraints());
}
