/*
 * Checks the shared helpers for spherical coordinates, transforms, numbers in text, host objects,
 * parent links, the machine registry and network names. Most tests run a table of cases through
 * one helper and name the failing case in the output. Composing and decomposing transforms are
 * checked against each other and also against fixed results, so that a mistake made the same way
 * in both would still show. Tests that need a document build on a host fixture, and the parent
 * link tests extend it with a chain of four objects. The registry test points the registry at a
 * temporary folder and puts the former one back.
 */
#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CommaDecimalLocaleTest.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_PolylineCurve.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "CMarloObject.h"
#include "IMarloObjectProperties.h"
#include "base/MarloMotionMath.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloTextTests.h"
#include "shared/MarloXformUtilities.h"
#include "tests/StoredParentLink.h"

namespace {

// A tolerance of 0 asks for equal entries, which the tests of transforms read from text rely on.
void ExpectXformNear(const XG_Xform& expected, const XG_Xform& actual, double tolerance = 1e-9) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(expected[i][j], actual[i][j], tolerance) << "entry " << i << ", " << j;
    }
  }
}

void ExpectVectorNear(const XG_3dVector& expected, const XG_3dVector& actual,
                      double tolerance = 1e-9) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(SphericalCoordinates, RoundTripAndTheAxis) {
  // The points cover both signs of y and z. For (-3, 0, 0) the azimuth must come out as plus pi,
  // since y is not negative and minus pi would fail the sign check below.
  const XG_3dPoint points[] = {
      XG_3dPoint(1, 0, 0),  XG_3dPoint(0, 2, 0),    XG_3dPoint(-3, 0, 0),
      XG_3dPoint(1, -1, 1), XG_3dPoint(-2, -3, -4), XG_3dPoint(5, 1, 0),
  };
  for (const XG_3dPoint& point : points) {
    SCOPED_TRACE(testing::Message() << point.x << ", " << point.y << ", " << point.z);
    double radius = 0, polar = 0, azimuth = 0;
    ASSERT_TRUE(CartesianToSpherical(point, radius, polar, azimuth));
    // The polar angle is measured from the positive z axis, so it runs from 0 to pi: (0, 2, 0) has
    // radius 2 and both angles pi / 2.
    EXPECT_GE(polar, 0.0);
    EXPECT_LE(polar, XG_PI);
    // The azimuth takes the sign of y.
    EXPECT_EQ(point.y < 0.0, azimuth < 0.0);
    const XG_3dPoint back = SphericalToCartesian(radius, polar, azimuth);
    EXPECT_NEAR(point.x, back.x, 1e-9);
    EXPECT_NEAR(point.y, back.y, 1e-9);
    EXPECT_NEAR(point.z, back.z, 1e-9);
  }

  // On the z axis the radius keeps the sign of z, and the way back still holds.
  double radius = 0, polar = 1, azimuth = 1;
  // Both angles start at 1, so a 0 afterwards was written by the call. An x of 0.001 counts as on
  // the axis and is dropped: the radius is exactly -5 and the way back gives x = 0.
  ASSERT_TRUE(CartesianToSpherical(XG_3dPoint(0.001, 0, -5), radius, polar, azimuth));
  EXPECT_EQ(-5.0, radius);
  EXPECT_EQ(0.0, polar);
  EXPECT_EQ(0.0, azimuth);
  EXPECT_EQ(XG_3dPoint(0, 0, -5), SphericalToCartesian(radius, polar, azimuth));
}

TEST(Xforms, ComposeAppliesScaleThenXThenYThenZThenTranslation) {
  // Rotating x first and z last carries the y axis up to z.
  const XG_3dVector upward =
      ComposeXform(XG_3dVector(1, 1, 1), XG_3dVector(90, 0, 90), XG_3dVector(0, 0, 0)) *
      XG_3dVector(0, 1, 0);
  // The order matters here: turning about z first would carry the y axis to -x, and the turn about
  // x would leave it there.
  ExpectVectorNear(XG_3dVector(0, 0, 1), upward);
  // Angles are in degrees. The point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and
  // then moved to (5, 2, 0).
  const XG_3dPoint moved =
      ComposeXform(XG_3dVector(2, 1, 1), XG_3dVector(0, 0, 90), XG_3dVector(5, 0, 0)) *
      XG_3dPoint(1, 0, 0);
  EXPECT_NEAR(5.0, moved.x, 1e-9);
  EXPECT_NEAR(2.0, moved.y, 1e-9);
  EXPECT_NEAR(0.0, moved.z, 1e-9);
}

