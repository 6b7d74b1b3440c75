/*
 * Holds colours, switches and numbers as plain fields behind an SDK interface. A setting that can
 * be changed has a method for its default, one for the value in force and a setter; the three host
 * grid colours can only be read. Values go from SetDefaults and ReadRegistry into the fields, and
 * from there through WriteRegistry back to the registry. Change takes a pointer to the member, so
 * one template serves colours, switches and numbers alike.
 */
#pragma once

// The application's per-user settings: defaults, then the registry values
// that exist, read when the object is made; every value written back to the
// registry when the application's own object is destroyed. Copies (the old
// settings handed to the event sinks) never touch the registry.

#include "CMarloSdkBase.h"
#include "IMarloAppSettings.h"

// A new setting needs its three methods, a field, and a place in SetDefaults, ReadRegistry and
// WriteRegistry; left out of either of the last two, it would not survive a restart.
class CMarloAppSettings : public Marlo2SDK::CMarloSdkBase, public Marlo2SDK::IMarloAppSettings {
 public:
  CMarloAppSettings();
  // A generated copy constructor would take m_storesInRegistry along: a copy of the application's
  // object would then hold true and, when destroyed, put its old values into the registry.
  CMarloAppSettings(const CMarloAppSettings& other);
  // A generated assignment would replace the target's own m_storesInRegistry as well: a copy
  // assigned to the application's object would set it to false, and that object would no longer
  // write its values back.
  CMarloAppSettings& operator=(const CMarloAppSettings& other);
  // Changes stay in memory until the application's object is destroyed, so a process that ends
  // without running this destructor loses them.
  ~CMarloAppSettings() override;

  CQvVukColor DefaultRecticleDecorationColor() const override;
  CQvVukColor RecticleDecorationColor() const override;
  void SetRecticleDecorationColor(const CQvVukColor& color) override;
  CQvVukColor DefaultConstraintHeadingColor() const override;
  CQvVukColor ConstraintHeadingColor() const override;
  void SetConstraintHeadingColor(const CQvVukColor& color) override;
  CQvVukColor DefaultObjectForUiDisplayColor() const override;
  CQvVukColor ObjectForUiDisplayColor() const override;
  void SetObjectForUiDisplayColor(const CQvVukColor& color) override;
  CQvVukColor DefaultViewForUiDisplayColor() const override;
  CQvVukColor ViewForUiDisplayColor() const override;
  void SetViewForUiDisplayColor(const CQvVukColor& color) override;
  CQvVukColor DefaultLightForUiDisplayColor() const override;
  CQvVukColor LightForUiDisplayColor() const override;
  void SetLightForUiDisplayColor(const CQvVukColor& color) override;
  CQvVukColor DefaultLayerForUiDisplayColor() const override;
  CQvVukColor LayerForUiDisplayColor() const override;
  void SetLayerForUiDisplayColor(const CQvVukColor& color) override;
  CQvVukColor DefaultDocForUiDisplayColor() const override;
  CQvVukColor DocForUiDisplayColor() const override;
  void SetDocForUiDisplayColor(const CQvVukColor& color) override;
  CQvVukColor DefaultContentForUiDisplayColor() const override;
  CQvVukColor ContentForUiDisplayColor() const override;
  void SetContentForUiDisplayColor(const CQvVukColor& color) override;
  CQvVukColor DefaultParentChildLinksColor() const override;
  CQvVukColor ParentChildLinksColor() const override;
  void SetParentChildLinksColor(const CQvVukColor& color) override;
  CQvVukColor DefaultPivotPathColor() const override;
  CQvVukColor PivotPathColor() const override;
  void SetPivotPathColor(const CQvVukColor& color) override;
  CQvVukColor DefaultTargetPathColor() const override;
  CQvVukColor TargetPathColor() const override;
  void SetTargetPathColor(const CQvVukColor& color) override;
  CQvVukColor DefaultCameraPathColor() const override;
  CQvVukColor CameraPathColor() const override;
  void SetCameraPathColor(const CQvVukColor& color) override;
  CQvVukColor DefaultDotsOnPathColor() const override;
  CQvVukColor DotsOnPathColor() const override;
  void SetDotsOnPathColor(const CQvVukColor& color) override;
  CQvVukColor DefaultAnimationModeColor() const override;
  CQvVukColor AnimationModeColor() const override;
  void SetAnimationModeColor(const CQvVukColor& color) override;
  CQvVukColor DefaultIkTextSymbolsColor() const override;
  CQvVukColor IkTextSymbolsColor() const override;
  void SetIkTextSymbolsColor(const CQvVukColor& color) override;
  CQvVukColor HostGridColor1() const override;
  CQvVukColor HostGridColor2() const override;
  CQvVukColor HostGridColor3() const override;
  bool DefaultActiveViewRedrawOnly() const override;
  bool ActiveViewRedrawOnly() const override;
  void SetActiveViewRedrawOnly(bool value) override;
  bool DefaultScalePivotToViewport() const override;
  bool ScalePivotToViewport() const override;
  void SetScalePivotToViewport(bool value) override;
  int DefaultCameraDefaultWeight() const override;
  int CameraDefaultWeight() const override;
  void SetCameraDefaultWeight(int value) override;
  int DefaultObjectDefaultWeight() const override;
  int ObjectDefaultWeight() const override;
  void SetObjectDefaultWeight(int value) override;
  int DefaultTweenTangentType() const override;
  int TweenTangentType() const override;
  void SetTweenTangentType(int value) override;
  int DefaultAnimationLengthInTicks() const override;
  int AnimationLengthInTicks() const override;
  void SetAnimationLengthInTicks(int value) override;
  bool DefaultCloseEncoder() const override;
  bool CloseEncoder() const override;
  void SetCloseEncoder(bool value) override;
  void* EVF(const wchar_t* functionName, void* data) override;

