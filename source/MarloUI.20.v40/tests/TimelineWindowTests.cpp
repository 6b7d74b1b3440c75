// The timeline window in the initialised UI: made by its dock bar, found by
// the UI manager; core and UI events turned into dirty bits and what the next
// refresh rebuilds; activation by the bar; the layout at various widths; the
// bar's sizes; the current tick, the displayed range, the ticks edit, fit, IK
// and Animate.

#include <afx.h>
#include <gdiplus.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexObject.h>
#include <COrvexUndoEventHandler.h>
#include <COrvexUiDockBarManager.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>
#include <win32/Clock.h>
#include <win32/Messages.h>
#include <win32/WindowCapture.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloApp.h"
#include "CMarloEntityHolder.h"
#include "CMarloLayer.h"
#include "CMarloObject.h"
#include "CZVKRedToggleButton.h"
#include <mfc/CButtonST.h>
#include "CZVKNumberEdit.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "IMarloAppSettings.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKRegistryKey.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiSettings.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"
#include "timeline/CMarloTimelineDockBar.h"

namespace {

using Marlo2SDK::CMarloEntity;

// The tests reach the object strip by this id through FindStrip; the first case also checks that
// strip 0 carries it.
constexpr GUID kObjectStrip = {
    0xBA3FC7C8, 0x9EC0, 0x4C7E, {0x9A, 0xB2, 0x8B, 0xF9, 0x4F, 0xE6, 0xB6, 0xCD}};

// Controls of the window.
constexpr UINT kPlay = 1193, kStop = 1194, kPosition = 1045, kRotation = 1046, kScale = 1047;
constexpr UINT kIk = 1195, kFit = 1196, kAnimate = 1192;
constexpr UINT kXEdit = 1029, kYEdit = 1031, kZEdit = 1033, kTicksEdit = 1037;
constexpr UINT kXLabel = 1030, kYLabel = 1032, kZLabel = 1034, kTicksLabel = 1036;

// Messages and undo names are expected by resource id and read from the UI's own string table, so
// the checks do not depend on the language in use.
std::wstring Text(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

// GDI+ comes first and goes last, around the UI that makes the window.
class TimelineWindow : private marloui_testing::GdiplusSession,
                       public marloui_testing::UiManagerTest {
 protected:
  // ASSERT_NE returns a value from the function and so cannot stand in a constructor; an EXPECT
  // with a plain return takes its place and keeps the setup below from using a null window.
  TimelineWindow() {
    window = MarloUI().TimelineDlg();
    EXPECT_NE(nullptr, window);
    if (window == nullptr) return;
    {
      // The document's own changes reach the sinks once it is animated.
      Marlo2SDK::CMarloDocument document;
      // Animate mode is put off explicitly, because the button case asserts that it is off before
      // its first press and the hiding case counts undo records from a known state.
      document.Animate();
      document.DocumentProperties()->SetAnimateMode(false);
    }
    // The document's tick and limits carry over from earlier cases in this
    // process.
    SetDocumentTick(0);
    // Set while nothing is dragged or hidden, so every case starts with tick 0 inside limits 0 ..
    // 99.
    SetLimits(0, 99);
    // The refresh is run by hand instead of waiting for its timer. It uses up the bits raised by
    // the setup, so a case that reads DirtyBits afterwards sees only what it caused itself.
    window->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
    window->DeferredRefresh();
  }

  // Dereferences without a check, as do the accessors below: they need the window that the
  // constructor found.
  CMarloTimelineCtrl& Timeline() const { return *window->TimelineCtrl(); }
  // The window is a sink of both the core and the UI, and each base has its own OnDocumentChanged.
  // Going through the base reference picks which of the two is called, and lets a test fire an
  // event without changing the document.
  Marlo2SDK::CMarloEventSinkBase& Core() const { return *window; }
  CMarloUiEventSinkBase& Ui() const { return *window; }
  CWnd& Control(UINT id) const { return *window->GetDlgItem(id); }
  // A cast to a reference throws std::bad_cast when the control is of another class, so a wrong
  // control class fails the case instead of going on with a null pointer.
  CZVKNumberEdit& TicksEdit() const { return dynamic_cast<CZVKNumberEdit&>(Control(kTicksEdit)); }
  // Looks the bar up anew on each call. After MarloUI().Shutdown() the manager finds no such bar,
  // so this must not be called from then on.
  CMarloTimelineDockBar& Bar() const {
    return *dynamic_cast<CMarloTimelineDockBar*>(
        OrvexDockBarManager().FindDockBar(CMarloTimelineDockBar::DockBarId())->UiDockBar());
  }

  // The document handle ends with the call, so none is left open to hold changes back while the
  // test goes on to look at the window. The other small helpers work the same way.
  static void SetDocumentTick(int tick) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(tick);
  }
  static int DocumentTick() {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->CurrentTick();
  }
  static bool PreviewMode() {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->PreviewMode();
  }
  // The ends are passed on in the order given. The refresh case relies on this when it stores 40
  // before 10 to see the control sort them.
  static void SetLimits(int start, int stop) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->AnimationProperties()->SetStartTick(start);
    document.DocumentProperties()->AnimationProperties()->SetStopTick(stop);
  }
  // Reads the range stored in the UI document. Compare it with the window's GetDisplayRange, which
  // gives what is shown: for a stored range the control cannot show, the two differ.
  static void UiRange(double& start, double& end) {
    CMarloUiDocument().Properties()->GetTimelineTicks(start, end);
  }

