// The limits dialog and the small value dialogs as a person uses them: what
// they show of the caller's values, what typing and clicking change, when OK
// closes and what the caller reads afterwards. Pictures of them go to
// build/look.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <ScopedTempFolder.h>
#include <mfc/AfxModuleState.h>
#include <win32/Help.h>
#include <win32/ImageFiles.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CZVKNumberEdit.h"
#include "UiCommandFixture.h"
#include "ZVKRegistryKey.h"
#include "dialogs/CMarloAnimationLimitsDlg.h"
#include "dialogs/CMarloValueDlgs.h"

namespace {

using marloui_testing::UiCommandTest;
using Limits = CMarloAnimationLimitsDlg;

// Reads up to 255 characters and cuts off longer texts. The buffer starts as zeros, so a window
// that does not exist reads as an empty text.
std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

std::wstring ItemText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

// IsWindowVisible also looks at the parents, so this answers truly about a control just while its
// dialog is on the screen.
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// Finds the C++ object behind the control. FromHandlePermanent answers null where no object is
// attached and makes no temporary wrapper, so the cast finds the dialog's own edit and its state.
CZVKNumberEdit& NumberEdit(HWND dialog, int id) {
  auto* edit = dynamic_cast<CZVKNumberEdit*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
  EXPECT_NE(nullptr, edit) << id;
  return *edit;
}

// What a person's typing ends with: a new value and the edit's changed
// message to the dialog.
void TypeNumber(HWND dialog, int id, int value) {
  CZVKNumberEdit& edit = NumberEdit(dialog, id);
  // SetValue puts the value in the edit, within the edit's limits. The dialog learns of it through
  // the message that follows, so tests that want its handler left out call SetValue alone.
  edit.SetValue(value);
  ZVKNumberEditOperation none{0, 0.0};
  // The last argument tells the dialog which of its edits changed. The operation may live on the
  // stack because SendMessageW returns after the message has been handled.
  SendMessageW(dialog, CZVKNumberEdit::ChangedMessage(), reinterpret_cast<WPARAM>(&none),
               reinterpret_cast<LPARAM>(edit.GetSafeHwnd()));
}

// BM_CLICK acts as a mouse click does: the button changes its own state and notifies the dialog.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Answers one of three states, BST_INDETERMINATE among them, so it cannot be treated as a yes or
// no.
int CheckState(HWND dialog, int id) { return static_cast<int>(IsDlgButtonChecked(dialog, id)); }

// Runs the dialog under the plug-in's module state with the actions played
// in it; answers DoModal's result.
INT_PTR RunDialog(CDialog& dialog, const std::function<std::wstring(HWND)>& actions) {
  // Must be in force before DoModal, which looks for the dialog's template in the resources of the
  // current module. The former state comes back when this goes out of scope.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  // DoModal does not return until the dialog closes, so the actions are queued before it and run
  // inside its loop.
  orvex::QueueUserDialogActions(actions);
  return dialog.DoModal();
}

// A limits dialog as the display-range command fills it.
void FillAsDisplayRange(Limits& dialog, int start, int stop) {
  dialog.SetGroupLabel(MarloUI().LocalizedString(4200));
  // The limits leave room for start to stay below stop. For 0 and 99 the start may go from 0 to 98
  // and the stop from 1 upwards.
  dialog.SetStart(start, 0, stop - 1, false);
  dialog.SetStop(stop, start + 1, 99999999, false);
  dialog.HideRepeats();
  dialog.HideEnableCheck();
}

using LimitsDialog = UiCommandTest;

// Runs one dialog with everything in view and one with parts hidden and a start that varies, and
// reads the controls while it is open. The checks stand inside the actions because the windows are
// gone once DoModal returns.
TEST_F(LimitsDialog, ItShowsTheCallersCaptionLabelValuesAndLimitsAndHidesWhatItIsTold) {
  struct Case {
    const char* name;
    bool hideRepeats;
    bool hideEnable;
    bool startVaries;
  };
  const Case cases[] = {
      {"everything shown", false, false, false},
      {"repeats and switch hidden, start varies", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Limits dialog(1909, nullptr);
    // The arguments are the value, its least, its greatest and whether it varies. 49 is one below
    // the stop and 11, in the next call, one above the start.
    dialog.SetStart(10, 0, 49, c.startVaries);
    dialog.SetStop(50, 11, 500, false);
    dialog.SetRepeats(3, 0, 500, false);
    dialog.SetEnable(true, false);
    if (c.hideRepeats) dialog.HideRepeats();
    if (c.hideEnable) dialog.HideEnableCheck();
    dialog.SetGroupLabel(L"Loop of the ball");
    RunDialog(dialog, [&](HWND window) {
      EXPECT_EQ(MarloUI().LocalizedString(1909).AsWide(), TextOf(window));
      EXPECT_EQ(L"Loop of the ball", ItemText(window, Limits::kGroupBox));
      const CZVKNumberEdit& start = NumberEdit(window, Limits::kStartEdit);
      // A varying start is shown as undefined, yet the edit still holds the caller's 10 and its
      // limits.
      EXPECT_EQ(c.startVaries, start.IsUndefined());
      EXPECT_EQ(10, start.GetIntegerValue());
      EXPECT_EQ(0.0, start.GetMinimum());
      EXPECT_EQ(49.0, start.GetMaximum());
      const CZVKNumberEdit& stop = NumberEdit(window, Limits::kStopEdit);
      EXPECT_FALSE(stop.IsUndefined());
      EXPECT_EQ(50, stop.GetIntegerValue());
      EXPECT_EQ(11.0, stop.GetMinimum());
      EXPECT_EQ(500.0, stop.GetMaximum());
      // Checked in both cases: hiding the repeats takes the edit out of sight but still fills it.
      EXPECT_EQ(3, NumberEdit(window, Limits::kRepeatsEdit).GetIntegerValue());
      EXPECT_EQ(!c.hideRepeats, Shown(window, Limits::kRepeatsEdit));
      EXPECT_EQ(!c.hideRepeats, Shown(window, Limits::kRepeatsLabel));
      EXPECT_EQ(!c.hideEnable, Shown(window, Limits::kEnableCheck));
      EXPECT_EQ(BST_CHECKED, CheckState(window, Limits::kEnableCheck));
      // The start edit has the focus (its inner edit takes the typing).
      const HWND focus = GetFocus();
      EXPECT_TRUE(focus == start.GetSafeHwnd() || GetParent(focus) == start.GetSafeHwnd());
      return L"Cancel";
    });
  }
}

TEST_F(LimitsDialog, AnEmptyGroupLabelKeepsTheTemplatesText) {
  // SetGroupLabel is not called here, so the label stays empty and the text from the template has
  // to remain.
  Limits dialog(1909, nullptr);
  std::wstring group;
  RunDialog(dialog, [&](HWND window) {
    group = ItemText(window, Limits::kGroupBox);
    return L"Cancel";
  });
  EXPECT_EQ(L"Object looping settings", group);
}

TEST_F(LimitsDialog, StartAndStopEditsKeepEachOthersBoundsWhileThePersonTypes) {
  Limits dialog(4204, nullptr);
  FillAsDisplayRange(dialog, 0, 99);
  RunDialog(dialog, [&](HWND window) {
    // Typing in one edit moves the other's bound by one: a start of 50 makes 51 the least stop.
    TypeNumber(window, Limits::kStartEdit, 50);
    EXPECT_EQ(51.0, NumberEdit(window, Limits::kStopEdit).GetMinimum());
    TypeNumber(window, Limits::kStopEdit, 20);
    // The stop edit keeps its own minimum: 20 became 51.
    EXPECT_EQ(51, NumberEdit(window, Limits::kStopEdit).GetIntegerValue());
    EXPECT_EQ(50.0, NumberEdit(window, Limits::kStartEdit).GetMaximum());
    // The start has to come down first. It lowers the least stop to 11, and only then is 20
    // accepted, which in turn makes 19 the greatest start.
    TypeNumber(window, Limits::kStartEdit, 10);
    TypeNumber(window, Limits::kStopEdit, 20);
    EXPECT_EQ(19.0, NumberEdit(window, Limits::kStartEdit).GetMaximum());
    // A stop without a value leaves the start's bounds alone.
    NumberEdit(window, Limits::kStopEdit).SetUndefined(true);
    TypeNumber(window, Limits::kStartEdit, 15);
    // Sent by hand because TypeNumber would set a value and so end the undefined state this step
    // is about.
    SendMessageW(window, CZVKNumberEdit::ChangedMessage(), 0,
                 reinterpret_cast<LPARAM>(NumberEdit(window, Limits::kStopEdit).GetSafeHwnd()));
    EXPECT_EQ(19.0, NumberEdit(window, Limits::kStartEdit).GetMaximum());
    return L"Cancel";
  });
}

TEST_F(LimitsDialog, OkIsRefusedWhileStartIsNotBelowStop) {
  struct Case {
    const char* name;
    bool startVaries;
    int start;  // typed unless the start varies
    int stop;   // typed
  };
  const Case cases[] = {
      {"equal", false, 10, 10},
      {"a varying start (the caller's 50) above the typed stop", true, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Limits dialog(4204, nullptr);
    // The limits are wide and the same for both fields, so the edits themselves accept a start
    // that is not below the stop and it is left to OK to refuse it.
    dialog.SetStart(50, 0, 1000, c.startVaries);
    dialog.SetStop(60, 0, 1000, false);
    HWND stillOpen = nullptr;
    orvex::QueueUserDialogActions([&](HWND window) {
      // SetValue without the changed message keeps the dialog from adjusting the other edit's
      // bounds. With TypeNumber a start of 10 would raise the least stop to 11, and equal values
      // could not be entered.
      if (!c.startVaries) NumberEdit(window, Limits::kStartEdit).SetValue(c.start);
      NumberEdit(window, Limits::kStopEdit).SetValue(c.stop);
      return L"OK";
    });
    // The next answer finds the dialog open, nothing said.
    orvex::QueueUserDialogActions([&](HWND window) {
      stillOpen = window;
      return L"Cancel";
    });
    // Set here and not through RunDialog, which queues a single set of actions, while this case
    // needs two for one run.
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_NE(nullptr, stillOpen);
    // What OK read it keeps.
    EXPECT_EQ(c.stop, dialog.Stop());
    EXPECT_EQ(c.startVaries ? 50 : c.start, dialog.Start());
  }
}

TEST_F(LimitsDialog, OkAnswersEachFieldOrThatItVariesAndKeepsHiddenOnesAsGiven) {
  struct Case {
    const char* name;
    bool startVaries;
    bool hideRepeats;
    std::function<void(HWND)> act;
    bool expectStartVaries;
    int start;
    int stop;
    int repeats;
  };
  // An untouched varying field stays varying and keeps the caller's number, while a typed number
  // ends the varying state. In the last case the hidden edit holds 9, but the answer stays at the
  // 2 that was given.
  const Case cases[] = {
      {"varying start untouched", true, false, [](HWND) {}, true, 5, 40, 2},
      {"varying start typed", true, false, [](HWND w) { TypeNumber(w, Limits::kStartEdit, 12); },
       false, 12, 40, 2},
      {"values typed", false, false,
       [](HWND w) {
         // The start is typed first. 7 makes 8 the least stop, so the 70 that follows is within
         // the limits.
         TypeNumber(w, Limits::kStartEdit, 7);
         TypeNumber(w, Limits::kStopEdit, 70);
         TypeNumber(w, Limits::kRepeatsEdit, 9);
       },
       false, 7, 70, 9},
      {"hidden repeats never read", false, true,
       [](HWND w) { NumberEdit(w, Limits::kRepeatsEdit).SetValue(9); }, false, 5, 40, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Limits dialog(1909, nullptr);
    // The upper limit of 100 leaves room for the typed values of every case, so none of them is
    // changed by the edit.
    dialog.SetStart(5, 0, 100, c.startVaries);
    dialog.SetStop(40, 6, 100, false);
    dialog.SetRepeats(2, 0, 500, false);
    if (c.hideRepeats) dialog.HideRepeats();
    EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
                c.act(window);
                return L"OK";
              }));
    EXPECT_EQ(c.expectStartVaries, dialog.StartVaries());
    // Neither stop nor repeats was given as varying, so no case may turn them into it.
    EXPECT_FALSE(dialog.StopVaries());
    EXPECT_FALSE(dialog.RepeatsVaries());
    EXPECT_EQ(c.start, dialog.Start());
    EXPECT_EQ(c.stop, dialog.Stop());
    EXPECT_EQ(c.repeats, dialog.Repeats());
  }
}

TEST_F(LimitsDialog, AVaryingSwitchHasThreeStatesAndAGivenOneOnlyTwo) {
  struct Case {
    bool varies;
    std::vector<int> afterClicks;
    bool enableVaries;
    bool enable;
  };
  // Three clicks each; OK then reads the last state.
  const Case cases[] = {
      {true, {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE}, true, false},
      {false, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.varies);
    Limits dialog(1909, nullptr);
    // The value given is off in both cases. When the switch varies it is shown as neither on nor
    // off.
    dialog.SetEnable(false, c.varies);
    std::vector<int> seen;
    // Starts at a value that is no check state, so a function that never ran could not pass.
    int first = -1;
    EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
                first = CheckState(window, Limits::kEnableCheck);
                for (int i = 0; i < 3; ++i) {
                  Click(window, Limits::kEnableCheck);
                  // Recorded after every click: the varying switch goes off, on and back to
                  // undecided, while the other goes on, off, on and never reaches the third state.
                  seen.push_back(CheckState(window, Limits::kEnableCheck));
                }
                return L"OK";
              }));
    EXPECT_EQ(c.varies ? BST_INDETERMINATE : BST_UNCHECKED, first);
    EXPECT_EQ(c.afterClicks, seen);
    EXPECT_EQ(c.enableVaries, dialog.EnableVaries());
    // After three clicks the varying switch is undecided again, so the answer is that it varies,
    // with the caller's off unchanged.
    EXPECT_EQ(c.enable, dialog.Enable());
  }
}

