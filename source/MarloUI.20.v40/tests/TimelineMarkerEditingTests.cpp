// Keyframe and limit marker editing on the timeline window of the initialised
// UI, with the real core: gestures played into the control as input events
// on the virtual clock (drags, Ctrl-drags, drops outside the strips, right
// and double clicks), the markers' menus and the move and copy dialog
// answered through the user-input source, and what each leaves in the
// keyframes, the undo records and the keyframe selection.

#include <afx.h>
#include <gdiplus.h>

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandManager.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexLight.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Input.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "CMarloObject.h"
#include "CZVKNumberEdit.h"
#include "HostCommandLog.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKQvTimelineLayout.h"
#include "dialogs/CMarloValueDlgs.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloEntity;
using ZVKQvTimeline::CMarker;
using ZVKQvTimeline::CStrip;
namespace Ids = Marlo2SDK::MarloPropertyIds;
namespace input = orvex::input;
using Ticks = std::vector<int>;
using marloui_testing::CommandLog;
using marloui_testing::Pump;
using marloui_testing::StandInCommand;

std::wstring Text(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

// A property keyed at each keyframe a case makes, one per keyframe in turn,
// so that a merge shows as a keyframe holding two.
const GUID kKeyedProperties[] = {Ids::TranslationX, Ids::TranslationY, Ids::TranslationZ,
                                 Ids::RotationX};

// Counts the core's keyframe commits.
class KeyframeCommits : public Marlo2SDK::CMarloEventSink {
 public:
  KeyframeCommits() { RegisterSink(true); }
  ~KeyframeCommits() override { RegisterSink(false); }
  void OnEntityKeyframesChanged(const UUID&, const Marlo2SDK::IMarloKeyframes&,
                                const Marlo2SDK::IMarloKeyframes&,
                                const CMarloEntity::eEntityType&) override {
    ++count;
  }
  int count = 0;
};

class TimelineMarkerEditing : private marloui_testing::GdiplusSession,
                              public marloui_testing::UiManagerTest {
 protected:
  TimelineMarkerEditing() {
    window = MarloUI().TimelineDlg();
    EXPECT_NE(nullptr, window);
    if (window == nullptr) return;
    input::ResetInput();
    {
      Marlo2SDK::CMarloDocument document;
      document.Animate();
      document.DocumentProperties()->SetAnimateMode(false);
      document.DocumentProperties()->SetCurrentTick(0);
      document.DocumentProperties()->AnimationProperties()->SetStartTick(0);
      document.DocumentProperties()->AnimationProperties()->SetStopTick(99);
    }
    // A control 512 wide over 0..100: 5 pixels a tick in the strips area,
    // until the dock bar lays the window out again.
    window->SetWindowPos(nullptr, 0, 0, 512 + 75, 140, SWP_NOZORDER | SWP_NOMOVE);
    window->SetDisplayRange(0, 100);
    Refresh();
  }
  ~TimelineMarkerEditing() override { input::ResetInput(); }

  CMarloTimelineCtrl& Timeline() const { return *window->TimelineCtrl(); }
  CStrip* Strip(int kind = CMarloEntity::Object) const {
    return Timeline().StripForEntityType(kind);
  }
  void Refresh() {
    window->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
    window->DeferredRefresh();
  }

  // A box keyed at the ticks (each keyframe with a property of its own),
  // selected in the host.
  GUID KeyedBox(const Ticks& ticks, const wchar_t* name = nullptr) const {
    const GUID box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name)->ModelObjectId();
    {
      Marlo2SDK::CMarloObject object(box);
      object.Animate();
      for (std::size_t i = 0; i < ticks.size(); ++i) {
        object.Keyframes()->AddKeyframe(ticks[i])->AddParameter(kKeyedProperties[i % 4]);
      }
    }
    EXPECT_TRUE(host.Doc().LookupObject(box)->Select(true));
    return box;
  }
  static Ticks KeyTicks(const GUID& box) {
    Marlo2SDK::CMarloObject object(box);
    XG_SimpleArray<int> ticks;
    object.Keyframes()->KeyframeTicks(GUID{}, ticks, true);
    return Ticks(ticks.Array(), ticks.Array() + ticks.Count());
  }
  // Whether the keyframe holds the properties keyed at the listed positions
  // of the box's keyframes (KeyedBox's order).
  static bool Holds(const GUID& box, int tick, const std::vector<int>& keyedAt) {
    Marlo2SDK::CMarloObject object(box);
    Marlo2SDK::IMarloKeyframe* keyframe = object.Keyframes()->Keyframe(tick);
    if (keyframe == nullptr) return false;
    for (int index : keyedAt) {
      if (keyframe->Parameter(kKeyedProperties[index % 4]) == nullptr) return false;
    }
    return true;
  }
  // The ticks of the box in the UI's keyframe selection.
  static Ticks SelectedTicks(const GUID& box) {
    Ticks ticks;
    const CMarloKeyframeSelectionStorage& storage = *MarloUI().KeyframeSelectionStorage();
    for (int tick = 0; tick <= 100; ++tick) {
      if (storage.IsSelected(box, tick)) ticks.push_back(tick);
    }
    return ticks;
  }

  // ---- Input on the control

  POINT At(CPoint point) const {
    return input::OnWindow(Timeline().GetSafeHwnd(), point.x, point.y);
  }
  static CPoint Centre(const CRect& rect) {
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  static CPoint PointOf(const CMarker* marker) {
    CRect rect;
    marker->GetRect(rect);
    return Centre(rect);
  }
  CPoint MarkerPoint(int tick, int kind = CMarloEntity::Object) const {
    const CMarker* marker = Strip(kind)->FindTickMarker(tick);
    EXPECT_NE(nullptr, marker) << "no marker at " << tick;
    return marker != nullptr ? PointOf(marker) : CPoint(0, 0);
  }
  // x of a tick in the strips area, and the ruler band's middle row.
  int X(int tick) const {
    CRect client;
    Timeline().GetClientRect(&client);
    double start = 0, end = 0;
    Timeline().GetDisplayRange(start, end);
    return ZVKQvTimeline::Layout::TickToX(tick, {start, end}, client.Width());
  }
  static constexpr int kRulerY = 24;
  // Pixels of a move by the ticks (the dock bar may have given the window
  // another width than the 5 pixels a tick it began with).
  int Pixels(int ticks) const {
    return static_cast<int>(std::lround(ticks * (X(100) - X(0)) / 100.0));
  }

  void Wait(ULONGLONG milliseconds) {
    orvex::Clock::Advance(milliseconds);
    Pump();
  }
  // Lets the double-click time and the selection's store delay pass.
  void Settle() { Wait(600); }
  void Click(CPoint point, bool ctrl = false) {
    Settle();
    if (ctrl) input::PressKey(VK_CONTROL);
    input::Click(At(point));
    Pump();
    if (ctrl) input::ReleaseKey(VK_CONTROL);
    Pump();
  }
  void RightClick(CPoint point) {
    Settle();
    input::Click(At(point), input::MouseButton::Right);
    Pump();
  }
  void DoubleClick(CPoint point) {
    Settle();
    input::DoubleClick(At(point));
    Pump();
  }
  // Clicks the first marker, Ctrl-clicks the others; the selection is then
  // stored.
  void SelectMarkers(const Ticks& ticks, int kind = CMarloEntity::Object) {
    for (std::size_t i = 0; i < ticks.size(); ++i) Click(MarkerPoint(ticks[i], kind), i > 0);
    Settle();
  }
  void Press(CPoint point) {
    Settle();
    input::PressMouse(input::MouseButton::Left, At(point));
    Pump();
  }
  void MoveTo(CPoint point) {
    input::MoveMouse(At(point));
    Pump();
  }
  void Release(CPoint point) {
    input::ReleaseMouse(input::MouseButton::Left, At(point));
    Pump();
  }
  // A drag from the point by whole ticks, in two steps; with the copy key
  // from the second step to the release; out: released far below the strips.
  void Drag(CPoint from, int ticks, bool copyKey = false, bool out = false) {
    Press(from);
    MoveTo(CPoint(from.x + Pixels(ticks) / 2, from.y));
    if (copyKey) {
      input::PressKey(VK_CONTROL);
      Pump();
    }
    CRect client;
    Timeline().GetClientRect(&client);
    const CPoint to(from.x + Pixels(ticks), out ? client.bottom + 60 : from.y);
    MoveTo(to);
    Release(to);
    if (copyKey) input::ReleaseKey(VK_CONTROL);
    Pump();
  }

  // The pop-up menus asked since the log was last reset: "text (id) | …".
  static std::vector<std::wstring> MenusAsked() {
    std::vector<std::wstring> menus;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.kind == orvex::UserQuestionKind::PopupMenu)
        menus.push_back(record.question.text);
    }
    return menus;
  }
  static std::wstring Item(UINT text, int id) {
    return Text(text) + L" (" + std::to_wstring(id) + L")";
  }

  int Records() const { return host.Doc().UndoRecordCount(); }
  std::wstring NewestRecord() const { return host.Doc().NewestUndoRecordName(); }

  CMarloTimelineDlg* window = nullptr;
  orvex::VirtualClockScope clock{1000};
};

