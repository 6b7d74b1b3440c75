// Calls whose work needs a part the core does not have (the entity export
// file, view and document handles) stop the process with a message naming
// what is missing; the answers they give without that part stay answers.

#include <gtest/gtest.h>

#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_3dPoint.h>
#include <XG_wString.h>

#include <fstream>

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
  orvex::testing::ScopedTempFolder temp{"unsupported"};
};

TEST_F(UnsupportedPathsDeathTest, ReadingAnExportFileStopsUnlessTheFileIsMissing) {
  CMarloObject handle(&Box());
  EXPECT_FALSE(handle.ReadFromFile(XG_wString(temp.Wide("missing.xml").c_str())));
  EXPECT_FALSE(handle.IsAnimated());

  const std::filesystem::path present = temp.Path() / "present.xml";
  std::ofstream(present) << "<xml/>";
  const XG_wString path(present.wstring().c_str());
  EXPECT_DEATH(handle.ReadFromFile(path),
               "CMarloEntity::ReadFromFile: reading an entity export file");
}

TEST_F(UnsupportedPathsDeathTest, WritingAnExportFileStopsUnlessTheThingHasNoData) {
  const XG_wString path(temp.Wide("written.xml").c_str());
  CMarloObject handle(&Box());
  EXPECT_FALSE(handle.WriteToFile(path));
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "written.xml"));

  handle.Animate();
  EXPECT_DEATH(handle.WriteToFile(path),
               "CMarloEntity::WriteToFile: writing an entity export file");
}

TEST_F(UnsupportedPathsDeathTest, UnAnimatedValuesOfViewsAndTheDocumentStop) {
  const CMarloAnimatableProperty lens(Ids::LensLength);
  const GUID id = Box().ModelObjectId();
  const struct {
    const char* what;
    int kind;
    const char* message;
  } cases[] = {
      {"view", CMarloEntity::View, "the un-animated value of a view"},
      {"named view", 3, "the un-animated value of a view"},
      {"document", CMarloEntity::Document, "the un-animated value of the document"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(lens.CurrentUnAnimatedValue(id, static_cast<CMarloEntity::eEntityType>(c.kind)),
                 c.message);
  }
}

TEST_F(UnsupportedPathsDeathTest, HandlesOfViewsStop) {
  const GUID id = Box().ModelObjectId();
  EXPECT_DEATH(Marlo2SDK::Entity(id, CMarloEntity::View), "a view handle");
}

TEST_F(UnsupportedPathsDeathTest, MorphedGeometryAtATickStops) {
  CMarloObject handle(&Box());
  handle.Animate();
  handle.SetParameter(Ids::TranslationX, 10, CQvVukVariant(4.0), false);
  EXPECT_DEATH(handle.HandleBuffer(5, Ids::Geometry), "geometry morphing");
}

}  // namespace
