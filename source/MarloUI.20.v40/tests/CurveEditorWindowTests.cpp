// The curve editor window in the initialised UI, with the real core and
// host: made hidden in its dock bar at load, shown by its command; events
// turned into dirty bits and one refresh per timer period; the scrubbing
// position; the layout of tree pane, graph and buttons; the registry values;
// the Animate button.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexUiDockBarManager.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "CurveEditorTestSupport.h"
#include "EndingCommand.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "ZVKRegistryKey.h"
#include "commands/CMarloWindowToggleCmds.h"
#include "curveeditor/CMarloCurveEditorDockBar.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiSettings.h"

namespace {

using Marlo2SDK::CMarloEntity;
using marloui_testing::EndingCommand;
using marloui_testing::UiText;
using marloui_testing::Ids::Translation;
using Dlg = CMarloCurveEditorDlg;

// The ids of the host commands the cases end.
constexpr GUID kEndingFamily = {0xCE0DE, 0x1, 0x2, {0, 0, 0, 0, 0, 0, 0, 7}};

// Reaches one window object through its different bases, so that a case can play the core, the
// host or the user against it. Cases open the window, cause something, look at the dirty bits, and
// then call Tick() to let a refresh run. Whether the graph was rebuilt is told by comparing curve
// ids before and after.
class CurveEditorWindow : public marloui_testing::CurveEditorWindowTest {
 protected:
  Marlo2SDK::CMarloEventSinkBase& Core() const { return *window; }
  // Asks the host watcher part of the window, whose enabled state follows the showing of the bar
  // and is separate from the window's own enabled state.
  bool WatcherEnabled() const { return static_cast<COrvexEventWatcher*>(window)->IsEnabled(); }
  CMarloUiEventSinkBase& Ui() const { return *window; }
  // The id of the graph's first curve: every rebuild makes new curves.
  UUID FirstCurveId() const {
    // An empty graph gives the zero id, so two empty graphs would compare as equal. The cases that
    // compare ids therefore check the curve count as well.
    return Graph().CurveCount() > 0 ? Graph().GetCurve(0)->GetId() : UUID{};
  }
  void Click(UINT id) const {
    // Sends the parent the notice a button gives when clicked, and returns after it is handled.
    // The button itself gets no mouse input, so any state it would change on a real press must be
    // set by the case.
    window->SendMessage(
        WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
        reinterpret_cast<LPARAM>(window->GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
  }
  CRect RectOf(CWnd& child) const {
    CRect rect;
    child.GetWindowRect(&rect);
    // The window rectangle is in screen coordinates; the layout cases reckon from the editor's
    // client corner.
    window->ScreenToClient(&rect);
    return rect;
  }
  // Sizes the window's client area.
  void Resize(int width, int height) const {
    // SWP_NOMOVE makes the two zeros for the position meaningless; the size alone changes.
    window->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    CRect client;
    window->GetClientRect(&client);
    // The window has no frame of its own: its size is its client size.
    ASSERT_EQ(height, client.Height());
  }
  static DWORD Stored(const wchar_t* value) {
    // The start value is none that a case expects, so a failed read cannot pass for a stored 0.
    DWORD stored = 0xDEAD;
    EXPECT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, Dlg::kSettingsKey, value, stored));
    return stored;
  }
};

// ---- Made at load, shown by the command

TEST_F(CurveEditorWindow, MadeHiddenAtLoadAndShownByItsCommand) {
  ASSERT_NE(nullptr, window);
  const COrvexDockBar* bar = OrvexDockBarManager().FindDockBar(CMarloUI::kCurveEditorDockBarId);
  ASSERT_NE(nullptr, bar);
  auto* dockBar = dynamic_cast<CMarloCurveEditorDockBar*>(bar->UiDockBar());
  ASSERT_NE(nullptr, dockBar);
  EXPECT_EQ(UiText(8700), std::wstring(dockBar->BarCaption().GetString()));
  EXPECT_TRUE(dockBar->IsCaptionButtonShown(3));
  EXPECT_FALSE(IsOpen());
  EXPECT_FALSE(window->IsRefreshRunning());
  EXPECT_FALSE(WatcherEnabled());
  // The bar keeps its least size whatever the host offers.
  EXPECT_GE(dockBar->OnCalcDynamicLayout(100, LM_HORZ).cx, 500);
  EXPECT_GE(dockBar->OnCalcDynamicLayout(100, LM_HORZ).cy, 60);
  EXPECT_GE(dockBar->OnCalcFixedLayout(FALSE, TRUE).cy, 60);

  const GUID ball = KeyedBall();
  CMarloCurveEditorCmd command;
  // The command is run directly with an interactive context, not through a script, so its own
  // result can be checked.
  EXPECT_EQ(
      COrvexCommand::success,
      command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::interactive)));
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(window->IsRefreshRunning());
  EXPECT_TRUE(WatcherEnabled());
  EXPECT_TRUE(window->IsRefreshPending());
  EXPECT_EQ(static_cast<unsigned>(Dlg::kDirtyAll), window->DirtyBits());
  // The first refresh makes the core list the animated entities anew, whose
  // notice asks for a second one.
  Tick();
  Tick();
  EXPECT_FALSE(window->IsRefreshPending()) << window->DirtyBits();
  EXPECT_NE(nullptr, TreePane().EntityItem(ball));
  EXPECT_NE(nullptr, RowItem(ball, Translation));
  // Opened with nothing chosen in its tree: the curves of what it lists.
  EXPECT_NE(0u, Tree().GetItemState(TreePane().EntityItem(ball), TVIS_SELECTED));
  // The single translation row yields four curves, a count the other cases rely on.
  EXPECT_EQ(4, Graph().CurveCount());
  // The graph follows the UI document's range and the document's tick.
  double start = -1, end = -1;
  CMarloUiDocument().Properties()->GetTimelineTicks(start, end);
  EXPECT_EQ(start, Graph().RangeStart());
  EXPECT_EQ(end, Graph().RangeEnd());

  // Asleep the bar hides; awake it shows again.
  MarloUI().Sleep();
  // Sleep is asked of the UI object but waking of the core's application, so the bar's return also
  // shows that the core's waking reaches the UI.
  EXPECT_FALSE(IsOpen());
  EXPECT_FALSE(window->IsRefreshRunning());
  Marlo2SDK::MarloApp().Sleep(false);
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(window->IsRefreshRunning());
}