 private:
  void SetDefaults();
  // Has to follow SetDefaults: with a default weight of 100 and a stored 50 the field ends at 50,
  // while the other order would end at 100 and lose the user's value.
  void ReadRegistry();
  // Values still at their default are written too, so a later change to a default does not reach a
  // user whose registry already holds the old one.
  void WriteRegistry() const;
  // Stores the value when it differs and tells the sinks, handing them a copy
  // of the settings as they were.
  template <class T>
  void Change(T CMarloAppSettings::*field, const T& value);

  // The colour fields have no initial value here, unlike the switches and numbers below; until
  // SetDefaults has run they hold whatever CQvVukColor's own constructor gives.
  CQvVukColor m_parentChildLinksColor;
  CQvVukColor m_constraintHeadingColor;
  CQvVukColor m_pivotPathColor;
  CQvVukColor m_cameraPathColor;
  CQvVukColor m_targetPathColor;
  CQvVukColor m_dotsOnPathColor;
  CQvVukColor m_recticleDecorationColor;
  CQvVukColor m_ikTextSymbolsColor;
  CQvVukColor m_animationModeColor;
  CQvVukColor m_objectForUiDisplayColor;
  CQvVukColor m_lightForUiDisplayColor;
  CQvVukColor m_viewForUiDisplayColor;
  CQvVukColor m_layerForUiDisplayColor;
  CQvVukColor m_docForUiDisplayColor;
  CQvVukColor m_contentForUiDisplayColor;
  bool m_activeViewRedrawOnly = false;
  bool m_scalePivotToViewport = false;
  bool m_closeEncoder = true;
  int m_objectDefaultWeight = 100;
  int m_cameraDefaultWeight = 100;
  int m_animationLengthInTicks = 100;
  int m_tweenTangentType = 2;
  // Only the object made from the registry writes back to it; copies never do.
  bool m_storesInRegistry = false;
};
