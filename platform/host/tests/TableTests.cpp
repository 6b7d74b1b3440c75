/*
 * Checks the document's tables of layers, lights, materials, groups, named views and block
 * definitions, and then document lookup, printing, waiting and the plug-in list. Most table tests
 * copy a record, change the copy, hand it back through the table's Modify call and compare the
 * lines of an EventLog with an exact list. The log hears what happens after it is made, so the
 * place of its declaration decides which events the list must hold. A table line gives the event
 * number and the index: 0 for an addition, 1 for a deletion, 3 for a change, often followed by the
 * old name. Refused calls leave no line, so an extra event fails the comparison.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "EventLog.h"
#include "TestUserData.h"

namespace {

class TableTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;
  COrvexDoc& Doc() { return host.Doc(); }
};

TEST_F(TableTest, LayersAreFoundByIdAndByNameWithoutRegardToCase) {
  COrvexLayerTable& layers = Doc().LayerTable();
  ASSERT_EQ(layers.LayerCount(), 1);
  EXPECT_STREQ(layers.CurrentLayer().Name(), L"Default");
  // The fresh document already holds Default at index 0, so the first added layer gets 1.
  const int walls = host.AddLayer(L"Walls");
  ASSERT_EQ(walls, 1);
  EXPECT_EQ(layers.FindLayer(L"WALLS"), walls);
  EXPECT_EQ(layers.FindLayer(layers[walls].Id()), walls);
  EXPECT_EQ(layers[walls].TableIndex(), walls);
  EXPECT_EQ(host.AddLayer(L"walls"), -1);  // the name is taken
  // An empty name and a nil id match no record; both give -1, the same answer as for an unknown
  // key.
  EXPECT_EQ(layers.FindLayer(L""), -1);
  EXPECT_EQ(layers.FindLayer(GUID()), -1);
  // Outside the table: an empty record, no crash.
  EXPECT_TRUE(layers[7].Name().IsEmpty());
}

TEST_F(TableTest, LayerChangesFireTableEventsAndRefuseWhatWouldLoseData) {
  COrvexLayerTable& layers = Doc().LayerTable();
  const int walls = host.AddLayer(L"Walls");
  EventLog log;
  // A copy: table records are changed by handing an edited copy to ModifyLayer, and the user data
  // attached to the copy must arrive on the stored record.
  XG_Layer changed = layers[walls];
  changed.SetName(L"Outer walls");
  changed.AttachUserData(new HostTestUserData(5));
  ASSERT_TRUE(layers.ModifyLayer(changed, walls));
  ASSERT_NE(HostTestUserData::On(layers[walls]), nullptr);
  ASSERT_TRUE(layers.SetCurrentLayerIndex(walls));
  // The current layer and a layer holding objects stay.
  EXPECT_FALSE(layers.DeleteLayer(walls));
  // The point lands on walls because that layer is still current. Making layer 0 current
  // afterwards removes the first reason for refusal, so the next one is due to the point alone.
  host.AddPoint(XG_3dPoint(0, 0, 0));
  ASSERT_TRUE(layers.SetCurrentLayerIndex(0));
  EXPECT_FALSE(layers.DeleteLayer(walls));
  const int empty = host.AddLayer(L"Empty");
  // Leaves the log with what follows: the deletion of index 2 (after Default and Walls), written
  // "layer 1 2".
  log.lines.clear();
  ASSERT_TRUE(layers.DeleteLayer(empty));
  // Deleting marks the record and keeps its index. Lookup by name skips deleted layers unless the
  // second argument is false.
  EXPECT_TRUE(layers.IsDeleted(empty));
  EXPECT_EQ(layers.FindLayer(L"Empty"), -1);
  EXPECT_EQ(layers.FindLayer(L"Empty", false), empty);
  EXPECT_FALSE(layers.ModifyLayer(changed, empty));
  EXPECT_EQ(log.lines, std::vector<std::wstring>{L"layer 1 2"});
}

TEST_F(TableTest, LayerEventsCarryTheOldSettings) {
  const int walls = host.AddLayer(L"Walls");
  EventLog log;
  XG_Layer changed = Doc().LayerTable()[walls];
  changed.SetName(L"Floors");
  ASSERT_TRUE(Doc().LayerTable().ModifyLayer(changed, walls));
  ASSERT_TRUE(Doc().LayerTable().SetCurrentLayerIndex(walls));
  // The change carries the name from before, Walls, although the table already says Floors. Event
  // 5 reports the new current layer, with no old settings.
  const std::vector<std::wstring> expected{L"layer 3 1 Walls", L"layer 5 1"};
  EXPECT_EQ(log.lines, expected);
}

TEST_F(TableTest, LightsAreRecordsWithIdDeletedVisibleAndEnabled) {
  COrvexLightTable& lights = Doc().LightTable();
  EventLog log;
  const int lamp = host.AddLight(XG_3dPoint(0, 0, 10), L"lamp");
  ASSERT_EQ(lamp, 0);
  const GUID id = lights[lamp].ModelObjectId();
  EXPECT_TRUE(lights[lamp].Light().Id() == id);
  EXPECT_EQ(lights.FindLight(id), lamp);
  EXPECT_TRUE(lights[lamp].IsVisible());
  EXPECT_TRUE(lights[lamp].Light().IsEnabled());
  // The document finds the light by id and returns the table's own record, not a copy, so a light
  // can be used wherever an object is expected.
  EXPECT_EQ(Doc().LookupObject(id), &lights[lamp]);

  XG_Light off = lights[lamp].Light();
  off.Enable(false);
  off.SetName(L"off lamp");
  ASSERT_TRUE(lights.ModifyLight(off, lamp));
  EXPECT_FALSE(lights[lamp].Light().IsEnabled());
  EXPECT_TRUE(lights[lamp].Light().Id() == id);
  // The name set on the light itself shows up in the attributes of its record.
  EXPECT_STREQ(lights[lamp].Attributes().Name(), L"off lamp");

  ASSERT_TRUE(lights.DeleteLight(lamp));
  EXPECT_TRUE(lights[lamp].IsDeleted());
  EXPECT_EQ(lights.FindLight(id), -1);
  EXPECT_EQ(lights.FindLight(id, false), lamp);
  // A deleted light and an index past the end are both refused, and neither adds a line to the
  // list below.
  EXPECT_FALSE(lights.ModifyLight(off, lamp));
  EXPECT_FALSE(lights.ModifyLight(off, 5));
  const std::vector<std::wstring> expected{L"light 0 0", L"light 3 0 lamp", L"light 1 0"};
  EXPECT_EQ(log.lines, expected);
}

TEST_F(TableTest, TransformingALightMovesItsRecordAndItsUserData) {
  const int lamp = host.AddLight(XG_3dPoint(0, 0, 10), L"lamp");
  XG_Light with_data = Doc().LightTable()[lamp].Light();
  with_data.AttachUserData(new HostTestUserData(1));
  ASSERT_TRUE(Doc().LightTable().ModifyLight(with_data, lamp));
  XG_Xform up;
  up.Translation(0, 0, 5);
  // The light starts at height 10 and moves up 5, so the table must hold 15 afterwards.
  const COrvexObject* moved = Doc().TransformObject(&Doc().LightTable()[lamp], up);
  ASSERT_NE(moved, nullptr);
  // Fetched again after the move, because the transform puts a new light object at this index.
  const XG_Light& light = Doc().LightTable()[lamp].Light();
  EXPECT_DOUBLE_EQ(light.Location().z, 15.0);
  ASSERT_NE(HostTestUserData::On(light), nullptr);
  // Exactly one call: the data follows the light to the new object and is transformed once, not
  // once per copy.
  EXPECT_EQ(HostTestUserData::On(light)->transform_calls, 1);
}

// A moved light is a new light object in the old one's place: the object
// watchers hear of the replacement as for any transform, and the light
// table's watchers of the change, with the settings it had. Undo brings the
// light back the same way.
TEST_F(TableTest, MovingALightTellsTheObjectAndLightTableWatchers) {
  const int lamp = host.AddLight(XG_3dPoint(0, 0, 10), L"lamp");
  // Kept across the move on purpose: the old object stays readable, marked deleted and still at
  // height 10, while the table holds its successor.
  const COrvexLight* before = &Doc().LightTable()[lamp];
  const std::wstring id = EventLog::Id(*before);
  // Adds the heights to the usual log. The base is called first so that the text lines stay
  // complete, and -1.0 stands for an event without old settings.
  struct LightLog : EventLog {
    void LightTableEvent(light_event event, const COrvexLightTable& table, int index,
                         const XG_Light* old_settings) override {
      EventLog::LightTableEvent(event, table, index, old_settings);
      heights.push_back({old_settings != nullptr ? old_settings->Location().z : -1.0,
                         table[index].Light().Location().z});
    }
    // The old settings' height and the table's when the watcher is told.
    std::vector<std::pair<double, double>> heights;
  };
  XG_Xform up;
  up.Translation(0, 0, 5);

  LightLog log;
  // Wrapping the move in a record makes it one step for Undo; its opening and closing are the
  // "undo 0" and "undo 1" lines.
  const unsigned int record = Doc().BeginUndoRecordEx(L"move");
  const COrvexObject* moved = Doc().TransformObject(before, up);
  Doc().EndUndoRecord(record);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved, &Doc().LightTable()[lamp]);
  EXPECT_EQ(Doc().LookupObject(before->ModelObjectId()), moved);
  EXPECT_TRUE(before->IsDeleted());
  EXPECT_DOUBLE_EQ(before->Light().Location().z, 10.0);
  // The replacement is announced before the delete and the add, and the light table's watchers
  // hear last, before the record closes. Both ids in the replace line are equal, since the new
  // object keeps the old id.
  const std::vector<std::wstring> on_move{L"undo 0",         L"replace " + id + L" " + id,
                                          L"delete " + id,   L"add " + id,
                                          L"light 3 0 lamp", L"undo 1"};
  EXPECT_EQ(log.lines, on_move);
  // The table already holds 15 when the event arrives, so a watcher can get the old height, 10,
  // just from the old settings.
  EXPECT_EQ(log.heights, (std::vector<std::pair<double, double>>{{10.0, 15.0}}));

  log.lines.clear();
  log.heights.clear();
  ASSERT_TRUE(Doc().Undo());
  EXPECT_DOUBLE_EQ(Doc().LightTable()[lamp].Light().Location().z, 10.0);
  // Undo is heard as a single light change between "undo 3" and "undo 4", with no replace, delete
  // or add line.
  const std::vector<std::wstring> on_undo{L"undo 3", L"light 3 0 lamp", L"undo 4"};
  EXPECT_EQ(log.lines, on_undo);
  EXPECT_EQ(log.heights, (std::vector<std::pair<double, double>>{{15.0, 10.0}}));
}

// Objects point at the material table through their attributes; a material
// in use stays, and an index the table does not have is refused or dropped.
TEST_F(TableTest, MaterialsAreWhatObjectsPointAt) {
  COrvexMaterialTable& materials = Doc().MaterialTable();
  EventLog log;
  XG_Material gold;
  gold.SetName(L"gold");
  gold.SetTransparency(0.25);
  gold.AttachUserData(new HostTestUserData(8));
  // The table stores its own record and gives it an id, while gold keeps its nil one; hence the
  // lookup by gold's id further down fails.
  const int index = materials.AddMaterial(gold);
  ASSERT_EQ(index, 0);
  EXPECT_EQ(materials.FindMaterial(materials[index].Id()), index);
  EXPECT_NE(HostTestUserData::On(materials[index]), nullptr);

  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  COrvexObjectAttributes attributes = box->Attributes();
  EXPECT_DOUBLE_EQ(materials.ObjectMaterial(attributes).Transparency(), 0.0)
      << "no material: the default one";
  // The table holds index 0 alone, so 3 points nowhere and the whole change of attributes is
  // refused.
  attributes.SetMaterialIndex(3);
  EXPECT_FALSE(Doc().ModifyObjectAttributes(box, attributes));
  attributes.SetMaterialIndex(index);
  ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
  EXPECT_DOUBLE_EQ(materials.ObjectMaterial(box->Attributes()).Transparency(), 0.25);

  XG_Material clearer = materials[index];
  clearer.SetTransparency(0.75);
  clearer.SetName(L"glass");
  // Clearing the id on the copy must not clear it in the table: the record still has a valid id
  // after the change.
  clearer.SetId(GUID());
  ASSERT_TRUE(materials.ModifyMaterial(clearer, index));
  // The box refers to the material by index, so it takes on the new transparency without being
  // modified itself.
  EXPECT_DOUBLE_EQ(materials.ObjectMaterial(box->Attributes()).Transparency(), 0.75);
  EXPECT_EQ(materials.FindMaterial(gold.Id()), -1) << "gold had no id of its own";
  EXPECT_TRUE(XG_UuidIsNotNil(materials[index].Id()));

  EXPECT_FALSE(materials.DeleteMaterial(index)) << "the box points at it";
  // A deleted object no longer counts as a user of the material, so the deletion that was refused
  // above now succeeds.
  ASSERT_TRUE(Doc().DeleteObject(box));
  ASSERT_TRUE(materials.DeleteMaterial(index));
  EXPECT_TRUE(materials.IsDeleted(index));
  EXPECT_FALSE(materials.ModifyMaterial(clearer, index));
  EXPECT_FALSE(materials.DeleteMaterial(index));

  // A new object's index into a table that does not hold it is dropped.
  COrvexObjectAttributes stray;
  // Index 0 exists but is deleted, which counts as not held. Unlike the refused change of
  // attributes above, adding succeeds and the index becomes -1.
  stray.SetMaterialIndex(index);
  const COrvexObject* point = Doc().AddPointObject(XG_3dPoint(0, 0, 0), &stray);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Attributes().MaterialIndex(), -1);

  const std::vector<std::wstring> tables{L"material 0 0", L"material 3 0 gold", L"material 1 0"};
  std::vector<std::wstring> heard;
  // The log also holds the lines of the box and the point, so those starting with "material" are
  // picked out. Calling rfind with position 0 tests the start of the line alone.
  for (const std::wstring& line : log.lines) {
    if (line.rfind(L"material", 0) == 0) heard.push_back(line);
  }
  EXPECT_EQ(heard, tables);
}

class GroupTest : public TableTest {
 protected:
  // A point whose id's first number is n, so the events can name it.
  const COrvexObject* Point(std::uint32_t n) {
    COrvexObjectAttributes attributes;
    attributes.SetObjectId(GUID{n, 0x7777, 0x7777, {7, 7, 7, 7, 7, 7, 7, 7}});
    const COrvexObject* point = Doc().AddPointObject(XG_3dPoint(n, 0, 0), &attributes);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_NE(point, nullptr);
    return point;
  }
  static XG_Group Group(const wchar_t* name, std::initializer_list<const COrvexObject*> members) {
    XG_Group group;
    group.SetName(name);
    for (const COrvexObject* member : members) group.AddMember(member->ModelObjectId());
    return group;
  }
  // Lists the members as the table reports them, in group order, by the first number of their ids.
  // A point gives the n it was made with; a light gives whatever its id begins with.
  std::vector<std::uint32_t> Members(int index) {
    XG_SimpleArray<const COrvexObject*> members;
    Doc().GroupTable().GroupMembers(index, members);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < members.Count(); ++i) ids.push_back(members[i]->ModelObjectId().Data1);
    return ids;
  }
};

TEST_F(GroupTest, GroupsHoldTheirMembersInOrderAndTellTheirChanges) {
  COrvexGroupTable& groups = Doc().GroupTable();
  const COrvexObject* a = Point(1);
  const COrvexObject* b = Point(2);
  const COrvexObject* c = Point(3);
  // Added before the log is made, so neither the light nor the points appear in the expected
  // lines.
  const int lamp = host.AddLight(XG_3dPoint(0, 0, 5), L"lamp");
  const COrvexObject* light = &Doc().LightTable()[lamp];
  EventLog log;

  const int wheels = groups.AddGroup(Group(L"Wheels", {c, a, light}));
  ASSERT_EQ(wheels, 0);
  EXPECT_EQ(groups[wheels].TableIndex(), wheels);
  EXPECT_EQ(groups.FindGroup(L"WHEELS"), wheels);
  EXPECT_EQ(groups.FindGroup(groups[wheels].Id()), wheels);
  EXPECT_EQ(groups.AddGroup(Group(L"wheels", {b})), -1) << "the name is taken";
  XG_Group stranger = Group(L"Strangers", {});
  stranger.AddMember(GUID{99, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}});
  EXPECT_EQ(groups.AddGroup(stranger), -1) << "no object of the document has the id";
  // The two refused groups used up no index, so this one gets 1. Its empty name is replaced by a
  // generated one, here "Group 2".
  const int unnamed = groups.AddGroup(Group(L"", {b, c}));
  ASSERT_EQ(unnamed, 1);
  EXPECT_STREQ(groups[unnamed].Name(), L"Group 2");

  // Fatal, because the lines below index into the list. The order is the one given: c is 3, a is
  // 1, then the light.
  ASSERT_EQ(Members(wheels).size(), 3u);
  EXPECT_EQ(Members(wheels)[0], 3u);
  EXPECT_EQ(Members(wheels)[1], 1u);
  // The top group is the last that holds the object.
  EXPECT_EQ(groups.TopGroupIndex(c->ModelObjectId()), unnamed);
  EXPECT_EQ(groups.TopGroupIndex(a->ModelObjectId()), wheels);
  EXPECT_EQ(groups.TopGroupIndex(light->ModelObjectId()), wheels);
  XG_SimpleArray<int> of_c;
  EXPECT_EQ(groups.ObjectGroups(c->ModelObjectId(), of_c), 2);

  // Renaming and reordering take a changed copy.
  XG_Group changed = groups[wheels];
  changed.SetName(L"Axles");
  // Moves the first member to the end: 3, 1, light becomes 1, light, 3.
  ASSERT_TRUE(changed.MoveMember(0, 2));
  ASSERT_TRUE(groups.ModifyGroup(changed, wheels));
  EXPECT_EQ(Members(wheels), (std::vector<std::uint32_t>{1, light->ModelObjectId().Data1, 3}));
  changed.SetName(L"group 2");
  EXPECT_FALSE(groups.ModifyGroup(changed, wheels)) << "another group's name";
  // An empty name is filled in when a group is added but refused when one is changed.
  changed.SetName(L"");
  EXPECT_FALSE(groups.ModifyGroup(changed, wheels));

  // Deleted members stay in the group and are not listed.
  ASSERT_TRUE(Doc().DeleteObject(a));
  // The group still counts three ids, while the listing skips the deleted point and gives two.
  EXPECT_EQ(groups[wheels].MemberCount(), 3);
  EXPECT_EQ(Members(wheels), (std::vector<std::uint32_t>{light->ModelObjectId().Data1, 3}));

  ASSERT_TRUE(groups.DeleteGroup(unnamed));
  EXPECT_TRUE(groups.IsDeleted(unnamed));
  // With the later group deleted, the top group of c falls back to the earlier one that also holds
  // it.
  EXPECT_EQ(groups.TopGroupIndex(c->ModelObjectId()), wheels);
  EXPECT_TRUE(Members(unnamed).empty());
  EXPECT_EQ(groups.FindGroup(L"Group 2"), -1);
  EXPECT_EQ(groups.FindGroup(L"Group 2", false), unnamed);
  EXPECT_FALSE(groups.DeleteGroup(unnamed));
  EXPECT_FALSE(groups.ModifyGroup(changed, unnamed));

  const std::wstring light_number = std::to_wstring(light->ModelObjectId().Data1);
  // The change line gives the old name and the old order, 3 1 light. Deleting point a is an object
  // event and brings no group line, though a was a member.
  const std::vector<std::wstring> expected{L"group 0 0", L"group 0 1",
                                           L"group 3 0 Wheels (3 1 " + light_number + L")",
                                           L"delete " + EventLog::Id(*a), L"group 1 1"};
  EXPECT_EQ(log.lines, expected);
}

TEST_F(TableTest, NamedViewsAreReplacedByName) {
  COrvexDocProperties& properties = Doc().Properties();
  EventLog log;
  const int front = host.AddNamedView(L"Front", XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0));
  const int top = host.AddNamedView(L"Top", XG_3dPoint(0, 0, 10), XG_3dPoint(0, 1, 0));
  EXPECT_EQ(properties.NamedViewCount(), 2);
  // The same name in other letters replaces the view in place: the index and the count stay, and
  // the camera moves from -10 to -20.
  EXPECT_EQ(host.AddNamedView(L"FRONT", XG_3dPoint(0, -20, 0), XG_3dPoint(0, 0, 0)), front);
  EXPECT_EQ(properties.NamedViewCount(), 2);
  EXPECT_EQ(properties.NamedViewIndex(L"top"), top);
  ASSERT_NE(properties.NamedView(L"Front"), nullptr);
  EXPECT_DOUBLE_EQ(properties.NamedView(L"Front")->Viewport().CameraLocation().y, -20.0);
  EXPECT_EQ(properties.NamedView(L"Side"), nullptr);
  // Indices 0 and 1 are in use, so 2 is just past the end and gives null.
  EXPECT_EQ(properties.NamedView(2), nullptr);
  EXPECT_EQ(properties.AddNamedView(XG_kmfView()), -1);  // no name
  // Two additions and one replacement make three lines; the refused view without a name makes
  // none.
  EXPECT_EQ(log.lines.size(), 3u);
  for (const std::wstring& line : log.lines) EXPECT_EQ(line, L"properties");
}

TEST_F(TableTest, BlockDefinitionsHoldCopiesOfTheirMembers) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  XG_SimpleArray<const COrvexObject*> members;
  members.Append(box);
  COrvexInstanceDefinitionTable& table = Doc().InstanceDefinitionTable();
  EventLog log;
  const int index = table.AddInstanceDefinition(GUID(), L"Block", members);
  ASSERT_EQ(index, 0);
  const COrvexInstanceDefinition* definition = table[index];
  EXPECT_EQ(table.FindInstanceDefinition(definition->Id()), index);
  EXPECT_EQ(table.FindInstanceDefinition(L"block"), index);
  ASSERT_EQ(definition->ObjectCount(), 1);
  // The definition holds its own copy, marked as definition geometry, and the box stays a separate
  // object of the document.
  EXPECT_NE(definition->Object(0), box);
  EXPECT_TRUE(definition->Object(0)->IsInstanceDefinitionGeometry());
  EXPECT_EQ(table.AddInstanceDefinition(GUID(), L"BLOCK", members), -1);

  // An instance places the definition.
  XG_Xform shift;
  shift.Translation(10, 0, 0);
  ASSERT_TRUE(Doc().AddObject(new COrvexInstanceObject(definition->Id(), shift)));
  COrvexObjectIterator it(Doc(), COrvexObjectIterator::normal_objects);
  const COrvexObject* instance = nullptr;
  // The box is a normal object as well, so the instance is picked out by its type.
  for (const COrvexObject* o = it.First(); o != nullptr; o = it.Next()) {
    if (o->ObjectType() == ORVEX_INSTANCE_REFERENCE_OBJECT) instance = o;
  }
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(COrvexInstanceObject::Cast(instance)->InstanceDefinition(), definition);
  EXPECT_DOUBLE_EQ(instance->BoundingBox().Min().x, 10.0);

  // New geometry may be made of the definition's own members.
  XG_SimpleArray<const COrvexObject*> current;
  definition->GetObjects(current);
  // The test owns this duplicate to the end, even after it is passed in with the new geometry, so
  // the definition has to hold a copy of its own.
  std::unique_ptr<COrvexObject> moved(current[0]->Duplicate());
  moved->ModifiableGeometry()->Transform(shift);
  current.Append(moved.get());
  // The list contains a member that the definition itself owns, so the table has to copy the
  // objects before it lets go of the old ones.
  ASSERT_TRUE(table.ModifyInstanceDefinitionGeometry(index, current));
  EXPECT_EQ(definition->ObjectCount(), 2);
  // One member spans 0 to 1 and the shifted one 10 to 11, so the largest x is 11.
  EXPECT_DOUBLE_EQ(definition->BoundingBox().Max().x, 11.0);

  // A definition in use stays.
  EXPECT_FALSE(table.DeleteInstanceDefinition(index));
  const std::vector<std::wstring> expected{L"idef 0 0", L"add " + EventLog::Id(*instance),
                                           L"idef 3 0"};
  EXPECT_EQ(log.lines, expected);
}

TEST_F(TableTest, TheDocumentKnowsItsModelFileAndItsCounts) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* title;
  };
  // Both kinds of slash separate the folder. The title loses the last extension alone, so
  // barn.v2.kmf becomes barn.v2, and an empty path gives Untitled.
  const Case cases[] = {
      {L"", L"", L"Untitled"},
      {L"/models/house.kmf", L"/models", L"house"},
      {L"C:\\models\\barn.v2.kmf", L"C:\\models", L"barn.v2"},
      {L"plain", L"", L"plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.title);
    Doc().SetPathName(c.path);
    EXPECT_STREQ(Doc().ModelFolder(), c.folder);
    EXPECT_STREQ(Doc().GetTitle(), c.title);
  }
  EXPECT_DOUBLE_EQ(Doc().AbsoluteTolerance(), 0.001);
  // A tolerance of zero is refused.
  EXPECT_FALSE(Doc().SetAbsoluteTolerance(0.0));
  Doc().Redraw();
  Doc().DeferredRedraw();
  Doc().DeferredRedraw();
  COrvexHistoryManager::UpdateDescendants(Doc());
  // Each kind of request has its own count: the plain redraw does not add to the deferred ones,
  // and two deferred requests are not merged into one.
  EXPECT_EQ(Doc().RedrawCount(), 1);
  EXPECT_EQ(Doc().DeferredRedrawCount(), 2);
  EXPECT_EQ(COrvexHistoryManager::UpdateDescendantsCount(Doc()), 1);
}

TEST_F(TableTest, DocumentsAreFoundBySerialNumberUntilClosed) {
  COrvexApp& app = OrvexApp();
  COrvexDoc* first = &Doc();
  // Saved while the document is open, because the lookup after closing needs the number and can no
  // longer ask the document.
  const unsigned int serial = first->RuntimeSerialNumber();
  EXPECT_EQ(app.GetDocument(serial), first);
  EventLog log;
  COrvexDoc* second = app.NewDocument();
  EXPECT_EQ(app.ActiveDoc(), second);
  EXPECT_NE(second->RuntimeSerialNumber(), serial);
  ASSERT_TRUE(app.CloseDocument(first));
  EXPECT_EQ(app.GetDocument(serial), nullptr);
  // Zero finds no document, even though the second one is still open.
  EXPECT_EQ(app.GetDocument(0), nullptr);
  EXPECT_EQ(app.ActiveDoc(), second);
  EXPECT_FALSE(app.CloseDocument(first));
  XG_SimpleArray<COrvexView*> views;
  ASSERT_EQ(second->GetViewList(views), 1);
  const std::wstring view = EventLog::Id(views[0]->ViewId());
  ASSERT_EQ(log.lines.size(), 5u);
  const std::vector<std::wstring> opening{L"new", L"create view " + view, L"active view " + view,
                                          L"close"};
  EXPECT_EQ(std::vector<std::wstring>(log.lines.begin(), log.lines.begin() + 4), opening);
  // The first 12 characters are compared, "destroy view", because the id of the closed document's
  // view was not saved.
  EXPECT_EQ(log.lines[4].substr(0, 12), L"destroy view");
}

TEST_F(TableTest, PrintGoesToTheCommandLineAndIsCaptured) {
  testing::internal::CaptureStdout();
  OrvexApp().Print(L"Marlo: ");
  OrvexApp().Print(L"\u00e9t\u00e9\n");
  // Null prints nothing, so both texts below end with the line break printed before it.
  OrvexApp().Print(nullptr);
  // Standard output receives UTF-8, where U+00E9 becomes the bytes C3 A9, while the host keeps the
  // wide text. Fetching the text also ends the capture, which must happen before the next one
  // starts.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Marlo: \xc3\xa9t\xc3\xa9\n");
  EXPECT_EQ(host.Printed(), L"Marlo: \u00e9t\u00e9\n");
  host.ClearPrinted();
  EXPECT_TRUE(host.Printed().empty());
  // Texts are printed as they are, never taken as a format.
  testing::internal::CaptureStdout();
  OrvexApp().Print(L"100%s");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "100%s");
  EXPECT_EQ(host.Printed(), L"100%s");
}

// The host's wait lets timers fire while time passes on the host's clock.
TEST_F(TableTest, WaitServesTimersWhileTheTimePasses) {
  orvex::VirtualClockScope clock;
  // Static so that the lambda can reach it without a capture; one with captures would not convert
  // to a timer callback. It is set to 0 again below because a static keeps its value if the test
  // is repeated.
  static int fired = 0;
  fired = 0;
  // With no window, SetTimer ignores the id passed in and returns a new one, which KillTimer needs
  // at the end.
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
  ASSERT_NE(timer, 0u);
  const ULONGLONG start = GetTickCount64();
  OrvexApp().Wait(100);
  EXPECT_EQ(GetTickCount64() - start, 100u);
  // A 30 ms timer is due at 30, 60 and 90 within the 100 ms; the next would come at 120.
  EXPECT_EQ(fired, 3);
  KillTimer(nullptr, timer);
}

TEST_F(TableTest, PlugInsAreListedByIdWhileTheyExist) {
  struct PlugIn : COrvexUtilityPlugIn {
    GUID PlugInID() const override { return {7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}}; }
    const wchar_t* PlugInName() const override { return L"Seven"; }
    const wchar_t* PlugInVersion() const override { return L"7"; }
  };
  const GUID id{7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
  COrvexPlugInManager& manager = OrvexApp().PlugInManager();
  {
    // The object enters the list when it is made and leaves it when the inner block ends, so the
    // lookup after the block finds nothing.
    PlugIn plugin;
    EXPECT_EQ(manager.GetLoadedPlugIn(id), &plugin);
    EXPECT_EQ(plugin.PlugInType(), COrvexPlugIn::utility_plugin);
  }
  EXPECT_EQ(manager.GetLoadedPlugIn(id), nullptr);
}

}  // namespace
