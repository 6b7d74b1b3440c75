#include "panels/MarloPanelHelpers.h"

#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

// The UI's undo records are named by its own texts.
CZVKString MarloUndoRecordTitle(int textId) {
  return MarloUI().LocalizedString(static_cast<UINT>(textId));
}

CMarloAnimationEnableScope::CMarloAnimationEnableScope() {}
CMarloAnimationEnableScope::~CMarloAnimationEnableScope() {}

int TransformTypeToOptionIndex(int transformType) {
  (void)transformType;
  return -1;
}
int OptionIndexToTransformType(int optionIndex) {
  (void)optionIndex;
  return 0;
}
int NormalizeConstraintMode(int targetType) {
  (void)targetType;
  return 0;
}