TEST_F(LimitsDialog, CancelAndTheCloseBoxEndWithCancel) {
  for (const wchar_t* how : {L"Cancel", L"close box"}) {
    SCOPED_TRACE(how);
    Limits dialog(4204, nullptr);
    FillAsDisplayRange(dialog, 0, 99);
    const bool closeBox = std::wstring(how) == L"close box";
    EXPECT_EQ(IDCANCEL, RunDialog(dialog, [&](HWND window) -> std::wstring {
                // A value is typed before leaving, so a Cancel that stored the fields would answer
                // 30 and not the 0 checked below.
                TypeNumber(window, Limits::kStartEdit, 30);
                if (!closeBox) return L"Cancel";
                // This is the message that the close box in the caption sends. It has closed the
                // dialog by the time it returns, so the function answers an empty text and not a
                // button.
                SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
                return L"";
              }));
    EXPECT_EQ(0, dialog.Start());
  }
}

// ---- The small value dialogs

using ValueDialogs = UiCommandTest;

TEST_F(ValueDialogs, TheRotationOrderShowsTheGivenOrderAndAnswersTheCheckedOne) {
  struct Case {
    int given;
    int click;  // radio to click, 0 for none
    int checkedAtStart;
    int answered;
  };
  // The radios 1051 to 1056 stand for the orders 0 to 5, so the order is the id less 1051: order 3
  // shows 1054 checked, and a click on 1056 answers 5.
  const Case cases[] = {
      {3, 0, 1054, 3},
      {0, 1056, 1051, 5},
      // Varying: nothing checked, and OK at once answers -1.
      {-1, 0, 0, -1},
      {-1, 1052, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.given << " click " << c.click);
    CMarloRotationOrderDlg dialog(nullptr);
    dialog.SetRotationOrder(c.given);
    std::vector<int> checked;
    EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
                // Gathers every checked radio and does not stop at the first, so two checked at
                // once would fail the comparison.
                for (int id = 1051; id <= 1056; ++id)
                  if (CheckState(window, id) == BST_CHECKED) checked.push_back(id);
                if (c.click != 0) Click(window, c.click);
                return L"OK";
              }));
    // 0 in the table means that none is checked, which is compared as an empty list.
    EXPECT_EQ(c.checkedAtStart == 0 ? std::vector<int>{} : std::vector<int>{c.checkedAtStart},
              checked);
    EXPECT_EQ(c.answered, dialog.RotationOrder());
  }
}

