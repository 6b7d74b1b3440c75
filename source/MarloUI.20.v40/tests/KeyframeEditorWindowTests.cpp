// The keyframe editor window in the initialised UI, on host documents through
// the real core: made hidden at load, its panes and their layout, the dirty
// bits its events set and the 100 ms refresh, the selection it is handed,
// its size limits and tree width, its registry values, the records and
// sections it builds from the tree and the strip, and the entities it marks
// in the tree. A case leaves a picture of the sections of a keyed row.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <CQvVukExpandingSection.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukVariant.h>
#include <IQvVukAutomaticUI.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "CZVKQvWindowState.h"
#include "EndingCommand.h"
#include "EntityTreeTestSupport.h"
#include "IMarloConstraints.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKRegistryKey.h"
#include "commands/CMarloWindowToggleCmds.h"
#include "keyframeeditor/CMarloKeyframeDisplayCtrl.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"
#include "keyframeeditor/CMarloKfpWeightSection.h"
#include "keyframeeditor/CMarloTreeKfEditorSplitter.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiSettings.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Dlg = CMarloKeyframeEditorDlg;
using List = CMarloKeyframeEditorSectionList;
namespace Ids = Marlo2SDK::MarloPropertyIds;
using marloui_testing::EndingCommand;
using marloui_testing::UiText;

// One of the core's constraint types: to a pivot.
constexpr GUID kToPivot = kMarloConstraintToPivot;

// The ids of the host commands the cases end.
constexpr GUID kEndingFamily = {0xC0DE, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 7}};

// Where pictures go: the folder ORVEX_TEST_PICTURES names, else the case's
// temporary folder.
std::filesystem::path PictureFolder() {
  // An empty ORVEX_TEST_PICTURES counts as unset, so the picture never lands in whatever folder an
  // empty path would mean.
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "keyframe-editor";
  // Does nothing when the folder is already there, so repeated runs share it. This overload throws
  // when the folder cannot be made, which fails the case before any capture is tried.
  std::filesystem::create_directories(folder);
  return folder;
}

// GetWindowRect answers in screen coordinates. Moving the rectangle into the parent's client area
// lets the layout checks compare it with plain offsets from (0, 0), wherever the window stands on
// the screen.
CRect ChildRect(CWnd& parent, CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

// The editor the loaded UI made, on a document of the case's own.
class KeyframeEditorWindow : private marloui_testing::GdiplusSession,
                             public marloui_testing::UiManagerTest {
 public:
  // The document is read anew before the editor is fetched, so each case starts from its own
  // state. The pointer is borrowed from the UI: after MarloUI().Shutdown() it has to be fetched
  // again. The check is an EXPECT because gtest's ASSERT macros return from the function, which a
  // constructor does not allow.
  KeyframeEditorWindow() {
    marloui_testing::ReadDocumentAnew();
    editor = MarloUI().KeyframeEditorDlg();
    EXPECT_NE(nullptr, editor);
  }

  // A box selected in the host with RotationX keyed at the ticks.
  GUID KeyedBox(const wchar_t* name, std::vector<int> ticks = {0, 10, 20}, bool select = true) const {
    const COrvexObject* object = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name);
    const GUID id = object->ModelObjectId();
    {
      Marlo2SDK::CMarloObject box(id);
      EXPECT_TRUE(box.Animate());
      // Values follow the tick, so the keys differ from one another: 0 gives 0.0, 10 gives 15.0
      // and 20 gives 30.0.
      for (int tick : ticks) box.SetParameter(Ids::RotationX, tick, CQvVukVariant(tick * 1.5), false);
    }
    // The tree lists an object only when it is both animated and selected in the host. Passing
    // false for select therefore gives a keyed box that the tree leaves out.
    if (select) object->Select(true);
    return id;
  }
  CMarloKeyframeEditorTreeDlg& TreePane() const { return *editor->TreePane(); }
  CMarloTreeCtrl& Tree() const { return TreePane().Tree(); }
  CMarloKeyframeDisplayCtrl& Strip() const { return *editor->KeyframeDisplay(); }
  CQvVukExpandingSectionHolder& Holder() const { return *editor->SectionHolder(); }
  HTREEITEM Row(const GUID& entity, const GUID& property) const {
    // The search starts at the first child of the entity's own row, because the same property id
    // can stand under several entities. The entity must already be in the tree, so a refresh has
    // to come first.
    return TreePane().FindItemBySubId(property, Tree().GetChildItem(TreePane().EntityItem(entity)));
  }
  void Show() const { editor->ShowWindow(SW_SHOW); }
  // Selects the strip's marker at the tick for the kind, as the person's
  // click would reach the UI's keyframe selection.
  void SelectTick(int kind, int tick) const {
    // Marker selection goes by tick and strip, not by entity: two objects keyed at the same tick
    // share the marker. A failed ASSERT leaves only this helper, and the calling case runs on.
    ASSERT_TRUE(Strip().SelectMarker(tick, Strip().StripForEntityType(kind)->Uuid(), true));
    // Selecting the marker changes the strip alone. This second step carries the choice into the
    // UI's keyframe selection, which the editor's marks and sections are checked against.
    Strip().StoreKeyframeSelection();
  }
  // Drops what the editor noted so far.
  void Settle() const { editor->SetDirty(false, 0); }
  static void Tick() {
    // Advancing the clock by one period makes the refresh timer due, and pumping the messages lets
    // the window handle it. The calling case must hold a VirtualClockScope, and the timer must
    // have been started under it.
    orvex::Clock::Advance(Dlg::kRefreshPeriod);
    orvex::PumpPendingMessages();
  }
  // A refresh of everything now, as showing gives.
  void RefreshAll() const {
    // Everything is marked first so that the refresh has the tree, the strip and the sections to
    // do. It runs within the call, with no timer, and also serves cases that never show the
    // window.
    editor->SetDirty(true, Dlg::DirtyAll);
    editor->Refresh(true);
  }
  bool HasFixedSection(List::eSection section) const {
    return Holder().FindSection(List::SectionId(section)) != nullptr;
  }

  Dlg* editor = nullptr;
};

// ---- Made at load