TEST_F(CurveEditorWindow, ASelectedRowShowsItsCurvesAndASelectedObjectAllOfItsRows) {
  const GUID ball = KeyedBall();
  Open();
  ShowRow(ball, Translation);
  EXPECT_EQ(4, Graph().CurveCount());
  EXPECT_TRUE(window->ZoomExtentsButton().IsWindowEnabled());
  SelectItem(TreePane().EntityItem(ball));
  // A choice in the tree marks the curves alone, where events from the core mark kDirtyAll. The
  // graph changes at the next Tick().
  EXPECT_EQ(static_cast<unsigned>(Dlg::kDirtyCurves), window->DirtyBits());
  Tick();
  EXPECT_EQ(4, Graph().CurveCount());
  // A selection emptied while the window is open shows no curves, unlike opening with nothing
  // chosen, which shows those of the listed entities. Without curves there is nothing to zoom to,
  // so that button is disabled.
  Tree().ClearSelection(TRUE);
  Tick();
  EXPECT_EQ(0, Graph().CurveCount());
  EXPECT_FALSE(window->ZoomExtentsButton().IsWindowEnabled());
}

// The editor opens at a size a person can work in, all five buttons shown,
// on the curves of the entities its tree lists; a script (as a person)
// clicks one of its rows by the row's text and gets that row's curves. A
// later showing keeps a choice made in the tree.
TEST_F(CurveEditorWindow, OpensOnTheCurvesOfWhatItListsAndAScriptClicksARow) {
  const GUID ball = KeyedBall();
  Key(ball, 0, marloui_testing::Ids::RotationX, CQvVukVariant(0.0));
  Key(ball, 50, marloui_testing::Ids::RotationX, CQvVukVariant(90.0));
  Open();
  CWnd* const column[] = {&window->AnimateButton(), &window->TreeButton(),
                          &window->ZoomExtentsButton(), &window->SelectModeButton(),
                          &window->ZoomModeButton()};
  for (CWnd* button : column) EXPECT_TRUE(button->IsWindowVisible());
  EXPECT_GE(RectOf(Graph()).Height(), 200);
  EXPECT_GE(RectOf(Graph()).Width(), 400);
  EXPECT_EQ(5, Graph().CurveCount()) << "four of the translation, one of the rotation";

  // The row's text is taken from the property's name, so the script finds the row whatever the
  // name is.
  const std::wstring row(
      Marlo2SDK::CMarloAnimatableProperty(marloui_testing::Ids::RotationX).Name().AsWide());
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx((L"-_Click \"" + row + L"\"").c_str(), 0));
  // The click only marks the window dirty; the graph still holds the five earlier curves until
  // this refresh.
  Tick();
  ASSERT_EQ(1, Graph().CurveCount());
  // The record ties a curve's id back to the tree row it was made from, which proves that the one
  // curve left is the rotation's and not one of the translation's.
  const marloui_testing::Row* record = window->CurveRecord(Graph().GetCurve(0)->GetId());
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(marloui_testing::Ids::RotationX, record->m_subId);

  // Hides the bar and opens it again. A count of 1 and not 5 afterwards shows that the row chosen
  // by the script outlives the hiding.
  OrvexDockBarManager().ShowDockBar(CMarloUI::kCurveEditorDockBarId, false, false);
  Open();
  EXPECT_EQ(1, Graph().CurveCount());
}

