// The named-view animation dialogs as a person uses them, through the
// wizard command: the chooser's sorted rows and its "Select all" states, the
// sequence's rows, holds typed in place and their limits, the buttons that
// move and remove rows, and the keyframes OK writes (steps and holds, deleted
// views skipped, the new animation set, old keyframes removed, other view
// parameters disabled), and OK and Cancel with nothing to write.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexView.h>
#include <XG_kmfView.h>
#include <mfc/AfxModuleState.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloListCtrlX.h"
#include "CMarloView.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "UiCommandFixture.h"
#include "controls/CMarloNumberEdits.h"
#include "commands/CMarloViewCmds.h"
#include "dialogs/CMarloChooseNamedViewsDlg.h"
#include "dialogs/CMarloNamedViewAnimationDlg.h"

namespace {

using Marlo2SDK::CMarloView;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframes;
using Chooser = CMarloChooseNamedViewsDlg;
using Wizard = CMarloNamedViewAnimationDlg;
namespace Ids = Marlo2SDK::MarloPropertyIds;
namespace input = orvex::input;

// A row of the sequence: the named view and its hold text.
using Row = std::pair<std::wstring, std::wstring>;
// The named view each keyframe of the view names, by tick.
using Keys = std::map<int, std::wstring>;

// The zeroed buffer turns a failed read into an empty string. Text beyond 255 characters is cut,
// which is ample for the captions and numbers compared here.
std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// The message is sent, not posted, so the call returns only when the button's handler is done. If
// the handler opens a modal dialog, that dialog has closed by then, so its answers must be queued
// before the click.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The message takes the row in wParam but the column in the structure, so iItem stays unset. A
// missing cell reads as an empty string.
std::wstring ItemText(HWND list, int item, int subItem) {
  wchar_t buffer[128] = {};
  LVITEMW lv{};
  lv.iSubItem = subItem;
  lv.pszText = buffer;
  lv.cchTextMax = 128;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  return buffer;
}

// Here the row goes in the structure, and LVIF_PARAM asks for the item's data alone. A failed read
// gives 0, which is also a valid table index, so callers stay below Count.
LPARAM ItemData(HWND list, int item) {
  LVITEMW lv{};
  lv.mask = LVIF_PARAM;
  lv.iItem = item;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
  return lv.lParam;
}

int Count(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// The state image index sits in the bits from 12 up: 1 is an empty box and 2 a checked one, so a
// checked row answers 0x2000, and 0x2000 >> 12 is 2.
bool Checked(HWND list, int item) {
  return (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK) >>
          12) == 2;
}

// The state mask limits the change to the check box image, so the row's selection and focus stay
// as they were.
void SetChecked(HWND list, int item, bool checked) {
  LVITEMW state{};
  state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  state.stateMask = LVIS_STATEIMAGEMASK;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

void Select(HWND list, int item) {
  LVITEMW state{};
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

// Reads what the list control shows, column 0 for the view and column 1 for the hold, so a hold
// counts only once its in-place edit has reached the cell.
std::vector<Row> Rows(HWND dialog) {
  const HWND list = GetDlgItem(dialog, Wizard::kSequenceList);
  std::vector<Row> rows;
  for (int i = 0; i < Count(list); ++i) rows.emplace_back(ItemText(list, i, 0), ItemText(list, i, 1));
  return rows;
}

// The chooser checks the rows of these names and presses OK.
orvex::UserDialogActions ChooseViews(std::vector<std::wstring> names) {
  // The names are captured by copy because the lambda runs later, when the chooser opens, and the
  // parameter is gone by then.
  return [names](HWND chooser) {
    const HWND list = GetDlgItem(chooser, Chooser::kViewList);
    // A name found in no row is passed over without a failure, and a name given twice checks its
    // row just once. To get a view into the sequence twice, the chooser has to be opened twice.
    for (int i = 0; i < Count(list); ++i) {
      for (const std::wstring& name : names) {
        if (ItemText(list, i, 0) == name) SetChecked(list, i, true);
      }
    }
    return std::wstring(L"OK");
  };
}

// Adds the named views through the chooser; they come in its sorted order.
void AddViews(HWND dialog, const std::vector<std::wstring>& names) {
  // The answer must be queued before the click, since the click opens the chooser and comes back
  // only after it has closed.
  orvex::QueueUserDialogActions(ChooseViews(names));
  Click(dialog, Wizard::kAddButton);
}

// Types the hold into the row's cell in place, as a person does, and ends
// the edit with Enter.
void TypeHold(HWND dialog, int row, const std::wstring& text) {
  // FromHandlePermanent finds only a window object already attached to the handle, so the cast
  // relies on the dialog having put its own list class on this control. A failed assertion leaves
  // this helper only; the test goes on.
  auto* list = static_cast<CMarloListCtrlX*>(
      CWnd::FromHandlePermanent(GetDlgItem(dialog, Wizard::kSequenceList)));
  ASSERT_NE(nullptr, list);
  CZVKListEditItem* editor = list->EditCell(row, 1);
  ASSERT_NE(nullptr, editor);
  // Emptied first so that the typed text replaces the old hold instead of joining it. With an
  // empty text, Enter then ends the edit on an empty cell.
  editor->SetWindowText(L"");
  input::TypeText(text);
  // The typed keys wait in the queue while the Enter below is sent directly, so without this pump
  // Enter would overtake them.
  orvex::PumpPendingMessages();
  // Enter as the editor takes it past the dialog manager.
  editor->SendMessage(WM_CHAR, VK_RETURN, 0);
  orvex::PumpPendingMessages();
}

// The ticks between keyframes; none leaves the edit without a value.
void SetTicks(HWND dialog, std::optional<int> ticks) {
  auto* edit = static_cast<CMarloIntegerNumberEdit*>(
      CWnd::FromHandlePermanent(GetDlgItem(dialog, Wizard::kTicksEdit)));
  ASSERT_NE(nullptr, edit);
  // This tests whether a number was given, not its value, so a 0 would be set as a number.
  if (ticks) {
    edit->SetValue(*ticks);
  } else {
    edit->SetUndefined(true);
  }
}

// The views enter the table in the order of the list in SetUp: Charlie 0, apex 1, Bravo 2, Alpha
// 3, Delta 4. The tests that compare item data rely on these indexes.
class NamedViewAnimation : public marloui_testing::UiCommandTest {
 protected:
  void SetUp() override {
    UiCommandTest::SetUp();
    orvex::ResetUserInput();
    // Out of order and in both cases, to see the chooser sort them.
    for (const wchar_t* name : {L"Charlie", L"apex", L"Bravo", L"Alpha", L"Delta"})
      host.AddNamedView(name, XG_3dPoint(10, -10, 10), XG_3dPoint(0, 0, 0));
  }
  void TearDown() override {
    // Queued answers are shared by the whole process, so those left by a failed test must not
    // reach the next one.
    orvex::ResetUserInput();
    UiCommandTest::TearDown();
  }

  // Runs the wizard with the actions; the command's result.
  COrvexCommand::result RunWizard(const orvex::UserDialogActions& actions) {
    // Tests that loop over cases call this repeatedly. Resetting here and not after the run leaves
    // the log of this run readable for the caller.
    orvex::ResetUserInput();
    orvex::QueueUserDialogActions(actions);
    const COrvexCommand::result result = wizard.Run(
        COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::interactive));
    // An answer left over means that a dialog the test expected never opened. The check is not
    // fatal, so the caller still gets the result.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount()) << "answers left over";
    return result;
  }

  // The named views the active view's keyframes name (enabled parameters).
  static Keys NamedKeys() {
    // A keyframe without a named view parameter is entered as "-", and a view without keyframes
    // gives an empty map. The map is sorted by tick, so its last entry is the last keyframe.
    Keys keys;
    CMarloView view(OrvexApp().ActiveView());
    IMarloKeyframes* keyframes = view.Keyframes();
    // The position of the walk is kept in the keyframes object, so it is set back before the first
    // NextKeyframe.
    keyframes->ResetKeyframeEnumerator();
    for (IMarloKeyframe* k = keyframes->NextKeyframe(); k != nullptr; k = keyframes->NextKeyframe()) {
      IMarloKeyframeParameter* p = k->Parameter(Ids::NamedView);
      keys[k->Tick()] = p == nullptr ? L"-" : std::wstring(p->Value().AsString().GetString());
    }
    return keys;
  }

  CMarloNamedViewsAnimationCmd wizard;
};

// ---- The chooser

TEST_F(NamedViewAnimation, TheChooserListsTheNamedViewsSortedWithTheirIndexes) {
  std::vector<std::wstring> names;
  std::vector<LPARAM> data;
  std::wstring caption;
  DWORD exStyle = 0;
  LONG selectAllStyle = 0;
  std::vector<std::wstring> chosen;
  // The lambdas may capture the locals by reference because RunWizard returns only after both
  // dialogs have closed. The values are compared afterwards, outside the dialogs.
  EXPECT_EQ(COrvexCommand::cancel, RunWizard([&](HWND dialog) {
              orvex::QueueUserDialogActions([&](HWND chooser) {
                caption = TextOf(chooser);
                const HWND list = GetDlgItem(chooser, Chooser::kViewList);
                exStyle = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
                // The low four bits of a button's style hold its type, so the mask strips the
                // other style flags before the comparison with BS_AUTO3STATE.
                selectAllStyle = static_cast<LONG>(
                    GetWindowLongPtrW(GetDlgItem(chooser, Chooser::kSelectAllCheck), GWL_STYLE) &
                    0x0F);
                for (int i = 0; i < Count(list); ++i) {
                  names.push_back(ItemText(list, i, 0));
                  data.push_back(ItemData(list, i));
                }
                // Checked out of display order: they come back in it.
                SetChecked(list, 4, true);
                // Rows 4, 0 and 2 are apex, Alpha and Charlie; the sequence must receive them as
                // Alpha, Charlie, apex.
                SetChecked(list, 0, true);
                SetChecked(list, 2, true);
                return std::wstring(L"OK");
              });
              Click(dialog, Wizard::kAddButton);
              for (const Row& row : Rows(dialog)) chosen.push_back(row.first);
              return std::wstring(L"Cancel");
            }));
  EXPECT_EQ(L"Choose Named Views", caption);
  EXPECT_EQ(static_cast<DWORD>(LVS_EX_CHECKBOXES), exStyle & LVS_EX_CHECKBOXES);
  EXPECT_EQ(BS_AUTO3STATE, selectAllStyle);
  // Case-sensitive: capitals before small letters. The data are the table's indexes.
  EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Bravo", L"Charlie", L"Delta", L"apex"}), names);
  // Alpha was the fourth view added and so has index 3, Bravo 2, Charlie 0, Delta 4 and apex 1:
  // sorting moves the rows but each keeps its view's index.
  EXPECT_EQ((std::vector<LPARAM>{3, 2, 0, 4, 1}), data);
  EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Charlie", L"apex"}), chosen);
}

TEST_F(NamedViewAnimation, SelectAllFollowsTheRowsAndSetsThemAll) {
  struct Step {
    const char* name;
    // Rows to check (by index) before the step, or -1 for a click on
    // "Select all".
    std::vector<int> check;
    int state;
    std::vector<bool> rows;
  };
  // The steps run in one open chooser and build on each other: the second checks row 1, the third
  // adds the other four, and the two clicks start from the state left before them.
  const std::vector<Step> steps = {
      {"none checked", {}, BST_UNCHECKED, {false, false, false, false, false}},
      {"some checked", {1}, BST_INDETERMINATE, {false, true, false, false, false}},
      {"all checked", {0, 2, 3, 4}, BST_CHECKED, {true, true, true, true, true}},
      {"a click from checked unchecks all", {-1}, BST_UNCHECKED,
       {false, false, false, false, false}},
      {"a click from unchecked checks all", {-1}, BST_CHECKED, {true, true, true, true, true}},
  };
  std::vector<int> states;
  std::vector<std::vector<bool>> rows;
  RunWizard([&](HWND dialog) {
    orvex::QueueUserDialogActions([&](HWND chooser) {
      const HWND list = GetDlgItem(chooser, Chooser::kViewList);
      for (const Step& step : steps) {
        for (int row : step.check) {
          if (row < 0) {
            // A three-state automatic button would by itself go from checked to indeterminate on a
            // click. The steps expect unchecked there, so a click on "Select all" never ends
            // between the two.
            Click(chooser, Chooser::kSelectAllCheck);
          } else {
            SetChecked(list, row, true);
          }
        }
        states.push_back(static_cast<int>(IsDlgButtonChecked(chooser, Chooser::kSelectAllCheck)));
        std::vector<bool> now;
        for (int i = 0; i < Count(list); ++i) now.push_back(Checked(list, i));
        rows.push_back(now);
      }
      return std::wstring(L"Cancel");
    });
    Click(dialog, Wizard::kAddButton);
    return std::wstring(L"Cancel");
  });
  // Fatal, because the loop below indexes the recorded states, which stay empty if the chooser
  // never ran.
  ASSERT_EQ(steps.size(), states.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    EXPECT_EQ(steps[i].state, states[i]);
    EXPECT_EQ(steps[i].rows, rows[i]);
  }
}

TEST_F(NamedViewAnimation, SelectAllOfAnEmptyListIsIndeterminate) {
  // Index 0 is deleted each time because the remaining views move down. The fatal assertion also
  // ends the loop if a deletion fails, which would otherwise repeat forever.
  while (host.Doc().Properties().NamedViewCount() > 0)
    ASSERT_TRUE(host.Doc().Properties().DeleteNamedView(0));
  // No button state and no row count is -1, so a chooser that never opened cannot pass for an
  // empty one.
  int state = -1;
  int rows = -1;
  RunWizard([&](HWND dialog) {
    orvex::QueueUserDialogActions([&](HWND chooser) {
      state = static_cast<int>(IsDlgButtonChecked(chooser, Chooser::kSelectAllCheck));
      rows = Count(GetDlgItem(chooser, Chooser::kViewList));
      return std::wstring(L"OK");
    });
    Click(dialog, Wizard::kAddButton);
    EXPECT_TRUE(Rows(dialog).empty());
    return std::wstring(L"OK");
  });
  EXPECT_EQ(BST_INDETERMINATE, state);
  EXPECT_EQ(0, rows);
}

// ---- The animation dialog

TEST_F(NamedViewAnimation, OpensWithTheActiveViewTenTicksAndTheCurrentSet) {
  // With a second view made active, the combo box has to follow the active view; preselecting the
  // first view would show another name.
  COrvexView* second = host.Doc().NewView();
  ASSERT_TRUE(host.Doc().RenameView(second, L"Camera 2"));
  OrvexApp().SetActiveView(second);
  std::wstring caption;
  std::wstring view;
  int views = 0;
  std::wstring ticks;
  std::vector<int> radios;
  std::vector<bool> enabled;
  std::vector<std::wstring> columns;
  EXPECT_EQ(COrvexCommand::cancel, RunWizard([&](HWND dialog) {
              caption = TextOf(dialog);
              const HWND combo = GetDlgItem(dialog, Wizard::kViewCombo);
              views = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
              view = TextOf(combo);
              ticks = TextOf(GetDlgItem(dialog, Wizard::kTicksEdit));
              for (int id : {Wizard::kNewSetRadio, Wizard::kCurrentSetRadio,
                             Wizard::kRemoveKeyframesCheck})
                radios.push_back(static_cast<int>(IsDlgButtonChecked(dialog, id)));
              // Without a selected row there is nothing to remove or move, so only the add button
              // and the check box for old keyframes are expected to be enabled.
              for (int id : {Wizard::kAddButton, Wizard::kRemoveButton, Wizard::kUpButton,
                             Wizard::kDownButton, Wizard::kRemoveKeyframesCheck})
                enabled.push_back(Enabled(dialog, id));
              const HWND list = GetDlgItem(dialog, Wizard::kSequenceList);
              for (int c = 0; c < 2; ++c) {
                wchar_t text[64] = {};
                LVCOLUMNW column{};
                column.mask = LVCF_TEXT | LVCF_WIDTH;
                column.pszText = text;
                column.cchTextMax = 64;
                SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c),
                             reinterpret_cast<LPARAM>(&column));
                // Title and width are joined into one string, such as "Hold ticks/100", so that
                // one comparison covers both.
                columns.push_back(std::wstring(text) + L"/" + std::to_wstring(column.cx));
              }
              return std::wstring(L"Cancel");
            }));
  EXPECT_EQ(L"Named View Animation", caption);
  EXPECT_EQ(2, views);
  EXPECT_EQ(L"Camera 2", view);
  EXPECT_EQ(L"10", ticks);
  EXPECT_EQ((std::vector<int>{BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}), radios);
  EXPECT_EQ((std::vector<bool>{true, false, false, false, true}), enabled);
  EXPECT_EQ((std::vector<std::wstring>{L"Named view/200", L"Hold ticks/100"}), columns);
}

