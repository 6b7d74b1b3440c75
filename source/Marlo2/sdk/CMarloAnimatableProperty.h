#pragma once

// The descriptor of one animatable property: one of the built-in transform and
// camera properties, or a property that the render kit registers.

#include <windows.h>

#include "CMarloEntity.h"
#include "CMarloSdkBase.h"
#include "CQvVukVariant.h"
#include "CZVKString.h"
#include "IMarloKeyframeParameterTweening.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

// The ids of the built-in properties.
namespace MarloPropertyIds {
// The object and light transform: the combined translation, rotation and
// scale, each with its three components.
inline constexpr GUID Translation = {
    0xEB1D522A, 0x0F52, 0x42B9, {0xA6, 0x27, 0x28, 0x61, 0xE4, 0xF3, 0xD8, 0x10}};
inline constexpr GUID TranslationX = {
    0x6F2FAA10, 0xF6F5, 0x4994, {0xBD, 0x9C, 0x1C, 0x1B, 0xB7, 0xAD, 0xB8, 0x82}};
inline constexpr GUID TranslationY = {
    0xEA4DD529, 0xE508, 0x4E9A, {0x84, 0x31, 0xEA, 0x39, 0x5A, 0x68, 0x7A, 0x08}};
inline constexpr GUID TranslationZ = {
    0xED756279, 0xC08A, 0x40D0, {0x81, 0x0D, 0x52, 0x8D, 0xA2, 0xB5, 0x79, 0x49}};
inline constexpr GUID Rotation = {
    0x2707ACFA, 0x2837, 0x4324, {0x9A, 0x57, 0x98, 0x22, 0x24, 0x6E, 0xF0, 0x64}};
inline constexpr GUID RotationX = {
    0x7921E881, 0x6664, 0x4D7A, {0xAA, 0xE4, 0x2E, 0xCD, 0x8B, 0x8E, 0xF6, 0x0C}};
inline constexpr GUID RotationY = {
    0xEF4AAEAE, 0x5A7C, 0x46BE, {0xAC, 0x14, 0xA9, 0xEA, 0x0D, 0xA6, 0x2D, 0xE5}};
inline constexpr GUID RotationZ = {
    0x671E9D60, 0xA037, 0x40C3, {0xB4, 0xEC, 0x77, 0x79, 0xF6, 0x8B, 0x3D, 0x7F}};
inline constexpr GUID Scale = {
    0xD2B986BE, 0xCB10, 0x4322, {0xA1, 0x18, 0xEE, 0x67, 0x83, 0x13, 0x67, 0x48}};
inline constexpr GUID ScaleX = {
    0x0DBC0647, 0xEFE0, 0x4C40, {0x86, 0x7E, 0xD2, 0x29, 0xB2, 0x8D, 0x11, 0xD9}};
inline constexpr GUID ScaleY = {
    0xEFE3BB9A, 0x8A96, 0x4AEB, {0xB1, 0xB0, 0x6F, 0xD9, 0xA5, 0xF1, 0x6A, 0x5D}};
inline constexpr GUID ScaleZ = {
    0x103155FE, 0xDA92, 0x4D38, {0x9A, 0x30, 0x55, 0x80, 0x1A, 0xC2, 0x62, 0x58}};
// An object's geometry, as a morphing snapshot.
inline constexpr GUID Geometry = {
    0x5A05E7E6, 0x357B, 0x4EE7, {0x9E, 0x41, 0xE8, 0xB2, 0x65, 0xA6, 0x8B, 0xD2}};
// The view properties. Both camera locations hold the same value; the
// spherical one is listed for views animated on a sphere.
inline constexpr GUID CameraLocation = {
    0x2760ED5B, 0x35DC, 0x4228, {0xB8, 0xC9, 0xAD, 0xB5, 0x0E, 0x9A, 0x3C, 0x09}};
inline constexpr GUID SphericalCameraLocation = {
    0xA3BBA0DD, 0xA433, 0x4E35, {0x9D, 0x35, 0x1D, 0xEF, 0x41, 0x99, 0x32, 0x2E}};
inline constexpr GUID Target = {
    0x0031BA13, 0xE9C3, 0x40AA, {0x9D, 0x96, 0xB8, 0x16, 0x22, 0x23, 0x53, 0x28}};
inline constexpr GUID CameraDirection = {
    0x8A53ABA4, 0x3419, 0x4E22, {0xA4, 0x89, 0x36, 0x39, 0xD3, 0xF2, 0x3F, 0x48}};
inline constexpr GUID LensLength = {
    0x560F814E, 0x9EBC, 0x4195, {0x8F, 0xB1, 0xFE, 0xD9, 0xE9, 0x48, 0x75, 0xAD}};
inline constexpr GUID CameraAngle = {
    0x88934C47, 0x9538, 0x4279, {0xB2, 0x24, 0xD5, 0x5C, 0xB9, 0xD8, 0xA4, 0x6A}};
inline constexpr GUID NamedView = {
    0x2E81D508, 0x44A8, 0x4961, {0xBD, 0xF2, 0xEE, 0xE6, 0x01, 0x67, 0x55, 0x09}};
}  // namespace MarloPropertyIds

