#pragma once

// The settings of a view's animation set: the common keys of the
// "properties" element and the view's own (camera drive, sphere, paths
// drawn). None of the view's values is cached, and "enabled" is read on every
// call: a view's animation is off until it is switched on.

#include "IMarloViewProperties.h"
#include "model/CMarloProperties.h"

class CMarloViewProperties : public CMarloProperties, public Marlo2SDK::IMarloViewProperties {
 public:
  // Bound to the view wrapper's binding; null binds to nothing and every
  // getter answers its default.
  explicit CMarloViewProperties(CMarloUserDataXmlImpl* parent = nullptr);
  ~CMarloViewProperties() override;

  // Equal only to view settings: the view keys first, then the common ones
  // (the loop values included, though they do not apply to views).
  bool operator==(const Marlo2SDK::IMarloProperties& other) const override;
  bool operator!=(const Marlo2SDK::IMarloProperties& other) const override;
  // Copies only from view settings; false leaves this set as it was.
  bool CopyFrom(const Marlo2SDK::IMarloProperties& other) override;
  // False when unset.
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  // Always false.
  bool LoopingAllowed() const override;
  void SetLoopEnabled(bool enabled) override;
  bool LoopEnabled() const override;
  void SetLoopStartTick(int tick) override;
  int LoopStartTick() const override;
  void SetLoopStopTick(int tick) override;
  int LoopStopTick() const override;
  void SetLoops(int loops) override;
  int Loops() const override;
  void* EVF(const wchar_t* functionName, void* data) override;

  int TransformType() const override;
  void SetTransformType(int type) override;
  bool Spherical() const override;
  void SetSpherical(bool spherical) override;
  bool ShowCameraPath() const override;
  void SetShowCameraPath(bool show) override;
  bool ShowCameraPathPoints() const override;
  void SetShowCameraPathPoints(bool show) override;
  bool ShowTargetPath() const override;
  void SetShowTargetPath(bool show) override;
  bool ShowTargetPathPoints() const override;
  void SetShowTargetPathPoints(bool show) override;
};
