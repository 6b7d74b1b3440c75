/*
 * Runs the document's changing calls (replace, transform, delete, modify attributes, duplicate)
 * and compares what the watchers heard, and what the objects then hold, with expected values. Many
 * tests start from BoxWithUserData, which adds a box and then empties the log, so that later lines
 * come from the change under test. The box carries one piece of test data that copies keep and one
 * that they drop, which shows whether a call copied the data or handed it over. The remaining
 * tests cover selection watchers, iterator filters, phantom objects and nested commands.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_LineCurve.h>
#include <XG_Mesh.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EventLog.h"
#include "TestCommands.h"
#include "TestUserData.h"

namespace {

// Like a plug-in's phantom: it hands the host a point that it keeps as a member.
class HostTestPhantom : public COrvexPhantomObject {
  XG_OBJECT_DECLARE(HostTestPhantom);

 public:
  HostTestPhantom() : m_point(XG_3dPoint(0, 0, 0)) { SetGeometryReference(&m_point); }
  // The geometry reference has to be this object's own point. Without the call in the body the
  // copy could go on pointing into the source, which may be gone before it.
  HostTestPhantom(const HostTestPhantom& source)
      : COrvexPhantomObject(source), m_point(source.m_point) {
    SetGeometryReference(&m_point);
  }
  HostTestPhantom& operator=(const HostTestPhantom& source) {
    COrvexPhantomObject::operator=(source);
    m_point = source.m_point;
    SetGeometryReference(&m_point);
    return *this;
  }
  const XG_Point& Point() const { return m_point; }

 private:
  XG_Point m_point;
};

}  // namespace

// CreateByClassName is asked for this name as a string further down, so renaming the class means
// changing that string as well.
XG_OBJECT_IMPLEMENT(HostTestPhantom, COrvexPhantomObject, "5A7E2B90-3C41-4D8F-9E12-6B0A7C3D4E5F")

namespace {

// GoogleTest builds a new fixture object for each test. The host is declared before the log, so it
// is built first and outlives the log.
class ObjectEventTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;
  EventLog log;

  COrvexDoc& Doc() { return host.Doc(); }

  // A box whose attributes carry test data that copies drop (copy count 0) and
  // whose geometry carries test data that copies keep.
  const COrvexObject* BoxWithUserData() {
    auto* mesh = new XG_Mesh();
    // The three corners span a bounding box from (0,0,0) to (1,1,1), which the move tests
    // calculate from.
    mesh->AppendVertex(XG_3dPoint(0, 0, 0));
    mesh->AppendVertex(XG_3dPoint(1, 0, 0));
    mesh->AppendVertex(XG_3dPoint(1, 1, 1));
    mesh->AppendTriangle(0, 1, 2);
    mesh->AttachUserData(new HostTestUserData(7, 1));
    // Attached to the object's own attributes: copies of attributes would
    // drop it.
    auto* box = new COrvexObject(mesh);
    box->ModifiableAttributes().SetName(L"Box");
    box->ModifiableAttributes().AttachUserData(new HostTestUserData(3, 0));
    // The document takes this very object. The data with copy count 0 is still on it afterwards,
    // so adding must not go through a copy of the attributes.
    EXPECT_TRUE(Doc().AddObject(box));
    EXPECT_NE(HostTestUserData::On(box->Attributes()), nullptr);
    // Drops the line that adding the box wrote, along with whatever the test had logged before.
    log.lines.clear();
    return box;
  }

  // Static, so that the case lambdas, which capture nothing, can call it.
  static XG_Xform Move(double dx, double dy, double dz) {
    XG_Xform xform;
    xform.Translation(dx, dy, dz);
    return xform;
  }
};

TEST_F(ObjectEventTest, ChangesFireTheHostsEventsInOrderWithTheRightIds) {
  struct Case {
    const char* name;
    // Returns the id of the object that the change made, nil when none.
    std::function<GUID(COrvexDoc&, const COrvexObject*)> change;
    // {id}: the box; {new}: the object the change made.
    std::vector<std::wstring> expected;
  };
  const Case cases[] = {
      {"replace by geometry",
       [](COrvexDoc& doc, const COrvexObject* box) {
         // A replacement keeps the id of the box, so all three lines name {id} and the id returned
         // here fills no mark.
         return doc.ReplaceObject(box, new XG_Point(XG_3dPoint(1, 2, 3)))->ModelObjectId();
       },
       {L"replace {id} {id}", L"delete {id}", L"add {id}"}},
      {"replace by object",
       [](COrvexDoc& doc, const COrvexObject* box) {
         COrvexObject* copy = box->Duplicate();
         // The copy itself becomes the document's object, so its id is read after the call, not
         // before.
         EXPECT_TRUE(doc.ReplaceObject(box, copy));
         return copy->ModelObjectId();
       },
       {L"replace {id} {id}", L"delete {id}", L"add {id}"}},
      {"transform",
       [](COrvexDoc& doc, const COrvexObject* box) {
         return doc.TransformObject(box, Move(1, 0, 0))->ModelObjectId();
       },
       {L"replace {id} {id}", L"delete {id}", L"add {id}"}},
      {"transform a copy",
       [](COrvexDoc& doc, const COrvexObject* box) {
         // The last argument false keeps the original, so the watchers hear a single add, for a
         // second object with its own id.
         return doc.TransformObject(box, Move(1, 0, 0), false)->ModelObjectId();
       },
       {L"add {new}"}},
      {"delete",
       [](COrvexDoc& doc, const COrvexObject* box) {
         EXPECT_TRUE(doc.DeleteObject(box));
         return GUID();
       },
       {L"delete {id}"}},
      {"modify attributes",
       [](COrvexDoc& doc, const COrvexObject* box) {
         COrvexObjectAttributes attributes = box->Attributes();
         attributes.SetName(L"Renamed");
         EXPECT_TRUE(doc.ModifyObjectAttributes(box, attributes));
         // The change is made on the same object, so the caller's pointer shows the new name. The
         // event line still ends in Box, the name held before.
         EXPECT_STREQ(box->Attributes().Name(), L"Renamed");
         return GUID();
       },
       {L"attributes {id} Box"}},
      {"duplicate",
       [](COrvexDoc& doc, const COrvexObject* box) {
         return doc.DuplicateObject(box)->ModelObjectId();
       },
       {L"add {new}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const COrvexObject* box = BoxWithUserData();
    const std::wstring id = EventLog::Id(*box);
    const GUID made = c.change(Doc(), box);
    std::vector<std::wstring> expected;
    for (std::wstring line : c.expected) {
      for (auto [mark, text] : {std::pair{std::wstring(L"{id}"), id},
                                std::pair{std::wstring(L"{new}"), EventLog::Id(made)}}) {
        // Each turn searches from the start and replaces one mark, so "replace {id} {id}" takes
        // two turns. The loop ends because the text put in does not hold the mark itself.
        for (std::size_t at = line.find(mark); at != std::wstring::npos; at = line.find(mark)) {
          line.replace(at, mark.size(), text);
        }
      }
      expected.push_back(line);
    }
    EXPECT_EQ(log.lines, expected);
    // Reads the template, whose marks are still in place. The log would also match if the new
    // object had taken the box's id, so the ids are compared too.
    if (c.expected.back() == L"add {new}") {
      EXPECT_NE(EventLog::Id(made), id);
    }
  }
}

// A watcher may raise events, register watchers and destroy watchers while it
// is told of an event: the inner event reaches every watcher before the outer
// one goes on, a watcher registered meanwhile hears only later events, and a
// destroyed one is not called again, at any depth.
TEST_F(ObjectEventTest, WatchersThatChangeTheWatchersOrRaiseEventsMidEvent) {
  // Writes to a list shared by all the named watchers, so that the order between them can be seen.
  // The list is held by reference, so heard is declared before the watchers and outlives them.
  struct Named : EventLog {
    Named(std::vector<std::wstring>& shared, const wchar_t* name) : m_shared(shared), m_name(name) {}
    void OnAddObject(COrvexDoc& doc, COrvexObject& object) override {
      // Written before the callback runs, so the lines of an inner event come after the line of
      // the watcher that raised it.
      m_shared.push_back(m_name + L" add " + Id(object));
      if (onAdd) onAdd(doc, object);
    }
    std::function<void(COrvexDoc&, COrvexObject&)> onAdd;
    std::vector<std::wstring>& m_shared;
    std::wstring m_name;
  };
  std::vector<std::wstring> heard;
  auto first = std::make_unique<Named>(heard, L"first");
  auto second = std::make_unique<Named>(heard, L"second");
  auto third = std::make_unique<Named>(heard, L"third");
  auto fourth = std::make_unique<Named>(heard, L"fourth");
  std::unique_ptr<Named> late;
  GUID inner;
  bool dropThird = false;
  // Does nothing until the second watcher sets the flag. It then acts during the inner event,
  // while the third is still waiting to be told of both events.
  first->onAdd = [&](COrvexDoc&, COrvexObject&) {
    if (!dropThird) return;
    dropThird = false;
    // Made while the third lives, so that it cannot take the third's address.
    late = std::make_unique<Named>(heard, L"late");
    third.reset();
  };
  int depth = 0;
  // The inner add calls this function again, so the counter keeps it from adding points without
  // end. It is not counted down, so the later add raises no inner event either.
  second->onAdd = [&](COrvexDoc& doc, COrvexObject&) {
    if (depth++ > 0) return;
    dropThird = true;
    inner = doc.AddObject(new XG_Point(XG_3dPoint(1, 1, 1)))->ModelObjectId();
  };
  // Traced: first and second hear the outer point, and second adds the inner one. First hears
  // that, makes late and destroys third; second and fourth hear it too. Then the outer event goes
  // on with fourth. Late hears neither event.
  const GUID outer = Doc().AddObject(new XG_Point(XG_3dPoint(0, 0, 0)))->ModelObjectId();
  const std::wstring o = EventLog::Id(outer);
  const std::wstring i = EventLog::Id(inner);
  EXPECT_EQ((std::vector<std::wstring>{L"first add " + o, L"second add " + o, L"first add " + i,
                                       L"second add " + i, L"fourth add " + i,
                                       L"fourth add " + o}),
            heard);
  EXPECT_EQ(nullptr, third);

  heard.clear();
  const GUID next = Doc().AddObject(new XG_Point(XG_3dPoint(2, 2, 2)))->ModelObjectId();
  const std::wstring n = EventLog::Id(next);
  EXPECT_EQ((std::vector<std::wstring>{L"first add " + n, L"second add " + n, L"fourth add " + n,
                                       L"late add " + n}),
            heard);
}

TEST_F(ObjectEventTest, ReplacementKeepsTheIdAndLeavesTheOldObjectAsItWas) {
  const COrvexObject* box = BoxWithUserData();
  const XG_BoundingBox before = box->BoundingBox();
  // Kept by the open record, the old object keeps its user data too (outside
  // a record the data moves on with the object).
  const unsigned int record = Doc().BeginUndoRecordEx(L"Move");
  // The move makes a new object and gives it the old one's id. Both report the same id from here
  // on, and a lookup finds the new one.
  const COrvexObject* moved = Doc().TransformObject(box, Move(0, 0, 5));
  Doc().EndUndoRecord(record);
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, box);
  EXPECT_EQ(Doc().LookupObject(box->ModelObjectId()), moved);
  EXPECT_TRUE(box->IsDeleted());
  EXPECT_FALSE(moved->IsDeleted());
  // The old object keeps the state it had.
  EXPECT_EQ(box->BoundingBox().Min().z, before.Min().z);
  ASSERT_NE(HostTestUserData::On(box->Attributes()), nullptr);
  // A count of 0 shows that the two objects hold separate pieces and that the transform was told
  // to the other one.
  EXPECT_EQ(HostTestUserData::On(box->Attributes())->transform_calls, 0);
}

TEST_F(ObjectEventTest, TransformObjectMovesTheGeometryAndCallsTheUserDatasTransform) {
  const COrvexObject* box = BoxWithUserData();
  // The unit box moves to x 2 to 3, y -3 to -2 and z 4 to 5, so the checks expect 0 + 2, 0 - 3 and
  // 1 + 4.
  const XG_Xform xform = Move(2, -3, 4);
  const COrvexObject* moved = Doc().TransformObject(box, xform);
  ASSERT_NE(moved, nullptr);

  const XG_BoundingBox moved_box = moved->BoundingBox();
  EXPECT_DOUBLE_EQ(moved_box.Min().x, 2.0);
  EXPECT_DOUBLE_EQ(moved_box.Min().y, -3.0);
  EXPECT_DOUBLE_EQ(moved_box.Max().z, 5.0);

  // A moved object keeps all its user data, the copy count notwithstanding,
  // and each piece hears the transform once.
  for (const XG_Object* owner : {static_cast<const XG_Object*>(&moved->Attributes()),
                                 static_cast<const XG_Object*>(moved->Geometry())}) {
    const HostTestUserData* data = HostTestUserData::On(*owner);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->transform_calls, 1);
    EXPECT_TRUE(data->last_xform == xform);
    EXPECT_TRUE(data->HostTransform() == xform);
  }
  EXPECT_EQ(HostTestUserData::On(moved->Attributes())->number, 3);
}

// The numbers of the test data on a thing, in the order they are attached,
// with the transforms each heard.
std::vector<std::pair<int, int>> TestData(const XG_Object& owner) {
  // Walks the owner's linked list from its head. User data of other classes is skipped, and an
  // owner without test data gives an empty list.
  std::vector<std::pair<int, int>> found;
  for (const XG_UserData* u = owner.FirstUserData(); u != nullptr; u = u->Next()) {
    if (const auto* data = HostTestUserData::Cast(u)) {
      found.emplace_back(data->number, data->transform_calls);
    }
  }
  return found;
}

// Data that copies keep and data they drop, mixed: a moved object and the
// attributes the watchers get keep all of it, in the order it was attached
// (the order the model file writes it in).
TEST_F(ObjectEventTest, UserDataKeepsItsOrderThroughMovesAndAttributeChanges) {
  const COrvexObject* box = BoxWithUserData();
  {
    COrvexObjectAttributes attributes = box->Attributes();
    attributes.PurgeUserData();
    // Keep and drop alternate, so a path that handled the kept pieces first would show up as 10,
    // 12, 11, 13.
    const int copy_counts[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
      auto* data = new HostTestUserData(10 + i, copy_counts[i]);
      data->SetUserDataId({0x6A3F0C10u + i, 0x1D2E, 0x4B5C, {1, 2, 3, 4, 5, 6, 7, 8}});
      ASSERT_TRUE(attributes.AttachUserData(data));
    }
    COrvexObject* made = new COrvexObject(box->Geometry()->Duplicate(), attributes);
    // The attributes were copied into the object: data with copy count 0 is
    // attached to it directly.
    made->ModifiableAttributes().CopyUserData(attributes, XG_Object::UserDataCopy::All);
    ASSERT_TRUE(Doc().ReplaceObject(box, made));
    box = made;
  }
  const std::vector<std::pair<int, int>> kept = {{10, 0}, {11, 0}, {12, 0}, {13, 0}};
  ASSERT_EQ(TestData(box->Attributes()), kept);

  // Kept by the open record, the old object keeps its data as it was.
  const unsigned int record = Doc().BeginUndoRecordEx(L"Move");
  const COrvexObject* moved = Doc().TransformObject(box, Move(1, 0, 0));
  Doc().EndUndoRecord(record);
  ASSERT_NE(moved, nullptr);
  const std::vector<std::pair<int, int>> moved_once = {{10, 1}, {11, 1}, {12, 1}, {13, 1}};
  EXPECT_EQ(TestData(moved->Attributes()), moved_once);
  EXPECT_EQ(TestData(box->Attributes()), kept);

  struct OldAttributes : EventLog {
    std::vector<std::pair<int, int>> old;
    void OnModifyObjectAttributes(COrvexDoc&, COrvexObject&,
                                  const COrvexObjectAttributes& old_attributes) override {
      old = TestData(old_attributes);
    }
  } watcher;
  // The object's own attributes handed back: nothing is lost.
  ASSERT_TRUE(Doc().ModifyObjectAttributes(moved, moved->Attributes()));
  EXPECT_EQ(watcher.old, moved_once);
  EXPECT_EQ(TestData(moved->Attributes()), moved_once);
  // A caller's copy carries only what copies keep, and that is what the
  // object takes; the watchers still see all it had.
  COrvexObjectAttributes renamed = moved->Attributes();
  renamed.SetName(L"Renamed");
  // The object goes from four pieces to 10 and 12, while the watcher is handed the old attributes
  // with 11 and 13 still on them.
  ASSERT_TRUE(Doc().ModifyObjectAttributes(moved, renamed));
  EXPECT_EQ(watcher.old, moved_once);
  const std::vector<std::pair<int, int>> copyable = {{10, 1}, {12, 1}};
  EXPECT_EQ(TestData(moved->Attributes()), copyable);
  EXPECT_EQ(TestData(renamed), copyable);
  // Handed over by a move outside a record, the data keeps its order too.
  const COrvexObject* again = Doc().TransformObject(moved, Move(1, 0, 0));
  ASSERT_NE(again, nullptr);
  // With no record open the pieces pass to the new object instead of being copied: each has now
  // heard two transforms, and the old object is left with none.
  const std::vector<std::pair<int, int>> moved_twice = {{10, 2}, {12, 2}};
  EXPECT_EQ(TestData(again->Attributes()), moved_twice);
  EXPECT_TRUE(TestData(moved->Attributes()).empty());
}

TEST_F(ObjectEventTest, ACopyCarriesOnlyTheUserDataThatCopiesKeep) {
  const COrvexObject* box = BoxWithUserData();
  // The original stays, so the copy counts apply: the attributes' piece with count 0 is gone and
  // the mesh's piece with count 1 is there.
  const COrvexObject* copy = Doc().TransformObject(box, Move(1, 0, 0), false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(HostTestUserData::On(copy->Attributes()), nullptr);
  ASSERT_NE(HostTestUserData::On(*copy->Geometry()), nullptr);
  EXPECT_FALSE(box->IsDeleted());
}

TEST_F(ObjectEventTest, LockedAndHiddenObjectsChangeOnlyWhenModesAreIgnored) {
  struct Case {
    COrvexObjectAttributes::object_mode mode;
    bool ignore_modes;
    bool changes;
  };
  const Case cases[] = {
      {COrvexObjectAttributes::normal_object, false, true},
      {COrvexObjectAttributes::locked_object, false, false},
      {COrvexObjectAttributes::locked_object, true, true},
      {COrvexObjectAttributes::hidden_object, false, false},
      {COrvexObjectAttributes::hidden_object, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " ignore " << c.ignore_modes);
    const COrvexObject* box = BoxWithUserData();
    COrvexObjectAttributes attributes = box->Attributes();
    attributes.SetMode(c.mode);
    ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
    log.lines.clear();
    EXPECT_EQ(Doc().TransformObject(box, Move(1, 0, 0), true, c.ignore_modes) != nullptr,
              c.changes);
    // After a move that succeeded, the id belongs to a new object and box is already deleted.
    // After a refused one the lookup gives box back. Either way the deletion is tried on the
    // object now in the document.
    const COrvexObject* now = Doc().LookupObject(box->ModelObjectId());
    EXPECT_EQ(Doc().DeleteObject(now, true, c.ignore_modes), c.changes);
    EXPECT_EQ(log.lines.empty(), !c.changes);
  }
}

TEST_F(ObjectEventTest, BadCallsAreRefusedWithoutEvents) {
  const COrvexObject* box = BoxWithUserData();
  const COrvexObject* other = BoxWithUserData();
  EXPECT_FALSE(Doc().AddObject(static_cast<COrvexObject*>(nullptr)));
  EXPECT_EQ(Doc().AddObject(static_cast<XG_Geometry*>(nullptr)), nullptr);
  EXPECT_FALSE(Doc().ReplaceObject(box, static_cast<COrvexObject*>(nullptr)));
  // An object of the document is not a replacement, and is not deleted by the try.
  EXPECT_FALSE(Doc().ReplaceObject(box, const_cast<COrvexObject*>(other)));
  EXPECT_FALSE(other->IsDeleted());
  XG_Xform bad = XG_Xform::ZeroTransformation;
  bad.m_xform[0][0] = XG_UNSET_VALUE;
  EXPECT_EQ(Doc().TransformObject(box, bad), nullptr);
  // A local object that was not added to the document. Were it taken over, the host would later
  // free memory that did not come from new.
  COrvexPointObject outside(XG_3dPoint(0, 0, 0));
  EXPECT_EQ(Doc().TransformObject(&outside, Move(1, 0, 0)), nullptr);
  EXPECT_FALSE(Doc().DeleteObject(&outside));
  ASSERT_TRUE(Doc().DeleteObject(box));
  // The deletion above was a good call with its own event. The check at the end covers the refused
  // calls that follow here.
  log.lines.clear();
  EXPECT_FALSE(Doc().DeleteObject(box));
  EXPECT_EQ(Doc().TransformObject(box, Move(1, 0, 0)), nullptr);
  EXPECT_EQ(Doc().ReplaceObject(box, new XG_Point(XG_3dPoint(0, 0, 0))), nullptr);
  EXPECT_TRUE(log.lines.empty());
  // Deleted objects are still found by id.
  EXPECT_EQ(Doc().LookupObject(box->ModelObjectId()), box);
}

TEST_F(ObjectEventTest, AnObjectAddedWithAUsedIdGetsANewOne) {
  const COrvexObject* box = BoxWithUserData();
  COrvexObjectAttributes attributes;
  // Asks for an id that is taken. The point must get another one, and the single add line shows
  // that the box was not replaced to make room.
  attributes.SetObjectId(box->ModelObjectId());
  const COrvexObject* point = Doc().AddPointObject(XG_3dPoint(1, 1, 1), &attributes);
  ASSERT_NE(point, nullptr);
  EXPECT_FALSE(point->ModelObjectId() == box->ModelObjectId());
  EXPECT_EQ(log.lines, std::vector<std::wstring>{L"add " + EventLog::Id(*point)});
}

// Notes how many objects each selection change touched. It registers and enables itself when made,
// so a test declares it before the first change it wants to see.
class SelectionLog : public COrvexOnChangeObjectSelectState {
 public:
  SelectionLog() : COrvexOnChangeObjectSelectState(GUID{1, 2, 3, {4, 0, 0, 0, 0, 0, 0, 0}}) {
    Register();
    Enable(true);
  }
  void OnChange(COrvexDoc&, const XG_SimpleArray<const COrvexObject*>& selected,
                const XG_SimpleArray<const COrvexObject*>& unselected) override {
    calls.push_back({selected.Count(), unselected.Count()});
  }
  std::vector<std::pair<int, int>> calls;
};

TEST_F(ObjectEventTest, SelectionChangesReachTheSelectionWatchers) {
  SelectionLog selection;
  const COrvexObject* a = host.AddPoint(XG_3dPoint(0, 0, 0), L"a");
  const COrvexObject* b = host.AddPoint(XG_3dPoint(1, 0, 0), L"b");
  const COrvexObject* hidden = host.AddPoint(XG_3dPoint(2, 0, 0), L"hidden");
  COrvexObjectAttributes attributes = hidden->Attributes();
  attributes.SetMode(COrvexObjectAttributes::hidden_object);
  // Neither the adds nor this change of mode may reach the selection watcher: the expected list
  // has no entry for them.
  ASSERT_TRUE(Doc().ModifyObjectAttributes(hidden, attributes));

  EXPECT_TRUE(a->Select());
  EXPECT_FALSE(a->Select());  // no change, no event
  // With these arguments b ends at level 1, where the plain call leaves a at 2. Both levels bring
  // a {1, 0} call, and UnselectAll counts both objects.
  EXPECT_TRUE(b->Select(true, true, false));
  EXPECT_FALSE(hidden->Select());
  EXPECT_EQ(a->IsSelected(), 2);
  EXPECT_EQ(b->IsSelected(), 1);
  EXPECT_EQ(Doc().UnselectAll(), 2);
  EXPECT_EQ(a->IsSelected(), 0);
  const std::vector<std::pair<int, int>> expected{{1, 0}, {1, 0}, {0, 2}};
  EXPECT_EQ(selection.calls, expected);

  // The next Select does change a, which UnselectAll had cleared, so an enabled watcher would note
  // a fourth call.
  selection.Enable(false);
  a->Select();
  EXPECT_EQ(selection.calls.size(), expected.size());
}

TEST_F(ObjectEventTest, TheIteratorAppliesItsFilters) {
  auto add = [&](const wchar_t* name, COrvexObjectAttributes::object_mode mode) {
    const COrvexObject* object = host.AddPoint(XG_3dPoint(0, 0, 0), name);
    COrvexObjectAttributes attributes = object->Attributes();
    attributes.SetMode(mode);
    Doc().ModifyObjectAttributes(object, attributes);
    return Doc().LookupObject(object->ModelObjectId());
  };
  add(L"normal", COrvexObjectAttributes::normal_object)->Select();
  add(L"locked", COrvexObjectAttributes::locked_object);
  add(L"hidden", COrvexObjectAttributes::hidden_object);
  Doc().DeleteObject(add(L"deleted", COrvexObjectAttributes::normal_object));
  host.AddLight(XG_3dPoint(0, 0, 5), L"light");
  auto* phantom = new HostTestPhantom();
  phantom->ModifiableAttributes().SetName(L"phantom");
  ASSERT_TRUE(Doc().AddObject(phantom));

  struct Case {
    COrvexObjectIterator::object_state state;
    bool lights;
    bool phantoms;
    bool selected;
    std::set<std::wstring> names;
  };
  // Lights and phantoms stay out unless asked for, even where the state would admit them. The last
  // row lets everything in and is narrowed by the selection filter to the one object that was
  // selected.
  const Case cases[] = {
      {COrvexObjectIterator::normal_or_locked_objects, false, false, false, {L"normal", L"locked"}},
      {COrvexObjectIterator::undeleted_objects,
       false,
       false,
       false,
       {L"normal", L"locked", L"hidden"}},
      {COrvexObjectIterator::deleted_objects, false, false, false, {L"deleted"}},
      {COrvexObjectIterator::normal_objects, true, false, false, {L"normal", L"light"}},
      {COrvexObjectIterator::normal_objects, false, true, false, {L"normal", L"phantom"}},
      {COrvexObjectIterator::all_objects, true, true, true, {L"normal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " lights " << c.lights << " phantoms "
                                    << c.phantoms << " selected " << c.selected);
    COrvexObjectIterator it(Doc(), c.state);
    it.IncludeLights(c.lights);
    it.IncludePhantoms(c.phantoms);
    it.EnableSelectedFilter(c.selected);
    std::set<std::wstring> names;
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      names.insert(object->Attributes().Name().Array());
    }
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(ObjectEventTest, PhantomObjectsAreMadeByRegisteredClassName) {
  std::unique_ptr<COrvexPhantomObject> phantom(
      COrvexPhantomObject::CreateByClassName("HostTestPhantom"));
  ASSERT_NE(phantom, nullptr);
  EXPECT_EQ(phantom->ObjectType(), ORVEX_PHANTOM_OBJECT);
  EXPECT_NE(HostTestPhantom::Cast(phantom.get()), nullptr);
  // The name of a class that is not a phantom is refused just like an unknown name.
  EXPECT_EQ(COrvexPhantomObject::CreateByClassName("XG_Point"), nullptr);
  EXPECT_EQ(COrvexPhantomObject::CreateByClassName("NoSuchClass"), nullptr);
  EXPECT_EQ(COrvexPhantomObject::CreateByClassName(nullptr), nullptr);
}

// The host must never delete a geometry that the object keeps as a member.
TEST_F(ObjectEventTest, APhantomsOwnGeometryIsNeverDeletedByTheHost) {
  auto* phantom = new HostTestPhantom();
  // The host sees the member itself, not a copy on the heap, so deleting it would free an address
  // that new did not give out.
  EXPECT_EQ(phantom->Geometry(), &phantom->Point());
  ASSERT_TRUE(Doc().AddObject(phantom));

  std::unique_ptr<COrvexObject> copy(phantom->Duplicate());
  ASSERT_NE(HostTestPhantom::Cast(copy.get()), nullptr);
  EXPECT_EQ(copy->Geometry(), &HostTestPhantom::Cast(copy.get())->Point());

  HostTestPhantom outside;
  // From here the phantom has a geometry on the heap beside its member point. When it goes out of
  // scope, the first must be freed and the second must not.
  outside.SetGeometry(new XG_Point(XG_3dPoint(1, 2, 3)));  // owned from now on
  EXPECT_NE(outside.Geometry(), &outside.Point());
  EXPECT_TRUE(Doc().DeleteObject(phantom));
}

TEST_F(ObjectEventTest, CommandsKeepTheDepthAndTellTheWatchers) {
  const host_test::TestCommand outer(GUID{1, 0, 0, {0}}, L"Move");
  const host_test::TestCommand inner(GUID{2, 0, 0, {0}}, L"Zoom");
  COrvexApp& app = OrvexApp();
  // The inner command begins before the outer has ended, so the depth reaches 2. They end in
  // reverse order, and the watchers hear all four steps as they happen.
  app.BeginCommand(outer);
  app.BeginCommand(inner);
  EXPECT_EQ(app.InCommand(), 2);
  app.EndCommand(inner, 0);
  app.EndCommand(outer, 0);
  EXPECT_EQ(app.InCommand(), 0);
  const std::vector<std::wstring> expected{L"begin command Move", L"begin command Zoom",
                                           L"end command Zoom", L"end command Move"};
  EXPECT_EQ(log.lines, expected);
}

}  // namespace
