// The application settings: defaults, the registry read and write with the
// stored names and forms, values the registry may hold that a setter would
// refuse, and the notice each change gives. Every case works in a registry
// folder of its own.

#include <gtest/gtest.h>

#include <OrvexSdk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CMarloEventSink.h"
#include "ScopedTempFolder.h"
#include "ZVKRegistryKey.h"
#include "base/MarloTweenTypeNames.h"
#include "model/CMarloAppSettings.h"

namespace {

using Marlo2SDK::IMarloAppSettings;

// Both paths are opened below HKEY_CURRENT_USER. Colours sit in a subkey of the main key, which is
// why each Setting names its own key.
const wchar_t kMainKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kColorsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\Colors\\";

// Points the registry at a temporary folder for the life of the object. m_shared takes the earlier
// folder in its initializer, before the constructor body redirects, and the destructor body puts
// it back before m_folder goes. Declare it ahead of a CMarloAppSettings that is to be destroyed in
// the same scope: locals go in reverse order, so the settings then write while the redirection
// still holds.
class OwnRegistry {
 public:
  OwnRegistry() { orvex::SetRegistryFolder(m_folder.Path()); }
  ~OwnRegistry() { orvex::SetRegistryFolder(m_shared); }
  OwnRegistry(const OwnRegistry&) = delete;
  OwnRegistry& operator=(const OwnRegistry&) = delete;