TEST_F(ValueDialogs, TheRotationOrderRadiosReadAsTheOrdersNames) {
  CMarloRotationOrderDlg dialog(nullptr);
  std::vector<std::wstring> texts;
  std::wstring caption;
  RunDialog(dialog, [&](HWND window) {
    caption = TextOf(window);
    // Read in the order of the ids, so a text's place in the list is the number of its order:
    // place 3, "Y, Z then X", belongs to radio 1054.
    for (int id = 1051; id <= 1056; ++id) texts.push_back(ItemText(window, id));
    return L"Cancel";
  });
  EXPECT_EQ(L"Rotation Order", caption);
  const std::vector<std::wstring> expected = {L"X,Y then Z",  L"X, Z then Y", L"Y, X then Z",
                                              L"Y, Z then X", L"Z, X then Y", L"Z, Y then X"};
  EXPECT_EQ(expected, texts);
}

TEST_F(ValueDialogs, TheEditBoxShowsTheCallersTextsAndAnswersTheValueOrThatItVaries) {
  struct Case {
    const char* name;
    bool varies;
    int typed;  // -1: untouched
    bool answeredVaries;
    int answered;
  };
  // An untouched field that varies still answers the caller's 7, so a caller has to ask Varies
  // before using Value.
  const Case cases[] = {
      {"varies, untouched", true, -1, true, 7},
      {"varies, typed", true, 12, false, 12},
      {"a value, untouched", false, -1, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMarloEditBoxDlg dialog(nullptr);
    // The texts are members that the caller fills before DoModal, since the dialog puts them into
    // its controls when it opens.
    dialog.m_caption = L"Current tick";
    dialog.m_prompt = L"Tick:";
    dialog.SetValue(7, 0, 99, c.varies);
    EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
                EXPECT_EQ(L"Current tick", TextOf(window));
                EXPECT_EQ(L"Tick:", ItemText(window, CMarloEditBoxDlg::kPrompt));
                CZVKNumberEdit& edit = NumberEdit(window, CMarloEditBoxDlg::kEdit);
                EXPECT_EQ(c.varies, edit.IsUndefined());
                EXPECT_TRUE(edit.SpinButtonsShown());
                EXPECT_EQ(0.0, edit.GetMinimum());
                EXPECT_EQ(99.0, edit.GetMaximum());
                // Typed through the changed message. -1 lies outside the limits of 0 to 99, so it
                // can stand for "untouched" without being taken for a value.
                if (c.typed >= 0) TypeNumber(window, CMarloEditBoxDlg::kEdit, c.typed);
                return L"OK";
              }));
    EXPECT_EQ(c.answeredVaries, dialog.Varies());
    EXPECT_EQ(c.answered, dialog.Value());
  }
}