// ---- Keyframe drags

TEST_F(TimelineMarkerEditing, GesturesMoveMergeCopyAndDeleteKeyframesInTheirUndoSteps) {
  struct Row {
    const char* name;
    std::vector<Ticks> boxes;  // each box's keyframes
    Ticks selected;            // markers clicked, Ctrl after the first
    int pressOn;
    int by;  // ticks
    bool copyKey;
    bool out;
    std::vector<Ticks> after;
    int records;
    std::vector<Ticks> selectionAfter;  // empty: not looked at
    int holdsAt;                        // a keyframe to look into, or -1
    std::vector<int> holds;             // what it holds: positions in the box's first keys
  };
  const Row rows[] = {
      {"10 onto 20 merges",
       {{10, 20, 50}},
       {10},
       10,
       10,
       false,
       false,
       {{20, 50}},
       1,
       {{20}},
       20,
       {0, 1}},
      {"5, 6 right: 6 goes first",
       {{5, 6, 50}, {6}},
       {5, 6},
       6,
       1,
       false,
       false,
       {{6, 7, 50}, {7}},
       1,
       {{6, 7}, {7}},
       -1,
       {}},
      {"5, 6 left: 5 goes first",
       {{5, 6, 50}, {6}},
       {5, 6},
       5,
       -1,
       false,
       false,
       {{4, 5, 50}, {5}},
       1,
       {{4, 5}, {5}},
       -1,
       {}},
      {"Ctrl-drag copies in two steps",
       {{10, 50}},
       {10},
       10,
       10,
       true,
       false,
       {{10, 20, 50}},
       2,
       {{20}},
       -1,
       {}},
      {"from tick 0 always copied",
       {{0, 50}},
       {0},
       0,
       10,
       false,
       false,
       {{0, 10, 50}},
       2,
       {{10}},
       -1,
       {}},
      {"Ctrl-drag left onto its own markers keeps the originals",
       {{10, 20, 50}},
       {10, 20},
       10,
       -10,
       true,
       false,
       {{0, 10, 20, 50}},
       2,
       {{0, 10}},
       20,
       {1}},
      {"Ctrl-drag right onto its own markers keeps the originals",
       {{10, 20, 50}},
       {10, 20},
       10,
       10,
       true,
       false,
       {{10, 20, 30, 50}},
       2,
       {{20, 30}},
       10,
       {0}},
      {"dropped outside: deleted",
       {{10, 20, 50}, {20}},
       {10, 20},
       20,
       3,
       false,
       true,
       {{50}, {}},
       1,
       {},
       -1,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host.Doc().UnselectAll();
    MarloUI().KeyframeSelectionStorage()->RemoveAll();
    std::vector<GUID> boxes;
    for (const Ticks& ticks : row.boxes) boxes.push_back(KeyedBox(ticks));
    Refresh();
    SelectMarkers(row.selected);
    const int records = Records();
    KeyframeCommits commits;

    Drag(MarkerPoint(row.pressOn), row.by, row.copyKey, row.out);

    for (std::size_t b = 0; b < boxes.size(); ++b) {
      EXPECT_EQ(row.after[b], KeyTicks(boxes[b])) << "box " << b;
      if (!row.selectionAfter.empty()) {
        EXPECT_EQ(row.selectionAfter[b], SelectedTicks(boxes[b])) << "box " << b;
      }
    }
    if (row.holdsAt >= 0) {
      EXPECT_TRUE(Holds(boxes[0], row.holdsAt, row.holds));
    }
    EXPECT_EQ(records + row.records, Records());
    EXPECT_EQ(Text(4113), NewestRecord());
    // One commit per entity and undo step.
    EXPECT_EQ(static_cast<int>(boxes.size()) * row.records, commits.count);
    EXPECT_EQ(0u, window->DragEntityCount());
    Marlo2SDK::CMarloDocument document;
    EXPECT_FALSE(document.DocumentProperties()->PreviewMode());
    EXPECT_EQ(nullptr, window->TransactionDocument());
  }
}

TEST_F(TimelineMarkerEditing, DragStepsMoveTheKeyframesLiveButNothingIsCommittedBeforeTheDrop) {
  const GUID box = KeyedBox({10, 40});
  const GUID other = KeyedBox({10});
  Refresh();
  SelectMarkers({10});
  const int records = Records();
  KeyframeCommits commits;

  const CPoint from = MarkerPoint(10);
  Press(from);
  struct Step {
    int x;     // ticks right of the press
    int tick;  // where the handles hold the keyframe
  };
  // Right, further right, and back left past the start.
  for (const Step& step : {Step{4, 14}, Step{12, 22}, Step{-3, 7}}) {
    SCOPED_TRACE(step.x);
    MoveTo(CPoint(from.x + Pixels(step.x), from.y));
    EXPECT_EQ(2u, window->DragEntityCount());
    EXPECT_EQ((Ticks{step.tick, 40}), KeyTicks(box));
    EXPECT_EQ(Ticks{step.tick}, KeyTicks(other));
    EXPECT_EQ(0, commits.count);
    EXPECT_EQ(records, Records());
    Marlo2SDK::CMarloDocument document;
    EXPECT_TRUE(document.DocumentProperties()->PreviewMode());
  }
  MoveTo(CPoint(from.x + Pixels(15), from.y));
  Release(CPoint(from.x + Pixels(15), from.y));
  EXPECT_EQ((Ticks{25, 40}), KeyTicks(box));
  EXPECT_EQ(Ticks{25}, KeyTicks(other));
  EXPECT_EQ(2, commits.count);
  EXPECT_EQ(records + 1, Records());
  EXPECT_EQ(0u, window->DragEntityCount());
  // The whole drag is one undo step back to where it began.
  ASSERT_TRUE(host.Doc().Undo());
  EXPECT_EQ((Ticks{10, 40}), KeyTicks(box));
  EXPECT_EQ(Ticks{10}, KeyTicks(other));
}

// ---- The keyframe markers' menu and the move and copy dialog

TEST_F(TimelineMarkerEditing, TheMoveAndCopyDialogMovesByAnOffsetOrToATickAndMerges) {
  struct Row {
    const char* name;
    Ticks keys;
    Ticks selected;
    UINT item;  // 2 move, 3 copy
    int typed;  // -1: the dialog is cancelled
    Ticks after;
    int mergedAt;             // where two keyframes became one, or -1
    std::vector<int> merged;  // the positions of the two in the box's keys
  };
  const Row rows[] = {
      {"three markers by -15: clamped at 0",
       {10, 20, 30, 60},
       {10, 20, 30},
       2,
       -15,
       {0, 5, 15, 60},
       -1,
       {}},
      {"two clamped onto 0 merge", {3, 5, 60}, {3, 5}, 2, -10, {0, 60}, 0, {0, 1}},
      {"an offset onto a keyframe that moves next",
       {10, 20, 60},
       {10, 20},
       2,
       10,
       {20, 30, 60},
       -1,
       {}},
      {"an offset onto one that stays merges", {10, 20, 60}, {10, 20}, 2, 40, {50, 60}, 60, {1, 2}},
      {"one marker: to the tick", {10, 60}, {10}, 2, 40, {40, 60}, -1, {}},
      {"one marker: never past the displayed end", {10, 60}, {10}, 2, 500, {60, 100}, -1, {}},
      {"copy of two by 5", {10, 20, 60}, {10, 20}, 3, 5, {10, 15, 20, 25, 60}, -1, {}},
      {"cancelled", {10, 60}, {10}, 2, -1, {10, 60}, -1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host.Doc().UnselectAll();
    const GUID box = KeyedBox(row.keys);
    Refresh();
    SelectMarkers(row.selected);
    orvex::ResetUserInput();
    orvex::QueueUserAnswer(static_cast<int>(row.item));
    const bool single = row.selected.size() == 1;
    std::wstring caption, prompt;
    double minimum = -1, maximum = -1;
    int shown = -1;
    orvex::QueueUserDialogActions([&](HWND dialog) -> std::wstring {
      caption = TextOf(dialog);
      prompt = TextOf(::GetDlgItem(dialog, CMarloEditBoxDlg::kPrompt));
      auto* edit = dynamic_cast<CZVKNumberEdit*>(
          CWnd::FromHandlePermanent(::GetDlgItem(dialog, CMarloEditBoxDlg::kEdit)));
      if (edit == nullptr) return L"Cancel";
      minimum = edit->GetMinimum();
      maximum = edit->GetMaximum();
      shown = edit->GetIntegerValue();
      if (row.typed == -1) return L"Cancel";
      edit->SetValue(row.typed);
      return L"OK";
    });
    const int records = Records();
    KeyframeCommits commits;

    RightClick(MarkerPoint(row.selected.front()));

    EXPECT_EQ(Text(row.item == 2 ? 4141 : 4142), caption);
    EXPECT_EQ(Text(4143), prompt);
    EXPECT_EQ(single ? row.selected.front() : 0, shown);
    if (single) {
      EXPECT_EQ(0.0, minimum);
      EXPECT_EQ(100.0, maximum);
    } else {
      // No limits: the edit keeps its own wide ones.
      EXPECT_LT(minimum, -1000.0);
      EXPECT_GT(maximum, 1000.0);
    }
    EXPECT_EQ(row.after, KeyTicks(box));
    if (row.mergedAt >= 0) {
      EXPECT_TRUE(Holds(box, row.mergedAt, row.merged));
    }
    if (row.typed == -1) {
      EXPECT_EQ(0, commits.count);
    } else {
      EXPECT_EQ(1, commits.count);
      EXPECT_EQ(records + 1, Records());
      EXPECT_EQ(Text(4113), NewestRecord());
    }
  }
}

TEST_F(TimelineMarkerEditing, TheMarkerMenuOffersTheObjectsOfOneObjectMarkerAndItsCommands) {
  const GUID ball = KeyedBox({10, 20}, L"Ball");
  const GUID cube = KeyedBox({10});
  Refresh();
  const std::wstring commands =
      Item(4109, 1) + L" | " + Item(4110, 2) + L" | " + Item(4111, 3) + L" | " + Item(4112, 4);

  // One marker of two objects: its objects first, in the marker's order;
  // picking one selects it alone.
  SelectMarkers({10});
  orvex::ResetUserInput();
  orvex::QueueUserAnswer(6);
  RightClick(MarkerPoint(10));
  ASSERT_EQ(1u, MenusAsked().size());
  const std::wstring cubeName = Marlo2SDK::CMarloObject(cube).Name().AsWide();
  EXPECT_EQ(L"Ball (5) | " + cubeName + L" (6) | " + commands, MenusAsked()[0]);
  EXPECT_EQ(0, host.Doc().LookupObject(ball)->IsSelected());
  EXPECT_NE(0, host.Doc().LookupObject(cube)->IsSelected());

  // Two markers: the commands only. Dismissed, nothing changes.
  host.Doc().LookupObject(ball)->Select(true);
  Refresh();
  SelectMarkers({10, 20});
  orvex::ResetUserInput();
  const int records = Records();
  RightClick(MarkerPoint(20));
  ASSERT_EQ(1u, MenusAsked().size());
  EXPECT_EQ(commands, MenusAsked()[0]);
  EXPECT_EQ(records, Records());

  // Delete: both markers' keyframes in one undo step.
  orvex::ResetUserInput();
  orvex::QueueUserAnswer(1);
  RightClick(MarkerPoint(20));
  EXPECT_EQ(Ticks{}, KeyTicks(ball));
  EXPECT_EQ(Ticks{}, KeyTicks(cube));
  EXPECT_EQ(records + 1, Records());
  EXPECT_EQ(Text(4113), NewestRecord());
}

TEST_F(TimelineMarkerEditing, DoubleClickedMarkersOpenTheirKeyframesInTheKeyframeEditor) {
  CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg();
  ASSERT_NE(nullptr, editor);
  editor->ShowWindow(SW_HIDE);
  const GUID ball = KeyedBox({10, 20, 30});
  const GUID cube = KeyedBox({20});
  Refresh();
  SelectMarkers({10, 20});
  MarloUI().KeyframeSelectionStorage()->RemoveAll();

  DoubleClick(MarkerPoint(20));

  EXPECT_TRUE(editor->IsWindowVisible());
  EXPECT_EQ((Ticks{10, 20}), SelectedTicks(ball));
  EXPECT_EQ(Ticks{20}, SelectedTicks(cube));

  // Markers that list nothing: the editor is only shown.
  editor->ShowWindow(SW_HIDE);
  MarloUI().KeyframeSelectionStorage()->RemoveAll();
  window->OpenMarkersInKeyframeEditor(ZVKQvTimeline::CMarkerArray());
  EXPECT_TRUE(editor->IsWindowVisible());
  EXPECT_EQ(Ticks{}, SelectedTicks(ball));
}

// ---- Entity loop ranges

TEST_F(TimelineMarkerEditing, LimitMarkersShowTheSelectionsLoopRangeAndSetIt) {
  const GUID box = KeyedBox({0, 50});
  auto loop = [&box] {
    Marlo2SDK::CMarloObject object(box);
    const Marlo2SDK::IMarloProperties* p = object.Properties();
    return std::vector<int>{p->LoopEnabled() ? 1 : 0, p->LoopStartTick(), p->LoopStopTick()};
  };
  {
    Marlo2SDK::CMarloObject object(box);
    object.Properties()->SetLoopEnabled(true);
    object.Properties()->SetLoopStartTick(10);
    object.Properties()->SetLoopStopTick(40);
  }
  // A light looping over a range of its own shows on its strip.
  const COrvexLight& light = host.Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5))];
  {
    std::unique_ptr<CMarloEntity> handle(
        Marlo2SDK::Entity(light.ModelObjectId(), CMarloEntity::Light));
    ASSERT_NE(nullptr, handle);
    handle->Animate();
    handle->Keyframes()->AddKeyframe(0);
    handle->Properties()->SetLoopEnabled(true);
    handle->Properties()->SetLoopStartTick(30);
    handle->Properties()->SetLoopStopTick(60);
  }
  light.Select(true);
  auto entityLimits = [](bool on) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetEntityAnimationLimitsEnabled(on);
  };
  entityLimits(false);
  Refresh();
  EXPECT_FALSE(Strip()->StartLimitMarker()->VisibleFlag());
  EXPECT_FALSE(Strip(CMarloEntity::Light)->StartLimitMarker()->VisibleFlag());

  entityLimits(true);
  Refresh();
  const ZVKQvTimeline::CLimitMarker* start = Strip()->StartLimitMarker();
  ASSERT_TRUE(start->VisibleFlag());
  EXPECT_EQ(10, start->Tick());
  EXPECT_EQ(40, Strip()->EndLimitMarker()->Tick());
  ASSERT_TRUE(Strip(CMarloEntity::Light)->StartLimitMarker()->VisibleFlag());
  EXPECT_EQ(30, Strip(CMarloEntity::Light)->StartLimitMarker()->Tick());
  EXPECT_EQ(60, Strip(CMarloEntity::Light)->EndLimitMarker()->Tick());

  // Dragged 10 ticks right: the loop starts at 20, one undo step.
  Click(PointOf(start));
  int records = Records();
  Drag(PointOf(start), 10);
  EXPECT_EQ((std::vector<int>{1, 20, 40}), loop());
  EXPECT_EQ(records + 1, Records());
  EXPECT_EQ(Text(4124), NewestRecord());

  // Its menu runs the looping command, or switches looping off.
  CommandLog log;
  std::unique_ptr<StandInCommand> standIn;
  if (OrvexApp().CommandManager().LookupEnglishCommandName(L"MarloLooping") == nullptr)
    standIn = std::make_unique<StandInCommand>(L"MarloLooping");
  Refresh();
  Click(PointOf(Strip()->StartLimitMarker()));
  orvex::ResetUserInput();
  orvex::QueueUserAnswer(2);
  RightClick(PointOf(Strip()->StartLimitMarker()));
  ASSERT_EQ(1u, MenusAsked().size());
  EXPECT_EQ(Item(4125, 1) + L" | " + Item(4127, 2), MenusAsked()[0]);
  EXPECT_EQ(1, log.Runs(L"MarloLooping"));
  // So does a double click.
  DoubleClick(PointOf(Strip()->StartLimitMarker()));
  EXPECT_EQ(2, log.Runs(L"MarloLooping"));

  orvex::ResetUserInput();
  orvex::QueueUserAnswer(1);
  records = Records();
  RightClick(PointOf(Strip()->StartLimitMarker()));
  EXPECT_EQ(0, loop()[0]);
  EXPECT_EQ(records + 1, Records());
  EXPECT_EQ(Text(4124), NewestRecord());
  // Without a shared looping range the markers go.
  Refresh();
  EXPECT_FALSE(Strip()->StartLimitMarker()->VisibleFlag());
}

