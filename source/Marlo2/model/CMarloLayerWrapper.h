#pragma once

// The wrapper of one layer of the host document's layer table: the host face
// over the layer record (CZVKQvLayerWrapper) combined with the plain entity
// side (a layer has no placement, so plain settings and constraints). Every
// handle of the layer shares it through the core's layer wrapper map.

#include <windows.h>

#include "CZVKQvTableObjectWrapper.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloEntityWrapper.h"

class CMarloLayerWrapper : public CZVKQvLayerWrapper<CMarloEntityUserData>,
                           public CMarloEntityWrapper<CMarloEntityUserData> {
 public:
  // Bound to a layer of the table of the document with the serial number, or
  // to a temporary layer (table index -1) that the caller keeps alive; shows
  // the given animation set.
  CMarloLayerWrapper(XG_Layer& layer, unsigned int docSerial, const GUID& animationId);
  // The entity part goes first, then the host face commits.
  ~CMarloLayerWrapper() override;

  IZVKQvWrapper<CMarloEntityUserData>& TypedHostFace() override { return *this; }
  void OnBeforeModification() override;
  // The layer's data with the shown set in it.
  CMarloEntityUserData* ModifiableUserData() override;
};