  // A box keyed at the ticks; selected when asked.
  GUID KeyedBox(const std::vector<int>& ticks, bool selected = false) const {
    // Only the id is kept, not the object pointer, and later steps look the object up again by it.
    const GUID box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
    Key(box, ticks);
    if (selected) {
      EXPECT_TRUE(host.Doc().LookupObject(box)->Select(true));
    }
    return box;
  }
  // Adds to the keyframes already there: a box made with {0} and then keyed with {10} has both.
  // All the ticks of one call go through one handle, which ends at the return. The source, when
  // not 0, must be set before the changes it is to label; the window treats some sources
  // differently.
  static void Key(const GUID& box, const std::vector<int>& ticks, DWORD source = 0) {
    Marlo2SDK::CMarloObject object(box);
    if (source != 0) object.SetSourceOfChange(source);
    object.Animate();
    for (int tick : ticks) object.Keyframes()->AddKeyframe(tick);
  }
  // Collects the ticks of the markers now in the strip, not of the object's keyframes, so it shows
  // whether a rebuild has happened. A strip that is not found gives the same empty set as one
  // without markers.
  std::set<int> ObjectMarkers() const {
    std::set<int> ticks;
    const ZVKQvTimeline::CStrip* strip = Timeline().FindStrip(kObjectStrip);
    for (int i = 0; strip != nullptr && i < strip->TickMarkers().Count(); ++i)
      ticks.insert(strip->TickMarkers()[i]->Tick());
    return ticks;
  }
  // The window's own number-edit message, as the edit sends it on a commit.
  LRESULT CommitTicks(int count) {
    // The value goes in first because the message carries no number, only the operation and the
    // handle of the edit that changed. SendMessage returns after the handler has run, so the
    // operation may be a local variable.
    TicksEdit().SetValue(count);
    ZVKNumberEditOperation none{CZVKNumberEdit::kNoOperation, 0};
    return window->SendMessage(CZVKNumberEdit::ChangedMessage(), reinterpret_cast<WPARAM>(&none),
                               reinterpret_cast<LPARAM>(TicksEdit().GetSafeHwnd()));
  }
  // BM_CLICK makes the button go through press and release and notify its parent, so the window's
  // own command handler runs before this returns.
  void ClickButton(UINT id) { Control(id).SendMessage(BM_CLICK); }
  // The red toggle flips its state on the press; the click follows.
  void PressAnimate() {
    // The state is flipped before the command is sent, so a handler that looks at the button finds
    // it already in the new state.
    auto& button = dynamic_cast<CZVKRedToggleButton&>(Control(kAnimate));
    button.m_pressed = button.m_pressed != 0 ? 0 : 1;
    window->SendMessage(WM_COMMAND, MAKEWPARAM(kAnimate, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button.GetSafeHwnd()));
  }
  // Where a control lies in the window's client area, and whether it shows.
  CRect RectOf(UINT id) const {
    // GetWindowRect answers in screen coordinates; turning them into the window's client
    // coordinates makes the expected rectangles independent of where the bar is docked.
    CRect rect;
    Control(id).GetWindowRect(&rect);
    window->ScreenToClient(&rect);
    return rect;
  }
  // Looks at the control's own style bit. IsWindowVisible would also need every parent to be
  // visible and so could not tell a control hidden by the layout from one inside a hidden bar.
  bool Shows(UINT id) const { return (Control(id).GetStyle() & WS_VISIBLE) != 0; }
  // SWP_NOMOVE and SWP_NOZORDER make the position and the first argument count for nothing. The
  // size message is handled before the call returns, so the layout can be measured right after it.
  void SizeWindow(int width, int height) {
    window->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
  }

  // Borrowed from MarloUI(), not owned. TimelineDlg() gives null after a shutdown, and this copy
  // is not updated then.
  CMarloTimelineDlg* window = nullptr;
  marloui_testing::UndoRecordKeeper keeper;
};

// ---- The window, its bar and the UI manager

TEST_F(TimelineWindow, TheUiMakesItsDockBarDockedAtTheBottomAndFindsTheWindow) {
  ASSERT_NE(nullptr, window);
  const COrvexDockBar* record = OrvexDockBarManager().FindDockBar(CMarloUI::kTimelineDockBarId);
  ASSERT_NE(nullptr, record);
  EXPECT_TRUE(record->IsVisible());
  EXPECT_EQ(L"Timeline", std::wstring(record->DockBarName().GetString()));
  CMarloTimelineDockBar& bar = Bar();
  EXPECT_EQ(static_cast<CWnd*>(window), bar.DockBarClientWnd());
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM), bar.DockLocation());
  // Only the low 16 bits of the style are compared; bits set above them do not matter here.
  EXPECT_EQ(0x1434u, bar.GetBarStyle() & 0xFFFFu);
  // The bar may be docked at the top or the bottom of the frame, not at its sides.
  EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM), bar.GetDockStyle());
  EXPECT_TRUE(bar.IsCaptionButtonShown(3));
  UUID id{};
  // The id is given out twice, by a static function that fills its argument and by a member that
  // returns it. Both must agree with the one the UI manager registers, or the bar could not be
  // found again.
  CMarloTimelineDockBar::BarGuid(id);
  EXPECT_EQ(CMarloUI::kTimelineDockBarId, id);
  EXPECT_EQ(CMarloUI::kTimelineDockBarId, bar.BarGuid());

  // Laid along the frame's bottom edge at its client width.
  CRect frame, placed;
  ::GetClientRect(OrvexApp().MainWnd(), &frame);
  // A rectangle in screen coordinates; its two corners are converted one after the other, each
  // taken as a POINT, before it is compared with the frame's client area.
  bar.GetWindowRect(&placed);
  ::ScreenToClient(OrvexApp().MainWnd(), reinterpret_cast<POINT*>(&placed.left));
  ::ScreenToClient(OrvexApp().MainWnd(), reinterpret_cast<POINT*>(&placed.right));
  EXPECT_EQ(frame.Width(), placed.Width());
  EXPECT_EQ(frame.bottom, placed.bottom);
  EXPECT_EQ(bar.ContentHeight(), placed.Height());

  // Its strips are made, in the order of the kinds.
  ASSERT_EQ(7, Timeline().StripCount());
  EXPECT_EQ(kObjectStrip, Timeline().GetStrip(0)->Uuid());

  // Comes last because the bar and window used above must not be touched after it.
  MarloUI().Shutdown();
  EXPECT_EQ(nullptr, OrvexDockBarManager().FindDockBar(CMarloUI::kTimelineDockBarId));
  EXPECT_EQ(nullptr, MarloUI().TimelineDlg());
}

TEST_F(TimelineWindow, ABarThatCannotBeMadeIsReportedAndRefused) {
  // The id is taken by the bar made at initialisation.
  EXPECT_FALSE(MarloUI().CreateTimelineDockBar());
  // The log holds the questions put to the user with the answers given for them; the newest entry
  // is the message of the failed attempt.
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(Text(7026), log.back().question.text);
  EXPECT_EQ(L"Marlo", log.back().question.caption);
  // Masked to the icon bits, so the choice of buttons is left open.
  EXPECT_EQ(static_cast<unsigned>(MB_ICONERROR), log.back().question.style & MB_ICONMASK);
  // The refused second attempt must leave the first window registered.
  EXPECT_EQ(window, MarloUI().TimelineDlg());
}

