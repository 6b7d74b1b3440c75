#pragma once

// The animation settings of the whole document for its active animation set:
// the timeline range and playback, what the viewport decorations show, how
// inverse kinematics is pre-calculated and to which tolerances, and the
// render-animation settings. Beside these stored values it carries the
// document's run-time state: the current tick, the animate mode and the
// preview mode of playback and scrubbing. The document owns the object;
// callers never delete it.

#include "IMarloAnimationProperties.h"
#include "IMarloProperties.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloDocumentProperties : public IMarloProperties {
 public:
  IMarloDocumentProperties() {}
  IMarloDocumentProperties(const IMarloDocumentProperties& other) : IMarloProperties(other) {}
  ~IMarloDocumentProperties() override {}
  IMarloDocumentProperties& operator=(const IMarloDocumentProperties&) { return *this; }

  // Run-time state, never stored in the document.
  // While on (and preview is off), edits of animated things are recorded as
  // keyframes at the current tick.
  virtual bool AnimateMode() const = 0;
  virtual void SetAnimateMode(bool on) = 0;
  // Previews nest: each "on" counts up, each "off" down.
  virtual bool PreviewMode() const = 0;
  virtual void SetPreviewMode(bool on) = 0;
  // The current tick rounded half up (towards zero for negative ticks).
  virtual int CurrentTick() const = 0;
  virtual void SetCurrentTick(int tick) = 0;
  // While previewing, the scrubbing position; otherwise the document's tick.
  virtual double CurrentTickAsDouble() const = 0;
  virtual void SetCurrentTickAsDouble(double tick) = 0;

  // Stored settings of the active animation set.
  virtual void SetEntityAnimationLimitsEnabled(bool enabled) = 0;
  virtual bool EntityAnimationLimitsEnabled() const = 0;
  virtual void SetAnimationStartTick(int tick) = 0;
  virtual int AnimationStartTick() const = 0;
  virtual void SetAnimationStopTick(int tick) = 0;
  // Unset: the application's animation length in ticks, minus 1.
  virtual int AnimationStopTick() const = 0;
  // Playback starts over at the end of the range instead of stopping.
  virtual bool AnimationContinuous() const = 0;
  virtual void SetAnimationContinuous(bool continuous) = 0;
  // 0 forward, 1 backward, 2 forward then backward; anything else is 0.
  virtual void SetAnimationMode(int mode) = 0;
  virtual int AnimationMode() const = 0;
  // Seconds one playback run over the range takes.
  virtual void SetAnimationLength(int seconds) = 0;
  virtual int AnimationLength() const = 0;
  virtual bool ActsOnChildsPivot() const = 0;
  virtual void SetActsOnChildsPivot(bool acts) = 0;
  virtual bool ControlsMotion() const = 0;
  virtual void SetControlsMotion(bool controls) = 0;
  virtual bool ControlsRotation() const = 0;
  virtual void SetControlsRotation(bool controls) = 0;
  virtual bool ControlsScaling() const = 0;
  virtual void SetControlsScaling(bool controls) = 0;
  virtual bool ControlsLooping() const = 0;
  virtual void SetControlsLooping(bool controls) = 0;
  virtual bool AnimateInsideBlocks() const = 0;
  virtual void SetAnimateInsideBlocks(bool animate) = 0;
  virtual bool UseProxyForObjectAnimation() const = 0;
  virtual void SetUseProxyForObjectAnimation(bool use) = 0;
  virtual bool UseSmartObjectDragging() const = 0;
  virtual void SetUseSmartObjectDragging(bool use) = 0;
  virtual bool ShowReticleInAnimatedViewport() const = 0;
  virtual void SetShowReticleInAnimatedViewport(bool show) = 0;
  virtual bool ShowParentChildLinks() const = 0;
  virtual void SetShowParentChildLinks(bool show) = 0;
  virtual bool ShowPivot() const = 0;
  virtual void SetShowPivot(bool show) = 0;
  virtual bool ShowPivotsForAllObjects() const = 0;
  virtual void SetShowPivotsForAllObjects(bool show) = 0;
  virtual int PivotSize() const = 0;
  virtual void SetPivotSize(int size) = 0;
  virtual bool ShowConstraintHeading() const = 0;
  virtual void SetShowConstraintHeading(bool show) = 0;
  virtual bool ShowPivotAndViewPath() const = 0;
  virtual void SetShowPivotAndViewPath(bool show) = 0;
  // 0 or 1; anything else is 0.
  virtual int PathMarkerType() const = 0;
  virtual void SetPathMarkerType(int type) = 0;
  virtual int PathMarkerGap() const = 0;
  virtual void SetPathMarkerGap(int gap) = 0;
  virtual bool PrecalculateIk() const = 0;
  virtual void SetPrecalculateIk(bool precalculate) = 0;
  virtual int IkPrecalcSamples() const = 0;
  virtual void SetIkPrecalcSamples(int samples) = 0;
  virtual bool IkEnabled() const = 0;
  virtual void SetIkEnabled(bool enabled) = 0;
  virtual bool ShowIkTag() const = 0;
  virtual void SetShowIkTag(bool show) = 0;
  virtual bool ShowHiddenDeco() const = 0;
  virtual void SetShowHiddenDeco(bool show) = 0;
  // Unset: the active document's absolute tolerance.
  virtual double IkTransError() const = 0;
  virtual void SetIkTransError(double error) = 0;
  virtual double IkRotError() const = 0;
  virtual void SetIkRotError(double error) = 0;
  virtual double IkScaleError() const = 0;
  virtual void SetIkScaleError(double error) = 0;

  // The render-animation settings of the active set, made on first request.
  virtual IMarloAnimationProperties* AnimationProperties() = 0;
};

}  // namespace Marlo2SDK
