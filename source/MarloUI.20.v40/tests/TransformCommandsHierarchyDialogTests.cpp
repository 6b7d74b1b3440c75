// The advanced hierarchy dialog as a person uses it: the states it shows,
// what clicking the checks does to them and to which controls are enabled,
// what OK answers, its help topic, and a picture of it for a person to look
// at.

#include <gtest/gtest.h>

#include <ScopedTempFolder.h>
#include <mfc/AfxModuleState.h>
#include <win32/ImageFiles.h>
#include <win32/UserInput.h>

#include <array>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "UiCommandFixture.h"
#include "ZVKRegistryKey.h"
#include "dialogs/CMarloParentChildControlsDlg.h"

namespace {

using Dlg = CMarloParentChildControlsDlg;

// The six settings in the order of the dialog's fields: movement, rotation,
// scaling, acts around pivot, inherit, looping.
constexpr std::array<int, 6> kChecks = {Dlg::kMovementCheck, Dlg::kRotationCheck,
                                        Dlg::kScalingCheck,  Dlg::kActsAroundPivotCheck,
                                        Dlg::kInheritCheck,  Dlg::kLoopingCheck};
// Position of the inherit check in kChecks, and so in States and Flags too. These arrays are
// matched by position alone, so a reordering of kChecks has to move this index and the calls in
// Fill and Answers with it.
constexpr int kInherit = 4;

using States = std::array<int, 6>;
using Flags = std::array<bool, 6>;

// Gives the dialog its starting values, so it has to run before DoModal. A state is 0 for
// unchecked, 1 for checked and 2 for indeterminate; the flag beside it says whether the setting is
// offered at all. A setting that is not offered stays disabled whatever the inherit check says.
void Fill(Dlg& dialog, const States& states, const Flags& enabled) {
  dialog.SetControlsMovement(states[0], enabled[0]);
  dialog.SetControlsRotation(states[1], enabled[1]);
  dialog.SetControlsScaling(states[2], enabled[2]);
  dialog.SetActsAroundChildPivot(states[3], enabled[3]);
  dialog.SetInheritFromParent(states[4], enabled[4]);
  dialog.SetControlsLooping(states[5], enabled[5]);
}

// Reads the dialog object, not its windows, so it can be used after DoModal has returned and the
// controls are gone.
States Answers(const Dlg& dialog) {
  return {dialog.ControlsMovement(),     dialog.ControlsRotation(),  dialog.ControlsScaling(),
          dialog.ActsAroundChildPivot(), dialog.InheritFromParent(), dialog.ControlsLooping()};
}

// What the dialog shows: each check's state, and which controls are enabled
// (the six checks, then the group).
States Shown(HWND dialog) {
  // IsDlgButtonChecked answers BST_UNCHECKED 0, BST_CHECKED 1 or BST_INDETERMINATE 2, the same
  // numbers States uses, so the result compares directly with what Fill was given.
  States shown{};
  for (std::size_t i = 0; i < kChecks.size(); ++i)
    shown[i] = static_cast<int>(IsDlgButtonChecked(dialog, kChecks[i]));
  return shown;
}

// IsWindowEnabled promises no more than a nonzero value for an enabled window, hence the
// comparison with FALSE in place of a cast.
std::array<bool, 7> Enabled(HWND dialog) {
  std::array<bool, 7> enabled{};
  for (std::size_t i = 0; i < kChecks.size(); ++i)
    enabled[i] = IsWindowEnabled(GetDlgItem(dialog, kChecks[i])) != FALSE;
  enabled[6] = IsWindowEnabled(GetDlgItem(dialog, Dlg::kControllersGroup)) != FALSE;
  return enabled;
}

// BM_CLICK is sent, not posted: the button has changed its state and notified the dialog by the
// time this returns, so Shown and Enabled can be called right after it.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Queues the actions first, because DoModal does not return until the dialog has closed. The
// callback gets the open window and returns the text of the button that ends the dialog: L"OK"
// leads to IDOK and L"Cancel" to IDCANCEL. The module state must stay switched until DoModal is
// done, so that the dialog template is looked up in this module's resources.
INT_PTR RunDialog(Dlg& dialog, const orvex::UserDialogActions& actions) {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  orvex::QueueUserDialogActions(actions);
  return dialog.DoModal();
}

// Cuts the text at 255 characters and the terminator; the zeroed buffer makes a window without
// text give an empty string.
std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// With this set of flags, which controls are enabled depends on the inherit state alone.
constexpr Flags kAllOffered = {true, true, true, true, true, true};

using TransformCommandsHierarchyDialog = marloui_testing::UiCommandTest;

// Fill is left out on purpose here: the six ones are the dialog's own defaults, and OK has to hand
// them back unchanged.
TEST_F(TransformCommandsHierarchyDialog, ShowsItsTemplatesTextsAndStartsAllChecked) {
  Dlg dialog(nullptr);
  std::wstring caption;
  std::vector<std::wstring> texts;
  States shown{};
  // The window exists only while the callback runs, so the texts and states are copied out by
  // reference and compared once the dialog has closed.
  EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
              caption = TextOf(window);
              for (int id : {Dlg::kInheritCheck, Dlg::kControllersGroup, Dlg::kActsAroundPivotCheck,
                             Dlg::kMovementCheck, Dlg::kRotationCheck, Dlg::kScalingCheck,
                             Dlg::kLoopingCheck})
                texts.push_back(TextOf(GetDlgItem(window, id)));
              shown = Shown(window);
              return L"OK";
            }));
  EXPECT_EQ(L"Advanced Hierarchy Settings", caption);
  const std::vector<std::wstring> expected = {L"Inherit settings from parent",
                                              L"Controllers",
                                              L"Acts around child's pivot",
                                              L"Controls movement",
                                              L"Controls rotation",
                                              L"Controls scaling",
                                              L"Controls looping"};
  EXPECT_EQ(expected, texts);
  EXPECT_EQ((States{1, 1, 1, 1, 1, 1}), shown);
  EXPECT_EQ((States{1, 1, 1, 1, 1, 1}), Answers(dialog));
}

