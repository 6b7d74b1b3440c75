// Keys moved in the curve editor's graph written back to the keyframes through
// the real core: ticks, values by value type, linked keys, handles, emptied
// keyframes, and keys moved onto each other's ticks.

#include <afx.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CurveEditorTestSupport.h"
#include "shell/CMarloKeyframeSelectionStorage.h"

namespace {

using namespace ZVKQvCurveCtrl;
using marloui_testing::Row;
namespace Ids = marloui_testing::Ids;

// Plays the user's drag on the graph's points and then reads the keyframes back from the core. A
// case keys a ball, builds the curves from those keys, moves points, and has the moved curves
// written; the points' tags and the core's values must agree afterwards.
class CurveEditorWriteBack : public marloui_testing::CurveEditorTest {
 protected:
  // Moves the key and the keys linked after it to x (as a drag step does),
  // notes the move and writes.
  void MoveKey(CCurvePoint* key, double x, double y) {
    // The height belongs to this key alone, while the time is shared by the linked keys. The links
    // are followed forwards, so a move begun at the first curve's key reaches the keys of the
    // later curves.
    key->m_y = y;
    for (CBasePoint* p = key; p != nullptr; p = p->GetNextLinkedPoint(kAxisX)) p->m_x = x;
    // Noting comes before writing: the write deals with the curves noted as moved.
    curves.NoteMovedCurve(key);
    curves.WriteMovedCurves();
  }
  // Finds a key by its tag, the tick it is stored under, and not by its x, which a drag may
  // already have changed. Gives null when there is no such curve or key.
  CCurvePoint* KeyAt(int curve, int tick) {
    CCurve* c = graph.GetCurve(curve);
    for (int i = 0; c != nullptr && i < c->PointCount(); ++i) {
      if (c->GetPoint(i)->m_tag == tick) return c->GetPoint(i);
    }
    return nullptr;
  }
};

TEST_F(CurveEditorWriteBack, KeyMovedToAFractionalTickLandsOnTheRoundedTick) {
  const GUID ball = Ball();
  for (int tick : {10, 20}) Key(ball, tick, Ids::RotationX, CQvVukVariant(tick * 1.0));
  BuildProperty(ball, Ids::RotationX);
  CCurvePoint* key = KeyAt(0, 10);
  ASSERT_NE(nullptr, key);
  MoveKey(key, 14.6, 10.0);
  // 14.6 is rounded to 15, and the tag follows, so that the next move starts from the tick now
  // stored.
  EXPECT_EQ(15, key->m_tag);
  EXPECT_FALSE(HasKeyframe(ball, 10));
  EXPECT_DOUBLE_EQ(10.0, Value(ball, 15, Ids::RotationX).AsDouble());
  EXPECT_DOUBLE_EQ(20.0, Value(ball, 20, Ids::RotationX).AsDouble());
  const CMarloKeyframeSelectionStorage* selection = MarloUI().KeyframeSelectionStorage();
  ASSERT_NE(nullptr, selection);
  // The keyframe selection, kept apart from the graph, has to move along with the key.
  EXPECT_TRUE(selection->IsSelected(ball, 15));
  EXPECT_FALSE(selection->IsSelected(ball, 10));
}

struct ValueCase {
  const char* what;
  CQvVukVariant::Types type;  // of a registered property; vtNull: the id given
  GUID id;
  CQvVukVariant keyed;
  // One height for each curve of the property; those not given are zero, and a property with a
  // single curve uses just the first.
  double ys[3];
  std::function<void(const CQvVukVariant&)> check;
};

TEST_F(CurveEditorWriteBack, ValuesByValueType) {
  const GUID registered = {0x7A1E, 1, 1, {9}};
  const ValueCase cases[] = {
      {"bool at 0 is false", CQvVukVariant::vtBool, registered, CQvVukVariant(true), {0.0},
       [](const CQvVukVariant& v) { EXPECT_FALSE(v.AsBool()); }},
      {"bool just above 0 is true", CQvVukVariant::vtBool, registered, CQvVukVariant(false), {0.01},
       [](const CQvVukVariant& v) { EXPECT_TRUE(v.AsBool()); }},
      {"int truncates toward zero", CQvVukVariant::vtInteger, registered, CQvVukVariant(5), {-2.7},
       [](const CQvVukVariant& v) { EXPECT_EQ(-2, v.AsInteger()); }},
      {"colour from three curves", CQvVukVariant::vtColor, registered,
       CQvVukVariant(CQvVukColor(0.1f, 0.2f, 0.3f, 0.5f)), {0.5, 0.25, 1.0},
       [](const CQvVukVariant& v) {
         // Three curves carry no alpha: the keyed 0.5 is replaced by 1.
         EXPECT_EQ(CQvVukColor(0.5f, 0.25f, 1.0f, 1.0f), v.AsVukColor());
       }},
      {"vector from three curves", CQvVukVariant::vtNull, Ids::Translation,
       CQvVukVariant(XG_3dVector(1, 2, 3)), {4, 5, 6},
       [](const CQvVukVariant& v) {
         const XG_3dVector w = v.AsVector3d();
         EXPECT_DOUBLE_EQ(4, w.x);
         EXPECT_DOUBLE_EQ(5, w.y);
         EXPECT_DOUBLE_EQ(6, w.z);
       }},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows register the same id with different types, so the earlier registration has to go
    // first.
    QvVukRegisteredPropertiesManager().ResetForTesting();
    if (c.type != CQvVukVariant::vtNull) Register(c.id, c.type);
    const GUID ball = Ball();
    Key(ball, 10, c.id, c.keyed);
    BuildProperty(ball, c.id);
    ASSERT_GE(graph.CurveCount(), 1);
    // The other curves get their heights before the first one's key is noted and written, so a
    // single write has to gather the whole value from all of them. The fourth curve of the
    // translation is left as it is.
    for (int i = 1; i < 3 && i < graph.CurveCount(); ++i) KeyAt(i, 10)->m_y = c.ys[i];
    MoveKey(KeyAt(0, 10), 10.0, c.ys[0]);
    c.check(Value(ball, 10, c.id));
  }
}

TEST_F(CurveEditorWriteBack, SphericalKeyDraggedUpLengthensTheVectorKeepingItsDirection) {
  const GUID ball = Ball();
  Key(ball, 10, Ids::SphericalCameraLocation, CQvVukVariant(XG_3dVector(3, 4, 12)));
  BuildProperty(ball, Ids::SphericalCameraLocation);
  ASSERT_EQ(3, graph.CurveCount());
  CCurvePoint* radius = KeyAt(0, 10);
  EXPECT_DOUBLE_EQ(13.0, radius->m_y);
  // The length of (3, 4, 12) is 13; doubling it to 26 with the other two curves untouched doubles
  // each component, to (6, 8, 24). The comparison allows a small error because the vector is
  // computed back from spherical values.
  MoveKey(radius, 10.0, 26.0);
  const XG_3dVector v = Value(ball, 10, Ids::SphericalCameraLocation).AsVector3d();
  EXPECT_NEAR(6.0, v.x, 1e-9);
  EXPECT_NEAR(8.0, v.y, 1e-9);
  EXPECT_NEAR(24.0, v.z, 1e-9);
}

TEST_F(CurveEditorWriteBack, VectorKeyMovedInTimeCarriesItsWholeKeyframe) {
  const GUID ball = Ball();
  for (int tick : {10, 20}) Key(ball, tick, Ids::Translation, CQvVukVariant(XG_3dVector(tick, 1, 2)));
  BuildProperty(ball, Ids::Translation);
  ASSERT_EQ(4, graph.CurveCount());
  // The height 10 is the x component already keyed at tick 10, so the time is the one thing that
  // changes. The linked keys bring y and z along, and all four curves must end up with a key
  // tagged 13.
  MoveKey(KeyAt(0, 10), 13.0, 10.0);
  EXPECT_FALSE(HasKeyframe(ball, 10));
  const XG_3dVector v = Value(ball, 13, Ids::Translation).AsVector3d();
  EXPECT_DOUBLE_EQ(10, v.x);
  EXPECT_DOUBLE_EQ(1, v.y);
  EXPECT_DOUBLE_EQ(2, v.z);
  for (int c = 0; c < 4; ++c) EXPECT_NE(nullptr, KeyAt(c, 13)) << c;
}

TEST_F(CurveEditorWriteBack, HandlesOfTheYCurveStoreNothing) {
  const GUID ball = Ball();
  Key(ball, 10, Ids::Translation, CQvVukVariant(XG_3dVector(1, 1, 1)));
  BuildProperty(ball, Ids::Translation);
  auto pathType = [&] {
    Marlo2SDK::CMarloObject object(ball);
    auto* tweening = dynamic_cast<Marlo2SDK::IMarloKeyframeParameter3DPointTweening*>(
        object.Keyframes()->Keyframe(10)->Parameter(Ids::Translation)->Tweening());
    return tweening != nullptr ? tweening->IncomingCurvePathTangentType() : -1;
  };
  const int before = pathType();
  // Picks a type that differs from the stored one, or an unwanted write could not be noticed. The
  // stored 1 corresponds to the handle's linear type, hence the switch to step in that case.
  const int other = before == 1 ? kTangentStep : kTangentLinear;
  KeyAt(1, 10)->m_inHandle.SetTangentType(other);
  curves.NoteMovedCurve(&KeyAt(1, 10)->m_inHandle);
  curves.WriteMovedCurves();
  EXPECT_EQ(before, pathType());
  // The x curve's handles do store.
  KeyAt(0, 10)->m_inHandle.SetTangentType(other);
  curves.WriteMovedCurves();
  // Handles and keyframes number the tangent types differently, so the handle's type is converted
  // before comparing.
  EXPECT_EQ(CMarloCurveEditorCurves::TangentTypeFromHandleRule(other), pathType());
}

TEST_F(CurveEditorWriteBack, TheOldKeyframeGoesOnlyWhenItHoldsNothingElse) {
  const struct {
    const char* what;
    int other;  // 0 nothing, 1 another property, 2 a constraint parameter
  } cases[] = {{"emptied", 0}, {"other property", 1}, {"constraint parameter", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID ball = Ball();
    Key(ball, 10, Ids::RotationX, CQvVukVariant(1.0));
    if (c.other == 1) Key(ball, 10, Ids::RotationY, CQvVukVariant(2.0));
    if (c.other == 2) {
      const GUID target = Ball(L"Post");
      Marlo2SDK::CMarloObject object(ball);
      const GUID constraint =
          object.Constraints()->AddConstraint(target, marloui_testing::kToPivotConstraint)->Id();
      // Puts a constraint parameter, which is no property, into the keyframe at tick 10; it must
      // keep that keyframe alive just as another property does.
      ASSERT_NE(nullptr, object.Keyframes()->Keyframe(10)->AddConstraintParameter(constraint));
    }
    BuildProperty(ball, Ids::RotationX);
    MoveKey(KeyAt(0, 10), 12.0, 1.0);
    // The moved value leaves tick 10 in all three rows; the keyframe itself goes only in the row
    // where nothing else was in it.
    EXPECT_EQ(c.other != 0, HasKeyframe(ball, 10));
    EXPECT_DOUBLE_EQ(1.0, Value(ball, 12, Ids::RotationX).AsDouble());
    if (c.other == 1) {
      EXPECT_DOUBLE_EQ(2.0, Value(ball, 10, Ids::RotationY).AsDouble());
    }
  }
}

TEST_F(CurveEditorWriteBack, KeysMovedOntoEachOthersTicksKeepTheirData) {
  const GUID ball = Ball();
  for (int tick : {10, 20, 40}) Key(ball, tick, Ids::RotationX, CQvVukVariant(tick * 1.0));
  BuildProperty(ball, Ids::RotationX);
  CCurvePoint* first = KeyAt(0, 10);
  CCurvePoint* second = KeyAt(0, 20);
  // Notes the first key even when only the second has moved: both lie on one curve, and the note
  // covers the curve.
  auto moveBy = [&](double dx, std::initializer_list<CCurvePoint*> keys) {
    for (CCurvePoint* key : keys) key->m_x += dx;
    curves.NoteMovedCurve(first);
    curves.WriteMovedCurves();
  };
  // Later, both in one step: each lands where the other was.
  moveBy(10, {first, second});
  // The first key lands on 20 while the second's data is still stored there, so writing them one
  // after the other without care would lose the 20.0 that belongs at 30.
  EXPECT_EQ(20, first->m_tag);
  EXPECT_EQ(30, second->m_tag);
  EXPECT_DOUBLE_EQ(10.0, Value(ball, 20, Ids::RotationX).AsDouble());
  EXPECT_DOUBLE_EQ(20.0, Value(ball, 30, Ids::RotationX).AsDouble());
  EXPECT_FALSE(HasKeyframe(ball, 10));
  // Onto a key that stays: the moving key waits at its old tick.
  moveBy(10, {second});
  // Its x is now 40 but its tag stays 30: the data is held at the old tick so that the key staying
  // at 40 is not overwritten.
  EXPECT_EQ(30, second->m_tag);
  EXPECT_DOUBLE_EQ(40.0, Value(ball, 40, Ids::RotationX).AsDouble());
  EXPECT_DOUBLE_EQ(20.0, Value(ball, 30, Ids::RotationX).AsDouble());
  // Earlier, both in one step, back where they came from.
  moveBy(-10, {second});
  moveBy(-10, {first, second});
  EXPECT_EQ(10, first->m_tag);
  EXPECT_EQ(20, second->m_tag);
  EXPECT_DOUBLE_EQ(10.0, Value(ball, 10, Ids::RotationX).AsDouble());
  EXPECT_DOUBLE_EQ(20.0, Value(ball, 20, Ids::RotationX).AsDouble());
  EXPECT_FALSE(HasKeyframe(ball, 30));
}

TEST_F(CurveEditorWriteBack, TangentTypeGoesToTheSelectedKeysOnly) {
  const GUID ball = Ball();
  for (int tick : {10, 20}) {
    Key(ball, tick, Ids::RotationX, CQvVukVariant(1.0 * tick));
    Key(ball, tick, Ids::Translation, CQvVukVariant(XG_3dVector(tick, 0, 0)));
  }
  Build({MakeRow(ball, Row::kPropertyRow, Ids::RotationX),
         MakeRow(ball, Row::kPropertyRow, Ids::Translation)});
  // One curve of the rotation, then four of the translation, so index 0 is the rotation and index
  // 1 the translation's x.
  ASSERT_EQ(5, graph.CurveCount());
  auto types = [&](int tick) {
    Marlo2SDK::CMarloObject object(ball);
    Marlo2SDK::IMarloKeyframe* keyframe = object.Keyframes()->Keyframe(tick);
    auto* real = dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(
        keyframe->Parameter(Ids::RotationX)->Tweening());
    auto* point = dynamic_cast<Marlo2SDK::IMarloKeyframeParameter3DPointTweening*>(
        keyframe->Parameter(Ids::Translation)->Tweening());
    // Order of the answer: rotation incoming and outgoing, then path incoming and outgoing.
    return std::vector<int>{real->IncomingTangentType(), real->OutgoingTangentType(),
                            point->IncomingCurvePathTangentType(),
                            point->OutgoingCurvePathTangentType()};
  };
  const std::vector<int> untouched = types(20);

  KeyAt(0, 10)->Select(kSelect);
  EXPECT_FALSE(curves.SelectionHasPointProperty());
  curves.SetSelectedTangentType(1);
  EXPECT_EQ(1, types(10)[0]);
  EXPECT_EQ(1, types(10)[1]);
  // The type is given in the keyframe's numbering, and the points on the graph are updated with
  // its counterpart: 1 gives linear, and 3 below gives Kochanek-Bartels.
  EXPECT_EQ(kTangentLinear, KeyAt(0, 10)->m_inHandle.GetTangentType());

  // Without this the rotation key would stay selected and take the second type too.
  KeyAt(0, 10)->Select(kDeselect);
  KeyAt(1, 10)->Select(kSelect);
  EXPECT_TRUE(curves.SelectionHasPointProperty());
  curves.SetSelectedTangentType(3);
  EXPECT_EQ(3, types(10)[2]);
  EXPECT_EQ(3, types(10)[3]);
  EXPECT_EQ(kTangentKochanekBartels, KeyAt(1, 10)->m_outHandle.GetTangentType());
  // The keys at tick 20 were never selected, so all four of their types must be as they were at
  // the start.
  EXPECT_EQ(untouched, types(20));
}

}  // namespace