// ---- Events and the refresh

TEST_F(CurveEditorWindow, ABurstOfEventsBetweenTwoTicksGivesOneRebuild) {
  const GUID ball = KeyedBall();
  Open();
  ShowRow(ball, Translation);
  const UUID built = FirstCurveId();
  // Five rounds of three kinds of events make fifteen causes without a Tick() between them. The
  // keyframes go to ticks 50 to 54, so each commit adds a new one.
  for (int i = 0; i < 5; ++i) {
    Core().OnEntitySelectionChanged(CMarloEntity::Object);
    Core().OnAnimatedEntityListChanged();
    Marlo2SDK::CMarloObject(ball).Keyframes()->AddKeyframe(50 + i);
  }
  // The events only marked the window.
  EXPECT_TRUE(IsEqualGUID(built, FirstCurveId()));
  EXPECT_EQ(static_cast<unsigned>(Dlg::kDirtyAll), window->DirtyBits());
  Tick();
  const UUID rebuilt = FirstCurveId();
  EXPECT_FALSE(IsEqualGUID(built, rebuilt));
  EXPECT_EQ(4, Graph().CurveCount());
  // One refresh clears every bit here, unlike the first one after loading, which needs a second.
  EXPECT_EQ(0u, window->DirtyBits());
  Tick();
  // A timer period with nothing marked must leave the curves alone, or ids held by others would go
  // stale for no reason.
  EXPECT_TRUE(IsEqualGUID(rebuilt, FirstCurveId()));
}

