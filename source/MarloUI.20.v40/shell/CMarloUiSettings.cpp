/*
 * Keeps the user's UI preferences in memory between one load from the registry and one save to it.
 * The constructor sets the defaults and Load replaces those the registry holds; after that the
 * setters go through Change, which updates the live object and fires an event carrying a copy of
 * the old state. The destructor saves, but m_savesAtEnd is off in copies, so the short-lived copy
 * made for an event does not write old values back.
 */
#include "shell/CMarloUiSettings.h"

#include <algorithm>

#include "ZVKRegistryKey.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiEventMachine.h"

const wchar_t CMarloUiSettings::kMainKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t CMarloUiSettings::kColorsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\Colors\\";

namespace {

// The stored names; two keep the spelling users' registries already hold.
const wchar_t kTreeSelection[] = L"TreeSelection";
const wchar_t kAnimationLimitMarker[] = L"AnimationLimitMarker2";
const wchar_t kSliderPositionIndicator[] = L"VirtualSliderPositonIndicator";
const wchar_t kShowSplashScreen[] = L"ShowSplashScreen";
const wchar_t kSmoothTracking[] = L"SmoothTracking";
const wchar_t kShowFrameNumbers[] = L"ShowFrameNumbers";
const wchar_t kRenderContentSelection[] = L"RenderContentSelection";
const wchar_t kEditBoxDigits[] = L"EditBoxDigits";

// A COLORREF is laid out as 0x00BBGGRR, so this one is red F9, green DF, blue C0.
constexpr COLORREF kDefaultTreeSelection = 0xC0DFF9;
constexpr COLORREF kDefaultAnimationLimitMarker = 0xAA9A87;
constexpr COLORREF kDefaultSliderPositionIndicator = 0xFFFFFF;

CQvVukColor Opaque(COLORREF color) { return CQvVukColor(color, 1.0f); }

// A value that cannot be read leaves the colour as the caller had it, which is how the defaults
// survive. The stored DWORD carries its own alpha byte, so Opaque is not applied here.
void ReadColor(const wchar_t* name, CQvVukColor& color) {
  DWORD stored = 0;
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, CMarloUiSettings::kColorsKey, name, stored))
    color = CQvVukColor(stored);
}

void ReadFlag(const wchar_t* name, BYTE& flag) {
  DWORD stored = 0;
  // Reduced to 0 or 1 because Change compares flags as bytes: a stored 5 kept as 5 would differ
  // from the 1 a setter passes, and an event would be fired for no change.
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, CMarloUiSettings::kMainKey, name, stored))
    flag = stored != 0 ? 1 : 0;
}

// One overload for each type of member that Change is used with; a setting of a new type may need
// its own.
bool Equal(const CQvVukColor& a, const CQvVukColor& b) { return a == b; }
bool Equal(BYTE a, BYTE b) { return a == b; }
bool Equal(int a, int b) { return a == b; }

}  // namespace

CMarloUiSettings::CMarloUiSettings()
    : m_treeSelectionColor(Opaque(kDefaultTreeSelection)),
      m_animationLimitMarkerColor(Opaque(kDefaultAnimationLimitMarker)),
      m_sliderPositionIndicatorColor(Opaque(kDefaultSliderPositionIndicator)) {
  Load();
}

// Written out by hand because m_savesAtEnd must not be copied. A new setting has to be added to
// this list too, or listeners would be given its default instead of its previous value.
CMarloUiSettings::CMarloUiSettings(const CMarloUiSettings& other)
    : m_treeSelectionColor(other.m_treeSelectionColor),
      m_animationLimitMarkerColor(other.m_animationLimitMarkerColor),
      m_sliderPositionIndicatorColor(other.m_sliderPositionIndicatorColor),
      m_showSplashScreen(other.m_showSplashScreen),
      m_smoothTracking(other.m_smoothTracking),
      m_showFrameNumbers(other.m_showFrameNumbers),
      m_renderContentSelection(other.m_renderContentSelection),
      m_editBoxDigits(other.m_editBoxDigits),
      m_savesAtEnd(false) {}