TEST_F(KeyframeEditorWindow, IsMadeHiddenAndQuietAtLoadAndShowingRefreshesAtOnce) {
  ASSERT_NE(nullptr, editor->GetSafeHwnd());
  EXPECT_FALSE(editor->IsWindowVisible());
  EXPECT_EQ(nullptr, editor->GetParent());
  EXPECT_FALSE(editor->IsActive());
  // A refresh is pending although the window is inactive: the bits wait from load until the first
  // showing, which then has everything to build.
  EXPECT_TRUE(editor->IsRefreshPending());
  EXPECT_EQ(static_cast<unsigned>(Dlg::DirtyAll), editor->DirtyBits());
  CString caption;
  editor->GetWindowText(caption);
  EXPECT_EQ(std::wstring(L"Marlo Keyframe Editor"), caption.GetString());
  // No section yet: the blank text of no selected keyframe.
  EXPECT_EQ(0, Holder().SectionCount());
  EXPECT_EQ(UiText(8102), std::wstring(Holder().TextWhenBlank().GetString()));

  // Keyed while the window is still hidden, so its row can only come from the refresh that showing
  // runs. No messages are pumped between Show and the checks.
  const GUID ball = KeyedBox(L"Ball");
  Show();
  EXPECT_TRUE(editor->IsActive());
  EXPECT_FALSE(editor->IsRefreshPending());
  EXPECT_EQ(0u, editor->DirtyBits());
  EXPECT_NE(nullptr, TreePane().EntityItem(ball)) << "the tree was rebuilt without a tick";
  // One marker for each of the default ticks 0, 10 and 20.
  EXPECT_EQ(3, Strip().StripForEntityType(CMarloEntity::Object)->TickMarkers().Count());
}

TEST_F(KeyframeEditorWindow, PanesLieAsTheSplitterSays) {
  Show();
  CRect client;
  editor->GetClientRect(&client);
  CRect frame;
  editor->GetWindowRect(&frame);
  // The frame width is what the borders take: outer width less client width. The minimum size of
  // the window is built on it.
  EXPECT_EQ(frame.Width() - client.Width(), editor->FrameWidth());
  ASSERT_EQ(static_cast<CWnd*>(editor->Splitter()), editor->GetDlgItem(Dlg::kSplitterId));
  ASSERT_EQ(static_cast<CWnd*>(&Strip()), editor->GetDlgItem(Dlg::kKeyframeDisplayId));
  EXPECT_EQ(0u, Strip().GetStyle() & WS_BORDER);
  EXPECT_TRUE(Strip().IsWindowVisible());

  // The tree fills 0 to a, the bar a to a + b, and the right column starts at x, with the sections
  // above and the strip below. The strip sits 2 pixels lower and ends 2 pixels short of the right
  // edge. With a client area of 700 by 500, a = 200 and d = 100, x is 206 and w is 494, the
  // sections lie at (206, 0)-(700, 400) and the strip at (206, 402)-(698, 500).
  const int a = editor->Splitter()->GetPosition();
  const int b = editor->Splitter()->GetBarWidth();
  EXPECT_EQ(editor->TreeWidth(), a);
  EXPECT_EQ(6, b);
  EXPECT_EQ(CRect(0, 0, a, client.Height()), ChildRect(*editor, TreePane()));
  EXPECT_EQ(CRect(a, 0, a + b, client.Height()), ChildRect(*editor, *editor->Splitter()));
  const int x = a + b;
  const int w = client.Width() - x;
  // The ideal height is asked for the strip's real width, w - 2, since the height may depend on
  // the width. Asking with w could give another d and shift both panes.
  const int d = Strip().GetIdealHeight(w - 2);
  EXPECT_EQ(CRect(x, 0, x + w, client.Height() - d), ChildRect(*editor, Holder()));
  EXPECT_EQ(CRect(x, client.Height() - d + 2, x + w - 2, client.Height()), ChildRect(*editor, Strip()));

  // The tree width from outside, then a drag of the bar: the panes follow.
  editor->SendMessage(Dlg::kSetTreeWidthMessage, 150, 0);
  // SendMessage returns only after the window has handled the message, so the new layout can be
  // checked without pumping.
  EXPECT_EQ(150, ChildRect(*editor, TreePane()).Width());
  EXPECT_EQ(150 + b, ChildRect(*editor, Holder()).left);
  CRect bar;
  editor->Splitter()->GetWindowRect(&bar);
  // The grip is in screen coordinates, 3 pixels into the 6-pixel bar, so the press lands on the
  // bar and not on a neighbouring pane.
  const POINT grip{bar.left + 3, bar.top + 40};
  // Messages are pumped after each step so that the bar handles press, move and release one at a
  // time. The move of 60 pixels from position 150 must end at 210.
  orvex::input::PressMouse(orvex::input::MouseButton::Left, grip);
  orvex::PumpPendingMessages();
  orvex::input::MoveMouse(POINT{grip.x + 60, grip.y});
  orvex::PumpPendingMessages();
  orvex::input::ReleaseMouse(orvex::input::MouseButton::Left, POINT{grip.x + 60, grip.y});
  orvex::PumpPendingMessages();
  orvex::input::ResetInput();
  EXPECT_EQ(210, editor->Splitter()->GetPosition());
  EXPECT_EQ(210, ChildRect(*editor, TreePane()).Width());
  EXPECT_EQ(210 + b, ChildRect(*editor, Holder()).left);
  EXPECT_EQ(210 + b, ChildRect(*editor, Strip()).left);
}

// ---- Events and the refresh