// Runs a table of causes against one open window and checks whether each marks it. Events that
// count mark everything, and those that do not must leave both the pending flag and the bits
// untouched.
TEST_F(CurveEditorWindow, WhichEventsMakeItDirty) {
  const GUID ball = KeyedBall();
  Open();
  // Stand for host commands of these names; the window judges them by name and by how they end, so
  // the result is set through the ending member.
  EndingCommand block(L"Block", kEndingFamily), explode(L"Explode", kEndingFamily),
      other(L"OtherCommand", kEndingFamily);
  struct Case {
    const char* event;
    std::function<void()> cause;
    bool dirty;
  };
  // The rows share one ball and run in order, so each has to make a real change of its own: the
  // commits use ticks 20, 21 and 22, and the content selection row inverts whatever it finds.
  const Case cases[] = {
      {"a keyframe commit", [&] { Marlo2SDK::CMarloObject(ball).Keyframes()->AddKeyframe(20); },
       true},
      {"a keyframe commit of the editor's own (64)",
       [&] {
         Marlo2SDK::CMarloObject object(ball);
         // The source must be set on the same object before its commit, since that is how the
         // window recognises a change it made itself and does not rebuild for it.
         object.SetSourceOfChange(Dlg::kSourceOfChange);
         object.Keyframes()->AddKeyframe(21);
       },
       false},
      {"a keyframe commit of the keyframe editor (16)",
       [&] {
         Marlo2SDK::CMarloObject object(ball);
         // A source other than the editor's own is treated like any outside change.
         object.SetSourceOfChange(16);
         object.Keyframes()->AddKeyframe(22);
       },
       true},
      {"an object appearing", [&] { host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1)); },
       false},
      {"3-D tweening switched off",
       [&] {
         Marlo2SDK::CMarloObject object(ball);
         object.ObjectProperties()->SetTweening3dEnabled(false);
       },
       true},
      {"another object setting",
       [&] { Marlo2SDK::CMarloObject(ball).Properties()->SetLoopEnabled(true); }, false},
      // The core's host watchers are the loaded core plug-in's: its events
      // of host things come here as it sends them.
      {"an object's notice",
       [&] { Core().OnAddOrvexEntity(host.Doc(), ball, CMarloEntity::Object); }, false},
      {"a layer appearing", [&] { Core().OnAddOrvexEntity(host.Doc(), ball, CMarloEntity::Layer); },
       true},
      {"a light appearing", [&] { Core().OnAddOrvexEntity(host.Doc(), ball, CMarloEntity::Light); },
       true},
      {"groups sorted",
       [&] {
         window->GroupTableEvent(COrvexEventWatcher::group_sorted, host.Doc().GroupTable(), 0,
                                 nullptr);
       },
       false},
      {"a group added",
       [&] {
         window->GroupTableEvent(COrvexEventWatcher::group_added, host.Doc().GroupTable(), 0,
                                 nullptr);
       },
       true},
      {"Block failing",
       [&] {
         // Set just before the run, as the same command object serves the failing and the
         // succeeding row.
         block.ending = COrvexCommand::failure;
         OrvexApp().RunScriptEx(L"_Block", 0);
       },
       false},
      {"Block succeeding",
       [&] {
         block.ending = COrvexCommand::success;
         OrvexApp().RunScriptEx(L"_Block", 0);
       },
       true},
      {"explode in other letters", [&] { OrvexApp().RunScriptEx(L"_eXPLODE", 0); }, true},
      {"another command", [&] { OrvexApp().RunScriptEx(L"_OtherCommand", 0); }, false},
      {"the content selection setting",
       [&] {
         MarloUI().Settings()->SetRenderContentSelection(
             !MarloUI().Settings()->RenderContentSelection());
       },
       true},
      {"the document's current tick",
       [&] {
         Marlo2SDK::CMarloDocument document;
         document.DocumentProperties()->SetCurrentTick(7);
       },
       false},
      {"a document opened", [&] { Core().OnDocumentChanged(false, false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // Clears flag and bits, so that a mark left by the row before cannot count for this one.
    window->SetDirty(false, 0);
    c.cause();
    EXPECT_EQ(c.dirty, window->IsRefreshPending());
    EXPECT_EQ(c.dirty ? static_cast<unsigned>(Dlg::kDirtyAll) : 0u, window->DirtyBits());
  }
}

TEST_F(CurveEditorWindow, TheUiDocumentsRangeIsFollowedUnlessTheEditorWroteIt) {
  Open();
  struct Case {
    DWORD flags;
    double start, end;
    bool followed;
  };
  // The third row carries the editor's own source together with 128 and is still followed, so
  // testing for the editor's bit alone would be wrong.
  for (const Case& c : {Case{0, 10, 60, true}, Case{Dlg::kSourceOfChange, 20, 30, false},
                        Case{Dlg::kSourceOfChange | 128, 5, 40, true}}) {
    SCOPED_TRACE(c.flags);
    // Read anew for each row, because an ignored change must leave the range of the row before: 20
    // to 30 is not taken over, and the graph stays at 10 to 60.
    const double startBefore = Graph().RangeStart(), endBefore = Graph().RangeEnd();
    {
      // The block ends the document object before the checks, so anything it does on destruction
      // has happened by then.
      CMarloUiDocument document;
      document.AddChangeFlags(c.flags);
      document.Properties()->SetTimelineTicks(c.start, c.end);
    }
    EXPECT_EQ(c.followed ? c.start : startBefore, Graph().RangeStart());
    EXPECT_EQ(c.followed ? c.end : endBefore, Graph().RangeEnd());
    // The range goes straight to the graph, with no refresh asked for.
    EXPECT_FALSE(window->IsRefreshPending());
  }
}

TEST_F(CurveEditorWindow, HiddenItHearsNothingAndRunsNothing) {
  const GUID ball = KeyedBall();
  Open();
  ShowRow(ball, Translation);
  const UUID built = FirstCurveId();
  OrvexDockBarManager().ShowDockBar(CMarloUI::kCurveEditorDockBarId, false, false);
  EXPECT_FALSE(window->IsRefreshRunning());
  // Hiding also drops what was still to be done. Nothing is lost by that, since showing the window
  // marks everything again.
  EXPECT_FALSE(window->IsRefreshPending());
  EXPECT_EQ(0u, window->DirtyBits());
  EXPECT_FALSE(WatcherEnabled());

  // The same commit marks a window that is shown, so the clean state below comes from being
  // hidden.
  Marlo2SDK::CMarloObject(ball).Keyframes()->AddKeyframe(40);
  OrvexApp().RunScriptEx(L"_Explode", 0);
  EXPECT_FALSE(window->IsRefreshPending());
  // Even a refresh asked for by hand waits for the window to show.
  window->SetDirty(true, Dlg::kDirtyAll);
  Tick();
  // Called directly as well, because Tick() may do nothing while the timer is stopped; the refresh
  // itself must also decline when hidden, and keep the request pending.
  window->Refresh();
  EXPECT_TRUE(IsEqualGUID(built, FirstCurveId()));
  EXPECT_TRUE(window->IsRefreshPending());

  // Shown again, everything is rebuilt at the first tick.
  OrvexDockBarManager().ShowDockBar(CMarloUI::kCurveEditorDockBarId, true, false);
  Tick();
  EXPECT_FALSE(IsEqualGUID(built, FirstCurveId()));
  EXPECT_EQ(4, Graph().CurveCount());
}

// Halves go up, towards positive infinity, as floor(tick + 0.5) does: -0.5 gives 0, where rounding
// away from zero would give -1, and 10.5 gives 11, where rounding to even would give 10.
TEST_F(CurveEditorWindow, TheScrubbingPositionIsRoundedHalfUp) {
  Open();
  struct Case {
    double tick;
    double shown;
  };
  for (const Case& c : {Case{10.5, 11}, Case{10.49, 10}, Case{10.0, 10}, Case{0.5, 1},
                        Case{-0.5, 0}, Case{1.5, 2}, Case{98.7, 99}}) {
    SCOPED_TRACE(c.tick);
    // The graph takes the second argument as its position, at once and without a Tick().
    Core().OnSmoothScrubbingPositionChanged(0.0, c.tick);
    EXPECT_EQ(c.shown, Graph().CurrentPosition());
  }
}

// ---- Layout

TEST_F(CurveEditorWindow, ButtonsStandInAColumnAndTheLowestHideInALowWindow) {
  Open();
  const int width = 600;
  CWnd* const column[] = {&window->AnimateButton(), &window->TreeButton(),
                          &window->ZoomExtentsButton(), &window->SelectModeButton(),
                          &window->ZoomModeButton()};
  struct Case {
    int height;
    int shown;
  };
  // Button i spans 28 * i to 28 * i + 26 and shows only if it fits whole. The fifth ends at 4 * 28
  // + 26 = 138, so one pixel less hides it; the fourth ends at 110 and the first at 26.
  for (const Case& c : {Case{200, 5}, Case{138, 5}, Case{137, 4}, Case{110, 4}, Case{109, 3},
                        Case{26, 1}, Case{25, 0}}) {
    SCOPED_TRACE(c.height);
    Resize(width, c.height);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      // Checked for hidden buttons too: they keep their place in the column and merely become
      // invisible.
      EXPECT_EQ(CRect(width - 70, 28 * i, width, 28 * i + 26), RectOf(*column[i]));
      EXPECT_EQ(i < c.shown, column[i]->IsWindowVisible() != FALSE);
    }
    // The graph fills the height between the tree pane and the column.
    const CRect graph = RectOf(Graph());
    EXPECT_EQ(width - 70 - 2, graph.right);
    EXPECT_EQ(c.height, graph.Height());
  }
  CString text;
  window->AnimateButton().GetWindowText(text);
  EXPECT_EQ(UiText(8830), std::wstring(text.GetString()));
}

