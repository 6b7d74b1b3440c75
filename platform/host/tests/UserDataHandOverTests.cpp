// A moved object hands its user data over to the object that replaces it
// unless an open undo record keeps the object as it stands; replaced objects
// stay alive for callers until the command ends, or outside a command until
// a caller that is done releases them.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_Geometry.h>
#include <XG_Mesh.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TestCommands.h"
#include "TestUserData.h"

namespace {

class UserDataHandOverTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;

  COrvexDoc& Doc() { return host.Doc(); }

  static XG_Xform Move(double dx) {
    XG_Xform xform;
    xform.Translation(dx, 0.0, 0.0);
    return xform;
  }

  // A box whose attributes carry data that copies take and data that they
  // do not, and whose geometry and the object itself carry data too.
  const COrvexObject* AddBoxWithData() {
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
    auto* object = const_cast<COrvexObject*>(box);
    object->ModifiableAttributes().AttachUserData(new HostTestUserData(7, 1));
    auto* uncopied = new HostTestUserData(8, 0);
    uncopied->SetUserDataId({0x5D1C2F0A, 0x1B2C, 0x4D3E, {9, 8, 7, 6, 5, 4, 3, 2}});
    object->ModifiableAttributes().AttachUserData(uncopied);
    object->ModifiableGeometry()->AttachUserData(new HostTestUserData(9, 1));
    object->AttachUserData(new HostTestUserData(10, 1));
    return box;
  }

  static int CountUserData(const XG_Object& owner) {
    int count = 0;
    for (const XG_UserData* u = owner.FirstUserData(); u != nullptr; u = u->Next()) ++count;
    return count;
  }
  static int CountAll(const COrvexObject& object) {
    return CountUserData(object.Attributes()) + CountUserData(*object.Geometry()) +
           CountUserData(object);
  }
  static double Left(const COrvexObject& object) { return object.BoundingBox().m_min.x; }
};

TEST_F(UserDataHandOverTest, MoveOutsideARecordHandsTheSameDataOver) {
  const COrvexObject* box = AddBoxWithData();
  const XG_UserData* attributes_data = box->Attributes().FirstUserData();
  const XG_UserData* uncopied = attributes_data->Next();
  const XG_UserData* geometry_data = box->Geometry()->FirstUserData();
  const XG_UserData* object_data = box->FirstUserData();

  const COrvexObject* moved = Doc().TransformObject(box, Move(5.0), true);
  ASSERT_NE(moved, nullptr);
  ASSERT_NE(moved, box);
  // The very same data, in the same order, on each of the three owners;
  // each heard the move once.
  EXPECT_EQ(moved->Attributes().FirstUserData(), attributes_data);
  EXPECT_EQ(attributes_data->Next(), uncopied);
  EXPECT_EQ(moved->Geometry()->FirstUserData(), geometry_data);
  EXPECT_EQ(moved->FirstUserData(), object_data);
  EXPECT_EQ(static_cast<const HostTestUserData*>(attributes_data)->transform_calls, 1);
  EXPECT_EQ(static_cast<const HostTestUserData*>(uncopied)->transform_calls, 1);
  EXPECT_EQ(static_cast<const HostTestUserData*>(object_data)->transform_calls, 1);
  EXPECT_EQ(attributes_data->Owner(), &moved->Attributes());
  EXPECT_DOUBLE_EQ(Left(*moved), 5.0);

  // The replaced object is left without data, and stays alive as it was.
  EXPECT_EQ(CountAll(*box), 0);
  EXPECT_TRUE(box->IsDeleted());
  EXPECT_DOUBLE_EQ(Left(*box), 0.0);
  EXPECT_EQ(Doc().ReplacedObjectCount(), 1);
  EXPECT_EQ(Doc().LookupObject(moved->ModelObjectId()), moved);
}