TEST_F(ValueDialogs, TheEditBoxKeepsTheTemplatesTextsWhenGivenNoneAndEqualLimitsLimitNothing) {
  CMarloEditBoxDlg dialog(nullptr);
  // The least and the greatest are equal. Taken as real limits they would force every typed value
  // back to 5.
  dialog.SetValue(5, 5, 5, false);
  std::wstring caption;
  std::wstring prompt;
  double maximum = 0.0;
  int afterTyping = 0;
  RunDialog(dialog, [&](HWND window) {
    caption = TextOf(window);
    prompt = ItemText(window, CMarloEditBoxDlg::kPrompt);
    CZVKNumberEdit& edit = NumberEdit(window, CMarloEditBoxDlg::kEdit);
    maximum = edit.GetMaximum();
    // Far above 5, so it comes back unchanged only if no limit is in force.
    edit.SetValue(123456);
    afterTyping = edit.GetIntegerValue();
    return L"Cancel";
  });
  // With no caption and no prompt from the caller, the texts of the template stay as they are.
  EXPECT_EQ(L"Dialog", caption);
  EXPECT_EQ(L"Static", prompt);
  EXPECT_NE(5.0, maximum);
  EXPECT_EQ(123456, afterTyping);
}

TEST_F(ValueDialogs, EnterInTheEditBoxClosesItAsOkDoes) {
  namespace input = orvex::input;
  CMarloEditBoxDlg dialog(nullptr);
  // Starts as varying, so the two checks below show both that the keys ended that state and that
  // the answer is the typed 42 and not the given 3.
  dialog.SetValue(3, 0, 1000, true);
  EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND) {
              // The keys are not addressed to a window. They reach the edit because it has the
              // focus when the dialog opens.
              input::TypeText(L"42");
              input::TypeKey(VK_RETURN);
              // The Enter message is posted: the dialog's loop closes it.
              return L"";
            }));
  EXPECT_FALSE(dialog.Varies());
  EXPECT_EQ(42, dialog.Value());
}