// What the dialog shows and enables at the start, for the states and flags
// the caller gives.
TEST_F(TransformCommandsHierarchyDialog, InheritCheckedDisablesTheControllersAndTheirGroup) {
  struct Case {
    const char* name;
    States states;
    // Passed as the second argument of the setters; it limits what inherit may enable later.
    Flags offered;
    // The six checks, then the group.
    std::array<bool, 7> enabled;
  };
  // With everything offered and inherit at 1, just index 4, the inherit check itself, stays
  // enabled; at 0 or 2 all seven entries are true. In the fourth case inherit is 0, so the six
  // checks repeat the offered flags and the group is on. In the last one inherit is 1 but not
  // offered, so it still switches the others off and is disabled itself: seven times false.
  const Case cases[] = {
      {"inherit checked",
       {1, 0, 2, 1, 1, 0},
       kAllOffered,
       {false, false, false, false, true, false, false}},
      {"inherit unchecked",
       {1, 0, 2, 1, 0, 0},
       kAllOffered,
       {true, true, true, true, true, true, true}},
      {"inherit indeterminate keeps them enabled",
       {1, 0, 2, 1, 2, 0},
       kAllOffered,
       {true, true, true, true, true, true, true}},
      {"settings not offered stay disabled",
       {1, 0, 2, 1, 0, 0},
       {true, false, true, false, false, true},
       {true, false, true, false, false, true, true}},
      {"inherit not offered and checked",
       {1, 1, 1, 1, 1, 1},
       {true, true, true, true, false, true},
       {false, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dlg dialog(nullptr);
    Fill(dialog, c.states, c.offered);
    States shown{};
    std::array<bool, 7> enabled{};
    // Cancel is enough, since what matters is the state before anyone has clicked.
    EXPECT_EQ(IDCANCEL, RunDialog(dialog, [&](HWND window) {
                shown = Shown(window);
                enabled = Enabled(window);
                return L"Cancel";
              }));
    // Disabling a check must not alter its state: in the first case scaling still shows 2 although
    // it cannot be clicked.
    EXPECT_EQ(c.states, shown);
    EXPECT_EQ(c.enabled, enabled);
  }
}

TEST_F(TransformCommandsHierarchyDialog, ClickingInheritEnablesExactlyTheOfferedControllers) {
  struct Case {
    const char* name;
    // Whether inherit starts at 2 also decides how it cycles: a start at 0 or 1 gives two states,
    // a start at 2 gives three.
    int inheritState;
    Flags offered;
    // After each of three clicks on inherit: its state, then the enabled
    // controls (the six checks, then the group).
    std::vector<int> inheritAfter;
    // Has one entry per click, parallel to inheritAfter.
    std::vector<std::array<bool, 7>> enabledAfter;
  };
  // Inherit itself, at index 4, stays enabled here, or a person could not take the check off
  // again.
  constexpr std::array<bool, 7> kNone = {false, false, false, false, true, false, false};
  constexpr std::array<bool, 7> kAll = {true, true, true, true, true, true, true};
  // Rotation (index 1) and pivot (index 3) stay off even with inherit unchecked, because that case
  // does not offer them; the group is on.
  constexpr std::array<bool, 7> kOffered = {true, false, true, false, true, true, true};
  // From 1 the clicks give 0, 1, 0, so the controllers come on, go off and come on again. From 2
  // they give 0, 1, 2, and the last 2 enables the controllers just as 0 does. The middle case
  // shows that the offered flags outlast the disabling: after 1 and then 0 the result is kOffered
  // and not kAll.
  const Case cases[] = {
      {"from checked", 1, kAllOffered, {0, 1, 0}, {kAll, kNone, kAll}},
      {"from unchecked, rotation and pivot not offered",
       0,
       {true, false, true, false, true, true},
       {1, 0, 1},
       {kNone, kOffered, kNone}},
      {"from indeterminate, through all three states",
       2,
       kAllOffered,
       {0, 1, 2},
       {kAll, kNone, kAll}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dlg dialog(nullptr);
    // The states of the five other checks play no part in this test; only inherit's start and the
    // offered flags change between cases.
    Fill(dialog, {1, 0, 1, 0, c.inheritState, 1}, c.offered);
    std::vector<int> inheritAfter;
    std::vector<std::array<bool, 7>> enabledAfter;
    EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
                // Three clicks take a three-state check once round its cycle and let a two-state
                // check switch the controllers both ways.
                for (int i = 0; i < 3; ++i) {
                  Click(window, Dlg::kInheritCheck);
                  inheritAfter.push_back(Shown(window)[kInherit]);
                  enabledAfter.push_back(Enabled(window));
                }
                return L"OK";
              }));
    EXPECT_EQ(c.inheritAfter, inheritAfter);
    EXPECT_EQ(c.enabledAfter, enabledAfter);
    // The answer after OK must be the state the window showed last, here 0, 1 and 2 for the three
    // cases.
    EXPECT_EQ(c.inheritAfter.back(), dialog.InheritFromParent());
  }
}