TEST_F(NamedViewAnimation, HoldsAreTypedInPlaceBelowTheTicksBetweenKeyframes) {
  struct Case {
    const char* typed;
    const wchar_t* cell;
  };
  // The dialog opens with 10 ticks between keyframes, so a hold may run from 0 to 9. 9 stays as
  // typed, while 10 is not lowered to 9 but gives 0, as do a negative number, letters and an empty
  // text.
  const Case cases[] = {
      {"3", L"3"},   {"10", L"0"}, {"9", L"9"}, {"0", L"0"},
      {"-1", L"0"},  {"abc", L"0"}, {"", L"0"},
  };
  std::vector<std::wstring> cells;
  RunWizard([&](HWND dialog) {
    AddViews(dialog, {L"Alpha"});
    for (const Case& c : cases) {
      // Widening character by character is right only for plain ASCII, which the cases keep to.
      TypeHold(dialog, 0, std::wstring(c.typed, c.typed + std::strlen(c.typed)));
      cells.push_back(Rows(dialog)[0].second);
      // Back to the start for the next case.
      TypeHold(dialog, 0, L"0");
    }
    return std::wstring(L"Cancel");
  });
  ASSERT_EQ(std::size(cases), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cases[i].cell, cells[i]) << cases[i].typed;
}