TEST_F(ValueDialogs, TheStringEditShowsItsTextsAndAnswersTheEditsTextEvenEmpty) {
  struct Case {
    const wchar_t* typed;  // null: untouched
    const wchar_t* answered;
  };
  // A null pointer leaves the edit alone and an empty text clears it. The two must give different
  // answers, "Walk" and nothing, as an empty name is an answer too.
  for (const Case c : {Case{nullptr, L"Walk"}, Case{L"Run", L"Run"}, Case{L"", L""}}) {
    SCOPED_TRACE(c.answered);
    CMarloStringEditDlg dialog(nullptr);
    dialog.SetCaption(L"Rename");
    dialog.SetPrompt(L"New name:");
    dialog.SetText(L"Walk");
    EXPECT_EQ(IDOK, RunDialog(dialog, [&](HWND window) {
                EXPECT_EQ(L"Rename", TextOf(window));
                EXPECT_EQ(L"New name:", ItemText(window, CMarloStringEditDlg::kPrompt));
                EXPECT_EQ(L"Walk", ItemText(window, CMarloStringEditDlg::kEdit));
                // Skipped for null because SetDlgItemTextW would take that as an empty text and
                // clear the edit.
                if (c.typed != nullptr)
                  SetDlgItemTextW(window, CMarloStringEditDlg::kEdit, c.typed);
                return L"OK";
              }));
    EXPECT_STREQ(c.answered, dialog.Text().AsWide());
  }
  CMarloStringEditDlg dialog(nullptr);
  // IsKindOf works from the class information MFC keeps, so this checks that the class declares
  // its own and names CDialog among its bases.
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CMarloStringEditDlg)));
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CDialog)));
}

