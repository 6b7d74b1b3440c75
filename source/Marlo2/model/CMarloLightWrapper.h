#pragma once

// The wrapper of one light of the host document's light table: the host face
// over the light record (CZVKQvLightWrapper) combined with the entity side of
// solid things, so a light has object settings and object constraints like an
// object. Every handle of the light shares it through the core's light
// wrapper map.

#include <windows.h>

#include "CZVKQvTableObjectWrapper.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloSolidEntityWrapper.h"

class CMarloLightWrapper : public CZVKQvLightWrapper<CMarloEntityUserData>,
                           public CMarloSolidEntityWrapper {
 public:
  // Bound to a light of the table of the document with the serial number, or
  // to a temporary light (table index -1) that the caller keeps alive; shows
  // the given animation set.
  CMarloLightWrapper(XG_Light& light, unsigned int docSerial, const GUID& animationId);
  // The solid part goes first, then the host face commits.
  ~CMarloLightWrapper() override;

  IZVKQvWrapper<CMarloEntityUserData>& TypedHostFace() override { return *this; }
  void OnBeforeModification() override;
  // The light's data with the shown set in it. A set new to a light of the
  // active document starts with its pivot frame at the centre of the light
  // and locked to it; an unnamed light gets the next object name. Data that
  // does not take the set changes neither.
  CMarloEntityUserData* ModifiableUserData() override;
};
