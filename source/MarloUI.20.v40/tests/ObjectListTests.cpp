// The object list: which objects the selection gives, ids that name nothing,
// the handles made once, the mean pivot and dropping uncommitted changes.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexLight.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexObjectAttributes.h>
#include <COrvexPhantomObject.h>
#include <XG_Point.h>

#include <string>
#include <vector>

#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloObjectList.h"

namespace {

using Marlo2SDK::CMarloEntity;

// Supplies the host objects and reads a list back as names, so the tests can compare order and
// content in one step.
class ObjectList : public marloui_testing::UiCommandTest {
 protected:
  const COrvexObject* Box(double x, const wchar_t* name) const {
    return host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 2, 2, 2), name);
  }
  const COrvexObject* Light(const wchar_t* name) const {
    const int index = host.AddLight(XG_3dPoint(0, 0, 5), name);
    return &host.Doc().LightTable()[index];
  }
  // Attributes are changed on a copy and take effect only when the document is given that copy. A
  // failed ASSERT here leaves this helper alone; the calling test goes on.
  void Hide(const COrvexObject* object) const {
    COrvexObjectAttributes attributes = object->Attributes();
    attributes.SetMode(COrvexObjectAttributes::hidden_object);
    ASSERT_TRUE(host.Doc().ModifyObjectAttributes(object, attributes));
  }
  static std::vector<std::wstring> Names(const CMarloObjectList& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.Count(); ++i)
      names.push_back(list.HostObject(i)->Attributes().Name().Array());
    return names;
  }
};

TEST_F(ObjectList, TheSelectionGivesVisibleObjectsAndLightsInDocumentOrder) {
  struct Case {
    const char* what;
    std::vector<std::wstring> selected;
    std::vector<std::wstring> listed;
  };
  // The listed names follow the order in which the objects are added below: A, Hidden, B, Phantom,
  // Lamp. "Everything" names B before Hidden, yet the result depends only on document order and on
  // what is left out.
  const Case cases[] = {
      {"nothing selected", {}, {}},
      {"a box and a light", {L"B", L"Lamp"}, {L"B", L"Lamp"}},
      {"the phantom is left out", {L"A", L"Phantom"}, {L"A"}},
      {"the hidden box is left out", {L"A", L"Hidden", L"B"}, {L"A", L"B"}},
      {"everything", {L"A", L"B", L"Hidden", L"Phantom", L"Lamp"}, {L"A", L"B", L"Lamp"}},
  };
  const COrvexObject* a = Box(0, L"A");
  const COrvexObject* hidden = Box(4, L"Hidden");
  const COrvexObject* b = Box(8, L"B");
  // Built by hand because the host helpers make only boxes, curves and lights. The name is set
  // before the object is added, and the test never deletes it, since the document holds it from
  // then on.
  auto* phantomObject = new COrvexPhantomObject(new XG_Point(XG_3dPoint(1, 1, 1)));
  COrvexObjectAttributes phantomAttributes;
  phantomAttributes.SetName(L"Phantom");
  phantomObject->SetAttributes(phantomAttributes);
  ASSERT_TRUE(host.Doc().AddObject(phantomObject));
  const COrvexObject* lamp = Light(L"Lamp");
  const std::pair<const wchar_t*, const COrvexObject*> objects[] = {
      {L"A", a}, {L"Hidden", hidden}, {L"B", b}, {L"Phantom", phantomObject}, {L"Lamp", lamp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, object] : objects) {
      // Every object is deselected before the case's names are matched, so no selection is left
      // over from the previous case.
      object->Select(false);
      for (const std::wstring& selected : c.selected) {
        if (selected == name) object->Select(true);
      }
    }
    // Hidden after its selection, as a script may leave it.
    Hide(hidden);
    const CMarloObjectList list;
    EXPECT_EQ(c.listed, Names(list));
    // The index one past the last is answered with null.
    EXPECT_EQ(nullptr, list.HostObject(list.Count()));
    // Shown again so that a later case can select it before it is hidden once more.
    COrvexObjectAttributes shown = hidden->Attributes();
    shown.SetMode(COrvexObjectAttributes::normal_object);
    host.Doc().ModifyObjectAttributes(hidden, shown);
  }
}