TEST_F(UserDataHandOverTest, FirstMoveInARecordCopiesLaterOnesHandOver) {
  const COrvexObject* box = AddBoxWithData();
  const XG_UserData* original = box->Attributes().FirstUserData();
  const unsigned int record = Doc().BeginUndoRecordEx(L"Moves");
  const COrvexObject* first = Doc().TransformObject(box, Move(1.0), true);
  ASSERT_NE(first, nullptr);
  // The record keeps the object as it stood, data and all.
  EXPECT_EQ(box->Attributes().FirstUserData(), original);
  EXPECT_EQ(CountAll(*box), 4);
  const XG_UserData* copied = first->Attributes().FirstUserData();
  EXPECT_NE(copied, original);
  EXPECT_EQ(CountAll(*first), 4);

  const COrvexObject* second = Doc().TransformObject(first, Move(2.0), true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Attributes().FirstUserData(), copied);
  EXPECT_EQ(CountAll(*first), 0);
  Doc().EndUndoRecord(record);

  // Undo gives back the object exactly as it was before the record.
  ASSERT_TRUE(Doc().Undo());
  const COrvexObject* restored = Doc().LookupObject(box->ModelObjectId());
  ASSERT_NE(restored, nullptr);
  EXPECT_DOUBLE_EQ(Left(*restored), 0.0);
  EXPECT_EQ(CountAll(*restored), 4);
  const auto* data = HostTestUserData::On(restored->Attributes());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->number, 7);
  EXPECT_TRUE(data->HostTransform().IsIdentity());

  ASSERT_TRUE(Doc().Redo());
  const COrvexObject* redone = Doc().LookupObject(box->ModelObjectId());
  ASSERT_NE(redone, nullptr);
  EXPECT_DOUBLE_EQ(Left(*redone), 3.0);
  EXPECT_EQ(CountAll(*redone), 4);
  const auto* moved_data = HostTestUserData::On(redone->Attributes());
  ASSERT_NE(moved_data, nullptr);
  EXPECT_EQ(moved_data->number, 7);
  EXPECT_DOUBLE_EQ(moved_data->HostTransform()[0][3], 3.0);
}

TEST_F(UserDataHandOverTest, ObjectNotedBeforeItsMoveHandsOver) {
  // A change noted earlier in the record (the attributes) keeps its own copy:
  // the move that follows needs none of the object as it stands.
  const COrvexObject* box = AddBoxWithData();
  const unsigned int record = Doc().BeginUndoRecordEx(L"Rename and move");
  COrvexObjectAttributes attributes = box->Attributes();
  attributes.SetName(L"renamed");
  ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
  const XG_UserData* data = box->Attributes().FirstUserData();
  const COrvexObject* moved = Doc().TransformObject(box, Move(4.0), true);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->Attributes().FirstUserData(), data);
  Doc().EndUndoRecord(record);

  ASSERT_TRUE(Doc().Undo());
  const COrvexObject* restored = Doc().LookupObject(box->ModelObjectId());
  ASSERT_NE(restored, nullptr);
  EXPECT_DOUBLE_EQ(Left(*restored), 0.0);
  EXPECT_EQ(CountAll(*restored), 4);
  EXPECT_STRNE(restored->Attributes().Name().Array(), L"renamed");
}

TEST_F(UserDataHandOverTest, HandOverOffCopiesEveryMove) {
  const COrvexObject* box = AddBoxWithData();
  Doc().SetHandsOverUserData(false);
  const XG_UserData* original = box->Attributes().FirstUserData();
  const COrvexObject* moved = Doc().TransformObject(box, Move(1.0), true);
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved->Attributes().FirstUserData(), original);
  EXPECT_EQ(CountAll(*box), 4);
  EXPECT_EQ(CountAll(*moved), 4);
}

