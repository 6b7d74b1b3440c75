// The pivot commands with scripted answers, checked against the objects'
// pivot transforms: rotation about the common centre and about each pivot,
// the rotation reset, the reset to the box centre, moves, the three-point
// alignment and its refusals, and orientation by mouse and its cancel.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <win32/UserInput.h>

#include <cmath>
#include <string>
#include <vector>

#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloPivotCmds.h"
#include "shared/MarloXformUtilities.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using marloui_testing::CommandIdentity;

// For results of typed answers, where just floating point rounding separates expected from actual.
constexpr double kExact = 1e-9;
// Mouse points are whole pixels of the default camera.
constexpr double kByPixels = 0.05;

// Each test gets fresh instances of the four commands from this fixture. The commands are driven
// through Run, and their effect is read back from the objects by id, never from the commands
// themselves.
class TransformCommandsPivots : public marloui_testing::UiPointCommandTest {
 protected:
  // Adds a cube two units wide around the centre and animates it unless told otherwise, because
  // the pivot commands work on animated objects. It returns the id, from which Pivot and SetPivot
  // make their own handles.
  GUID Box(const wchar_t* name, const XG_3dPoint& centre, bool animated = true) {
    const COrvexObject* box =
        host.AddBox(centre - XG_3dVector(1, 1, 1), centre + XG_3dVector(1, 1, 1), name);
    if (animated) {
      CMarloSmartObject handle(box);
      EXPECT_TRUE(handle.Animate());
    }
    return box->ModelObjectId();
  }

  // All answers must be queued before Run, since the command asks its questions while it runs and
  // takes them in order: object names, L"_Enter" to end the picking, then what the next prompts
  // want.
  COrvexCommand::result Run(COrvexCommand& command, const std::vector<std::wstring>& answers) {
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::script);
    return command.Run(context);
  }

  // Makes a new handle for each call, so a test compares what the object holds now and not what an
  // older handle has seen.
  static XG_Xform Pivot(const GUID& object) {
    CMarloSmartObject handle(object);
    return handle.ObjectProperties()->ObjectXform();
  }
  // Writes the transform directly, without a command, to give a test a known start.
  static void SetPivot(const GUID& object, const XG_Xform& xform) {
    CMarloSmartObject handle(object);
    handle.ObjectProperties()->SetObjectXform(xform);
  }

  CMarloOrientPivotCmd orient;
  CMarloResetPivotCmd reset;
  CMarloRotatePivotCmd rotatePivot;
  CMarloObjectMovePivotCmd movePivot;
};

