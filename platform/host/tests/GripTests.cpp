/*
 * Checks how the host shows an object's control points as grips and what happens when they are
 * selected, moved, undone or driven by commands. Tests add geometry from small factories, turn its
 * grips on through the document, select some, then call TransformSelectedGrips or run a script. An
 * edit swaps the owner for a new object under the same id, so tests look the object up again by id
 * and keep the old pointer for comparison. Watchers built after the setup record the events of the
 * step under test.
 */
#include <COrvexGripObject.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_Mesh.h>
#include <XG_NurbsCurve.h>
#include <XG_NurbsSurface.h>
#include <XG_PointCloud.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventLog.h"
#include "HostGrips.h"

namespace {

XG_Xform Translation(double dx, double dy, double dz) {
  XG_Xform xform;
  xform.Translation(dx, dy, dz);
  return xform;
}

// The points are (0, 0, 0), (1, 1, 0), (2, 0, 0) and (3, 1, 0). Nothing here deletes the curve:
// the caller takes over the raw pointer, and Add passes it on to the document.
XG_NurbsCurve* Curve() {
  auto* curve = new XG_NurbsCurve(3, false, 4, 4);
  for (int i = 0; i < 4; ++i) curve->SetCV(i, XG_3dPoint(i, i % 2, 0));
  curve->MakeClampedUniformKnotVector();
  return curve;
}

// Three by two control vertices: (i, j, i * j).
XG_NurbsSurface* Surface() {
  auto* surface = new XG_NurbsSurface(3, false, 3, 2, 3, 2);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) surface->SetCV(i, j, XG_3dPoint(i, j, i * j));
  }
  surface->MakeClampedUniformKnotVector(0);
  surface->MakeClampedUniformKnotVector(1);
  return surface;
}

// One triangle in the XY plane, with its normals.
XG_Mesh* Triangle() {
  auto* mesh = new XG_Mesh();
  mesh->AppendVertex(XG_3dPoint(0, 0, 0));
  mesh->AppendVertex(XG_3dPoint(1, 0, 0));
  mesh->AppendVertex(XG_3dPoint(0, 1, 0));
  mesh->AppendTriangle(0, 1, 2);
  // AMovedMeshVertexTakesItsNormalsAlong needs normals that are already stored and that a vertex
  // move would make stale. The counter-clockwise triangle gives (0, 0, 1) for all of them.
  mesh->ComputeFaceNormals();
  mesh->ComputeVertexNormals();
  return mesh;
}

XG_PointCloud* Cloud() {
  auto* cloud = new XG_PointCloud();
  for (int i = 0; i < 3; ++i) cloud->AppendPoint(XG_3dPoint(i, 2 * i, 3 * i));
  return cloud;
}

// Control point i of the geometry, read the way each kind numbers them.
XG_3dPoint ControlPoint(const XG_Geometry* geometry, int i) {
  XG_3dPoint point = XG_3dPoint::UnsetPoint;
  if (const auto* curve = XG_NurbsCurve::Cast(geometry)) curve->GetCV(i, point);
  // The flat index runs through the second direction first: 5 gives i / 2 = 2 and i % 2 = 1, the
  // vertex (2, 1, 2). The divisor is tied to Surface() and has to follow its second vertex count.
  if (const auto* surface = XG_NurbsSurface::Cast(geometry)) surface->GetCV(i / 2, i % 2, point);
  if (const auto* mesh = XG_Mesh::Cast(geometry)) point = mesh->Vertex(i);
  if (const auto* cloud = XG_PointCloud::Cast(geometry)) point = cloud->Points()[i];
  return point;
}

std::vector<const COrvexGripObject*> Grips(const COrvexObject& object) {
  XG_SimpleArray<const COrvexGripObject*> grips;
  object.GetGrips(grips);
  return std::vector<const COrvexGripObject*>(grips.Array(), grips.Array() + grips.Count());
}

struct Kind {
  const char* name;
  // A factory rather than one shared geometry, because each Add hands its geometry to the document
  // and the next test needs a fresh one.
  std::function<XG_Geometry*()> make;
  int grips;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"curve", [] { return Curve(); }, 4},
      {"surface", [] { return Surface(); }, 6},
      {"mesh", [] { return Triangle(); }, 3},
      {"point cloud", [] { return Cloud(); }, 3},
  };
  return kinds;
}

