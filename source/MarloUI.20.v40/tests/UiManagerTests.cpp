// The UI manager: its members before load and after unload, the refusal
// without string tables, sleep and wake with the dock bars, and the guard of
// the animation render.

#include <COrvexUiDockBarManager.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "CZVKLocalizedStrings.h"
#include "IMarloDocumentProperties.h"
#include "UiManagerFixture.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiOrvexEventWatcher.h"
#include "shell/CMarloUiSettings.h"

namespace {

using marloui_testing::CaseRegistry;
using marloui_testing::UiManagerTest;

// The manager's lazily made members answer, initialised or not.
void ExpectLazyMembersWork(CMarloUI& ui) {
  // The helper runs both before Initialize and after unload, so it may use only members that the
  // manager makes on first request.
  EXPECT_EQ(3, ui.Settings()->EditBoxDigits());
  EXPECT_TRUE(ui.StringTable()->IsLoaded());
  EXPECT_EQ(L"Animation", std::wstring(ui.LocalizedString(9309).AsWide()));
  EXPECT_NE(nullptr, ui.UiEventMachine());
  EXPECT_TRUE(ui.UiEventMachine()->IsEnabled());
  EXPECT_NE(nullptr, ui.KeyframeSelectionStorage());
  EXPECT_NE(nullptr, ui.DocumentDataLocation());
  EXPECT_NE(nullptr, ui.RealNumberEdits());
  // The -1 makes sure that the 0.0 below was really written as the default.
  double start = -1, stop = -1;
  CMarloUiDocument().Properties()->GetTimelineTicks(start, stop);
  EXPECT_EQ(0.0, start);
}

class UiManagerUninitialised : public UiManagerTest {
 protected:
  // Leaves Initialize out of the fixture, so each case decides when, or whether, it is called.
  UiManagerUninitialised() : UiManagerTest(false) {}
};

TEST_F(UiManagerUninitialised, BeforeLoadTheManagersMembersWork) {
  // Unlike the members checked next, the watcher is not made on request: it stays null until
  // Initialize has run.
  EXPECT_EQ(nullptr, MarloUI().UiWatcher());
  ExpectLazyMembersWork(MarloUI());
  EXPECT_EQ(nullptr, MarloUI().TimelineDlg());
  EXPECT_EQ(nullptr, MarloUI().CurveEditorDlg());
  EXPECT_EQ(nullptr, MarloUI().KeyframeEditorDlg());
}

TEST_F(UiManagerUninitialised, AfterUnloadAFreshManagerAnswers) {
  ASSERT_TRUE(MarloUI().Initialize());
  plugIn.OnUnloadPlugIn();
  ExpectLazyMembersWork(MarloUI());
  // Asking for the other members after unload makes them anew but does not bring the watcher back,
  // as that takes another Initialize.
  EXPECT_EQ(nullptr, MarloUI().UiWatcher());
}

TEST_F(UiManagerUninitialised, InitializeMakesTheWatcherAndRegistersIt) {
  ASSERT_TRUE(MarloUI().Initialize());
  CMarloUiOrvexEventWatcher* watcher = MarloUI().UiWatcher();
  ASSERT_NE(nullptr, watcher);
  EXPECT_TRUE(watcher->IsRegistered());
  EXPECT_TRUE(watcher->IsEnabled());
  EXPECT_TRUE(watcher->HasNoData());
  EXPECT_TRUE(MarloUI().Shutdown());
  EXPECT_EQ(nullptr, MarloUI().UiWatcher());
  // Asks without making one. UiEventMachine() would create a machine and so hide whether Shutdown
  // had released it.
  EXPECT_EQ(nullptr, MarloUI().ExistingUiEventMachine());
}

TEST(UiManagerWithoutTables, InitializeSaysTheTablesAreMissing) {
  // Without the install path in the registry the string tables are not found. The case builds its
  // own surroundings because the shared fixture writes that path.
  CaseRegistry registry(false);
  orvex::testing::OrvexHostFixture host;
  orvex::ResetUserInput();
  {
    CMarloUI20v40PlugIn plugIn;
    EXPECT_FALSE(MarloUI().Initialize());
    EXPECT_EQ(nullptr, MarloUI().UiWatcher());
    // Shutdown is also called after a failed Initialize, to release what was made on the way.
    MarloUI().Shutdown();
  }
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(L"Marlo String tables missing!", log[0].question.text);
  EXPECT_EQ(L"Marlo UI", log[0].question.caption);
  // The mask keeps the icon and the modality and drops the other bits of the style, such as the
  // buttons.
  EXPECT_EQ(static_cast<unsigned int>(MB_ICONWARNING | MB_SYSTEMMODAL),
            log[0].question.style & (MB_ICONMASK | MB_SYSTEMMODAL));
}

// ---- sleep and wake

struct BarState {
  bool timeline;
  bool animationManager;
  bool curveEditor;
};

class UiManagerSleep : public UiManagerTest {
 protected:
  // The base fixture has already initialised the manager here. The bars are created under the
  // manager's own ids, by which it hides and shows them, and the base destructor clears them
  // again.
  UiManagerSleep() {
    COrvexUiDockBarManager& bars = OrvexDockBarManager();
    bars.CreateDockBar(CMarloUI::kTimelineDockBarId, L"Timeline");
    bars.CreateDockBar(CMarloUI::kAnimationManagerDockBarId, L"Animation manager");
    bars.CreateDockBar(CMarloUI::kCurveEditorDockBarId, L"Curve editor");
    Marlo2SDK::MarloApp().Sleep(false);
  }
  static void Show(const BarState& state) {
    COrvexUiDockBarManager& bars = OrvexDockBarManager();
    bars.ShowDockBar(CMarloUI::kTimelineDockBarId, state.timeline);
    bars.ShowDockBar(CMarloUI::kAnimationManagerDockBarId, state.animationManager);
    bars.ShowDockBar(CMarloUI::kCurveEditorDockBarId, state.curveEditor);
  }
  static BarState Shown() {
    auto visible = [](const GUID& id) { return OrvexDockBarManager().IsDockBarVisible(id); };
    return {visible(CMarloUI::kTimelineDockBarId), visible(CMarloUI::kAnimationManagerDockBarId),
            visible(CMarloUI::kCurveEditorDockBarId)};
  }
};

void ExpectBars(const BarState& expected, const BarState& shown) {
  EXPECT_EQ(expected.timeline, shown.timeline);
  EXPECT_EQ(expected.animationManager, shown.animationManager);
  EXPECT_EQ(expected.curveEditor, shown.curveEditor);
}

TEST_F(UiManagerSleep, WakingShowsTheBarsThatWereVisibleAtSleep) {
  const BarState cases[] = {
      {true, true, true}, {true, false, true}, {false, true, false}, {false, false, false}};
  // All rounds use the same manager, so each sleep must replace what the one before remembered.
  // After the first round with all three bars, the second must not bring the animation manager
  // back.
  for (const BarState& state : cases) {
    SCOPED_TRACE(testing::Message() << state.timeline << state.animationManager
                                    << state.curveEditor);
    Show(state);
    MarloUI().Sleep();
    EXPECT_TRUE(Marlo2SDK::MarloApp().IsSleeping());
    ExpectBars({false, false, false}, Shown());
    // The core is woken directly, not through the manager, which has to hear of it and restore its
    // bars by itself.
    Marlo2SDK::MarloApp().Sleep(false);
    ExpectBars(state, Shown());
    EXPECT_FALSE(MarloUI().IsAsleep());
  }
}

TEST_F(UiManagerSleep, ABarShownByHandWhileAsleepStaysAsTheUserLeftIt) {
  Show({true, false, false});
  MarloUI().Sleep();
  // Waking adds the remembered bars and hides none. The timeline comes back from memory and the
  // curve editor stays because it was opened by hand, which gives true, false, true.
  OrvexDockBarManager().ShowDockBar(CMarloUI::kCurveEditorDockBarId, true);
  Marlo2SDK::MarloApp().Sleep(false);
  ExpectBars({true, false, true}, Shown());
}

TEST_F(UiManagerSleep, ACoreThatSleptByItselfWakesWithoutShowingAnything) {
  Show({true, true, true});
  // This sleep goes past the manager, so it remembers no bars. They are then hidden by hand, and
  // waking must leave them hidden although all three were visible when the core went to sleep.
  Marlo2SDK::MarloApp().Sleep(true);
  Show({false, false, false});
  Marlo2SDK::MarloApp().Sleep(false);
  ExpectBars({false, false, false}, Shown());
}

// ---- render

class RenderWatch : public Marlo2SDK::CMarloEventSink {
 public:
  // Registered for exactly its own lifetime, so the core never calls a watch that is gone.
  RenderWatch() { RegisterSink(true); }
  ~RenderWatch() override { RegisterSink(false); }
  void OnRenderAnimationWillStart() override {
    renderingDuringRender = CMarloUI::IsRendering();
    // Asks for a second render from inside the first. If it were let in, this handler would be
    // entered again, and the count of one start checked by the case would not hold.
    secondRender = MarloUI().RenderAnimation();
    ++started;
  }
  int started = 0;
  bool renderingDuringRender = false;
  // Starts as true, the opposite of what is expected, so that false can only come from the refused
  // call; the flag above starts as false for the same reason.
  bool secondRender = true;
};

TEST_F(UiManagerTest, RenderAnimationSwitchesAnimateModeOffAndRefusesASecondRender) {
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetAnimateMode(true);
  }
  RenderWatch watch;
  MarloUI().RenderAnimation();
  EXPECT_FALSE(CMarloUI::IsRendering());
  {
    // A new document object reads the mode back, so the check does not rest on the object that
    // switched it on.
    Marlo2SDK::CMarloDocument document;
    EXPECT_FALSE(document.DocumentProperties()->AnimateMode());
  }
  ASSERT_EQ(1, watch.started);
  EXPECT_TRUE(watch.renderingDuringRender);
  EXPECT_FALSE(watch.secondRender);
}

}  // namespace
