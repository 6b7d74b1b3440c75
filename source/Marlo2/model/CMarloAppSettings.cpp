/*
 * Holds the user's colours, flags, default weights, tangent type and animation length, and keeps
 * them in the registry between sessions. The default constructor fills in the built-in values,
 * lets stored ones replace them and marks the object as one that stores itself, so that its
 * destructor writes everything back. In between, the setters work in memory through Change, which
 * hands the event machine a copy of the old state. A new setting has to be added to SetDefaults,
 * ReadRegistry, WriteRegistry and the assignment operator alike.
 */
#include "model/CMarloAppSettings.h"

#include <OrvexSdk.h>

#include "ZVKRegistryKey.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "base/MarloTweenTypeNames.h"

namespace {

// Both paths are used under HKEY_CURRENT_USER, the colours in a subkey of the main one. Stored
// settings are found only by these exact strings and the value names below; with another path
// every setting falls back to its default.
const wchar_t kMainKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kColorsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\Colors\\";

// Built-in colours as Windows colour references (red in the lowest byte).
constexpr COLORREF kDefaultRecticleDecorationColor = 0xFFFFFF;
// Read from the right: 0xFFE1CA is red CA, green E1, blue FF, so RGB 202, 225, 255, a light blue.
// Taken as web notation it would come out as a peach tone.
constexpr COLORREF kDefaultConstraintHeadingColor = 0xFFE1CA;
// One saturated colour for each kind of item: red for objects, yellow for views, cyan for lights,
// blue for layers, green for documents and magenta for contents.
constexpr COLORREF kDefaultObjectForUiDisplayColor = 0x0000FF;
constexpr COLORREF kDefaultViewForUiDisplayColor = 0x00FFFF;
constexpr COLORREF kDefaultLightForUiDisplayColor = 0xFFFF00;
constexpr COLORREF kDefaultLayerForUiDisplayColor = 0xFF0000;
constexpr COLORREF kDefaultDocForUiDisplayColor = 0x00FF00;
constexpr COLORREF kDefaultContentForUiDisplayColor = 0xFF00FF;
constexpr COLORREF kDefaultParentChildLinksColor = 0xFFF8F8;
// The pivot, target and camera paths and the dots share one lavender, red and green E6 with blue
// FA, so they start out alike.
constexpr COLORREF kDefaultPivotPathColor = 0xFAE6E6;
constexpr COLORREF kDefaultTargetPathColor = 0xFAE6E6;
constexpr COLORREF kDefaultCameraPathColor = 0xFAE6E6;
constexpr COLORREF kDefaultDotsOnPathColor = 0xFAE6E6;
constexpr COLORREF kDefaultAnimationModeColor = 0x0000AD;
constexpr COLORREF kDefaultIkTextSymbolsColor = 0xBFBFFF;

constexpr bool kDefaultActiveViewRedrawOnly = false;
constexpr bool kDefaultScalePivotToViewport = false;
constexpr int kDefaultCameraDefaultWeight = 100;
constexpr int kDefaultObjectDefaultWeight = 100;
// SetDefaults stores this without a check, so it has to be one of the accepted types 1 to 3, or
// the object would start with a value its own setter refuses.
constexpr int kDefaultTweenTangentType = 2;
constexpr int kDefaultAnimationLengthInTicks = 100;
constexpr bool kDefaultCloseEncoder = true;

// A colour reference carries no opacity, so it is given here. Colours from the registry do not
// pass through this function.
CQvVukColor OpaqueColor(COLORREF color) { return CQvVukColor(color, 1.0f); }

// New tweens get linear, cardinal or Kochanek-Bartels tangents; custom and
// step tangents only come from editing a keyframe.
bool IsAcceptedTweenTangentType(int type) { return type >= 1 && type <= 3; }

// Documents and renders stop at the length minus one: a length below 1 would
// put the stop tick before the first tick.
bool IsAcceptedAnimationLength(int ticks) { return ticks >= 1; }

bool ReadDword(const wchar_t* key, const wchar_t* name, DWORD& value) {
  return ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, name, value);
}

void WriteDword(const wchar_t* key, const wchar_t* name, DWORD value) {
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key, name, value);
}

}  // namespace

// SetDefaults has to run before ReadRegistry, which assigns only what it finds and accepts. The
// other way round, the defaults would overwrite all that was read, and the destructor would then
// store them.
CMarloAppSettings::CMarloAppSettings() : m_storesInRegistry(true) {
  SetDefaults();
  ReadRegistry();
}

