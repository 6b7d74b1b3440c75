// MarloRotate and MarloScale with scripted answers, checked against the
// core's keys: typed angles and factors, mouse rotation and scaling in the
// active view, cancels that leave no key, and the results of Enter and of a
// point without a view.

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

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "UiCommandFixture.h"
#include "commands/CMarloRotateScaleCmds.h"
#include "commands/CMarloTransformGetters.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloSmartObject;
using marloui_testing::CommandIdentity;

// Used to turn degrees into radians for the mouse positions; angles and keys in these tests are in
// degrees.
constexpr double kPi = 3.141592653589793;
// Whole pixels of the default camera: about 0.2 units near the origin.
constexpr double kByPixels = 0.05;

// The objects start without animation, so these tests also cover what the commands do on first
// use: animate the object and key its rest pose. Tests set the tick, run a command and read the
// parameters back through Keyed.
class TransformCommandsRotateScale : public marloui_testing::UiPointCommandTest {
 protected:
  // A box round the centre, not animated; its id.
  GUID Box(const wchar_t* name, const XG_3dPoint& centre = XG_3dPoint(0, 0, 0)) {
    return host.AddBox(centre - XG_3dVector(1, 1, 1), centre + XG_3dVector(1, 1, 1), name)
        ->ModelObjectId();
  }

  // The commands key at the document's current tick, so this has to come before Run.
  static void SetTick(int tick) {
    CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(tick);
  }

  // The command run with the answers queued, one answer each.
  COrvexCommand::result Run(CMarloCommand& command, const std::vector<std::wstring>& answers) {
    // Everything is queued before Run, because the command asks its questions while it is running.
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::script);
    return command.Run(context);
  }

  // Gives NaN when the parameter cannot be read. NaN equals nothing and lies near nothing, so a
  // missing value fails a comparison and cannot pass for 0.
  static double Keyed(const GUID& object, const GUID& parameter, int tick) {
    CMarloSmartObject handle(object);
    CQvVukVariant value;
    if (!handle.Parameter(parameter, tick, value)) return std::nan("");
    return value.AsDouble();
  }

  // The return value is the number of keys; the ticks themselves are collected only because the
  // call needs somewhere to put them.
  static int KeyCount(const GUID& object, const GUID& parameter) {
    CMarloSmartObject handle(object);
    XG_SimpleArray<int> ticks;
    return handle.Keyframes()->KeyframeTicks(parameter, ticks, false);
  }

  CMarloRotateCmd rotate;
  CMarloScaleCmd scale;
};

TEST_F(TransformCommandsRotateScale, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const CommandIdentity identities[] = {
      {&rotate,
       L"MarloRotate",
       5003,
       L"timeline_overview.htm#MarloRotate_command",
       {0x7436D1BD, 0x870A, 0x4393, {0x9F, 0x7B, 0x8B, 0x24, 0x21, 0xA7, 0xC4, 0x26}}},
      {&scale,
       L"MarloScale",
       4902,
       L"timeline_overview.htm#MarloScale_command",
       {0xB57EC0D0, 0xA336, 0x4AA8, {0xAF, 0x5B, 0x6C, 0x18, 0x81, 0x5D, 0x4D, 0x36}}},
  };
  for (const CommandIdentity& identity : identities)
    marloui_testing::ExpectCommandIdentity(identity);
  // These are prompts, whose wording depends on the language, so the test asks just that a text
  // exists.
  for (int id : {4900, 4901, 4903, 5000, 5001, 5002})
    EXPECT_NE(0, MarloUI().LocalizedString(static_cast<UINT>(id)).Length()) << id;
}

TEST_F(TransformCommandsRotateScale, AnAngleAtTheFirstPromptSetsEveryAxisAtTheCurrentTick) {
  const GUID a = Box(L"A");
  const GUID b = Box(L"B", XG_3dPoint(5, 0, 0));
  // A tick other than 0 keeps the command's key apart from the rest pose key at 0.
  SetTick(50);
  EXPECT_EQ(COrvexCommand::success, Run(rotate, {L"A", L"B", L"_Enter", L"30"}));
  for (const GUID& object : {a, b}) {
    // Box leaves its object without animation, so it is the command that has animated it.
    EXPECT_TRUE(CMarloSmartObject(object).IsAnimated());
    for (const GUID& id : kMarloRotationIds) {
      // Compared exactly: the typed angle goes into the key without passing through the mouse or a
      // matrix.
      EXPECT_EQ(30.0, Keyed(object, id, 50));
      // Never keyed before: the rest pose at tick 0 first.
      EXPECT_EQ(0.0, Keyed(object, id, 0));
    }
  }
  // Animate mode was forced on for the run only.
  CMarloDocument document;
  EXPECT_FALSE(document.DocumentProperties()->AnimateMode());
}

