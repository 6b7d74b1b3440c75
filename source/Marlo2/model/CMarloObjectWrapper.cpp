/*
 * Turns a request for writable user data into an animation set that is ready for use.
 * ModifiableUserData adds the current animation id to the data; when that id is new to the object,
 * InitialiseNewSet writes the placement through ObjectProperties and the name through
 * WorkingAttributes. Both constructors first tie in the phantom class registration, and Live looks
 * a wrapper up in the core's map without making one.
 */
#include "model/CMarloObjectWrapper.h"

#include <COrvexInstanceObject.h>
#include <XG_Xform.h>

#include "base/CMarloCoreContext.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloPhantomObject.h"
#include "model/MarloDocumentState.h"
#include "shared/MarloHostLookups.h"

namespace {

// Referencing the phantom classes here keeps their registration in every
// link that makes object wrappers, static libraries included.
void EnsurePhantomClasses() {
  static const bool registered = MarloPhantomClassesRegistered();
  (void)registered;
}

}  // namespace

CMarloObjectWrapper::CMarloObjectWrapper(const COrvexObject* object, int mode)
    : HostFaceBase(object, mode) {
  EnsurePhantomClasses();
}

CMarloObjectWrapper::CMarloObjectWrapper(const COrvexDoc* doc,
                                         const COrvexObjectAttributes* attributes)
    : HostFaceBase(doc, attributes) {
  EnsurePhantomClasses();
}

CMarloObjectWrapper::~CMarloObjectWrapper() = default;

void CMarloObjectWrapper::OnBeforeModification() {
  ForgetMemberNodes();
  BeforeModification();
}

CMarloEntityUserData* CMarloObjectWrapper::ModifiableUserData() {
  const GUID animationId = AnimationId();
  // Asked before AddAnimation runs, since afterwards a new set could no longer be told from an old
  // one.
  const bool hadSet = HasAnimation(animationId);
  CMarloEntityUserData* data = HostFaceBase::ModifiableUserData();
  // While a commit runs the data is taken as it is: an un-animation being
  // committed must not animate the object again.
  if (data == nullptr || IsCommitting()) return data;
  data->AddAnimation(animationId);
  if (hadSet || data->FindAnimation(animationId) == nullptr) return data;
  InitialiseNewSet();
  // Fetches the data afresh after the placement was written. The set is found this time, so the
  // call ends at the check above and the placement is not written twice.
  return ModifiableUserData();
}

void CMarloObjectWrapper::InitialiseNewSet() {
  if (const COrvexObject* object = LookupObjectById(Id())) {
    CMarloObjectProperties* properties = ObjectProperties();
    properties->SetAnimationXform(XG_Xform::IdentityTransformation);
    XG_Xform pivotFrame = XG_Xform::IdentityTransformation;
    if (const COrvexInstanceObject* instance = COrvexInstanceObject::Cast(object)) {
      pivotFrame = instance->InstanceXform();
    } else {
      const XG_3dPoint centre = object->BoundingBox().Center();
      // A pure move with unturned axes: a box from (0,0,0) to (4,2,6) gives a pivot frame at
      // (2,1,3).
      pivotFrame.Translation(centre.x, centre.y, centre.z);
    }
    properties->SetObjectXform(pivotFrame);
    properties->SetLockedToPivot(true);
  }
  COrvexObjectAttributes* attributes = WorkingAttributes();
  if (attributes != nullptr && attributes->Name().IsEmpty()) {
    attributes->SetName(MarloNextObjectName());
  }
}

CMarloObjectWrapper* CMarloObjectWrapper::Live(const COrvexObject& object) {
  const XG_ObjectType type = object.ObjectType();
  if (type == XG_LightObject || type == ORVEX_PHANTOM_OBJECT) return nullptr;
  return CoreContext().ObjectWrapperMap().Find(object.ModelObjectId());
}