 private:
  std::filesystem::path m_shared = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder m_folder{"app-settings"};
};

// One setting, seen through the DWORD it is stored as (a colour as its
// ColorRefAlpha, a bool as 0 or 1). The tangent kind is seen as its number;
// it is stored as a name.
struct Setting {
  const wchar_t* name;
  const wchar_t* key;
  DWORD defaultValue;
  // It must also differ from defaultValue, since the tests expect setting it to count as a change.
  DWORD otherValue;  // one the setter accepts
  std::function<DWORD(const IMarloAppSettings&)> current;
  std::function<DWORD(const IMarloAppSettings&)> builtIn;
  std::function<void(IMarloAppSettings&, DWORD)> set;
  bool storedAsName = false;
};

using ColorGetter = CQvVukColor (IMarloAppSettings::*)() const;
using ColorSetter = void (IMarloAppSettings::*)(const CQvVukColor&);

// The default gets a top byte of 0xFF, so 0xFFE1CA is expected back as 0xFFFFE1CA. The other value
// has 0x80 there, so a getter, setter or store that dropped or forced that byte would fail. The
// getters come in as built-in then current, the reverse of the Setting fields; both have the same
// type, so a swap would still compile.
Setting ColorSetting(const wchar_t* name, COLORREF defaultColor, ColorGetter builtIn,
                     ColorGetter current, ColorSetter set) {
  return {name,
          kColorsKey,
          0xFF000000u | defaultColor,
          0x80123456u,
          [current](const IMarloAppSettings& s) { return (s.*current)().ColorRefAlpha(); },
          [builtIn](const IMarloAppSettings& s) { return (s.*builtIn)().ColorRefAlpha(); },
          [set](IMarloAppSettings& s, DWORD v) { (s.*set)(CQvVukColor(v)); },
          false};
}

// Carries a bool or int through a DWORD and back: -20 becomes 0xFFFFFFEC, and the setter's cast
// makes it -20 again. The name is compared as a std::wstring so that its characters count rather
// than the pointer, and only TweenTangentType gets storedAsName.
template <class T>
Setting ValueSetting(const wchar_t* name, T defaultValue, T otherValue,
                     T (IMarloAppSettings::*builtIn)() const,
                     T (IMarloAppSettings::*current)() const, void (IMarloAppSettings::*set)(T)) {
  return {name,
          kMainKey,
          static_cast<DWORD>(defaultValue),
          static_cast<DWORD>(otherValue),
          [current](const IMarloAppSettings& s) { return static_cast<DWORD>((s.*current)()); },
          [builtIn](const IMarloAppSettings& s) { return static_cast<DWORD>((s.*builtIn)()); },
          [set](IMarloAppSettings& s, DWORD v) { (s.*set)(static_cast<T>(v)); },
          std::wstring(name) == L"TweenTangentType"};
}

// The table that the looping tests run over, so a setting added here gets the default, notice,
// storage and copy checks. Each row gives the default, then a different value that the setter
// takes; the weights allow a negative one, and the length uses 1, next to the refused 0.
std::vector<Setting> AllSettings() {
  using S = IMarloAppSettings;
  return {
      ColorSetting(L"RecticleDecoration", 0xFFFFFF, &S::DefaultRecticleDecorationColor,
                   &S::RecticleDecorationColor, &S::SetRecticleDecorationColor),
      ColorSetting(L"ConstraintHeading", 0xFFE1CA, &S::DefaultConstraintHeadingColor,
                   &S::ConstraintHeadingColor, &S::SetConstraintHeadingColor),
      ColorSetting(L"ObjectForUiDisplay", 0x0000FF, &S::DefaultObjectForUiDisplayColor,
                   &S::ObjectForUiDisplayColor, &S::SetObjectForUiDisplayColor),
      ColorSetting(L"ViewForUiDisplay", 0x00FFFF, &S::DefaultViewForUiDisplayColor,
                   &S::ViewForUiDisplayColor, &S::SetViewForUiDisplayColor),
      ColorSetting(L"LightForUiDisplay", 0xFFFF00, &S::DefaultLightForUiDisplayColor,
                   &S::LightForUiDisplayColor, &S::SetLightForUiDisplayColor),
      ColorSetting(L"LayerForUiDisplay", 0xFF0000, &S::DefaultLayerForUiDisplayColor,
                   &S::LayerForUiDisplayColor, &S::SetLayerForUiDisplayColor),
      ColorSetting(L"DocForUiDisplay", 0x00FF00, &S::DefaultDocForUiDisplayColor,
                   &S::DocForUiDisplayColor, &S::SetDocForUiDisplayColor),
      ColorSetting(L"ContentForUiDisplay", 0xFF00FF, &S::DefaultContentForUiDisplayColor,
                   &S::ContentForUiDisplayColor, &S::SetContentForUiDisplayColor),
      ColorSetting(L"ParentChildLinks", 0xFFF8F8, &S::DefaultParentChildLinksColor,
                   &S::ParentChildLinksColor, &S::SetParentChildLinksColor),
      ColorSetting(L"PivotPath", 0xFAE6E6, &S::DefaultPivotPathColor, &S::PivotPathColor,
                   &S::SetPivotPathColor),
      ColorSetting(L"TargetPath", 0xFAE6E6, &S::DefaultTargetPathColor, &S::TargetPathColor,
                   &S::SetTargetPathColor),
      ColorSetting(L"CameraPath", 0xFAE6E6, &S::DefaultCameraPathColor, &S::CameraPathColor,
                   &S::SetCameraPathColor),
      ColorSetting(L"DotsOnPath", 0xFAE6E6, &S::DefaultDotsOnPathColor, &S::DotsOnPathColor,
                   &S::SetDotsOnPathColor),
      ColorSetting(L"AnimationMode", 0x0000AD, &S::DefaultAnimationModeColor,
                   &S::AnimationModeColor, &S::SetAnimationModeColor),
      ColorSetting(L"IkTextSymbols", 0xBFBFFF, &S::DefaultIkTextSymbolsColor,
                   &S::IkTextSymbolsColor, &S::SetIkTextSymbolsColor),
      ValueSetting<bool>(L"ActiveViewRedrawOnly", false, true, &S::DefaultActiveViewRedrawOnly,
                         &S::ActiveViewRedrawOnly, &S::SetActiveViewRedrawOnly),
      ValueSetting<bool>(L"ScalePivotToViewport", false, true, &S::DefaultScalePivotToViewport,
                         &S::ScalePivotToViewport, &S::SetScalePivotToViewport),
      ValueSetting<int>(L"CameraDefaultWeight", 100, 250, &S::DefaultCameraDefaultWeight,
                        &S::CameraDefaultWeight, &S::SetCameraDefaultWeight),
      ValueSetting<int>(L"ObjectDefaultWeight", 100, -20, &S::DefaultObjectDefaultWeight,
                        &S::ObjectDefaultWeight, &S::SetObjectDefaultWeight),
      ValueSetting<int>(L"TweenTangentType", 2, 3, &S::DefaultTweenTangentType,
                        &S::TweenTangentType, &S::SetTweenTangentType),
      ValueSetting<int>(L"AnimationLengthInTicks", 100, 1, &S::DefaultAnimationLengthInTicks,
                        &S::AnimationLengthInTicks, &S::SetAnimationLengthInTicks),
      ValueSetting<bool>(L"CloseEncoder", true, false, &S::DefaultCloseEncoder, &S::CloseEncoder,
                         &S::SetCloseEncoder),
  };
}

// The stored value's registry type and data, or nothing when it is missing.
struct Stored {
  DWORD type = REG_NONE;
  DWORD number = 0;
  CZVKString text;
};

std::optional<Stored> ReadStored(const wchar_t* key, const wchar_t* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  Stored stored;
  // With null for the data and its size, the query reports just whether the value exists and its
  // type. That type then picks the helper that reads the data.
  const LONG result = RegQueryValueExW(handle, name, nullptr, &stored.type, nullptr, nullptr);
  RegCloseKey(handle);
  if (result != ERROR_SUCCESS) return std::nullopt;
  if (stored.type == REG_SZ) {
    ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, key, name, stored.text);
  } else {
    ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, name, stored.number);
  }
  return stored;
}