TEST_F(CurveEditorWindow, HidingTheTreePutsTheGraphAtTheLeftAndKeepsItsWidth) {
  Open();
  Resize(700, 150);
  window->TreeSplitter().SetPosition(180);
  // Moving the splitter by code is followed by an explicit layout, so the pane and the graph take
  // up the new position before they are measured.
  window->ArrangeControls();
  const int bar = window->TreeSplitter().GetBarWidth();
  EXPECT_EQ(CRect(0, 0, 180, 150), RectOf(TreePane()));
  EXPECT_EQ(180 + bar, RectOf(Graph()).left);
  EXPECT_EQ(BST_UNCHECKED, window->TreeButton().GetCheck());

  Click(Dlg::kTreeButtonId);
  EXPECT_TRUE(window->IsTreeHidden());
  EXPECT_EQ(0, RectOf(Graph()).left);
  // The right edge stays at 628, the column's 70 pixels and a gap of 2 from the side; hiding the
  // tree moves the left edge alone.
  EXPECT_EQ(700 - 72, RectOf(Graph()).right);
  EXPECT_FALSE(TreePane().IsWindowVisible());
  EXPECT_FALSE(window->TreeSplitter().IsWindowVisible());
  // The position survives while the splitter is hidden, which lets the second click restore the
  // pane at 180.
  EXPECT_EQ(180, window->SplitterPosition());
  EXPECT_EQ(BST_CHECKED, window->TreeButton().GetCheck());
  EXPECT_EQ(14106, window->TreeButton().GetIconInId());

  Click(Dlg::kTreeButtonId);
  EXPECT_FALSE(window->IsTreeHidden());
  EXPECT_TRUE(TreePane().IsWindowVisible());
  EXPECT_EQ(CRect(0, 0, 180, 150), RectOf(TreePane()));
  EXPECT_EQ(180 + bar, RectOf(Graph()).left);
  EXPECT_EQ(14107, window->TreeButton().GetIconInId());
}