class MARLO2_EXPORT CMarloAnimatableProperty : public CMarloSdkBase {
 public:
  // Where a property comes from. Callers that list properties also use the
  // values as a mask (3: both).
  enum eParamSource {
    UnknownSource = 0,
    BuiltIn = 1,
    Registered = 2,
  };

  // How editors show a value.
  enum eParamUnits {
    NoUnits = 0,
    // A fraction shown as a percentage.
    Percent = 1,
    // An angle stored in radians and shown in degrees.
    Radians = 2,
    // Built-in angles, shown with the degree sign but not converted.
    Degrees = 3,
  };

  explicit CMarloAnimatableProperty(const GUID& id);
  CMarloAnimatableProperty(const CMarloAnimatableProperty& other);
  CMarloAnimatableProperty& operator=(const CMarloAnimatableProperty& other);
  ~CMarloAnimatableProperty() override;

  GUID Id() const;
  // Built-in ids first, then the render kit's registered properties.
  eParamSource ParamSource() const;
  // A render-kit variant type; vtNull for an unknown id.
  CQvVukVariant::Types ValueType() const;
  IMarloKeyframeParameterTweening::eTweeningType TweeningType() const;
  // Whether the property can be tweened at all.
  bool IsSupported() const;

  // Null variants where the property has no such value.
  CQvVukVariant DefaultValue() const;
  CQvVukVariant MinValue() const;
  CQvVukVariant MaxValue() const;
  bool IsValueValid(const CQvVukVariant& value) const;
  eParamUnits ParamUnits() const;

  // Whether expressions can drive the value. spaceFlag (may be null) is set
  // for the translation components, whose expressions take a space.
  bool SupportsExpressions(bool* spaceFlag = nullptr) const;

  // The value the property has on the host thing (by id and kind) without
  // animation; null without an active document or a handle for the thing.
  // The geometry property gives the object's geometry snapshot without its
  // animation transform, as a buffer. Views, named views and the document
  // stop the process (OrvexUnsupported): the core has no handle of them.
  CQvVukVariant CurrentUnAnimatedValue(const GUID& entityId, CMarloEntity::eEntityType type) const;

  // "???" for an id that is neither built-in nor registered.
  CZVKString Name(bool english = false) const;
  // The same name written into `name`, whose buffer is reused: no text is
  // made when it is large enough (for look-ups by name at every evaluation).
  static void NameOf(const GUID& id, bool english, CZVKString& name);
  // Empty where the property has no category.
  CZVKString Category() const;

 private:
  // Kept in storage of its own, so the class keeps one pointer whatever the id
  // type grows into.
  GUID* m_id;
};

}  // namespace Marlo2SDK