TEST_F(ValueDialogs, CancelLeavesTheCallersValues) {
  CMarloRotationOrderDlg order(nullptr);
  // The radio clicked below stands for order 4, so a Cancel that read the dialog would answer 4
  // and not 2.
  order.SetRotationOrder(2);
  EXPECT_EQ(IDCANCEL, RunDialog(order, [](HWND window) {
              Click(window, 1055);
              return L"Cancel";
            }));
  EXPECT_EQ(2, order.RotationOrder());

  CMarloEditBoxDlg box(nullptr);
  // The typed 8 is within the limits, so the 4 that remains is due to Cancel and not to a refused
  // value.
  box.SetValue(4, 0, 10, false);
  EXPECT_EQ(IDCANCEL, RunDialog(box, [](HWND window) {
              TypeNumber(window, CMarloEditBoxDlg::kEdit, 8);
              return L"Cancel";
            }));
  EXPECT_EQ(4, box.Value());

  CMarloStringEditDlg text(nullptr);
  text.SetText(L"Walk");
  EXPECT_EQ(IDCANCEL, RunDialog(text, [](HWND window) {
              SetDlgItemTextW(window, CMarloStringEditDlg::kEdit, L"Run");
              return L"Cancel";
            }));
  EXPECT_STREQ(L"Walk", text.Text().AsWide());
}