// Checks that the setting is stored in the form the registry keeps it in.
void ExpectStored(const Setting& setting, DWORD value) {
  SCOPED_TRACE(CZVKString(setting.name).AsNarrow());
  const std::optional<Stored> stored = ReadStored(setting.key, setting.name);
  // Stops before the empty optional would be dereferenced. The ASSERT leaves only this helper, so
  // a caller's loop still checks the remaining settings.
  ASSERT_TRUE(stored.has_value());
  if (setting.storedAsName) {
    EXPECT_EQ(REG_SZ, stored->type);
    EXPECT_STREQ(TweenTypeNames(static_cast<int>(value)), stored->text.AsWide());
  } else {
    EXPECT_EQ(REG_DWORD, stored->type);
    EXPECT_EQ(value, stored->number);
  }
}

// Counts the notices and keeps what the old copy and the live object
// answered while the sinks were being told.
class SettingsSink : public Marlo2SDK::CMarloEventSink {
 public:
  // Keeps a reference to the live object, which must therefore outlive the sink. An empty read
  // function makes a sink that only counts.
  SettingsSink(const IMarloAppSettings& live, std::function<DWORD(const IMarloAppSettings&)> read)
      : m_live(live), m_read(std::move(read)) {
    RegisterSink(true);
  }

  void OnAppSettingsChanged(const IMarloAppSettings& oldSettings) override {
    ++notices;
    // Compares addresses, not values: the old settings have to be an object apart from the live
    // one.
    oldIsLive = &oldSettings == &m_live;
    // Calling an empty std::function would throw, so the values are read only when a reader was
    // given. Reading the live object here, inside the notice, shows whether the new value was in
    // place before the sinks were told.
    if (m_read) {
      oldValue = m_read(oldSettings);
      liveValue = m_read(m_live);
    }
  }

  int notices = 0;
  bool oldIsLive = false;
  DWORD oldValue = 0;
  DWORD liveValue = 0;

 private:
  const IMarloAppSettings& m_live;
  std::function<DWORD(const IMarloAppSettings&)> m_read;
};

TEST(AppSettings, EmptyRegistryGivesEveryDefault) {
  const OwnRegistry registry;
  const CMarloAppSettings settings;
  for (const Setting& s : AllSettings()) {
    SCOPED_TRACE(CZVKString(s.name).AsNarrow());
    EXPECT_EQ(s.defaultValue, s.current(settings));
    // The built-in getter is checked apart from the current one, as the two could disagree even
    // with nothing stored.
    EXPECT_EQ(s.defaultValue, s.builtIn(settings));
  }
  EXPECT_EQ(nullptr, const_cast<CMarloAppSettings&>(settings).EVF(L"anything", nullptr));
}

TEST(AppSettings, EachChangeNotifiesOnceWithTheOldSettings) {
  const OwnRegistry registry;
  // One object serves the whole loop and keeps the earlier changes. A setter that also touched a
  // later setting would make that one's old value differ from its default below.
  CMarloAppSettings settings;
  for (const Setting& s : AllSettings()) {
    SCOPED_TRACE(CZVKString(s.name).AsNarrow());
    // A new sink for each setting starts its count at zero and reads just that setting.
    SettingsSink sink(settings, s.current);
    s.set(settings, s.otherValue);
    EXPECT_EQ(1, sink.notices);
    EXPECT_FALSE(sink.oldIsLive);
    EXPECT_EQ(s.defaultValue, sink.oldValue);
    EXPECT_EQ(s.otherValue, sink.liveValue);
    EXPECT_EQ(s.otherValue, s.current(settings));
    // The value already held: no notice.
    s.set(settings, s.otherValue);
    // The count is still the 1 from the first call, so the repeated set added nothing.
    EXPECT_EQ(1, sink.notices);
  }
}

