// Reducing a selection of animated objects along their parent links: whole
// groups of children collapse into their parent, partial groups stay, a
// selected parent stands for itself.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_SimpleArray.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloParentChildTree.h"

namespace {

using marlo_motion_testing::MotionTest;

class ParentChildTreeTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    // P has the children A and B; Q has C, D and E; X and Y stand alone;
    // N is not animated.
    for (const char* name : {"P", "A", "B", "Q", "C", "D", "E", "X", "Y"}) {
      ids[name] = BoxAt(3.0 * static_cast<double>(ids.size()), 0, 0);
    }
    ids["N"] = host.AddBox(XG_3dPoint(-5, 0, 0), XG_3dPoint(-4, 1, 1))->ModelObjectId();
    for (const char* child : {"A", "B"}) Link(ids[child], ids["P"]);
    for (const char* child : {"C", "D", "E"}) Link(ids[child], ids["Q"]);
    CoreContext().MarkEntityCacheDirty();
  }

  // Selects exactly the named objects, in the host too, and reduces.
  std::vector<GUID> Reduce(const std::string& names) {
    host.Doc().UnselectAll();
    XG_SimpleArray<const COrvexObject*> selected;
    for (char name : names) {
      const COrvexObject* object = host.Doc().LookupObject(ids[std::string(1, name)]);
      EXPECT_TRUE(object->Select());
      selected.Append(object);
    }
    XG_SimpleArray<GUID> out;
    out.Append(ids["N"]);  // replaced, not appended to
    CMarloParentChildTree tree;
    tree.ReduceSelection(selected, out);
    std::vector<GUID> result;
    for (int i = 0; i < out.Count(); ++i) result.push_back(out[i]);
    return result;
  }

  // The order follows the id buckets, so ids are compared as sets; a
  // repeated id still shows.
  std::vector<GUID> Sorted(std::vector<GUID> list) const {
    std::sort(list.begin(), list.end(), [](const GUID& a, const GUID& b) {
      return std::memcmp(&a, &b, sizeof(GUID)) < 0;
    });
    return list;
  }
  std::vector<GUID> Named(const std::string& names) {
    std::vector<GUID> list;
    for (char name : names) list.push_back(ids[std::string(1, name)]);
    return Sorted(list);
  }

  std::map<std::string, GUID> ids;
};

TEST_F(ParentChildTreeTest, ReduceSelection) {
  const struct {
    const char* selected;
    const char* reduced;
  } kCases[] = {
      // Both children of an unselected parent: the parent, once.
      {"AB", "P"},
      // One of two children: that child.
      {"A", "A"},
      // A parent with all its children: the parent, once.
      {"PAB", "P"},
      {"BAP", "P"},
      // Leaves without parents: themselves.
      {"XY", "XY"},
      // A partial sibling group keeps its selected children.
      {"CD", "CD"},
      // Two groups, one whole, one partial.
      {"ABCE", "PCE"},
      // A parent with some of its children: both stand.
      {"PA", "PA"},
      // A parent alone has no leaf: the selection as it is.
      {"P", "P"},
      {"PQ", "PQ"},
      // Nothing animated: as it is; beside a leaf it is dropped.
      {"N", "N"},
      {"NX", "X"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.selected) + " -> " + c.reduced);
    EXPECT_EQ(Named(c.reduced), Sorted(Reduce(c.selected)));
  }
}

TEST_F(ParentChildTreeTest, WithoutLeavesTheSelectionKeepsItsOrder) {
  const std::vector<GUID> reduced = Reduce("QNP");
  const std::vector<GUID> expected = {ids["Q"], ids["N"], ids["P"]};
  EXPECT_EQ(expected, reduced);
}

}  // namespace