TEST_F(ValueDialogs, HelpOpensEachDialogsTopic) {
  // The help file where the install folder of the case's own has it; the
  // texts are read before the folder moves.
  MarloUI().LocalizedString(4204);
  // Stays in scope to the end of the case, since the help file must be there for each of the four
  // runs.
  const orvex::testing::ScopedTempFolder install("value-dialogs-help");
  ASSERT_TRUE(marloui_testing::InstallHelpFileIn(install.Path()));
  struct Case {
    std::function<INT_PTR()> run;
    const wchar_t* topic;
  };
  const auto pressHelp = [](HWND window) {
    // 9 is the standard IDHELP. Pressing it leaves the dialog open, so Cancel still has to end it.
    Click(window, 9);
    return L"Cancel";
  };
  // The topic is the end of what is printed. The first two dialogs have a topic of their own, the
  // edit box takes the one its caller sets, and the string dialog, given none, opens the help file
  // without a page.
  const Case cases[] = {
      {[&] {
         Limits dialog(4204, nullptr);
         return RunDialog(dialog, pressHelp);
       },
       L"::/timeline_overview.htm#MarloSetTimelineDisplayRange_command\n"},
      {[&] {
         CMarloRotationOrderDlg dialog(nullptr);
         return RunDialog(dialog, pressHelp);
       },
       L"::/object_properties.htm#MarloChangeRotationOrder_command\n"},
      {[&] {
         CMarloEditBoxDlg dialog(nullptr);
         dialog.m_helpTopic = L"timeline_overview.htm#Ticks";
         return RunDialog(dialog, pressHelp);
       },
       L"::/timeline_overview.htm#Ticks\n"},
      {[&] {
         CMarloStringEditDlg dialog(nullptr);
         return RunDialog(dialog, pressHelp);
       },
       L"marlo.20.1033.chm::/\n"},
  };
  // Help is shown on the command line here.
  static std::wstring printed;
  // Appends and does not assign, so a text written in several pieces is still compared as a whole.
  orvex::SetCommandLineWriter([](const wchar_t* text) { printed += text; });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.topic);
    printed.clear();
    EXPECT_EQ(IDCANCEL, c.run());
    // Has to come before the comparison: with a shorter text the subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(printed.size(), std::wcslen(c.topic)) << printed;
    // Compares the end alone, because the text before it can hold the path of the temporary
    // folder, which is not known in advance.
    EXPECT_EQ(c.topic, printed.substr(printed.size() - std::wcslen(c.topic))) << printed;
  }
  // Takes the writer out again, so that later tests do not go on adding to this case's text.
  orvex::SetCommandLineWriter(nullptr);
}

// ---- Pictures for a person to look at

TEST_F(ValueDialogs, PicturesOfTheDialogsAreWrittenAtTheirSize) {
  // Does nothing when the folder is already there, so repeated runs are fine.
  std::filesystem::create_directories(MARLOUI_LOOK_DIR);
  struct Case {
    const char* file;
    std::function<INT_PTR()> run;
  };
  auto picture = [](const char* file) { return std::string(MARLOUI_LOOK_DIR) + "/" + file; };
  const Case cases[] = {
      {"limits-dialog.png",
       [] {
         Limits dialog(4204, nullptr);
         FillAsDisplayRange(dialog, 0, 99);
         return dialog.DoModal();
       }},
      {"rotation-order-dialog.png",
       [] {
         CMarloRotationOrderDlg dialog(nullptr);
         dialog.SetRotationOrder(3);
         return dialog.DoModal();
       }},
      {"edit-box-dialog.png",
       [] {
         CMarloEditBoxDlg dialog(nullptr);
         dialog.m_caption = L"Current tick";
         dialog.m_prompt = L"Tick:";
         dialog.SetValue(33, 0, 99, false);
         return dialog.DoModal();
       }},
  };
  // The cases call DoModal directly and not through RunDialog, so the module state is set once
  // here for the whole loop.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = picture(c.file);
    // A picture from an earlier run would otherwise pass the checks below even if this run wrote
    // none.
    std::filesystem::remove(file);
    // Two answers for one dialog: the first writes the picture and leaves the dialog open, the
    // second closes it.
    orvex::QueueUserTextAnswer(L"<capture " + std::filesystem::path(file).wstring() + L">");
    orvex::QueueUserTextAnswer(L"Cancel");
    EXPECT_EQ(IDCANCEL, c.run());
    orvex::DecodedImage image;
    std::string error;
    ASSERT_TRUE(orvex::ReadImageFile(file, image, &error)) << error;
    // Least sizes only, which an empty or cut picture would miss. What the picture shows is left
    // to the person looking at it.
    EXPECT_GT(image.width, 200);
    EXPECT_GT(image.height, 80);
  }
}

}  // namespace
