#pragma once

// The wrapper of one viewport: the host face over the viewport
// (CZVKQvViewWrapper) combined with the entity side of views, whose settings
// and constraints are the view kinds. Handles of a host view's main viewport
// share it through the core's view wrapper map; handles of any other
// viewport each own one.

#include <XG_Viewport.h>
#include <windows.h>

#include "CZVKQvViewWrapper.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloEntityWrapper.h"

class CMarloViewConstraints;
class CMarloViewProperties;

class CMarloViewWrapper : public CZVKQvViewWrapper<CMarloEntityUserData>,
                          public CMarloEntityWrapper<CMarloEntityUserData> {
 public:
  using HostFaceBase = CZVKQvViewWrapper<CMarloEntityUserData>;

  // Bound to the main viewport of the host view with the viewport id.
  CMarloViewWrapper(const GUID& viewportId, const GUID& animationId);
  // Bound to a viewport outside any view, which the caller keeps alive;
  // answers for id when it is not nil, else for the viewport's id.
  CMarloViewWrapper(XG_Viewport* viewport, const GUID& animationId, const GUID& id = GUID());
  // The entity part goes first, then the host face commits.
  ~CMarloViewWrapper() override;

  IZVKQvWrapper<CMarloEntityUserData>& TypedHostFace() override { return *this; }
  using HostFaceBase::Id;

  // The members forget the nodes they read, the document holds product data
  // and the core wakes.
  void OnBeforeModification() override;
  // The data on the working copy, with the shown set in it (not while a
  // commit runs).
  CMarloEntityUserData* UserDataToWrite() override;

  // The members, made on first use; the same objects as Properties and
  // Constraints.
  CMarloViewProperties* ViewProperties();
  CMarloViewConstraints* ViewConstraints();
  Marlo2SDK::IMarloProperties* Properties() override;
  Marlo2SDK::IMarloConstraints* Constraints() override;

  // The viewport as readers see it (the working copy's while one exists).
  const XG_Viewport* Viewport() const { return ThingToRead(); }

 protected:
  CMarloProperties* NewProperties() override;
  CMarloConstraints* NewConstraints() override;
};
