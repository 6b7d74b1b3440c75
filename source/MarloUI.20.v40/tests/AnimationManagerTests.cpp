// The animation manager page in the host's tabbed dock bar: shown by its
// command and found by its caption, marked stale by the events of its table
// and rebuilt once on its 100 ms timer while visible, the mode buttons and
// message 0x0901, the selection mirror between tree and host, and the dock
// bar that can hold the page.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexLayerTable.h>
#include <COrvexObject.h>
#include <COrvexTabbedDockBarDialog.h>
#include <COrvexUiDockBarManager.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Messages.h>
#include <win32/WindowCapture.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloLayer.h"
#include "CMarloObject.h"
#include "EndingCommand.h"
#include "EntityTreeTestSupport.h"
#include "IMarloConstraints.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloProperties.h"
#include "TimelineTestSupport.h"
#include "UiCommandFixture.h"
#include "animationmanager/CMarloAnimationManagerDlg.h"
#include "animationmanager/CMarloAnimationManagerDockBar.h"
#include "animationmanager/CMarloAnimationManagerTreeDlg.h"
#include "commands/CMarloWindowToggleCmds.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Tabs = COrvexTabbedDockBarDialog;
using marloui_testing::EndingCommand;
using marloui_testing::UiText;

// Two of the core's constraint types: to a pivot, to a path.
constexpr GUID kToPivot = kMarloConstraintToPivot;
constexpr GUID kToPath = kMarloConstraintToPath;

// The ids of the host commands the cases end.
constexpr GUID kEndingFamily = {0xC0DE, 0x1, 0x2, {0, 0, 0, 0, 0, 0, 0, 9}};

// The page as the loaded plug-in registers it, made by showing its tab.
class AnimationManager : private marloui_testing::GdiplusSession,
                         public marloui_testing::UiCommandTest {
 public:
  AnimationManager() {
    marloui_testing::ReadDocumentAnew();
    Tabs::Register(RUNTIME_CLASS(CMarloAnimationManagerDlg), CMarloAnimationManagerDlg::kTemplateId,
                   AfxGetStaticModuleState());
    EXPECT_TRUE(Tabs::ShowDockbarTab(CMarloAnimationManagerDlg::kTabId));
    page = dynamic_cast<CMarloAnimationManagerDlg*>(Tabs::FindPage(CMarloAnimationManagerDlg::kTabId));
    EXPECT_NE(nullptr, page);
  }
  ~AnimationManager() override {
    Tabs::Unregister(RUNTIME_CLASS(CMarloAnimationManagerDlg));
    OrvexDockBarManager().Clear();
  }

  GUID AnimatedBox(const wchar_t* name) const {
    const GUID id = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name)->ModelObjectId();
    marloui_testing::Animate(id);
    return id;
  }
  CMarloAnimationManagerTreeDlg& TreeDialog() const { return *page->TreeDialog(); }
  CMarloTreeCtrl& Tree() const { return TreeDialog().Tree(); }
  CButtonST& Button(UINT id) const { return dynamic_cast<CButtonST&>(*page->GetDlgItem(id)); }
  // Marks the root so that a rebuild shows: a rebuild names it again.
  void MarkRoot() const { Tree().SetItemText(Tree().GetRootItem(), L"(not rebuilt)"); }
  bool Rebuilt() const {
    return std::wstring(Tree().GetItemText(Tree().GetRootItem()).GetString()) != L"(not rebuilt)";
  }
  static void Tick() {
    orvex::Clock::Advance(CMarloAnimationManagerDlg::kRefreshPeriod);
    orvex::PumpPendingMessages();
  }

  CMarloAnimationManagerDlg* page = nullptr;
};

// ---- The page in the host's tabbed bar

TEST_F(AnimationManager, IsAPageOfTheTabbedBarNamedMarloWithItsButtonsAndTree) {
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(Tabs::IsTabVisible(CMarloAnimationManagerDlg::kTabId));
  EXPECT_EQ(L"Marlo", std::wstring(page->Caption().GetString()));
  EXPECT_TRUE(IsEqualGUID(CMarloUI20v40PlugIn::kPlugInId, page->PlugInId()));
  const CSize icon = Tabs::IconSize();
  EXPECT_NE(nullptr, page->Icon(icon));
  const COrvexDockBar* bar = OrvexDockBarManager().FindDockBarOfTab(CMarloAnimationManagerDlg::kTabId);
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(bar->UiDockBar()->GetSafeHwnd(), orvex::FindWindowByTitleOrClass(L"Marlo"));
  // The buttons at the top, the tree dialog where the placeholder lies.
  CRect entities, chains, placeholder, tree;
  Button(CMarloAnimationManagerDlg::kEntitiesButtonId).GetWindowRect(&entities);
  Button(CMarloAnimationManagerDlg::kChainsButtonId).GetWindowRect(&chains);
  page->GetDlgItem(CMarloAnimationManagerDlg::kPlaceholderId)->GetWindowRect(&placeholder);
  TreeDialog().GetWindowRect(&tree);
  EXPECT_LT(entities.left, chains.left);
  EXPECT_EQ(placeholder, tree);
  EXPECT_FALSE(page->GetDlgItem(CMarloAnimationManagerDlg::kPlaceholderId)->IsWindowVisible());
  EXPECT_EQ(BST_CHECKED, Button(CMarloAnimationManagerDlg::kEntitiesButtonId).GetCheck());
  EXPECT_EQ(BST_UNCHECKED, Button(CMarloAnimationManagerDlg::kChainsButtonId).GetCheck());
  EXPECT_TRUE(page->IsTimerRunning());
}

