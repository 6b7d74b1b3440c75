// The timeline window's items of the control's options menu: what the menu
// holds (ids, texts, checks) in each state, and what each item does when the
// control hands the choice back with the tick under the cursor. The menu is
// shown as a person meets it (a right click's menu answered through the
// user-input source) and, for the items' effects, through the control's hook.

#include <afx.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexUiDockBarManager.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CZVKNumberEdit.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "commands/CMarloTimelineCmds.h"
#include "dialogs/CMarloValueDlgs.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloAddKeyframeMenu.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::IMarloDocumentProperties;

constexpr int kFirst = 1;
// The window's items by offset from the first id.
enum : int {
  kCompactLayout = 0,
  kCompactRows = 1,
  kDisplayRange = 2,
  kInsertTicks = 3,
  kDeleteTicks = 4,
  kPlayPause = 5,
  kStop = 6,
  kSetCurrentTick = 7,
  kFit = 8,
  kCurveEditor = 9,
  kEntityLimits = 10,
  kLooping = 11,
};
constexpr int kSeparator = 0;
constexpr int kPopup = -1;

std::wstring Text(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

// One item of a menu as a person sees it.
struct Item {
  int id;  // kSeparator, kPopup or the command id
  std::wstring text;
  bool checked;
};

std::vector<Item> Items(const CMenu& menu) {
  std::vector<Item> items;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
    CString text;
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    int id = static_cast<int>(menu.GetMenuItemID(i));
    if ((state & MF_POPUP) != 0) id = kPopup;
    items.push_back({id, text.GetString(), (state & MF_CHECKED) != 0});
  }
  return items;
}