// What the host's watchers see of the grips of both objects at a replacement.
class GripWatch : public COrvexEventWatcher {
 public:
  GripWatch() {
    Register();
    Enable(true);
  }
  struct Seen {
    bool old_on;
    int old_selected;
    int old_moved;
    bool new_on;
  };
  std::vector<Seen> seen;

  void OnReplaceObject(COrvexDoc&, COrvexObject& old_object, COrvexObject& new_object) override {
    Seen s{old_object.GripsOn(), 0, 0, new_object.GripsOn()};
    for (const COrvexGripObject* grip : Grips(old_object)) {
      s.old_selected += grip->IsSelected() != 0 ? 1 : 0;
      s.old_moved += grip->GripMoved() ? 1 : 0;
    }
    seen.push_back(s);
  }
};

// Each selection event as the type codes it lists: "+16384 -32".
class SelectionTypes : public COrvexOnChangeObjectSelectState {
 public:
  SelectionTypes() : COrvexOnChangeObjectSelectState(GUID{7, 7, 7, {7, 0, 0, 0, 0, 0, 0, 0}}) {
    Register();
    Enable(true);
  }
  void OnChange(COrvexDoc&, const XG_SimpleArray<const COrvexObject*>& selected,
                const XG_SimpleArray<const COrvexObject*>& unselected) override {
    // One line per event, selected objects first. Unselecting a curve and one of its grips
    // together gives "-4 -16384", 4 being the curve's type and 16384 the grip's. The empty check
    // guards pop_back against an event that lists nothing.
    std::wstring line;
    for (int i = 0; i < selected.Count(); ++i) {
      line += L"+" + std::to_wstring(selected[i]->ObjectType()) + L" ";
    }
    for (int i = 0; i < unselected.Count(); ++i) {
      line += L"-" + std::to_wstring(unselected[i]->ObjectType()) + L" ";
    }
    if (!line.empty()) line.pop_back();
    lines.push_back(line);
  }
  std::vector<std::wstring> lines;
};

class GripTest : public ::testing::Test {
 protected:
  // The host member is built before this body runs and destroyed after the destructor's body, so
  // both resets happen while the host fixture exists. They keep input left by one test from
  // reaching the next.
  GripTest() { orvex::ResetUserInput(); }
  ~GripTest() override { orvex::ResetUserInput(); }

  COrvexDoc& Doc() const { return host_.Doc(); }

  const COrvexObject* Add(XG_Geometry* geometry, const wchar_t* name = L"thing") const {
    COrvexObjectAttributes attributes;
    attributes.SetName(name);
    return Doc().AddObject(geometry, &attributes);
  }

  int LiveObjects() const {
    int count = 0;
    COrvexObjectIterator it(Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) ++count;
    return count;
  }

  bool Run(const std::wstring& script) const { return OrvexApp().RunScript(script.c_str(), 0); }

  orvex::testing::OrvexHostFixture host_;
};

TEST_F(GripTest, GripsStandForTheControlPointsOfEachKind) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const COrvexObject* owner = Add(kind.make());
    ASSERT_NE(owner, nullptr);
    const int objects = LiveObjects();
    EXPECT_FALSE(owner->GripsOn());

    ASSERT_TRUE(Doc().EnableGrips(owner, true));
    EXPECT_TRUE(Doc().EnableGrips(owner, true));  // on already: the same grips
    EXPECT_TRUE(owner->GripsOn());
    const std::vector<const COrvexGripObject*> grips = Grips(*owner);
    ASSERT_EQ(static_cast<int>(grips.size()), kind.grips);
    // Position in the list, GripIndex and control point number must agree, since the later tests
    // pick grips by position.
    for (int i = 0; i < kind.grips; ++i) {
      const COrvexGripObject& grip = *grips[static_cast<std::size_t>(i)];
      EXPECT_EQ(grip.ObjectType(), ORVEX_GRIP_OBJECT);
      EXPECT_EQ(grip.Owner(), owner);
      EXPECT_EQ(grip.GripIndex(), i);
      EXPECT_EQ(grip.Point(), ControlPoint(owner->Geometry(), i)) << i;
      EXPECT_FALSE(grip.GripMoved());
      EXPECT_EQ(grip.Document(), &Doc());
    }
    // Grips are not objects of the document's list.
    EXPECT_EQ(LiveObjects(), objects);

    EXPECT_TRUE(Doc().EnableGrips(owner, false));
    EXPECT_FALSE(owner->GripsOn());
    EXPECT_TRUE(Grips(*owner).empty());
  }
}

