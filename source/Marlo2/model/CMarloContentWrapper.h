#pragma once

// The wrapper of one render content: the kit-facing content wrapper over the
// content user data, combined with the entity side that serves the shown
// animation set to the settings, keyframes, constraints and expressions. The
// settings are the plain entity settings (a content has no placement).

#include <windows.h>

#include "CMarloContentUserData.h"
#include "CMarloEntityWrapper.h"
#include "CZVKQvVukContentWrapper.h"

class CQvVukContent;

class CMarloContentWrapper : public CZVKQvVukContentWrapper<CMarloContentUserData>,
                             public CMarloEntityWrapper<CMarloContentUserData> {
 public:
  // Shows the given animation set (the nil id: the active set on first use).
  CMarloContentWrapper(CQvVukContent& content, const GUID& animationId);
  // The entity side goes first, then the content side commits.
  ~CMarloContentWrapper() override;

  int Kind() const override { return kContentKind; }
  // The members look their nodes up again, then the common step.
  void OnBeforeModification() override;
  // The content side's data, with a node for the shown set.
  CMarloContentUserData* ModifiableUserData() override;

  IZVKQvWrapper<CMarloContentUserData>& TypedHostFace() override { return *this; }
};