// ---- Settings

TEST_F(TimelineWindow, SettingsChangesReachTheControlTheStripsAndAnimate) {
  Marlo2SDK::IMarloAppSettings& app = *Marlo2SDK::MarloApp().AppSettings();
  // Both colours are read before they are changed, to be put back below.
  const CQvVukColor modeColor = app.AnimationModeColor();
  const CQvVukColor objectColor = app.ObjectForUiDisplayColor();
  // No refresh is run between these setters and the checks: the colours must reach the control,
  // the toggle button and the strip as part of the setting's own change event.
  app.SetAnimationModeColor(CQvVukColor(RGB(1, 2, 3), 1.0f));
  app.SetObjectForUiDisplayColor(CQvVukColor(RGB(4, 5, 6), 1.0f));
  EXPECT_EQ(RGB(1, 2, 3), Timeline().m_animateBandColor);
  EXPECT_EQ(RGB(1, 2, 3), dynamic_cast<CZVKRedToggleButton&>(Control(kAnimate)).m_onColor);
  const ZVKQvTimeline::CStrip& objects = *Timeline().FindStrip(kObjectStrip);
  EXPECT_EQ(RGB(4, 5, 6), objects.Color());
  // One setting feeds two colours of the strip, its own and that of its limit markers.
  EXPECT_EQ(RGB(4, 5, 6), objects.LimitMarkerColor());
  // The application's settings outlive the case.
  app.SetAnimationModeColor(modeColor);
  app.SetObjectForUiDisplayColor(objectColor);

  CMarloUiSettings& settings = *MarloUI().Settings();
  settings.SetAnimationLimitMarkerColor(CQvVukColor(RGB(7, 8, 9), 1.0f));
  EXPECT_EQ(RGB(7, 8, 9), Timeline().m_rulerColor);
  // Set to the opposite of what it is, so there is a real change to announce whatever the stored
  // value was.
  settings.SetSmoothTracking(!settings.SmoothTracking());
  EXPECT_EQ(settings.SmoothTracking(), Timeline().m_smoothSlider);
  // Cleared first, so that the full mask below can only come from the selection setting.
  window->SetDirty(false, 0);
  settings.SetRenderContentSelection(!settings.RenderContentSelection());
  EXPECT_EQ(0xFFFFu, window->DirtyBits());
}

// ---- Activation

TEST_F(TimelineWindow, ShowingActivatesWithEverythingDirtyAndHidingStopsIt) {
  // Keying the box leaves bits set and a refresh pending, so the zeros expected after hiding show
  // that both were dropped, not that there was nothing to drop.
  const GUID box = KeyedBox({0});
  COrvexUiDockBarManager& bars = OrvexDockBarManager();

  bars.ShowDockBar(CMarloUI::kTimelineDockBarId, false);
  EXPECT_EQ(0u, window->DirtyBits());
  EXPECT_FALSE(window->IsRefreshPending());
  // Unregistered: a commit marks nothing.
  Key(box, {10});
  EXPECT_EQ(0u, window->DirtyBits());
  // Hidden, a refresh keeps what it was asked for.
  window->SetDirty(true, CMarloTimelineDlg::kDirtyObjectStrip);
  // Called directly, yet it must rebuild nothing and keep the request, since the window is not
  // active.
  window->DeferredRefresh();
  EXPECT_TRUE(window->IsRefreshPending());
  EXPECT_EQ(std::set<int>(), ObjectMarkers());

  bars.ShowDockBar(CMarloUI::kTimelineDockBarId, true);
  // Nothing was heard while hidden, so the window cannot know what changed and marks everything.
  // That is how tick 10, keyed in the meantime, gets its marker at the next refresh.
  EXPECT_EQ(0xFFFFu, window->DirtyBits());
  EXPECT_TRUE(window->IsRefreshPending());
  window->DeferredRefresh();
  EXPECT_EQ(0u, window->DirtyBits());
  EXPECT_EQ(std::set<int>({0, 10}), ObjectMarkers());
  Key(box, {20});
  // The window is listening again: one more keyframe gives just the bits of a keyframe change, not
  // the full mask.
  EXPECT_EQ(0x401u, window->DirtyBits());
}

TEST_F(TimelineWindow, HidingInAnimateModeEndsItAsOneUndoStep) {
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetAnimateMode(true);
  }
  // Counted once the mode is already on, so the one record expected below is the one made by
  // hiding.
  const int records = host.Doc().UndoRecordCount();
  OrvexDockBarManager().ShowDockBar(CMarloUI::kTimelineDockBarId, false);
  {
    // A fresh handle, opened only to read the mode after the bar has been hidden.
    Marlo2SDK::CMarloDocument document;
    EXPECT_FALSE(document.DocumentProperties()->AnimateMode());
  }
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  EXPECT_EQ(Text(4108), host.Doc().NewestUndoRecordName());

  // Not animating: hiding records nothing.
  OrvexDockBarManager().ShowDockBar(CMarloUI::kTimelineDockBarId, true);
  OrvexDockBarManager().ShowDockBar(CMarloUI::kTimelineDockBarId, false);
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
}