// Guards the rule that a caller who gave a definite value never gets "varies" back, however often
// the person clicks.
TEST_F(TransformCommandsHierarchyDialog, AStateGivenAs0Or1NeverComesBackAs2) {
  // Inherit off, so that every check can be clicked.
  const States given = {0, 1, 2, 0, 0, 1};
  Dlg dialog(nullptr);
  Fill(dialog, given, kAllOffered);
  std::vector<States> seen;
  EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
              for (int round = 0; round < 3; ++round) {
                for (int id : kChecks) {
                  // Inherit was given as 0, so a click would set it to 1 and disable the
                  // controllers for the rest of the round.
                  if (id != Dlg::kInheritCheck) Click(window, id);
                }
                seen.push_back(Shown(window));
              }
              return L"OK";
            }));
  // Two-state checks alternate; the one given as 2 cycles 0, 1, 2.
  const std::vector<States> expected = {{1, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 1}, {1, 0, 2, 1, 0, 0}};
  EXPECT_EQ(expected, seen);
  EXPECT_EQ(expected.back(), Answers(dialog));
}

TEST_F(TransformCommandsHierarchyDialog, OkAnswersTheClickedStates) {
  Dlg dialog(nullptr);
  // Inherit is 2 as well, which leaves the controllers enabled, so the clicks below reach working
  // checks. The four settings nobody touches must come back as 2, which lets a caller tell them
  // from the edited ones.
  Fill(dialog, {2, 2, 2, 2, 2, 2}, kAllOffered);
  EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
              Click(window, Dlg::kMovementCheck);  // 2 -> 0
              Click(window, Dlg::kLoopingCheck);   // 2 -> 0
              Click(window, Dlg::kLoopingCheck);   // 0 -> 1
              return L"OK";
            }));
  EXPECT_EQ((States{0, 2, 2, 2, 2, 1}), Answers(dialog));
}

