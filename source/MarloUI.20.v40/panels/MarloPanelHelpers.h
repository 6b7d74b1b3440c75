#pragma once

// Small pieces the property sections, editors and commands share: a scoped
// switch of the document's animate mode, the conversions between an
// object's transform type and its place in an option list, and the keyframe
// clean-ups of the sections.

namespace Marlo2SDK {
class IMarloKeyframes;
}

// Switches the active document's animate mode on for the scope when it was
// off, and off again at the end; a mode that was on stays on.
class CMarloAnimationEnableScope {
 public:
  CMarloAnimationEnableScope();
  ~CMarloAnimationEnableScope();
  CMarloAnimationEnableScope(const CMarloAnimationEnableScope&) = delete;
  CMarloAnimationEnableScope& operator=(const CMarloAnimationEnableScope&) = delete;

 private:
  bool m_wasOn = false;
};

// Transform type 1, 2, 4, 8, 12 to the option index 0..4; anything else -1.
int TransformTypeToOptionIndex(int transformType);
// Option index 0..4 to the transform type; anything else 0.
int OptionIndexToTransformType(int optionIndex);
// A global-constraint target type: 1, 2 and 3 stay, anything else is 0.
int NormalizeConstraintMode(int targetType);

// Whether a keyframe of the list holds a parameter (constraint parameters do
// not count).
bool AnyKeyframeHoldsAParameter(Marlo2SDK::IMarloKeyframes& keyframes);
// Deletes every keyframe of the list.
void DeleteAllKeyframes(Marlo2SDK::IMarloKeyframes& keyframes);
