/*
 * The helpers here keep nothing between calls. The scope asks for the document's properties when
 * it opens and again when it closes, carrying just the earlier mode across, and both conversions
 * read one table, so its order is the option order.
 */
#include "panels/MarloPanelHelpers.h"

#include <XG_SimpleArray.h>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

// The UI's undo records are named by its own texts.
CZVKString MarloUndoRecordTitle(int textId) {
  return MarloUI().LocalizedString(static_cast<UINT>(textId));
}

// Without a document there is no mode to switch, and none to switch back.
CMarloAnimationEnableScope::CMarloAnimationEnableScope() : m_wasOn(true) {
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
  if (properties == nullptr) return;
  m_wasOn = properties->AnimateMode();
  if (!m_wasOn) properties->SetAnimateMode(true);
}

// No pointer to the properties is kept, since the document may have gone by now; then there is
// nothing to switch back.
CMarloAnimationEnableScope::~CMarloAnimationEnableScope() {
  if (m_wasOn) return;
  Marlo2SDK::CMarloDocument document;
  if (Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties())
    properties->SetAnimateMode(false);
}

namespace {

// Transform types in the order of the option lists (pivot section, IK command).
constexpr int kTransformTypes[] = {1, 2, 4, 8, 12};
constexpr int kOptionCount = static_cast<int>(sizeof kTransformTypes / sizeof kTransformTypes[0]);

}  // namespace

// Type 8 sits fourth in the table and gives 3; type 3 is not in it and gives -1.
int TransformTypeToOptionIndex(int transformType) {
  for (int index = 0; index < kOptionCount; ++index) {
    if (kTransformTypes[index] == transformType) return index;
  }
  return -1;
}

// The -1 of a failed lookup is caught by the range test, so it gives 0 instead of reading before
// the table.
int OptionIndexToTransformType(int optionIndex) {
  return optionIndex >= 0 && optionIndex < kOptionCount ? kTransformTypes[optionIndex] : 0;
}

int NormalizeConstraintMode(int targetType) {
  return targetType >= 1 && targetType <= 3 ? targetType : 0;
}

bool AnyKeyframeHoldsAParameter(Marlo2SDK::IMarloKeyframes& keyframes) {
  // The list keeps its own place in the walk; without the reset a walk that stopped early, as this
  // one can, would resume midway.
  keyframes.ResetKeyframeEnumerator();
  while (Marlo2SDK::IMarloKeyframe* keyframe = keyframes.NextKeyframe()) {
    keyframe->ResetParameterEnumerator();
    if (keyframe->NextParameter() != nullptr) return true;
  }
  return false;
}

void DeleteAllKeyframes(Marlo2SDK::IMarloKeyframes& keyframes) {
  XG_SimpleArray<int> ticks;
  // The ticks are gathered in a separate array first, so the deletions cannot disturb the loop.
  keyframes.KeyframeTicks(GUID{}, ticks, false);
  for (int i = 0; i < ticks.Count(); ++i) keyframes.DeleteKeyframe(ticks[i]);
}