// The looping item of either limit menu carries its check mark only while
// what it switches loops: the selection's entities, or the document.
TEST_F(TimelineMarkerEditing, TheLimitMenusCheckLoopingOnlyWhileItIsOn) {
  auto loopChecked = [](CMenu& menu) {
    const bool checked = (menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED) != 0;
    menu.DestroyMenu();
    return checked;
  };
  auto setLoop = [](Marlo2SDK::IMarloProperties* properties, bool on) {
    ASSERT_NE(nullptr, properties);
    properties->SetLoopEnabled(on);
  };
  const GUID box = KeyedBox({0, 50});
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetEntityAnimationLimitsEnabled(true);
  }
  {
    Marlo2SDK::CMarloObject object(box);
    setLoop(object.Properties(), true);
  }
  Refresh();
  ASSERT_TRUE(Strip()->StartLimitMarker()->VisibleFlag());
  ZVKQvTimeline::CMarkerArray markers;
  markers.Append(Strip()->StartLimitMarker());
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    {
      Marlo2SDK::CMarloObject object(box);
      setLoop(object.Properties(), on);
      Marlo2SDK::CMarloDocument document;
      setLoop(document.Properties(), on);
    }
    CMenu entities;
    window->MakeLimitMarkerMenu(entities, markers);
    ASSERT_EQ(2, entities.GetMenuItemCount());
    EXPECT_EQ(on, loopChecked(entities));
    CMenu animation;
    window->MakeAnimationLimitsMenu(animation);
    ASSERT_EQ(2, animation.GetMenuItemCount());
    EXPECT_EQ(on, loopChecked(animation));
  }
}