CMarloUiSettings::~CMarloUiSettings() {
  if (m_savesAtEnd) Save();
}

void CMarloUiSettings::Load() {
  ReadColor(kTreeSelection, m_treeSelectionColor);
  ReadColor(kAnimationLimitMarker, m_animationLimitMarkerColor);
  ReadColor(kSliderPositionIndicator, m_sliderPositionIndicatorColor);
  ReadFlag(kShowSplashScreen, m_showSplashScreen);
  ReadFlag(kSmoothTracking, m_smoothTracking);
  ReadFlag(kShowFrameNumbers, m_showFrameNumbers);
  ReadFlag(kRenderContentSelection, m_renderContentSelection);
  // A stored 12 is read as 7 and a 0 as 1. 0xFFFFFFFF becomes -1 in the cast and therefore also
  // ends as 1.
  DWORD digits = 0;
  // The registry may hold anything: every real box formats with this, so it
  // is kept to what the options page offers.
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kMainKey, kEditBoxDigits, digits))
    m_editBoxDigits =
        std::clamp(static_cast<int>(digits), kMinEditBoxDigits, kMaxEditBoxDigits);
}

void CMarloUiSettings::Save() {
  // If this read fails, the member keeps its value and that is what gets written below.
  ReadFlag(kShowFrameNumbers, m_showFrameNumbers);
  auto color = [](const wchar_t* name, const CQvVukColor& value) {
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kColorsKey, name, value.ColorRefAlpha());
  };
  auto value = [](const wchar_t* name, DWORD stored) {
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kMainKey, name, stored);
  };
  color(kTreeSelection, m_treeSelectionColor);
  color(kAnimationLimitMarker, m_animationLimitMarkerColor);
  color(kSliderPositionIndicator, m_sliderPositionIndicatorColor);
  value(kShowSplashScreen, m_showSplashScreen);
  value(kSmoothTracking, m_smoothTracking);
  value(kShowFrameNumbers, m_showFrameNumbers);
  value(kRenderContentSelection, m_renderContentSelection);
  value(kEditBoxDigits, static_cast<DWORD>(m_editBoxDigits));
}

CQvVukColor CMarloUiSettings::DefaultTreeSelectionColor() { return Opaque(kDefaultTreeSelection); }

CQvVukColor CMarloUiSettings::DefaultAnimationLimitMarkerColor() {
  return Opaque(kDefaultAnimationLimitMarker);
}

// The equality test comes first so that setting the same value again costs neither a copy nor an
// event.
template <class T>
void CMarloUiSettings::Change(T& member, const T& value) {
  if (Equal(member, value)) return;
  // Must be taken before the assignment. Going from 3 digits to 5, the copy holds 3 and the live
  // object 5, and FireUiSettingsChanged compares the two. The copy is a local, so a listener must
  // not keep a reference to it after its handler returns.
  const CMarloUiSettings previous(*this);
  member = value;
  MarloUI().UiEventMachine()->FireUiSettingsChanged(previous);
}

void CMarloUiSettings::SetTreeSelectionColor(const CQvVukColor& color) {
  Change(m_treeSelectionColor, color);
}

void CMarloUiSettings::SetAnimationLimitMarkerColor(const CQvVukColor& color) {
  Change(m_animationLimitMarkerColor, color);
}

void CMarloUiSettings::SetShowSplashScreen(bool show) {
  Change(m_showSplashScreen, static_cast<BYTE>(show ? 1 : 0));
}

void CMarloUiSettings::SetSmoothTracking(bool smooth) {
  Change(m_smoothTracking, static_cast<BYTE>(smooth ? 1 : 0));
}

// The value is stored as given: the clamp to the range of 1 to 7 is in Load, so callers are
// expected to pass a number within it.
void CMarloUiSettings::SetEditBoxDigits(int digits) { Change(m_editBoxDigits, digits); }

void CMarloUiSettings::SetRenderContentSelection(bool on) {
  Change(m_renderContentSelection, static_cast<BYTE>(on ? 1 : 0));
}