TEST_F(UserDataHandOverTest, CopyKeepsTheOriginalsData) {
  const COrvexObject* box = AddBoxWithData();
  const XG_UserData* original = box->Attributes().FirstUserData();
  const COrvexObject* copy = Doc().TransformObject(box, Move(1.0), false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(box->Attributes().FirstUserData(), original);
  EXPECT_FALSE(box->IsDeleted());
  // Only what copies carry.
  EXPECT_EQ(CountUserData(copy->Attributes()), 1);
}

TEST_F(UserDataHandOverTest, RefusedMoveLeavesTheDataOnTheObject) {
  // Nothing to transform: an object without geometry.
  auto* bare = new COrvexObject();
  bare->ModifiableAttributes().AttachUserData(new HostTestUserData(7, 1));
  bare->AttachUserData(new HostTestUserData(10, 1));
  ASSERT_TRUE(Doc().AddObject(bare));
  const XG_UserData* data = bare->Attributes().FirstUserData();
  EXPECT_EQ(Doc().TransformObject(bare, Move(1.0), true), nullptr);
  EXPECT_EQ(Doc().LookupObject(bare->ModelObjectId()), bare);
  EXPECT_EQ(bare->Attributes().FirstUserData(), data);
  EXPECT_EQ(CountUserData(*bare), 1);
  EXPECT_EQ(static_cast<const HostTestUserData*>(data)->transform_calls, 0);
}

TEST_F(UserDataHandOverTest, ReplacedObjectsLiveUntilReleasedOutsideACommand) {
  const COrvexObject* box = AddBoxWithData();
  const COrvexObject* moved = Doc().TransformObject(box, Move(1.0), true);
  ASSERT_NE(moved, nullptr);
  moved = Doc().TransformObject(moved, Move(1.0), true);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(Doc().ReplacedObjectCount(), 2);
  EXPECT_DOUBLE_EQ(Left(*box), 0.0);
  EXPECT_TRUE(Doc().ReleaseReplacedObjects());
  EXPECT_EQ(Doc().ReplacedObjectCount(), 0);
  EXPECT_DOUBLE_EQ(Left(*moved), 2.0);
}

TEST_F(UserDataHandOverTest, ReplacedObjectsStayWhileACommandRunsOrEnds) {
  const COrvexObject* box = AddBoxWithData();
  int replaced_inside = -1;
  bool released_inside = true;
  host_test::TestCommand command(
      {0x3E2D1C0B, 0x4A5B, 0x4C6D, {1, 1, 2, 3, 5, 8, 13, 21}}, L"MoveTwice",
      [&](const COrvexCommandContext&) {
        const COrvexObject* moved = Doc().TransformObject(box, Move(1.0), true);
        if (moved == nullptr) return COrvexCommand::failure;
        released_inside = Doc().ReleaseReplacedObjects();
        replaced_inside = Doc().ReplacedObjectCount();
        return COrvexCommand::success;
      });
  COrvexApp& app = OrvexApp();
  app.BeginCommand(command);
  EXPECT_EQ(command.Run(COrvexCommandContext(&Doc())), COrvexCommand::success);
  EXPECT_FALSE(released_inside);
  EXPECT_EQ(replaced_inside, 1);
  app.EndCommand(command, COrvexCommand::success);
  // The end of the outermost command frees them.
  EXPECT_EQ(Doc().ReplacedObjectCount(), 0);
}

// Meshes of replaced objects freed outside a command are used again for the
// copies later moves make: each copy must come out as its own object moved,
// whatever mesh it lands in, and what undo keeps stays as it was.
class MeshReuseTest : public UserDataHandOverTest {
 protected:
  // A strip of triangles without normals.
  const COrvexObject* AddStrip(int triangles) {
    auto* mesh = new XG_Mesh();
    for (int i = 0; i < triangles + 2; ++i) mesh->AppendVertex(XG_3dPoint(i, i % 2, 0.5 * i));
    for (int i = 0; i < triangles; ++i) mesh->AppendTriangle(i, i + 1, i + 2);
    return Doc().AddObject(mesh);
  }

  template <class T>
  static bool SameArray(const XG_SimpleArray<T>& a, const XG_SimpleArray<T>& b) {
    return a.Count() == b.Count() &&
           (a.Count() == 0 || std::memcmp(a.Array(), b.Array(), sizeof(T) * a.Count()) == 0);
  }
  static void ExpectSameMesh(const XG_Mesh& expected, const COrvexObject& object) {
    const XG_Mesh* mesh = XG_Mesh::Cast(object.Geometry());
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(SameArray(expected.m_V, mesh->m_V));
    EXPECT_TRUE(SameArray(expected.m_F, mesh->m_F));
    EXPECT_TRUE(SameArray(expected.m_N, mesh->m_N));
    EXPECT_TRUE(SameArray(expected.m_FN, mesh->m_FN));
  }
  static std::unique_ptr<XG_Mesh> CopyOf(const COrvexObject& object) {
    return std::make_unique<XG_Mesh>(*XG_Mesh::Cast(object.Geometry()));
  }
  static std::unique_ptr<XG_Mesh> MovedCopy(const COrvexObject& object, const XG_Xform& xform) {
    std::unique_ptr<XG_Mesh> mesh = CopyOf(object);
    EXPECT_TRUE(mesh->Transform(xform));
    return mesh;
  }
};

TEST_F(MeshReuseTest, EachCopyHasItsOwnShapeWhicheverMeshItTakes) {
  // Meshes of other sizes, with and without normals, moved in turns so that
  // each lands in a mesh another one left.
  const COrvexObject* objects[] = {AddBoxWithData(), AddStrip(40), AddStrip(1),
                                   host.AddBox(XG_3dPoint(2, 2, 2), XG_3dPoint(5, 6, 7))};
  constexpr int kCount = 4;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k < kCount; ++k) {
      const int i = (round % 2 == 0) ? k : kCount - 1 - k;
      const COrvexObject* object = objects[i];
      const std::unique_ptr<XG_Mesh> before = CopyOf(*object);
      const XG_Xform move = Move(1.0 + i);
      const std::unique_ptr<XG_Mesh> expected = MovedCopy(*object, move);
      const COrvexObject* moved = Doc().TransformObject(object, move, true);
      ASSERT_NE(moved, nullptr);
      ExpectSameMesh(*expected, *moved);
      // The replaced object keeps its shape until it is freed.
      ExpectSameMesh(*before, *object);
      objects[i] = moved;
    }
    EXPECT_TRUE(Doc().ReleaseReplacedObjects());
  }
  // The geometry's own data went along with every move.
  ASSERT_NE(objects[0]->Geometry()->FirstUserData(), nullptr);
  EXPECT_EQ(static_cast<const HostTestUserData*>(objects[0]->Geometry()->FirstUserData())
                ->transform_calls,
            4);
}

TEST_F(MeshReuseTest, UndoKeepsWhatItHeldThroughLaterMovesAndReleases) {
  const COrvexObject* strip = AddStrip(12);
  const std::unique_ptr<XG_Mesh> original = CopyOf(*strip);
  const unsigned int record = Doc().BeginUndoRecordEx(L"Move");
  const COrvexObject* moved = Doc().TransformObject(strip, Move(3.0), true);
  ASSERT_NE(moved, nullptr);
  Doc().EndUndoRecord(record);
  EXPECT_TRUE(Doc().ReleaseReplacedObjects());
  // Moves outside a record, each freeing what it replaced.
  for (int i = 0; i < 3; ++i) {
    const COrvexObject* other = AddStrip(30 + i);
    ASSERT_NE(Doc().TransformObject(other, Move(1.0), true), nullptr);
    EXPECT_TRUE(Doc().ReleaseReplacedObjects());
  }
  ExpectSameMesh(*original, *strip);
  ASSERT_TRUE(Doc().Undo());
  const COrvexObject* restored = Doc().LookupObject(strip->ModelObjectId());
  ASSERT_NE(restored, nullptr);
  ExpectSameMesh(*original, *restored);
}

}  // namespace