TEST_F(TimelineWindow, ABurstOfEventsGivesOneRefreshOnTheTimer) {
  // Time stands still unless the case advances it, so the timer cannot fire between two steps
  // however slowly the test runs.
  orvex::VirtualClockScope clock;
  // The timer is set anew on the virtual clock.
  OrvexDockBarManager().ShowDockBar(CMarloUI::kTimelineDockBarId, false);
  OrvexDockBarManager().ShowDockBar(CMarloUI::kTimelineDockBarId, true);
  // Showing the bar marked everything; this lets that first refresh run, so the burst below starts
  // with nothing pending.
  orvex::Clock::Advance(100);
  orvex::PumpPendingMessages();
  ASSERT_FALSE(window->IsRefreshPending());

  const GUID box = KeyedBox({0});
  // Five separate commits, at ticks 10, 20, 30, 40 and 50, each raising its own events before the
  // timer gets a chance to fire.
  for (int tick = 1; tick <= 5; ++tick) Key(box, {tick * 10});
  // Bits merge: the sixth keying leaves the same 0x401 as the first. The strip has no markers yet,
  // because marking and rebuilding are separate steps.
  EXPECT_EQ(0x401u, window->DirtyBits());
  EXPECT_EQ(std::set<int>(), ObjectMarkers());
  orvex::Clock::Advance(100);
  orvex::PumpPendingMessages();
  EXPECT_FALSE(window->IsRefreshPending());
  EXPECT_EQ(std::set<int>({0, 10, 20, 30, 40, 50}), ObjectMarkers());

  // Nothing new: the next ticks rebuild nothing (the markers stay the same).
  const ZVKQvTimeline::CMarker* marker =
      Timeline().FindStrip(kObjectStrip)->TickMarkers()[0];
  orvex::Clock::Advance(300);
  orvex::PumpPendingMessages();
  EXPECT_EQ(marker, Timeline().FindStrip(kObjectStrip)->TickMarkers()[0]);
}

// ---- Events to dirty bits

TEST_F(TimelineWindow, EventsMarkTheirDirtyBits) {
  const GUID box = KeyedBox({0});
  // Never animated, to set against the keyed box: adding an animated entity marks everything,
  // adding this one nothing.
  const GUID plain = host.AddBox(XG_3dPoint(2, 0, 0), XG_3dPoint(3, 1, 1))->ModelObjectId();
  // AddLayer gives an index into the layer table; the events need the layer's id.
  const GUID layer = host.Doc().LayerTable()[host.AddLayer(L"Keyed")].Id();
  {
    Marlo2SDK::CMarloLayer keyed(layer);
    keyed.Animate();
    keyed.Keyframes()->AddKeyframe(5);
  }
  // An id that no object or layer of the document has.
  const GUID nowhere = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // Keyframes and constraints to pass along, from a box of their own: a
  // handle held on the keyed box would keep its commits back.
  Marlo2SDK::CMarloObject held(KeyedBox({1}));
  // These refer into the handle above, which therefore has to live until the last row has run.
  const Marlo2SDK::IMarloKeyframes& keys = *held.Keyframes();
  const Marlo2SDK::IMarloConstraints& constraints = *held.Constraints();
  const auto object = CMarloEntity::Object;
  // Lets the rows name entity kinds by number, including those for which no strip is expected to
  // react.
  auto kind = [](int k) { return static_cast<CMarloEntity::eEntityType>(k); };

  struct Row {
    const char* event;
    std::function<void()> fire;
    // The exact mask expected; 0 also means that no refresh may be scheduled.
    unsigned bits;
  };
  // The rows through Core() and Ui() call the handler alone and leave the document as it is, so
  // later rows still find the box and the layer. The Key rows make real changes to one shared box,
  // which is why they use the new ticks 7, 8 and 9. Their masks show the split: 0x400 stands for
  // the edits and 0x001 for the object strip, so source 16 gives 0x400 while others give 0x401.
  const Row rows[] = {
      {"animated", [&] { Core().OnEntityAnimated(box, object); }, 0x400},
      {"constraints", [&] { Core().OnEntityConstraintsChanged(box, constraints, constraints, object); }, 0x400},
      {"un-animated", [&] { Core().OnEntityUnAnimated(box, object); }, 0x43F},
      {"keyed by a command", [&] { Key(box, {7}); }, 0x401},
      {"keyed by the keyframe editor (16)", [&] { Key(box, {8}, 16); }, 0x400},
      {"keyed by the curve editor (64)", [&] { Key(box, {9}, 64); }, 0x401},
      {"keyframes of a layer", [&] { Core().OnEntityKeyframesChanged(layer, keys, keys, kind(4)); }, 0x008},
      {"keyframes of a kind that makes no entity", [&] { Core().OnEntityKeyframesChanged(nowhere, keys, keys, kind(3)); }, 0},
      {"selection 1", [&] { Core().OnEntitySelectionChanged(kind(1)); }, 0x501},
      {"selection 2", [&] { Core().OnEntitySelectionChanged(kind(2)); }, 0x002},
      {"selection 3", [&] { Core().OnEntitySelectionChanged(kind(3)); }, 0x040},
      {"selection 4", [&] { Core().OnEntitySelectionChanged(kind(4)); }, 0x008},
      {"selection 5", [&] { Core().OnEntitySelectionChanged(kind(5)); }, 0},
      {"selection 6", [&] { Core().OnEntitySelectionChanged(kind(6)); }, 0x004},
      {"selection 7", [&] { Core().OnEntitySelectionChanged(kind(7)); }, 0x510},
      {"selection 8", [&] { Core().OnEntitySelectionChanged(kind(8)); }, 0x020},
      {"animated entity added", [&] { Core().OnAddOrvexEntity(host.Doc(), box, object); }, 0xFFFF},
      {"plain entity added", [&] { Core().OnAddOrvexEntity(host.Doc(), plain, object); }, 0},
      {"entity deleted", [&] { Core().OnDeleteOrvexEntity(host.Doc(), plain, object); }, 0xFFFF},
      {"document changed", [&] { Core().OnDocumentChanged(false, true); }, 0xFFFF},
      {"UI fan-out of the document change", [&] { Ui().OnDocumentChanged(false, true); }, 0xFFFF},
      {"loop range of an object",
       [&] {
         // The handle ends with the lambda, so the change is out before the mask is read.
         Marlo2SDK::CMarloObject looped(box);
         looped.Properties()->SetLoopEnabled(true);
       },
       0x100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    // Without this the bits of earlier rows would add up and hide a row that marks nothing.
    window->SetDirty(false, 0);
    row.fire();
    EXPECT_EQ(row.bits, window->DirtyBits()) << std::hex << window->DirtyBits();
    EXPECT_EQ(row.bits != 0, window->IsRefreshPending());
  }
}

TEST_F(TimelineWindow, TheRefreshRebuildsWhatTheBitsName) {
  const GUID box = KeyedBox({0, 33});
  window->DeferredRefresh();
  EXPECT_EQ(std::set<int>({0, 33}), ObjectMarkers());

  // The keyframe editor's change refreshes only the edits.
  Key(box, {50}, 16);
  // Only bit 0x400 is set here, so the keyframe at 50 exists in the object but has no marker yet.
  window->DeferredRefresh();
  EXPECT_EQ(std::set<int>({0, 33}), ObjectMarkers());
  // Anybody else's rebuilds the strip.
  Key(box, {66});
  window->DeferredRefresh();
  // Tick 50 turns up together with 66, since a rebuild reads all the object's keyframes and not
  // just the latest change.
  EXPECT_EQ(std::set<int>({0, 33, 50, 66}), ObjectMarkers());

  // Only the named strips: another strip's bit leaves the object strip.
  Key(box, {80}, 16);
  window->SetDirty(true, CMarloTimelineDlg::kDirtyLayerStrip);
  window->DeferredRefresh();
  EXPECT_EQ(std::set<int>({0, 33, 50, 66}), ObjectMarkers());

  // Bit 0x200 reads the document: tick, limits, animate mode (changed here
  // while the window did not listen).
  window->SetActive(false);
  // Changed through the document while the window is inactive, so no event can bring the control
  // up to date and only the refresh can.
  SetDocumentTick(12);
  // Stored the wrong way round on purpose; the control must report them sorted, 10 and 40.
  SetLimits(40, 10);
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetAnimateMode(true);
  }
  window->SetActive(true);
  // Activation marks the window dirty but reads nothing by itself, so the control still stands at
  // the old tick.
  EXPECT_EQ(0, Timeline().CurrentTickInt());
  window->SetDirty(true, CMarloTimelineDlg::kDirtyFromDocument);
  window->DeferredRefresh();
  EXPECT_EQ(12, Timeline().CurrentTickInt());
  int start = 0, stop = 0;
  Timeline().GetLimits(start, stop);
  EXPECT_EQ(10, start);
  EXPECT_EQ(40, stop);
  EXPECT_TRUE(Timeline().IsAnimateMode());
}