// Change uses this for its snapshot of the old state. The storing flag is not taken over from
// other: a snapshot that stored itself when destroyed would put the old values into the registry.
CMarloAppSettings::CMarloAppSettings(const CMarloAppSettings& other)
    : CMarloSdkBase(other), IMarloAppSettings(other) {
  *this = other;
}

// Copies the values only: whether the object stores itself stays as it is.
CMarloAppSettings& CMarloAppSettings::operator=(const CMarloAppSettings& other) {
  if (this == &other) return *this;
  // A field left out here would not reach the snapshot that Change hands out, so a listener
  // comparing old with new could see a change that never happened.
  m_parentChildLinksColor = other.m_parentChildLinksColor;
  m_constraintHeadingColor = other.m_constraintHeadingColor;
  m_pivotPathColor = other.m_pivotPathColor;
  m_cameraPathColor = other.m_cameraPathColor;
  m_targetPathColor = other.m_targetPathColor;
  m_dotsOnPathColor = other.m_dotsOnPathColor;
  m_recticleDecorationColor = other.m_recticleDecorationColor;
  m_ikTextSymbolsColor = other.m_ikTextSymbolsColor;
  m_animationModeColor = other.m_animationModeColor;
  m_objectForUiDisplayColor = other.m_objectForUiDisplayColor;
  m_lightForUiDisplayColor = other.m_lightForUiDisplayColor;
  m_viewForUiDisplayColor = other.m_viewForUiDisplayColor;
  m_layerForUiDisplayColor = other.m_layerForUiDisplayColor;
  m_docForUiDisplayColor = other.m_docForUiDisplayColor;
  m_contentForUiDisplayColor = other.m_contentForUiDisplayColor;
  m_activeViewRedrawOnly = other.m_activeViewRedrawOnly;
  m_scalePivotToViewport = other.m_scalePivotToViewport;
  m_closeEncoder = other.m_closeEncoder;
  m_objectDefaultWeight = other.m_objectDefaultWeight;
  m_cameraDefaultWeight = other.m_cameraDefaultWeight;
  m_animationLengthInTicks = other.m_animationLengthInTicks;
  m_tweenTangentType = other.m_tweenTangentType;
  return *this;
}

// The setters leave the registry alone, so changes made in a session are lost if the process ends
// without destroying the storing object.
CMarloAppSettings::~CMarloAppSettings() {
  if (m_storesInRegistry) WriteRegistry();
}

// Assigns the fields directly, so no event goes out. The constructor relies on this: through the
// setters, each value could copy the half-built object and call into the core context.
void CMarloAppSettings::SetDefaults() {
  m_parentChildLinksColor = DefaultParentChildLinksColor();
  m_constraintHeadingColor = DefaultConstraintHeadingColor();
  m_pivotPathColor = DefaultPivotPathColor();
  m_cameraPathColor = DefaultCameraPathColor();
  m_targetPathColor = DefaultTargetPathColor();
  m_dotsOnPathColor = DefaultDotsOnPathColor();
  m_recticleDecorationColor = DefaultRecticleDecorationColor();
  m_ikTextSymbolsColor = DefaultIkTextSymbolsColor();
  m_animationModeColor = DefaultAnimationModeColor();
  m_objectForUiDisplayColor = DefaultObjectForUiDisplayColor();
  m_lightForUiDisplayColor = DefaultLightForUiDisplayColor();
  m_viewForUiDisplayColor = DefaultViewForUiDisplayColor();
  m_layerForUiDisplayColor = DefaultLayerForUiDisplayColor();
  m_docForUiDisplayColor = DefaultDocForUiDisplayColor();
  m_contentForUiDisplayColor = DefaultContentForUiDisplayColor();
  m_activeViewRedrawOnly = DefaultActiveViewRedrawOnly();
  m_scalePivotToViewport = DefaultScalePivotToViewport();
  m_closeEncoder = DefaultCloseEncoder();
  m_objectDefaultWeight = DefaultObjectDefaultWeight();
  m_cameraDefaultWeight = DefaultCameraDefaultWeight();
  m_animationLengthInTicks = DefaultAnimationLengthInTicks();
  m_tweenTangentType = DefaultTweenTangentType();
}

