/*
 * Serves the document's settings for its current animation set as keys of one XML element, and
 * carries the run-time tick and modes beside them. A stored setting is read through a keyed lookup
 * that supplies a default for a missing key, and written through SetValue. Animate mode and the
 * current tick live in the wrapper's user data instead. While the preview count is above 0, the
 * preview state's scrubbing position stands in for that tick, and ending the last preview carries
 * it over. The render settings are a separate object made on demand, so comparison and ForgetNodes
 * bring them in explicitly.
 */
#include "model/CMarloDocumentProperties.h"

#include <cmath>
#include <limits>

#include "CMarloDocument.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "base/MarloMotionMath.h"
#include "base/MarloStoredNames.h"
#include "model/CMarloDocumentAnimationProperties.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/MarloDocumentState.h"
#include "model/MarloPreviewState.h"

using namespace MarloStoredNames;

namespace {

// These names are the keys under which values are stored in the document. Renaming one makes a
// value saved under the old name count as missing, so its getter falls back on the default.
const wchar_t kEntityAnimationLimitsEnabled[] = L"entity_animation_limits_enabled";
const wchar_t kAnimationStartTick[] = L"animation_start_tick";
const wchar_t kAnimationStopTick[] = L"animation_stop_tick";
const wchar_t kAnimationContinuous[] = L"animation_continuous";
const wchar_t kAnimationMode[] = L"animation_mode";
const wchar_t kAnimationLength[] = L"animation_length";
const wchar_t kAnimateInsideBlocks[] = L"animate_inside_blocks";
const wchar_t kUseProxyForObjectAnimation[] = L"use_proxy_for_object_animation";
const wchar_t kUseSmartObjectDragging[] = L"use_smart_object_dragging";
const wchar_t kShowReticleInAnimatedViewport[] = L"show_reticle_in_animated_viewport";
const wchar_t kShowParentChildLinks[] = L"show_parent_child_links";
const wchar_t kShowPivotsForAllObjects[] = L"show_pivots_for_all_objects";
const wchar_t kPivotSize[] = L"pivot_size";
const wchar_t kShowConstraintHeading[] = L"show_constraint_heading";
const wchar_t kShowPivotAndViewPath[] = L"show_pivot_and_view_path";
const wchar_t kPathMarkerType[] = L"path_marker_type";
const wchar_t kPathMarkerGap[] = L"path_marker_gap";
const wchar_t kPrecalculateIk[] = L"precalculate_ik";
const wchar_t kIkPrecalcSamples[] = L"ik_precalc_samples";
const wchar_t kIkEnabled[] = L"ik_enabled";
const wchar_t kShowIkTag[] = L"show_ik_tag";
const wchar_t kShowHiddenDeco[] = L"show_hidden_deco";
const wchar_t kIkTransError[] = L"ik_trans_error";
const wchar_t kIkRotError[] = L"ik_rot_error";
const wchar_t kIkScaleError[] = L"ik_scale_error";

// Used only when a key is missing; the getters do not write them back. Changing one therefore
// changes what a document without that key shows. The length is in seconds.
constexpr int kDefaultAnimationLength = 10;
constexpr int kDefaultPivotSize = 5;
constexpr int kDefaultPathMarkerGap = 10;
constexpr int kDefaultIkPrecalcSamples = 100;

// Playback runs forward (0), backward (1) or forward then backward (2).
int KnownAnimationMode(int mode) { return mode == 1 || mode == 2 ? mode : 0; }
// Two marker kinds, 0 and 1.
int KnownPathMarkerType(int type) { return type == 1 ? 1 : 0; }

// Rounded half up, truncated towards zero; a tick read from a file may lie
// beyond the int range (or be no number), which the cast must not see.
int RoundedTick(double tick) {
  // For example, 4.4 becomes 4.9 and gives 4, while 4.5 becomes 5.0 and gives 5. Below zero, -2.5
  // becomes -2.0 and gives -2.
  const double rounded = tick + 0.5;
  // Tested first because any ordered comparison with NaN is false: it would pass both range checks
  // and reach the cast, whose result is then undefined.
  if (std::isnan(rounded)) return 0;
  // Values at or beyond the limits are clamped, infinities included: 3e9 gives 2147483647 and -3e9
  // gives -2147483648. What is left fits an int after truncation.
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

}  // namespace

// The wrapper serves twice: as the parent binding handed to the base class, and as the reference
// kept for the live user data and for binding the render settings.
CMarloDocumentProperties::CMarloDocumentProperties(CMarloDocumentWrapper& wrapper)
    : CMarloProperties(&wrapper), m_wrapper(wrapper) {}

// Defaulted here and not in the header, which only forward-declares
// CMarloDocumentAnimationProperties: the unique_ptr needs the complete type to delete it.
CMarloDocumentProperties::~CMarloDocumentProperties() = default;

void CMarloDocumentProperties::ForgetNodes() {
  CMarloProperties::ForgetNodes();
  // Null until RenderSettings is first called. There is nothing to forget then, so none is made
  // just for this.
  if (m_animationProperties != nullptr) m_animationProperties->ForgetNodes();
}

// Compares what the getters answer, not the raw XML, so a missing key equals a stored default: no
// "pivot_size" on one side matches a stored 5 on the other. The run-time state takes part too,
// with the tick as rounded by CurrentTick, so 10.1 and 10.4 count as the same tick.
bool CMarloDocumentProperties::operator==(const Marlo2SDK::IMarloProperties& other) const {
  const auto* that = dynamic_cast<const CMarloDocumentProperties*>(&other);
  if (that == nullptr) return false;
  // An object equals itself without reading a single key.
  if (that == this) return true;
  // "use_smart_object_dragging", "show_constraint_heading" and
  // "show_hidden_deco" stay out: an edit of only those commits without a
  // change of the document settings.
  if (that->EntityAnimationLimitsEnabled() != EntityAnimationLimitsEnabled() ||
      that->LoopEnabled() != LoopEnabled() || that->AnimationStartTick() != AnimationStartTick() ||
      that->AnimationStopTick() != AnimationStopTick() || that->AnimateMode() != AnimateMode() ||
      that->PreviewMode() != PreviewMode() || that->CurrentTick() != CurrentTick() ||
      that->AnimationMode() != AnimationMode() || that->AnimationLength() != AnimationLength() ||
      that->ActsOnChildsPivot() != ActsOnChildsPivot() ||
      that->ControlsMotion() != ControlsMotion() ||
      that->ControlsRotation() != ControlsRotation() ||
      that->ControlsScaling() != ControlsScaling() ||
      that->ControlsLooping() != ControlsLooping() ||
      that->AnimateInsideBlocks() != AnimateInsideBlocks() ||
      that->UseProxyForObjectAnimation() != UseProxyForObjectAnimation() ||
      that->ShowReticleInAnimatedViewport() != ShowReticleInAnimatedViewport() ||
      that->ShowParentChildLinks() != ShowParentChildLinks() || that->ShowPivot() != ShowPivot() ||
      that->ShowPivotsForAllObjects() != ShowPivotsForAllObjects() ||
      that->PivotSize() != PivotSize() || that->ShowPivotAndViewPath() != ShowPivotAndViewPath() ||
      that->PathMarkerType() != PathMarkerType() || that->PathMarkerGap() != PathMarkerGap() ||
      that->PrecalculateIk() != PrecalculateIk() ||
      that->IkPrecalcSamples() != IkPrecalcSamples() || that->IkEnabled() != IkEnabled() ||
      that->ShowIkTag() != ShowIkTag() || that->IkTransError() != IkTransError() ||
      that->IkRotError() != IkRotError() || that->IkScaleError() != IkScaleError() ||
      that->AnimationContinuous() != AnimationContinuous()) {
    return false;
  }
  // Reached only when all the keys above agree. The base class compares the common keys last.
  if (that->RenderSettings() != RenderSettings()) return false;
  return CMarloProperties::operator==(other);
}

// Defined as the negation of operator==, so a setting added to or left out of the comparison above
// changes both together.
bool CMarloDocumentProperties::operator!=(const Marlo2SDK::IMarloProperties& other) const {
  return !(*this == other);
}

bool CMarloDocumentProperties::CopyFrom(const Marlo2SDK::IMarloProperties& other) {
  // Checked before the common copy, which would otherwise put another kind's
  // element in place of the document's and still answer false.
  const auto* source = dynamic_cast<const CMarloDocumentProperties*>(&other);
  if (source == nullptr) return false;
  // The common copy takes the whole "properties" element, the document's
  // keys with it; the render settings live in their own element.
  return CMarloProperties::CopyFrom(other);
}

// This and the similar one-line forwards below add no behaviour. A function defined here overrides
// the matching virtual function of each base class, so calls through the interface and through
// CMarloProperties end in the same code.
bool CMarloDocumentProperties::Enabled() const { return CMarloProperties::Enabled(); }

void CMarloDocumentProperties::SetEnabled(bool enabled) { CMarloProperties::SetEnabled(enabled); }

// Unconditional for the document, whatever its keys hold. Whether it does loop is the separate
// LoopEnabled setting, whose default the header turns on.
bool CMarloDocumentProperties::LoopingAllowed() const { return true; }

void CMarloDocumentProperties::SetLoopEnabled(bool enabled) {
  CMarloProperties::SetLoopEnabled(enabled);
}

bool CMarloDocumentProperties::LoopEnabled() const { return CMarloProperties::LoopEnabled(); }

void CMarloDocumentProperties::SetLoopStartTick(int tick) {
  CMarloProperties::SetLoopStartTick(tick);
}

int CMarloDocumentProperties::LoopStartTick() const { return CMarloProperties::LoopStartTick(); }

void CMarloDocumentProperties::SetLoopStopTick(int tick) {
  CMarloProperties::SetLoopStopTick(tick);
}

int CMarloDocumentProperties::LoopStopTick() const { return CMarloProperties::LoopStopTick(); }

void CMarloDocumentProperties::SetLoops(int loops) { CMarloProperties::SetLoops(loops); }

int CMarloDocumentProperties::Loops() const { return CMarloProperties::Loops(); }

void* CMarloDocumentProperties::EVF(const wchar_t* functionName, void* data) {
  return CMarloProperties::EVF(functionName, data);
}

// The run-time state lives in the live document data (UserData, never
// ModifiableUserData): the animate mode, which is never stored, and the
// current tick, which the data store as "current_tick" when the document is
// saved. Changing them opens no modification, so scrubbing or playing makes
// neither an undo step nor a copy of the data per tick.

bool CMarloDocumentProperties::AnimateMode() const {
  // Without live data the mode reads as off.
  const CMarloDocumentUserData* data = m_wrapper.UserData(true);
  return data != nullptr && data->AnimateMode();
}

void CMarloDocumentProperties::SetAnimateMode(bool on) {
  // Runs on every call, for off as well as on, and before the data are looked up, so it happens
  // even when there are no data to change.
  CoreContext().SetSleeping(false);
  if (CMarloDocumentUserData* data = m_wrapper.UserData(true)) data->SetAnimateMode(on);
}

bool CMarloDocumentProperties::PreviewMode() const { return PreviewState().count > 0; }

// Previews nest through the count. From 0, "on" gives 1 and sends the notice; a second "on" gives
// 2 and sends none. The first "off" gives 1, sends the notice and returns early, keeping the
// scrubbing position. The last "off" gives 0, sends the notice and hands the position over to the
// document.
void CMarloDocumentProperties::SetPreviewMode(bool on) {
  MarloPreviewState& preview = PreviewState();
  // Taken before the count changes, because the notice below depends on the state the call found.
  const bool wasPreviewing = preview.count > 0;
  if (on) {
    ++preview.count;
  } else if (preview.count > 0) {
    // The guard keeps an "off" without a matching "on" from taking the count below 0, which would
    // make the next "on" fail to start a preview.
    --preview.count;
  }
  // Every "off" made while previewing runs the switch, also when an outer
  // preview keeps the count above 0.
  if (on != wasPreviewing) CoreContext().EventMachine().OnPreviewModeChanged(on);
  // Playback evaluates afresh after a switch either way: what was cached
  // before may rest on objects, keys or cameras changed since.
  ClearAnimationCaches();
  // An outer preview is still running, and CurrentTickAsDouble would answer the scrubbing position
  // itself, so there is nothing to compare yet.
  if (preview.count > 0) return;
  // The document kept its old tick during the preview. With 20 in the data and a preview scrubbed
  // to 35, the data now get 35 and the scene is refreshed; a preview that ended back at 20 causes
  // neither.
  const double scrubbed = preview.scrubbingPosition;
  if (CurrentTickAsDouble() != scrubbed) {
    // Works only because the count is already 0: during a preview the same call would move just
    // the scrubbing position and leave the data alone.
    SetCurrentTickAsDouble(scrubbed);
    Marlo2SDK::CMarloDocument().RefreshScene();
  }
}

// Playback may stand between two ticks; this answers the rounded one, so 12.6 reads as 13. Use
// CurrentTickAsDouble where the fraction matters.
int CMarloDocumentProperties::CurrentTick() const { return RoundedTick(CurrentTickAsDouble()); }

void CMarloDocumentProperties::SetCurrentTick(int tick) {
  SetCurrentTickAsDouble(static_cast<double>(tick));
}

// The preview position wins over the stored tick, so readers follow a preview without knowing of
// it. With neither a preview nor live data the answer is 0.
double CMarloDocumentProperties::CurrentTickAsDouble() const {
  const MarloPreviewState& preview = PreviewState();
  if (preview.count > 0) return preview.scrubbingPosition;
  const CMarloDocumentUserData* data = m_wrapper.UserData(true);
  return data != nullptr ? data->CurrentTick() : 0.0;
}

void CMarloDocumentProperties::SetCurrentTickAsDouble(double tick) {
  MarloPreviewState& preview = PreviewState();
  // During a preview only the scrubbing position moves, and the document's own tick stays as it
  // was until SetPreviewMode ends the last preview.
  if (preview.count > 0) {
    const double old = preview.scrubbingPosition;
    preview.scrubbingPosition = tick;
    // Sent after the new position is in place, so a listener that asks for the current tick gets
    // the new one. It is sent even when old and new are equal.
    CoreContext().EventMachine().OnSmoothScrubbingPositionChanged(old, tick);
    return;
  }
  if (CMarloDocumentUserData* data = m_wrapper.UserData(true)) data->SetCurrentTick(tick);
  // Kept level with the document's tick outside a preview, so the next preview starts from here,
  // and an "off" without a preview finds no difference to carry over.
  preview.scrubbingPosition = tick;
}

void CMarloDocumentProperties::SetEntityAnimationLimitsEnabled(bool enabled) {
  SetValue(kEntityAnimationLimitsEnabled, CZVKVariant(enabled));
}

bool CMarloDocumentProperties::EntityAnimationLimitsEnabled() const {
  return KeyBool(kEntityAnimationLimitsEnabled, true);
}

void CMarloDocumentProperties::SetAnimationStartTick(int tick) {
  SetValue(kAnimationStartTick, CZVKVariant(tick));
}

int CMarloDocumentProperties::AnimationStartTick() const { return KeyInt(kAnimationStartTick, 0); }

void CMarloDocumentProperties::SetAnimationStopTick(int tick) {
  SetValue(kAnimationStopTick, CZVKVariant(tick));
}

int CMarloDocumentProperties::AnimationStopTick() const {
  const CZVKVariant& value = Value(kAnimationStopTick);
  // The test is for a missing value, not for 0, and the default comes from a function, called only
  // when the key is absent.
  return value.IsNull() ? MarloDefaultStopTick() : value.AsInteger();
}

bool CMarloDocumentProperties::AnimationContinuous() const {
  return KeyBool(kAnimationContinuous, true);
}

void CMarloDocumentProperties::SetAnimationContinuous(bool continuous) {
  SetValue(kAnimationContinuous, CZVKVariant(continuous));
}

void CMarloDocumentProperties::SetAnimationMode(int mode) {
  // Mapped before storing, so an unknown mode such as 7 is written as 0.
  SetValue(kAnimationMode, CZVKVariant(KnownAnimationMode(mode)));
}

int CMarloDocumentProperties::AnimationMode() const {
  // Mapped again on reading, because the element may hold a number that did not come through the
  // setter: a stored 7 reads as 0, a stored 2 stays 2.
  return KnownAnimationMode(KeyInt(kAnimationMode, 0));
}

// Writes the length alone; the start and stop ticks are separate keys and are not adjusted to
// match.
void CMarloDocumentProperties::SetAnimationLength(int seconds) {
  SetValue(kAnimationLength, CZVKVariant(seconds));
}

int CMarloDocumentProperties::AnimationLength() const {
  return KeyInt(kAnimationLength, kDefaultAnimationLength);
}

// Off when unset, unlike the four "controls" settings that follow, which are on until a document
// stores otherwise.
bool CMarloDocumentProperties::ActsOnChildsPivot() const {
  return KeyBool(kActsOnChildsPivot, false);
}

void CMarloDocumentProperties::SetActsOnChildsPivot(bool acts) {
  SetValue(kActsOnChildsPivot, CZVKVariant(acts));
}

bool CMarloDocumentProperties::ControlsMotion() const { return KeyBool(kControlsMotion, true); }

void CMarloDocumentProperties::SetControlsMotion(bool controls) {
  SetValue(kControlsMotion, CZVKVariant(controls));
}

bool CMarloDocumentProperties::ControlsRotation() const { return KeyBool(kControlsRotation, true); }

void CMarloDocumentProperties::SetControlsRotation(bool controls) {
  SetValue(kControlsRotation, CZVKVariant(controls));
}

bool CMarloDocumentProperties::ControlsScaling() const { return KeyBool(kControlsScaling, true); }

void CMarloDocumentProperties::SetControlsScaling(bool controls) {
  SetValue(kControlsScaling, CZVKVariant(controls));
}

bool CMarloDocumentProperties::ControlsLooping() const { return KeyBool(kControlsLooping, true); }

void CMarloDocumentProperties::SetControlsLooping(bool controls) {
  SetValue(kControlsLooping, CZVKVariant(controls));
}

// Off when unset, as is the proxy setting below, so both take effect only where a document has
// stored them as true.
bool CMarloDocumentProperties::AnimateInsideBlocks() const {
  return KeyBool(kAnimateInsideBlocks, false);
}

void CMarloDocumentProperties::SetAnimateInsideBlocks(bool animate) {
  SetValue(kAnimateInsideBlocks, CZVKVariant(animate));
}

bool CMarloDocumentProperties::UseProxyForObjectAnimation() const {
  return KeyBool(kUseProxyForObjectAnimation, false);
}

void CMarloDocumentProperties::SetUseProxyForObjectAnimation(bool use) {
  SetValue(kUseProxyForObjectAnimation, CZVKVariant(use));
}

bool CMarloDocumentProperties::UseSmartObjectDragging() const {
  return KeyBool(kUseSmartObjectDragging, true);
}

// Stored like any other key, but operator== skips it, so code that looks for edits by comparing
// two settings objects does not see this one.
void CMarloDocumentProperties::SetUseSmartObjectDragging(bool use) {
  SetValue(kUseSmartObjectDragging, CZVKVariant(use));
}

bool CMarloDocumentProperties::ShowReticleInAnimatedViewport() const {
  return KeyBool(kShowReticleInAnimatedViewport, true);
}

void CMarloDocumentProperties::SetShowReticleInAnimatedViewport(bool show) {
  SetValue(kShowReticleInAnimatedViewport, CZVKVariant(show));
}

bool CMarloDocumentProperties::ShowParentChildLinks() const {
  return KeyBool(kShowParentChildLinks, true);
}

void CMarloDocumentProperties::SetShowParentChildLinks(bool show) {
  SetValue(kShowParentChildLinks, CZVKVariant(show));
}

bool CMarloDocumentProperties::ShowPivot() const { return KeyBool(kShowPivot, true); }

void CMarloDocumentProperties::SetShowPivot(bool show) { SetValue(kShowPivot, CZVKVariant(show)); }

// A key of its own beside ShowPivot, with the opposite default. Neither getter looks at the other,
// so a caller has to combine the two.
bool CMarloDocumentProperties::ShowPivotsForAllObjects() const {
  return KeyBool(kShowPivotsForAllObjects, false);
}

void CMarloDocumentProperties::SetShowPivotsForAllObjects(bool show) {
  SetValue(kShowPivotsForAllObjects, CZVKVariant(show));
}

// The default of 5 stands in only for a missing key; a stored size is passed on without a range
// check.
int CMarloDocumentProperties::PivotSize() const { return KeyInt(kPivotSize, kDefaultPivotSize); }

void CMarloDocumentProperties::SetPivotSize(int size) { SetValue(kPivotSize, CZVKVariant(size)); }

bool CMarloDocumentProperties::ShowConstraintHeading() const {
  return KeyBool(kShowConstraintHeading, true);
}

void CMarloDocumentProperties::SetShowConstraintHeading(bool show) {
  SetValue(kShowConstraintHeading, CZVKVariant(show));
}

bool CMarloDocumentProperties::ShowPivotAndViewPath() const {
  return KeyBool(kShowPivotAndViewPath, true);
}

void CMarloDocumentProperties::SetShowPivotAndViewPath(bool show) {
  SetValue(kShowPivotAndViewPath, CZVKVariant(show));
}

// Mapped on reading and on writing, like the animation mode: 1 stays 1 and anything else, such as
// 3, becomes 0.
int CMarloDocumentProperties::PathMarkerType() const {
  return KnownPathMarkerType(KeyInt(kPathMarkerType, 0));
}

void CMarloDocumentProperties::SetPathMarkerType(int type) {
  SetValue(kPathMarkerType, CZVKVariant(KnownPathMarkerType(type)));
}

int CMarloDocumentProperties::PathMarkerGap() const {
  return KeyInt(kPathMarkerGap, kDefaultPathMarkerGap);
}

void CMarloDocumentProperties::SetPathMarkerGap(int gap) {
  SetValue(kPathMarkerGap, CZVKVariant(gap));
}

bool CMarloDocumentProperties::PrecalculateIk() const { return KeyBool(kPrecalculateIk, true); }

void CMarloDocumentProperties::SetPrecalculateIk(bool precalculate) {
  SetValue(kPrecalculateIk, CZVKVariant(precalculate));
}

// Independent of PrecalculateIk: switching that off leaves the sample count stored, and it applies
// again when it is switched back on.
int CMarloDocumentProperties::IkPrecalcSamples() const {
  return KeyInt(kIkPrecalcSamples, kDefaultIkPrecalcSamples);
}

void CMarloDocumentProperties::SetIkPrecalcSamples(int samples) {
  SetValue(kIkPrecalcSamples, CZVKVariant(samples));
}

bool CMarloDocumentProperties::IkEnabled() const { return KeyBool(kIkEnabled, true); }

void CMarloDocumentProperties::SetIkEnabled(bool enabled) {
  SetValue(kIkEnabled, CZVKVariant(enabled));
}

bool CMarloDocumentProperties::ShowIkTag() const { return KeyBool(kShowIkTag, true); }

void CMarloDocumentProperties::SetShowIkTag(bool show) { SetValue(kShowIkTag, CZVKVariant(show)); }

bool CMarloDocumentProperties::ShowHiddenDeco() const { return KeyBool(kShowHiddenDeco, true); }

void CMarloDocumentProperties::SetShowHiddenDeco(bool show) {
  SetValue(kShowHiddenDeco, CZVKVariant(show));
}

// With no stored value the document's absolute tolerance is asked for on each call, not kept here.
// Once a value is stored, that tolerance no longer plays a part.
double CMarloDocumentProperties::IkTransError() const {
  return KeyDouble(kIkTransError, DocumentAbsoluteTolerance());
}

void CMarloDocumentProperties::SetIkTransError(double error) {
  SetValue(kIkTransError, CZVKVariant(error));
}

// Falls back on the same tolerance as the translation error, as does the scale error below, but
// each has its own key, so setting one leaves the other two alone.
double CMarloDocumentProperties::IkRotError() const {
  return KeyDouble(kIkRotError, DocumentAbsoluteTolerance());
}

void CMarloDocumentProperties::SetIkRotError(double error) {
  SetValue(kIkRotError, CZVKVariant(error));
}

double CMarloDocumentProperties::IkScaleError() const {
  return KeyDouble(kIkScaleError, DocumentAbsoluteTolerance());
}

void CMarloDocumentProperties::SetIkScaleError(double error) {
  SetValue(kIkScaleError, CZVKVariant(error));
}

// The pointer is to an object this one owns: callers must not delete it or use it after these
// settings are gone.
Marlo2SDK::IMarloAnimationProperties* CMarloDocumentProperties::AnimationProperties() {
  return &RenderSettings();
}

// Const so that operator== can use it on both sides; the member is mutable for that reason. Once
// made, the object is kept for the life of these settings, so references handed out earlier stay
// valid.
CMarloDocumentAnimationProperties& CMarloDocumentProperties::RenderSettings() const {
  if (m_animationProperties == nullptr) {
    // Bound to the wrapper and not to this object, since the render settings have an element of
    // their own beside "properties".
    m_animationProperties = std::make_unique<CMarloDocumentAnimationProperties>(&m_wrapper);
  }
  return *m_animationProperties;
}