TEST_F(TimelineWindow, DocumentSettingsChangedElsewhereReachTheControlAtOnce) {
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetLoopEnabled(true);
    document.DocumentProperties()->AnimationProperties()->SetStopTick(60);
  }
  // No refresh is run: these settings go straight to the control when they change, unlike the
  // strips, which wait for the dirty bits.
  EXPECT_TRUE(Timeline().IsLoopMode());
  int start = 0, stop = 0;
  Timeline().GetLimits(start, stop);
  EXPECT_EQ(60, stop);
}

TEST_F(TimelineWindow, ScrubEchoesMoveTheControlUnlessTheWindowPushedThem) {
  // Another party scrubs in preview mode: the control follows, rounded.
  {
    Marlo2SDK::CMarloDocument document;
    // In preview mode each tick is heard at once, even with this handle still open, which is why
    // the control can be checked between the two calls.
    document.DocumentProperties()->SetPreviewMode(true);
    document.DocumentProperties()->SetCurrentTickAsDouble(41.6);
    EXPECT_EQ(42, Timeline().CurrentTickInt());
    // 41.6 shown as 42 rules out cutting off the fraction, and 41.4 shown as 41 rules out rounding
    // up.
    document.DocumentProperties()->SetCurrentTickAsDouble(41.4);
    EXPECT_EQ(41, Timeline().CurrentTickInt());
    document.DocumentProperties()->SetPreviewMode(false);
  }
  // The window's own scrub during a drag is not echoed back.
  Timeline().SetCurrentTick(5, false);
  Timeline().OnSliderDragStarted(5);
  // This goes to the document as 17.7. Echoed back, it would put the control at 18; it must stay
  // at 5, as during a drag the slider is the source of the tick.
  Timeline().OnSliderDragged(17.7);
  EXPECT_EQ(5, Timeline().CurrentTickInt());
  // Ends the drag, so that preview mode and the open undo step do not outlast the case.
  Timeline().OnSliderDragEnded();
}

TEST_F(TimelineWindow, ItsOwnRangeChangeIsNotEchoedButAnothersIsShown) {
  // The window's own change: rounded ends give 20 .. 30, eleven ticks; an
  // echo would have shown the truncated width plus one, ten.
  window->SetDisplayRange(20.4, 29.6);
  double start = 0, end = 0;
  // The fractions are stored as given; only the count in the ticks edit is rounded.
  UiRange(start, end);
  EXPECT_DOUBLE_EQ(20.4, start);
  EXPECT_DOUBLE_EQ(29.6, end);
  EXPECT_EQ(11, TicksEdit().GetIntegerValue());

  // Another writer's change is shown.
  {
    CMarloUiDocument other;
    other.Properties()->SetTimelineTicks(10, 59);
  }
  window->GetDisplayRange(start, end);
  EXPECT_DOUBLE_EQ(10, start);
  EXPECT_DOUBLE_EQ(59, end);
  // Both ends are shown, so 10 .. 59 makes 59 - 10 + 1 = 50 ticks.
  EXPECT_EQ(50, TicksEdit().GetIntegerValue());
}