// Compares by distance, not per coordinate. A NaN in the actual point also fails, because NaN is
// not less than or equal to the tolerance.
void ExpectNear(const XG_3dPoint& expected, const XG_3dPoint& actual, double tolerance) {
  EXPECT_LE(expected.DistanceTo(actual), tolerance)
      << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
      << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// The image of the zero point is the translation part of the transform, which is where the pivot
// lies.
XG_3dPoint Origin(const XG_Xform& xform) { return xform * XG_3dPoint(0, 0, 0); }
// Multiplying a vector leaves the translation out but keeps rotation and scale: a pivot scaled by
// 2 and not rotated gives (2, 0, 0). The result is turned into a point so that ExpectNear can take
// it.
XG_3dPoint XAxis(const XG_Xform& xform) {
  return XG_3dPoint(0, 0, 0) + (xform * XG_3dVector(1, 0, 0));
}

TEST_F(TransformCommandsPivots, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const CommandIdentity identities[] = {
      {&reset, L"MarloResetPivot", 13600, L"object_properties.htm#MarloResetPivot_command",
       {0x212E134C, 0x4F05, 0x421D, {0xAB, 0x6B, 0x44, 0xF5, 0x56, 0x50, 0x38, 0xFA}}},
      {&rotatePivot, L"MarloRotatePivot", 12500, L"object_properties.htm#MarloRotatePivot_command",
       {0x4B00820B, 0xD7C6, 0x419C, {0xBB, 0x37, 0x93, 0x25, 0x47, 0x31, 0xA2, 0x9C}}},
      {&movePivot, L"MarloMovePivot", 6505, L"object_properties.htm#MarloMovePivot_command",
       {0x740B9DB1, 0xA508, 0x4016, {0xA9, 0x41, 0xE4, 0x11, 0xDE, 0x59, 0x42, 0x1E}}},
  };
  // The helper compares name, string id, help topic and GUID of each entry; ids that scripts and
  // saved toolbars may refer to must not drift.
  for (const CommandIdentity& identity : identities)
    marloui_testing::ExpectCommandIdentity(identity);
  // The orient command is a script command: its identity by hand.
  EXPECT_TRUE(IsEqualGUID(GUID{0x767FFDF1, 0x89BC, 0x4159, {0x93, 0xD0, 0x2C, 0xB6, 0x8B, 0x67, 0x57, 0xB7}},
                          orient.CommandGuid()));
  EXPECT_STREQ(L"MarloOrientPivot", orient.EnglishCommandName());
  EXPECT_EQ(13900, orient.LocalNameStringId());
  // The global accessors must return the very instances this fixture holds, not some other command
  // of the same class.
  EXPECT_EQ(&rotatePivot, TheRotatePivotCmd());
  EXPECT_EQ(&movePivot, TheObjectMovePivotCmd());
  const struct {
    int id;
    const wchar_t* english;
  } names[] = {{13903, L"X"}, {13904, L"Y"}, {13905, L"Z"}, {12501, L"ResetRotation"},
               {6506, L"BoxCenter"}, {6501, L"ThreePoints"}};
  // The second argument asks for the English text, which scripts use whatever the language of the
  // interface.
  for (const auto& n : names)
    EXPECT_STREQ(n.english, MarloUI().LocalizedString(static_cast<UINT>(n.id), true).AsWide());
}

TEST_F(TransformCommandsPivots, NinetyTurnsAboutTheCommonCentreFirstAndAboutEachPivotSecond) {
  const GUID a = Box(L"A", XG_3dPoint(0, 0, 0));
  const GUID b = Box(L"B", XG_3dPoint(10, 0, 0));
  const XG_3dPoint startA = Origin(Pivot(a));
  const XG_3dPoint startB = Origin(Pivot(b));
  // Points cannot be added, so the mean is built from vectors off the zero point. It is taken from
  // the measured pivots and does not assume that they lie at the box centres.
  const XG_3dPoint centre = XG_3dPoint(0, 0, 0) + ((startA - XG_3dPoint(0, 0, 0)) + (startB - XG_3dPoint(0, 0, 0))) * 0.5;
  // Typing 90 at the first prompt, with no reference point picked, selects the turn about the
  // common centre.
  EXPECT_EQ(COrvexCommand::success, Run(rotatePivot, {L"A", L"B", L"_Enter", L"90"}));
  // A quarter turn about +Z through the centre.
  const XG_3dVector fromCentre = startA - centre;
  // A quarter turn about +Z maps (x, y) to (-y, x). For example, a pivot 5 units to the left of
  // the centre, at (-5, 0), ends at (0, -5), directly below it.
  ExpectNear(centre + XG_3dVector(-fromCentre.y, fromCentre.x, 0), Origin(Pivot(a)), kExact);
  // The axes turn together with the positions: the X axis goes from (1, 0, 0) to (0, 1, 0) in both
  // objects.
  ExpectNear(XG_3dPoint(0, 1, 0), XAxis(Pivot(a)), kExact);
  ExpectNear(XG_3dPoint(0, 1, 0), XAxis(Pivot(b)), kExact);

  // At the angle prompt each turns about its own pivot: the points stay.
  const XG_3dPoint nowA = Origin(Pivot(a));
  const XG_3dPoint nowB = Origin(Pivot(b));
  // Clears the scripted input of the first run, so that the second starts with its own answers
  // alone.
  orvex::ResetUserInput();
  const XG_3dPoint middle = XG_3dPoint(0, 0, 0) + ((nowA - XG_3dPoint(0, 0, 0)) + (nowB - XG_3dPoint(0, 0, 0))) * 0.5;
  // The click 8 units to the right of the middle answers the reference prompt, so 90 now reaches
  // the angle prompt, where it means a turn of each object about its own pivot.
  EXPECT_EQ(COrvexCommand::success,
            Run(rotatePivot, {L"A", L"B", L"_Enter",
                              L"<click " + Pixel(middle + XG_3dVector(8, 0, 0)) + L">", L"90"}));
  ExpectNear(nowA, Origin(Pivot(a)), kExact);
  ExpectNear(nowB, Origin(Pivot(b)), kExact);
  // The second quarter turn adds to the first: from (0, 1, 0) the X axis goes on to (-1, 0, 0).
  ExpectNear(XG_3dPoint(-1, 0, 0), XAxis(Pivot(a)), kExact);
}

TEST_F(TransformCommandsPivots, ResettingTheRotationKeepsPositionAndScale) {
  const GUID a = Box(L"A", XG_3dPoint(0, 0, 0));
  // The arguments are scale, rotation angles in degrees and translation. All three differ from the
  // identity, so a reset that touched more than the rotation would show.
  SetPivot(a, ComposeXform(XG_3dVector(2, 2, 2), XG_3dVector(10, 20, 30), XG_3dVector(1, 2, 3)));
  EXPECT_EQ(COrvexCommand::success, Run(rotatePivot, {L"A", L"_Enter", L"_ResetRotation"}));
  const XG_Xform now = Pivot(a);
  ExpectNear(XG_3dPoint(1, 2, 3), Origin(now), kExact);
  // The length 2 is the scale that was kept and the direction is the plain X axis again; a reset
  // to the identity would give (1, 0, 0).
  ExpectNear(XG_3dPoint(2, 0, 0), XAxis(now), kExact);
  ExpectNear(XG_3dPoint(0, 2, 0), XG_3dPoint(0, 0, 0) + now * XG_3dVector(0, 1, 0), kExact);
}

TEST_F(TransformCommandsPivots, ResetPivotSkipsObjectsThatAreNotAnimated) {
  const GUID a = Box(L"A", XG_3dPoint(4, 0, 0));
  const GUID loose = Box(L"Loose", XG_3dPoint(-4, 0, 0), false);
  // Puts the pivot away from the box and turns it by 45 degrees, so the reset has both a position
  // and a rotation to undo.
  SetPivot(a, ComposeXform(XG_3dVector(1, 1, 1), XG_3dVector(0, 0, 45), XG_3dVector(9, 9, 9)));
  // An object that cannot be reset is passed over; the command still succeeds for the others.
  EXPECT_EQ(COrvexCommand::success, Run(reset, {L"A", L"Loose", L"_Enter"}));
  // The expected pivot is a pure translation to the box centre (4, 0, 0), compared without
  // tolerance.
  XG_Xform expected = XG_Xform::IdentityTransformation;
  expected.Translation(4, 0, 0);
  EXPECT_TRUE(expected == Pivot(a));
  // Being skipped also means that the command does not animate the object as a side effect.
  EXPECT_FALSE(CMarloSmartObject(loose).IsAnimated());
}

TEST_F(TransformCommandsPivots, MovedPivotsCoincide) {
  const GUID a = Box(L"A", XG_3dPoint(0, 0, 0));
  const GUID b = Box(L"B", XG_3dPoint(10, 5, 0));
  EXPECT_EQ(COrvexCommand::success, Run(movePivot, {L"A", L"B", L"_Enter", L"3,4,1"}));
  // Both pivots land on the typed point itself. The pivots are not shifted by a common offset,
  // which would have kept the two objects apart.
  ExpectNear(XG_3dPoint(3, 4, 1), CMarloSmartObject(a).Pivot(), kExact);
  ExpectNear(XG_3dPoint(3, 4, 1), CMarloSmartObject(b).Pivot(), kExact);
}

TEST_F(TransformCommandsPivots, ThreePointsAlignTheAxesOrChangeNothing) {
  const GUID a = Box(L"A", XG_3dPoint(0, 0, 0));
  const GUID b = Box(L"B", XG_3dPoint(10, 0, 0));
  // Kept for exact comparison: a refusal has to leave the pivots bit for bit as they were, without
  // a rounding trip through a rewrite.
  const XG_Xform beforeA = Pivot(a);
  const XG_Xform beforeB = Pivot(b);
  const struct {
    const char* name;
    std::vector<std::wstring> points;
  } refused[] = {
      {"y on the x direction's line", {L"2,2,0", L"7,2,0", L"12,2,0"}},
      {"y straight back along x", {L"2,2,0", L"7,2,0", L"-3,2,0"}},
      // unit(0) would have written NaN into the pivots.
      {"the x point on the origin", {L"2,2,0", L"2,2,0", L"2,9,0"}},
      {"the y point on the origin", {L"2,2,0", L"7,2,0", L"2,2,0"}},
  };
  // The points are origin, x point and y point. With (2,2,0), (7,2,0) and (12,2,0) the directions
  // are (5,0,0) and (10,0,0): parallel, so they span no plane and no frame follows. The third and
  // fourth cases have a direction of length zero, which cannot be made a unit vector.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    std::vector<std::wstring> answers = {L"A", L"B", L"_Enter", L"_ThreePoints"};
    // The picking and the option word are the same for all cases; only the three points differ.
    answers.insert(answers.end(), c.points.begin(), c.points.end());
    EXPECT_EQ(COrvexCommand::failure, Run(movePivot, answers));
    EXPECT_TRUE(beforeA == Pivot(a));
    EXPECT_TRUE(beforeB == Pivot(b));
  }
  orvex::ResetUserInput();
  // From the origin (2,2,0) the x point gives (0,7,0), so X becomes (0,1,0). The y point gives
  // (-7,0,0), at right angles to it, and the two make a right-handed frame with Z up.
  EXPECT_EQ(COrvexCommand::success,
            Run(movePivot, {L"A", L"B", L"_Enter", L"_ThreePoints", L"2,2,0", L"2,9,0", L"-5,2,0"}));
  // Both objects receive the same frame, not merely the one picked first.
  for (const GUID& object : {a, b}) {
    const XG_Xform now = Pivot(object);
    ExpectNear(XG_3dPoint(2, 2, 0), Origin(now), kExact);
    ExpectNear(XG_3dPoint(0, 1, 0), XAxis(now), kExact);
  }
}

