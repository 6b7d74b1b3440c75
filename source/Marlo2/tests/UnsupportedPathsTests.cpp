// Calls whose work needs a part the core does not have (the document's
// un-animated values, geometry morphing) stop the process with a message
// naming what is missing.

#include <gtest/gtest.h>

#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>

#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"

namespace {

using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloObject;
namespace Ids = Marlo2SDK::MarloPropertyIds;

class UnsupportedPathsDeathTest : public ::testing::Test {
 protected:
  UnsupportedPathsDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  const COrvexObject& Box() const {
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box");
    EXPECT_NE(nullptr, box);
    return *box;
  }

  orvex::testing::OrvexHostFixture host;
};

TEST_F(UnsupportedPathsDeathTest, UnAnimatedValuesOfTheDocumentStop) {
  const CMarloAnimatableProperty lens(Ids::LensLength);
  const GUID id = Box().ModelObjectId();
  EXPECT_DEATH(lens.CurrentUnAnimatedValue(id, CMarloEntity::Document),
               "the un-animated value of the document");
}

TEST_F(UnsupportedPathsDeathTest, MorphedGeometryAtATickStops) {
  CMarloObject handle(&Box());
  handle.Animate();
  handle.SetParameter(Ids::TranslationX, 10, CQvVukVariant(4.0), false);
  EXPECT_DEATH(handle.HandleBuffer(5, Ids::Geometry), "geometry morphing");
}

}  // namespace
