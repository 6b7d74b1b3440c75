#include "model/CMarloLightWrapper.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_Xform.h>

#include "model/CMarloObjectProperties.h"
#include "model/MarloDocumentState.h"

CMarloLightWrapper::CMarloLightWrapper(XG_Light& light, unsigned int docSerial,
                                       const GUID& animationId)
    : CZVKQvLightWrapper<CMarloEntityUserData>(light, docSerial),
      CMarloSolidEntityWrapper(animationId) {}

CMarloLightWrapper::~CMarloLightWrapper() = default;

void CMarloLightWrapper::OnBeforeModification() {
  // The members may hold nodes of the record as it was before the copy (or of
  // data just detached): they look them up again.
  ForgetMemberNodes();
  BeforeModification();
}

CMarloEntityUserData* CMarloLightWrapper::ModifiableUserData() {
  COrvexDoc* active = OrvexApp().ActiveDoc();
  if (active == nullptr || BoundEntry() == nullptr) return nullptr;
  const GUID animationId = AnimationId();
  const bool hadSet = HasAnimation(animationId);
  CMarloEntityUserData* data = CZVKQvLightWrapper<CMarloEntityUserData>::ModifiableUserData();
  // While a commit runs, writable access must not animate the light again.
  if (data == nullptr || IsCommitting()) return data;
  data->AddAnimation(animationId);
  // Data that cannot take the set (a kept record of a newer format, text
  // that did not read) leaves the light un-animated: it keeps its name.
  if (hadSet || data->FindAnimation(animationId) == nullptr) return data;

  const COrvexLightTable& table = active->LightTable();
  const int index = table.FindLight(Id(), true);
  if (index >= 0) {
    CMarloObjectProperties* properties = ObjectProperties();
    properties->SetAnimationXform(XG_Xform::IdentityTransformation);
    XG_Xform pivot;
    pivot.Translation(table[index].BoundingBox().Center() - XG_3dPoint(0.0, 0.0, 0.0));
    properties->SetObjectXform(pivot);
    properties->SetLockedToPivot(true);
  }
  if (auto* light = XG_Light::Cast(CurrentEntryForWriting())) {
    if (light->Name().IsEmpty()) light->SetName(MarloNextObjectName());
  }
  return data;
}
