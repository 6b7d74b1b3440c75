#pragma once

// The document's settings for its current animation set: the common keys of
// the "properties" element plus the document's own (timeline range and
// playback, viewport decorations, inverse kinematics), and its render
// settings. The document's own keys are not cached: each getter reads the
// element. The same object carries the document's run-time state (current
// tick, animate mode, preview mode), reached through the document wrapper
// that made it.

#include <memory>

#include "IMarloDocumentProperties.h"
#include "model/CMarloProperties.h"

class CMarloDocumentAnimationProperties;
class CMarloDocumentWrapper;

class CMarloDocumentProperties : public CMarloProperties,
                                 public Marlo2SDK::IMarloDocumentProperties {
 public:
  // Bound to the wrapper's binding; the wrapper owns this object.
  explicit CMarloDocumentProperties(CMarloDocumentWrapper& wrapper);
  // Deletes the render settings.
  ~CMarloDocumentProperties() override;

  // The render settings hang off the wrapper's binding, not off this one, so
  // they are told here.
  void ForgetNodes() override;

  // Equal only to document settings: the document keys (three display keys
  // left out), the render settings, then the common keys.
  bool operator==(const Marlo2SDK::IMarloProperties& other) const override;
  bool operator!=(const Marlo2SDK::IMarloProperties& other) const override;
  // Copies the "properties" element only from document settings; the render
  // settings stay.
  bool CopyFrom(const Marlo2SDK::IMarloProperties& other) override;
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  bool LoopingAllowed() const override;
  void SetLoopEnabled(bool enabled) override;
  // True when unset: the document loops by default.
  bool LoopEnabled() const override;
  void SetLoopStartTick(int tick) override;
  int LoopStartTick() const override;
  void SetLoopStopTick(int tick) override;
  int LoopStopTick() const override;
  void SetLoops(int loops) override;
  int Loops() const override;
  void* EVF(const wchar_t* functionName, void* data) override;

  bool AnimateMode() const override;
  void SetAnimateMode(bool on) override;
  bool PreviewMode() const override;
  void SetPreviewMode(bool on) override;
  int CurrentTick() const override;
  void SetCurrentTick(int tick) override;
  double CurrentTickAsDouble() const override;
  void SetCurrentTickAsDouble(double tick) override;

  void SetEntityAnimationLimitsEnabled(bool enabled) override;
  bool EntityAnimationLimitsEnabled() const override;
  void SetAnimationStartTick(int tick) override;
  int AnimationStartTick() const override;
  void SetAnimationStopTick(int tick) override;
  int AnimationStopTick() const override;
  bool AnimationContinuous() const override;
  void SetAnimationContinuous(bool continuous) override;
  void SetAnimationMode(int mode) override;
  int AnimationMode() const override;
  void SetAnimationLength(int seconds) override;
  int AnimationLength() const override;
  bool ActsOnChildsPivot() const override;
  void SetActsOnChildsPivot(bool acts) override;
  bool ControlsMotion() const override;
  void SetControlsMotion(bool controls) override;
  bool ControlsRotation() const override;
  void SetControlsRotation(bool controls) override;
  bool ControlsScaling() const override;
  void SetControlsScaling(bool controls) override;
  bool ControlsLooping() const override;
  void SetControlsLooping(bool controls) override;
  bool AnimateInsideBlocks() const override;
  void SetAnimateInsideBlocks(bool animate) override;
  bool UseProxyForObjectAnimation() const override;
  void SetUseProxyForObjectAnimation(bool use) override;
  bool UseSmartObjectDragging() const override;
  void SetUseSmartObjectDragging(bool use) override;
  bool ShowReticleInAnimatedViewport() const override;
  void SetShowReticleInAnimatedViewport(bool show) override;
  bool ShowParentChildLinks() const override;
  void SetShowParentChildLinks(bool show) override;
  bool ShowPivot() const override;
  void SetShowPivot(bool show) override;
  bool ShowPivotsForAllObjects() const override;
  void SetShowPivotsForAllObjects(bool show) override;
  int PivotSize() const override;
  void SetPivotSize(int size) override;
  bool ShowConstraintHeading() const override;
  void SetShowConstraintHeading(bool show) override;
  bool ShowPivotAndViewPath() const override;
  void SetShowPivotAndViewPath(bool show) override;
  int PathMarkerType() const override;
  void SetPathMarkerType(int type) override;
  int PathMarkerGap() const override;
  void SetPathMarkerGap(int gap) override;
  bool PrecalculateIk() const override;
  void SetPrecalculateIk(bool precalculate) override;
  int IkPrecalcSamples() const override;
  void SetIkPrecalcSamples(int samples) override;
  bool IkEnabled() const override;
  void SetIkEnabled(bool enabled) override;
  bool ShowIkTag() const override;
  void SetShowIkTag(bool show) override;
  bool ShowHiddenDeco() const override;
  void SetShowHiddenDeco(bool show) override;
  double IkTransError() const override;
  void SetIkTransError(double error) override;
  double IkRotError() const override;
  void SetIkRotError(double error) override;
  double IkScaleError() const override;
  void SetIkScaleError(double error) override;

  Marlo2SDK::IMarloAnimationProperties* AnimationProperties() override;

 protected:
  bool DefaultLoopEnabled() const override { return true; }

 private:
  // Made on first request, also by a comparison.
  CMarloDocumentAnimationProperties& RenderSettings() const;

  CMarloDocumentWrapper& m_wrapper;
  mutable std::unique_ptr<CMarloDocumentAnimationProperties> m_animationProperties;
};