TEST_F(TransformCommandsPivots, OrientTurnsTheAxisToTheMouseAndCancelPutsItBack) {
  const GUID a = Box(L"A", XG_3dPoint(0, 0, 0));
  const XG_Xform start = Pivot(a);
  const XG_3dPoint pivot = CMarloSmartObject(a).Pivot();
  // The move turns the pivot while the command is still running, and L"!" then cancels it; the
  // saved transform has to be put back.
  EXPECT_EQ(COrvexCommand::cancel,
            Run(orient, {L"A", L"_X", L"<move " + Pixel(pivot + XG_3dVector(0, 10, 0)) + L">", L"!"}));
  // Compared without tolerance, because a restored pivot should be the stored one and not one
  // turned back by calculation.
  EXPECT_TRUE(start == Pivot(a));
  orvex::ResetUserInput();
  EXPECT_EQ(COrvexCommand::success,
            Run(orient, {L"A", L"_X", L"<click " + Pixel(pivot + XG_3dVector(0, 10, 0)) + L">"}));
  // Reduced to unit length so that the check looks at the direction alone.
  const XG_3dVector x = (Pivot(a) * XG_3dVector(1, 0, 0)).UnitVector();
  // The direction comes from a whole pixel near the requested point, so it is slightly off (0, 1,
  // 0) and needs the wider tolerance.
  ExpectNear(XG_3dPoint(0, 1, 0), XG_3dPoint(0, 0, 0) + x, kByPixels);
  ExpectNear(Origin(start), Origin(Pivot(a)), kByPixels);
}

}  // namespace