TEST_F(ObjectList, IdsKeepTheirOrderAndThoseOfMissingObjectsAreDropped) {
  const COrvexObject* a = Box(0, L"A");
  const COrvexObject* b = Box(4, L"B");
  const COrvexObject* gone = Box(8, L"Gone");
  const COrvexObject* lamp = Light(L"Lamp");
  // The id is copied before the deletion, so the object's pointer is not needed afterwards.
  const GUID goneId = gone->ModelObjectId();
  ASSERT_TRUE(host.Doc().DeleteObject(gone));
  const GUID unknown = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
  struct Case {
    std::vector<GUID> ids;
    std::vector<std::wstring> listed;
  };
  // In the third case three ids give two entries: the unknown id leaves no gap, and the others
  // keep their order, the light ahead of the box although it was added later.
  const Case cases[] = {
      {{}, {}},
      {{b->ModelObjectId(), a->ModelObjectId()}, {L"B", L"A"}},
      {{unknown, lamp->ModelObjectId(), a->ModelObjectId()}, {L"Lamp", L"A"}},
      // The host still finds a deleted object by its id, for undo.
      {{goneId, b->ModelObjectId()}, {L"Gone", L"B"}},
  };
  for (const Case& c : cases) {
    XG_SimpleArray<XG_UUID> ids;
    for (const GUID& id : c.ids) ids.Append(id);
    const CMarloObjectList list(ids);
    EXPECT_EQ(c.listed, Names(list));
  }
}

TEST_F(ObjectList, PickedObjectsKeepThePickOrder) {
  Box(0, L"A");
  Box(4, L"B");
  COrvexGetObject get;
  // The answers are queued first because GetObjects asks at once. A minimum of 1 and a maximum of
  // 0 let picking go on until Enter. A was added first, so B, A can only be the pick order.
  orvex::QueueUserTextAnswer(L"B");
  orvex::QueueUserTextAnswer(L"A");
  orvex::QueueUserTextAnswer(L"_Enter");
  ASSERT_EQ(COrvexGet::object, get.GetObjects(1, 0));
  const CMarloObjectList list(get);
  EXPECT_EQ((std::vector<std::wstring>{L"B", L"A"}), Names(list));
}

TEST_F(ObjectList, HandlesAreMadeOnceLightsAsLightsAndTheMeanPivotAveragesThem) {
  const COrvexObject* a = Box(0, L"A");
  const COrvexObject* b = Box(4, L"B");
  const COrvexObject* lamp = Light(L"Lamp");
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(a->ModelObjectId());
  ids.Append(b->ModelObjectId());
  {
    CMarloObjectList list(ids);
    // Asking twice must give the same handle, because uncommitted changes live in it: a second
    // handle would not have them, and undoing through it would miss them.
    Marlo2SDK::CMarloSmartObject* first = list.SmartObject(0);
    EXPECT_EQ(first, list.SmartObject(0));
    EXPECT_EQ(CMarloEntity::Object, first->Type());
    // Box centres (1, 1, 1) and (5, 1, 1).
    const XG_3dPoint mean = ObjectListMeanPivot(list);
    EXPECT_NEAR(3.0, mean.x, 1e-9);
    EXPECT_NEAR(1.0, mean.y, 1e-9);
    EXPECT_NEAR(1.0, mean.z, 1e-9);
  }
  XG_SimpleArray<XG_UUID> lampOnly;
  lampOnly.Append(lamp->ModelObjectId());
  CMarloObjectList lights(lampOnly);
  EXPECT_EQ(CMarloEntity::Light, lights.SmartObject(0)->Type());

  // With no objects there is nothing to divide by, so the mean is the origin, and undo reports 0
  // handles.
  CMarloObjectList empty(XG_SimpleArray<XG_UUID>{});
  const XG_3dPoint origin = ObjectListMeanPivot(empty);
  EXPECT_EQ(0.0, origin.x);
  EXPECT_EQ(0.0, origin.y);
  EXPECT_EQ(0.0, origin.z);
  EXPECT_EQ(0, ObjectListUndoModification(empty));
}

TEST_F(ObjectList, UndoModificationDropsWhatTheHandlesDidNotCommit) {
  const COrvexObject* a = Box(0, L"A");
  const COrvexObject* b = Box(4, L"B");
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(a->ModelObjectId());
  ids.Append(b->ModelObjectId());
  struct Case {
    bool undo;
    bool animatedAfter;
  };
  // The undo case must run first: it leaves both boxes without animation, so the second case
  // starts from the same state. The other way round, they would already be animated.
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.undo);
    {
      // The inner block ends the list's life before the check. Handles that were not undone commit
      // their changes at that point, which is what the second case expects.
      CMarloObjectList list(ids);
      for (int i = 0; i < list.Count(); ++i) ASSERT_TRUE(list.SmartObject(i)->Animate());
      if (c.undo) {
        EXPECT_EQ(2, ObjectListUndoModification(list));
      }
    }
    for (const COrvexObject* object : {a, b}) {
      // A new handle reads the stored state of the object and not what a list's handle had
      // pending.
      Marlo2SDK::CMarloSmartObject handle(object);
      EXPECT_EQ(c.animatedAfter, handle.IsAnimated());
    }
  }
}

}  // namespace