TEST_F(KeyframeEditorWindow, EventsSetTheDirtyBitsAsTheTableSays) {
  const GUID ball = KeyedBox(L"Ball");
  const GUID target = KeyedBox(L"Target");
  const GUID other = KeyedBox(L"Other");
  const GUID fourth = KeyedBox(L"Fourth");
  // A first constraint changes the ball's derived transform type; later
  // ones of the same kind do not.
  ASSERT_NE(nullptr, Marlo2SDK::CMarloObject(ball).Constraints()->AddConstraint(target, kToPivot));
  // The window must be showing: while it is hidden the editor hears no core events, and most rows
  // would then leave the bits at 0.
  Show();
  // Host commands whose ending a row can choose. The group command is registered in odd letters to
  // prove that the editor compares command names without regard to case.
  EndingCommand explode(L"Explode", kEndingFamily), addToGroup(L"aDDtOgROUP", kEndingFamily),
      another(L"OtherCommand", kEndingFamily);
  const unsigned kAll = Dlg::DirtyAll;
  const unsigned kKeysAndSections = Dlg::DirtyKeyframes | Dlg::DirtySections;
  // One event and the exact bits it must leave on an editor that was clean before; 0 means that
  // the editor ignores the event.
  struct Row {
    const char* event;
    std::function<void()> cause;
    unsigned bits;
  };
  // The rows share the document, the settings and the commands, so their order matters. The switch
  // for animated properties is turned off in one row and back on in a later one, each key takes a
  // tick of its own (30, 40, 50), and a command keeps the ending that was last set on it.
  const Row rows[] = {
      {"a key from the editor's own sections",
       [&] {
         Marlo2SDK::CMarloObject object(ball);
         // The change carries the editor's own source id, by which the editor knows its own edit
         // and sets no bits. The next row makes the same kind of change without the id and marks
         // everything.
         object.SetSourceOfChange(Dlg::kKeyframeEditorSourceOfChange);
         object.Keyframes()->AddKeyframe(30);
       },
       0},
      {"a key from elsewhere, only animated properties shown",
       [&] { Marlo2SDK::CMarloObject(ball).Keyframes()->AddKeyframe(40); }, kAll},
      {"the same with every property shown",
       [&] {
         // Switching the setting can set bits of its own, so they are dropped before the key is
         // added; the row then measures the key alone. With every property shown a key brings no
         // new property row, so the keyframes and the sections are enough.
         editor->SetShowOnlyAnimatedProps(false);
         Settle();
         Marlo2SDK::CMarloObject(ball).Keyframes()->AddKeyframe(50);
       },
       kKeysAndSections},
      {"a constraint from the editor",
       [&] {
         // Puts back the setting that the earlier row turned off, and settles again so that the
         // switch does not count towards this row.
         editor->SetShowOnlyAnimatedProps(true);
         Settle();
         Marlo2SDK::CMarloObject object(ball);
         object.SetSourceOfChange(Dlg::kKeyframeEditorSourceOfChange);
         object.Constraints()->AddConstraint(other, kToPivot);
       },
       0},
      {"a constraint from elsewhere",
       [&] { Marlo2SDK::CMarloObject(ball).Constraints()->AddConstraint(fourth, kToPivot); }, kAll},
      {"3-D tweening switched",
       [&] {
         Marlo2SDK::CMarloObject object(ball);
         // Flips whatever value is there, so the call is a real change from either starting state.
         object.ObjectProperties()->SetTweening3dEnabled(!object.ObjectProperties()->Tweening3dEnabled());
       },
       kAll},
      {"looping switched", [&] { Marlo2SDK::CMarloObject(ball).Properties()->SetLoopEnabled(true); }, 0},
      {"an object appearing",
       [&] { editor->OnAddOrvexEntity(host.Doc(), ball, CMarloEntity::Object); }, 0},
      {"a layer appearing",
       [&] { editor->OnAddOrvexEntity(host.Doc(), ball, CMarloEntity::Layer); }, kAll},
      {"a light appearing",
       [&] { editor->OnAddOrvexEntity(host.Doc(), ball, CMarloEntity::Light); }, kAll},
      {"a view appearing",
       [&] { editor->OnAddOrvexEntity(host.Doc(), ball, CMarloEntity::View); }, kAll},
      {"groups sorted",
       [&] {
         // A mere sorting of the group table changes no group's members and must set nothing,
         // unlike the added group in the next row.
         editor->GroupTableEvent(COrvexEventWatcher::group_sorted, host.Doc().GroupTable(), 0,
                                 nullptr);
       },
       0},
      {"a group added", [&] { marloui_testing::AddGroup(host.Doc(), L"G", {ball}); }, kAll},
      {"Explode failing",
       [&] {
         // The ending is set before the script runs the command, because the editor judges by the
         // result: a failed command sets no bits, and the same command succeeding sets all of
         // them.
         explode.ending = COrvexCommand::failure;
         OrvexApp().RunScriptEx(L"_Explode", 0);
       },
       0},
      {"Explode succeeding",
       [&] {
         explode.ending = COrvexCommand::success;
         OrvexApp().RunScriptEx(L"_Explode", 0);
       },
       kAll},
      {"AddToGroup in other letters, succeeding",
       [&] { OrvexApp().RunScriptEx(L"_aDDtOgROUP", 0); }, kAll},
      {"AddToGroup failing",
       [&] {
         addToGroup.ending = COrvexCommand::failure;
         OrvexApp().RunScriptEx(L"_aDDtOgROUP", 0);
       },
       0},
      {"another command", [&] { OrvexApp().RunScriptEx(L"_OtherCommand", 0); }, 0},
      {"a keyframe selection made elsewhere",
       [&] {
         // Fired by hand with the current storage, so the editor takes it as someone else's
         // selection. Only the sections depend on it; the tree and the keyframes stay as they are.
         MarloUI().UiEventMachine()->FireKeyframeSelectionChanged(
             *MarloUI().KeyframeSelectionStorage());
       },
       Dlg::DirtySections},
      {"more digits in edits",
       [&] { MarloUI().Settings()->SetEditBoxDigits(MarloUI().Settings()->EditBoxDigits() + 1); },
       Dlg::DirtySections},
      {"render contents by selection",
       [&] {
         // Toggled, so that the setting really changes whatever it was before. It decides which
         // contents are listed, hence the full set of bits.
         MarloUI().Settings()->SetRenderContentSelection(
             !MarloUI().Settings()->RenderContentSelection());
       },
       kAll},
      {"values changed behind the sections", [&] { editor->SetDirty(true, Dlg::DirtyValues); },
       Dlg::DirtyValues},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    // Bits add up until a refresh or a reset, so each row starts from zero; otherwise an earlier
    // row's bits would hide a missing one. The ASSERT after it ends the whole case if the reset
    // fails, since no later row could be judged.
    Settle();
    ASSERT_EQ(0u, editor->DirtyBits());
    row.cause();
    EXPECT_EQ(row.bits, editor->DirtyBits());
    // A refresh is pending exactly when some bit is set, in both directions.
    EXPECT_EQ(row.bits != 0, editor->IsRefreshPending());
  }
}

