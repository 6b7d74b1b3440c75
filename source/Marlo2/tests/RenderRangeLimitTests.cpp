// The costs that a model file's render range can make unbounded: motion
// paths, the travelled distance of expressions and the scene box each follow
// at most a named number of ticks. A render range of -2^31 .. 2^31-1, read
// from the document data as a file holds it, is cut there with one line on
// the command line naming what was cut and the limit; a range within the
// limit is followed whole, as before.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_BoundingBox.h>

#include <climits>
#include <cstdint>
#include <string>

#include "CMarloSmartObject.h"
#include "CZVKString.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloSceneBoundingBox.h"
#include "motion/CMarloExpressionPreProcess.h"
#include "shell/CMarloDisplayConduit.h"

namespace {

using marlo_motion_testing::MotionTest;

// The limits, as their owners name them (a hundred thousand ticks each).
constexpr std::int64_t kMostPathTicks = 100000;
constexpr std::int64_t kMostTravelTicks = 100000;
constexpr std::int64_t kMostSceneTicks = 100000;

// The line a cut prints: the text of the id with the limit and the first and
// last tick kept.
std::wstring CutLine(int textId, std::int64_t most, std::int64_t first) {
  CZVKString text;
  text.Format(LocalizedStrings().LookupString(textId).AsWide(), static_cast<long long>(most),
              static_cast<long long>(first), static_cast<long long>(first + most - 1));
  return text.AsWide();
}

class RenderRangeLimitTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    CoreContext().MarkEntityCacheDirty();
  }
  void TearDown() override {
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    CoreContext().MarkEntityCacheDirty();
    MotionTest::TearDown();
  }

  // The render range as a model file brings it: the document data holding
  // it are written as the core's chunk of the file holds them and read back
  // into the live data, as opening the file does.
  void RangeFromFile(int start, int stop) {
    {
      CMarloDocumentWrapperRef document;
      auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
      ASSERT_NE(nullptr, settings);
      settings->AnimationProperties()->SetStartTick(start);
      settings->AnimationProperties()->SetStopTick(stop);
    }
    CMarloDocumentUserData& live = *CoreContext().DocumentDataLocation().Data();
    XG_BinaryMemoryArchive out;
    ASSERT_TRUE(live.Write(out));
    XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
    live = CMarloDocumentUserData();
    ASSERT_TRUE(live.Read(in));
    CoreContext().MarkEntityCacheDirty();
    CMarloDocumentWrapperRef document(false);
    auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
    ASSERT_NE(nullptr, settings);
    ASSERT_EQ(start, settings->AnimationProperties()->StartTick());
    ASSERT_EQ(stop, settings->AnimationProperties()->StopTick());
  }

  // A unit box whose pivot moves along x from 0 at tick 0 to 10 at tick 10.
  GUID Mover() {
    const GUID id = BoxAt(0, 0, 0);
    KeyPosition(id, 0, 0, 0, 0);
    KeyPosition(id, 10, 10, 0, 0);
    return id;
  }

  const COrvexObject& Object(const GUID& id) const { return *host.Doc().LookupObject(id); }
};

TEST_F(RenderRangeLimitTest, MotionPathsFollowTheFirstTicksOfAnEndlessRange) {
  const GUID mover = Mover();
  CMarloDisplayConduit conduit;
  auto path = [&]() -> const CMarloPathCache::CPathData& {
    conduit.PathCache().Clear();
    Marlo2SDK::CMarloSmartObject handle(mover);
    return conduit.ObjectPath(host.Doc(), handle).PathData(0);
  };

  RangeFromFile(0, 20);
  host.ClearPrinted();
  EXPECT_EQ(20, path().m_polyline.Count()) << "every tick of a normal range";
  EXPECT_EQ(std::wstring(), host.Printed());

  RangeFromFile(INT_MIN, INT_MAX);
  const CMarloPathCache::CPathData& cut = path();
  EXPECT_EQ(kMostPathTicks, cut.m_polyline.Count());
  EXPECT_EQ(kMostPathTicks / 10, cut.m_markers.Count()) << "every 10th tick";
  ASSERT_GT(cut.m_markers.Count(), 0);
  EXPECT_EQ(static_cast<double>(INT_MIN), cut.m_markers[0].w);
  EXPECT_EQ(2, cut.m_keyframePoints.Count()) << "the keyframes stay, outside the cut too";
  EXPECT_EQ(CutLine(1100, kMostPathTicks, INT_MIN), host.Printed());
  // Built again for the same settings (every redraw after a change): no
  // second line.
  path();
  EXPECT_EQ(CutLine(1100, kMostPathTicks, INT_MIN), host.Printed());

  RangeFromFile(20, 0);
  host.ClearPrinted();
  EXPECT_EQ(20, path().m_polyline.Count());
  EXPECT_EQ(std::wstring(), host.Printed());
}