// Values that are missing keep their defaults, and so do values that the
// matching setter would refuse.
void CMarloAppSettings::ReadRegistry() {
  // Pairs each stored name with the field it fills. WriteRegistry lists the same 15 pairs in a
  // slightly different order, which does not matter because values are found by name; a pair in
  // only one table would be saved but never restored, or the reverse.
  const struct {
    const wchar_t* name;
    CQvVukColor CMarloAppSettings::*field;
  } colors[] = {
      {L"AnimationMode", &CMarloAppSettings::m_animationModeColor},
      {L"CameraPath", &CMarloAppSettings::m_cameraPathColor},
      {L"ConstraintHeading", &CMarloAppSettings::m_constraintHeadingColor},
      {L"DotsOnPath", &CMarloAppSettings::m_dotsOnPathColor},
      {L"ParentChildLinks", &CMarloAppSettings::m_parentChildLinksColor},
      {L"PivotPath", &CMarloAppSettings::m_pivotPathColor},
      {L"IkTextSymbols", &CMarloAppSettings::m_ikTextSymbolsColor},
      {L"TargetPath", &CMarloAppSettings::m_targetPathColor},
      {L"RecticleDecoration", &CMarloAppSettings::m_recticleDecorationColor},
      {L"ObjectForUiDisplay", &CMarloAppSettings::m_objectForUiDisplayColor},
      {L"LightForUiDisplay", &CMarloAppSettings::m_lightForUiDisplayColor},
      {L"ViewForUiDisplay", &CMarloAppSettings::m_viewForUiDisplayColor},
      {L"DocForUiDisplay", &CMarloAppSettings::m_docForUiDisplayColor},
      {L"LayerForUiDisplay", &CMarloAppSettings::m_layerForUiDisplayColor},
      {L"ContentForUiDisplay", &CMarloAppSettings::m_contentForUiDisplayColor},
  };
  for (const auto& color : colors) {
    DWORD value = 0;
    // Takes back the number that WriteRegistry got from ColorRefAlpha, so the two conversions must
    // stay a matching pair. The dot binds first: this->*(color.field).
    if (ReadDword(kColorsKey, color.name, value)) this->*color.field = CQvVukColor(value);
  }

  DWORD value = 0;
  // Any number other than 0 counts as true, though WriteRegistry stores just 0 and 1.
  if (ReadDword(kMainKey, L"ActiveViewRedrawOnly", value)) m_activeViewRedrawOnly = value != 0;
  if (ReadDword(kMainKey, L"CameraDefaultWeight", value)) {
    m_cameraDefaultWeight = static_cast<int>(value);
  }
  if (ReadDword(kMainKey, L"ObjectDefaultWeight", value)) {
    m_objectDefaultWeight = static_cast<int>(value);
  }
  // Tested as the signed number it will become: 0xFFFFFFFF turns into -1 and is refused, whereas
  // unsigned it would pass as a huge length. A stored 0 is refused too, and the default of 100
  // stays.
  if (ReadDword(kMainKey, L"AnimationLengthInTicks", value) &&
      IsAcceptedAnimationLength(static_cast<int>(value))) {
    m_animationLengthInTicks = static_cast<int>(value);
  }
  if (ReadDword(kMainKey, L"ScalePivotToViewport", value)) m_scalePivotToViewport = value != 0;
  if (ReadDword(kMainKey, L"CloseEncoder", value)) m_closeEncoder = value != 0;

  CZVKString name;
  // Kept as a name, so stored settings do not depend on the numbers of the types.
  if (ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kMainKey, L"TweenTangentType", name)) {
    const int type = TweenTypeFromName(name.AsWide());
    // Drops whatever the name lookup gives outside 1 to 3, including types that only a keyframe
    // may have.
    if (IsAcceptedTweenTangentType(type)) m_tweenTangentType = type;
  }
}

