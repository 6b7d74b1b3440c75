/*
 * Wide strings that spell the tags and attributes of the stored XML. A writer and a reader that
 * use the same constant cannot drift apart in spelling. Each one is an inline constexpr array, so
 * sources that include the header share one definition and nothing has to be built before first
 * use. The array turns into the const wchar_t* that a call such as AppendChildElement takes, while
 * its sizeof counts the closing null too.
 */
#pragma once

// The names of the elements and attributes that the core's stored data uses in
// more than one place. Model files hold them, so they never change.

namespace MarloStoredNames {

inline constexpr wchar_t kXmlRoot[] = L"xml";
inline constexpr wchar_t kMarloData[] = L"marlo_data";
inline constexpr wchar_t kVersionTag[] = L"version";
// Differs from the next name by one letter. The plural and the singular are separate tags, and the
// compiler cannot notice when one is used for the other.
inline constexpr wchar_t kAnimations[] = L"animations";
inline constexpr wchar_t kAnimation[] = L"animation";
inline constexpr wchar_t kAnimationId[] = L"animation_id";
inline constexpr wchar_t kAnimationName[] = L"animation_name";
inline constexpr wchar_t kProperties[] = L"properties";
inline constexpr wchar_t kKeyframes[] = L"keyframes";
inline constexpr wchar_t kExpressions[] = L"expressions";
inline constexpr wchar_t kConstraints[] = L"constraints";
inline constexpr wchar_t kConstraintTo[] = L"constraint_to";
inline constexpr wchar_t kEnabled[] = L"enabled";
inline constexpr wchar_t kRotateInWcs[] = L"rotate_in_wcs";
inline constexpr wchar_t kParentUuid[] = L"parent_uuid";
inline constexpr wchar_t kObjectXform[] = L"object_xform";
inline constexpr wchar_t kAnimationXform[] = L"animation_xform";
inline constexpr wchar_t kLockedToPivot[] = L"locked_to_pivot";
inline constexpr wchar_t kGlobalConstraintTarget[] = L"global_constraint_target";
inline constexpr wchar_t kGlobalConstraintTargetType[] = L"global_constraint_target_type";
inline constexpr wchar_t kAnimationProperties[] = L"animation_properties";
inline constexpr wchar_t kWeight[] = L"weight";
inline constexpr wchar_t kType[] = L"type";
inline constexpr wchar_t kId[] = L"id";
inline constexpr wchar_t kName[] = L"name";
inline constexpr wchar_t kParam[] = L"param";
inline constexpr wchar_t kTweening[] = L"tweening";
inline constexpr wchar_t kWeighting[] = L"weighting";
inline constexpr wchar_t kValue[] = L"value";
inline constexpr wchar_t kTarget[] = L"target";
inline constexpr wchar_t kTransformType[] = L"transform_type";
inline constexpr wchar_t kShowPivot[] = L"show_pivot";
// Spelt without an apostrophe, which an XML name may not hold.
inline constexpr wchar_t kActsOnChildsPivot[] = L"acts_on_childs_pivot";
inline constexpr wchar_t kControlsMotion[] = L"controls_motion";
inline constexpr wchar_t kControlsRotation[] = L"controls_rotation";
inline constexpr wchar_t kControlsScaling[] = L"controls_scaling";
inline constexpr wchar_t kControlsLooping[] = L"controls_looping";

}  // namespace MarloStoredNames