// A range stored in a model file may be any pair of numbers: one beyond the
// control's ticks is shown within them, an empty or inverted one as the
// default 0 .. 99, each said once on the command line however often it is
// read again; the ticks edit never overflows.
TEST_F(TimelineWindow, AStoredRangeBeyondTheTicksIsShownWithinThemAndSaidOnce) {
  // The control takes ticks from -last to last. The 200001 expected below counts both ends and
  // zero, which means a last tick of 100000.
  const double last = Timeline().MaximumTick();
  // Sets the range as stored beside the range as shown, with the count in the ticks edit and
  // whether the notice must appear.
  struct Case {
    const char* what;
    double start, end;
    double shownStart, shownEnd;
    int ticks;
    bool said;
  };
  // A range that reaches past the ticks is cut at each end. One wholly beyond them, such as 5e9 ..
  // 6e9, would be left empty by that cut and so falls back to 0 .. 99, as the inverted one does.
  // The int limits lie 4294967295 apart, more than a 32-bit count can hold, so the cut has to come
  // before the count.
  const Case cases[] = {
      {"within the ticks", 0, 59, 0, 59, 60, false},
      {"far either side", -1e300, 1e300, -last, last, 200001, true},
      {"the int limits", -2147483648.0, 2147483647.0, -last, last, 200001, true},
      {"wholly beyond the last tick", 5e9, 6e9, 0, 99, 100, true},
      {"inverted", 50, 10, 0, 99, 100, true},
  };
  const std::wstring text = Text(4150);
  // The notice has values put in at its placeholders, so only the words before the first % are
  // looked for.
  const std::wstring said = text.substr(0, text.find(L'%'));
  // An empty text would be found in any output and make the search below meaningless.
  ASSERT_FALSE(said.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Another range first: the UI document announces only a change.
      CMarloUiDocument other;
      other.Properties()->SetTimelineTicks(1, 2);
    }
    // Cleared after the range in between was set, so only what this case prints is counted.
    host.ClearPrinted();
    {
      CMarloUiDocument other;
      other.Properties()->SetTimelineTicks(c.start, c.end);
    }
    double start = 0, end = 0;
    window->GetDisplayRange(start, end);
    EXPECT_DOUBLE_EQ(c.shownStart, start);
    EXPECT_DOUBLE_EQ(c.shownEnd, end);
    EXPECT_EQ(c.ticks, TicksEdit().GetIntegerValue());
    // Read again by the next refresh: nothing more is said.
    window->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
    // Every bit is set, so the stored range is read a second time; the notice must not be repeated
    // for a value already reported.
    window->DeferredRefresh();
    window->GetDisplayRange(start, end);
    EXPECT_DOUBLE_EQ(c.shownStart, start);
    const std::wstring printed = host.Printed();
    const std::size_t at = printed.find(said);
    EXPECT_EQ(c.said, at != std::wstring::npos) << printed;
    if (at != std::wstring::npos) {
      // The first and the last place where the notice is found are the same, so it was printed
      // exactly once.
      EXPECT_EQ(at, printed.rfind(said)) << printed;
    }
    // What is stored stays as it was.
    UiRange(start, end);
    // Compared exactly: the window corrects only what it shows and must not write the corrected
    // range back into the model.
    EXPECT_EQ(c.start, start);
    EXPECT_EQ(c.end, end);
  }
}

// ---- Layout

TEST_F(TimelineWindow, LaysItsControlsOutForTheWidthAndMode) {
  // One width and mode, with what must be visible there.
  struct Row {
    int width;
    bool compact;
    int editWidth;      // 0: not checked
    bool xyz[3];        // each edit with its label shown
    bool ik, fit;
  };
  // IK gives way first when the right-hand buttons meet the edits. At 760 the Z edit ends at 189 +
  // 3 * 115 = 534, while IK would start at 690 - 164 = 526, so it is hidden. At 755 the edits
  // shrink to 50 and end at 339, and IK at 521 fits again. At 560 it would start at 326 and goes
  // once more.
  const Row rows[] = {
      {1200, false, 115, {true, true, true}, true, true},
      {760, false, 115, {true, true, true}, false, true},
      {755, false, 50, {true, true, true}, true, true},
      {600, false, 50, {true, true, true}, true, true},
      {560, false, 50, {true, true, true}, false, true},
      {500, false, 50, {true, true, true}, false, true},
      {400, false, 50, {true, true, false}, false, true},
      {300, false, 50, {true, false, false}, false, true},
      {1200, true, 0, {false, false, false}, false, false},
      {500, true, 0, {false, false, false}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << (row.compact ? " compact" : ""));
    // Mode and size are both set for every row, as the window keeps them from the row before.
    window->SetCompactLayout(row.compact);
    SizeWindow(row.width, 120);
    // Asked from the control for this width, so the expected places follow its strips and no
    // height is fixed here.
    const int ideal = Timeline().GetIdealHeight(row.width);
    // The left edge of the Animate button, which is 70 wide and sits at the right border. The
    // right-hand controls are placed back from it, and the timeline ends 5 before it.
    const int a = row.width - 70;
    EXPECT_EQ(CRect(a, 0, row.width, row.compact ? ideal : 120), RectOf(kAnimate));
    CRect control;
    Timeline().GetWindowRect(&control);
    window->ScreenToClient(&control);
    EXPECT_EQ(CRect(0, 0, row.width - 75, ideal), control);
    EXPECT_TRUE(Shows(kAnimate));
    // The 30 is the row of buttons below the timeline: a gap of 5 and a button height of 25.
    EXPECT_EQ(row.compact ? ideal : ideal + 30, window->IdealHeight());
    for (UINT id : {kPlay, kStop, kPosition, kRotation, kScale, kTicksEdit, kTicksLabel})
      EXPECT_EQ(!row.compact, Shows(id)) << id;
    const UINT edits[] = {kXEdit, kYEdit, kZEdit}, labels[] = {kXLabel, kYLabel, kZLabel};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(row.xyz[i], Shows(edits[i])) << i;
      EXPECT_EQ(row.xyz[i], Shows(labels[i])) << i;
    }
    EXPECT_EQ(row.ik, Shows(kIk));
    EXPECT_EQ(row.fit, Shows(kFit));
    // Compact mode hides that row, so the places of its controls are not checked.
    if (row.compact) continue;

    // From the left each label is 15 wide, its edit w, with 2 between the pairs. With w = 50 the
    // edits lie at 155 .. 205, 222 .. 272 and 289 .. 339.
    const int y = ideal + 5, w = row.editWidth;
    EXPECT_EQ(CRect(0, y, 25, y + 25), RectOf(kPlay));
    EXPECT_EQ(CRect(25, y, 50, y + 25), RectOf(kStop));
    EXPECT_EQ(CRect(60, y, 85, y + 25), RectOf(kPosition));
    EXPECT_EQ(CRect(85, y, 110, y + 25), RectOf(kRotation));
    EXPECT_EQ(CRect(110, y, 135, y + 25), RectOf(kScale));
    EXPECT_EQ(CRect(140, y, 155, y + 20), RectOf(kXLabel));
    EXPECT_EQ(CRect(155, y, 155 + w, y + 20), RectOf(kXEdit));
    EXPECT_EQ(CRect(157 + w, y, 172 + w, y + 20), RectOf(kYLabel));
    EXPECT_EQ(CRect(172 + w, y, 172 + 2 * w, y + 20), RectOf(kYEdit));
    EXPECT_EQ(CRect(174 + 2 * w, y, 189 + 2 * w, y + 20), RectOf(kZLabel));
    EXPECT_EQ(CRect(189 + 2 * w, y, 189 + 3 * w, y + 20), RectOf(kZEdit));
    EXPECT_EQ(CRect(a - 110, y, a - 60, y + 20), RectOf(kTicksLabel));
    EXPECT_EQ(CRect(a - 65, y, a - 5, y + 20), RectOf(kTicksEdit));
    // Counted from the right: at width 1200 a is 1130, so Fit lies at 992 .. 1017 and IK at 966 ..
    // 991, one apart.
    EXPECT_EQ(CRect(a - 138, y, a - 113, y + 25), RectOf(kFit));
    EXPECT_EQ(CRect(a - 164, y, a - 139, y + 25), RectOf(kIk));
  }
}