TEST(AppSettings, SettersIgnoreKindsAndLengthsTheyDoNotAccept) {
  const OwnRegistry registry;
  CMarloAppSettings settings;
  SettingsSink sink(settings, nullptr);
  for (const int kind : {0, 4, 5, -1, 6}) settings.SetTweenTangentType(kind);
  for (const int length : {0, -5}) settings.SetAnimationLengthInTicks(length);
  // One check covers all seven refused calls: five kinds and two lengths.
  EXPECT_EQ(0, sink.notices);
  EXPECT_EQ(2, settings.TweenTangentType());
  EXPECT_EQ(100, settings.AnimationLengthInTicks());
  // An accepted kind raises the count to 1, which shows that the sink was listening and that the
  // zero above came from the refusals.
  settings.SetTweenTangentType(1);
  EXPECT_EQ(1, sink.notices);
  EXPECT_EQ(1, settings.TweenTangentType());
}

TEST(AppSettings, AnUnchangedObjectWritesEveryDefaultWhenDestroyed) {
  const OwnRegistry registry;
  // Construction only reads; the values checked next are written by the destructor that delete
  // runs.
  delete new CMarloAppSettings();
  for (const Setting& s : AllSettings()) ExpectStored(s, s.defaultValue);
}

TEST(AppSettings, ChangesReachTheRegistryOnlyWhenDestroyedAndReadBack) {
  const OwnRegistry registry;
  const std::vector<Setting> all = AllSettings();
  {
    // The inner scope decides when the write happens: the checks inside it run while the object is
    // alive, and ExpectStored runs after its destructor.
    CMarloAppSettings settings;
    for (const Setting& s : all) s.set(settings, s.otherValue);
    // Neither the setters nor the copies they hand to the sinks write.
    for (const Setting& s : all) {
      EXPECT_FALSE(ReadStored(s.key, s.name).has_value()) << CZVKString(s.name).AsNarrow();
    }
  }
  for (const Setting& s : all) ExpectStored(s, s.otherValue);

  // A second object built from what the first one stored completes the round trip, for example -20
  // through the DWORD 0xFFFFFFEC. It is destroyed before registry, so its own write also stays in
  // the private folder.
  const CMarloAppSettings reread;
  for (const Setting& s : all) {
    EXPECT_EQ(s.otherValue, s.current(reread)) << CZVKString(s.name).AsNarrow();
  }
}

TEST(AppSettings, CopiesHoldTheValuesAndNeverWrite) {
  const OwnRegistry registry;
  const std::vector<Setting> all = AllSettings();
  // Held by pointer so that reset can choose the moment of its write, after the check that the
  // copies left nothing behind.
  auto live = std::make_unique<CMarloAppSettings>();
  {
    CMarloAppSettings copy(*live);
    for (const Setting& s : all) s.set(copy, s.otherValue);
    // Assigning through this reference makes copy = same a self-assignment, which must leave the
    // values as they were.
    const CMarloAppSettings& same = copy;
    copy = same;
    const CMarloAppSettings copyOfCopy(copy);
    for (const Setting& s : all) {
      SCOPED_TRACE(CZVKString(s.name).AsNarrow());
      EXPECT_EQ(s.otherValue, s.current(copy));
      EXPECT_EQ(s.otherValue, s.current(copyOfCopy));
      // The live object still has its defaults after every setter ran on the copy, so the two
      // share no values.
      EXPECT_EQ(s.defaultValue, s.current(*live));
    }
    *live = copy;
  }
  for (const Setting& s : all) {
    // Both copies are destroyed by now, so a write from either destructor would show here. The
    // assignment to the live object must not have written either.
    EXPECT_FALSE(ReadStored(s.key, s.name).has_value()) << CZVKString(s.name).AsNarrow();
  }
  // The object made from the registry still stores after an assignment.
  live.reset();
  // Assignment brought over the values but not the copy's habit of not writing: the live object
  // stores the other values.
  for (const Setting& s : all) ExpectStored(s, s.otherValue);
}