TEST_F(RenderRangeLimitTest, TravelDistanceFollowsTheFirstTicksOfAnEndlessRange) {
  const COrvexObject& mover = Object(Mover());
  const CMarloExpressionPreProcess preProcess{GUID{}};

  // A range of exactly the limit, ending at tick 5: the mover's path up to
  // there, in full.
  const int start = 5 - static_cast<int>(kMostTravelTicks) + 1;
  RangeFromFile(start, 5);
  host.ClearPrinted();
  const double whole = preProcess.TravelDistance(mover, 8);
  EXPECT_GT(whole, 0.0);
  EXPECT_EQ(std::wstring(), host.Printed());

  // The same start with an endless stop keeps those ticks and no more.
  RangeFromFile(start, INT_MAX);
  EXPECT_DOUBLE_EQ(whole, preProcess.TravelDistance(mover, 8));
  EXPECT_EQ(CutLine(1101, kMostTravelTicks, start), host.Printed());
  EXPECT_DOUBLE_EQ(whole, preProcess.TravelDistance(mover, 9));
  EXPECT_EQ(CutLine(1101, kMostTravelTicks, start), host.Printed()) << "said once";

  // From -2^31 the kept ticks all lie before the first key.
  host.ClearPrinted();
  RangeFromFile(INT_MIN, INT_MAX);
  EXPECT_EQ(0.0, preProcess.TravelDistance(mover, 8));
  EXPECT_EQ(CutLine(1101, kMostTravelTicks, INT_MIN), host.Printed());
}

TEST_F(RenderRangeLimitTest, TheSceneBoxSamplesTheFirstTicksOfAnEndlessRange) {
  Mover();
  CMarloSceneBoundingBox sceneBox;
  auto request = [&] {
    XG_BoundingBox box;
    sceneBox.MarkDirty();
    sceneBox.BoundingBox(box, host.Doc());
    return box;
  };

  RangeFromFile(0, 11);
  host.ClearPrinted();
  const XG_BoundingBox normal = request();
  ASSERT_TRUE(normal.IsValid());
  EXPECT_GT(normal.m_max.x, 10.0) << "the mover's whole way";
  EXPECT_EQ(std::wstring(), host.Printed());

  // Every kept tick lies before the first key: the mover's box where it
  // rests.
  RangeFromFile(INT_MIN, INT_MAX);
  const XG_BoundingBox cut = request();
  ASSERT_TRUE(cut.IsValid());
  EXPECT_LT(cut.m_max.x, normal.m_max.x);
  EXPECT_EQ(CutLine(1102, kMostSceneTicks, INT_MIN), host.Printed());
  request();
  EXPECT_EQ(CutLine(1102, kMostSceneTicks, INT_MIN), host.Printed()) << "said once";

  // A range of exactly the limit from the same start is not cut, and gives
  // the same box.
  RangeFromFile(INT_MIN, INT_MIN + static_cast<int>(kMostSceneTicks));
  host.ClearPrinted();
  const XG_BoundingBox whole = request();
  EXPECT_EQ(cut.m_min, whole.m_min);
  EXPECT_EQ(cut.m_max, whole.m_max);
  EXPECT_EQ(std::wstring(), host.Printed());
}

}  // namespace