TEST_F(TimelineWindow, IdealHeightBeforeTheControlsExistAndTheStoredCompactLayout) {
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    // Written before the dialog is constructed, since the layout is expected right after
    // construction. The 7 shows that any value but 0 counts as compact.
    ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, marloui_testing::kProductKey,
                                           L"TimelineCompactMode", compact ? 7 : 0));
    {
      // Never created as a window, so it has no controls to measure and must answer with heights
      // of its own.
      CMarloTimelineDlg unmade;
      EXPECT_EQ(compact, unmade.IsCompactLayout());
      EXPECT_EQ(compact ? 55 : 85, unmade.IdealHeight());
      unmade.SetCompactLayout(!compact);
    }
    DWORD stored = 99;
    ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, marloui_testing::kProductKey,
                                          L"TimelineCompactMode", stored));
    // The layout was switched to the opposite one, so the run that started compact must find 0 and
    // the other exactly 1.
    EXPECT_EQ(compact ? 0u : 1u, stored);
  }
}

TEST_F(TimelineWindow, TheBarIsNeverNarrowerThan560AndTakesTheWindowsHeight) {
  CMarloTimelineDockBar& bar = Bar();
  CRect borders;
  // The bar's height is its borders plus the window's ideal height, and the borders depend on the
  // side where it is docked.
  bar.CalculateNCBorders(borders, bar.DockLocation());
  // 559 and 560 lie on either side of the minimum width; 100 is far below it and 900 well above.
  for (int length : {100, 559, 560, 900}) {
    SCOPED_TRACE(length);
    const CSize size = bar.CalcDynamicLayout(length, LM_HORZ | LM_HORZDOCK);
    EXPECT_GE(size.cx, 560);
    EXPECT_EQ(borders.top + borders.bottom + window->IdealHeight(), size.cy);
  }
  EXPECT_EQ(bar.ContentHeight(), bar.CalcFixedLayout(TRUE, TRUE).cy);

  // Docked, the site gives the bar its new height.
  CRect docked;
  bar.GetWindowRect(&docked);
  window->SetCompactLayout(true);
  CRect compact;
  bar.GetWindowRect(&compact);
  // Compact mode takes away the 30 of the button row. The bottom edge stays at the frame's edge,
  // so it is the top that moves.
  EXPECT_EQ(docked.Height() - 30, compact.Height());
  EXPECT_EQ(docked.bottom, compact.bottom);
  window->SetCompactLayout(false);
}

TEST_F(TimelineWindow, AFloatingBarIsFloatedAgainAtItsPlaceWithTheNewHeight) {
  CMarloTimelineDockBar& bar = Bar();
  bar.ToggleDocking();
  ASSERT_TRUE(bar.IsFloating());
  // While the bar floats, this is the small frame around it, and its rectangle is the one the user
  // sees.
  CFrameWnd* frame = bar.GetDockingFrame();
  ASSERT_NE(nullptr, frame);
  CRect before;
  frame->GetWindowRect(&before);
  EXPECT_GE(before.Width(), 560);

  window->SetCompactLayout(true);
  CRect after;
  // The same frame is measured again: its top left corner and width must be kept and only the
  // height may shrink.
  frame->GetWindowRect(&after);
  EXPECT_EQ(before.TopLeft(), after.TopLeft());
  EXPECT_EQ(before.Width(), after.Width());
  EXPECT_EQ(before.Height() - 30, after.Height());
  CRect client;
  window->GetClientRect(&client);
  // The new height has to arrive at the window itself, with no strip left over and nothing cut
  // off.
  EXPECT_EQ(window->IdealHeight(), client.Height());
}

// ---- Ticks and ranges

TEST_F(TimelineWindow, ASliderDragScrubsInPreviewModeAsOneUndoStep) {
  const int records = host.Doc().UndoRecordCount();
  // The case calls the slider's notifications itself, in the order a real drag gives them. Preview
  // mode must be on from the start, before the first move.
  Timeline().OnSliderDragStarted(0);
  EXPECT_TRUE(PreviewMode());
  Timeline().OnSliderDragged(10.5);
  Timeline().OnSliderDragged(20.25);
  {
    Marlo2SDK::CMarloDocument document;
    // While dragging, the document takes the fraction; the whole tick comes only with the release.
    EXPECT_DOUBLE_EQ(20.25, document.DocumentProperties()->CurrentTickAsDouble());
  }
  // The release: the whole tick first, then the end of the drag.
  Timeline().SetCurrentTick(20, false);
  // With false SetCurrentTick moves the control without telling the window, so the notification is
  // given by hand. With true, as further down, the control reports the change itself.
  Timeline().OnCurrentTickChanged(20, ZVKQvTimeline::CTimeline::kReasonDragMoved);
  Timeline().OnSliderDragEnded();
  EXPECT_FALSE(PreviewMode());
  EXPECT_EQ(20, DocumentTick());
  // The start, both moves and the release make one record together, closed by the end of the drag.
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  EXPECT_EQ(Text(4122), host.Doc().NewestUndoRecordName());

  // A single tick change is a step of its own.
  Timeline().SetCurrentTick(30, true);
  EXPECT_EQ(30, DocumentTick());
  EXPECT_EQ(records + 2, host.Doc().UndoRecordCount());
  EXPECT_EQ(Text(4122), host.Doc().NewestUndoRecordName());
}

TEST_F(TimelineWindow, ATickGestureIsOneUndoStep) {
  const int records = host.Doc().UndoRecordCount();
  // Opens one step around what follows. The two tick changes, each a step of its own outside a
  // gesture, join it, and the record takes the gesture's name instead of theirs.
  Timeline().OnViewChangeStarted();
  Timeline().SetCurrentTick(3, true);
  Timeline().SetCurrentTick(4, true);
  Timeline().OnViewChangeEnded();
  EXPECT_EQ(4, DocumentTick());
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  EXPECT_EQ(Text(4402), host.Doc().NewestUndoRecordName());
}