TEST_F(GripTest, GeometryWithoutGripsAndUnusableObjectsAreRefused) {
  const COrvexObject* line = host_.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0));
  const COrvexObject* point = host_.AddPoint(XG_3dPoint(0, 0, 0));
  const int light = host_.AddLight(XG_3dPoint(0, 0, 5));
  const COrvexObject* locked = Add(Curve());
  COrvexObjectAttributes attributes = locked->Attributes();
  attributes.SetMode(COrvexObjectAttributes::locked_object);
  ASSERT_TRUE(Doc().ModifyObjectAttributes(locked, attributes));
  // The loop below still calls GripsOn on this pointer, so the test relies on the document keeping
  // deleted objects alive.
  const COrvexObject* deleted = Add(Curve());
  ASSERT_TRUE(Doc().DeleteObject(deleted));
  const COrvexPointObject outside(XG_3dPoint(0, 0, 0));
  const COrvexObject* lamp = &Doc().LightTable()[light];

  for (const COrvexObject* object : {line, point, lamp, locked, deleted,
                                     static_cast<const COrvexObject*>(&outside),
                                     static_cast<const COrvexObject*>(nullptr)}) {
    EXPECT_FALSE(Doc().EnableGrips(object, true));
    if (object != nullptr) {
      EXPECT_FALSE(object->GripsOn());
    }
  }
}

TEST_F(GripTest, GripSelectionReachesTheSelectionWatchers) {
  const COrvexObject* owner = Add(Curve());
  ASSERT_TRUE(Doc().EnableGrips(owner, true));
  SelectionTypes selection;
  const std::vector<const COrvexGripObject*> grips = Grips(*owner);

  EXPECT_TRUE(grips[1]->Select());
  EXPECT_FALSE(grips[1]->Select());  // no change, no event
  EXPECT_TRUE(grips[2]->Select());
  EXPECT_EQ(orvex_host::SelectedGripCount(Doc()), 2);
  EXPECT_EQ(owner->IsSelected(), 0);
  EXPECT_TRUE(grips[2]->Select(false));
  EXPECT_TRUE(owner->Select());
  EXPECT_EQ(Doc().UnselectAll(), 2);  // the owner and grip 1
  EXPECT_EQ(orvex_host::SelectedGripCount(Doc()), 0);
  // Five calls changed something, so there are five lines. The repeated Select of grip 1 adds
  // none, and UnselectAll reports owner and grip in a single event.
  EXPECT_EQ(selection.lines,
            (std::vector<std::wstring>{L"+16384", L"+16384", L"-16384", L"+4", L"-4 -16384"}));

  // Turning grips off, or deleting the owner, unselects the selected ones.
  selection.lines.clear();
  ASSERT_TRUE(grips[0]->Select());
  ASSERT_TRUE(Doc().EnableGrips(owner, false));
  ASSERT_TRUE(Doc().EnableGrips(owner, true));
  // The grips are fetched again because the earlier vector dates from before they were turned off.
  ASSERT_TRUE(Grips(*owner)[3]->Select());
  ASSERT_TRUE(Doc().DeleteObject(owner));
  EXPECT_FALSE(owner->GripsOn());
  EXPECT_EQ(orvex_host::SelectedGripCount(Doc()), 0);
  EXPECT_EQ(selection.lines,
            (std::vector<std::wstring>{L"+16384", L"-16384", L"+16384", L"-16384"}));

  // A grip whose owner lost its grips cannot be selected.
  EXPECT_FALSE(grips[0]->Select());
}

TEST_F(GripTest, LockingOrHidingTheOwnerTurnsItsGripsOff) {
  for (const auto mode : {COrvexObjectAttributes::locked_object,
                          COrvexObjectAttributes::hidden_object}) {
    const COrvexObject* owner = Add(Cloud());
    ASSERT_TRUE(Doc().EnableGrips(owner, true));
    ASSERT_TRUE(Grips(*owner)[0]->Select());
    COrvexObjectAttributes attributes = owner->Attributes();
    attributes.SetMode(mode);
    ASSERT_TRUE(Doc().ModifyObjectAttributes(owner, attributes));
    EXPECT_FALSE(owner->GripsOn()) << mode;
    EXPECT_EQ(orvex_host::SelectedGripCount(Doc()), 0) << mode;
  }
}

