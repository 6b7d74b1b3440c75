// Keys dragged in the curve editor's graph with injected mouse input, under
// the virtual clock, through the real core and host: the keyframes follow at
// every step in preview mode, in one undo record, and the keys' tags and the
// keyframe selection follow the ticks.

#include <afx.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CurveEditorEditingTestSupport.h"
#include "shell/CMarloKeyframeSelectionStorage.h"

namespace {

using namespace ZVKQvCurveCtrl;
using marloui_testing::CurveEditorWindowEditing;
using Dlg = CMarloCurveEditorDlg;
namespace Ids = marloui_testing::Ids;

class CurveEditorEditingDrag : public CurveEditorWindowEditing {
 protected:
  using PointTweening = Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
  // Custom curve-path tangents, in and out apart, on the translation's
  // keyframe at the tick.
  static void SetCustomPathTangents(const GUID& ball, int tick) {
    Marlo2SDK::CMarloObject object(ball);
    auto* tweening = TweeningAt<PointTweening>(object, tick, Ids::Translation);
    ASSERT_NE(nullptr, tweening);
    tweening->SetMatchCurvePathInputOutput(false);
    tweening->SetIncomingCurvePathTangentType(4);
    tweening->SetOutgoingCurvePathTangentType(4);
    tweening->SetCurvePathIncomingTangent(XG_3dVector(2, 3, 0));
    tweening->SetCurvePathOutgoingTangent(XG_3dVector(4, 5, 0));
  }
  static XG_3dVector PathOutgoingTangent(const GUID& ball, int tick) {
    Marlo2SDK::CMarloObject object(ball);
    auto* tweening = TweeningAt<PointTweening>(object, tick, Ids::Translation);
    return tweening != nullptr ? tweening->CurvePathOutgoingTangent() : XG_3dVector(-1, -1, -1);
  }
};

// The key at tick 10, between keys at 0 and 20, pressed and dragged to tick
// 14.6 (the graph snaps it to 15) and down to the value 4.
struct DragCase {
  const char* what;
  GUID property;
  int curves;  // that the row shows; each follows the drag
};

TEST_F(CurveEditorEditingDrag, AKeyDraggedToAFractionalTickMovesItsKeyframeInOneRecord) {
  const DragCase cases[] = {
      {"real number", Ids::RotationX, 1},
      {"3-D point: x, y, z and travel move together", Ids::Translation, 4},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID ball = NewBall();
    for (int tick : {0, 10, 20}) KeyNumber(ball, tick, c.property, tick);
    ShowRow(ball, c.property);
    ASSERT_EQ(c.curves, Graph().CurveCount());
    CCurvePoint* key = KeyAt(0, 10);
    ASSERT_NE(nullptr, key);
    const double before = Tweened(ball, 5, c.property);
    const int records = Doc().UndoRecordCount();

    Press(ScreenOf(10, 10));
    MoveTo(ScreenOf(12, 10));
    // While dragging: preview, the record open, the keyframe moved already.
    EXPECT_TRUE(PreviewMode());
    EXPECT_NE(0u, Doc().CurrentUndoRecordSerialNumber());
    EXPECT_TRUE(HasKeyframe(ball, 12));
    MoveTo(ScreenOf(14.6, 4));
    const double during = Tweened(ball, 5, c.property);
    EXPECT_GT(std::fabs(during - before), 0.5) << "the tween follows the drag";
    Release(ScreenOf(14.6, 4));

    EXPECT_FALSE(PreviewMode());
    EXPECT_EQ(0u, Doc().CurrentUndoRecordSerialNumber());
    EXPECT_EQ(records + 1, Doc().UndoRecordCount());
    EXPECT_EQ(Text(Dlg::kEditUndoText), std::wstring(Doc().NewestUndoRecordName()));
    EXPECT_FALSE(HasKeyframe(ball, 10));
    EXPECT_FALSE(HasKeyframe(ball, 12));
    ASSERT_TRUE(HasKeyframe(ball, 15));
    EXPECT_NEAR(4.0, StoredNumber(ball, 15, c.property), 0.25);
    for (int curve = 0; curve < c.curves; ++curve)
      EXPECT_NE(nullptr, KeyAt(curve, 15)) << "curve " << curve << " tagged 15";
    const CMarloKeyframeSelectionStorage& selection = *MarloUI().KeyframeSelectionStorage();
    EXPECT_TRUE(selection.IsSelected(ball, 15));
    EXPECT_FALSE(selection.IsSelected(ball, 10));
    EXPECT_FALSE(selection.IsSelected(ball, 12));
    EXPECT_DOUBLE_EQ(during, Tweened(ball, 5, c.property));

    ASSERT_TRUE(Doc().Undo());
    EXPECT_TRUE(HasKeyframe(ball, 10));
    EXPECT_FALSE(HasKeyframe(ball, 15));
    EXPECT_DOUBLE_EQ(before, Tweened(ball, 5, c.property));
  }
}

// A key dragged onto the tick of another key of its curve waits at its own
// tick, and both keep their values; once past it, it moves on.
TEST_F(CurveEditorEditingDrag, AKeyDraggedOverAnotherKeepsBothKeyframes) {
  const GUID ball = NewBall();
  for (int tick : {10, 20}) KeyNumber(ball, tick, Ids::RotationX, tick);
  ShowRow(ball, Ids::RotationX);
  CCurvePoint* key = KeyAt(0, 10);
  ASSERT_NE(nullptr, key);

  Press(ScreenOf(10, 10));
  MoveTo(ScreenOf(20, 10));
  EXPECT_EQ(10, key->m_tag) << "the tick is taken: the key waits";
  EXPECT_DOUBLE_EQ(10.0, StoredNumber(ball, 10, Ids::RotationX));
  EXPECT_DOUBLE_EQ(20.0, StoredNumber(ball, 20, Ids::RotationX));
  MoveTo(ScreenOf(25, 10));
  Release(ScreenOf(25, 10));
  EXPECT_EQ(25, key->m_tag);
  EXPECT_FALSE(HasKeyframe(ball, 10));
  EXPECT_DOUBLE_EQ(10.0, StoredNumber(ball, 25, Ids::RotationX));
  EXPECT_DOUBLE_EQ(20.0, StoredNumber(ball, 20, Ids::RotationX));
}

// A key dropped where its keyframe cannot follow goes back, with the keys
// linked to it, to the tick its keyframe stayed at: the graph shows what is
// stored. Here the other key's tick 20 is taken.
TEST_F(CurveEditorEditingDrag, AKeyDroppedOnATakenTickIsDrawnWhereItsKeyframeStayed) {
  struct Case {
    const char* what;
    GUID property;
    int curves;
    std::vector<double> path;  // the ticks the pointer passes, the last the drop
    int stored;
  };
  const Case cases[] = {
      {"straight onto the other key", Ids::RotationX, 1, {20}, 10},
      {"past a free tick onto the other key", Ids::RotationX, 1, {15, 20}, 15},
      {"3-D point: its y, z and travel keys too", Ids::Translation, 4, {15, 20}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID ball = NewBall();
    for (int tick : {10, 20}) KeyNumber(ball, tick, c.property, tick);
    ShowRow(ball, c.property);
    ASSERT_EQ(c.curves, Graph().CurveCount());
    Press(ScreenOf(10, 10));
    for (double x : c.path) MoveTo(ScreenOf(x, 10));
    Release(ScreenOf(c.path.back(), 10));

    for (int curve = 0; curve < c.curves; ++curve) {
      SCOPED_TRACE(curve);
      const CCurvePoint* key = KeyAt(curve, c.stored);
      ASSERT_NE(nullptr, key);
      EXPECT_EQ(c.stored, key->m_x) << "drawn at the tick it is stored at";
    }
    EXPECT_DOUBLE_EQ(10.0, StoredNumber(ball, c.stored, c.property));
    EXPECT_DOUBLE_EQ(20.0, StoredNumber(ball, 20, c.property));
    EXPECT_EQ(c.stored == 10, HasKeyframe(ball, 10));
    // The next rebuild, from what is stored, draws the same.
    window->SetDirty(true, Dlg::kDirtyCurves);
    Tick();
    ASSERT_NE(nullptr, KeyAt(0, c.stored));
    EXPECT_EQ(c.stored, KeyAt(0, c.stored)->m_x);
  }
}

// Ticks are ints: a key dragged beyond the last one leaves its keyframe at
// the last tick it reached, says so once, and is drawn there after the drop.
TEST_F(CurveEditorEditingDrag, AKeyDraggedBeyondTheLastTickStaysAtTheLastItReached) {
  const GUID ball = NewBall();
  for (int tick : {10, 20}) KeyNumber(ball, tick, Ids::RotationX, tick);
  ShowRow(ball, Ids::RotationX);
  // A view about 8 million ticks a pixel wide.
  Graph().ZoomToWorldRect(XG_2dPoint(0, -10), XG_2dPoint(8e9, 30));
  CCurvePoint* key = KeyAt(0, 10);
  ASSERT_NE(nullptr, key);
  host.ClearPrinted();
  Press(ScreenOf(key->m_x, 10));
  MoveTo(ScreenOf(1e9, 10));
  const std::int64_t reached = key->m_tag;
  EXPECT_GT(reached, 20) << "within the ticks the key moves on";
  for (double x : {3e9, 5e9, 6e9}) MoveTo(ScreenOf(x, 10));
  EXPECT_GT(key->m_x, 2147483647.0);
  Release(ScreenOf(6e9, 10));

  EXPECT_EQ(reached, key->m_tag);
  EXPECT_EQ(static_cast<double>(reached), key->m_x);
  EXPECT_DOUBLE_EQ(10.0, StoredNumber(ball, static_cast<int>(reached), Ids::RotationX));
  EXPECT_FALSE(HasKeyframe(ball, 10));
  const std::wstring printed = host.Printed();
  const std::wstring said = L"2147483647";
  ASSERT_NE(std::wstring::npos, printed.find(said)) << printed;
  EXPECT_EQ(printed.find(said), printed.rfind(said)) << "said once a drag";
}

// What the drag writes is the window's own: its refreshes during and after
// the drag rebuild nothing, so the keys it holds stay those of the graph.
// Keys the steps do not move keep what they store, however many steps
// follow.
TEST_F(CurveEditorEditingDrag, ADragRebuildsNothingAndKeepsTheKeysItDidNotMove) {
  const GUID ball = NewBall();
  for (int tick : {0, 10, 20, 30}) KeyNumber(ball, tick, Ids::Translation, tick);
  ShowRow(ball, Ids::Translation);
  ASSERT_EQ(4, Graph().CurveCount());
  CCurvePoint* key = KeyAt(0, 10);
  ASSERT_NE(nullptr, key);
  CCurvePoint* other = KeyAt(0, 20);
  const struct { double x, y; } steps[] = {{12, 10}, {12, 4}, {14, 4}, {14, 6}, {9, 6}};
  Press(ScreenOf(10, 10));
  for (const auto& step : steps) {
    MoveTo(ScreenOf(step.x, step.y));
    Tick();
    SCOPED_TRACE(step.x);
    EXPECT_EQ(0u, window->DirtyBits());
    EXPECT_EQ(key, KeyAt(0, static_cast<int>(step.x))) << "the curves were not rebuilt";
    EXPECT_NEAR(step.y, StoredNumber(ball, static_cast<int>(step.x), Ids::Translation), 0.5);
    EXPECT_DOUBLE_EQ(20.0, StoredNumber(ball, 20, Ids::Translation));
    EXPECT_EQ(other, KeyAt(0, 20));
  }
  Release(ScreenOf(9, 6));
  Tick();
  EXPECT_FALSE(window->IsRefreshPending());
  EXPECT_EQ(key, KeyAt(0, 9));
  for (int tick : {0, 20, 30}) {
    SCOPED_TRACE(tick);
    const XG_3dVector v = Value(ball, tick, Ids::Translation).AsVector3d();
    EXPECT_DOUBLE_EQ(tick, v.x);
    EXPECT_DOUBLE_EQ(-tick, v.y);
    EXPECT_DOUBLE_EQ(2, v.z);
  }
  EXPECT_FALSE(HasKeyframe(ball, 10));
}

// A drag whose key snaps back to its tick leaves neither preview mode nor a
// record open, though the graph ends only drags that moved points.
TEST_F(CurveEditorEditingDrag, ADragThatMovesNoKeyLeavesNothingOpen) {
  const GUID ball = NewBall();
  for (int tick : {10, 20}) KeyNumber(ball, tick, Ids::RotationX, tick);
  ShowRow(ball, Ids::RotationX);
  const int records = Doc().UndoRecordCount();
  const POINT at = ScreenOf(10, 10);
  Press(at);
  MoveTo(POINT{at.x + 1, at.y});
  Release(POINT{at.x + 1, at.y});
  EXPECT_EQ(10.0, KeyAt(0, 10)->m_x);
  EXPECT_FALSE(PreviewMode());
  EXPECT_EQ(0u, Doc().CurrentUndoRecordSerialNumber());
  EXPECT_EQ(records, Doc().UndoRecordCount());
}

// The handles of a 3-D point's y curve stand for nothing stored: dragging one
// writes nothing, and the next rebuild shows the stored handles again.
TEST_F(CurveEditorEditingDrag, AHandleDraggedOnTheYCurveStoresNothing) {
  const GUID ball = NewBall();
  for (int tick : {0, 20, 40}) KeyNumber(ball, tick, Ids::Translation, tick);
  SetCustomPathTangents(ball, 20);
  ShowRow(ball, Ids::Translation);
  ASSERT_EQ(4, Graph().CurveCount());
  CCurvePoint* yKey = KeyAt(1, 20);
  ASSERT_NE(nullptr, yKey);
  const XG_3dVector stored = PathOutgoingTangent(ball, 20);
  // Selecting the key shows its handles; the out handle is then dragged.
  Click(ScreenOf(20, yKey->m_y));
  const double hx = yKey->m_outHandle.GetWorldX(), hy = yKey->m_outHandle.GetWorldY();
  Press(ScreenOf(hx, hy));
  MoveTo(ScreenOf(hx + 3, hy + 5));
  Release(ScreenOf(hx + 3, hy + 5));
  EXPECT_NE(hy, yKey->m_outHandle.GetWorldY()) << "the handle moved in the graph";
  const XG_3dVector now = PathOutgoingTangent(ball, 20);
  EXPECT_EQ(stored.x, now.x);
  EXPECT_EQ(stored.y, now.y);
  EXPECT_EQ(stored.z, now.z);

  window->SetDirty(true, Dlg::kDirtyCurves);
  Tick();
  yKey = KeyAt(1, 20);
  ASSERT_NE(nullptr, yKey);
  EXPECT_NEAR(hx, yKey->m_outHandle.GetWorldX(), 1e-9);
  EXPECT_NEAR(hy, yKey->m_outHandle.GetWorldY(), 1e-9);
}

}  // namespace