TEST_F(TimelineWindow, TheTicksEditSetsTheDisplayedLengthFromItsStart) {
  window->SetDisplayRange(20, 60);
  // Counts both ends: 60 - 20 + 1 = 41.
  EXPECT_EQ(41, TicksEdit().GetIntegerValue());

  // Ten ticks from the kept start 20 end at 20 + 10 - 1 = 29. The 1 returned says that the message
  // came from one of the window's edits.
  EXPECT_EQ(1, CommitTicks(10));
  double start = 0, end = 0;
  window->GetDisplayRange(start, end);
  EXPECT_DOUBLE_EQ(20, start);
  EXPECT_DOUBLE_EQ(29, end);
  UiRange(start, end);
  EXPECT_DOUBLE_EQ(20, start);
  EXPECT_DOUBLE_EQ(29, end);
  EXPECT_EQ(10, TicksEdit().GetIntegerValue());

  // Never below two ticks.
  EXPECT_EQ(1, CommitTicks(1));
  window->GetDisplayRange(start, end);
  // A count of 1 is raised to 2, which gives 20 .. 21, and the edit is corrected to show what was
  // really set.
  EXPECT_DOUBLE_EQ(21, end);
  EXPECT_EQ(2, TicksEdit().GetIntegerValue());

  // Shown empty: nothing happens.
  TicksEdit().SetUndefined(true);
  // Sent by hand, because CommitTicks would first put a number into the edit and it would no
  // longer be empty.
  ZVKNumberEditOperation none{CZVKNumberEdit::kNoOperation, 0};
  EXPECT_EQ(1, window->SendMessage(CZVKNumberEdit::ChangedMessage(),
                                   reinterpret_cast<WPARAM>(&none),
                                   reinterpret_cast<LPARAM>(TicksEdit().GetSafeHwnd())));
  window->GetDisplayRange(start, end);
  EXPECT_DOUBLE_EQ(21, end);
  // A message from no edit of the window is refused.
  EXPECT_EQ(0, window->SendMessage(CZVKNumberEdit::ChangedMessage(),
                                   reinterpret_cast<WPARAM>(&none),
                                   reinterpret_cast<LPARAM>(Control(kPlay).GetSafeHwnd())));
}

TEST_F(TimelineWindow, FitShowsTheAnimationLimitsAndBringsTheTickInside) {
  SetLimits(10, 50);
  // Brings the new limits into the control before the button is pressed.
  window->SetDirty(true, CMarloTimelineDlg::kDirtyFromDocument);
  window->DeferredRefresh();
  // Much wider than the limits, so pressing Fit has something to change.
  window->SetDisplayRange(0, 200);
  ClickButton(kFit);
  double start = 0, end = 0;
  window->GetDisplayRange(start, end);
  EXPECT_DOUBLE_EQ(10, start);
  EXPECT_DOUBLE_EQ(50, end);
  // Tick 0 lay before the new start and is moved to the nearest limit, 10, in the control and in
  // the document alike. Further down, 70 lies past the stop and comes back to 50.
  EXPECT_EQ(10, Timeline().CurrentTickInt());
  EXPECT_EQ(10, DocumentTick());

  Timeline().SetCurrentTick(70, true);
  ClickButton(kFit);
  EXPECT_EQ(50, DocumentTick());
  EXPECT_EQ(50, window->LastTick());
  window->SetDisplayRange(0, 200);
  // LastTick follows the end of the displayed range, not the stop limit, which is still 50.
  EXPECT_EQ(200, window->LastTick());
}

TEST_F(TimelineWindow, TheIkAndAnimateButtonsSwitchTheDocumentInAnUndoStepEach) {
  // Opens a new document handle on each call, so the value is read afresh and no handle stays open
  // over a button press.
  auto ik = [] {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->IkEnabled();
  };
  auto animate = [] {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->AnimateMode();
  };
  const int records = host.Doc().UndoRecordCount();
  // The state to start from is not assumed, only that the button already shows it.
  const bool ikBefore = ik();
  EXPECT_EQ(ikBefore, dynamic_cast<CButtonST&>(Control(kIk)).GetCheck() != 0);
  // The second press must bring the first state back and still make a record of its own.
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    ClickButton(kIk);
    EXPECT_EQ(press == 1 ? !ikBefore : ikBefore, ik());
    EXPECT_EQ(records + press, host.Doc().UndoRecordCount());
    EXPECT_EQ(Text(4144), host.Doc().NewestUndoRecordName());
  }

  ASSERT_FALSE(animate());
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    PressAnimate();
    EXPECT_EQ(press == 1, animate());
    EXPECT_EQ(press == 1, Timeline().IsAnimateMode());
    // The two IK presses already made two records, so the first Animate press brings the count to
    // records + 3.
    EXPECT_EQ(records + 2 + press, host.Doc().UndoRecordCount());
    EXPECT_EQ(Text(4108), host.Doc().NewestUndoRecordName());
  }
}

// ---- A picture for a person

TEST_F(TimelineWindow, APictureShowsTheSelectedBoxsStrongMarkers) {
  KeyedBox({0, 33, 66, 99}, true);
  window->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
  window->DeferredRefresh();
  std::filesystem::create_directories(MARLOUI_LOOK_DIR);
  const std::string picture = std::string(MARLOUI_LOOK_DIR) + "/timeline-window.png";
  // Removes the picture of an earlier run, so the file read below must come from this capture; a
  // missing file is no error here.
  std::filesystem::remove(picture);
  const HWND bar = orvex::FindWindowByTitleOrClass(L"Timeline");
  // The search goes by title, so make sure that it found the bar and not some other window called
  // the same.
  ASSERT_EQ(Bar().GetSafeHwnd(), bar);
  ASSERT_TRUE(orvex::CaptureWindowToPng(bar, std::filesystem::path(picture).wstring()));
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture, image, &error)) << error;
  // Loose lower bounds that catch an empty or cut capture; whether the markers look right is left
  // to the person viewing the picture.
  EXPECT_GT(image.width, 560);
  EXPECT_GT(image.height, 80);
}

}  // namespace