// The grips given are moved by (0, 0, 2) on each kind: the owner is replaced
// (replace, delete, add) by an object with those control points moved and the
// rest in place, its grips on there, the same ones selected and moved.
TEST_F(GripTest, MovingSelectedGripsReplacesTheOwnerWithTheChangedGeometry) {
  const XG_Xform up = Translation(0, 0, 2);
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const COrvexObject* owner = Add(kind.make(), L"edited");
    ASSERT_TRUE(Doc().EnableGrips(owner, true));
    // First and last: 0 and 3 on the curve, 0 and 5 on the surface, 0 and 2 on the mesh and the
    // point cloud. The grips between them must stay put.
    const std::vector<int> picked = {0, kind.grips - 1};
    for (int i : picked) ASSERT_TRUE(Grips(*owner)[static_cast<std::size_t>(i)]->Select());
    const GUID id = owner->ModelObjectId();
    // Both watchers start after the grips are on and selected, so they hold just the events of the
    // transform. Being local to the loop, they start empty for the next kind.
    EventLog log;
    GripWatch watch;

    ASSERT_TRUE(orvex_host::TransformSelectedGrips(Doc(), up));

    const COrvexObject* edited = Doc().LookupObject(id);
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(edited, owner);
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"replace " + EventLog::Id(id) + L" " +
                                                        EventLog::Id(id),
                                                    L"delete " + EventLog::Id(id),
                                                    L"add " + EventLog::Id(id)}));
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_TRUE(watch.seen[0].old_on);
    EXPECT_EQ(watch.seen[0].old_selected, 2);
    // During the event the old object's grips already report the move and the new object already
    // has its grips on, so the host has to prepare both before it notifies the watchers.
    EXPECT_EQ(watch.seen[0].old_moved, 2);
    EXPECT_TRUE(watch.seen[0].new_on);

    EXPECT_EQ(edited->Attributes().Name(), L"edited");
    const std::vector<const COrvexGripObject*> grips = Grips(*edited);
    ASSERT_EQ(static_cast<int>(grips.size()), kind.grips);
    for (int i = 0; i < kind.grips; ++i) {
      const bool moved = i == picked.front() || i == picked.back();
      // The replaced object still holds its old geometry, which gives the starting point. On the
      // surface, grip 5 goes from (2, 1, 2) to (2, 1, 4), while grip 2 stays at (1, 0, 0).
      const XG_3dPoint before = ControlPoint(owner->Geometry(), i);
      const XG_3dPoint after = ControlPoint(edited->Geometry(), i);
      EXPECT_LT(after.DistanceTo(moved ? up * before : before), 1e-6) << i;
      const COrvexGripObject& grip = *grips[static_cast<std::size_t>(i)];
      EXPECT_EQ(grip.Owner(), edited);
      EXPECT_EQ(grip.Point(), after) << i;
      EXPECT_EQ(grip.IsSelected() != 0, moved) << i;
      EXPECT_EQ(grip.GripMoved(), moved) << i;
    }
    EXPECT_EQ(orvex_host::SelectedGripCount(Doc()), 2);
    // Left in place, this object's two selected grips would be moved again by the next kind's
    // transform, giving a second replacement and a count of 4.
    EXPECT_TRUE(Doc().DeleteObject(edited));
  }
}

TEST_F(GripTest, AMovedMeshVertexTakesItsNormalsAlong) {
  const COrvexObject* owner = Add(Triangle());
  ASSERT_TRUE(Doc().EnableGrips(owner, true));
  ASSERT_TRUE(Grips(*owner)[2]->Select());
  // (0, 1, 0) to (0, 0, 1): the triangle stands up in the XZ plane.
  XG_Xform xform;
  xform.Rotation(0.5 * XG_PI, XG_3dVector(1, 0, 0), XG_3dPoint(0, 0, 0));
  ASSERT_TRUE(orvex_host::TransformSelectedGrips(Doc(), xform));
  const auto* mesh = XG_Mesh::Cast(Doc().LookupObject(owner->ModelObjectId())->Geometry());
  ASSERT_NE(mesh, nullptr);
  ASSERT_TRUE(mesh->HasFaceNormals());
  ASSERT_TRUE(mesh->HasVertexNormals());
  // The edges (1, 0, 0) and (0, 0, 1) have the cross product (0, -1, 0). Stale normals would still
  // be (0, 0, 1) and fail in y and z. Vertex 0 is checked because its normal changes although the
  // vertex itself does not move.
  for (const XG_3fVector& n : {mesh->m_FN[0], mesh->m_N[0], mesh->m_N[2]}) {
    EXPECT_NEAR(n.x, 0.0, 1e-6);
    EXPECT_NEAR(n.y, -1.0, 1e-6);
    EXPECT_NEAR(n.z, 0.0, 1e-6);
  }
}