TEST_F(TransformCommandsHierarchyDialog, HelpOpensTheAdvancedHierarchyTopic) {
  // The help file where the install folder of the case's own has it.
  MarloUI().LocalizedString(1909);
  // Has to outlive the dialog run, since the help file is installed in this folder.
  const orvex::testing::ScopedTempFolder install("hierarchy-dialog-help");
  ASSERT_TRUE(marloui_testing::InstallHelpFileIn(install.Path()));
  // Help is shown on the command line here.
  static std::wstring printed;
  // The string is static because the capture-free lambda below can name no local variable; it
  // therefore keeps its text when the test is repeated in one process.
  printed.clear();
  orvex::SetCommandLineWriter([](const wchar_t* text) { printed += text; });
  Dlg dialog(nullptr);
  EXPECT_EQ(IDCANCEL, RunDialog(dialog, [](HWND window) {
              // Control id 9 is IDHELP, the standard id of a dialog's Help button.
              Click(window, 9);
              return L"Cancel";
            }));
  // Taken off before the assertions, because a failing ASSERT leaves the test at once and the
  // writer would stay in place for the tests that follow.
  orvex::SetCommandLineWriter(nullptr);
  const std::wstring topic = L"::/animation_manager.htm#Advanced_Hierarchy_Settings\n";
  // Guards the substr below: with a shorter text the unsigned subtraction would wrap and substr
  // would throw instead of reporting a failure.
  ASSERT_GE(printed.size(), topic.size()) << printed;
  // Only the tail is compared, because what stands before "::" depends on where the help file
  // lies.
  EXPECT_EQ(topic, printed.substr(printed.size() - topic.size())) << printed;
}

// Where the picture goes: the folder ORVEX_TEST_PICTURES names (a relative
// one from the source tree's root, where the person runs ctest), else the
// test's temporary folder.
std::filesystem::path PictureFolder() {
  // An unset variable and an empty one are treated alike: both lead to the temporary folder.
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "hierarchy";
  if (folder.is_relative()) folder = std::filesystem::path(ORVEX_SOURCE_DIR) / folder;
  // Does nothing when the folder is already there, and throws when it cannot be made.
  std::filesystem::create_directories(folder);
  return folder;
}

TEST_F(TransformCommandsHierarchyDialog, APictureIsWrittenAtItsSize) {
  const std::filesystem::path file = PictureFolder() / "hierarchy-dialog.png";
  // A picture left by an earlier run would let the test pass although nothing was written; a
  // missing file is no error here.
  std::filesystem::remove(file);
  Dlg dialog(nullptr);
  // Inherit left open, one controller not offered, one that varies.
  Fill(dialog, {1, 0, 1, 2, 0, 1}, {true, true, false, true, true, true});
  // Answers are taken in the order they were queued: the capture is made while the dialog is still
  // open, then Cancel closes it.
  orvex::QueueUserTextAnswer(L"<capture " + file.wstring() + L">");
  orvex::QueueUserTextAnswer(L"Cancel");
  {
    // The block limits the switched module state to the dialog; it is restored before the picture
    // is read.
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
  }
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(file.string(), image, &error)) << error;
  // Lower bounds alone: they show that a picture of a plausible dialog size came out, and leave
  // its look to the person.
  EXPECT_GT(image.width, 200);
  EXPECT_GT(image.height, 150);
}

}  // namespace
