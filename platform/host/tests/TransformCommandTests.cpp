#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_Point.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "EventLog.h"

namespace {

// Sines and cosines of right angles leave rounding of this order.
constexpr double kRoundingTolerance = 1e-12;

class TransformCommandTest : public ::testing::Test {
 protected:
  TransformCommandTest() { orvex::ResetUserInput(); }
  ~TransformCommandTest() override { orvex::ResetUserInput(); }

  COrvexApp::script_result Run(const std::wstring& script) {
    return OrvexApp().RunScriptEx(script.c_str(), 0);
  }
  COrvexDoc& Doc() const { return host_.Doc(); }

  // The live object or light of that name.
  const COrvexObject* Object(const wchar_t* name) const {
    COrvexObjectIterator it(Doc());
    it.IncludeLights();
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (object->Attributes().Name() == name) return object;
    }
    return nullptr;
  }
  // Where the point object or light of that name is now.
  XG_3dPoint Where(const wchar_t* name) const {
    const COrvexObject* object = Object(name);
    if (object == nullptr) return XG_3dPoint::UnsetPoint;
    if (const COrvexLight* light = COrvexLight::Cast(object)) return light->Light().Location();
    const XG_Point* point = XG_Point::Cast(object->Geometry());
    return point != nullptr ? point->Point() : XG_3dPoint::UnsetPoint;
  }

  orvex::testing::OrvexHostFixture host_;
};

struct TransformCase {
  const wchar_t* script;
  XG_3dPoint before;
  XG_3dPoint after;
};

TEST_F(TransformCommandTest, EachCommandTransformsAsItsGettersSay) {
  const TransformCase cases[] = {
      {L"_Move p _Enter 1,1,0 2,3,4", {1, 2, 3}, {2, 4, 7}},
      {L"_Drag p _Enter 1,1,0 2,3,4", {1, 2, 3}, {2, 4, 7}},
      // About world Z through the centre; degrees.
      {L"_Rotate p _Enter 1,0,0 90", {2, 0, 5}, {1, 1, 5}},
      // Right-handed about the axis from its start to its end.
      {L"_Rotate3d p _Enter 0,0,0 2,0,0 90", {0, 1, 0}, {0, 0, 1}},
      {L"_Rotate3d p _Enter 2,0,0 0,0,0 90", {0, 1, 0}, {0, 0, -1}},
      {L"_Scale p _Enter 1,1,1 2", {2, 3, 1}, {3, 5, 1}},
      // Along the direction from the origin only: across it nothing moves.
      {L"_Scale1D p _Enter 0,0,0 3 1,1,0", {1, 0, 0}, {2, 1, 0}},
      {L"_Scale1D p _Enter 0,0,0 3 1,1,0", {1, -1, 5}, {1, -1, 5}},
      {L"_Scale1D p _Enter 1,1,1 2 1,1,5", {0, 0, 3}, {0, 0, 5}},
      {L"_Scale2D p _Enter 0,0,1 2", {1, 2, 3}, {2, 4, 3}},
      {L"_ScaleNU p _Enter 1,1,1 2 3 4", {2, 2, 2}, {3, 4, 5}},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.script);
    const COrvexObject* point = host_.AddPoint(c.before, L"p");
    const GUID id = point->ModelObjectId();
    ASSERT_EQ(Run(c.script), COrvexApp::script_success) << host_.Printed();
    EXPECT_LT(Where(L"p").DistanceTo(c.after), kRoundingTolerance);
    // The moved object is the same thing: it keeps its id.
    EXPECT_EQ(Object(L"p")->ModelObjectId(), id);
    ASSERT_TRUE(Doc().DeleteObject(Object(L"p")));
  }
}

