/*
 * Exercises the document's undo records: what a record keeps, what undo and redo put back, and
 * which events watchers hear meanwhile. The usual course is to build a state outside any record,
 * change it between BeginUndoRecordEx and EndUndoRecord, then call Undo and Redo and compare.
 * Comparison is by text, either the State that Capture takes of the document or the lines an
 * EventLog gathers from its construction on. In those lines undo 0 and 1 frame a recording, 3 and
 * 4 an undo, 5 and 6 a redo. Objects are found again by id, since a change replaces the object
 * behind a pointer.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_BinaryArchive.h>
#include <XG_BinaryMemoryArchive.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EventLog.h"
#include "TestCommands.h"
#include "TestUserData.h"

namespace {

// A plug-in whose document data is one number, so undo of plug-in data shows.
class NumberPlugIn : public COrvexUtilityPlugIn {
 public:
  // Tests assign this directly, without a call to the document, so a change to it is noticed only
  // by comparing what the plug-in writes.
  int value = 0;
  GUID PlugInID() const override { return {0x1A2B3C4D, 0x5E6F, 0x4A1B, {1, 2, 3, 4, 5, 6, 7, 8}}; }
  const wchar_t* PlugInName() const override { return L"Number"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }
  // Answering true makes the number part of what is written for the document; with false there
  // would be nothing to give back on undo.
  bool ShouldWriteDocumentData(const COrvexDoc&, const COrvexFileWriteOptions&) override {
    return true;
  }
  bool WriteDocumentData(const COrvexDoc&, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions&) override {
    return archive.WriteInt(value);
  }
  bool ReadDocumentData(COrvexDoc&, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions& options) override {
    ++reads;
    // Counts the reads made for undo or redo apart from others, by the mode the host sets in the
    // options.
    undo_reads += options.Mode(COrvexFileReadOptions::undo_snapshot_mode) ? 1 : 0;
    return archive.ReadInt(value);
  }
  int reads = 0;
  int undo_reads = 0;
};

// Custom undo step: undo logs "undo <n>" and adds a redo that logs "redo <n>"
// and adds the undo again, as plug-ins do.
class LoggingUndo : public COrvexUndoEventHandler {
 public:
  // The log is held by reference, so a handler may run only as long as the test's vector exists.
  LoggingUndo(std::vector<std::wstring>& log, int n, bool redo) : m_log(log), m_n(n), m_redo(redo) {
    SetDescription(redo ? L"redo step" : L"undo step");
  }
  // Called in both directions; m_redo tells which one this handler stands for.
  void Undo(COrvexDoc& doc, unsigned int) override {
    m_log.push_back((m_redo ? L"redo " : L"undo ") + std::to_wstring(m_n));
    // Adding the opposite handler while undo runs is what makes the step redoable. A handler for 1
    // with redo false logs "undo 1" and adds one that will log "redo 1", which in turn adds the
    // first kind again.
    doc.AddCustomUndoEvent(new LoggingUndo(m_log, m_n, !m_redo));
  }

 private:
  std::vector<std::wstring>& m_log;
  int m_n;
  bool m_redo;
};

// gtest builds a new fixture for each test, so each one has a host of its own.
class UndoTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;

  COrvexDoc& Doc() { return host.Doc(); }

  static XG_Xform Move(double dx, double dy, double dz) {
    XG_Xform xform;
    xform.Translation(dx, dy, dz);
    return xform;
  }
};

// What the test compares before and after: a readable picture of the state
// that undo must restore.
struct State {
  std::vector<std::wstring> objects;
  std::vector<std::wstring> layers;
  std::vector<std::wstring> lights;
  std::vector<std::wstring> named_views;
  // The vectors are compared element by element, so the order of objects and table entries counts
  // as well as their content.
  bool operator==(const State&) const = default;
};

// Gives for example "<id> renamed x3.000000 data2" for a box moved by 3 that carries the number 2.
// Of the position only the smallest x is written, so a move along y or z would not show in a
// State.
std::wstring Describe(const COrvexObject& object) {
  std::wstring text = EventLog::Id(object) + L" " + object.Attributes().Name().Array();
  const XG_BoundingBox box = object.BoundingBox();
  text += L" x" + std::to_wstring(box.Min().x);
  if (const HostTestUserData* data = HostTestUserData::On(object.Attributes())) {
    text += L" data" + std::to_wstring(data->number);
  }
  return text;
}

State Capture(const COrvexDoc& doc) {
  State state;
  COrvexObjectIterator it(doc, COrvexObjectIterator::undeleted_objects);
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    state.objects.push_back(Describe(*object));
  }
  const COrvexLayerTable& layers = doc.LayerTable();
  for (int i = 0; i < layers.LayerCount(); ++i) {
    // Entries a record added remain in the table as deleted after undo. Without this skip, and the
    // same one for lights below, the state after undo could not equal the state before.
    if (layers.IsDeleted(i)) continue;
    std::wstring text = layers[i].Name().Array();
    if (const HostTestUserData* data = HostTestUserData::On(layers[i])) {
      text += L" data" + std::to_wstring(data->number);
    }
    state.layers.push_back(text);
  }
  const COrvexLightTable& lights = doc.LightTable();
  for (int i = 0; i < lights.LightCount(); ++i) {
    if (lights[i].IsDeleted()) continue;
    state.lights.push_back(std::wstring(lights[i].Light().Name().Array()) + L" z" +
                           std::to_wstring(lights[i].Light().Location().z));
  }
  for (int i = 0; i < doc.Properties().NamedViewCount(); ++i) {
    const XG_kmfView* view = doc.Properties().NamedView(i);
    state.named_views.push_back(std::wstring(view->Name().Array()) + L" x" +
                                std::to_wstring(view->Viewport().CameraLocation().x));
  }
  return state;
}

TEST_F(UndoTest, UndoOfANestedRecordRestoresEverythingAndRedoAppliesItAgain) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  const COrvexObject* doomed = host.AddPoint(XG_3dPoint(5, 5, 5), L"doomed");
  const int light = host.AddLight(XG_3dPoint(0, 0, 10), L"lamp");
  host.AddNamedView(L"front", XG_3dPoint(0, -50, 0), XG_3dPoint(0, 0, 0));
  {
    // The user data is attached before the snapshot and outside the record, so the number 1
    // belongs to the state undo must return to.
    COrvexObjectAttributes attributes = box->Attributes();
    attributes.AttachUserData(new HostTestUserData(1));
    ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
    box = Doc().LookupObject(box->ModelObjectId());
  }
  const State before = Capture(Doc());

  const unsigned int outer = Doc().BeginUndoRecordEx(L"outer");
  ASSERT_NE(outer, 0u);
  const unsigned int inner = Doc().BeginUndoRecordEx(L"inner");
  EXPECT_EQ(inner, outer);  // nested records fold into the outermost
  // Objects: moved, renamed with changed user data, one deleted, one added.
  box = Doc().TransformObject(box, Move(3, 0, 0));
  ASSERT_NE(box, nullptr);
  COrvexObjectAttributes attributes = box->Attributes();
  attributes.SetName(L"renamed");
  // Shows that the user data came through the transform, and guards the dereference on the next
  // line.
  ASSERT_NE(HostTestUserData::On(attributes), nullptr);
  HostTestUserData::On(attributes)->number = 2;
  ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
  ASSERT_TRUE(Doc().DeleteObject(doomed));
  host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(0, 0, 1), L"added");
  // Several more, so that redo shows it keeps the order they were added in.
  for (int i = 1; i <= 4; ++i) host.AddPoint(XG_3dPoint(i, 0, 0), L"added too");
  // Ending the inner record succeeds but closes nothing: the outer serial number stays current,
  // and the table changes below still land in the same record.
  EXPECT_TRUE(Doc().EndUndoRecord(inner));
  EXPECT_EQ(Doc().CurrentUndoRecordSerialNumber(), outer);
  // Tables: a layer added, one with user data modified, a light moved, a named
  // view replaced.
  host.AddLayer(L"extra");
  // A copy of the layer is edited and handed back with its index; ModifyLayer is the step that
  // changes the table.
  XG_Layer layer = Doc().LayerTable()[0];
  layer.AttachUserData(new HostTestUserData(9));
  ASSERT_TRUE(Doc().LayerTable().ModifyLayer(layer, 0));
  XG_Light moved = Doc().LightTable()[light].Light();
  moved.SetLocation(XG_3dPoint(0, 0, 20));
  ASSERT_TRUE(Doc().LightTable().ModifyLight(moved, light));
  // The name differs from the first view's only in case and the camera goes from x 0 to x 7, both
  // of which a State shows.
  host.AddNamedView(L"FRONT", XG_3dPoint(7, -50, 0), XG_3dPoint(0, 0, 0));
  EXPECT_TRUE(Doc().EndUndoRecord(outer));
  EXPECT_EQ(Doc().CurrentUndoRecordSerialNumber(), 0u);
  EXPECT_EQ(Doc().UndoRecordCount(), 1);

  const State after = Capture(Doc());
  // If the changes left no trace in the snapshot, the comparisons after undo and redo would prove
  // nothing.
  ASSERT_NE(after, before);

  // Created after the edits, so its first line is the start of the undo and not one of the
  // recording's events.
  EventLog log;
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Capture(Doc()), before);
  EXPECT_EQ(log.lines.front(), L"undo 3");  // begin undo
  EXPECT_EQ(log.lines.back(), L"undo 4");   // end undo
  EXPECT_FALSE(Doc().UndoActive());

  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(Capture(Doc()), after);
  EXPECT_EQ(log.lines.back(), L"undo 6");  // end redo

  // A second undo shows that redo leaves a record that can be undone again. The one record then
  // sits on the redo side, and a further Undo finds nothing.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Capture(Doc()), before);
  EXPECT_EQ(Doc().UndoRecordCount(), 0);
  EXPECT_EQ(Doc().RedoRecordCount(), 1);
  EXPECT_FALSE(Doc().Undo());
}

// The two points start at the same place. Only a is moved inside the record, by 1, and b is moved
// by 2 after it; after undo a must be at 0 while b keeps its 2.
TEST_F(UndoTest, UndoPutsBackOnlyWhatTheRecordChanged) {
  const COrvexObject* a = host.AddPoint(XG_3dPoint(0, 0, 0), L"a");
  const COrvexObject* b = host.AddPoint(XG_3dPoint(0, 0, 0), L"b");
  const unsigned int record = Doc().BeginUndoRecordEx(L"move a");
  Doc().TransformObject(a, Move(1, 0, 0));
  Doc().EndUndoRecord(record);
  // Outside any record: not undoable, and not undone by the record above.
  Doc().TransformObject(b, Move(2, 0, 0));
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Doc().LookupObject(a->ModelObjectId())->BoundingBox().Min().x, 0.0);
  EXPECT_EQ(Doc().LookupObject(b->ModelObjectId())->BoundingBox().Min().x, 2.0);
}

// Undo replaces a changed object as ReplaceObject does; watchers can tell it
// apart from an edit by UndoActive.
TEST_F(UndoTest, EventsDuringUndoAreReplaceDeleteAndAddWhileUndoIsActive) {
  const COrvexObject* a = host.AddPoint(XG_3dPoint(0, 0, 0), L"a");
  const unsigned int record = Doc().BeginUndoRecordEx(L"move");
  a = Doc().TransformObject(a, Move(1, 0, 0));
  Doc().EndUndoRecord(record);

  // Each override lets EventLog write its line first and then notes whether undo was active, so
  // active gains one value per object event: three for a single replacement.
  struct ActiveLog : EventLog {
    void OnReplaceObject(COrvexDoc& doc, COrvexObject& old_object,
                         COrvexObject& new_object) override {
      EventLog::OnReplaceObject(doc, old_object, new_object);
      active.push_back(doc.UndoActive());
    }
    void OnDeleteObject(COrvexDoc& doc, COrvexObject& object) override {
      EventLog::OnDeleteObject(doc, object);
      active.push_back(doc.UndoActive());
    }
    void OnAddObject(COrvexDoc& doc, COrvexObject& object) override {
      EventLog::OnAddObject(doc, object);
      active.push_back(doc.UndoActive());
    }
    std::vector<bool> active;
  } log;
  ASSERT_TRUE(Doc().Undo());
  const std::wstring id = EventLog::Id(*a);
  // The replace line names the same id twice because the object that undo puts back has the id of
  // the one it replaces.
  const std::vector<std::wstring> expected{L"undo 3", L"replace " + id + L" " + id, L"delete " + id,
                                           L"add " + id, L"undo 4"};
  EXPECT_EQ(log.lines, expected);
  EXPECT_EQ(log.active, (std::vector<bool>{true, true, true}));
}

// Undo and redo of table changes tell the table watchers. Entries that a
// record added stay in place as deleted ones, so indices stay stable, and the
// light objects callers held stay readable.
TEST_F(UndoTest, UndoAndRedoOfTableChangesTellTheWatchers) {
  struct Case {
    const char* name;
    // Runs inside the record.
    std::function<void(orvex::testing::OrvexHostFixture&)> change;
    // Each line is the table, the event and the index: event 1 is a deletion, 2 an undeletion and
    // 3 a modification.
    std::vector<std::wstring> on_undo;
    std::vector<std::wstring> on_redo;
  };
  // The added layer has index 1 because a new document already has its default layer at 0. Undo
  // reports it deleted and redo undeleted; it is not added a second time.
  const Case cases[] = {
      {"add a layer", [](auto& h) { h.AddLayer(L"extra"); }, {L"layer 1 1"}, {L"layer 2 1"}},
      {"rename a layer",
       [](auto& h) {
         // The event for a modification carries the name being replaced: "Renamed" when undo
         // brings back the default name, and "Default" when redo applies the new one.
         XG_Layer layer = h.Doc().LayerTable()[0];
         layer.SetName(L"Renamed");
         h.Doc().LayerTable().ModifyLayer(layer, 0);
       },
       {L"layer 3 0 Renamed"},
       {L"layer 3 0 Default"}},
      {"add a light",
       [](auto& h) { h.AddLight(XG_3dPoint(0, 0, 1), L"lamp"); },
       {L"light 1 0"},
       {L"light 2 0"}},
      {"add a material",
       [](auto& h) {
         XG_Material glass;
         glass.SetName(L"glass");
         h.Doc().MaterialTable().AddMaterial(glass);
       },
       {L"material 1 0"},
       {L"material 2 0"}},
      {"add a group",
       [](auto& h) {
         XG_Group group;
         group.SetName(L"pair");
         // The point is added within the same record; its object events are left out by Tables, so
         // only the group's line is expected.
         group.AddMember(h.AddPoint(XG_3dPoint(0, 0, 0))->ModelObjectId());
         h.Doc().GroupTable().AddGroup(group);
       },
       {L"group 1 0"},
       {L"group 2 0"}},
      {"add a block definition",
       [](auto& h) {
         const COrvexObject* member = h.AddPoint(XG_3dPoint(0, 0, 0));
         XG_SimpleArray<const COrvexObject*> members;
         members.Append(member);
         h.Doc().InstanceDefinitionTable().AddInstanceDefinition(GUID(), L"block", members);
       },
       {L"idef 1 0"},
       {L"idef 2 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct TableLog : EventLog {
      // Keeps the lines that start with a table's name, since rfind with position 0 matches only
      // at the beginning. The undo and object lines in between are dropped.
      std::vector<std::wstring> Tables() const {
        std::vector<std::wstring> tables;
        for (const std::wstring& line : lines) {
          if (line.rfind(L"layer", 0) == 0 || line.rfind(L"light", 0) == 0 ||
              line.rfind(L"idef", 0) == 0 || line.rfind(L"material", 0) == 0 ||
              line.rfind(L"group", 0) == 0) {
            tables.push_back(line);
          }
        }
        return tables;
      }
    };
    // Each case on a new empty document.
    COrvexDoc& doc = *OrvexApp().NewDocument();
    const unsigned int record = doc.BeginUndoRecordEx(L"tables");
    // The change goes through the fixture and not through doc, so it relies on host.Doc()
    // answering the document just made. Changes made elsewhere would leave this record empty, and
    // the Undo below would fail.
    c.change(host);
    ASSERT_TRUE(doc.EndUndoRecord(record));
    // Counts and addresses are taken after the record ends and before undo, so what follows shows
    // that undo removes no entry and moves none.
    const int layers = doc.LayerTable().LayerCount();
    const int lights = doc.LightTable().LightCount();
    const int definitions = doc.InstanceDefinitionTable().InstanceDefinitionCount();
    const int materials = doc.MaterialTable().MaterialCount();
    const int groups = doc.GroupTable().GroupCount();
    const COrvexObject* light = lights > 0 ? &doc.LightTable()[0] : nullptr;
    const XG_Layer* first_layer = &doc.LayerTable()[0];
    {
      TableLog log;
      ASSERT_TRUE(doc.Undo());
      EXPECT_EQ(log.Tables(), c.on_undo);
    }
    EXPECT_EQ(doc.LayerTable().LayerCount(), layers);
    EXPECT_EQ(doc.LightTable().LightCount(), lights);
    EXPECT_EQ(doc.InstanceDefinitionTable().InstanceDefinitionCount(), definitions);
    EXPECT_EQ(doc.MaterialTable().MaterialCount(), materials);
    EXPECT_EQ(doc.GroupTable().GroupCount(), groups);
    // Every material here came from the record, as the index 0 of the added one shows, so all must
    // be deleted; in the cases that add none the loop does not run. The same goes for groups.
    for (int i = 0; i < materials; ++i) EXPECT_TRUE(doc.MaterialTable().IsDeleted(i));
    for (int i = 0; i < groups; ++i) EXPECT_TRUE(doc.GroupTable().IsDeleted(i));
    // The same address with the default name again shows, in the rename case, that the layer is
    // restored in place and callers' pointers see it.
    EXPECT_EQ(&doc.LayerTable()[0], first_layer);
    EXPECT_STREQ(first_layer->Name(), L"Default");
    if (light != nullptr) {
      // Read through the pointer taken before undo. The lookup by id also still finds the light,
      // marked as deleted.
      EXPECT_TRUE(light->IsDeleted());
      const COrvexObject* found = doc.LookupObject(light->ModelObjectId());
      ASSERT_NE(found, nullptr);
      EXPECT_TRUE(found->IsDeleted());
    }
    {
      // A second log, so the lines of the undo are not compared again with those of the redo.
      TableLog log;
      ASSERT_TRUE(doc.Redo());
      EXPECT_EQ(log.Tables(), c.on_redo);
    }
  }
}

// A group added, renamed, reordered and deleted, one record each: undo
// walks back through them and redo forward again, each step telling the
// group table's watchers with the group as it was, while the members stay
// the objects of the document.
TEST_F(UndoTest, GroupChangesAreUndoneAndRedoneStepByStep) {
  // The number goes both into the first field of the id and into x, so members can be printed as
  // 1, 2 and 3.
  const auto point = [&](std::uint32_t n) {
    COrvexObjectAttributes attributes;
    attributes.SetObjectId(GUID{n, 0x7777, 0x7777, {7, 7, 7, 7, 7, 7, 7, 7}});
    return Doc().AddPointObject(XG_3dPoint(n, 0, 0), &attributes);
  };
  const COrvexObject* a = point(1);
  const COrvexObject* b = point(2);
  const COrvexObject* c = point(3);
  COrvexGroupTable& groups = Doc().GroupTable();
  // The group as the events name it: its name and members, or "deleted".
  const auto shown = [&] {
    if (groups.IsDeleted(0)) return std::wstring(L"deleted");
    std::wstring text = groups[0].Name().Array();
    XG_SimpleArray<const COrvexObject*> members;
    groups.GroupMembers(0, members);
    for (int i = 0; i < members.Count(); ++i) {
      text += L" " + std::to_wstring(members[i]->ModelObjectId().Data1);
    }
    return text;
  };
  // Gives each change a record of its own, so one Undo takes back exactly one change. An ASSERT
  // that fails inside these lambdas leaves only the lambda; the test itself goes on.
  const auto step = [&](const wchar_t* name, const std::function<void()>& change) {
    const unsigned int record = Doc().BeginUndoRecordEx(name);
    change();
    ASSERT_TRUE(Doc().EndUndoRecord(record));
  };

  // Starts after the points are added, so their events are not among the lines compared below.
  EventLog log;
  step(L"group", [&] {
    XG_Group group;
    group.SetName(L"Trio");
    for (const COrvexObject* member : {a, b, c}) group.AddMember(member->ModelObjectId());
    ASSERT_EQ(groups.AddGroup(group), 0);
  });
  step(L"rename", [&] {
    XG_Group group = groups[0];
    group.SetName(L"Three");
    ASSERT_TRUE(groups.ModifyGroup(group, 0));
  });
  step(L"reorder", [&] {
    XG_Group group = groups[0];
    // Takes the member at index 2 to index 0, which turns 1 2 3 into 3 1 2.
    ASSERT_TRUE(group.MoveMember(2, 0));
    ASSERT_TRUE(groups.ModifyGroup(group, 0));
  });
  step(L"ungroup", [&] { ASSERT_TRUE(groups.DeleteGroup(0)); });
  // A modification is reported with the group as it was before: the rename shows Trio, and the
  // reorder shows Three with the old order 1 2 3.
  const std::vector<std::wstring> done{L"undo 0",
                                       L"group 0 0",
                                       L"undo 1",
                                       L"undo 0",
                                       L"group 3 0 Trio (1 2 3)",
                                       L"undo 1",
                                       L"undo 0",
                                       L"group 3 0 Three (1 2 3)",
                                       L"undo 1",
                                       L"undo 0",
                                       L"group 1 0",
                                       L"undo 1"};
  EXPECT_EQ(log.lines, done);

  // states[0] is the group before the first undo and states[i + 1] the group after undo number i.
  // The events again show what is being replaced: the second undo reports 3 1 2 and leaves 1 2 3.
  const std::vector<std::wstring> states{L"deleted", L"Three 3 1 2", L"Three 1 2 3", L"Trio 1 2 3"};
  const std::vector<std::wstring> undo_events{L"group 2 0", L"group 3 0 Three (3 1 2)",
                                              L"group 3 0 Three (1 2 3)", L"group 1 0"};
  EXPECT_EQ(shown(), states[0]);
  for (std::size_t i = 0; i < undo_events.size(); ++i) {
    SCOPED_TRACE(i);
    // The comparison is with all the lines of one step, so those of earlier steps must go first.
    log.lines.clear();
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"undo 3", undo_events[i], L"undo 4"}));
    // There are four undos and four states, so the last undo has no entry here; the check after
    // the loop covers it.
    if (i + 1 < states.size()) {
      EXPECT_EQ(shown(), states[i + 1]);
    }
  }
  EXPECT_EQ(shown(), L"deleted") << "the group the first record added stays, deleted";
  EXPECT_EQ(groups.GroupCount(), 1);

  // The same four changes forward. The group comes back by undeletion at index 0 and not by a new
  // addition, and the modifications now report the older form.
  const std::vector<std::wstring> redo_events{L"group 2 0", L"group 3 0 Trio (1 2 3)",
                                              L"group 3 0 Three (1 2 3)", L"group 1 0"};
  for (std::size_t i = 0; i < redo_events.size(); ++i) {
    SCOPED_TRACE(i);
    log.lines.clear();
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"undo 5", redo_events[i], L"undo 6"}));
  }
  EXPECT_EQ(shown(), L"deleted");
  // The last redo deleted the group once more; undoing it must bring back the reordered members
  // and the link from point 2 to group 0.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(shown(), L"Three 3 1 2");
  EXPECT_EQ(groups.TopGroupIndex(b->ModelObjectId()), 0);
}

TEST_F(UndoTest, ACustomUndoEventRunsOnUndoAndItsRedoRunsOnRedo) {
  std::vector<std::wstring> log;
  const unsigned int record = Doc().BeginUndoRecordEx(L"custom");
  ASSERT_TRUE(Doc().AddCustomUndoEvent(new LoggingUndo(log, 1, false)));
  ASSERT_TRUE(Doc().AddCustomUndoEvent(new LoggingUndo(log, 2, false)));
  ASSERT_TRUE(Doc().EndUndoRecord(record));
  // Adding a handler only stores it; nothing runs until Undo.
  EXPECT_TRUE(log.empty());

  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(log, (std::vector<std::wstring>{L"undo 2", L"undo 1"}));
  ASSERT_TRUE(Doc().Redo());
  ASSERT_TRUE(Doc().Undo());
  // Handlers run last added first. Undo runs 2 then 1, which add their redo steps in that order,
  // so redo runs 1 then 2. Those add undo 1 and then undo 2, and the next undo again runs 2 first.
  const std::vector<std::wstring> expected{L"undo 2", L"undo 1", L"redo 1",
                                           L"redo 2", L"undo 2", L"undo 1"};
  EXPECT_EQ(log, expected);
}

TEST_F(UndoTest, RecordsAreMadeOnlyWhenRecordingIsPossible) {
  std::vector<std::wstring> log;
  // No open record: the caller keeps the handler.
  LoggingUndo loose(log, 0, false);
  // The handler is a local variable, which is possible only because a refused call leaves
  // ownership with the caller. The handlers made with new in the test above are taken by the
  // document.
  EXPECT_FALSE(Doc().AddCustomUndoEvent(&loose));
  EXPECT_FALSE(Doc().AddCustomUndoEvent(nullptr));

  // The call answers the previous setting: true here, as recording starts enabled, and false when
  // it is switched on again below.
  EXPECT_TRUE(Doc().EnableUndoRecording(false));
  EXPECT_EQ(Doc().BeginUndoRecordEx(L"off"), 0u);
  EXPECT_FALSE(Doc().EnableUndoRecording(true));

  const unsigned int record = Doc().BeginUndoRecordEx(L"on");
  ASSERT_NE(record, 0u);
  // A serial number that is not the open record's is refused and leaves the record open, as the
  // successful end further down shows.
  EXPECT_FALSE(Doc().EndUndoRecord(record + 1));
  EXPECT_FALSE(Doc().EndUndoRecord(0));
  EXPECT_FALSE(Doc().Undo());  // not while a record is open
  EXPECT_TRUE(Doc().EndUndoRecord(record));
  EXPECT_FALSE(Doc().EndUndoRecord(record));
  // It changed nothing, so there is nothing to undo.
  EXPECT_EQ(Doc().UndoRecordCount(), 0);
}

TEST_F(UndoTest, PlugInDocumentDataAndViewportsComeBack) {
  NumberPlugIn plugin;
  plugin.value = 1;
  COrvexViewport& viewport = OrvexApp().ActiveView()->MainViewport();
  const XG_3dPoint camera = viewport.VP().CameraLocation();

  const unsigned int record = Doc().BeginUndoRecordEx(L"change");
  // The document is not told of this, so undo can return to 1 only if the plug-in's data was
  // captured before this line, by the start of the record.
  plugin.value = 2;
  XG_Viewport vp = viewport.VP();
  vp.SetCameraLocation(XG_3dPoint(1, 2, 3));
  // The viewport is changed through a copy of its settings; SetVP is the step that puts the new
  // camera in place.
  ASSERT_TRUE(viewport.SetVP(vp));
  Doc().EndUndoRecord(record);

  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(plugin.value, 1);
  // One undo reads the data once, in the undo mode. Redo then has to bring back 2, so the value at
  // the end of the record is kept as well.
  EXPECT_EQ(plugin.undo_reads, 1);
  EXPECT_TRUE(viewport.VP().CameraLocation() == camera);
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(plugin.value, 2);
  EXPECT_TRUE(viewport.VP().CameraLocation() == XG_3dPoint(1, 2, 3));
}

TEST_F(UndoTest, ANewRecordDropsTheRedoRecords) {
  const COrvexObject* a = host.AddPoint(XG_3dPoint(0, 0, 0), L"a");
  unsigned int record = Doc().BeginUndoRecordEx(L"one");
  a = Doc().TransformObject(a, Move(1, 0, 0));
  Doc().EndUndoRecord(record);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Doc().RedoRecordCount(), 1);
  // Undo has put another object in place of the one a pointed to, so the live object is fetched by
  // id before it is changed again.
  a = Doc().LookupObject(a->ModelObjectId());
  record = Doc().BeginUndoRecordEx(L"two");
  Doc().TransformObject(a, Move(0, 1, 0));
  Doc().EndUndoRecord(record);
  // The redo record held the move along x. After a new edit it no longer follows from the current
  // state, so it is dropped and Redo has nothing to do.
  EXPECT_EQ(Doc().RedoRecordCount(), 0);
  EXPECT_FALSE(Doc().Redo());
}

}  // namespace

namespace {

// A record keeps what changed and nothing else: around one attribute change
// on a document of 2,000 meshes it holds one entry, the object's state
// before and after, whose bytes are those of two object records.
TEST_F(UndoTest, ARecordAroundOneChangeKeepsOnlyThatChange) {
  // The boxes and the layer are made outside any record, so their number must not show in the
  // record's size.
  std::vector<const COrvexObject*> boxes;
  for (int i = 0; i < 2000; ++i) {
    boxes.push_back(host.AddBox(XG_3dPoint(i, 0, 0), XG_3dPoint(i + 0.5, 1, 1), L"box"));
  }
  host.AddLayer(L"extra");
  const COrvexObject* box = boxes[1234];
  const XG_Color colour = box->Attributes().Color();
  const unsigned int record = Doc().BeginUndoRecordEx(L"colour");
  COrvexObjectAttributes attributes = box->Attributes();
  attributes.SetColor(XG_Color(255, 0, 0));
  ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
  ASSERT_TRUE(Doc().EndUndoRecord(record));

  EXPECT_EQ(Doc().NewestUndoRecordEntryCount(), 1);
  // One mesh's record, as the model file writes it, is a few hundred bytes.
  XG_BinaryMemoryArchive one;
  ASSERT_TRUE(one.WriteObject(*box->Geometry()));
  ASSERT_TRUE(one.WriteObject(box->Attributes()));
  // The entry holds two states, each about the size of one, plus some overhead. If one were 300
  // bytes, the count would have to lie between 600 and 1200, far from what 2,000 boxes would need.
  EXPECT_GT(Doc().NewestUndoRecordByteCount(), 2 * one.Size());
  EXPECT_LT(Doc().NewestUndoRecordByteCount(), 4 * one.Size());

  // A change that is taken back within the record leaves nothing to keep.
  const unsigned int back = Doc().BeginUndoRecordEx(L"there and back");
  COrvexObjectAttributes renamed = boxes[7]->Attributes();
  renamed.SetName(L"renamed");
  ASSERT_TRUE(Doc().ModifyObjectAttributes(boxes[7], renamed));
  // The name goes from box to renamed and back, so the states at the start and the end are equal.
  // The record is dropped for that, although two changes were made in it, and the count stays at
  // 1.
  renamed.SetName(L"box");
  ASSERT_TRUE(Doc().ModifyObjectAttributes(boxes[7], renamed));
  ASSERT_TRUE(Doc().EndUndoRecord(back));
  EXPECT_EQ(Doc().UndoRecordCount(), 1);

  // The newest record is still the colour change, so this undo must restore the colour.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_TRUE(Doc().LookupObject(box->ModelObjectId())->Attributes().Color() == colour);
}

// The number of the test data on an object's attributes; -1 when none.
int NumberOn(const COrvexObject* object) {
  // A null object, as from a failed lookup, also gives -1, which is none of the numbers the cases
  // use.
  const HostTestUserData* data =
      object != nullptr ? HostTestUserData::On(object->Attributes()) : nullptr;
  return data != nullptr ? data->number : -1;
}

// A record around replacements keeps an entry when the object's record
// changed, in its geometry or only in its user data, and none when it stayed
// what it was; undo and redo give back geometry and user data.
TEST_F(UndoTest, ARecordOfReplacementsKeepsWhatChangedInGeometryOrUserData) {
  struct Case {
    const char* name;
    std::function<void(COrvexDoc&, const COrvexObject*)> change;
    // Whether the record survives its end; min_x and number are the state after the change, and
    // again after redo.
    bool kept;
    double min_x;
    int number;
  };
  const Case cases[] = {
      {"moved",
       [](COrvexDoc& doc, const COrvexObject* box) { doc.TransformObject(box, Move(2, 0, 0)); },
       true, 2.0, 5},
      {"user data changed, geometry not",
       [](COrvexDoc& doc, const COrvexObject* box) {
         COrvexObject* copy = box->DuplicateWithAllUserData();
         // The duplicate is edited before it is handed over, so the object in the document still
         // has 5 when ReplaceObject runs.
         HostTestUserData::On(copy->Attributes())->number = 6;
         doc.ReplaceObject(box, copy);
       },
       true, 0.0, 6},
      {"replaced by an equal object",
       [](COrvexDoc& doc, const COrvexObject* box) {
         // The object is a different one with the same content. That no entry is kept shows that
         // states are compared by content and not by pointer.
         doc.ReplaceObject(box, box->DuplicateWithAllUserData());
       },
       false, 0.0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The records of the case before would otherwise be counted in the 0 or 1 expected below. Its
    // box remains in the document, which is why the box is found by id and not by name.
    Doc().ClearUndoRecords();
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
    COrvexObjectAttributes attributes = box->Attributes();
    attributes.AttachUserData(new HostTestUserData(5));
    ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
    const GUID id = box->ModelObjectId();

    const unsigned int record = Doc().BeginUndoRecordEx(L"change");
    c.change(Doc(), Doc().LookupObject(id));
    ASSERT_TRUE(Doc().EndUndoRecord(record));
    ASSERT_EQ(Doc().UndoRecordCount(), c.kept ? 1 : 0);
    EXPECT_EQ(Doc().LookupObject(id)->BoundingBox().Min().x, c.min_x);
    EXPECT_EQ(NumberOn(Doc().LookupObject(id)), c.number);
    // With no record there is nothing to undo, so the rest applies only to the kept cases.
    if (!c.kept) continue;
    // The forms of both states are counted: two records with their user data.
    EXPECT_GT(Doc().NewestUndoRecordByteCount(), 0u);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Doc().LookupObject(id)->BoundingBox().Min().x, 0.0);
    EXPECT_EQ(NumberOn(Doc().LookupObject(id)), 5);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(Doc().LookupObject(id)->BoundingBox().Min().x, c.min_x);
    EXPECT_EQ(NumberOn(Doc().LookupObject(id)), c.number);
  }
}

// A replaced object that undo keeps outlives the end of the command that
// replaced it, when the document lets go of the objects it retired.
TEST_F(UndoTest, UndoAfterTheCommandEndsGivesBackTheReplacedObject) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  COrvexObjectAttributes attributes = box->Attributes();
  attributes.AttachUserData(new HostTestUserData(8));
  ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
  const GUID id = box->ModelObjectId();
  host_test::TestCommand command({0x7B1E4A02, 0x3C5D, 0x4E6F, {8, 7, 6, 5, 4, 3, 2, 1}},
                                 L"MoveTwice", [&](const COrvexCommandContext&) {
                                   const unsigned int record = Doc().BeginUndoRecordEx(L"move");
                                   // Two replacements in one record: the box goes from y 0 to 3 to
                                   // 6, and the object at 3 is neither the first state nor the
                                   // last.
                                   const COrvexObject* moved =
                                       Doc().TransformObject(Doc().LookupObject(id), Move(0, 3, 0));
                                   Doc().TransformObject(moved, Move(0, 3, 0));
                                   Doc().EndUndoRecord(record);
                                   return COrvexCommand::success;
                                 });
  // RunCommand returns after the command has ended, so the undo below works when the document has
  // already released the objects it retired.
  ASSERT_EQ(OrvexApp().RunCommand(command, COrvexCommandContext(&Doc())), COrvexCommand::success);
  EXPECT_EQ(Doc().LookupObject(id)->BoundingBox().Min().y, 6.0);

  ASSERT_TRUE(Doc().Undo());
  const COrvexObject* back = Doc().LookupObject(id);
  // One undo goes back over both moves, to 0 and not to 3.
  EXPECT_EQ(back->BoundingBox().Min().y, 0.0);
  EXPECT_FALSE(back->IsDeleted());
  ASSERT_NE(HostTestUserData::On(back->Attributes()), nullptr);
  EXPECT_EQ(HostTestUserData::On(back->Attributes())->number, 8);
  // The user data counts calls of Transform. A count of 0 means that undo gave back the earlier
  // state instead of moving the box back by an inverse transform.
  EXPECT_EQ(HostTestUserData::On(back->Attributes())->transform_calls, 0);
}

// Undo takes the objects a record added out of the object list, wherever they
// are; the objects after them move up and are still found, changed and
// deleted by id.
TEST_F(UndoTest, ObjectsAfterOnesUndoTakesOutAreStillFound) {
  const COrvexObject* first = host.AddPoint(XG_3dPoint(0, 0, 0), L"first");
  const unsigned int record = Doc().BeginUndoRecordEx(L"add");
  // Added between the two others, so taking it out leaves a gap in the middle of the list that
  // last has to close.
  const COrvexObject* added = host.AddPoint(XG_3dPoint(1, 0, 0), L"added");
  const GUID added_id = added->ModelObjectId();
  ASSERT_TRUE(Doc().EndUndoRecord(record));
  // Outside any record: stays when the record is undone.
  const COrvexObject* last = host.AddPoint(XG_3dPoint(2, 0, 0), L"last");
  const GUID last_id = last->ModelObjectId();
  ASSERT_EQ(Doc().ObjectCount(), 3);

  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Doc().ObjectCount(), 2);
  // An addition that is undone is gone for lookups too. An object removed by DeleteObject is still
  // found and marked as deleted, as the check further down shows.
  EXPECT_EQ(Doc().LookupObject(added_id), nullptr);
  // The pointers must be the same, not just the ids: undo leaves objects that the record did not
  // touch where they are in memory.
  EXPECT_EQ(Doc().LookupObject(first->ModelObjectId()), first);
  EXPECT_EQ(Doc().LookupObject(last_id), last);
  ASSERT_NE(Doc().TransformObject(last, Move(0, 5, 0)), nullptr);
  last = Doc().LookupObject(last_id);
  EXPECT_EQ(last->BoundingBox().Min().y, 5.0);
  EXPECT_TRUE(Doc().DeleteObject(last));
  EXPECT_TRUE(Doc().LookupObject(last_id)->IsDeleted());

  // The move and deletion of last were made outside any record, so they did not drop the redo
  // record.
  ASSERT_TRUE(Doc().Redo());
  ASSERT_NE(Doc().LookupObject(added_id), nullptr);
  EXPECT_STREQ(Doc().LookupObject(added_id)->Attributes().Name(), L"added");
  // The three are first, the added point and last, which still counts although it is deleted.
  EXPECT_EQ(Doc().ObjectCount(), 3);
}

}  // namespace