TEST_F(KeyframeEditorWindow, AHiddenWindowHearsNoCoreEventsAndShowingRebuildsEverythingAtOnce) {
  Show();
  editor->ShowWindow(SW_HIDE);
  EXPECT_FALSE(editor->IsActive());
  EXPECT_EQ(0u, editor->DirtyBits());
  const GUID late = KeyedBox(L"Late");
  // The box was added, keyed and selected, yet no bit was set, so a hidden window does no work for
  // changes in the document. Showing must therefore not rely on the bits.
  EXPECT_EQ(0u, editor->DirtyBits()) << "the core sink is off";
  EXPECT_EQ(nullptr, TreePane().EntityItem(late));
  // The UI sink stays: a selection made elsewhere still reaches the strip.
  MarloUI().UiEventMachine()->FireKeyframeSelectionChanged(*MarloUI().KeyframeSelectionStorage());
  EXPECT_EQ(static_cast<unsigned>(Dlg::DirtySections), editor->DirtyBits());
  // Only DirtySections was noted while hidden, yet the late box must appear in the tree: showing
  // rebuilds everything, whatever the bits say.
  Show();
  EXPECT_TRUE(editor->IsActive());
  EXPECT_EQ(0u, editor->DirtyBits());
  EXPECT_NE(nullptr, TreePane().EntityItem(late));
  // Closing hides and quiets the window.
  editor->SendMessage(WM_CLOSE);
  EXPECT_FALSE(editor->IsWindowVisible());
  EXPECT_FALSE(editor->IsActive());
}

TEST_F(KeyframeEditorWindow, ABurstGivesOneRebuildPer100MillisecondTick) {
  // Time moves only through Tick from here on, so no refresh can slip in between the events and
  // the checks.
  orvex::VirtualClockScope clock;
  const GUID ball = KeyedBox(L"Ball");
  Show();
  // The timer anew on the virtual clock.
  editor->Activate(false);
  editor->Activate(true);
  // Works off whatever restarting left pending, so the marker text set below is not overwritten by
  // an older refresh.
  Tick();
  // Rebuilding the tree gives the root its proper text again. A false text planted there thus
  // shows whether a rebuild has happened since, without any counter in the editor.
  auto markRoot = [&] { Tree().SetItemText(Tree().GetRootItem(), L"(not rebuilt)"); };
  auto rebuilt = [&] {
    return std::wstring(Tree().GetItemText(Tree().GetRootItem()).GetString()) != L"(not rebuilt)";
  };
  markRoot();
  // Ten rounds of two events each, with new keys at ticks 100 to 109. They may only set bits: the
  // planted text must survive all twenty events and go with the next tick.
  for (int i = 0; i < 10; ++i) {
    editor->OnAnimatedEntityListChanged();
    Marlo2SDK::CMarloObject(ball).Keyframes()->AddKeyframe(100 + i);
  }
  EXPECT_FALSE(rebuilt());
  Tick();
  EXPECT_TRUE(rebuilt());
  EXPECT_FALSE(editor->IsRefreshPending());
  markRoot();
  Tick();
  Tick();
  EXPECT_FALSE(rebuilt()) << "nothing new, nothing rebuilt";
  // Values alone only show the sections' values again.
  editor->SetDirty(true, Dlg::DirtyValues);
  Tick();
  EXPECT_FALSE(rebuilt());
  EXPECT_FALSE(editor->IsRefreshPending());
}

TEST_F(KeyframeEditorWindow, ShowKeyframesShowsAHiddenWindowAndSelectsWhatItIsGiven) {
  orvex::VirtualClockScope clock;
  const GUID ball = KeyedBox(L"Ball");
  const GUID cube = KeyedBox(L"Cube", {0, 5});
  ASSERT_FALSE(editor->IsWindowVisible());
  // The items are passed by pointer, and both outlive the call as locals of the case. The first
  // names a property and the second none, which decides whether a property row or the entity row
  // is selected.
  Dlg::CData first;
  first.m_entityId = ball;
  first.m_entityType = CMarloEntity::Object;
  first.m_propertyIds.Append(Ids::RotationX);
  first.m_ticks.Append(10);
  first.m_ticks.Append(20);
  Dlg::CData second;
  second.m_entityId = cube;
  second.m_entityType = CMarloEntity::Object;
  second.m_ticks.Append(5);
  XG_SimpleArray<const Dlg::CData*> items;
  items.Append(&first);
  // A null entry in the middle must be skipped without stopping the loop: the cube after it is
  // still selected.
  items.Append(nullptr);
  items.Append(&second);
  editor->ShowKeyframes(items);

  EXPECT_TRUE(editor->IsWindowVisible());
  EXPECT_TRUE(editor->IsActive());
  // The property row of the first, the entity row of the second.
  const HTREEITEM ballRow = Row(ball, Ids::RotationX);
  ASSERT_NE(nullptr, ballRow);
  EXPECT_NE(0u, Tree().GetItemState(ballRow, TVIS_SELECTED));
  EXPECT_EQ(0u, Tree().GetItemState(TreePane().EntityItem(ball), TVIS_SELECTED));
  EXPECT_NE(0u, Tree().GetItemState(TreePane().EntityItem(cube), TVIS_SELECTED));
  EXPECT_EQ(2u, Tree().GetSelectedCount());
  XG_SimpleArray<int> ticks;
  // The strip answers for the whole kind, so the ticks of both boxes come back in one list. They
  // are sorted first because their order is not part of what is checked.
  Strip().GetSelectedTicks(CMarloEntity::Object, ticks);
  std::vector<int> selected(ticks.Array(), ticks.Array() + ticks.Count());
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ((std::vector<int>{5, 10, 20}), selected);
  const CMarloKeyframeSelectionStorage& storage = *MarloUI().KeyframeSelectionStorage();
  // The storage keeps ticks per entity, unlike the strip: 10 and 20 belong to the ball and 5 to
  // the cube. The ball's key at 0 was not asked for and must stay unselected.
  EXPECT_TRUE(storage.IsSelected(ball, 10));
  EXPECT_TRUE(storage.IsSelected(ball, 20));
  EXPECT_TRUE(storage.IsSelected(cube, 5));
  EXPECT_FALSE(storage.IsSelected(ball, 0));
  // Its own echo was dropped; the sections follow on the next tick.
  EXPECT_EQ(static_cast<unsigned>(Dlg::DirtySections), editor->DirtyBits());
  // Showing started the timer inside ShowKeyframes; it is stopped and started here so that the
  // following Tick has a fresh period to run out.
  editor->Activate(false);
  editor->Activate(true);
  Tick();
  EXPECT_EQ(0u, editor->DirtyBits());
  // There is one record for each kind, filled or empty, and objects come first. The two boxes
  // therefore share record 0, where the ball adds the only parameter and the ticks 5, 10 and 20
  // merge to three.
  ASSERT_EQ(CMarloKeyframeEditorData::kKindCount, editor->Records().Count());
  const CMarloKeyframeEditorData& objects = *editor->Records()[0];
  ASSERT_EQ(2, objects.EntityIds().Count());
  EXPECT_EQ(ball, objects.EntityIds()[0]);
  EXPECT_EQ(cube, objects.EntityIds()[1]);
  ASSERT_EQ(1, objects.ParameterIds().Count());
  EXPECT_EQ(Ids::RotationX, objects.ParameterIds()[0]);
  EXPECT_EQ(3, objects.Ticks().Count());
  EXPECT_TRUE(HasFixedSection(List::kWeight));
}