// The selection is taken without asking; lights move as any object does, and
// every object is replaced (replace, delete, add) inside the command's record.
TEST_F(TransformCommandTest, MoveTakesTheSelectionLightsIncludedAndReplacesEach) {
  const COrvexObject* point = host_.AddPoint(XG_3dPoint(1, 1, 1), L"p");
  host_.AddLight(XG_3dPoint(0, 0, 4), L"sun");
  host_.AddPoint(XG_3dPoint(9, 9, 9), L"unselected");
  ASSERT_TRUE(point->Select(true));
  ASSERT_TRUE(Object(L"sun")->Select(true));
  const std::wstring p = EventLog::Id(*point);
  const std::wstring sun = EventLog::Id(*Object(L"sun"));

  EventLog events;
  ASSERT_EQ(Run(L"_Move 0,0,0 1,2,3"), COrvexApp::script_success) << host_.Printed();
  EXPECT_EQ(Where(L"p"), XG_3dPoint(2, 3, 4));
  EXPECT_EQ(Where(L"sun"), XG_3dPoint(1, 2, 7));
  EXPECT_EQ(Where(L"unselected"), XG_3dPoint(9, 9, 9));
  const std::vector<std::wstring> expected{
      L"begin command Move",
      L"undo 0",
      L"replace " + p + L" " + p,
      L"delete " + p,
      L"add " + p,
      L"replace " + sun + L" " + sun,
      L"delete " + sun,
      L"add " + sun,
      L"light " + std::to_wstring(COrvexEventWatcher::light_modified) + L" 0 sun",
      L"undo 1",
      L"end command Move"};
  EXPECT_EQ(events.lines, expected);
  EXPECT_TRUE(orvex::UserInputLog().empty()) << "the selection answered the object getter";
}

TEST_F(TransformCommandTest, CopyAddsATransformedCopyAndKeepsTheOriginal) {
  const COrvexObject* point = host_.AddPoint(XG_3dPoint(1, 1, 1), L"p");
  const GUID id = point->ModelObjectId();
  EventLog events;
  ASSERT_EQ(Run(L"_Copy p _Enter 0,0,0 5,0,0"), COrvexApp::script_success) << host_.Printed();

  ASSERT_EQ(Doc().ObjectCount(), 2);
  COrvexObjectIterator it(Doc());
  const COrvexObject* original = it.First();
  const COrvexObject* copy = it.Next();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(original->ModelObjectId(), id);
  EXPECT_EQ(XG_Point::Cast(original->Geometry())->Point(), XG_3dPoint(1, 1, 1));
  EXPECT_EQ(XG_Point::Cast(copy->Geometry())->Point(), XG_3dPoint(6, 1, 1));
  EXPECT_NE(copy->ModelObjectId(), id);
  const std::vector<std::wstring> expected{L"begin command Copy", L"undo 0",
                                           L"add " + EventLog::Id(*copy), L"undo 1",
                                           L"end command Copy"};
  EXPECT_EQ(events.lines, expected);
}

// The document moves a light whatever it is asked; a copied light is a new
// light of the table, and the original stays.
TEST_F(TransformCommandTest, CopyOfALightAddsALightAndKeepsTheOriginal) {
  host_.AddLight(XG_3dPoint(0, 0, 4), L"sun");
  const GUID id = Object(L"sun")->ModelObjectId();
  ASSERT_EQ(Run(L"_Copy sun _Enter 0,0,0 1,0,0"), COrvexApp::script_success) << host_.Printed();
  ASSERT_EQ(Doc().LightTable().LightCount(), 2);
  const COrvexLight& original = Doc().LightTable()[0];
  const COrvexLight& copy = Doc().LightTable()[1];
  EXPECT_EQ(original.ModelObjectId(), id);
  EXPECT_EQ(original.Light().Location(), XG_3dPoint(0, 0, 4));
  EXPECT_NE(copy.ModelObjectId(), id);
  EXPECT_EQ(copy.Light().Location(), XG_3dPoint(1, 0, 4));
  EXPECT_FALSE(copy.IsDeleted());
}

struct RefusalCase {
  const wchar_t* script;
  COrvexApp::script_result result;
  const wchar_t* printed;
  XG_3dPoint after;
};