// The two buttons act as a pair: pressing one checks it, unchecks the other and changes the icons
// of both.
TEST_F(CurveEditorWindow, ModeButtonsSwitchTheGraphBetweenSelectingAndZooming) {
  Open();
  EXPECT_FALSE(Graph().IsZoomMode());
  EXPECT_EQ(BST_CHECKED, window->SelectModeButton().GetCheck());
  EXPECT_EQ(14103, window->SelectModeButton().GetIconInId());
  EXPECT_EQ(14104, window->ZoomModeButton().GetIconInId());
  Click(Dlg::kZoomModeButtonId);
  EXPECT_TRUE(Graph().IsZoomMode());
  EXPECT_EQ(BST_CHECKED, window->ZoomModeButton().GetCheck());
  EXPECT_EQ(BST_UNCHECKED, window->SelectModeButton().GetCheck());
  EXPECT_EQ(14105, window->ZoomModeButton().GetIconInId());
  EXPECT_EQ(14102, window->SelectModeButton().GetIconInId());
  Click(Dlg::kSelectModeButtonId);
  EXPECT_FALSE(Graph().IsZoomMode());
  // Choosing the select mode also hands the keyboard focus to the graph.
  EXPECT_EQ(Graph().GetSafeHwnd(), ::GetFocus());
}