TEST_F(NamedViewAnimation, RowsMoveUpAndDownWithTheirHoldsAndButtonsFollowTheSelection) {
  struct Step {
    const char* name;
    // Select the row first (-1: leave), then click the button (0: none).
    int select;
    int button;
    std::vector<Row> rows;
    // Up, down and remove enabled afterwards.
    std::vector<bool> enabled;
  };
  // Each step starts from the rows and selection the step before left. The selection travels with
  // the moved row, so two clicks on "down" carry Alpha from the first place to the last; after the
  // removal no row is selected and all three buttons are disabled.
  const std::vector<Step> steps = {
      {"the first row selected", 0, 0, {{L"Alpha", L"2"}, {L"Bravo", L"0"}, {L"Charlie", L"0"}},
       {false, true, true}},
      {"down", -1, Wizard::kDownButton,
       {{L"Bravo", L"0"}, {L"Alpha", L"2"}, {L"Charlie", L"0"}}, {true, true, true}},
      {"down to the end", -1, Wizard::kDownButton,
       {{L"Bravo", L"0"}, {L"Charlie", L"0"}, {L"Alpha", L"2"}}, {true, false, true}},
      {"up", -1, Wizard::kUpButton, {{L"Bravo", L"0"}, {L"Alpha", L"2"}, {L"Charlie", L"0"}},
       {true, true, true}},
      {"remove", -1, Wizard::kRemoveButton, {{L"Bravo", L"0"}, {L"Charlie", L"0"}},
       {false, false, false}},
  };
  std::vector<std::vector<Row>> rows;
  std::vector<std::vector<bool>> enabled;
  std::vector<LPARAM> data;
  RunWizard([&](HWND dialog) {
    AddViews(dialog, {L"Alpha", L"Bravo", L"Charlie"});
    // A hold on Alpha alone shows whether the hold moves with its row or stays at its place.
    TypeHold(dialog, 0, L"2");
    const HWND list = GetDlgItem(dialog, Wizard::kSequenceList);
    for (const Step& step : steps) {
      if (step.select >= 0) Select(list, step.select);
      if (step.button != 0) Click(dialog, step.button);
      rows.push_back(Rows(dialog));
      enabled.push_back({Enabled(dialog, Wizard::kUpButton), Enabled(dialog, Wizard::kDownButton),
                         Enabled(dialog, Wizard::kRemoveButton)});
    }
    // Bravo and Charlie are left at this point, with table indexes 2 and 0.
    for (int i = 0; i < Count(list); ++i) data.push_back(ItemData(list, i));
    return std::wstring(L"Cancel");
  });
  ASSERT_EQ(steps.size(), rows.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    EXPECT_EQ(steps[i].rows, rows[i]);
    EXPECT_EQ(steps[i].enabled, enabled[i]);
  }
  // The rows keep their named views' indexes in the table.
  EXPECT_EQ((std::vector<LPARAM>{2, 0}), data);
}

