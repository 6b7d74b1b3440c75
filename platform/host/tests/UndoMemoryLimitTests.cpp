// The undo memory limit: records are sized once when they end; passing the
// limit drops the oldest records whole, never the newest.

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EventLog.h"

namespace {

class UndoMemoryLimitTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;

  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      boxes.push_back(host.AddBox(XG_3dPoint(0, 3.0 * i, 0), XG_3dPoint(1, 3.0 * i + 1, 1))
                          ->ModelObjectId());
    }
  }

  COrvexDoc& Doc() { return host.Doc(); }

  // One record that moves every box by dx; answers its estimated size.
  std::size_t MoveAll(double dx) {
    const unsigned int record = Doc().BeginUndoRecordEx(L"Move all");
    XG_Xform xform;
    xform.Translation(dx, 0.0, 0.0);
    for (const GUID& id : boxes) Doc().TransformObject(Doc().LookupObject(id), xform, true);
    Doc().EndUndoRecord(record);
    return Doc().NewestUndoRecordSize();
  }

  std::vector<double> Lefts() {
    std::vector<double> lefts;
    for (const GUID& id : boxes) lefts.push_back(Doc().LookupObject(id)->BoundingBox().m_min.x);
    return lefts;
  }

  std::vector<GUID> boxes;
};

TEST_F(UndoMemoryLimitTest, DefaultIs256MegabytesAndRecordsAreSized) {
  EXPECT_EQ(Doc().UndoMemoryLimit(), std::size_t{256} << 20);
  EXPECT_EQ(Doc().NewestUndoRecordSize(), 0u);
  const std::size_t size = MoveAll(1.0);
  // At least the forms of the three boxes before and after.
  EXPECT_GE(size, Doc().NewestUndoRecordByteCount());
  EXPECT_GT(Doc().NewestUndoRecordByteCount(), 0u);
  EXPECT_EQ(Doc().UndoMemoryInUse(), size);
  EXPECT_EQ(MoveAll(1.0), size);
  EXPECT_EQ(Doc().UndoMemoryInUse(), 2 * size);
}

TEST_F(UndoMemoryLimitTest, PassingTheLimitDropsTheOldestRecordsWhole) {
  const std::size_t size = MoveAll(1.0);
  EXPECT_EQ(MoveAll(2.0), size);
  // Two records fit; the third drops the oldest, all three of its moves.
  Doc().SetUndoMemoryLimit(2 * size + size / 2);
  EXPECT_EQ(Doc().UndoRecordCount(), 2);
  EXPECT_EQ(MoveAll(4.0), size);
  EXPECT_EQ(Doc().UndoRecordCount(), 2);
  EXPECT_EQ(Doc().UndoMemoryInUse(), 2 * size);

  // Each kept record puts back every box it moved.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Lefts(), (std::vector<double>{3.0, 3.0, 3.0}));
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Lefts(), (std::vector<double>{1.0, 1.0, 1.0}));
  EXPECT_FALSE(Doc().Undo());
  // Undone records count as long as they can be redone.
  EXPECT_EQ(Doc().UndoMemoryInUse(), 2 * size);
  ASSERT_TRUE(Doc().Redo());
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(Lefts(), (std::vector<double>{7.0, 7.0, 7.0}));
}

TEST_F(UndoMemoryLimitTest, NewestRecordStaysWhenAloneLargerThanTheLimit) {
  const std::size_t size = MoveAll(1.0);
  Doc().SetUndoMemoryLimit(size / 2);
  EXPECT_EQ(Doc().UndoRecordCount(), 1);
  MoveAll(2.0);
  EXPECT_EQ(Doc().UndoRecordCount(), 1);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Lefts(), (std::vector<double>{1.0, 1.0, 1.0}));
  EXPECT_FALSE(Doc().Undo());
}

TEST_F(UndoMemoryLimitTest, LoweringTheLimitTrimsAtOnceAndTellsTheWatchers) {
  const std::size_t size = MoveAll(1.0);
  MoveAll(1.0);
  MoveAll(1.0);
  EventLog log;
  Doc().SetUndoMemoryLimit(size);
  EXPECT_EQ(Doc().UndoRecordCount(), 1);
  const std::wstring purged = L"undo " + std::to_wstring(COrvexEventWatcher::purge_record);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), purged), 2);
}

}  // namespace