// ---- Settings

TEST_F(CurveEditorWindow, RegistryValuesAreMadeWithTheirDefaultsAndKeptAtUnload) {
  // Made when the window was made at load.
  EXPECT_EQ(0u, Stored(Dlg::kTreeHiddenValue));
  EXPECT_EQ(150u, Stored(Dlg::kTreeSplitterPosValue));
  EXPECT_FALSE(window->IsTreeHidden());
  EXPECT_EQ(150, window->SplitterPosition());

  Open();
  // Set while the tree is shown and then hidden by the click, so the shutdown has to store the
  // width of a splitter that is not visible.
  window->TreeSplitter().SetPosition(210);
  Click(Dlg::kTreeButtonId);
  MarloUI().Shutdown();
  EXPECT_EQ(1u, Stored(Dlg::kTreeHiddenValue));
  EXPECT_EQ(210u, Stored(Dlg::kTreeSplitterPosValue));

  // A stored width goes through the splitter's limits.
  ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, Dlg::kSettingsKey,
                                         Dlg::kTreeSplitterPosValue, 9999));
  ASSERT_TRUE(MarloUI().Initialize());
  // The shutdown ended the earlier window, so the pointer has to be fetched again before any
  // further use.
  window = MarloUI().CurveEditorDlg();
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(window->IsTreeHidden());
  // The stored 9999 is cut to the upper limit of 400, while the hidden state comes back as it was
  // stored.
  EXPECT_EQ(400, window->SplitterPosition());
}

// ---- Animate

TEST_F(CurveEditorWindow, TheAnimateButtonSwitchesAnimateModeInOneUndoRecord) {
  marloui_testing::UndoRecordKeeper keeper;
  Open();
  // Makes a new document object for each reading, so the answer does not rest on one made before
  // the press.
  auto animate = [] {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->AnimateMode();
  };
  ASSERT_FALSE(animate());
  const int records = host.Doc().UndoRecordCount();
  CZVKRedToggleButton& button = window->AnimateButton();
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    // Click() sends the notice alone, so the pressed state that goes with it is flipped by hand
    // first.
    button.m_pressed = button.m_pressed != 0 ? 0 : 1;
    Click(Dlg::kAnimateButtonId);
    EXPECT_EQ(press == 1, animate());
    EXPECT_EQ(press == 1 ? 1 : 0, button.m_pressed);
    // Exactly one more record for each press, for switching off as well as for switching on.
    EXPECT_EQ(records + press, host.Doc().UndoRecordCount());
    EXPECT_EQ(UiText(4108), host.Doc().NewestUndoRecordName());
    // Whatever the handler counts up while it works must be back at zero, or the window would go
    // on taking itself for busy.
    EXPECT_EQ(0, window->BusyCount());
  }
}

}  // namespace