// What the replaced object's grips say at the replacement, for each way an
// owner is replaced: only a grip edit reports grips moved, and a later edit
// of another kind does not repeat it.
TEST_F(GripTest, GripMovedReportsOnlyTheEditBeingMade) {
  const COrvexObject* owner = Add(Curve());
  ASSERT_TRUE(Doc().EnableGrips(owner, true));
  const GUID id = owner->ModelObjectId();
  // Each edit below replaces the object, so it is looked up by id at every use instead of being
  // held by pointer.
  auto live = [&] { return Doc().LookupObject(id); };
  GripWatch watch;

  ASSERT_TRUE(Grips(*live())[1]->Select());
  ASSERT_TRUE(orvex_host::TransformSelectedGrips(Doc(), Translation(1, 0, 0)));
  // The whole object moved, its grips selected and not.
  ASSERT_NE(Doc().TransformObject(live(), Translation(0, 1, 0)), nullptr);
  ASSERT_TRUE(Grips(*live())[1]->Select(false));
  ASSERT_NE(Doc().TransformObject(live(), Translation(0, 1, 0)), nullptr);
  // A replacement by new geometry.
  ASSERT_NE(Doc().ReplaceObject(live(), Curve()), nullptr);
  ASSERT_TRUE(Doc().EnableGrips(live(), false));
  ASSERT_NE(Doc().TransformObject(live(), Translation(0, 1, 0)), nullptr);

  // Switching and selecting grips replaces nothing, so the five edits give five records. The
  // assert also keeps the loop's index within the five expected entries.
  ASSERT_EQ(watch.seen.size(), 5u);
  const GripWatch::Seen expected[] = {
      {true, 1, 1, true}, {true, 1, 0, true}, {true, 0, 0, true}, {true, 0, 0, true},
      {false, 0, 0, false}};
  for (std::size_t i = 0; i < watch.seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(watch.seen[i].old_on, expected[i].old_on);
    EXPECT_EQ(watch.seen[i].old_selected, expected[i].old_selected);
    EXPECT_EQ(watch.seen[i].old_moved, expected[i].old_moved);
    EXPECT_EQ(watch.seen[i].new_on, expected[i].new_on);
  }
}

TEST_F(GripTest, NothingSelectedOrABadTransformMovesNothing) {
  const COrvexObject* owner = Add(Curve());
  ASSERT_TRUE(Doc().EnableGrips(owner, true));
  EventLog log;
  EXPECT_FALSE(orvex_host::TransformSelectedGrips(Doc(), Translation(1, 0, 0)));
  ASSERT_TRUE(Grips(*owner)[0]->Select());
  // A grip is selected by now, so the refusal has to come from the transform and not from an empty
  // selection.
  EXPECT_FALSE(orvex_host::TransformSelectedGrips(Doc(), XG_Xform::ZeroTransformation));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(Doc().LookupObject(owner->ModelObjectId()), owner);
}

TEST_F(GripTest, UndoAndRedoOfAGripEditKeepTheGripsOn) {
  const COrvexObject* owner = Add(Curve());
  ASSERT_TRUE(Doc().EnableGrips(owner, true));
  ASSERT_TRUE(Grips(*owner)[2]->Select());
  const GUID id = owner->ModelObjectId();
  const XG_3dPoint before = ControlPoint(owner->Geometry(), 2);
  const XG_3dPoint after = before + XG_3dVector(0, 0, 5);

  // The record spans the transform alone. The grips were turned on and selected before it, so one
  // Undo takes back just the edit, and the restored object must still show its grips with number 2
  // selected.
  const unsigned int record = Doc().BeginUndoRecordEx(L"Move");
  ASSERT_TRUE(orvex_host::TransformSelectedGrips(Doc(), Translation(0, 0, 5)));
  ASSERT_TRUE(Doc().EndUndoRecord(record));

  // The order matters: Redo has something to repeat only after the Undo of the first pass.
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    ASSERT_TRUE(redo ? Doc().Redo() : Doc().Undo());
    const COrvexObject* restored = Doc().LookupObject(id);
    const XG_3dPoint expected = redo ? after : before;
    EXPECT_EQ(ControlPoint(restored->Geometry(), 2), expected);
    ASSERT_TRUE(restored->GripsOn());
    const std::vector<const COrvexGripObject*> grips = Grips(*restored);
    EXPECT_EQ(grips[2]->Point(), expected);
    EXPECT_NE(grips[2]->IsSelected(), 0);
    EXPECT_FALSE(grips[2]->GripMoved());
    EXPECT_EQ(orvex_host::SelectedGripCount(Doc()), 1);
  }
}