TEST_F(NamedViewAnimation, OkKeysEachViewAtItsStepAndAgainAfterItsHold) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int ticks;
    // A named view deleted after it was added.
    const wchar_t* deleted;
    Keys keys;
  };
  // Row n is keyed at n times the ticks, and a hold above 0 adds a second keyframe that many ticks
  // later. Bravo, row 1 at 10 ticks, gets 10 and 15; Charlie still comes at 20, as a hold does not
  // push later rows back. With Bravo deleted, Charlie moves up to step 1 and is keyed at 7, not
  // 14.
  const Case cases[] = {
      {"holds 0, 5, 0 at 10",
       {{L"Alpha", L"0"}, {L"Bravo", L"5"}, {L"Charlie", L"0"}},
       10,
       nullptr,
       {{0, L"Alpha"}, {10, L"Bravo"}, {15, L"Bravo"}, {20, L"Charlie"}}},
      {"a deleted view is skipped and takes no step",
       {{L"Alpha", L"3"}, {L"Bravo", L"0"}, {L"Charlie", L"0"}},
       7,
       L"Bravo",
       {{0, L"Alpha"}, {3, L"Alpha"}, {7, L"Charlie"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new view for each case keeps the keyframes of the case before out of the comparison.
    COrvexView* view = host.Doc().NewView();
    OrvexApp().SetActiveView(view);
    EXPECT_EQ(COrvexCommand::success, RunWizard([&](HWND dialog) {
                // The chooser adds rows in its sorted order, so each case must list its rows in
                // that order for the holds typed below to meet the right view.
                std::vector<std::wstring> names;
                for (const Row& row : c.rows) names.push_back(row.first);
                AddViews(dialog, names);
                SetTicks(dialog, c.ticks);
                for (std::size_t i = 0; i < c.rows.size(); ++i)
                  TypeHold(dialog, static_cast<int>(i), c.rows[i].second);
                if (c.deleted != nullptr) {
                  COrvexDocProperties& table = host.Doc().Properties();
                  // Deleting Bravo at index 2 moves Alpha from 3 to 2, so the indexes noted when
                  // the rows were added no longer fit the table; the expected keys still name
                  // Alpha. The check is not fatal because a fatal one cannot be used in a lambda
                  // that returns a value.
                  EXPECT_TRUE(table.DeleteNamedView(table.NamedViewIndex(c.deleted)));
                }
                return std::wstring(L"OK");
              }));
    EXPECT_EQ(c.keys, NamedKeys());
    if (c.deleted != nullptr) host.AddNamedView(c.deleted, XG_3dPoint(1, 1, 1), XG_3dPoint(0, 0, 0));
  }
}

// Ticks are ints: 22 rows 99,999,999 ticks apart reach tick 2,099,999,979;
// a 23rd row, or a hold on the 22nd, would pass 2,147,483,647. Such a
// sequence writes nothing: a message says so and the dialog stays open.
TEST_F(NamedViewAnimation, OkRefusesASequenceThatWouldPassTheLastTick) {
  const std::vector<std::wstring> all = {L"Alpha", L"Bravo", L"Charlie", L"Delta", L"apex"};
  struct Case {
    const char* name;
    std::vector<std::wstring> lastAdded;  // after four times all five
    const wchar_t* lastHold;
    bool written;
  };
  // The 22nd row lies at 21 * 99,999,999 = 2,099,999,979. A 23rd would lie at 2,199,999,978, and a
  // hold of 99,999,998 on the 22nd would end at 2,199,999,977, both past the largest int.
  const Case cases[] = {
      {"22 rows fit", {L"Alpha", L"Bravo"}, L"0", true},
      {"a 23rd row", {L"Alpha", L"Bravo", L"Charlie"}, L"0", false},
      {"a hold on the 22nd row", {L"Alpha", L"Bravo"}, L"99999998", false},
  };
  constexpr int kTicks = 99999999;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrvexApp().SetActiveView(host.Doc().NewView());
    bool openAfterOk = false;
    const COrvexCommand::result result = RunWizard([&](HWND dialog) {
      // One pass through the chooser adds a view at most once, so four passes over five views give
      // 20 rows, and the case's last views bring them to 22 or 23.
      for (int i = 0; i < 4; ++i) AddViews(dialog, all);
      AddViews(dialog, c.lastAdded);
      // The ticks come before the hold, because a hold must stay below them: 99,999,998 would not
      // be accepted while they are still 10.
      SetTicks(dialog, kTicks);
      const int last = static_cast<int>(Rows(dialog).size()) - 1;
      TypeHold(dialog, last, c.lastHold);
      // Makes sure the cell took the hold, so that the refusal comes from OK and not from a hold
      // dropped earlier.
      EXPECT_EQ(c.lastHold, Rows(dialog)[static_cast<std::size_t>(last)].second);
      if (c.written) return std::wstring(L"OK");
      // OK is clicked from inside the actions, not returned as the answer, so that the dialog can
      // be looked at afterwards. Cancel then closes it, which is why a refused case ends with the
      // cancel result.
      Click(dialog, IDOK);
      openAfterOk = IsWindow(dialog) && IsWindowVisible(dialog);
      return std::wstring(L"Cancel");
    });
    std::vector<std::wstring> messages;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.kind == orvex::UserQuestionKind::MessageBox)
        messages.push_back(record.question.text);
    }
    const Keys keys = NamedKeys();
    if (c.written) {
      EXPECT_EQ(COrvexCommand::success, result);
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(22u, keys.size());
      // The last entry of an empty map must not be read. Going on with the next case, instead of a
      // fatal assertion, lets the other cases still run.
      if (keys.empty()) continue;
      EXPECT_EQ(21 * kTicks, keys.rbegin()->first);
      EXPECT_EQ(L"Bravo", keys.rbegin()->second);
    } else {
      EXPECT_EQ(COrvexCommand::cancel, result);
      EXPECT_TRUE(openAfterOk);
      EXPECT_TRUE(keys.empty());
      EXPECT_EQ(1u, messages.size());
      if (messages.empty()) continue;
      EXPECT_NE(std::wstring::npos, messages[0].find(L"past the last tick 2147483647"));
    }
  }
}