TEST(Xforms, DecomposeThenComposeGivesTheTransformBack) {
  const struct {
    XG_3dVector scale, angles, translation;
    // False where the angles can't come back as given; those cases check z and the recomposed
    // transform instead.
    bool anglesBack;
  } cases[] = {
      {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, true},
      {{2, 3, 4}, {10, 20, 30}, {1, -2, 3}, true},
      {{0.5, 0.5, 0.5}, {-170, 80, 179}, {100, 0, -7}, true},
      {{1, 2, 1}, {45, -60, -135}, {0, 0, 0}, true},
      // Gimbal lock: x and z are known only together, so z comes back 0.
      {{1, 1, 1}, {30, 90, 20}, {1, 2, 3}, false},
      {{2, 1, 3}, {30, -90, 20}, {0, 0, 0}, false},
      {{1, 1, 1}, {0, 90, 0}, {0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
    const XG_Xform xform = ComposeXform(c.scale, c.angles, c.translation);
    // Scaling comes before the rotation, so the columns stay perpendicular even with unequal
    // factors such as 2, 3, 4, and that must not count as shear.
    EXPECT_FALSE(XformHasShear(xform));
    XG_3dVector scale, angles, translation;
    DecomposeXform(xform, scale, angles, translation);
    ExpectVectorNear(c.scale, scale);
    ExpectVectorNear(c.translation, translation);
    if (c.anglesBack) {
      // The angles get a looser tolerance than scale and translation.
      ExpectVectorNear(c.angles, angles, 1e-6);
    } else {
      // With y at 90 the turns about x and z share one axis and only x - z is known, so (30, 90,
      // 20) comes back as (10, 90, 0). With y at -90 it is the sum: (30, -90, 20) comes back as
      // (50, -90, 0).
      EXPECT_EQ(0.0, angles.z);
    }
    // Whatever angles were chosen, they must build the same transform, which is what makes the
    // gimbal lock answers valid.
    ExpectXformNear(xform, ComposeXform(scale, angles, translation), 1e-6);
  }
}

TEST(Xforms, DecomposeAThirtyDegreeTurnAboutYWithScaleTwo) {
  // Made from the toolkit's own rotation, not from ComposeXform.
  XG_Xform rotation, scaling;
  // The toolkit takes radians, while the angles that come back are degrees.
  ASSERT_TRUE(rotation.Rotation(30.0 * XG_PI / 180.0, XG_3dVector(0, 1, 0), XG_3dPoint(0, 0, 0)));
  scaling.Scale(2.0);
  XG_3dVector scale, angles, translation;
  DecomposeXform(rotation * scaling, scale, angles, translation);
  ExpectVectorNear(XG_3dVector(2, 2, 2), scale);
  ExpectVectorNear(XG_3dVector(0, 30, 0), angles);
  ExpectVectorNear(XG_3dVector(0, 0, 0), translation);
}

TEST(Xforms, AShearedTransformKeepsOnlyItsTranslation) {
  XG_Xform sheared;
  // This entry gives the second column a part along x, which is the shear; the last column holds
  // the translation (4, 5, 6).
  sheared[0][1] = 0.5;
  sheared[0][3] = 4.0;
  sheared[1][3] = 5.0;
  sheared[2][3] = 6.0;
  EXPECT_TRUE(XformHasShear(sheared));
  XG_3dVector scale, angles, translation;
  DecomposeXform(sheared, scale, angles, translation);
  // Compared exactly, because scale 1 and angles 0 are fixed fallback values here and not computed
  // ones.
  EXPECT_EQ(XG_3dVector(1, 1, 1), scale);
  EXPECT_EQ(XG_3dVector(0, 0, 0), angles);
  EXPECT_EQ(XG_3dVector(4, 5, 6), translation);
}

TEST(Xforms, DecomposeAFlattenedTransformGivesNoNaN) {
  XG_3dVector scale, angles, translation;
  // The y scale of 0 leaves a column of zeros, and dividing it by its own length would be 0 / 0.
  DecomposeXform(ComposeXform(XG_3dVector(1, 0, 1), XG_3dVector(0, 0, 0), XG_3dVector(1, 2, 3)),
                 scale, angles, translation);
  ExpectVectorNear(XG_3dVector(1, 0, 1), scale);
  // A flattened axis has no direction to read angles from, so they need only be valid numbers.
  EXPECT_TRUE(angles.IsValid());
}

// Commas part the numbers in these texts and the dot is the decimal sign, so 5.5 must stay one
// number under the comma-decimal locale of the base fixture.
class XformFromTextTest : public orvex::testing::CommaDecimalLocaleTest {};

// Numbers fill the matrix row by row and missing ones count as 0. If the bottom row is then not 0,
// 0, 0, 1, the matrix is transposed. The third case reads 5.5, 6, 7, 1 as its bottom row, so these
// become the last column and the result equals that of the second case.
TEST_F(XformFromTextTest, ReadsRowsOrTransposesColumns) {
  const struct {
    const wchar_t* text;
    double expected[4][4];
  } cases[] = {
      // The bottom row read is 0, 0, 0, 0, so the numbers were a column.
      {L"1,2,3", {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}}},
      {L"1,0,0,5.5, 0,2,0,6, 0,0,3,7, 0,0,0,1",
       {{1, 0, 0, 5.5}, {0, 2, 0, 6}, {0, 0, 3, 7}, {0, 0, 0, 1}}},
      {L"1,0,0,0,0,2,0,0,0,0,3,0,5.5,6,7,1",
       {{1, 0, 0, 5.5}, {0, 2, 0, 6}, {0, 0, 3, 7}, {0, 0, 0, 1}}},
      // What is no number reads as 0.
      {L"1,x,0,0,0,1,0,0,0,0,1,0,0,0,0,1",
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {L"", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectXformNear(XG_Xform(c.expected), XformFromText(c.text), 0.0);
  }
  // Null gives the same zero matrix as an empty text.
  EXPECT_EQ(XG_Xform::ZeroTransformation, XformFromText(nullptr));
}

TEST(Xforms, AffineBottomRowMustBeExact) {
  XG_Xform xform;
  EXPECT_TRUE(XformHasAffineBottomRow(xform));
  // Doubles near 1 lie about 2.2e-16 apart, so this value really differs from 1, and a comparison
  // with a usual tolerance would let it pass.
  xform[3][3] = 1.0 + 1e-15;
  EXPECT_FALSE(XformHasAffineBottomRow(xform));
}

// The text needs at least one digit; signs, dots and commas may stand around it in odd places, so
// "1-2" passes although it is no single number. Spaces are accepted at the ends but not inside,
// and letters are refused, so "1e5" fails.
TEST(NumbersAndText, IsNumberText) {
  const struct {
    const wchar_t* text;
    bool number;
  } cases[] = {
      {L"1-2", true},  {L"  12  ", true}, {L"-3.5", true},  {L"+1,5", true}, {L"7", true},
      {L"-", false},   {L".", false},     {L"+-,.", false}, {L"", false},    {L"   ", false},
      {L"1e5", false}, {L"1 2", false},   {L"12a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.number, IsNumberText(c.text)) << '"' << c.text << '"';
  }
  EXPECT_FALSE(IsNumberText(nullptr));
}

// An id without a code gives an empty text, not null; US English, 1033, is one of these.
TEST(NumbersAndText, LanguageCodeFromLcid) {
  const struct {
    int id;
    const wchar_t* code;
  } cases[] = {
      {1029, L"cz"}, {1031, L"de"}, {1034, L"es"}, {1036, L"fr"}, {1040, L"it"},
      {1041, L"ja"}, {1045, L"pl"}, {1033, L""},   {2052, L""},   {0, L""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.code, LanguageCodeFromLcid(c.id).AsWide()) << c.id;
  }
}

// Halves go up, towards plus infinity: 1.25 below zero becomes -1.2 and not -1.3. Negative
// decimals round to the left of the point: 1250 with -2 is 12.5 hundreds, which becomes 13 and so
// 1300.
TEST(NumbersAndText, RoundToDecimalsAndIsPositive) {
  const struct {
    double value;
    int decimals;
    double expected;
  } cases[] = {
      {1.26, 1, 1.3},       {1.24, 1, 1.2},       {-1.25, 1, -1.2},
      {1234.0, -2, 1200.0}, {1250.0, -2, 1300.0}, {2.5, 0, 3.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.expected, RoundToDecimals(c.value, c.decimals))
        << c.value << " to " << c.decimals;
  }
  EXPECT_TRUE(IsPositive(1));
  EXPECT_FALSE(IsPositive(0));
  EXPECT_FALSE(IsPositive(-1));
}

// Input state is cleared before and after each test, so queued answers and the log don't leak in
// either direction.
class UiUtilitiesWithHost : public testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }

  orvex::testing::OrvexHostFixture m_host;
};

TEST_F(UiUtilitiesWithHost, LookupObjectByIdInTheActiveDocument) {
  const COrvexObject* point = m_host.AddPoint(XG_3dPoint(1, 2, 3));
  ASSERT_NE(nullptr, point);
  EXPECT_EQ(point, LookupObjectById(point->ModelObjectId()));
  GUID unknown = point->ModelObjectId();
  // Flipping one bit gives an id that differs from the real one as little as possible.
  unknown.Data1 ^= 1;
  EXPECT_EQ(nullptr, LookupObjectById(unknown));
  // Copied before the document closes, because the object pointer must not be used after that.
  const GUID id = point->ModelObjectId();
  ASSERT_TRUE(OrvexApp().CloseDocument(&m_host.Doc()));
  EXPECT_EQ(nullptr, LookupObjectById(id));
}

TEST_F(UiUtilitiesWithHost, MessageBoxAsksWithTheProductCaption) {
  // The answer has to be waiting before the box is asked for.
  orvex::QueueUserAnswer(IDYES);
  EXPECT_EQ(IDYES, MarloMessageBox(L"Go on?", MB_YESNO | MB_ICONQUESTION));
  const auto log = orvex::UserInputLog();
  // One entry shows that the box was asked once, and its fields show what the helper passed on.
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(L"Marlo", log[0].question.caption);
  EXPECT_EQ(L"Go on?", log[0].question.text);
  EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, log[0].question.style);
  EXPECT_TRUE(log[0].answered);
}

TEST_F(UiUtilitiesWithHost, CurveLengthFractionAtPoint) {
  // Parameters 0, 1, 2 at points 0, 1 and 10 along x: parameter and length part differ.
  XG_SimpleArray<XG_3dPoint> points;
  points.Append(XG_3dPoint(0, 0, 0));
  points.Append(XG_3dPoint(1, 0, 0));
  points.Append(XG_3dPoint(10, 0, 0));
  const COrvexObject* curve = m_host.Doc().AddObject(new XG_PolylineCurve(points));
  ASSERT_NE(nullptr, curve);
  const struct {
    XG_3dPoint point;
    bool raw;
    double expected;
  } cases[] = {
      {XG_3dPoint(5.5, 1, 0), true, 1.5},    {XG_3dPoint(5.5, 1, 0), false, 0.55},
      {XG_3dPoint(-2, 0, 0), false, 0.0},    {XG_3dPoint(12, 0, 0), false, 1.0},
      {XG_3dPoint(0.5, -1, 0), false, 0.05},
  };
  // The point (5.5, 1, 0) is nearest to the curve at x = 5.5. That is 4.5 of the 9 units in the
  // second segment, so the raw parameter is 1.5, while the length fraction is 5.5 / 10 = 0.55.
  // Points beyond the ends, at -2 and 12, give 0 and 1.
  for (const auto& c : cases) {
    EXPECT_NEAR(c.expected, CurveLengthFractionAtPoint(curve, c.point, c.raw), 1e-6)
        << c.point.x << (c.raw ? " raw" : "");
  }
  const COrvexObject* point = m_host.AddPoint(XG_3dPoint(5, 0, 0));
  // An object that is no curve, and a null object, give 0.
  EXPECT_EQ(0.0, CurveLengthFractionAtPoint(point, XG_3dPoint(5, 0, 0), false));
  EXPECT_EQ(0.0, CurveLengthFractionAtPoint(nullptr, XG_3dPoint(5, 0, 0), true));
}

// Objects of the active document linked child to parent through their
// animation settings: leaf -> middle -> upper -> root.
class AncestorChain : public UiUtilitiesWithHost {
 protected:
  void SetUp() override {
    UiUtilitiesWithHost::SetUp();
    // All four objects are made before the first link, since a link needs the id of the parent.
    root = Add(L"Root");
    upper = Add(L"Upper");
    middle = Add(L"Middle");
    leaf = Add(L"Leaf");
    Link(*upper, root->ModelObjectId());
    Link(*middle, upper->ModelObjectId());
    Link(*leaf, middle->ModelObjectId());
  }

  const COrvexObject* Add(const wchar_t* name) {
    const COrvexObject* object = m_host.AddPoint(XG_3dPoint(0, 0, 0), name);
    // An ASSERT would not compile here, because it returns without a value and this method returns
    // a pointer.
    EXPECT_NE(nullptr, object);
    return object;
  }
  // Linking again replaces the parent; later tests use this to give the root a parent that doesn't
  // exist, or a nil one.
  static void Link(const COrvexObject& child, const GUID& parentId) {
    Marlo2SDK::CMarloObject handle(&child);
    handle.Animate();
    handle.ObjectProperties()->SetParentUuid(parentId);
  }
  // The ids keep the order given, so that a test can list ancestors out of chain order.
  static XG_SimpleArray<GUID> List(const std::vector<const COrvexObject*>& objects) {
    XG_SimpleArray<GUID> ids;
    for (const COrvexObject* object : objects) ids.Append(object->ModelObjectId());
    return ids;
  }
  GUID Topmost(const COrvexObject* from, const std::vector<const COrvexObject*>& listed) {
    return TopmostAncestorInList(m_host.Doc(), from, List(listed), kDefault);
  }

  // A recognizable id that no object in these tests is expected to have: getting it back means
  // that no listed ancestor was found.
  const GUID kDefault = {0xD0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
  const COrvexObject* root = nullptr;
  const COrvexObject* upper = nullptr;
  const COrvexObject* middle = nullptr;
  const COrvexObject* leaf = nullptr;
};

// The walk goes up from the object's parent and keeps the last listed id it passes. From the leaf
// with middle and root listed, it passes middle, upper and root, and answers root. The starting
// object doesn't count.
TEST_F(AncestorChain, TopmostAncestorInListIsTheHighestListedAncestor) {
  const COrvexObject* stranger = Add(L"Stranger");
  // Building the chain may have marked the document as modified. Cleared here, the flag shows at
  // the end whether the lookups wrote anything.
  m_host.Doc().SetModifiedFlag(false);
  const struct {
    const char* name;
    const COrvexObject* from;
    std::vector<const COrvexObject*> listed;
    const COrvexObject* expected;  // null: the default id
  } cases[] = {
      {"one ancestor listed", leaf, {middle}, middle},
      {"the highest of two", leaf, {middle, root}, root},
      {"order of the list does not count", leaf, {root, upper}, root},
      {"a gap between listed ancestors", leaf, {upper}, upper},
      {"from the middle", middle, {root, leaf}, root},
      {"the object itself is no ancestor", leaf, {leaf}, nullptr},
      {"a listed descendant is no ancestor", upper, {middle, leaf}, nullptr},
      {"an object off the chain", leaf, {stranger}, nullptr},
      {"an empty list", leaf, {}, nullptr},
      {"the top has no parent", root, {root, upper}, nullptr},
      {"no object", nullptr, {root}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GUID expected = c.expected != nullptr ? c.expected->ModelObjectId() : kDefault;
    EXPECT_TRUE(expected == Topmost(c.from, c.listed));
  }
  // Reading the links changes nothing.
  EXPECT_FALSE(m_host.Doc().IsModified());
}

TEST_F(AncestorChain, TheWalkEndsAtAParentTheDocumentDoesNotHold) {
  // A parent id that names no object: the walk stops below it, even when the
  // id is listed.
  const GUID missing = {0xBAD, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  Link(*root, missing);
  XG_SimpleArray<GUID> ids = List({upper});
  ids.Append(missing);
  // The walk passes upper and root, then finds no object for the missing id, so upper is the last
  // listed one.
  EXPECT_TRUE(upper->ModelObjectId() == TopmostAncestorInList(m_host.Doc(), leaf, ids, kDefault));

  // A deleted parent ends it too.
  ASSERT_TRUE(m_host.Doc().DeleteObject(upper));
  // The middle object still names the deleted parent, but the walk can't pass it, so the root
  // above it is out of reach although it is listed.
  EXPECT_TRUE(middle->ModelObjectId() == Topmost(leaf, {middle, upper, root}));
  EXPECT_TRUE(kDefault == Topmost(leaf, {upper, root}));

  // A nil default comes back as it is.
  EXPECT_TRUE(GUID() == TopmostAncestorInList(m_host.Doc(), leaf, List({}), GUID()));
}

TEST_F(AncestorChain, LinksThatLoopEndTheWalkOnceEachObjectIsPassed) {
  // As a file may hold it: the setter refuses a link that closes a loop.
  Link(*root, GUID());
  // Written past the setter, this link makes the leaf the root's parent, so the chain runs leaf,
  // middle, upper, root and back to leaf.
  marlo_testing::StoreParentLink(m_host.Doc(), root->ModelObjectId(), leaf->ModelObjectId());
  // From the leaf the walk passes middle, upper and root, and stops on coming back to the leaf;
  // root is the last listed one.
  EXPECT_TRUE(root->ModelObjectId() == Topmost(leaf, {root, middle}));
  // From the middle the loop passes the leaf, listed above the root.
  EXPECT_TRUE(leaf->ModelObjectId() == Topmost(middle, {leaf, upper}));
  // The loop leads back to the middle object itself, which still doesn't count as its own
  // ancestor.
  EXPECT_TRUE(kDefault == Topmost(middle, {middle}));
}

TEST(MachineRegistry, ReadsTextWithoutOneTrailingBackslash) {
  // The folder is global state shared with other tests, so it is kept here and put back at the
  // end.
  const std::filesystem::path saved = orvex::RegistryFolder();
  {
    orvex::testing::ScopedTempFolder folder("uiutil-registry");
    orvex::SetRegistryFolder(folder.Path());
    const wchar_t* key = L"SOFTWARE\\Marlo Test";
    HKEY handle = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &handle, nullptr));
    const auto set = [&](const wchar_t* name, DWORD type, const std::wstring& data, bool ended) {
      // The flag decides whether the ending null is stored. "plain" goes in as 10 bytes without
      // it, so the reader must end the text itself and not rely on the stored data.
      const DWORD bytes = static_cast<DWORD>((data.size() + (ended ? 1 : 0)) * sizeof(wchar_t));
      ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(handle, name, 0, type,
                                              reinterpret_cast<const BYTE*>(data.c_str()), bytes));
    };
    set(L"Folder", REG_SZ, L"C:\\Program Files\\Marlo\\\\", true);
    set(L"Plain", REG_SZ, L"plain", false);
    set(L"Expand", REG_EXPAND_SZ, L"%TEMP%", true);
    RegCloseKey(handle);

    // The stored folder ends in two backslashes and comes back with one, so a single one is
    // removed. A value of the expandable type, a missing name and a missing key give an empty
    // text.
    const struct {
      const wchar_t* key;
      const wchar_t* name;
      const wchar_t* expected;
    } cases[] = {
        {key, L"Folder", L"C:\\Program Files\\Marlo\\"},
        {key, L"Plain", L"plain"},
        {key, L"Expand", L""},
        {key, L"Missing", L""},
        {L"SOFTWARE\\Nowhere", L"Folder", L""},
    };
    for (const auto& c : cases) {
      EXPECT_STREQ(c.expected, ReadMachineRegistryString(c.key, c.name).AsWide()) << c.name;
    }
  }
  orvex::SetRegistryFolder(saved);
}

// Only names the machine answers itself: there is no network to ask, and a
// name that went to a name server would wait for seconds.
TEST(NetworkNames, HostNamesAndMailAddresses) {
  EXPECT_FALSE(IsResolvableHostName(nullptr));
  EXPECT_FALSE(IsResolvableHostName(L""));
  EXPECT_TRUE(IsResolvableHostName(L"localhost"));
  EXPECT_TRUE(IsResolvableHostName(L"127.0.0.1"));

  const struct {
    const wchar_t* text;
    bool plausible;
  } cases[] = {
      {L"someone@127.0.0.1", true},
      // Each of these fails its shape before any lookup.
      {L"", false},
      {L"@127.0.0.1", false},
      {L"@someone@127.0.0.1", false},
      {L"someone", false},
      {L"someone@localhost", false},
      {L"someone@.local", false},
      {L"someone@host.", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.plausible, IsPlausibleMailAddress(c.text)) << '"' << c.text << '"';
  }
  EXPECT_FALSE(IsPlausibleMailAddress(nullptr));
}

}  // namespace