// Every value, changed or not; a failed write is not reported.
void CMarloAppSettings::WriteRegistry() const {
  const struct {
    const wchar_t* name;
    CQvVukColor CMarloAppSettings::*field;
  } colors[] = {
      {L"AnimationMode", &CMarloAppSettings::m_animationModeColor},
      {L"CameraPath", &CMarloAppSettings::m_cameraPathColor},
      {L"ConstraintHeading", &CMarloAppSettings::m_constraintHeadingColor},
      {L"DotsOnPath", &CMarloAppSettings::m_dotsOnPathColor},
      {L"ParentChildLinks", &CMarloAppSettings::m_parentChildLinksColor},
      {L"PivotPath", &CMarloAppSettings::m_pivotPathColor},
      {L"IkTextSymbols", &CMarloAppSettings::m_ikTextSymbolsColor},
      {L"ObjectForUiDisplay", &CMarloAppSettings::m_objectForUiDisplayColor},
      {L"LightForUiDisplay", &CMarloAppSettings::m_lightForUiDisplayColor},
      {L"ViewForUiDisplay", &CMarloAppSettings::m_viewForUiDisplayColor},
      {L"DocForUiDisplay", &CMarloAppSettings::m_docForUiDisplayColor},
      {L"LayerForUiDisplay", &CMarloAppSettings::m_layerForUiDisplayColor},
      {L"ContentForUiDisplay", &CMarloAppSettings::m_contentForUiDisplayColor},
      {L"TargetPath", &CMarloAppSettings::m_targetPathColor},
      {L"RecticleDecoration", &CMarloAppSettings::m_recticleDecorationColor},
  };
  for (const auto& color : colors) {
    // The brackets are needed: without them the call would bind to color.field before the member
    // pointer is applied.
    WriteDword(kColorsKey, color.name, (this->*color.field).ColorRefAlpha());
  }
  WriteDword(kMainKey, L"ScalePivotToViewport", m_scalePivotToViewport ? 1 : 0);
  WriteDword(kMainKey, L"ActiveViewRedrawOnly", m_activeViewRedrawOnly ? 1 : 0);
  // A negative weight survives the round trip: -1 is stored as 0xFFFFFFFF, and the cast in
  // ReadRegistry makes it -1 again.
  WriteDword(kMainKey, L"CameraDefaultWeight", static_cast<DWORD>(m_cameraDefaultWeight));
  WriteDword(kMainKey, L"ObjectDefaultWeight", static_cast<DWORD>(m_objectDefaultWeight));
  WriteDword(kMainKey, L"AnimationLengthInTicks", static_cast<DWORD>(m_animationLengthInTicks));
  WriteDword(kMainKey, L"CloseEncoder", m_closeEncoder ? 1 : 0);
  // Counterpart of TweenTypeFromName: the text written here has to map back to the same number, or
  // the user's choice is lost at the next start.
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, kMainKey, L"TweenTangentType",
                              TweenTypeNames(m_tweenTangentType));
}

// Common path of all setters. An equal value returns at once, without a copy or an event.
// Otherwise the copy has to be taken before the assignment and the event sent after it, so that
// listeners get the old state as the argument and find the new one in this object. Setting the
// length from 100 to 250 passes a copy with 100 while AnimationLengthInTicks() already returns
// 250.
template <class T>
void CMarloAppSettings::Change(T CMarloAppSettings::*field, const T& value) {
  if (!(this->*field != value)) return;
  const CMarloAppSettings old(*this);
  this->*field = value;
  // The copy is destroyed when Change returns, so a listener that needs the old values later has
  // to copy them.
  CoreContext().EventMachine().OnAppSettingsChanged(old);
}

// The settings below follow the pattern of this group: the default comes from a constant and
// ignores the user's choice, the getter returns the current value, and the setter goes through
// Change. SetDefaults uses the same default methods.
CQvVukColor CMarloAppSettings::DefaultRecticleDecorationColor() const {
  return OpaqueColor(kDefaultRecticleDecorationColor);
}

CQvVukColor CMarloAppSettings::RecticleDecorationColor() const { return m_recticleDecorationColor; }

void CMarloAppSettings::SetRecticleDecorationColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_recticleDecorationColor, color);
}

CQvVukColor CMarloAppSettings::DefaultConstraintHeadingColor() const {
  return OpaqueColor(kDefaultConstraintHeadingColor);
}

CQvVukColor CMarloAppSettings::ConstraintHeadingColor() const { return m_constraintHeadingColor; }

void CMarloAppSettings::SetConstraintHeadingColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_constraintHeadingColor, color);
}

CQvVukColor CMarloAppSettings::DefaultObjectForUiDisplayColor() const {
  return OpaqueColor(kDefaultObjectForUiDisplayColor);
}

CQvVukColor CMarloAppSettings::ObjectForUiDisplayColor() const { return m_objectForUiDisplayColor; }