// With grips selected, the transform commands that move (Move, Drag) move
// those grips; the owner stays selected and is replaced, not moved whole.
TEST_F(GripTest, MoveAndDragWithGripsSelectedMoveOnlyThoseGrips) {
  for (const wchar_t* command : {L"_Move", L"_Drag"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(command)));
    const COrvexObject* cloud = Add(Cloud(), L"cloud");
    const GUID id = cloud->ModelObjectId();
    ASSERT_TRUE(Doc().EnableGrips(cloud, true));
    ASSERT_TRUE(Grips(*cloud)[1]->Select());
    // With the owner selected too, a command that ignored the grips would move the whole cloud and
    // take point 0 to (0, 0, 5). Moving grip 1 alone turns (1, 2, 3) into (1, 2, 8).
    ASSERT_TRUE(cloud->Select());

    ASSERT_TRUE(Run(std::wstring(command) + L" 0,0,0 0,0,5")) << host_.Printed();
    const COrvexObject* now = Doc().LookupObject(id);
    ASSERT_NE(now, cloud);
    EXPECT_TRUE(now->GripsOn());
    EXPECT_EQ(ControlPoint(now->Geometry(), 0), XG_3dPoint(0, 0, 0));
    EXPECT_EQ(ControlPoint(now->Geometry(), 1), XG_3dPoint(1, 2, 8));
    EXPECT_EQ(ControlPoint(now->Geometry(), 2), XG_3dPoint(2, 4, 6));
    EXPECT_TRUE(Grips(*now)[1]->GripMoved());
    EXPECT_FALSE(Grips(*now)[0]->GripMoved());
    // The cloud stays in the document, so its grips and the selection are cleared before the next
    // command could act on them as well.
    ASSERT_TRUE(Run(L"_ControlPointsOff"));
    Doc().UnselectAll();
  }
}

TEST_F(GripTest, CommandsTurnGripsOnSelectThemByIndexAndTurnThemOff) {
  const COrvexObject* curve = Add(Curve(), L"crv");
  const COrvexObject* cloud = Add(Cloud(), L"cloud");
  host_.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), L"line");
  ASSERT_TRUE(cloud->Select());

  // The selection answers the object getter; otherwise names do.
  ASSERT_TRUE(Run(L"_ControlPointsOn"));
  EXPECT_TRUE(cloud->GripsOn());
  EXPECT_FALSE(curve->GripsOn());
  // Otherwise the selected cloud would answer the object prompt in place of the names in the
  // scripts that follow.
  Doc().UnselectAll();
  host_.ClearPrinted();
  EXPECT_FALSE(Run(L"_ControlPointsOn line _Enter"));
  EXPECT_NE(host_.Printed().find(L"\"line\" shows no control points"), std::wstring::npos)
      << host_.Printed();
  ASSERT_TRUE(Run(L"_ControlPointsOn crv _Enter"));
  EXPECT_TRUE(curve->GripsOn());

  // Index 3 is the curve's only; 9 is on neither.
  host_.ClearPrinted();
  // The first _Enter ends the choice of objects, the second the list of indexes. Index 0 exists on
  // both owners and 3 on the curve alone, which makes three grips. An index that fits no owner is
  // reported but does not fail the command.
  ASSERT_TRUE(Run(L"_SelectControlPoints crv cloud _Enter 0 3 9 _Enter"));
  EXPECT_NE(host_.Printed().find(L"There is no control point 9."), std::wstring::npos)
      << host_.Printed();
  EXPECT_NE(host_.Printed().find(L"3 control points selected."), std::wstring::npos)
      << host_.Printed();
  std::vector<int> selected;
  for (const COrvexObject* owner : {curve, cloud}) {
    for (const COrvexGripObject* grip : Grips(*owner)) {
      if (grip->IsSelected() != 0) selected.push_back(grip->GripIndex());
    }
  }
  EXPECT_EQ(selected, (std::vector<int>{0, 3, 0}));
  EXPECT_FALSE(Run(L"_SelectControlPoints line _Enter"));

  ASSERT_TRUE(Run(L"_ControlPointsOff"));
  EXPECT_FALSE(curve->GripsOn());
  EXPECT_FALSE(cloud->GripsOn());
  EXPECT_EQ(orvex_host::SelectedGripCount(Doc()), 0);
}

}  // namespace
