#pragma once

// The wrapper of one host object: the host face over the object's attributes
// (mode 1) combined with the entity side of solid things. Every handle of the
// object shares it through the core's object wrapper map; the last one to go
// commits the working copy of the attributes into the document.
//
// Writable access gives an object that is new to the shown animation set its
// starting placement: no animation transform, its pivot frame at the centre
// of its box (a block instance: at the instance transform), locked to the
// pivot, and a generated name when it has none.

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectAttributes.h>
#include <windows.h>

#include "CZVKQvObjectWrapper.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloSolidEntityWrapper.h"

class CMarloObjectWrapper : public CZVKQvObjectWrapper<CMarloEntityUserData>,
                            public CMarloSolidEntityWrapper {
 public:
  using HostFaceBase = CZVKQvObjectWrapper<CMarloEntityUserData>;

  CMarloObjectWrapper(const COrvexObject* object, int mode);
  // Always mode 1, in the document.
  CMarloObjectWrapper(const COrvexDoc* doc, const COrvexObjectAttributes* attributes);
  // The solid part goes first, then the host face commits.
  ~CMarloObjectWrapper() override;

  // The members forget the nodes of the data as it was, then the common
  // before-modification step.
  void OnBeforeModification() override;
  // Also ensures the shown set in the data; a set new to the object gets its
  // starting placement (not while a commit runs).
  CMarloEntityUserData* ModifiableUserData() override;

  IZVKQvWrapper<CMarloEntityUserData>& TypedHostFace() override { return *this; }
  using HostFaceBase::Id;

  // The wrapper that the object's handles share, when one lives now; null
  // when none does, and for lights and phantoms, whose handles bind to other
  // things. Finding it takes no reference: it serves reads that end before a
  // handle can go, which would otherwise make and drop a handle of their own.
  static CMarloObjectWrapper* Live(const COrvexObject& object);

 private:
  // The starting placement of a set new to the object.
  void InitialiseNewSet();
};