void CMarloAppSettings::SetObjectForUiDisplayColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_objectForUiDisplayColor, color);
}

CQvVukColor CMarloAppSettings::DefaultViewForUiDisplayColor() const {
  return OpaqueColor(kDefaultViewForUiDisplayColor);
}

CQvVukColor CMarloAppSettings::ViewForUiDisplayColor() const { return m_viewForUiDisplayColor; }

void CMarloAppSettings::SetViewForUiDisplayColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_viewForUiDisplayColor, color);
}

CQvVukColor CMarloAppSettings::DefaultLightForUiDisplayColor() const {
  return OpaqueColor(kDefaultLightForUiDisplayColor);
}

CQvVukColor CMarloAppSettings::LightForUiDisplayColor() const { return m_lightForUiDisplayColor; }

void CMarloAppSettings::SetLightForUiDisplayColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_lightForUiDisplayColor, color);
}

CQvVukColor CMarloAppSettings::DefaultLayerForUiDisplayColor() const {
  return OpaqueColor(kDefaultLayerForUiDisplayColor);
}

CQvVukColor CMarloAppSettings::LayerForUiDisplayColor() const { return m_layerForUiDisplayColor; }

void CMarloAppSettings::SetLayerForUiDisplayColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_layerForUiDisplayColor, color);
}

CQvVukColor CMarloAppSettings::DefaultDocForUiDisplayColor() const {
  return OpaqueColor(kDefaultDocForUiDisplayColor);
}

CQvVukColor CMarloAppSettings::DocForUiDisplayColor() const { return m_docForUiDisplayColor; }

void CMarloAppSettings::SetDocForUiDisplayColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_docForUiDisplayColor, color);
}

CQvVukColor CMarloAppSettings::DefaultContentForUiDisplayColor() const {
  return OpaqueColor(kDefaultContentForUiDisplayColor);
}

CQvVukColor CMarloAppSettings::ContentForUiDisplayColor() const {
  return m_contentForUiDisplayColor;
}

void CMarloAppSettings::SetContentForUiDisplayColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_contentForUiDisplayColor, color);
}

CQvVukColor CMarloAppSettings::DefaultParentChildLinksColor() const {
  return OpaqueColor(kDefaultParentChildLinksColor);
}

CQvVukColor CMarloAppSettings::ParentChildLinksColor() const { return m_parentChildLinksColor; }

void CMarloAppSettings::SetParentChildLinksColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_parentChildLinksColor, color);
}

CQvVukColor CMarloAppSettings::DefaultPivotPathColor() const {
  return OpaqueColor(kDefaultPivotPathColor);
}

CQvVukColor CMarloAppSettings::PivotPathColor() const { return m_pivotPathColor; }

// Applies to the pivot path alone; the other paths and the dots, which start with the same colour,
// keep theirs.
void CMarloAppSettings::SetPivotPathColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_pivotPathColor, color);
}

CQvVukColor CMarloAppSettings::DefaultTargetPathColor() const {
  return OpaqueColor(kDefaultTargetPathColor);
}

CQvVukColor CMarloAppSettings::TargetPathColor() const { return m_targetPathColor; }

void CMarloAppSettings::SetTargetPathColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_targetPathColor, color);
}

CQvVukColor CMarloAppSettings::DefaultCameraPathColor() const {
  return OpaqueColor(kDefaultCameraPathColor);
}

CQvVukColor CMarloAppSettings::CameraPathColor() const { return m_cameraPathColor; }

void CMarloAppSettings::SetCameraPathColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_cameraPathColor, color);
}

CQvVukColor CMarloAppSettings::DefaultDotsOnPathColor() const {
  return OpaqueColor(kDefaultDotsOnPathColor);
}

CQvVukColor CMarloAppSettings::DotsOnPathColor() const { return m_dotsOnPathColor; }

void CMarloAppSettings::SetDotsOnPathColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_dotsOnPathColor, color);
}

CQvVukColor CMarloAppSettings::DefaultAnimationModeColor() const {
  return OpaqueColor(kDefaultAnimationModeColor);
}

CQvVukColor CMarloAppSettings::AnimationModeColor() const { return m_animationModeColor; }

void CMarloAppSettings::SetAnimationModeColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_animationModeColor, color);
}

CQvVukColor CMarloAppSettings::DefaultIkTextSymbolsColor() const {
  return OpaqueColor(kDefaultIkTextSymbolsColor);
}

