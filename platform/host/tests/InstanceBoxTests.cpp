// The box of a block instance takes in what its definition's nested
// instances place, under every transform on the way down, so a frame's
// clipping range keeps them; a definition that contains itself is walked
// once.

#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexInstanceObject.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ViewFrameTesting.h"

namespace orvex_host_tests {
namespace {

class InstanceBoxTest : public ViewFrameTest {
 protected:
  COrvexInstanceDefinitionTable& Table() const { return Doc().InstanceDefinitionTable(); }

  // A definition of the objects (copied into it); they leave the document.
  GUID Define(const wchar_t* name, const std::vector<const COrvexObject*>& objects) {
    XG_SimpleArray<const COrvexObject*> members;
    for (const COrvexObject* object : objects) members.Append(object);
    const int index = Table().AddInstanceDefinition(GUID(), name, members);
    EXPECT_GE(index, 0) << "definition " << std::string(name, name + std::wcslen(name));
    for (const COrvexObject* object : objects) {
      if (object->Document() == &Doc()) {
        EXPECT_TRUE(Doc().DeleteObject(object));
      }
    }
    return index >= 0 ? Table()[index]->Id() : GUID();
  }
  const COrvexObject* Place(const GUID& definition, const XG_Xform& xform) {
    auto* instance = new COrvexInstanceObject(definition, xform);
    EXPECT_TRUE(Doc().AddObject(instance));
    return instance;
  }
  // Replaces the members of the definition (copies of the objects, which
  // leave the document).
  void Redefine(const GUID& definition, const std::vector<const COrvexObject*>& objects) {
    XG_SimpleArray<const COrvexObject*> members;
    for (const COrvexObject* object : objects) members.Append(object);
    EXPECT_TRUE(Table().ModifyInstanceDefinitionGeometry(
        Table().FindInstanceDefinition(definition, true), members, true));
    for (const COrvexObject* object : objects) {
      if (object->Document() == &Doc()) {
        EXPECT_TRUE(Doc().DeleteObject(object));
      }
    }
  }
  const COrvexObject* UnitBox(double x, double y, double z) const {
    return Box(XG_3dPoint(x, y, z), XG_3dPoint(x + 1, y + 1, z + 1));
  }
};

void ExpectBox(const XG_BoundingBox& box, const XG_3dPoint& min, const XG_3dPoint& max) {
  ASSERT_TRUE(box.IsValid());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box.m_min[i], min[i], 1e-12) << "min " << i;
    EXPECT_NEAR(box.m_max[i], max[i], 1e-12) << "max " << i;
  }
}

TEST_F(InstanceBoxTest, NestedInstancesAddWhatTheyPlaceUnderEveryTransform) {
  // Inner: a unit box at the origin. Middle: a unit box at x = -3 and Inner
  // moved up by 10. Outer: Middle moved along y by 5, nothing of its own.
  const GUID inner = Define(L"Inner", {UnitBox(0, 0, 0)});
  const COrvexInstanceObject innerPlaced(inner, Moved(0, 0, 10));
  const GUID middle = Define(L"Middle", {UnitBox(-3, 0, 0), &innerPlaced});
  const COrvexInstanceObject middlePlaced(middle, Moved(0, 5, 0));
  const GUID outer = Define(L"Outer", {&middlePlaced});

  struct Case {
    const char* name;
    GUID definition;
    XG_3dPoint min, max;
  } cases[] = {
      {"one level", inner, {100, 0, 0}, {101, 1, 1}},
      {"a member and a nested instance", middle, {97, 0, 0}, {101, 1, 11}},
      {"only a nested instance, two levels down", outer, {97, 5, 0}, {101, 6, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const COrvexObject* instance = Place(c.definition, Moved(100, 0, 0));
    ExpectBox(instance->BoundingBox(), c.min, c.max);
  }
}

TEST_F(InstanceBoxTest, ADefinitionThatContainsItselfAddsItsMembersOnce) {
  const GUID self = Define(L"Self", {UnitBox(0, 0, 0)});
  const GUID other = Define(L"Other", {UnitBox(0, 0, 0)});
  // Self holds its box, an instance of itself moved far away, and Other;
  // Other holds its box and Self again.
  const COrvexInstanceObject selfFar(self, Moved(1000, 0, 0));
  const COrvexInstanceObject otherUp(other, Moved(0, 0, 4));
  Redefine(self, {UnitBox(0, 0, 0), &selfFar, &otherUp});
  const COrvexInstanceObject selfAgain(self, Moved(0, 0, -500));
  Redefine(other, {UnitBox(0, 2, 0), &selfAgain});

  const COrvexObject* instance = Place(self, Moved(0, 0, 0));
  // Self's box and Other's placed box: the repeated Self adds nothing.
  ExpectBox(instance->BoundingBox(), XG_3dPoint(0, 0, 0), XG_3dPoint(1, 3, 5));
  // From Other: its box and Self moved down once, without Self's Other.
  ExpectBox(Place(other, Moved(0, 0, 0))->BoundingBox(), XG_3dPoint(0, 0, -500),
            XG_3dPoint(1, 3, 1));
}

// The camera's far plane lies at 1000, the nested instance's box at 2000: only
// the instance's box, which the frame's clipping range takes in, keeps it.
TEST_F(InstanceBoxTest, AFrameKeepsANestedInstanceBeyondTheCamerasFarPlane) {
  const GUID inner = Define(L"Far", {Box(XG_3dPoint(-300, 2000, -300), XG_3dPoint(300, 2100, 300),
                                         Material(XG_Color(255, 0, 0)))});
  const COrvexInstanceObject innerPlaced(inner, Moved(0, 0, 0));
  const GUID outer = Define(L"Holder", {&innerPlaced});
  Place(outer, Moved(0, 0, 0));
  Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));

  const orvex::DecodedImage image = Picture();
  const Rgb far = AtWorld(image, XG_3dPoint(250, 2000, 250));
  EXPECT_FALSE(IsBackground(far)) << "the nested instance is clipped off";
  EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, 0)))) << "the box in front";
}

}  // namespace
}  // namespace orvex_host_tests
