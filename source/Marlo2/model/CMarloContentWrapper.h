#pragma once

// The wrapper of one render content: the kit-facing content wrapper over the
// content user data, combined with the entity side that serves the shown
// animation set to the settings, keyframes, constraints and expressions. The
// settings are the plain entity settings (a content has no placement).

#include <windows.h>

#include "CZVKQvVukContentWrapper.h"
#include "model/CMarloContentUserData.h"
#include "model/CMarloEntityWrapper.h"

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

  // The members, once their nodes are known to lie in the data the content
  // carries now.
  Marlo2SDK::IMarloProperties* Properties() override;
  Marlo2SDK::IMarloKeyframes* Keyframes() override;
  Marlo2SDK::IMarloConstraints* Constraints() override;
  Marlo2SDK::IMarloExpressions* Expressions() override;

 private:
  // The kit frees a content's data with the content, and whoever attaches
  // data under the same id replaces it, while the members may still hold
  // nodes of it: when the data to read is no longer the one their nodes came
  // from, they look them up again.
  void RefreshMemberNodes();

  const CMarloContentUserData* m_nodesFrom = nullptr;
  // m_nodesFrom was the pending copy of an edit.
  bool m_nodesFromCopy = false;
};