CQvVukColor CMarloAppSettings::IkTextSymbolsColor() const { return m_ikTextSymbolsColor; }

void CMarloAppSettings::SetIkTextSymbolsColor(const CQvVukColor& color) {
  Change(&CMarloAppSettings::m_ikTextSymbolsColor, color);
}

// The host's grid axis colours, as the host holds them now.
CQvVukColor CMarloAppSettings::HostGridColor1() const {
  // Fetched from the host on every call and kept nowhere here: it has no setter, is not stored in
  // the registry, and a change made in the host does not pass through Change.
  return OpaqueColor(OrvexApp().AppSettings().GridSettings().m_x_axis_color);
}

CQvVukColor CMarloAppSettings::HostGridColor2() const {
  return OpaqueColor(OrvexApp().AppSettings().GridSettings().m_y_axis_color);
}

CQvVukColor CMarloAppSettings::HostGridColor3() const {
  return OpaqueColor(OrvexApp().AppSettings().GridSettings().m_z_axis_color);
}

bool CMarloAppSettings::DefaultActiveViewRedrawOnly() const { return kDefaultActiveViewRedrawOnly; }

bool CMarloAppSettings::ActiveViewRedrawOnly() const { return m_activeViewRedrawOnly; }

void CMarloAppSettings::SetActiveViewRedrawOnly(bool value) {
  Change(&CMarloAppSettings::m_activeViewRedrawOnly, value);
}

bool CMarloAppSettings::DefaultScalePivotToViewport() const { return kDefaultScalePivotToViewport; }

bool CMarloAppSettings::ScalePivotToViewport() const { return m_scalePivotToViewport; }

void CMarloAppSettings::SetScalePivotToViewport(bool value) {
  Change(&CMarloAppSettings::m_scalePivotToViewport, value);
}

int CMarloAppSettings::DefaultCameraDefaultWeight() const { return kDefaultCameraDefaultWeight; }

int CMarloAppSettings::CameraDefaultWeight() const { return m_cameraDefaultWeight; }

// Stores any int, and ReadRegistry does the same. A limit added only there would let a weight be
// set now and dropped at the next start.
void CMarloAppSettings::SetCameraDefaultWeight(int value) {
  Change(&CMarloAppSettings::m_cameraDefaultWeight, value);
}

int CMarloAppSettings::DefaultObjectDefaultWeight() const { return kDefaultObjectDefaultWeight; }

int CMarloAppSettings::ObjectDefaultWeight() const { return m_objectDefaultWeight; }

void CMarloAppSettings::SetObjectDefaultWeight(int value) {
  Change(&CMarloAppSettings::m_objectDefaultWeight, value);
}

int CMarloAppSettings::DefaultTweenTangentType() const { return kDefaultTweenTangentType; }

int CMarloAppSettings::TweenTangentType() const { return m_tweenTangentType; }

// A type outside 1 to 3 is dropped without a sign to the caller: with 2 set, passing 0 or 4 leaves
// 2 and sends no event.
void CMarloAppSettings::SetTweenTangentType(int value) {
  if (!IsAcceptedTweenTangentType(value)) return;
  Change(&CMarloAppSettings::m_tweenTangentType, value);
}

int CMarloAppSettings::DefaultAnimationLengthInTicks() const {
  return kDefaultAnimationLengthInTicks;
}

int CMarloAppSettings::AnimationLengthInTicks() const { return m_animationLengthInTicks; }

// The smallest length taken is 1, which puts the stop on tick 0; smaller ones are ignored without
// notice. ReadRegistry uses the same test, so a length accepted here is accepted again at the next
// start.
void CMarloAppSettings::SetAnimationLengthInTicks(int value) {
  if (!IsAcceptedAnimationLength(value)) return;
  Change(&CMarloAppSettings::m_animationLengthInTicks, value);
}

bool CMarloAppSettings::DefaultCloseEncoder() const { return kDefaultCloseEncoder; }

bool CMarloAppSettings::CloseEncoder() const { return m_closeEncoder; }

void CMarloAppSettings::SetCloseEncoder(bool value) {
  Change(&CMarloAppSettings::m_closeEncoder, value);
}

// Neither argument is used, so callers get null whatever they pass.
void* CMarloAppSettings::EVF(const wchar_t*, void*) { return nullptr; }
