// The UI settings: defaults from an empty registry, the eight values written
// when the manager shuts down, and the settings-changed event of a setter.

#include <gtest/gtest.h>

#include <vector>

#include "UiManagerFixture.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiSettings.h"

namespace {

using marloui_testing::CaseRegistry;
using marloui_testing::UiManagerTest;

// The alpha byte of a stored colour: 0xC0DFF9 is kept in the registry as 0xFFC0DFF9, while
// ColorRef() gives it without the alpha.
constexpr DWORD kOpaque = 0xFF000000;

DWORD Stored(const wchar_t* key, const wchar_t* name) {
  // A filler that no case expects, so a read that fails cannot pass for a stored value.
  DWORD value = 0xDEADBEEF;
  EXPECT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, name, value)) << name;
  return value;
}

// Counts the settings-changed events and keeps what each said was before.
class SettingsListener : public CMarloUiEventSink {
 public:
  void OnUiSettingsChanged(const CMarloUiSettings& previous) override {
    digitsBefore.push_back(previous.EditBoxDigits());
    splashBefore.push_back(previous.ShowSplashScreen());
    // Read from the manager during the event: the setter has to put the new value in place before
    // it tells the listeners, or this would equal the previous one.
    digitsNow.push_back(MarloUI().Settings()->EditBoxDigits());
  }
  std::vector<int> digitsBefore;
  std::vector<bool> splashBefore;
  std::vector<int> digitsNow;
};

class UiSettings : public UiManagerTest {
 protected:
  // The manager is not initialised, so the settings are first read when a case asks for them and
  // the case can fill the registry before that.
  UiSettings() : UiManagerTest(false) {}
};

TEST_F(UiSettings, AnEmptyRegistryGivesTheDefaults) {
  const CMarloUiSettings& settings = *MarloUI().Settings();
  EXPECT_TRUE(settings.ShowSplashScreen());
  EXPECT_TRUE(settings.SmoothTracking());
  EXPECT_TRUE(settings.ShowFrameNumbers());
  EXPECT_FALSE(settings.RenderContentSelection());
  EXPECT_EQ(3, settings.EditBoxDigits());
  EXPECT_EQ(0x00C0DFF9u, settings.TreeSelectionColor().ColorRef());
  EXPECT_EQ(0x00AA9A87u, settings.AnimationLimitMarkerColor().ColorRef());
  EXPECT_EQ(1.0f, settings.TreeSelectionColor().FAlpha());
  EXPECT_TRUE(settings.TreeSelectionColor() == CMarloUiSettings::DefaultTreeSelectionColor());
  EXPECT_TRUE(settings.AnimationLimitMarkerColor() ==
              CMarloUiSettings::DefaultAnimationLimitMarkerColor());
}

TEST_F(UiSettings, ShutdownWritesAllEightValuesUnderTheirKeys) {
  // Both values differ from their defaults of 3 and false, so the stored 5 and 1 can only come
  // from these setters. The remaining values are written too, though nobody has changed them.
  MarloUI().Settings()->SetEditBoxDigits(5);
  MarloUI().Settings()->SetRenderContentSelection(true);
  MarloUI().Shutdown();

  const wchar_t* main = CMarloUiSettings::kMainKey;
  const wchar_t* colors = CMarloUiSettings::kColorsKey;
  EXPECT_STREQ(L"Software\\Tarrow\\Marlo\\Version 2.0x64\\Colors\\", colors);
  EXPECT_EQ(kOpaque | 0xC0DFF9, Stored(colors, L"TreeSelection"));
  EXPECT_EQ(kOpaque | 0xAA9A87, Stored(colors, L"AnimationLimitMarker2"));
  EXPECT_EQ(kOpaque | 0xFFFFFF, Stored(colors, L"VirtualSliderPositonIndicator"));
  EXPECT_EQ(1u, Stored(main, L"ShowSplashScreen"));
  EXPECT_EQ(1u, Stored(main, L"SmoothTracking"));
  EXPECT_EQ(1u, Stored(main, L"ShowFrameNumbers"));
  EXPECT_EQ(1u, Stored(main, L"RenderContentSelection"));
  EXPECT_EQ(5u, Stored(main, L"EditBoxDigits"));
}