// ---- The animation limits

TEST_F(TimelineMarkerEditing, TheAnimationLimitsDragTheirMenuAndTheirDoubleClick) {
  auto limits = [] {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloAnimationProperties* a = document.DocumentProperties()->AnimationProperties();
    return std::vector<int>{a->StartTick(), a->StopTick()};
  };
  auto looping = [] {
    Marlo2SDK::CMarloDocument document;
    return document.Properties()->LoopEnabled();
  };
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->AnimationProperties()->SetStartTick(10);
  }
  Refresh();
  // The end handle dragged 10 ticks left.
  int records = Records();
  const CPoint end(X(99) + 7, kRulerY);
  Press(end);
  MoveTo(CPoint(end.x - Pixels(5), end.y));
  MoveTo(CPoint(end.x - Pixels(10), end.y));
  Release(CPoint(end.x - Pixels(10), end.y));
  EXPECT_EQ((std::vector<int>{10, 89}), limits());
  EXPECT_EQ(records + 1, Records());
  EXPECT_EQ(Text(4124), NewestRecord());

  CommandLog log;
  std::unique_ptr<StandInCommand> standIn;
  if (OrvexApp().CommandManager().LookupEnglishCommandName(L"MarloAnimationLimits") == nullptr)
    standIn = std::make_unique<StandInCommand>(L"MarloAnimationLimits");
  // The menu of the range and of either end.
  const CPoint places[] = {CPoint(X(45), kRulerY), CPoint(X(10) - 7, kRulerY),
                           CPoint(X(89) + 7, kRulerY)};
  for (const CPoint& place : places) {
    SCOPED_TRACE(place.x);
    const bool before = looping();
    orvex::ResetUserInput();
    orvex::QueueUserAnswer(1);
    records = Records();
    RightClick(place);
    ASSERT_EQ(1u, MenusAsked().size());
    EXPECT_EQ(Item(4125, 1) + L" | " + Item(4126, 2), MenusAsked()[0]);
    EXPECT_NE(before, looping());
    EXPECT_EQ(records + 1, Records());
    EXPECT_EQ(Text(4123), NewestRecord());
  }
  orvex::ResetUserInput();
  orvex::QueueUserAnswer(2);
  RightClick(places[0]);
  EXPECT_EQ(1, log.Runs(L"MarloAnimationLimits"));
  // A double click on the range or an end runs it too.
  for (const CPoint& place : places) DoubleClick(place);
  EXPECT_EQ(4, log.Runs(L"MarloAnimationLimits"));
}

}  // namespace
