#pragma once

// Lists the animatable properties of a kind of entity.

#include <windows.h>

#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CMarloSdkBase.h"
#include "Marlo2Export.h"
#include "XG_SimpleArray.h"

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloAnimatableProperties : public CMarloSdkBase {
 public:
  // Appends the property ids of a kind (3 for a named view). source is a mask:
  // with BuiltIn in it only built-in ids are listed, otherwise with Registered
  // the render kit's properties of the kind. combinedTranslation lists the
  // translation as one 3-D property instead of its three components.
  void Properties(XG_SimpleArray<GUID>& ids, CMarloEntity::eEntityType kind,
                  CMarloAnimatableProperty::eParamSource source, bool combinedTranslation,
                  bool unused) const;

  // Whether the id is registered with the render kit or one of the built-in
  // ids that callers look up; the translation components, the combined
  // rotation and scale, the spherical camera location and the camera direction
  // are left out.
  bool FindProperty(const GUID& id) const;
};

}  // namespace Marlo2SDK