TEST_F(UiSettings, StoredValuesAreReadEachOnItsOwn) {
  // All writes have to come before the first call of Settings(), which loads the values and keeps
  // them.
  ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, CMarloUiSettings::kMainKey,
                                         L"ShowSplashScreen", 0));
  ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, CMarloUiSettings::kMainKey,
                                         L"EditBoxDigits", 7));
  ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, CMarloUiSettings::kColorsKey,
                                         L"TreeSelection", kOpaque | 0x0000FF));
  // A value of another size does not read: its default stays.
  const BYTE eightBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Eight bytes do not fit a DWORD value. Only this setting falls back to its default of true; the
  // good values beside it are still used.
  ASSERT_TRUE(ZVKRegistryKey::WriteBinary(HKEY_CURRENT_USER, CMarloUiSettings::kMainKey,
                                          L"SmoothTracking", eightBytes, 8));
  // Stored in the main key, a colour is not found.
  ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, CMarloUiSettings::kMainKey,
                                         L"AnimationLimitMarker2", kOpaque));

  const CMarloUiSettings& settings = *MarloUI().Settings();
  EXPECT_FALSE(settings.ShowSplashScreen());
  EXPECT_EQ(7, settings.EditBoxDigits());
  EXPECT_EQ(0x0000FFu, settings.TreeSelectionColor().ColorRef());
  EXPECT_TRUE(settings.SmoothTracking());
  EXPECT_EQ(0x00AA9A87u, settings.AnimationLimitMarkerColor().ColorRef());
}

// Every real box formats with the stored decimals: what the registry holds
// is kept to the options page's 1 to 7.
TEST_F(UiSettings, StoredDigitsAreKeptToTheOptionsPagesRange) {
  const struct {
    // The stored value is taken as a signed number before it is limited. So 0xFFFFFFFF is -1 and
    // becomes 1, as does 0x80000000, while 400 and 0x7FFFFFFF are too large and become 7.
    DWORD stored;
    int read;
  } rows[] = {{1, 1}, {7, 7}, {0, 1}, {8, 7}, {400, 7}, {0x7FFFFFFF, 7}, {0xFFFFFFFF, 1},
              {0x80000000, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, CMarloUiSettings::kMainKey,
                                           L"EditBoxDigits", row.stored));
    // Each row needs a settings object of its own, since one that is already loaded would not see
    // the new registry value.
    const CMarloUiSettings settings;
    EXPECT_EQ(row.read, settings.EditBoxDigits());
  }
}

TEST_F(UiSettings, ASetterTellsListenersWithTheSettingsAsTheyWere) {
  SettingsListener listener;
  CMarloUiSettings& settings = *MarloUI().Settings();
  settings.SetEditBoxDigits(6);
  settings.SetShowSplashScreen(false);
  // The first event comes with 3 before and 6 now. The second is about the splash screen, so the
  // digits are 6 both before and now, and the splash screen is still true in what is passed as
  // previous.
  EXPECT_EQ((std::vector<int>{3, 6}), listener.digitsBefore);
  EXPECT_EQ((std::vector<int>{6, 6}), listener.digitsNow);
  EXPECT_EQ((std::vector<bool>{true, true}), listener.splashBefore);
}

TEST_F(UiSettings, AnEqualValueFiresNothing) {
  SettingsListener listener;
  CMarloUiSettings& settings = *MarloUI().Settings();
  settings.SetEditBoxDigits(3);
  settings.SetShowSplashScreen(true);
  settings.SetSmoothTracking(true);
  settings.SetRenderContentSelection(false);
  settings.SetTreeSelectionColor(CMarloUiSettings::DefaultTreeSelectionColor());
  // Equal as the render kit compares colours: within half a step a channel.
  settings.SetAnimationLimitMarkerColor(CQvVukColor(
      CMarloUiSettings::DefaultAnimationLimitMarkerColor().FRed() + 0.5f / 255.0f * 0.5f,
      CMarloUiSettings::DefaultAnimationLimitMarkerColor().FGreen(),
      CMarloUiSettings::DefaultAnimationLimitMarkerColor().FBlue()));
  // The listener adds an entry for each event whichever setting changed, so an empty list covers
  // all six setters. The red channel was moved by 0.5 / 255 * 0.5, a quarter of a step, which
  // still counts as equal.
  EXPECT_TRUE(listener.digitsBefore.empty());

  settings.SetTreeSelectionColor(CQvVukColor(0x00102030, 1.0f));
  // A colour that really differs fires once, which also shows that the listener was connected
  // during the silent calls above.
  EXPECT_EQ(1u, listener.digitsBefore.size());
}