TEST_F(NamedViewAnimation, WhereTheKeyframesGo) {
  const GUID firstSet = Marlo2SDK::CMarloAnimations().ActiveAnimation();
  struct Case {
    const char* name;
    bool newSet;
    bool removeOld;
    // In the set the keyframes went to.
    Keys keys;
    // What the first set keeps.
    Keys firstSetKeys;
  };
  // Every view starts with plain keyframes at 0 and 50, shown as "-". Without removal Alpha goes
  // into the one at 0 and the one at 50 stays; with a new set both stay untouched in the first
  // set.
  const Case cases[] = {
      {"added to the old ones; tick 0 reused", false, false,
       {{0, L"Alpha"}, {10, L"Bravo"}, {50, L"-"}}, {{0, L"Alpha"}, {10, L"Bravo"}, {50, L"-"}}},
      {"old ones removed", false, true, {{0, L"Alpha"}, {10, L"Bravo"}},
       {{0, L"Alpha"}, {10, L"Bravo"}}},
      {"a new set; removing is disabled and ignored", true, true,
       {{0, L"Alpha"}, {10, L"Bravo"}}, {{0, L"-"}, {50, L"-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may leave another set active, and the old keyframes added below must land in the
    // first set.
    Marlo2SDK::CMarloAnimations().SetActiveAnimation(firstSet);
    COrvexView* view = host.Doc().NewView();
    OrvexApp().SetActiveView(view);
    {
      CMarloView handle(view);
      ASSERT_TRUE(handle.Animate());
      handle.Keyframes()->AddKeyframe(0);
      handle.Keyframes()->AddKeyframe(50);
    }
    bool removeEnabled = true;
    EXPECT_EQ(COrvexCommand::success, RunWizard([&](HWND dialog) {
                AddViews(dialog, {L"Alpha", L"Bravo"});
                if (c.newSet) Click(dialog, Wizard::kNewSetRadio);
                // In the last case the new set is chosen first, so this click meets a disabled
                // check box and must change nothing.
                if (c.removeOld) Click(dialog, Wizard::kRemoveKeyframesCheck);
                removeEnabled = Enabled(dialog, Wizard::kRemoveKeyframesCheck);
                return std::wstring(L"OK");
              }));
    EXPECT_EQ(!c.newSet, removeEnabled);
    // NamedKeys reads the active set, which is the new one if the wizard made one. Only after the
    // first set is made active again below does the same call show what that set kept.
    EXPECT_EQ(c.keys, NamedKeys());
    {
      Marlo2SDK::CMarloAnimations sets;
      CZVKString activeName;
      ASSERT_TRUE(sets.AnimationName(sets.ActiveAnimation(), activeName));
      EXPECT_EQ(!c.newSet, IsEqualGUID(firstSet, sets.ActiveAnimation()) != FALSE);
      EXPECT_STREQ(c.newSet ? L"Named Views" : L"", c.newSet ? activeName.AsWide() : L"");
      sets.SetActiveAnimation(firstSet);
    }
    EXPECT_EQ(c.firstSetKeys, NamedKeys());
  }
}

TEST_F(NamedViewAnimation, NamedViewsDisableTheOtherViewParametersOfTheirKeyframes) {
  COrvexView* view = OrvexApp().ActiveView();
  {
    CMarloView handle(view);
    ASSERT_TRUE(handle.Animate());
    // With the default 10 ticks Alpha is keyed at 0 and Bravo at 10, so one prepared keyframe is
    // shared with the wizard and the one at 40 is left alone.
    for (int tick : {10, 40}) {
      IMarloKeyframe* k = handle.Keyframes()->AddKeyframe(tick);
      for (const GUID& id : {Ids::CameraLocation, Ids::Target, Ids::LensLength})
        k->AddParameter(id)->SetEnabled(true);
    }
  }
  EXPECT_EQ(COrvexCommand::success, RunWizard([&](HWND dialog) {
              AddViews(dialog, {L"Alpha", L"Bravo"});
              return std::wstring(L"OK");
            }));
  CMarloView handle(view);
  for (int tick : {10, 40}) {
    SCOPED_TRACE(tick);
    IMarloKeyframe* k = handle.Keyframes()->Keyframe(tick);
    ASSERT_NE(nullptr, k);
    for (const GUID& id : {Ids::CameraLocation, Ids::Target, Ids::LensLength}) {
      // The other parameters must still be there after the wizard: they are switched off, not
      // removed.
      ASSERT_NE(nullptr, k->Parameter(id));
      // Tick 10 holds Bravo; tick 40 holds no named view.
      EXPECT_EQ(tick != 10, k->Parameter(id)->Enabled());
    }
  }
  ASSERT_NE(nullptr, handle.Keyframes()->Keyframe(10)->Parameter(Ids::NamedView));
  EXPECT_TRUE(handle.Keyframes()->Keyframe(10)->Parameter(Ids::NamedView)->Enabled());
}

TEST_F(NamedViewAnimation, NothingToWriteStillEndsWithOkAndCancelGivesOne) {
  struct Case {
    const char* name;
    const wchar_t* button;
    bool addRows;
    bool clearTicks;
    COrvexCommand::result result;
  };
  // Both OK cases count as success although nothing is written: one has no rows, the other has a
  // row but no tick distance to place it by.
  const Case cases[] = {
      {"OK with an empty list", L"OK", false, false, COrvexCommand::success},
      {"OK without ticks", L"OK", true, true, COrvexCommand::success},
      {"Cancel", L"Cancel", true, false, COrvexCommand::cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view starts without keyframes, so a count of 0 at the end shows that this run added
    // none.
    OrvexApp().SetActiveView(host.Doc().NewView());
    EXPECT_EQ(c.result, RunWizard([&](HWND dialog) {
                if (c.addRows) AddViews(dialog, {L"Alpha"});
                if (c.clearTicks) SetTicks(dialog, std::nullopt);
                return std::wstring(c.button);
              }));
    CMarloView view(OrvexApp().ActiveView());
    EXPECT_EQ(0, view.Keyframes()->KeyframeCount(GUID()));
  }
}

}  // namespace
