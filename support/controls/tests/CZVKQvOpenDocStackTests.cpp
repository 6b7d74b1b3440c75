/*
 * Tests the stack of documents being opened, where a nested import or reference lies on top of the
 * document that caused it. The first test pushes and pops by a table and compares the top after
 * each step. The others check which kinds of item record the objects added to them, and that the
 * stack hands a record to its top item alone.
 */
#include "CZVKQvOpenDocStack.h"

#include <COrvexObject.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The ids differ only in their first field, so comparing Data1 is enough to tell the objects
// apart.
COrvexObject ObjectWithId(std::uint32_t data1) {
  COrvexObjectAttributes attributes;
  attributes.SetObjectId(GUID{data1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
  return COrvexObject(nullptr, attributes);
}

// What the top item holds after a step; count 0 means the stack is empty.
struct Expected {
  int count;
  const wchar_t* topName;
  bool importing;
  bool referencing;
};

TEST(CZVKQvOpenDocStack, PushAndPopKeepTheLastItemOnTop) {
  enum Op { push, pop };
  struct Step {
    Op op;
    const wchar_t* name;
    bool importing;
    bool referencing;
    // Read for pops only; in the push rows it is a filler.
    bool popAnswer;
    Expected after;
  };
  // The table pops an empty stack at both ends, before the first push and after the last item has
  // gone. Both pops answer false and leave the stack usable.
  const Step steps[] = {
      {pop, nullptr, false, false, false, {0, nullptr, false, false}},
      {push, L"Base.kmf", false, false, false, {1, L"Base.kmf", false, false}},
      {push, L"Part.kmf", true, false, false, {2, L"Part.kmf", true, false}},
      {push, L"Ref.kmf", false, true, false, {3, L"Ref.kmf", false, true}},
      {pop, nullptr, false, false, true, {2, L"Part.kmf", true, false}},
      {pop, nullptr, false, false, true, {1, L"Base.kmf", false, false}},
      {pop, nullptr, false, false, true, {0, nullptr, false, false}},
      {pop, nullptr, false, false, false, {0, nullptr, false, false}},
  };

  CZVKQvOpenDocStack stack;
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << index++);
    if (step.op == push) {
      stack.Push(step.name, step.importing, step.referencing);
    } else {
      EXPECT_EQ(stack.Pop(), step.popAnswer);
    }
    ASSERT_EQ(stack.m_items.Count(), step.after.count);
    if (step.after.count == 0) {
      EXPECT_EQ(stack.Top(), nullptr);
      continue;
    }
    const CZVKQvOpenDocStackItem* top = stack.Top();
    // Last gives a pointer to the array's slot and the slot holds a pointer to the item, hence the
    // dereference. The check is for the same item, not an equal one.
    ASSERT_EQ(top, *stack.m_items.Last());
    EXPECT_STREQ(top->m_name.AsWide(), step.after.topName);
    EXPECT_EQ(top->m_importing, step.after.importing);
    EXPECT_EQ(top->m_referencing, step.after.referencing);
    // Nothing has been recorded in this test, so a new item starts with both flags off and its
    // lists empty.
    EXPECT_FALSE(top->m_flagOne);
    EXPECT_FALSE(top->m_flagFour);
    EXPECT_EQ(top->m_addedIds.Count(), 0);
    EXPECT_EQ(top->m_moreIds.Count(), 0);
    EXPECT_EQ(top->m_idPairs.Count(), 0);
  }
}

TEST(CZVKQvOpenDocStackItem, RecordsAddedObjectsOnlyForImportsAndReferences) {
  struct Row {
    const char* what;
    bool importing;
    bool referencing;
    int recorded;
  };
  const Row rows[] = {
      {"plain open", false, false, 0},
      {"import", true, false, 2},
      {"reference", false, true, 2},
      {"imported reference", true, true, 2},
  };
  const COrvexObject first = ObjectWithId(0x11);
  const COrvexObject second = ObjectWithId(0x22);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CZVKQvOpenDocStackItem item(L"Model.kmf", row.importing, row.referencing);
    item.RecordAddedObject(&first);
    // The null between the two objects must be skipped without an entry: two ids are expected, not
    // three, and in the order of the calls.
    item.RecordAddedObject(nullptr);
    item.RecordAddedObject(&second);
    ASSERT_EQ(item.m_addedIds.Count(), row.recorded);
    // A plain open has recorded nothing, so there is no entry to index.
    if (row.recorded == 0) continue;
    EXPECT_EQ(item.m_addedIds[0].Data1, 0x11u);
    EXPECT_EQ(item.m_addedIds[1].Data1, 0x22u);
    EXPECT_EQ(item.m_moreIds.Count(), 0);
  }
}

TEST(CZVKQvOpenDocStack, RecordsGoToTheTopItemOnly) {
  CZVKQvOpenDocStack stack;
  const COrvexObject object = ObjectWithId(0x33);
  stack.RecordAddedObject(&object);  // empty stack: nothing to record on
  stack.Push(L"Base.kmf", true, false);
  stack.Push(L"Part.kmf", true, false);
  stack.RecordAddedObject(&object);
  EXPECT_EQ(stack.m_items[1]->m_addedIds.Count(), 1);
  // The item below was pushed as an import as well, so it could record; it stays empty only
  // because it isn't on top.
  EXPECT_EQ(stack.m_items[0]->m_addedIds.Count(), 0);
  ASSERT_TRUE(stack.Pop());
  stack.RecordAddedObject(&object);
  // With the upper item popped, the same object now goes to the lower one.
  EXPECT_EQ(stack.m_items[0]->m_addedIds.Count(), 1);
  stack.Push(L"Other.kmf", false, false);
  // Items still on the stack go with it; the sanitizer build would report a leak.
}

}  // namespace