// ---- Size, tree width and the registry

TEST_F(KeyframeEditorWindow, SizingStopsAtTheMinimumSize) {
  Show();
  // The smallest width has to hold the frame, the tree at its present width and the smallest
  // section pane, so it grows when the tree is widened.
  const int minimumWidth = editor->FrameWidth() + editor->TreeWidth() + Dlg::kMinimumSectionWidth;
  struct Case {
    CRect dragged;
    CRect kept;
  };
  // The first drag is too small both ways and both sides grow; the second is wide enough but too
  // low, so only the height changes; the third, 800 by 600, is left as dragged.
  const Case cases[] = {
      {CRect(100, 100, 110, 110), CRect(100, 100, 100 + minimumWidth, 100 + Dlg::kMinimumHeight)},
      {CRect(0, 0, 900, 100), CRect(0, 0, 900, Dlg::kMinimumHeight)},
      {CRect(5, 5, 805, 605), CRect(5, 5, 805, 605)},
  };
  for (const Case& c : cases) {
    CRect rect = c.dragged;
    // The bottom-right corner is dragged (WMSZ_BOTTOMRIGHT).
    editor->SendMessage(WM_SIZING, 8, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(c.kept, rect);
  }
}

TEST_F(KeyframeEditorWindow, Message9E3FSetsTheTreeWidthWithinItsLimits) {
  Show();
  editor->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  editor->GetClientRect(&client);
  // The tree may take all of the client width except what the sections need at least, so the upper
  // limit depends on the window's size, which is fixed just above.
  const int widest = client.Width() - Dlg::kMinimumSectionWidth;
  // Asking for 10 is raised to 80, 150 is taken as it is, and 100000 is cut to the widest. A
  // request out of range is limited, not refused, and the message still returns 1.
  for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{{10, 80}, {150, 150}, {100000, widest}}) {
    SCOPED_TRACE(asked);
    EXPECT_EQ(1, editor->SendMessage(Dlg::kSetTreeWidthMessage, static_cast<WPARAM>(asked), 0));
    EXPECT_EQ(kept, editor->TreeWidth());
    // The bar keeps to its own maximum of 400.
    EXPECT_EQ(std::min(kept, Dlg::kSplitterMaxPosition), editor->Splitter()->GetPosition());
  }
}

TEST_F(KeyframeEditorWindow, TheSettingAndThePlaceAreKeptInTheRegistry) {
  using marloui_testing::kProductKey;
  const CZVKString settings = Dlg::kSettingsKey;
  EXPECT_EQ(std::wstring(kProductKey) + L"DialogSettings\\C6643282-C1FF-4EE7-B43C-FF2ADA725782",
            std::wstring(Dlg::kSettingsKey));
  EXPECT_EQ(std::wstring(kProductKey) + L"Dialog Settings\\KeyframeEditor",
            std::wstring(Dlg::kWindowStateKey));
  // Missing at load: read as on and written at once.
  DWORD value = 7;
  ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, settings, L"ShowOnlyAnimatedProps", value));
  EXPECT_EQ(1u, value);
  EXPECT_TRUE(editor->ShowOnlyAnimatedProps());

  // Both changes are made before Shutdown, and their values are read back after it. From there on
  // the old editor pointer must not be used until it is fetched again.
  editor->SetShowOnlyAnimatedProps(false);
  editor->SetWindowPos(nullptr, 40, 50, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(MarloUI().Shutdown());
  EXPECT_EQ(nullptr, MarloUI().KeyframeEditorDlg());
  ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, settings, L"ShowOnlyAnimatedProps", value));
  EXPECT_EQ(0u, value);
  const CZVKString place = Dlg::kWindowStateKey;
  // The place is stored as a corner and a size, not as four edges. Left 40 with width 640 and top
  // 50 with height 480 come back as the rectangle (40, 50)-(680, 530).
  for (const auto& [name, expected] : std::vector<std::pair<const wchar_t*, DWORD>>{
           {L"Left", 40}, {L"Top", 50}, {L"Width", 640}, {L"Height", 480}}) {
    SCOPED_TRACE(testing::Message() << name);
    ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, place, name, value));
    EXPECT_EQ(expected, value);
  }

  // The next load reads both back.
  ASSERT_TRUE(MarloUI().Initialize());
  // Initialising makes a new window, so the fixture's pointer is replaced before any helper that
  // goes through it is used.
  editor = MarloUI().KeyframeEditorDlg();
  ASSERT_NE(nullptr, editor);
  EXPECT_FALSE(editor->ShowOnlyAnimatedProps());
  EXPECT_TRUE(TreePane().ShowsUnanimatedProperties());
  CRect placed;
  editor->GetWindowRect(&placed);
  EXPECT_EQ(CRect(40, 50, 680, 530), placed);
  // Saves the other value as well, which shows that Shutdown writes the present state both ways.
  editor->SetShowOnlyAnimatedProps(true);
  ASSERT_TRUE(MarloUI().Shutdown());
  ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, settings, L"ShowOnlyAnimatedProps", value));
  EXPECT_EQ(1u, value);
}

// ---- The tree pane