// A right click on the timeline's marker area at the tick: the control's
// options menu, asked through the user-input source.
void RightClick(CMarloTimelineCtrl& timeline, int tick) {
  const CPoint point(timeline.TickToX(tick), timeline.GetMarkerAreaRect().CenterPoint().y);
  timeline.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
  timeline.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

std::vector<int> Ids(const std::vector<Item>& items) {
  std::vector<int> ids;
  for (const Item& item : items) ids.push_back(item.id);
  return ids;
}

const Item* Find(const std::vector<Item>& items, int id) {
  for (const Item& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// The one-number dialog of the menus: what it showed, and the number typed
// (none: it is cancelled).
struct NumberDialog {
  std::wstring caption;
  std::wstring prompt;
  double minimum = 0;
  double maximum = 0;
  int shown = 0;
};

void AnswerNumberDialog(NumberDialog& seen, int typed, bool ok = true) {
  orvex::QueueUserDialogActions([&seen, typed, ok](HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    seen.caption = text;
    GetWindowTextW(GetDlgItem(window, CMarloEditBoxDlg::kPrompt), text, 256);
    seen.prompt = text;
    auto* edit = dynamic_cast<CZVKNumberEdit*>(
        CWnd::FromHandlePermanent(GetDlgItem(window, CMarloEditBoxDlg::kEdit)));
    EXPECT_NE(nullptr, edit);
    if (edit == nullptr) return std::wstring(L"Cancel");
    seen.minimum = edit->GetMinimum();
    seen.maximum = edit->GetMaximum();
    seen.shown = edit->GetIntegerValue();
    if (ok) edit->SetValue(typed);
    return std::wstring(ok ? L"OK" : L"Cancel");
  });
}

// The clock is virtual before the host and the window exist, so that the
// playback timer runs on it; GDI+ is up for the control's painting.
class VirtualClockAndGdiplus : private marloui_testing::GdiplusSession {
 protected:
  orvex::VirtualClockScope clock{100000};
};

class TimelineOptionsMenu : protected VirtualClockAndGdiplus,
                            public marloui_testing::UiManagerTest {
 protected:
  TimelineOptionsMenu() {
    window = MarloUI().TimelineDlg();
    EXPECT_NE(nullptr, window);
    if (window == nullptr) return;
    {
      CMarloDocument document;
      document.Animate();
      IMarloDocumentProperties& p = *document.DocumentProperties();
      p.SetAnimateMode(false);
      p.SetCurrentTick(0);
      p.SetAnimationLength(10);
      p.AnimationProperties()->SetStartTick(0);
      p.AnimationProperties()->SetStopTick(99);
    }
    window->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
    window->DeferredRefresh();
    window->SetDisplayRange(0, 99);
  }
  ~TimelineOptionsMenu() override { orvex::ResetUserInput(); }

  CMarloTimelineCtrl& Timeline() const { return *window->TimelineCtrl(); }

  // The options menu as the control builds it at the tick; the add-keyframe
  // pop-up it made is freed by the dismissal the caller hands back.
  std::vector<Item> MenuItems(int tick = 40) {
    CMenu menu;
    menu.CreatePopupMenu();
    Timeline().AppendOptionsMenu(&menu, kFirst, 4000, tick);
    std::vector<Item> items = Items(menu);
    Timeline().OnOptionsCommand(0, kFirst, tick);
    return items;
  }

  // The item's effect, as the control hands it back.
  void Choose(int item, int tick = 40) { window->OnOptionsMenuCommand(kFirst + item, kFirst, tick); }

  static IMarloDocumentProperties& Properties(CMarloDocument& document) {
    return *document.DocumentProperties();
  }
  static bool Looping() {
    CMarloDocument document;
    return Properties(document).LoopEnabled();
  }
  static bool EntityLimits() {
    CMarloDocument document;
    return Properties(document).EntityAnimationLimitsEnabled();
  }
  static int Tick() {
    CMarloDocument document;
    return Properties(document).CurrentTick();
  }
  static void SetLooping(bool on) {
    CMarloDocument document;
    Properties(document).SetLoopEnabled(on);
  }
  static void SetEntityLimits(bool on) {
    CMarloDocument document;
    Properties(document).SetEntityAnimationLimitsEnabled(on);
  }
  static bool CurveEditorShown() {
    return OrvexDockBarManager().IsDockBarVisible(CMarloUI::kCurveEditorDockBarId);
  }
  static void ShowCurveEditor(bool show) {
    OrvexDockBarManager().ShowDockBar(CMarloUI::kCurveEditorDockBarId, show, false);
  }

  // A box keyed at the ticks.
  GUID KeyedBox(const std::vector<int>& ticks) {
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box");
    EXPECT_NE(nullptr, box);
    Marlo2SDK::CMarloSmartObject handle(box);
    handle.Animate();
    for (int tick : ticks) handle.Keyframes()->AddKeyframe(tick);
    return box->ModelObjectId();
  }
  static std::vector<int> KeyframeTicks(const GUID& id) {
    Marlo2SDK::CMarloSmartObject handle(id);
    XG_SimpleArray<int> ticks;
    handle.Keyframes()->KeyframeTicks(GUID{}, ticks, true);
    return std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count());
  }

  int NewRecords() const { return host.Doc().UndoRecordCount() - records; }
  void CountRecordsFromHere() { records = host.Doc().UndoRecordCount(); }
  std::wstring NewestRecord() const { return host.Doc().NewestUndoRecordName(); }

  marloui_testing::UndoRecordKeeper keeper;
  // The plug-in's commands the menu runs, registered with the host as the
  // loaded plug-in has them.
  CMarloTimelineInsertTicksCmd insertTicks;
  CMarloTimelineDeleteTicksCmd deleteTicks;
  CMarloTimelineDisplayRangeCmd displayRange;
  CMarloTimelineDlg* window = nullptr;
  int records = 0;
};

TEST_F(TimelineOptionsMenu, ItemsAndChecksFollowTheWindowAndTheDocument) {
  ASSERT_NE(nullptr, window);
  // The order of the menu, whatever the state: the window's twelve items,
  // the add-keyframe pop-up between separators, then the control's own.
  const std::vector<int> order = {1, 2, kSeparator, 3, 4, 5, 6, 7, 8, 9, kSeparator, 10,
                                  kSeparator, 11, 12, kSeparator, kPopup, kSeparator, 5000, 5001};
  struct Case {
    const char* what;
    bool compactLayout, compactRows, playPressed, curveEditor, entityLimits, looping;
  };
  const Case cases[] = {
      {"all off", false, false, false, false, false, false},
      {"all on", true, true, true, true, true, true},
      {"layouts only", true, true, false, false, false, false},
      {"document switches only", false, false, false, false, true, true},
      {"play pressed and the curve editor shown", false, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->SetCompactLayout(c.compactLayout);
    Timeline().SetCompactMode(c.compactRows);
    window->PlayButton().SetCheck(c.playPressed ? 1 : 0);
    ShowCurveEditor(c.curveEditor);
    SetEntityLimits(c.entityLimits);
    SetLooping(c.looping);

    const std::vector<Item> items = MenuItems();
    EXPECT_EQ(order, Ids(items));
    struct Expected {
      int item;
      UINT text;
      bool checked;
    };
    const Expected expected[] = {
        {kCompactLayout, 4114, c.compactLayout},
        {kCompactRows, 4115, c.compactRows},
        {kDisplayRange, 4116, false},
        {kInsertTicks, 4132, false},
        {kDeleteTicks, 4133, false},
        {kPlayPause, c.playPressed ? 4107u : 4117u, false},
        {kStop, 4118, false},
        {kSetCurrentTick, 4119, false},
        {kFit, 4128, false},
        {kCurveEditor, 4147, c.curveEditor},
        {kEntityLimits, 4120, c.entityLimits},
        {kLooping, 4121, c.looping},
    };
    for (const Expected& e : expected) {
      const Item* item = Find(items, kFirst + e.item);
      ASSERT_NE(nullptr, item) << e.item;
      EXPECT_EQ(Text(e.text), item->text) << e.item;
      EXPECT_EQ(e.checked, item->checked) << e.item;
    }
    const auto popup = std::find_if(items.begin(), items.end(),
                                    [](const Item& item) { return item.id == kPopup; });
    ASSERT_NE(items.end(), popup);
    EXPECT_EQ(Text(10800), popup->text);
  }
  window->PlayButton().SetCheck(0);
  ShowCurveEditor(false);
}

TEST_F(TimelineOptionsMenu, ARightClickAsksWithEveryItemAndCarriesOutTheChoiceAtItsTick) {
  ASSERT_NE(nullptr, window);
  const GUID box = KeyedBox({5, 30, 50});
  SetLooping(false);
  struct Case {
    const char* what;
    std::wstring answer;
    bool looping;
    std::vector<int> ticks;
  };
  // The insert dialog is answered with 4: keyframes from the clicked tick on
  // move up by 4.
  const Case cases[] = {
      {"looping by its text", Text(4121), true, {5, 30, 50}},
      {"dismissed", L"", true, {5, 30, 50}},
      {"insert ticks by its id", L"4", true, {5, 34, 54}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvex::ResetUserInput();
    if (!c.answer.empty()) orvex::QueueUserTextAnswer(c.answer);
    NumberDialog seen;
    AnswerNumberDialog(seen, 4);
    CountRecordsFromHere();
    RightClick(Timeline(), 20);

    EXPECT_EQ(c.looping, Looping());
    EXPECT_EQ(c.ticks, KeyframeTicks(box));
    // The add-keyframe pop-up lives only while its menu is handled.
    EXPECT_EQ(nullptr, window->AddKeyframeMenu());
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(orvex::UserQuestionKind::PopupMenu, log[0].question.kind);
    const std::vector<int>& choices = log[0].question.choices;
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 5000, 5001}) {
      EXPECT_NE(choices.end(), std::find(choices.begin(), choices.end(), id)) << id;
    }
  }
}

TEST_F(TimelineOptionsMenu, InsertAndDeleteTicksPassTheTickAndTheCountAsEnteredOrNegated) {
  ASSERT_NE(nullptr, window);
  struct Case {
    const char* what;
    int item;
    bool ok;
    int typed;
    std::vector<int> ticks;
  };
  // Keyframes at 5, 12 and 20, the menu opened at tick 10.
  const Case cases[] = {
      {"insert 5", kInsertTicks, true, 5, {5, 17, 25}},
      {"delete 5", kDeleteTicks, true, 5, {5, 7, 15}},
      {"insert cancelled", kInsertTicks, false, 5, {5, 12, 20}},
      {"delete cancelled", kDeleteTicks, false, 5, {5, 12, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID box = KeyedBox({5, 12, 20});
    NumberDialog seen;
    AnswerNumberDialog(seen, c.typed, c.ok);
    CountRecordsFromHere();
    Choose(c.item, 10);
    EXPECT_EQ(c.ticks, KeyframeTicks(box));
    EXPECT_EQ(Text(c.item == kInsertTicks ? 4134 : 4135), seen.caption);
    EXPECT_EQ(Text(4136), seen.prompt);
    EXPECT_EQ(1, seen.shown);
    EXPECT_EQ(1.0, seen.minimum);
    EXPECT_EQ(1, NewRecords());
    EXPECT_EQ(Text(4129), NewestRecord());
    host.Doc().DeleteObject(host.Doc().LookupObject(box));
  }
}

TEST_F(TimelineOptionsMenu, SetCurrentTickOffersUpToTheLastTickAndLeavesTheSameTickAlone) {
  ASSERT_NE(nullptr, window);
  struct Case {
    const char* what;
    double displayedEnd;
    bool ok;
    int typed;
    int tick;
  };
  // The document's tick is 12; the animation limits end at 99.
  const Case cases[] = {
      {"a new tick", 99, true, 30, 30},
      {"beyond the limits, within the displayed end", 250, true, 200, 200},
      {"the same tick", 99, true, 12, 12},
      {"cancelled", 99, false, 40, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      CMarloDocument document;
      Properties(document).SetCurrentTick(12);
    }
    window->SetDisplayRange(0, c.displayedEnd);
    NumberDialog seen;
    AnswerNumberDialog(seen, c.typed, c.ok);
    CountRecordsFromHere();
    const int redraws = host.Doc().DeferredRedrawCount();
    Choose(kSetCurrentTick);
    EXPECT_EQ(c.tick, Tick());
    EXPECT_EQ(Text(4130), seen.caption);
    EXPECT_EQ(Text(4131), seen.prompt);
    EXPECT_EQ(12, seen.shown);
    EXPECT_EQ(0.0, seen.minimum);
    EXPECT_EQ(static_cast<double>(window->LastTick()), seen.maximum);
    EXPECT_EQ(1, NewRecords());
    EXPECT_EQ(Text(4122), NewestRecord());
    // The record is there either way (the tick is no stored data); only a
    // changed tick poses the scene again.
    EXPECT_EQ(c.tick != 12, host.Doc().DeferredRedrawCount() != redraws);
  }
}

TEST_F(TimelineOptionsMenu, SwitchesTurnOverAndTheDocumentOnesAreUndoSteps) {
  ASSERT_NE(nullptr, window);
  struct Case {
    const char* what;
    int item;
    std::function<bool()> state;
    UINT record;  // 0: no undo record
  };
  const Case cases[] = {
      {"compact layout", kCompactLayout, [this] { return window->IsCompactLayout(); }, 0},
      {"compact rows", kCompactRows, [this] { return Timeline().IsCompactMode(); }, 0},
      {"curve editor", kCurveEditor, [] { return CurveEditorShown(); }, 0},
      {"entity loop ranges", kEntityLimits, [] { return EntityLimits(); }, 4123},
      {"document looping", kLooping, [] { return Looping(); }, 4108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool before = c.state();
    for (bool expected : {!before, before}) {
      CountRecordsFromHere();
      Choose(c.item);
      EXPECT_EQ(expected, c.state());
      EXPECT_EQ(c.record != 0 ? 1 : 0, NewRecords());
      if (c.record != 0) {
        EXPECT_EQ(Text(c.record), NewestRecord());
      }
    }
    if (c.record != 0) {
      // Undo puts the switch back.
      Choose(c.item);
      EXPECT_TRUE(host.Doc().Undo());
      EXPECT_EQ(before, c.state());
    }
  }
  ShowCurveEditor(false);
}

TEST_F(TimelineOptionsMenu, PlaybackFitAndTheDisplayRangeCommandAreTheWindowsOwn) {
  ASSERT_NE(nullptr, window);
  // Play: the play pop-up runs for a second, then its own play button pauses
  // on a whole tick (10 ticks a second over 0..99 in 10 s).
  orvex::QueueUserPause(1000);
  orvex::QueueUserDialogActions([](HWND) { return std::wstring(L"1193"); });
  Choose(kPlayPause);
  EXPECT_EQ(10, Tick());
  EXPECT_EQ(0, window->PlayButton().GetCheck());

  // Pause, with the button pressed: released.
  window->PlayButton().SetCheck(1);
  Choose(kPlayPause);
  EXPECT_EQ(0, window->PlayButton().GetCheck());

  // Stop: back to the start of the animation limits, as a playback record.
  CountRecordsFromHere();
  Choose(kStop);
  EXPECT_EQ(0, Tick());
  EXPECT_EQ(1, NewRecords());
  EXPECT_EQ(Text(4106), NewestRecord());

  // Fit: the displayed range becomes the animation limits.
  window->SetDisplayRange(30, 60);
  Choose(kFit);
  double start = 0, end = 0;
  window->GetDisplayRange(start, end);
  EXPECT_EQ(0.0, start);
  EXPECT_EQ(99.0, end);

  // The display range command runs with its dialog (interactive).
  orvex::ResetUserInput();
  std::wstring caption;
  orvex::QueueUserDialogActions([&caption](HWND dialog) {
    wchar_t text[256] = {};
    GetWindowTextW(dialog, text, 256);
    caption = text;
    return std::wstring(L"Cancel");
  });
  Choose(kDisplayRange);
  EXPECT_EQ(Text(4204), caption);
  window->GetDisplayRange(start, end);
  EXPECT_EQ(99.0, end);
}

}  // namespace