// The timeline writes the frame-number choice of its menu at once into the
// value the settings keep; shutting down must not put back what was read at
// start-up. The other values are the settings object's own.
TEST_F(UiSettings, AFrameNumberChoiceWrittenDuringTheSessionIsKept) {
  const wchar_t* main = CMarloUiSettings::kMainKey;
  // This check also loads the settings, so both writes below happen behind the back of the loaded
  // object.
  ASSERT_TRUE(MarloUI().Settings()->ShowFrameNumbers());
  ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, main, L"ShowFrameNumbers", 0));
  ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, main, L"ShowSplashScreen", 0));
  MarloUI().Shutdown();
  EXPECT_EQ(0u, Stored(main, L"ShowFrameNumbers"));
  // The splash screen value written from outside is lost: the object still holds true and saves it
  // over the 0.
  EXPECT_EQ(1u, Stored(main, L"ShowSplashScreen"));

  // Neither marker is a value the rows store, since the real ones are 0 and 1; they tell the loop
  // to write nothing, or to write something that cannot be read.
  constexpr DWORD kAbsent = 0xFFFFFFFF;      // not in the registry
  constexpr DWORD kUnreadable = 0xFFFFFFFE;  // a value of another size
  // Each row follows one value in time: in the registry before loading, written there between
  // loading and saving, shown by the object before the save, and found in the registry afterwards.
  struct Row {
    const char* what;
    DWORD atStart;
    DWORD duringSession;
    bool shownBeforeSave;
    DWORD stored;
  };
  const Row rows[] = {
      {"turned on", 0, 1, false, 1},
      {"turned off", 1, 0, true, 0},
      {"missing at start, turned off", kAbsent, 0, true, 0},
      {"untouched", 0, kAbsent, false, 0},
      {"unreadable at the end: the loaded value", 0, kUnreadable, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Gives each row an empty registry folder, so nothing carries over from the row before. When
    // the row ends, its destructor goes back to the fixture's folder.
    CaseRegistry registry(false);
    if (row.atStart != kAbsent) {
      ASSERT_TRUE(
          ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, main, L"ShowFrameNumbers", row.atStart));
    }
    {
      CMarloUiSettings settings;
      // With nothing stored at the start the default of true applies, as in the row that is
      // missing at start.
      EXPECT_EQ(row.shownBeforeSave, settings.ShowFrameNumbers());
      if (row.duringSession == kUnreadable) {
        const BYTE eightBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // Save cannot take over a value of the wrong size, so it writes the loaded one in its
        // place and the entry becomes a readable 0 again.
        ASSERT_TRUE(ZVKRegistryKey::WriteBinary(HKEY_CURRENT_USER, main, L"ShowFrameNumbers",
                                                eightBytes, 8));
      } else if (row.duringSession != kAbsent) {
        ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, main, L"ShowFrameNumbers",
                                               row.duringSession));
      }
      settings.Save();
      // Save also brings the object into line with the registry. In the first row it was loaded as
      // false, finds 1 when saving, and shows frame numbers from then on.
      EXPECT_EQ(row.stored != 0, settings.ShowFrameNumbers());
    }
    // Read after the settings object is gone, so its destruction must not have put the old choice
    // back either.
    EXPECT_EQ(row.stored, Stored(main, L"ShowFrameNumbers"));
  }
}

TEST_F(UiSettings, TheCopyAListenerGetsWritesNothing) {
  {
    // The copy is destroyed at the end of this block while the manager's own settings live on, so
    // a value found in the registry afterwards could only have come from the copy.
    const CMarloUiSettings copy(*MarloUI().Settings());
    EXPECT_EQ(3, copy.EditBoxDigits());
  }
  DWORD value = 0;
  // The registry started without this value, so the read has to fail. Its result is what counts
  // here, not the 0 in the variable.
  EXPECT_FALSE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, CMarloUiSettings::kMainKey,
                                         L"EditBoxDigits", value));
}

}  // namespace
