// The helpers the panels, editors and commands share: the undo record scope
// (on the active document, on a given one, after its document closed, with no
// document), the animate-mode scope, the int-to-byte map and the transform
// type conversions.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "UiCommandFixture.h"
#include "panels/MarloPanelHelpers.h"
#include "shared/CMarloIntByteMap.h"
#include "shared/CMarloUndoRecordScope.h"

namespace {

using marloui_testing::UiCommandTest;

// A text of the UI's own table, which the core's has not.
constexpr int kTitleText = 311;

class UndoRecordScope : public UiCommandTest {};

TEST_F(UndoRecordScope, ARecordOnTheActiveDocumentNamedByTheUisText) {
  COrvexDoc& doc = host.Doc();
  const int before = doc.UndoRecordCount();
  {
    CMarloUndoRecordScope scope(kTitleText);
    EXPECT_NE(0u, scope.RecordId());
    EXPECT_EQ(DocRuntimeSerialNumber(doc), scope.DocSerial());
    EXPECT_EQ(scope.RecordId(), doc.CurrentUndoRecordSerialNumber());
    // A record that changed nothing is not kept.
    host.AddPoint(XG_3dPoint(1, 2, 3));
  }
  EXPECT_EQ(0u, doc.CurrentUndoRecordSerialNumber());
  EXPECT_EQ(before + 1, doc.UndoRecordCount());
  EXPECT_EQ(std::wstring(L"What to key"), doc.NewestUndoRecordName());
}

TEST_F(UndoRecordScope, EndClosesTheRecordOnceOnItsOwnDocument) {
  COrvexDoc& first = host.Doc();
  COrvexDoc* second = OrvexApp().NewDocument();
  ASSERT_NE(nullptr, second);
  ASSERT_EQ(second, OrvexApp().ActiveDoc());
  CMarloUndoRecordScope scope(first, kTitleText);
  EXPECT_EQ(DocRuntimeSerialNumber(first), scope.DocSerial());
  EXPECT_EQ(scope.RecordId(), first.CurrentUndoRecordSerialNumber());
  EXPECT_EQ(0u, second->CurrentUndoRecordSerialNumber());
  scope.End();
  EXPECT_EQ(0u, scope.RecordId());
  EXPECT_EQ(0u, first.CurrentUndoRecordSerialNumber());
  // A later record is not ended by the scope's second End or its end.
  const unsigned int later = first.BeginUndoRecordEx(L"later");
  scope.End();
  EXPECT_EQ(later, first.CurrentUndoRecordSerialNumber());
  first.EndUndoRecord(later);
}

TEST_F(UndoRecordScope, AScopeWhoseDocumentClosedEndsNothing) {
  COrvexDoc& stays = host.Doc();
  COrvexDoc* closes = OrvexApp().NewDocument();
  ASSERT_NE(nullptr, closes);
  const unsigned int open = stays.BeginUndoRecordEx(L"open elsewhere");
  {
    CMarloUndoRecordScope scope(kTitleText);
    ASSERT_NE(0u, scope.RecordId());
    EXPECT_EQ(DocRuntimeSerialNumber(*closes), scope.DocSerial());
    ASSERT_TRUE(OrvexApp().CloseDocument(closes));
    EXPECT_EQ(nullptr, DocFromRuntimeSerialNumber(scope.DocSerial()));
  }
  // The other document's record is untouched, even if it had the same number.
  EXPECT_EQ(open, stays.CurrentUndoRecordSerialNumber());
  stays.EndUndoRecord(open);
}

TEST_F(UndoRecordScope, WithoutAnActiveDocumentNothingIsBegun) {
  ASSERT_TRUE(OrvexApp().CloseDocument(&host.Doc()));
  ASSERT_EQ(nullptr, OrvexApp().ActiveDoc());
  CMarloUndoRecordScope scope(kTitleText);
  EXPECT_EQ(0u, scope.RecordId());
  EXPECT_EQ(0u, scope.DocSerial());
  scope.End();
  EXPECT_EQ(0u, scope.RecordId());
}

class AnimationEnableScope : public UiCommandTest {
 protected:
  static bool AnimateMode() {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->AnimateMode();
  }
  static void SetAnimateMode(bool on) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetAnimateMode(on);
  }
};

TEST_F(AnimationEnableScope, OnForTheScopeAndBackAsItWas) {
  for (bool wasOn : {false, true}) {
    SetAnimateMode(wasOn);
    {
      CMarloAnimationEnableScope scope;
      EXPECT_TRUE(AnimateMode()) << "was on: " << wasOn;
    }
    EXPECT_EQ(wasOn, AnimateMode()) << "was on: " << wasOn;
  }
}

TEST(IntByteMap, OneEntryPerKeyAndASecondPageForThe1025thKey) {
  CMarloIntByteMap map;
  EXPECT_TRUE(map.SetAt(-7, 1));
  EXPECT_TRUE(map.SetAt(-7, 200));
  EXPECT_EQ(1u, map.Count());
  std::uint8_t value = 0;
  ASSERT_TRUE(map.Lookup(-7, value));
  EXPECT_EQ(200, value);
  EXPECT_FALSE(map.Lookup(7, value));
  EXPECT_EQ(1, map.PageCount());

  // Keys as the constraint section makes them: CRCs, spread over all ints.
  for (std::int32_t i = 1; map.Count() < 1024; ++i) EXPECT_TRUE(map.SetAt(i * 2654435761u, 1));
  EXPECT_EQ(1, map.PageCount());
  EXPECT_TRUE(map.SetAt(INT32_MAX, 3));
  EXPECT_EQ(1025u, map.Count());
  EXPECT_EQ(2, map.PageCount());
  ASSERT_TRUE(map.Lookup(INT32_MAX, value));
  EXPECT_EQ(3, value);
  ASSERT_TRUE(map.Lookup(-7, value));
  EXPECT_EQ(200, value);
}

TEST(TransformTypeConversions, BothDirectionsAndTheConstraintModes) {
  struct Case {
    int type;
    int index;
  } table[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {12, 4}};
  for (const Case& c : table) {
    EXPECT_EQ(c.index, TransformTypeToOptionIndex(c.type)) << c.type;
    EXPECT_EQ(c.type, OptionIndexToTransformType(c.index)) << c.index;
  }
  for (int type : {0, 3, 5, 6, 13, 16, -1, INT32_MIN})
    EXPECT_EQ(-1, TransformTypeToOptionIndex(type)) << type;
  for (int index : {-1, 5, 12, INT32_MAX}) EXPECT_EQ(0, OptionIndexToTransformType(index)) << index;

  struct Mode {
    int value;
    int normal;
  } modes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {12, 0}};
  for (const Mode& m : modes) EXPECT_EQ(m.normal, NormalizeConstraintMode(m.value)) << m.value;
}

}  // namespace
