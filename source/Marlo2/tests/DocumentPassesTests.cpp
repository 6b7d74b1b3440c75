// What a parent whose settings are inherited passes to its child comes from
// the document's settings as they are at each evaluation: changed in either
// direction, in the data of another model, or in another animation set.

#include <gtest/gtest.h>

#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloAnimations;
using Marlo2SDK::CMarloDocument;
using Marlo2SDK::IMarloDocumentProperties;

constexpr GUID kWalk = {0x5D2E7A41, 0x93B0, 0x4C6F, {0x8A, 0x17, 0x2E, 0x5B, 0x60, 0xC4, 0x1D, 0x39}};

CMarloDocumentUserData& Live() { return *CoreContext().DocumentDataLocation().Data(); }

// The document's four settings of what a parent passes on.
struct Passes {
  bool controls;  // motion, rotation and scaling alike
  bool actsOnChildsPivot;
};

void SetDocumentPasses(const Passes& passes) {
  CMarloDocument document;
  IMarloDocumentProperties* settings = document.DocumentProperties();
  ASSERT_NE(nullptr, settings);
  settings->SetControlsMotion(passes.controls);
  settings->SetControlsRotation(passes.controls);
  settings->SetControlsScaling(passes.controls);
  settings->SetActsOnChildsPivot(passes.actsOnChildsPivot);
}

class DocumentPassesTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    Live() = CMarloDocumentUserData();
    CoreContext().MarkEntityCacheDirty();
    parent = BoxAt(5, 0, 0);
    child = BoxAt(8, 0, 0);
    KeyScene();
  }
  void TearDown() override {
    Live() = CMarloDocumentUserData();
    CoreContext().MarkEntityCacheDirty();
    MotionTest::TearDown();
  }

  // In the animation set shown: the parent turns 90 degrees about z, doubles
  // and moves up y by 10; the child moves along x by 1 and inherits
  // everything from its parent (the default).
  void KeyScene() {
    KeyRotation(parent, 0, 0, 0, 90);
    KeyScale(parent, 0, 2, 2, 2);
    KeyPosition(parent, 0, 0, 10, 0);
    KeyPosition(child, 0, 1, 0, 0);
    Link(child, parent);
  }

  // The child's transform when the document's settings are as given.
  static XG_Xform Expected(const Passes& passes) {
    const XG_Xform childOwn = Tr(1, 0, 0);
    if (!passes.controls) return childOwn;
    // Turned and scaled about the parent's pivot, or about the child's own.
    const double pivot = passes.actsOnChildsPivot ? 8 : 5;
    return Tr(0, 10, 0) * Tr(pivot, 0, 0) * Rz(90) * Sc(2, 2, 2) * Tr(-pivot, 0, 0) * childOwn;
  }

  GUID parent;
  GUID child;
};

TEST_F(DocumentPassesTest, EachEvaluationReadsTheDocumentsSettingsAsTheyAreThen) {
  const struct {
    const char* name;
    Passes first;
    Passes then;
  } kCases[] = {
      {"controls on, then off", {true, false}, {false, false}},
      {"controls off, then on", {false, false}, {true, false}},
      {"the parent's pivot, then the child's", {true, false}, {true, true}},
      {"the child's pivot, then the parent's", {true, true}, {true, false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetDocumentPasses(c.first);
    EXPECT_TRUE(XformsNear(Expected(c.first), Evaluate(child, 0)));
    SetDocumentPasses(c.then);
    EXPECT_TRUE(XformsNear(Expected(c.then), Evaluate(child, 0)));
    // Cached evaluations read them afresh as well.
    EXPECT_TRUE(XformsNear(Expected(c.then), Evaluate(child, 0, true)));
  }
}

TEST_F(DocumentPassesTest, AnotherModelsDocumentDataIsReadAfresh) {
  const Passes off = {false, false};
  SetDocumentPasses(off);
  ASSERT_TRUE(XformsNear(Expected(off), Evaluate(child, 0)));

  // Another model's document data in place, with the default settings (pass
  // everything); its objects are the same boxes, keyed the same way.
  Live() = CMarloDocumentUserData();
  CoreContext().MarkEntityCacheDirty();
  KeyScene();
  EXPECT_TRUE(XformsNear(Expected({true, false}), Evaluate(child, 0)));
}

TEST_F(DocumentPassesTest, AnotherAnimationSetsSettingsAreReadWhenItIsShown) {
  const GUID first = CMarloAnimations().ActiveAnimation();
  ASSERT_TRUE(Live().AddAnimation(kWalk, L"Walk"));
  CMarloAnimations().SetActiveAnimation(kWalk);
  ASSERT_EQ(kWalk, CMarloAnimations().ActiveAnimation());
  KeyScene();
  const Passes walk = {false, false};
  SetDocumentPasses(walk);
  ASSERT_TRUE(XformsNear(Expected(walk), Evaluate(child, 0)));

  // The first set passes everything (its defaults).
  CMarloAnimations().SetActiveAnimation(first);
  ASSERT_EQ(first, CMarloAnimations().ActiveAnimation());
  EXPECT_TRUE(XformsNear(Expected({true, false}), Evaluate(child, 0)));
  CMarloAnimations().SetActiveAnimation(kWalk);
  EXPECT_TRUE(XformsNear(Expected(walk), Evaluate(child, 0)));
}

}  // namespace