TEST(AppSettings, StoredValuesTheSettersWouldRefuseReadAsTheDefault) {
  struct Case {
    const wchar_t* name;
    const wchar_t* key;
    const wchar_t* text;  // stored as REG_SZ when set, else number as REG_DWORD
    DWORD number;
    std::function<DWORD(const CMarloAppSettings&)> read;
    DWORD expected;
    // The destructor stores the value in use, not the one found, so a refused length of 0 is
    // replaced by 100 in the registry.
    DWORD written;  // as read back after the object is destroyed
  };
  const auto kind = [](const CMarloAppSettings& s) { return DWORD(s.TweenTangentType()); };
  const auto length = [](const CMarloAppSettings& s) { return DWORD(s.AnimationLengthInTicks()); };
  // Four of the names, "spline", "custom" and "step" among them, fall back to kind 2 just as
  // "unknown" does. As an int, 0xFFFFFFFF is -1 and is refused like 0, while 1 is kept. For the
  // bools any nonzero number counts as true and is written back as 1; 0x100 has a zero low byte,
  // so cutting it to a byte would wrongly give false. The weight 0xFFFFFFF6 is -10, and the colour
  // keeps its top byte of 0 instead of gaining 0xFF.
  const Case cases[] = {
      {L"TweenTangentType", kMainKey, L"Linear", 0, kind, 1, 1},
      {L"TweenTangentType", kMainKey, L"KB_SPLINE", 0, kind, 3, 3},
      {L"TweenTangentType", kMainKey, L"spline", 0, kind, 2, 2},
      {L"TweenTangentType", kMainKey, L"custom", 0, kind, 2, 2},
      {L"TweenTangentType", kMainKey, L"step", 0, kind, 2, 2},
      {L"TweenTangentType", kMainKey, L"unknown", 0, kind, 2, 2},
      {L"AnimationLengthInTicks", kMainKey, nullptr, 0, length, 100, 100},
      {L"AnimationLengthInTicks", kMainKey, nullptr, 0xFFFFFFFF, length, 100, 100},
      {L"AnimationLengthInTicks", kMainKey, nullptr, 1, length, 1, 1},
      // The rest are taken as they stand.
      {L"CloseEncoder", kMainKey, nullptr, 7,
       [](const CMarloAppSettings& s) { return DWORD(s.CloseEncoder()); }, 1, 1},
      {L"ScalePivotToViewport", kMainKey, nullptr, 0x100,
       [](const CMarloAppSettings& s) { return DWORD(s.ScalePivotToViewport()); }, 1, 1},
      {L"CameraDefaultWeight", kMainKey, nullptr, 0xFFFFFFF6,
       [](const CMarloAppSettings& s) { return DWORD(s.CameraDefaultWeight()); }, 0xFFFFFFF6,
       0xFFFFFFF6},
      {L"ObjectDefaultWeight", kMainKey, nullptr, 1000,
       [](const CMarloAppSettings& s) { return DWORD(s.ObjectDefaultWeight()); }, 1000, 1000},
      {L"PivotPath", kColorsKey, nullptr, 0x00123456,
       [](const CMarloAppSettings& s) { return s.PivotPathColor().ColorRefAlpha(); }, 0x00123456,
       0x00123456},
  };
  for (const Case& c : cases) {
    // The tangent cases share one setting name, so the stored text is what tells them apart in a
    // failure message.
    SCOPED_TRACE(CZVKString(c.text != nullptr ? c.text : c.name).AsNarrow());
    // A folder per case keeps the values written by one case from being read by the next.
    const OwnRegistry registry;
    if (c.text != nullptr) {
      ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, c.key, c.name, c.text));
    } else {
      ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, c.key, c.name, c.number));
    }
    // The value has to be in the registry before this line, because the constructor is what reads
    // it.
    auto settings = std::make_unique<CMarloAppSettings>();
    EXPECT_EQ(c.expected, c.read(*settings));
    settings.reset();

    // Only the fields that ExpectStored uses are filled in; the function members stay empty and
    // must not be called.
    Setting setting{};
    setting.name = c.name;
    setting.key = c.key;
    // In this table a text is given just for the tangent kind, so its presence also says that the
    // value is stored as a name.
    setting.storedAsName = c.text != nullptr;
    ExpectStored(setting, c.written);
  }
}

TEST(AppSettings, HostGridColorsFollowTheHost) {
  // A reference to the host's own grid settings, which outlast this test, hence the saved copy.
  COrvexGridSettings& grid = OrvexApp().AppSettings().GridSettings();
  const COrvexGridSettings saved = grid;
  const OwnRegistry registry;
  const CMarloAppSettings settings;

  grid.m_x_axis_color = RGB(1, 2, 3);
  grid.m_y_axis_color = RGB(4, 5, 6);
  grid.m_z_axis_color = RGB(7, 8, 9);
  // RGB puts red in the lowest byte, so RGB(1, 2, 3) is 0x00030201, and the getter is expected to
  // add a top byte of 0xFF.
  EXPECT_EQ(0xFF030201u, settings.HostGridColor1().ColorRefAlpha());
  EXPECT_EQ(0xFF060504u, settings.HostGridColor2().ColorRefAlpha());
  EXPECT_EQ(0xFF090807u, settings.HostGridColor3().ColorRefAlpha());
  // Changed again after the first reads, so a colour cached at construction or at first use would
  // fail. Red 200 is 0xC8.
  grid.m_x_axis_color = RGB(200, 0, 0);
  EXPECT_EQ(0xFF0000C8u, settings.HostGridColor1().ColorRefAlpha());
  // The EXPECT checks above do not leave the test when they fail, so the host still gets its
  // colours back.
  grid = saved;
}

}  // namespace