TEST_F(KeyframeEditorWindow, TheTreeListsTheSelectedAnimatedThings) {
  // Three boxes each differ in one condition: the ball is keyed and selected, the second is keyed
  // but not selected, and the third is selected but not animated. Only the ball meets both.
  const GUID ball = KeyedBox(L"Ball");
  const GUID unselected = KeyedBox(L"Unselected", {0}, false);
  const GUID plain = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Plain")->ModelObjectId();
  host.Doc().LookupObject(plain)->Select(true);
  struct Case {
    int kind;
    std::vector<GUID> listed;
  };
  const Case cases[] = {
      {CMarloEntity::Object, {ball}},
      {3, {}},
      {CMarloEntity::Layer, {}},
      {CMarloEntity::Light, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    XG_SimpleArray<GUID> ids;
    // The list is collected straight from the document, so neither the window nor a rebuilt tree
    // is needed here.
    TreePane().CollectEntities(ids, c.kind);
    // An ASSERT, because the loop below indexes the expected list by the collected count.
    ASSERT_EQ(static_cast<int>(c.listed.size()), ids.Count());
    for (int i = 0; i < ids.Count(); ++i) EXPECT_EQ(c.listed[static_cast<std::size_t>(i)], ids[i]);
  }
  GUID documentId;
  {
    Marlo2SDK::CMarloDocument document;
    // The document needs no host selection: being animated is enough for the tree to list it.
    ASSERT_TRUE(document.Animate());
    documentId = document.EntityId();
  }
  XG_SimpleArray<GUID> ids;
  TreePane().CollectEntities(ids, CMarloEntity::Document);
  ASSERT_EQ(1, ids.Count());
  EXPECT_EQ(documentId, ids[0]);
  (void)unselected;

  // The hooks this tree answers for itself.
  EXPECT_FALSE(TreePane().ShowsObjectHierarchy());
  EXPECT_TRUE(TreePane().ShowsEntityDetails());
  EXPECT_FALSE(TreePane().MirrorsHostSelection());
  EXPECT_FALSE(TreePane().AllowsDragDrop());
  EXPECT_FALSE(TreePane().WantsMenuItem(nullptr, 0, 0, 141));
  EXPECT_TRUE(TreePane().WantsMenuItem(nullptr, 0, 0, 142));
  // The tree has no setting of its own here; it answers the opposite of the editor's.
  EXPECT_EQ(!editor->ShowOnlyAnimatedProps(), TreePane().ShowsUnanimatedProperties());
}

TEST_F(KeyframeEditorWindow, SelectEntityItemsSelectsTheEntityOrItsPropertyRows) {
  const GUID ball = KeyedBox(L"Ball");
  const GUID cube = KeyedBox(L"Cube");
  // With every property shown, ScaleY has a row although only RotationX is keyed. Otherwise the
  // selection below would find one row instead of two.
  editor->SetShowOnlyAnimatedProps(false);
  RefreshAll();
  Dlg::CData item;
  item.m_entityId = ball;
  item.m_entityType = CMarloEntity::Object;
  XG_SimpleArray<GUID> properties;
  // An empty property list stands for the entity itself, so its own row is selected.
  TreePane().SelectEntityItems(item, properties, true);
  EXPECT_EQ(1u, Tree().GetSelectedCount());
  EXPECT_NE(0u, Tree().GetItemState(TreePane().EntityItem(ball), TVIS_SELECTED));

  // The rows of the cube's own properties; the ball's stay as they were
  // unless cleared.
  item.m_entityId = cube;
  properties.Append(Ids::RotationX);
  properties.Append(Ids::ScaleY);
  // With false the ball's row stays selected, and the cube's two rows make three. The same call
  // with true, further down, clears first and leaves two.
  TreePane().SelectEntityItems(item, properties, false);
  EXPECT_EQ(3u, Tree().GetSelectedCount());
  EXPECT_NE(0u, Tree().GetItemState(Row(cube, Ids::RotationX), TVIS_SELECTED));
  EXPECT_NE(0u, Tree().GetItemState(Row(cube, Ids::ScaleY), TVIS_SELECTED));
  EXPECT_EQ(0u, Tree().GetItemState(Row(ball, Ids::RotationX), TVIS_SELECTED));
  TreePane().SelectEntityItems(item, properties, true);
  EXPECT_EQ(2u, Tree().GetSelectedCount());

  // An entity the tree does not list adds nothing.
  item.m_entityId = GUID{0x1234, 0, 0, {0}};
  TreePane().SelectEntityItems(item, properties, false);
  EXPECT_EQ(2u, Tree().GetSelectedCount());
}

TEST_F(KeyframeEditorWindow, EntitiesWithASelectedKeyframeTakeTheSelectionColourUnlessSelected) {
  orvex::VirtualClockScope clock;
  const GUID ball = KeyedBox(L"Ball", {0, 10});
  const GUID cube = KeyedBox(L"Cube", {0, 20});
  Show();
  // A row selected in the tree takes the tree's own colour, so nothing may be selected when the
  // mark is checked.
  Tree().ClearSelection(FALSE);
  // Tick 10 is keyed only on the ball. Tick 0 is keyed on both boxes and could not tell the marked
  // one from the other.
  SelectTick(CMarloEntity::Object, 10);
  editor->Activate(false);
  editor->Activate(true);
  Tick();
  EXPECT_TRUE(editor->IsMarkedEntity(ball));
  EXPECT_FALSE(editor->IsMarkedEntity(cube));
  const COLORREF marked = MarloUI().Settings()->TreeSelectionColor().ColorRef();
  auto background = [&](const GUID& id) {
    // The colour goes in as a value no setting is expected to use. If it comes out unchanged,
    // ItemColors left the row alone.
    COLORREF colour = RGB(1, 2, 3), band = 0, text = 0, selectedText = 0;
    TreePane().ItemColors(TreePane().EntityItem(id), colour, band, text, selectedText);
    return colour;
  };
  EXPECT_EQ(marked, background(ball));
  EXPECT_EQ(RGB(1, 2, 3), background(cube));
  // Rows below a marked entity keep their colour.
  COLORREF colour = RGB(1, 2, 3), band = 0, text = 0, selectedText = 0;
  TreePane().ItemColors(Row(ball, Ids::RotationX), colour, band, text, selectedText);
  EXPECT_EQ(RGB(1, 2, 3), colour);
  // Selected in the tree, it shows the tree's own selection instead.
  Tree().SelectItem(TreePane().EntityItem(ball), FALSE);
  EXPECT_EQ(RGB(1, 2, 3), background(ball));
}

// ---- Records and sections

TEST_F(KeyframeEditorWindow, RecordsTakeTheTreesRowsAndTheStripsTicks) {
  const GUID ball = KeyedBox(L"Ball");
  const GUID target = KeyedBox(L"Target");
  const GUID gone = KeyedBox(L"Gone");
  GUID kept, lost;
  {
    Marlo2SDK::CMarloObject object(ball);
    // Two constraints of the same kind are made and their ids kept; the target of the second is
    // deleted later.
    kept = object.Constraints()->AddConstraint(target, kToPivot)->Id();
    lost = object.Constraints()->AddConstraint(gone, kToPivot)->Id();
  }
  // The tree is built while both targets exist, so both constraints get a row. No refresh follows
  // the deletion, and the row of the lost constraint is still there to be selected.
  RefreshAll();
  ASSERT_TRUE(host.Doc().DeleteObject(host.Doc().LookupObject(gone)));
  Tree().ClearSelection(FALSE);
  for (const GUID& sub : {Ids::RotationX, kept, lost})
    ASSERT_TRUE(Tree().SelectItem(Row(ball, sub), TRUE));
  SelectTick(CMarloEntity::Object, 10);
  SelectTick(CMarloEntity::Object, 20);
  // The old records are dropped before new ones are built, so the counts below come from this
  // selection alone. Both steps are called directly, apart from any section rebuild.
  editor->DeleteRecords();
  editor->RebuildRecords();
  ASSERT_EQ(7, editor->Records().Count());
  // Records follow the fixed order of kinds and exist even when nothing of the kind is selected,
  // so an index always means the same kind.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(CMarloKeyframeEditorData::kKindOrder[i], editor->Records()[i]->EntityType());
  const CMarloKeyframeEditorData& objects = *editor->Records()[0];
  // Three selected rows lie under the same box, yet its id is entered once.
  ASSERT_EQ(1, objects.EntityIds().Count());
  EXPECT_EQ(ball, objects.EntityIds()[0]);
  ASSERT_EQ(1, objects.ParameterIds().Count());
  EXPECT_EQ(Ids::RotationX, objects.ParameterIds()[0]);
  ASSERT_EQ(1, objects.ConstraintIds().Count()) << "a constraint whose target is gone adds nothing";
  EXPECT_EQ(kept, objects.ConstraintIds()[0]);
  ASSERT_EQ(2, objects.Ticks().Count());
  EXPECT_EQ(10, objects.Ticks()[0]);
  EXPECT_EQ(20, objects.Ticks()[1]);
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(editor->Records()[i]->EntityIds().IsEmpty());
}

// The process's first opening with nothing chosen in the tree selects there
// what the strip shows: the selected box, not the document that the tree
// lists first. A key clicked on the strip is then edited at once.
TEST_F(KeyframeEditorWindow, TheFirstOpeningSelectsWhatTheStripShows) {
  {
    // Animated without keyframes: listed, but nothing of it on the strip.
    Marlo2SDK::CMarloDocument document;
    ASSERT_TRUE(document.Animate());
  }
  const GUID ball = KeyedBox(L"Ball");
  // The first rebuild is remembered for the whole process, and other cases may already have used
  // it up. Forgetting it makes this showing count as the first, whatever the order of the cases.
  Dlg::ForgetFirstTreeRebuild();
  Show();
  const HTREEITEM item = TreePane().EntityItem(ball);
  ASSERT_NE(nullptr, item);
  EXPECT_NE(0u, Tree().GetItemState(item, TVIS_SELECTED));
  // Exactly one row is selected: the document stands in the tree as well but must not be chosen
  // along with the box.
  EXPECT_EQ(1u, Tree().GetSelectedCount());

  SelectTick(CMarloEntity::Object, 10);
  // The sections follow from the box's own row and the chosen tick, without any row being selected
  // by hand.
  editor->Refresh(true);
  EXPECT_TRUE(HasFixedSection(List::kWeight));
  EXPECT_TRUE(HasFixedSection(List::kDoubleTweening));
}

TEST_F(KeyframeEditorWindow, TheBlankTextFollowsTheTreeAndTheStrip) {
  // Animated without keyframes, and with one empty keyframe at 10: neither
  // has a property row, so no section ever applies to them.
  const COrvexObject* bare = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Bare");
  const COrvexObject* empty = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Empty");
  ASSERT_TRUE(Marlo2SDK::CMarloObject(bare->ModelObjectId()).Animate());
  {
    Marlo2SDK::CMarloObject object(empty->ModelObjectId());
    ASSERT_TRUE(object.Animate());
    ASSERT_NE(nullptr, object.Keyframes()->AddKeyframe(10));
  }
  // Only the bare box is selected in the host for now, so the strip has no keyframe to show until
  // a later row selects the other box.
  bare->Select(true);
  Show();
  struct Row {
    const char* state;
    std::function<void()> select;
    UINT text;
  };
  // The rows build on each other: the third selects the box with the empty keyframe in the host,
  // and the fourth needs it still listed and on the strip.
  const Row rows[] = {
      {"nothing selected", [&] {}, List::kNothingSelectedText},
      {"an entity, no keyframe on the strip",
       [&] { Tree().SelectItem(TreePane().EntityItem(bare->ModelObjectId()), TRUE); },
       List::kNoKeyframeShownText},
      {"an entity with keyframes, none selected",
       [&] {
         empty->Select(true);
         RefreshAll();
         // The refresh may bring its own selection, so it is cleared again before the one row
         // under test is chosen.
         Tree().ClearSelection(FALSE);
         Tree().SelectItem(TreePane().EntityItem(empty->ModelObjectId()), TRUE);
       },
       List::kNoKeyframeSelectedText},
      {"keyframes selected, no section for them",
       [&] {
         Tree().SelectItem(TreePane().EntityItem(empty->ModelObjectId()), TRUE);
         SelectTick(CMarloEntity::Object, 10);
       },
       List::kNoSectionAppliesText},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    Tree().ClearSelection(FALSE);
    row.select();
    // The request marks the sections for rebuilding and Refresh carries it out at once, so the
    // blank text is checked without waiting for a tick.
    editor->RequestSectionRebuild();
    editor->Refresh(true);
    EXPECT_EQ(0, Holder().SectionCount());
    EXPECT_EQ(UiText(row.text), std::wstring(Holder().TextWhenBlank().GetString()));
  }
}

TEST_F(KeyframeEditorWindow, TheRootGivesTheGeneralSectionAndKeyedRowsTheWeightSection) {
  const GUID ball = KeyedBox(L"Ball");
  Show();
  Tree().ClearSelection(FALSE);
  // FALSE replaces the present selection, while TRUE in the later calls adds to it, so the root
  // stays selected beside the property row.
  Tree().SelectItem(Tree().GetRootItem(), FALSE);
  editor->RequestSectionRebuild();
  editor->Refresh(true);
  ASSERT_EQ(1, Holder().SectionCount());
  EXPECT_TRUE(editor->SectionUi()->HasSection(List::kGeneralKey));
  EXPECT_FALSE(HasFixedSection(List::kWeight));

  // A keyed row without a selected tick: no weight (it needs ticks).
  Tree().SelectItem(Row(ball, Ids::RotationX), TRUE);
  editor->RequestSectionRebuild();
  editor->Refresh(true);
  EXPECT_FALSE(HasFixedSection(List::kWeight));
  SelectTick(CMarloEntity::Object, 10);
  editor->RequestSectionRebuild();
  editor->Refresh(true);
  // The keyed row also gets the sections of its own (parameters, tweening).
  ASSERT_GE(Holder().SectionCount(), 2);
  EXPECT_TRUE(editor->SectionUi()->HasSection(List::kGeneralKey));
  EXPECT_TRUE(HasFixedSection(List::kWeight));
  // An index above 0 also covers a missing section only together with the check before it, which
  // proves that the weight section exists.
  EXPECT_LT(0, Holder().SectionIndex(Holder().FindSection(List::SectionId(List::kWeight))))
      << "the general section comes first";
}

TEST_F(KeyframeEditorWindow, CollapsedSectionsStayCollapsedAcrossRebuilds) {
  const GUID ball = KeyedBox(L"Ball");
  Show();
  Tree().ClearSelection(FALSE);
  Tree().SelectItem(Tree().GetRootItem(), FALSE);
  Tree().SelectItem(Row(ball, Ids::RotationX), TRUE);
  SelectTick(CMarloEntity::Object, 10);
  auto rebuild = [&] {
    editor->RequestSectionRebuild();
    editor->Refresh(true);
  };
  rebuild();
  const int count = Holder().SectionCount();
  ASSERT_GE(count, 2);
  // Looked up at each use, since a rebuild makes the stack anew and an index or section taken
  // earlier may no longer fit.
  auto weight = [&] {
    return Holder().SectionIndex(Holder().FindSection(List::SectionId(List::kWeight)));
  };
  // All collapsed, the weight section current.
  for (int i = 0; i < count; ++i) ASSERT_TRUE(Holder().ExpandSection(i, false));
  // The current section is deliberately not the first one, so that keeping it can be told from
  // falling back to the start.
  ASSERT_TRUE(Holder().SetCurrentSection(weight()));
  rebuild();
  ASSERT_EQ(count, Holder().SectionCount());
  for (int i = 0; i < count; ++i) EXPECT_FALSE(Holder().IsSectionExpanded(i)) << i;
  EXPECT_EQ(weight(), Holder().CurrentSection());
  // Expanded again, they come back expanded.
  ASSERT_TRUE(Holder().ExpandSection(weight(), true));
  rebuild();
  EXPECT_TRUE(Holder().IsSectionExpanded(weight()));
  // A saved current index past a shorter stack is ignored.
  const int current = weight();
  Tree().SetItemState(Row(ball, Ids::RotationX), 0, TVIS_SELECTED);
  rebuild();
  ASSERT_EQ(1, Holder().SectionCount());
  EXPECT_NE(current, Holder().CurrentSection());
}

TEST_F(KeyframeEditorWindow, APictureShowsTheGeneralAndWeightSections) {
  const GUID ball = KeyedBox(L"Ball");
  KeyedBox(L"Cube", {0, 15});
  Show();
  // A fixed place and size keep the pictures of different runs comparable.
  editor->SetWindowPos(nullptr, 40, 40, 760, 420, SWP_NOZORDER | SWP_NOACTIVATE);
  Tree().ClearSelection(FALSE);
  Tree().SelectItem(Tree().GetRootItem(), FALSE);
  Tree().SelectItem(Row(ball, Ids::RotationX), TRUE);
  SelectTick(CMarloEntity::Object, 10);
  editor->RequestSectionRebuild();
  editor->Refresh(true);
  ASSERT_GE(Holder().SectionCount(), 2);
  for (int i = 0; i < Holder().SectionCount(); ++i) {
    EXPECT_TRUE(Holder().IsSectionExpanded(i)) << i;
    EXPECT_EQ(2, Holder().HeaderButtonCount(i)) << i;
  }
  const std::filesystem::path file = PictureFolder() / "keyframe-editor.png";
  // An old picture is removed first; otherwise the check that the file exists could pass on one
  // left by an earlier run.
  std::filesystem::remove(file);
  // Painting is forced at once for the window and its children, so the capture does not depend on
  // paint messages still waiting in the queue.
  editor->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ASSERT_TRUE(orvex::CaptureWindowToPng(editor->GetSafeHwnd(), file.wstring()));
  EXPECT_TRUE(std::filesystem::exists(file));
  std::cout << "keyframe editor picture: " << file.string() << std::endl;
}

// ---- Sleep and wake

TEST_F(KeyframeEditorWindow, SleepHidesTheWindowAndWakeShowsItOnlyWhenItWasShown) {
  // The shown round comes first, so the hidden round also proves that waking does not reuse the
  // state remembered from the sleep before.
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    editor->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    MarloUI().Sleep();
    EXPECT_FALSE(editor->IsWindowVisible());
    EXPECT_FALSE(editor->IsActive());
    MarloUI().OnMarloWakeUp();
    // IsWindowVisible returns a BOOL, in which any nonzero value means yes; comparing it with
    // FALSE gives a real bool to hold against shown.
    EXPECT_EQ(shown, editor->IsWindowVisible() != FALSE);
    EXPECT_EQ(shown, editor->IsActive());
  }
}

