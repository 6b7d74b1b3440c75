#pragma once

// The per-user settings of the animation system that belong to no document:
// colours of the viewport decorations and of the entity kinds, display
// switches, default constraint weights, the tangent kind of new tweens and the
// default animation length. For each setting there is its built-in default,
// the current value and a setter; a setter that changes a value tells every
// event sink, handing it the settings as they were.

#include "CQvVukColor.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloAppSettings {
 public:
  IMarloAppSettings() {}
  IMarloAppSettings(const IMarloAppSettings&) {}
  virtual ~IMarloAppSettings() {}
  IMarloAppSettings& operator=(const IMarloAppSettings&) { return *this; }

  virtual CQvVukColor DefaultRecticleDecorationColor() const = 0;
  virtual CQvVukColor RecticleDecorationColor() const = 0;
  virtual void SetRecticleDecorationColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultConstraintHeadingColor() const = 0;
  virtual CQvVukColor ConstraintHeadingColor() const = 0;
  virtual void SetConstraintHeadingColor(const CQvVukColor& color) = 0;
  // Three colours of the host's grid settings, read from the host at each call;
  // not stored and not part of copies.
  virtual CQvVukColor HostGridColor1() const = 0;
  virtual CQvVukColor HostGridColor2() const = 0;
  virtual CQvVukColor HostGridColor3() const = 0;
  virtual CQvVukColor DefaultObjectForUiDisplayColor() const = 0;
  virtual CQvVukColor ObjectForUiDisplayColor() const = 0;
  virtual void SetObjectForUiDisplayColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultViewForUiDisplayColor() const = 0;
  virtual CQvVukColor ViewForUiDisplayColor() const = 0;
  virtual void SetViewForUiDisplayColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultLightForUiDisplayColor() const = 0;
  virtual CQvVukColor LightForUiDisplayColor() const = 0;
  virtual void SetLightForUiDisplayColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultLayerForUiDisplayColor() const = 0;
  virtual CQvVukColor LayerForUiDisplayColor() const = 0;
  virtual void SetLayerForUiDisplayColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultDocForUiDisplayColor() const = 0;
  virtual CQvVukColor DocForUiDisplayColor() const = 0;
  virtual void SetDocForUiDisplayColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultContentForUiDisplayColor() const = 0;
  virtual CQvVukColor ContentForUiDisplayColor() const = 0;
  virtual void SetContentForUiDisplayColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultParentChildLinksColor() const = 0;
  virtual CQvVukColor ParentChildLinksColor() const = 0;
  virtual void SetParentChildLinksColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultPivotPathColor() const = 0;
  virtual CQvVukColor PivotPathColor() const = 0;
  virtual void SetPivotPathColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultTargetPathColor() const = 0;
  virtual CQvVukColor TargetPathColor() const = 0;
  virtual void SetTargetPathColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultCameraPathColor() const = 0;
  virtual CQvVukColor CameraPathColor() const = 0;
  virtual void SetCameraPathColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultDotsOnPathColor() const = 0;
  virtual CQvVukColor DotsOnPathColor() const = 0;
  virtual void SetDotsOnPathColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultAnimationModeColor() const = 0;
  virtual CQvVukColor AnimationModeColor() const = 0;
  virtual void SetAnimationModeColor(const CQvVukColor& color) = 0;
  virtual CQvVukColor DefaultIkTextSymbolsColor() const = 0;
  virtual CQvVukColor IkTextSymbolsColor() const = 0;
  virtual void SetIkTextSymbolsColor(const CQvVukColor& color) = 0;
  virtual bool DefaultActiveViewRedrawOnly() const = 0;
  virtual bool ActiveViewRedrawOnly() const = 0;
  virtual void SetActiveViewRedrawOnly(bool value) = 0;
  virtual bool DefaultScalePivotToViewport() const = 0;
  virtual bool ScalePivotToViewport() const = 0;
  virtual void SetScalePivotToViewport(bool value) = 0;
  virtual int DefaultCameraDefaultWeight() const = 0;
  virtual int CameraDefaultWeight() const = 0;
  virtual void SetCameraDefaultWeight(int value) = 0;
  virtual int DefaultObjectDefaultWeight() const = 0;
  virtual int ObjectDefaultWeight() const = 0;
  virtual void SetObjectDefaultWeight(int value) = 0;
  // The tangent kind of new tweens: 1 linear, 2 cardinal spline, 3
  // Kochanek-Bartels spline; the setter ignores any other kind.
  virtual int DefaultTweenTangentType() const = 0;
  virtual int TweenTangentType() const = 0;
  virtual void SetTweenTangentType(int value) = 0;
  // The default animation length; documents and renders stop one tick before
  // it. The setter ignores lengths below 1.
  virtual int DefaultAnimationLengthInTicks() const = 0;
  virtual int AnimationLengthInTicks() const = 0;
  virtual void SetAnimationLengthInTicks(int value) = 0;
  virtual bool DefaultCloseEncoder() const = 0;
  virtual bool CloseEncoder() const = 0;
  virtual void SetCloseEncoder(bool value) = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
