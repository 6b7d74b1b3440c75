// The curve editor's other gestures with injected mouse input, under the
// virtual clock, through the real core and host: the position cursor scrubs
// the current tick, panning and zooming move the timeline range, the context
// menu sets tangent types, and keys open in the keyframe editor.

#include <afx.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CurveEditorEditingTestSupport.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUiDocument.h"

namespace {

using namespace ZVKQvCurveCtrl;
using marloui_testing::CurveEditorWindowEditing;
namespace Ids = marloui_testing::Ids;
namespace input = orvex::input;
using Dlg = CMarloCurveEditorDlg;

// Cases here act through injected mouse and key events or the window's own drag calls, then read
// the outcome back from the document, the undo records and the graph. The static readers make a
// new document or object handle on each call, so they depend on nothing a case keeps.
class CurveEditorEditingGestures : public CurveEditorWindowEditing {
 protected:
  // The whole tick, as a drop leaves it; DocumentTickAsDouble keeps the fraction that a scrub in
  // progress may have.
  static int DocumentTick() {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->CurrentTick();
  }
  static double DocumentTickAsDouble() {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->CurrentTickAsDouble();
  }
  static void UiRange(double& start, double& end) {
    CMarloUiDocument().Properties()->GetTimelineTicks(start, end);
  }
  // The world x under a client x of the graph.
  double WorldX(int clientX) const { return Graph().ClientToWorld(clientX, 0).x; }
  // The centre of the plot.
  POINT Middle() const {
    const RECT inner = Graph().GetInnerRect();
    return ScreenOfClient((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2);
  }
  // A right press and release without moving: the graph's context click.
  void RightClick(POINT p) {
    // Press first moves the virtual clock past the double-click time, so calls repeated at one
    // point stay separate clicks.
    Press(p, input::MouseButton::Right);
    Release(p, input::MouseButton::Right);
  }
  void ControlClick(POINT p) {
    // Control stays down until Click has pumped its messages, so the handlers see it held. Without
    // the release, later clicks in the case would carry it too.
    input::PressKey(VK_CONTROL);
    Click(p);
    input::ReleaseKey(VK_CONTROL);
    Pump();
  }
  // The pop-up menus asked since the log was last reset.
  static std::vector<orvex::UserAnswerRecord> Menus() {
    // The log can hold questions of other kinds, so only pop-up menus are copied out, in the order
    // they were asked.
    std::vector<orvex::UserAnswerRecord> menus;
    for (const orvex::UserAnswerRecord& r : orvex::UserInputLog()) {
      if (r.question.kind == orvex::UserQuestionKind::PopupMenu) menus.push_back(r);
    }
    return menus;
  }
  // Needs a RotationX key at the tick, since only the final cast is checked. The pair -1, -1
  // matches none of the types 1 to 5 used by the cases, so a tweening of another kind fails the
  // comparison.
  static std::pair<int, int> RealTangentTypes(const GUID& ball, int tick) {
    Marlo2SDK::CMarloObject object(ball);
    auto* tweening = dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(
        object.Keyframes()->Keyframe(tick)->Parameter(Ids::RotationX)->Tweening());
    return tweening != nullptr
               ? std::make_pair(tweening->IncomingTangentType(), tweening->OutgoingTangentType())
               : std::make_pair(-1, -1);
  }
};

// ---- The position cursor

TEST_F(CurveEditorEditingGestures, TheCursorScrubsInPreviewAndDropsAtTheRangeEnd) {
  const GUID ball = NewBall();
  for (int tick : {0, 50}) KeyNumber(ball, tick, Ids::RotationX, tick);
  ShowRow(ball, Ids::RotationX);
  // Counted after the keys are made, so the later records + 1 measures the drag alone.
  const int records = Doc().UndoRecordCount();
  // The fixture sets the current tick to 0, so the cursor stands at world x 0. The assertion below
  // makes sure that the press will land on the cursor.
  const POINT at = Graph().WorldToPixel(0, 0);
  const RECT band = Graph().GetPositionCursorRect();
  ASSERT_TRUE(::PtInRect(&band, POINT{at.x, (band.top + band.bottom) / 2}));
  const int y = (band.top + band.bottom) / 2;

  Press(ScreenOfClient(at.x, y));
  // At about 9 pixels a tick, 277 pixels is some 30 ticks and hardly a whole number of them, so
  // the comparison below can tell a free scrub from one that snaps to ticks.
  const int scrubX = at.x + 277;
  MoveTo(ScreenOfClient(scrubX, y));
  EXPECT_TRUE(PreviewMode());
  EXPECT_DOUBLE_EQ(WorldX(scrubX), DocumentTickAsDouble()) << "the fraction scrubs";
  EXPECT_EQ(0, window->BusyCount());
  // Beyond the right edge, and let go there.
  const RECT inner = Graph().GetInnerRect();
  // 40 pixels is about four ticks past the edge; the drop has to stop at the range end instead of
  // following the mouse there.
  MoveTo(ScreenOfClient(inner.right + 40, y));
  Release(ScreenOfClient(inner.right + 40, y));

  EXPECT_FALSE(PreviewMode());
  EXPECT_EQ(static_cast<int>(Graph().RangeEnd()), DocumentTick());
  EXPECT_EQ(Graph().WorldToPixel(Graph().RangeEnd(), 0).x,
            (Graph().GetPositionCursorRect().left + Graph().GetPositionCursorRect().right) / 2);
  // Serial number 0 means that no record is open. Together with the count this shows that both
  // moves and the drop went into one record, which was then closed.
  EXPECT_EQ(0u, Doc().CurrentUndoRecordSerialNumber());
  EXPECT_EQ(records + 1, Doc().UndoRecordCount());
  EXPECT_EQ(Text(Dlg::kEditUndoText), std::wstring(Doc().NewestUndoRecordName()));
}

// Calls the window's drag methods directly, because a mouse pixel can hardly be made to fall on
// exactly 14.5.
TEST_F(CurveEditorEditingGestures, TheDroppedPositionIsRoundedHalfUp) {
  const struct {
    double position;
    // 14.5 is the telling case: half up gives 15, where rounding to even or cutting off the
    // fraction would give 14.
    int tick;
  } cases[] = {{14.5, 15}, {14.49, 14}, {0.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    window->BeginPositionDrag();
    // The scrub keeps the fraction in the document; only EndPositionDrag rounds it and leaves
    // preview mode.
    window->ScrubToPosition(c.position);
    EXPECT_DOUBLE_EQ(c.position, DocumentTickAsDouble());
    window->EndPositionDrag(c.position);
    EXPECT_EQ(c.tick, DocumentTick());
    EXPECT_FALSE(PreviewMode());
  }
}

// ---- The visible range

TEST_F(CurveEditorEditingGestures, PanAndZoomWriteTheTimelineRangeInOneRecordEach) {
  const GUID ball = NewBall();
  for (int tick : {0, 50}) KeyNumber(ball, tick, Ids::RotationX, tick);
  ShowRow(ball, Ids::RotationX);
  const RECT inner = Graph().GetInnerRect();
  const POINT middle{(inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2};
  const struct {
    const char* what;
    bool pan;
  } cases[] = {{"pan with the right button", true}, {"zoom with the wheel", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew each turn, because the zoom starts from the range that the pan left behind.
    const double oldStart = Graph().RangeStart(), oldEnd = Graph().RangeEnd();
    const int records = Doc().UndoRecordCount();
    if (c.pan) {
      Press(ScreenOfClient(middle.x, middle.y), input::MouseButton::Right);
      // Two moves in one press, 100 pixels in all, must still add only one undo record.
      MoveTo(ScreenOfClient(middle.x - 50, middle.y));
      MoveTo(ScreenOfClient(middle.x - 100, middle.y));
      Release(ScreenOfClient(middle.x - 100, middle.y), input::MouseButton::Right);
    } else {
      // TurnWheel takes no point, so the pointer has to be over the graph beforehand, and the
      // focus is set because Windows directs wheel messages to the focused window.
      MoveTo(ScreenOfClient(middle.x, middle.y));
      Graph().SetFocus();
      input::TurnWheel(WHEEL_DELTA);
      Pump();
    }
    EXPECT_NE(oldStart, Graph().RangeStart());
    EXPECT_NE(oldEnd, Graph().RangeEnd());
    double start = 0, end = 0;
    UiRange(start, end);
    EXPECT_DOUBLE_EQ(Graph().RangeStart(), start);
    EXPECT_DOUBLE_EQ(Graph().RangeEnd(), end);
    EXPECT_EQ(0u, Doc().CurrentUndoRecordSerialNumber());
    EXPECT_EQ(records + 1, Doc().UndoRecordCount());
    EXPECT_EQ(Text(Dlg::kViewUndoText), std::wstring(Doc().NewestUndoRecordName()));
    // The window's own announcement does not come back to it.
    EXPECT_EQ(0u, window->DirtyBits());
  }
}

// A view change cannot begin from the mouse during a drag, but the window
// keeps the two records apart whichever comes first.
TEST_F(CurveEditorEditingGestures, AViewChangeAndADragKeepTheirOwnRecords) {
  const GUID ball = NewBall();
  KeyNumber(ball, 10, Ids::RotationX, 1);
  ShowRow(ball, Ids::RotationX);
  window->BeginPointDrag();
  // The record is expected to be open once the drag has begun and a moved curve is noted; the
  // assertion guards the comparisons that follow, which would mean little with 0.
  window->NoteMovedCurve(KeyAt(0, 10));
  const unsigned drag = Doc().CurrentUndoRecordSerialNumber();
  ASSERT_NE(0u, drag);
  // A whole view change inside the drag: its end must not close a record that the drag opened.
  window->BeginViewUndoRecord();
  window->WriteTimelineRange();
  window->EndViewUndoRecord();
  EXPECT_EQ(drag, Doc().CurrentUndoRecordSerialNumber()) << "the drag's record stays open";
  window->EndPointDrag();
  EXPECT_EQ(0u, Doc().CurrentUndoRecordSerialNumber());

  // The same in reverse: now the view owns the open record, and the position drag begins and ends
  // inside it.
  window->BeginViewUndoRecord();
  const unsigned view = Doc().CurrentUndoRecordSerialNumber();
  window->BeginPositionDrag();
  window->EndPositionDrag(3);
  EXPECT_EQ(view, Doc().CurrentUndoRecordSerialNumber()) << "the view's record stays open";
  window->EndViewUndoRecord();
  EXPECT_EQ(0u, Doc().CurrentUndoRecordSerialNumber());
}

// ---- The context menu

TEST_F(CurveEditorEditingGestures, TheMenuOffersWhatTheSelectedKeysTake) {
  const GUID ball = NewBall();
  // Both properties are keyed at both ticks, so each turn only has to show another row.
  for (int tick : {10, 30}) {
    KeyNumber(ball, tick, Ids::RotationX, tick);
    KeyNumber(ball, tick, Ids::Translation, tick);
  }
  const struct {
    const char* what;
    GUID property;
    bool selectKey;
    // The order counts, since the whole list is compared: 8829 comes before 8828.
    std::vector<UINT> texts;  // of the items a person can pick, from the top
  } cases[] = {
      {"no selected key: no menu", Ids::RotationX, false, {}},
      {"a number's key: every type", Ids::RotationX, true, {8824, 8825, 8826, 8827, 8829, 8828}},
      {"a 3-D point's key: neither step nor custom", Ids::Translation, true,
       {8824, 8825, 8826, 8827}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShowRow(ball, c.property);
    CCurvePoint* key = KeyAt(0, 10);
    ASSERT_NE(nullptr, key);
    if (c.selectKey) Click(ScreenOf(10, key->m_y));
    // Clears the log after the selecting click, so Menus reports only what the right click raises.
    orvex::ResetUserInput();
    // Tick 20 lies halfway between the keys at 10 and 30, so the menu depends on the selection and
    // not on a key under the mouse.
    RightClick(ScreenOf(20, key->m_y));
    const std::vector<orvex::UserAnswerRecord> menus = Menus();
    if (c.texts.empty()) {
      EXPECT_TRUE(menus.empty());
      continue;
    }
    ASSERT_EQ(1u, menus.size());
    std::vector<std::wstring> expected{L""};  // dismissing it
    for (UINT text : c.texts) expected.push_back(Text(text));
    EXPECT_EQ(expected, menus[0].question.choiceTexts);
  }
}

TEST_F(CurveEditorEditingGestures, ATangentTypeGoesToEverySelectedKeyInOneRecord) {
  const GUID ball = NewBall();
  for (int tick : {10, 20, 30}) KeyNumber(ball, tick, Ids::RotationX, tick);
  ShowRow(ball, Ids::RotationX);
  // The key at 20 lies between the two selected ones and must keep these types to the end.
  const std::pair<int, int> untouched = RealTangentTypes(ball, 20);
  Click(ScreenOf(10, KeyAt(0, 10)->m_y));
  ControlClick(ScreenOf(30, KeyAt(0, 30)->m_y));
  // The Control click must add to the selection; had it replaced the first key, the loop would be
  // testing one key only.
  ASSERT_EQ(2, Graph().CountSelected(false));
  const int records = Doc().UndoRecordCount();
  // Each type differs from the one before it, so every turn after the first has a real change to
  // record.
  const struct {
    UINT command;
    int type;
  } cases[] = {{Dlg::kMenuKochanekBartels, 3}, {Dlg::kMenuStep, 5}, {Dlg::kMenuCustom, 4},
               {Dlg::kMenuLinear, 1}, {Dlg::kMenuCardinal, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Queued before the click, because the menu opens and takes its answer while RightClick is
    // still running.
    orvex::QueueUserAnswer(static_cast<int>(c.command));
    RightClick(Middle());
    for (int tick : {10, 30}) EXPECT_EQ(std::make_pair(c.type, c.type), RealTangentTypes(ball, tick));
    EXPECT_EQ(CMarloCurveEditorCurves::HandleRuleFromTangentType(c.type),
              KeyAt(0, 30)->m_outHandle.GetTangentType());
  }
  EXPECT_EQ(untouched, RealTangentTypes(ball, 20));
  // Five picks on two keys each make five records, not ten.
  EXPECT_EQ(records + static_cast<int>(std::size(cases)), Doc().UndoRecordCount());
  EXPECT_EQ(Text(Dlg::kEditUndoText), std::wstring(Doc().NewestUndoRecordName()));
  // Dismissed: nothing changes.
  RightClick(Middle());
  EXPECT_EQ(records + static_cast<int>(std::size(cases)), Doc().UndoRecordCount());
}

// ---- The keyframe editor

TEST_F(CurveEditorEditingGestures, ADoubleClickOrTheMenuOpensTheKeyframeEditorOnTheKey) {
  const GUID ball = NewBall();
  // NewBall also selects Other in the host, so the host's selection does not single out ball; the
  // key in the graph has to.
  NewBall(L"Other");
  for (int tick : {10, 20}) KeyNumber(ball, tick, Ids::RotationX, tick);
  const struct {
    const char* what;
    bool menu;
  } cases[] = {{"double click", false}, {"menu item", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg();
    ASSERT_NE(nullptr, editor);
    // Both turns share one editor and one selection storage. Hiding the first and emptying the
    // second keeps the menu turn from passing on what the double click left.
    editor->ShowWindow(SW_HIDE);
    MarloUI().KeyframeSelectionStorage()->RemoveAll();
    ShowRow(ball, Ids::RotationX);
    const POINT key = ScreenOf(20, KeyAt(0, 20)->m_y);
    if (c.menu) {
      // The menu item works on the selected key, so the key is clicked first; the right click
      // itself is made at the middle of the plot.
      Click(key);
      orvex::QueueUserAnswer(static_cast<int>(Dlg::kMenuOpenInKeyframeEditor));
      RightClick(Middle());
    } else {
      DoubleClick(key);
    }
    EXPECT_TRUE(editor->IsWindowVisible());
    const CMarloKeyframeSelectionStorage& storage = *MarloUI().KeyframeSelectionStorage();
    EXPECT_TRUE(storage.IsSelected(ball, 20));
    EXPECT_FALSE(storage.IsSelected(ball, 10));
    CMarloKeyframeEditorTreeDlg& tree = *editor->TreePane();
    // Searches from ball's own entity item, so the row found belongs to ball. The count of one
    // below then shows that nothing else is selected with it.
    const HTREEITEM row = tree.FindItemBySubId(Ids::RotationX, tree.EntityItem(ball));
    ASSERT_NE(nullptr, row);
    EXPECT_NE(0u, tree.Tree().GetItemState(row, TVIS_SELECTED));
    EXPECT_EQ(1u, tree.Tree().GetSelectedCount());
  }
}

}  // namespace