// ---- The command

TEST_F(KeyframeEditorWindow, MarloKeyframeEditorFlipsTheWindowAndMarksItWhollyDirty) {
  CMarloKeyframeEditorCmd command;
  const COrvexCommandContext interactive(OrvexApp().ActiveDoc(), COrvexCommandContext::interactive);
  EXPECT_EQ(COrvexCommand::success, command.Run(interactive));
  EXPECT_TRUE(editor->IsWindowVisible());
  EXPECT_TRUE(editor->IsActive());
  // Showing alone leaves no bits, as the first case checks. The command marks everything on top of
  // that, so the next tick refreshes once more.
  EXPECT_EQ(static_cast<unsigned>(Dlg::DirtyAll), editor->DirtyBits());
  EXPECT_EQ(COrvexCommand::success, command.Run(interactive));
  EXPECT_FALSE(editor->IsWindowVisible());
  EXPECT_FALSE(editor->IsActive());
  EXPECT_TRUE(editor->IsRefreshPending());
  // Both answers are queued before Run, because the scripted command reads them while it runs: the
  // first sets the visibility and the second ends the prompt. The window was hidden by the run
  // before, so the answer has an effect to show.
  orvex::QueueUserTextAnswer(L"_Visible=_Yes");
  orvex::QueueUserTextAnswer(L"_Enter");
  EXPECT_EQ(COrvexCommand::success,
            command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::script)));
  EXPECT_TRUE(editor->IsWindowVisible());
}

}  // namespace
