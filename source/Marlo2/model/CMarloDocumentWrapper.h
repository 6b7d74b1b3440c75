#pragma once

// The wrapper of the document's animation data: the document-data wrapper
// over the core's document user data (one undo step per wrapper lifetime)
// combined with the entity side that serves the document's settings,
// keyframes, constraints and expressions of the current animation set.
// Handles of the document share one process-wide wrapper through
// CMarloDocumentWrapperRef; a detached copy of the document has a wrapper of
// its own over its own location.

#include <windows.h>

#include "CZVKQvDocumentDataWrapper.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityWrapper.h"

class CMarloDocumentWrapper : public CZVKQvDocumentDataWrapper<CMarloDocumentUserData>,
                              public CMarloEntityWrapper<CMarloDocumentUserData> {
 public:
  using Location = CZVKQvDocumentDataLocation<CMarloDocumentUserData>;

  // Used by the reference.
  CMarloDocumentWrapper(Location& location, const wchar_t* undoName, bool recordUndo);
  // A wrapper of its own: the undo step is named by text 500 and recorded.
  explicit CMarloDocumentWrapper(Location& location);
  // The entity part goes first, then the undo step is recorded.
  ~CMarloDocumentWrapper() override;

  IZVKQvWrapper<CMarloDocumentUserData>& TypedHostFace() override { return *this; }
  // The shown animation set.
  GUID Id() const override;
  // The document always shows the current animation set of its data, unless
  // a set was given.
  GUID AnimationId() override;
  void SetAnimationId(const GUID& animationId) override;
  // Deleting the shown set also has the members read from its node read
  // again: the entity side knows the shown set only when it was given one.
  void DeleteAnimation(const GUID& animationId) override;
  // Names the undo step (text 501) when nobody named it.
  CMarloDocumentUserData* ModifiableUserData() override;
  // The members' nodes are looked up again (the render settings' too).
  void OnBeforeModification() override;
  // The data put back replace the tree the members were read from: they read
  // again.
  void UndoModification() override;

  // The members read the set shown when they were last asked for: asked for
  // after the current set changed, they read the new one.
  Marlo2SDK::IMarloProperties* Properties() override;
  Marlo2SDK::IMarloKeyframes* Keyframes() override;
  Marlo2SDK::IMarloConstraints* Constraints() override;
  Marlo2SDK::IMarloExpressions* Expressions() override;

  // Told after the host undid or redid a step of the core's document data:
  // the members of the process-wide wrapper, when one lives, read the data
  // put back.
  static void SharedWrapperReadsAgain();

 protected:
  CMarloProperties* NewProperties() override;

 private:
  // Has the members read again when the shown set is no longer the one they
  // read.
  void FollowShownSet();

  // The set given to SetAnimationId; nil follows the current set.
  GUID m_givenSet = GUID();
  // The set the members read.
  GUID m_membersSet = GUID();
};

// A reference on the process-wide wrapper over the core's live document
// data. It brings no undo name, so the wrapper's own (text 501) applies
// unless a caller names the step first.
class CMarloDocumentWrapperRef
    : public CZVKQvDocumentDataWrapperRef<CMarloDocumentWrapper, CMarloDocumentUserData> {
 public:
  explicit CMarloDocumentWrapperRef(bool recordUndo = true);
};