// Input that makes no transform is refused with a message and changes nothing;
// a factor that would flatten or mirror is refused and asked for again.
TEST_F(TransformCommandTest, RefusalsSayWhyAndChangeNothing) {
  constexpr COrvexApp::script_result kFails = COrvexApp::script_failed;
  constexpr COrvexApp::script_result kRuns = COrvexApp::script_success;
  const XG_3dPoint unmoved(1, 2, 3);
  const RefusalCase cases[] = {
      {L"_Rotate3d p _Enter 1,1,1 1,1,1 90", kFails, L"The rotation axis has no length.", unmoved},
      {L"_Scale1D p _Enter 1,1,1 2 1,1,1", kFails, L"The scaling direction has no length.",
       unmoved},
      {L"_Scale p _Enter 0,0,0 0 -1 2", kRuns, L"The number must be greater than 0.", {2, 4, 6}},
      {L"_ScaleNU p _Enter 0,0,0 1 0 1 1", kRuns, L"The number must be greater than 0.", unmoved},
      // Words run out: the getter's question goes unanswered and cancels.
      {L"_Move p _Enter 0,0,0", kFails, L"", unmoved},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.script);
    host_.AddPoint(unmoved, L"p");
    Doc().ClearUndoRecords();
    host_.ClearPrinted();
    EXPECT_EQ(Run(c.script), c.result);
    EXPECT_NE(host_.Printed().find(c.printed), std::wstring::npos) << host_.Printed();
    EXPECT_LT(Where(L"p").DistanceTo(c.after), kRoundingTolerance);
    if (c.result != COrvexApp::script_success) {
      EXPECT_EQ(Doc().UndoRecordCount(), 0);
    }
    ASSERT_TRUE(Doc().DeleteObject(Object(L"p")));
  }
}

// An object the document will not change (locked) is named; the others are
// transformed and the command fails.
TEST_F(TransformCommandTest, AnObjectThatCannotChangeIsNamedAndTheCommandFails) {
  const COrvexObject* locked = host_.AddPoint(XG_3dPoint(0, 0, 0), L"fixed");
  host_.AddPoint(XG_3dPoint(1, 0, 0), L"free");
  COrvexObjectAttributes attributes = locked->Attributes();
  attributes.SetMode(COrvexObjectAttributes::locked_object);
  ASSERT_TRUE(Doc().ModifyObjectAttributes(locked, attributes));

  EXPECT_EQ(Run(L"_Move fixed free _Enter 0,0,0 0,0,1"), COrvexApp::script_failed);
  EXPECT_NE(host_.Printed().find(L"The object \"fixed\" could not be transformed."),
            std::wstring::npos)
      << host_.Printed();
  EXPECT_EQ(Where(L"fixed"), XG_3dPoint(0, 0, 0));
  EXPECT_EQ(Where(L"free"), XG_3dPoint(1, 0, 1));
}

// A watcher may replace an object of the list before its turn (a plug-in
// that follows edits): the command moves the replacement.
TEST_F(TransformCommandTest, AnObjectReplacedBeforeItsTurnIsMovedAsItIsNow) {
  const COrvexObject* first = host_.AddPoint(XG_3dPoint(0, 0, 0), L"first");
  const COrvexObject* second = host_.AddPoint(XG_3dPoint(5, 0, 0), L"second");
  ASSERT_TRUE(first->Select(true));
  ASSERT_TRUE(second->Select(true));
  struct Replacer : COrvexEventWatcher {
    GUID first;
    GUID second;
    bool done = false;
    void OnAddObject(COrvexDoc& doc, COrvexObject& object) override {
      if (done || object.ModelObjectId() != first) return;
      done = true;
      const COrvexObject* other = doc.LookupObject(second);
      ASSERT_NE(doc.ReplaceObject(other, new XG_Point(XG_3dPoint(5, 5, 0))), nullptr);
    }
  } replacer;
  replacer.first = first->ModelObjectId();
  replacer.second = second->ModelObjectId();
  replacer.Register();
  replacer.Enable();

  ASSERT_EQ(Run(L"_Move 0,0,0 0,0,1"), COrvexApp::script_success) << host_.Printed();
  EXPECT_TRUE(replacer.done);
  EXPECT_EQ(Where(L"first"), XG_3dPoint(0, 0, 1));
  EXPECT_EQ(Where(L"second"), XG_3dPoint(5, 5, 1));
}

}  // namespace