TEST_F(TransformCommandsRotateScale, TheMouseKeysTheSweptAngleAboutTheViewsNormal) {
  const GUID a = Box(L"A");
  SetTick(20);
  // The intermediate mouse position lies 60 degrees round a circle of radius 20, at about (10,
  // 17.3).
  const double a60 = 60 * kPi / 180;
  // The reference click at (20, 0) sets angle zero, the move passes 60 degrees and the click at
  // (0, 20) ends at 90. The key must hold the whole sweep from the reference, 90, and not the sum
  // 60 + 90.
  EXPECT_EQ(COrvexCommand::success,
            Run(rotate, {L"A", L"_Enter", L"<click " + Pixel(XG_3dPoint(20, 0, 0)) + L">",
                         L"<move " + Pixel(XG_3dPoint(20 * std::cos(a60), 20 * std::sin(a60), 0)) + L">",
                         L"<click " + Pixel(XG_3dPoint(0, 20, 0)) + L">"}));
  // The view looks along Z, so the sweep goes into the third rotation parameter. A pixel of about
  // 0.2 units at radius 20 is roughly 0.6 degrees, which fits the tolerance of 1.
  EXPECT_NEAR(90.0, Keyed(a, kMarloRotationIds[2], 20), 1.0);
  EXPECT_EQ(0.0, Keyed(a, kMarloRotationIds[0], 20));
  EXPECT_EQ(0.0, Keyed(a, kMarloRotationIds[2], 0));
  CMarloDocument document;
  // The run must leave preview mode off, even though the mouse has shown intermediate angles.
  EXPECT_FALSE(document.DocumentProperties()->PreviewMode());
}

TEST_F(TransformCommandsRotateScale, CancelAfterMouseMovesLeavesNoKeyButTheObjectsAnimated) {
  const GUID a = Box(L"A");
  SetTick(20);
  // The move to a quarter turn comes before the cancel, so there is a previewed rotation to take
  // back.
  EXPECT_EQ(COrvexCommand::cancel,
            Run(rotate, {L"A", L"_Enter", L"<click " + Pixel(XG_3dPoint(20, 0, 0)) + L">",
                         L"<move " + Pixel(XG_3dPoint(0, 20, 0)) + L">", L"!"}));
  EXPECT_TRUE(CMarloSmartObject(a).IsAnimated());
  // A count of 0 also rules out the rest pose key at tick 0, which a finished run would have left.
  for (const GUID& id : kMarloRotationIds) EXPECT_EQ(0, KeyCount(a, id));
}

TEST_F(TransformCommandsRotateScale, EnterAndTypedPointsEndWithTheirResults) {
  // One box serves all cases, because none of them gets as far as keying it.
  Box(L"A");
  struct Case {
    const char* name;
    CMarloCommand* command;
    std::vector<std::wstring> answers;
    COrvexCommand::result result;
  };
  // The same reference click for any case that has to reach the second prompt.
  const std::wstring reference = L"<click " + Pixel(XG_3dPoint(20, 0, 0)) + L">";
  // Enter where a point is wanted gives nothing. A typed point belongs to no view, so there is no
  // plane to turn or scale in and the command gives failure. Cancel is accepted as early as the
  // object prompt.
  const Case cases[] = {
      {"Enter at the reference prompt", &rotate, {L"A", L"_Enter", L"_Enter"}, COrvexCommand::nothing},
      {"Enter at the angle prompt", &rotate, {L"A", L"_Enter", reference, L"_Enter"},
       COrvexCommand::nothing},
      {"a typed reference point", &rotate, {L"A", L"_Enter", L"5,0,0"}, COrvexCommand::failure},
      {"a typed first scale point", &scale, {L"A", L"_Enter", L"5,0,0"}, COrvexCommand::failure},
      {"cancel at the objects", &rotate, {L"!"}, COrvexCommand::cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may end before it has used its answers; what is left must not reach the next one.
    orvex::ResetUserInput();
    EXPECT_EQ(c.result, Run(*c.command, c.answers));
  }
}

TEST_F(TransformCommandsRotateScale, FactorsScaleByTheirSizeOnTopOfTheMouse) {
  const GUID a = Box(L"A");
  SetTick(10);
  // Negative: by its size; about zero: asked again.
  EXPECT_EQ(COrvexCommand::success, Run(scale, {L"A", L"_Enter", L"0.0000001", L"-2"}));
  for (const GUID& id : kMarloScaleIds) {
    EXPECT_EQ(2.0, Keyed(a, id, 10));
    EXPECT_EQ(1.0, Keyed(a, id, 0));
  }
  // The mouse to three times the reference distance, then 2 typed: 6 times.
  orvex::ResetUserInput();
  // The click 4 units from the object is the reference and the move to 12 gives 12 / 4 = 3. The
  // typed 2 multiplies that to 6, and on top of the 2 already keyed the result is 12.
  EXPECT_EQ(COrvexCommand::success,
            Run(scale, {L"A", L"_Enter", L"<click " + Pixel(XG_3dPoint(4, 0, 0)) + L">",
                        L"<move " + Pixel(XG_3dPoint(12, 0, 0)) + L">", L"2"}));
  // The tolerance is relative, 12 * 0.05 = 0.6, since an error of a pixel in the mouse distance
  // grows with the factor.
  for (const GUID& id : kMarloScaleIds) EXPECT_NEAR(12.0, Keyed(a, id, 10), 12.0 * kByPixels);
  // Cancelled after the mouse: nothing of that run stays.
  orvex::ResetUserInput();
  // The key is near 12 but not exactly 12 because of the pixels, so the actual value is saved for
  // the comparison.
  const double before = Keyed(a, kMarloScaleIds[0], 10);
  // The move from 4 to 8 would double the scale if the cancel left it in place.
  EXPECT_EQ(COrvexCommand::cancel,
            Run(scale, {L"A", L"_Enter", L"<click " + Pixel(XG_3dPoint(4, 0, 0)) + L">",
                        L"<move " + Pixel(XG_3dPoint(8, 0, 0)) + L">", L"!"}));
  EXPECT_EQ(before, Keyed(a, kMarloScaleIds[0], 10));
}

}  // namespace