TEST_F(AnimationManager, TheCommandHidesAndShowsTheTab) {
  CMarloAnimationManagerCmd command;
  orvex::QueueUserTextAnswer(L"_Visible=_No");
  orvex::QueueUserTextAnswer(L"_Enter");
  EXPECT_EQ(COrvexCommand::success,
            command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::script)));
  EXPECT_FALSE(Tabs::IsTabVisible(CMarloAnimationManagerDlg::kTabId));
  EXPECT_EQ(COrvexCommand::success,
            command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::interactive)));
  EXPECT_TRUE(Tabs::IsTabVisible(CMarloAnimationManagerDlg::kTabId));
}

// ---- Events and the timer

TEST_F(AnimationManager, EventsMarkThePageStaleAsTheTableSays) {
  const GUID box = AnimatedBox(L"Ball");
  const GUID parent = AnimatedBox(L"Parent");
  EndingCommand block(L"Block", kEndingFamily), explode(L"Explode", kEndingFamily),
      other(L"OtherCommand", kEndingFamily);
  struct Row {
    const char* event;
    std::function<void()> cause;
    bool stale;
  };
  const Row rows[] = {
      {"a keyframe edit", [&] { Marlo2SDK::CMarloObject(box).Keyframes()->AddKeyframe(20); }, false},
      {"a new parent", [&] { marloui_testing::SetParent(box, parent); }, true},
      {"a new parent tagged 32",
       [&] {
         Marlo2SDK::CMarloObject object(box);
         object.SetSourceOfChange(32);
         object.ObjectProperties()->SetParentUuid(GUID());
       },
       false},
      {"another setting", [&] { Marlo2SDK::CMarloObject(parent).Properties()->SetLoopEnabled(true); },
       false},
      // The core's host watchers are the loaded core plug-in's: its events
      // of host things come here as it sends them.
      {"an object appearing",
       [&] { page->OnAddOrvexEntity(host.Doc(), box, CMarloEntity::Object); }, false},
      {"a layer appearing",
       [&] { page->OnAddOrvexEntity(host.Doc(), box, CMarloEntity::Layer); }, true},
      {"a light appearing",
       [&] { page->OnAddOrvexEntity(host.Doc(), box, CMarloEntity::Light); }, true},
      {"an object deleted",
       [&] { page->OnDeleteOrvexEntity(host.Doc(), parent, CMarloEntity::Object); }, true},
      {"an object renamed",
       [&] { page->OnRenameOrvexEntity(host.Doc(), parent, CMarloEntity::Object, L"a", L"b"); },
       false},
      {"a view animated",
       [&] {
         XG_SimpleArray<COrvexView*> views;
         host.Doc().GetViewList(views, true, false);
         page->OnEntityAnimated(views[0]->MainViewport().ViewportId(), CMarloEntity::View);
       },
       false},
      {"an object animated", [&] { AnimatedBox(L"Another"); }, true},
      {"a constraint edit in mode 1",
       [&] {
         Marlo2SDK::CMarloObject object(box);
         object.Constraints()->AddConstraint(parent, kToPivot);
       },
       false},
      {"the list of animated entities", [&] { page->OnAnimatedEntityListChanged(); }, true},
      {"groups sorted",
       [&] {
         page->GroupTableEvent(COrvexEventWatcher::group_sorted, host.Doc().GroupTable(), 0,
                               nullptr);
       },
       false},
      {"a group added", [&] { marloui_testing::AddGroup(host.Doc(), L"G", {box}); }, true},
      {"Block failing",
       [&] {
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
      {"explode in other letters", [&] { OrvexApp().RunScriptEx(L"_Explode", 0); }, true},
      {"another command", [&] { OrvexApp().RunScriptEx(L"_OtherCommand", 0); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    // The core's lists settled (a reader rebuilds them once, which the core
    // reports), then a visible tick takes the page's stale mark away.
    XG_SimpleArray<GUID> ids;
    Marlo2SDK::CMarloDocument().AnimatedEntities(CMarloEntity::Object, ids);
    page->OnTimer(0);  // another timer id is ignored
    page->OnTimer(CMarloAnimationManagerDlg::kRefreshTimer);
    ASSERT_FALSE(page->IsStale());
    row.cause();
    EXPECT_EQ(row.stale, page->IsStale());
  }
}

TEST_F(AnimationManager, ConstraintEditsCountInChainModeUnlessTheKeyframeEditorMadeThem) {
  const GUID box = AnimatedBox(L"Ball");
  const GUID target = AnimatedBox(L"Target");
  TreeDialog().SetTreeMode(CMarloEntityTreeDlg::kIkChainMode);
  for (const unsigned source : {16u, 0u}) {
    SCOPED_TRACE(source);
    page->OnTimer(CMarloAnimationManagerDlg::kRefreshTimer);
    ASSERT_FALSE(page->IsStale());
    {
      Marlo2SDK::CMarloObject object(box);
      if (source != 0) object.SetSourceOfChange(source);
      ASSERT_NE(nullptr, object.Constraints()->AddConstraint(target, source != 0 ? kToPivot : kToPath));
    }
    EXPECT_EQ(source != 16, page->IsStale());
  }
}

TEST_F(AnimationManager, ABurstWithin100MillisecondsGivesOneRebuild) {
  orvex::VirtualClockScope clock;
  // The timer anew on the virtual clock.
  page->EnableUpdates(false);
  page->EnableUpdates(true);
  Tick();
  MarkRoot();
  for (int i = 0; i < 5; ++i) page->OnAnimatedEntityListChanged();
  EXPECT_FALSE(Rebuilt());
  Tick();
  EXPECT_TRUE(Rebuilt());
  EXPECT_FALSE(page->IsStale());
  MarkRoot();
  Tick();
  Tick();
  EXPECT_FALSE(Rebuilt());
}

TEST_F(AnimationManager, AHiddenTabRebuildsOnItsFirstVisibleTick) {
  orvex::VirtualClockScope clock;
  page->EnableUpdates(false);
  page->EnableUpdates(true);
  Tick();
  ASSERT_TRUE(Tabs::ShowDockbarTab(CMarloAnimationManagerDlg::kTabId, false));
  MarkRoot();
  const GUID box = AnimatedBox(L"Late");
  Tick();
  EXPECT_FALSE(Rebuilt());
  EXPECT_TRUE(page->IsStale());
  EXPECT_TRUE(page->IsTimerRunning());
  ASSERT_TRUE(Tabs::ShowDockbarTab(CMarloAnimationManagerDlg::kTabId, true));
  Tick();
  EXPECT_TRUE(Rebuilt());
  EXPECT_NE(nullptr, TreeDialog().EntityItem(box));
}

TEST_F(AnimationManager, AsADockBarsClientShowingAndHidingSwitchTheUpdates) {
  page->ShowPage(false);
  EXPECT_FALSE(page->IsTimerRunning());
  EXPECT_FALSE(page->IsEnabled());
  AnimatedBox(L"Unheard");
  EXPECT_FALSE(page->IsStale()) << "the sink is off";
  page->ShowPage(true);
  EXPECT_TRUE(page->IsTimerRunning());
  EXPECT_TRUE(page->IsStale());
}

// ---- The mode buttons and message 0x0901

TEST_F(AnimationManager, TheModeButtonsSwitchTheTreeAndFollowIt) {
  auto checks = [&] {
    return std::pair<int, int>(
        static_cast<int>(Button(CMarloAnimationManagerDlg::kEntitiesButtonId).GetCheck()),
        static_cast<int>(Button(CMarloAnimationManagerDlg::kChainsButtonId).GetCheck()));
  };
  Button(CMarloAnimationManagerDlg::kChainsButtonId).SendMessage(BM_CLICK);
  EXPECT_EQ(CMarloEntityTreeDlg::kIkChainMode, TreeDialog().GetTreeMode());
  EXPECT_EQ((std::pair<int, int>(BST_UNCHECKED, BST_CHECKED)), checks());
  Button(CMarloAnimationManagerDlg::kEntitiesButtonId).SendMessage(BM_CLICK);
  EXPECT_EQ(CMarloEntityTreeDlg::kEntityMode, TreeDialog().GetTreeMode());
  EXPECT_EQ((std::pair<int, int>(BST_CHECKED, BST_UNCHECKED)), checks());
  // Clicking the mode the tree has changes nothing and sends no message:
  // the button's own toggle stays as the click left it.
  Button(CMarloAnimationManagerDlg::kEntitiesButtonId).SendMessage(BM_CLICK);
  EXPECT_EQ(CMarloEntityTreeDlg::kEntityMode, TreeDialog().GetTreeMode());
  EXPECT_EQ(static_cast<int>(BST_UNCHECKED), checks().first);

  // A new document goes back to the entities, and the buttons follow.
  TreeDialog().SetTreeMode(CMarloEntityTreeDlg::kIkChainMode);
  page->OnDocumentChanged(true, false);
  EXPECT_EQ(CMarloEntityTreeDlg::kIkChainMode, TreeDialog().GetTreeMode());
  page->OnDocumentChanged(false, true);
  EXPECT_EQ(CMarloEntityTreeDlg::kEntityMode, TreeDialog().GetTreeMode());
  EXPECT_EQ((std::pair<int, int>(BST_CHECKED, BST_UNCHECKED)), checks());
  EXPECT_TRUE(page->IsStale());
}

// ---- The selection between tree and host

TEST_F(AnimationManager, TheSelectionIsMirroredBothWaysWithoutEcho) {
  const GUID ball = AnimatedBox(L"Ball");
  const GUID cube = AnimatedBox(L"Cube");
  TreeDialog().RebuildTree();
  const HTREEITEM ballItem = TreeDialog().EntityItem(ball);
  ASSERT_NE(nullptr, ballItem);
  // Tree to host: the item's object alone is selected, and the tree keeps it.
  ASSERT_TRUE(host.Doc().LookupObject(cube)->Select(true));
  Tree().SelectItem(ballItem, FALSE);
  TreeDialog().MirrorSelectionToHost();
  EXPECT_NE(0, host.Doc().LookupObject(ball)->IsSelected());
  EXPECT_EQ(0, host.Doc().LookupObject(cube)->IsSelected());
  EXPECT_NE(0u, Tree().GetItemState(ballItem, TVIS_SELECTED));
  // Marked in the tree's selection colour while selected in the host.
  COLORREF background = RGB(1, 2, 3), band = 0, text = 0, selectedText = 0;
  TreeDialog().ItemColors(ballItem, background, band, text, selectedText);
  EXPECT_EQ(MarloUI().Settings()->TreeSelectionColor().ColorRef(), background);
  background = RGB(1, 2, 3);
  TreeDialog().ItemColors(TreeDialog().EntityItem(cube), background, band, text, selectedText);
  EXPECT_EQ(RGB(1, 2, 3), background);

  // Host to tree: a selection made in the host clears the tree's (the
  // core's selection event, as its host watcher sends it).
  ASSERT_TRUE(host.Doc().LookupObject(cube)->Select(true));
  TreeDialog().OnEntitySelectionChanged(CMarloEntity::Light);
  EXPECT_EQ(0u, Tree().GetSelectedCount());
  // While the tree itself selects in the host, the event is its own echo.
  Tree().SelectItem(ballItem, FALSE);
  TreeDialog().MirrorSelectionToHost();
  TreeDialog().OnEntitySelectionChanged(CMarloEntity::View);
  EXPECT_EQ(1u, Tree().GetSelectedCount()) << "views are not the tree's business";
}

// ---- The dock bar that can hold the page

TEST_F(AnimationManager, TheDockBarHoldsThePageAndShowsItWithTheBar) {
  EXPECT_TRUE(IsEqualGUID(CMarloUI::kAnimationManagerDockBarId,
                          CMarloAnimationManagerDockBar::kBarGuid));
  ASSERT_TRUE(OrvexDockBarManager().CreateOrvexDockBar(
      RUNTIME_CLASS(CMarloAnimationManagerDockBar), CMarloUI20v40PlugIn::kPlugInId, false,
      AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, nullptr, 0x1434));
  const COrvexDockBar* record = OrvexDockBarManager().FindDockBar(CMarloAnimationManagerDockBar::kBarGuid);
  ASSERT_NE(nullptr, record);
  auto* bar = dynamic_cast<CMarloAnimationManagerDockBar*>(record->UiDockBar());
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(UiText(9500), std::wstring(bar->BarCaption().GetString()));
  EXPECT_TRUE(bar->IsCaptionButtonShown(3));
  auto* client = dynamic_cast<CMarloAnimationManagerDlg*>(bar->DockBarClientWnd());
  ASSERT_NE(nullptr, client);
  ASSERT_TRUE(OrvexDockBarManager().ShowDockBar(CMarloAnimationManagerDockBar::kBarGuid, false));
  EXPECT_FALSE(client->IsTimerRunning());
  ASSERT_TRUE(OrvexDockBarManager().ShowDockBar(CMarloAnimationManagerDockBar::kBarGuid, true));
  EXPECT_TRUE(client->IsTimerRunning());
  EXPECT_TRUE(client->IsStale());
}

}  // namespace
