/*
 * Serves the document's settings, keyframes, constraints and expressions for one animation set,
 * either a given one or the data's current one. Each member getter first goes through
 * FollowShownSet, which compares the set now shown with the one the members were read from and
 * drops them when it differs. Changes to the data pass through ModifiableUserData and
 * OnBeforeModification, which name the undo step and let go of cached nodes.
 */
#include "model/CMarloDocumentWrapper.h"

#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentProperties.h"

namespace {

constexpr int kDetachedUndoNameText = 500;
constexpr int kUndoNameText = 501;

CZVKString Text(int id) { return LocalizedStrings().LookupString(id); }

}  // namespace

CMarloDocumentWrapper::CMarloDocumentWrapper(Location& location, const wchar_t* undoName,
                                             bool recordUndo)
    : CZVKQvDocumentDataWrapper<CMarloDocumentUserData>(location, undoName, recordUndo),
      CMarloEntityWrapper<CMarloDocumentUserData>(GUID()) {
  // No set has been given yet, so this records the data's current set and the first getter call
  // drops nothing.
  m_membersSet = AnimationId();
}

// The temporary text lives until the delegated constructor returns, so the name is valid
// throughout that call.
CMarloDocumentWrapper::CMarloDocumentWrapper(Location& location)
    : CMarloDocumentWrapper(location, Text(kDetachedUndoNameText).AsWide(), true) {}

CMarloDocumentWrapper::~CMarloDocumentWrapper() = default;

GUID CMarloDocumentWrapper::Id() const {
  return const_cast<CMarloDocumentWrapper*>(this)->AnimationId();
}

GUID CMarloDocumentWrapper::AnimationId() {
  // A given set wins even when the data's current set changes later. Without one, missing user
  // data yield the nil id.
  if (m_givenSet != GUID()) return m_givenSet;
  const CMarloDocumentUserData* data = UserData(true);
  return data != nullptr ? data->CurrentAnimationId() : GUID();
}

// Passing the nil id returns to following the current set.
void CMarloDocumentWrapper::SetAnimationId(const GUID& animationId) {
  m_givenSet = animationId;
  CMarloEntityWrapper<CMarloDocumentUserData>::SetAnimationId(animationId);
}

void CMarloDocumentWrapper::DeleteAnimation(const GUID& animationId) {
  // Both facts are taken before the base call, since afterwards the set is gone. Members are
  // dropped only if the set was shown, existed and really disappeared.
  const bool shown = animationId == AnimationId();
  const bool existed = HasAnimation(animationId);
  CMarloEntityWrapper<CMarloDocumentUserData>::DeleteAnimation(animationId);
  if (shown && existed && !HasAnimation(animationId)) DropMembers();
}

CMarloDocumentUserData* CMarloDocumentWrapper::ModifiableUserData() {
  // The name must be set before the base call hands out data to modify.
  if (UndoName().Length() == 0) SetUndoName(Text(kUndoNameText).AsWide());
  return CZVKQvDocumentDataWrapper<CMarloDocumentUserData>::ModifiableUserData();
}

void CMarloDocumentWrapper::OnBeforeModification() {
  // Nodes are forgotten even when no undo is recorded, because the modification can still replace
  // them.
  ForgetMemberNodes();
  if (RecordsUndo()) BeforeModification();
}

void CMarloDocumentWrapper::UndoModification() {
  CZVKQvDocumentDataWrapper<CMarloDocumentUserData>::UndoModification();
  DropMembers();
}

// If the members were read from set A and B is now current, the first getter drops them and
// records B; the next getter finds B equal and keeps what was read since.
void CMarloDocumentWrapper::FollowShownSet() {
  const GUID shown = AnimationId();
  if (shown == m_membersSet) return;
  DropMembers();
  m_membersSet = shown;
}

Marlo2SDK::IMarloProperties* CMarloDocumentWrapper::Properties() {
  FollowShownSet();
  return CMarloEntityWrapper<CMarloDocumentUserData>::Properties();
}

Marlo2SDK::IMarloKeyframes* CMarloDocumentWrapper::Keyframes() {
  FollowShownSet();
  return CMarloEntityWrapper<CMarloDocumentUserData>::Keyframes();
}

Marlo2SDK::IMarloConstraints* CMarloDocumentWrapper::Constraints() {
  FollowShownSet();
  return CMarloEntityWrapper<CMarloDocumentUserData>::Constraints();
}

Marlo2SDK::IMarloExpressions* CMarloDocumentWrapper::Expressions() {
  FollowShownSet();
  return CMarloEntityWrapper<CMarloDocumentUserData>::Expressions();
}

void CMarloDocumentWrapper::SharedWrapperReadsAgain() {
  // Asks only for an existing shared wrapper; without one there are no members to refresh.
  if (CMarloDocumentWrapper* shared = CMarloDocumentWrapperRef::SharedWrapper())
    shared->DropMembers();
}

CMarloProperties* CMarloDocumentWrapper::NewProperties() {
  return new CMarloDocumentProperties(*this);
}

CMarloDocumentWrapperRef::CMarloDocumentWrapperRef(bool recordUndo)
    : CZVKQvDocumentDataWrapperRef<CMarloDocumentWrapper, CMarloDocumentUserData>(
          CoreContext().DocumentDataLocation(), L"", recordUndo) {}
