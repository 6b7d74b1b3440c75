#pragma once

// The handles of one "parameter" element (a property's value at a keyframe)
// and of one "constraint_parameter" element (a constraint record's weight and
// parameter at a keyframe). The keyframe makes them on first access and owns
// them; each owns its tweening settings, made on first request.

#include <windows.h>

#include <memory>

#include "CMarloSdkBase.h"
#include "CZVKVariant.h"
#include "IMarloKeyframeParameter.h"
#include "XG_wString.h"
#include "base/CMarloUserDataXmlImpl.h"

class CMarloKeyframe;

class CMarloKeyframeParameter : public CMarloUserDataXmlImpl,
                                public Marlo2SDK::CMarloSdkBase,
                                public Marlo2SDK::IMarloKeyframeParameter {
 public:
  // Bound to the keyframe; nothing is read until asked.
  CMarloKeyframeParameter(CMarloKeyframe* keyframe, const GUID& propertyId);
  // Bound to the element the keyframe has just made for the property, the
  // only one of its property.
  CMarloKeyframeParameter(CMarloKeyframe* keyframe, const GUID& propertyId,
                          CZVK_XMLNode& element);
  ~CMarloKeyframeParameter() override;

  // The binding: found under the property id; the tweening settings ask for
  // the "tweening" child.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;

  bool operator==(Marlo2SDK::IMarloKeyframeParameter& other) override;
  bool operator!=(Marlo2SDK::IMarloKeyframeParameter& other) override;
  bool CopyFrom(Marlo2SDK::IMarloKeyframeParameter& other) override;
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  int Weighting() const override;
  void SetWeighting(int weighting) override;
  CQvVukVariant Value() const override;
  void SetValue(const CQvVukVariant& value) override;
  GUID PropertyId() const override;
  XG_wString Name() override;
  Marlo2SDK::IMarloKeyframeParameterTweening* Tweening() override;
  void* EVF(const wchar_t* functionName, void* data) override;

  // The settings Tweening() answers, for reading them once: the kept handle
  // where there is one, else a handle made into `scratch` and kept by no
  // one (compiling curves reads every key's settings, and a handle kept per
  // key for that alone would weigh more than the curves).
  virtual Marlo2SDK::IMarloKeyframeParameterTweening* TweeningToRead(
      std::unique_ptr<CMarloUserDataXmlImpl>& scratch);

  // The stored attribute as it is, unconverted; the shared null variant when
  // the element or the attribute is missing.
  const CZVKVariant& RawProperty(const wchar_t* name) const;
  // Whether the stored value is what SetValue(value) would store, in the form
  // it would store it: writing it would change nothing.
  bool HoldsValue(const CQvVukVariant& value) const;

  // What Value answers for a parameter bound to the element (a null element
  // gives the null variant), and the "tweening" child its settings are
  // bound to (null when either is missing): read without a handle.
  static CQvVukVariant ValueOfElement(const CZVK_XMLNode* element);
  static CZVK_XMLNode* TweeningElementOf(const CZVK_XMLNode* element);

 private:
  // Keep the vector property and its components, and the two camera
  // locations, in step after a value was written.
  void ApplyVectorGroupRule();
  void ApplyPairRule();
  // Whether the property is tweened with settings (as a number or a path).
  bool HasTweeningSettings() const;
  // A new settings handle of the property's kind, bound to this parameter
  // but not recorded.
  std::unique_ptr<CMarloUserDataXmlImpl> NewTweening(
      Marlo2SDK::IMarloKeyframeParameterTweening** settings);

  XG_wString m_name;
  // Ids are kept as they are, not as variants: a keyframe holds a handle per
  // parameter, and the key's variant is made when asked for.
  GUID m_propertyId;
  CMarloKeyframe* m_keyframe;
};

class CMarloKeyframeConstraintParameter : public CMarloUserDataXmlImpl,
                                          public Marlo2SDK::CMarloSdkBase,
                                          public Marlo2SDK::IMarloKeyframeConstraintParameter {
 public:
  CMarloKeyframeConstraintParameter(CMarloUserDataXmlImpl* parent, const GUID& constraintId);
  ~CMarloKeyframeConstraintParameter() override;

  // The binding: always found among the keyframe's constraint parameters,
  // whatever list asks.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* ChildNode(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;
  // The cached values belong to the forgotten element, so they go too.
  void ForgetNodes() override;

  bool operator==(Marlo2SDK::IMarloKeyframeConstraintParameter& other) override;
  bool operator!=(Marlo2SDK::IMarloKeyframeConstraintParameter& other) override;
  bool CopyFrom(Marlo2SDK::IMarloKeyframeConstraintParameter& other) override;
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  GUID ConstraintId() const override;
  int Weight() const override;
  void SetWeight(int weight) override;
  double Param() const override;
  void SetParam(double param) override;
  Marlo2SDK::IMarloKeyframeParameterRealNumberTweening* Tweening() override;
  void* EVF(const wchar_t* functionName, void* data) override;

 private:
  template <class T>
  struct Cached {
    T value{};
    bool toBeRead = true;
  };

  GUID m_constraintId;
  mutable Cached<bool> m_enabled;
  mutable Cached<int> m_weight;
  mutable Cached<double> m_param;
};
