// MarloAddKeyframe: the scripted rounds key what was typed into the picked
// entities' keyframes, the value prompts show and refuse as they should, and
// the run answers 0 with a scene refresh exactly when it wrote something.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_UUID.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "UiCommandFixture.h"
#include "commands/CMarloAddKeyframeCmd.h"
#include "commands/MarloCommandTable.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Values are typed and stored exactly; this only absorbs the tweening of
// current values between two keys.
constexpr double kTolerance = 1e-9;

// The command with its kind fixed to objects: the kind prompt is the entity
// command base's, tested with it.
class ObjectKeyframeCmd : public CMarloAddKeyframeCmd {
 public:
  // Goes straight to the two-argument Run with the object kind, so an answer list for this command
  // begins with the entity pick. The plain command in the script fixture further down has to
  // answer _Object first.
  result Execute(const COrvexCommandContext& context) override {
    return Run(context, CMarloEntity::Object);
  }
};

// Holds one command and the helpers that drive it and look at what it wrote. Google Test
// constructs a new fixture for each test, so neither the command nor the objects added by one test
// carry over to the next.
class AddKeyframeCommand : public marloui_testing::UiCommandTest {
 protected:
  // Awake from the start: waking redraws, which would read as a refresh.
  AddKeyframeCommand() { Marlo2SDK::MarloApp().Sleep(false); }

  // Boxes with names, unselected, away from the origin (their pivots differ).
  GUID AddBox(const wchar_t* name, double x) {
    // The box is one unit wide from x on, so callers that step x by 3 get boxes that do not touch.
    const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1), name);
    EXPECT_NE(nullptr, box);
    return box->ModelObjectId();
  }

  // Runs the command through the run wrapper, for objects from the pick on,
  // with the answers queued as a script would give them; answers its result.
  COrvexCommand::result Run(const std::vector<std::wstring>& answers) {
    // In these lists an empty text is Enter and "!" is Escape; anything else is a typed value, an
    // object name or an option. All answers are queued before the run because the command takes
    // them one by one while it is running.
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::script);
    // The reference to the host's class selects its one-argument Run, the entry the host uses,
    // instead of the two-argument Run that Execute calls.
    COrvexCommand& asHost = command;
    const COrvexCommand::result result = asHost.Run(context);
    // A leftover answer means that the command asked fewer questions than the test expects.
    // Without this check a run that stopped early could still give the right result code.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount()) << "answers left over";
    return result;
  }

  // The value of the object's parameter at the tick; null when there is none.
  static CQvVukVariant Keyed(const GUID& object, int tick, const GUID& property) {
    Marlo2SDK::CMarloSmartObject handle(object);
    CQvVukVariant value;
    // Nulling the value on failure lets callers test IsNull without depending on what a failed
    // Parameter call leaves behind.
    if (!handle.Parameter(property, tick, value)) value.SetNull();
    return value;
  }

  // Looks for the keyframe itself and not for parameters in it, so an empty keyframe counts. An
  // object without a keyframe list has none at any tick.
  static bool HasKeyframe(const GUID& object, int tick) {
    Marlo2SDK::CMarloSmartObject handle(object);
    return handle.Keyframes() != nullptr && handle.Keyframes()->Keyframe(tick) != nullptr;
  }

  // The texts of the questions asked, in order.
  static std::vector<std::wstring> Questions() {
    std::vector<std::wstring> texts;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      texts.push_back(record.question.text);
    }
    return texts;
  }

  // Compares only the beginning: rfind with position 0 can match nowhere else. "Translation (XYZ)"
  // therefore also finds "Translation (XYZ) (values differ)", and a test that cares about the
  // ending has to pass the longer text.
  static bool Asked(const std::wstring& start) {
    for (const std::wstring& text : Questions()) {
      if (text.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  static void ExpectVector(const CQvVukVariant& value, double x, double y, double z) {
    // The type is asserted before AsVector3d reads the value. ASSERT leaves only this helper,
    // which is why it returns void, and the calling test goes on after a failure.
    ASSERT_EQ(CQvVukVariant::vtVector3d, value.Type()) << CZVKString(value.AsString()).AsWide();
    const XG_3dVector v = value.AsVector3d();
    EXPECT_NEAR(x, v.x, kTolerance);
    EXPECT_NEAR(y, v.y, kTolerance);
    EXPECT_NEAR(z, v.z, kTolerance);
  }

  ObjectKeyframeCmd command;
};

TEST_F(AddKeyframeCommand, IsTheTablesMarloAddKeyframeWithItsIdTextAndTopic) {
  const GUID id = {0x10450DB6, 0x3911, 0x47CC, {0x8D, 0xF1, 0xDF, 0x70, 0xFD, 0xE2, 0x73, 0xDA}};
  EXPECT_TRUE(IsEqualGUID(id, command.CommandGuid()));
  EXPECT_STREQ(L"MarloAddKeyframe", command.EnglishCommandName());
  EXPECT_EQ(300, command.LocalNameStringId());
  EXPECT_STREQ(L"keyframes.htm", command.HelpTopic().AsWide());
  const MarloCommandRow* rows = MarloCommandTable();
  int found = 0;
  for (int i = 0; i < kMarloCommandCount; ++i) {
    // Rows of other commands are passed over, and the matches are counted rather than stopping at
    // the first, so a second row with the same name fails the test as surely as a missing one.
    if (std::wstring(rows[i].englishName) != L"MarloAddKeyframe") continue;
    ++found;
    EXPECT_EQ(300, rows[i].textId);
    ASSERT_NE(nullptr, rows[i].make);
    // The row's make function returns a new command that the caller owns; the unique_ptr frees it
    // after the type check.
    std::unique_ptr<COrvexCommand> made(rows[i].make());
    EXPECT_NE(nullptr, dynamic_cast<CMarloAddKeyframeCmd*>(made.get()));
  }
  EXPECT_EQ(1, found);
}

TEST_F(AddKeyframeCommand, TranslationAtTenAlsoKeysTickZeroAndTheRunRefreshes) {
  const GUID box = AddBox(L"Box", 5);
  // Taken after the box is added, so redraws caused by the setup do not count. The check at the
  // end only asks for an increase, because the number of redraws in a run is not part of the rule.
  const int redraws = host.Doc().DeferredRedrawCount();
  // Tick 10, the translation with all components, the value, Enter at the
  // tweening menu, then Escape at the next tick.
  EXPECT_EQ(COrvexCommand::success,
            Run({L"Box", L"", L"10", L"_Property", L"_Translation", L"_XYZ", L"1,2,3", L"", L"!"}));
  ExpectVector(Keyed(box, 10, Ids::Translation), 1, 2, 3);
  // The translation before any key: no offset.
  ExpectVector(Keyed(box, 0, Ids::Translation), 0, 0, 0);
  EXPECT_GT(host.Doc().DeferredRedrawCount(), redraws);
  EXPECT_TRUE(Asked(L"Translation (XYZ)"));
  EXPECT_TRUE(Asked(L"Next tick"));
}

TEST_F(AddKeyframeCommand, RotationKeysOnlyTheChosenAxesAndEnterKeysAllThree) {
  // The three flags say which axes must hold a key at tick 0 afterwards; the others must read as
  // null.
  struct Case {
    const char* name;
    const wchar_t* components;
    const wchar_t* value;
    bool x, y, z;
  };
  const Case cases[] = {
      {"Y only", L"_Y", L"30", false, true, false},
      {"X and Z", L"_XZ", L"10,30", true, false, true},
      {"Enter: all three", L"", L"10,30,45", true, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    // The counter gives every round a box with its own name and place (Turned1 at x = 3, Turned2
    // at 6, Turned3 at 9). Picking by name then cannot reach a box that an earlier round has
    // already keyed.
    const std::wstring name = L"Turned" + std::to_wstring(++n);
    const GUID box = AddBox(name.c_str(), 3.0 * n);
    EXPECT_EQ(COrvexCommand::success,
              Run({name, L"", L"0", L"_Property", L"_Rotation", c.components, c.value, L"", L"!"}));
    const GUID* axes[] = {&Ids::RotationX, &Ids::RotationY, &Ids::RotationZ};
    const bool keyed[] = {c.x, c.y, c.z};
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(testing::Message() << "axis " << axis);
      const CQvVukVariant value = Keyed(box, 0, *axes[axis]);
      EXPECT_EQ(keyed[axis], !value.IsNull());
    }
    // Typed numbers go to the chosen axes in the order X, Y, Z. In both cases that key Y its
    // number is 30, once typed alone and once as the second of 10,30,45, so a shifted assignment
    // would show here.
    if (c.y) {
      EXPECT_DOUBLE_EQ(30.0, Keyed(box, 0, Ids::RotationY).AsDouble());
    }
    EXPECT_TRUE(Asked(L"Rotation axes to key XYZ XY XZ YZ X Y Z"));
  }
}

// Rotation is stored as one number per axis: its menus are those of real
// numbers and edit the axes keyed, without a combined rotation parameter.
TEST_F(AddKeyframeCommand, RotationTweeningEditsTheAxesKeyed) {
  const GUID box = AddBox(L"Box", 0);
  // After the value the script enters the tweening menu: _Incoming, then the tangent type option,
  // then its _Linear choice. The empty answer leaves the menu and "!" ends the rounds at the next
  // tick.
  EXPECT_EQ(COrvexCommand::success,
            Run({L"Box", L"", L"8", L"_Property", L"_Rotation", L"_Y", L"30", L"_Incoming",
                 L"_TangentType", L"_TangentType=_Linear", L"", L"!"}));
  Marlo2SDK::CMarloSmartObject handle(box);
  Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(8);
  ASSERT_NE(nullptr, keyframe);
  // Only Y was chosen, so neither the combined rotation nor the X axis may have a parameter in
  // this keyframe.
  EXPECT_EQ(nullptr, keyframe->Parameter(Ids::Rotation));
  EXPECT_EQ(nullptr, keyframe->Parameter(Ids::RotationX));
  ASSERT_NE(nullptr, keyframe->Parameter(Ids::RotationY));
  // The cast succeeds only for tweening of real numbers, so it also proves which kind of settings
  // the Y parameter carries.
  const auto* tweening = dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(
      keyframe->Parameter(Ids::RotationY)->Tweening());
  ASSERT_NE(nullptr, tweening);
  // 1 is the tangent type stored when _Linear is chosen.
  EXPECT_EQ(1, tweening->IncomingTangentType());
}

TEST_F(AddKeyframeCommand, DifferingValuesShowTheDefaultMarkedAndThePromptSaysSo) {
  const GUID first = AddBox(L"First", 0);
  const GUID second = AddBox(L"Second", 3);
  {
    // The two objects differ only in X, (1, 1, 1) against (2, 1, 1), so the same keys serve both
    // for values that differ and, through Y, for values that agree.
    Marlo2SDK::CMarloSmartObject a(first);
    Marlo2SDK::CMarloSmartObject b(second);
    a.SetParameter(Ids::Translation, 5, CQvVukVariant(XG_3dVector(1, 1, 1)), false);
    b.SetParameter(Ids::Translation, 5, CQvVukVariant(XG_3dVector(2, 1, 1)), false);
  }
  CMarloAddKeyframeCmd::Handles handles;
  handles.emplace_back(Marlo2SDK::Entity(first, CMarloEntity::Object));
  handles.emplace_back(Marlo2SDK::Entity(second, CMarloEntity::Object));
  // The last argument is a component mask with X = 1, Y = 2 and Z = 4, so 7 asks for the whole
  // vector. X differs between the objects, and the answer is the default (0, 0, 0) marked as
  // varying rather than the value of either object.
  const CQvVukVariant all = command.CurrentParameterValue(handles, 5, Ids::Translation, 7);
  EXPECT_TRUE(all.Varies());
  ExpectVector(all, 0, 0, 0);
  // Y agrees: the common value, unmarked.
  const CQvVukVariant y = command.CurrentParameterValue(handles, 5, Ids::Translation, 2);
  EXPECT_FALSE(y.Varies());
  EXPECT_EQ(CQvVukVariant(1.0), y);
  // Rotation is read from its axes' parameters.
  handles[0]->SetParameter(Ids::RotationY, 5, CQvVukVariant(10.0), false);
  handles[1]->SetParameter(Ids::RotationY, 5, CQvVukVariant(20.0), false);
  // With Y at 10 and 20 the rotation varies; once both are 10, the common number comes back as a
  // plain double.
  EXPECT_TRUE(command.CurrentParameterValue(handles, 5, Ids::Rotation, 2).Varies());
  handles[1]->SetParameter(Ids::RotationY, 5, CQvVukVariant(10.0), false);
  EXPECT_EQ(CQvVukVariant(10.0), command.CurrentParameterValue(handles, 5, Ids::Rotation, 2));
  // The handles made for the direct calls are let go before the command runs on the same two
  // objects.
  handles.clear();

  // Two names are picked and the first Enter ends the pick. The Enter after _Translation takes all
  // three components, which is why the prompt reads (XYZ), and the one typed vector goes to both
  // objects.
  EXPECT_EQ(COrvexCommand::success, Run({L"First", L"Second", L"", L"5", L"_Property",
                                         L"_Translation", L"", L"3,3,3", L"", L"!"}));
  EXPECT_TRUE(Asked(L"Translation (XYZ) (values differ)"));
  ExpectVector(Keyed(first, 5, Ids::Translation), 3, 3, 3);
  ExpectVector(Keyed(second, 5, Ids::Translation), 3, 3, 3);
}

TEST_F(AddKeyframeCommand, OneComponentKeepsTheOthersOfTheKey) {
  const GUID box = AddBox(L"Box", 0);
  {
    Marlo2SDK::CMarloSmartObject handle(box);
    handle.SetParameter(Ids::Translation, 0, CQvVukVariant(XG_3dVector(1, 2, 3)), false);
  }
  // The typed 7 replaces only Y in the vector already keyed at tick 0, so (1, 2, 3) becomes (1, 7,
  // 3). Storing the number alone would lose X and Z.
  EXPECT_EQ(COrvexCommand::success,
            Run({L"Box", L"", L"0", L"_Property", L"_Translation", L"_Y", L"7", L"", L"!"}));
  ExpectVector(Keyed(box, 0, Ids::Translation), 1, 7, 3);
}

TEST_F(AddKeyframeCommand, TypedFormsThatDoNotFitTheKindAreRefused) {
  struct Case {
    const char* name;
    CQvVukVariant shown;
    const wchar_t* typed;
    // What AskValue answers: 0 when a value was taken and 3 when the typed form was refused. The
    // next test shows the other two, 2 for Enter and 1 for Escape.
    int result;
  };
  // The type of the shown value decides how the text is read. The refused forms sit next to
  // accepted ones: a 2-D vector needs two numbers and a matrix sixteen, and a time stamp takes
  // dots and an underscore where the refused text has hyphens and a space.
  const Case cases[] = {
      {"2-D vector of one number", CQvVukVariant(XG_2dVector(0, 0)), L"1", 3},
      {"2-D vector", CQvVukVariant(XG_2dVector(0, 0)), L"1,2", 0},
      {"matrix of 15 numbers", CQvVukVariant(XG_Xform()), L"1,0,0,0,0,1,0,0,0,0,1,0,0,0,0", 3},
      {"matrix of 16 numbers", CQvVukVariant(XG_Xform()), L"1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", 0},
      {"bad time stamp", CQvVukVariant::FromTime(0), L"2013-08-30 14:05:09", 3},
      {"time stamp", CQvVukVariant::FromTime(0), L"2013.08.30_14:05:09", 0},
      {"4-D point of three numbers", CQvVukVariant(XG_4dPoint(0, 0, 0, 1)), L"1,2,3", 3},
      {"empty UUID", CQvVukVariant(GUID{}), L"\"\"", 3},
      {"pointer", CQvVukVariant::FromPointer(nullptr), L"1", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    // Cleared for each case, so a message printed by an earlier refusal cannot satisfy the search
    // below.
    host.ClearPrinted();
    // The pointer kind asks nothing.
    if (c.shown.Type() != CQvVukVariant::vtPointer) orvex::QueueUserTextAnswer(c.typed);
    // -1 is a marker that none of the cases would produce; a refusal must leave it in place.
    CQvVukVariant value(-1);
    EXPECT_EQ(c.result, command.AskValue(L"Value", c.shown, value));
    if (c.result == 0) {
      // An accepted value keeps the kind of the shown one, whatever the typed text looks like.
      EXPECT_EQ(c.shown.Type(), value.Type());
    } else {
      EXPECT_EQ(CQvVukVariant(-1), value) << "a refusal leaves the value alone";
      const std::wstring message = c.shown.Type() == CQvVukVariant::vtPointer
                                       ? L"Values of this kind cannot be typed here.\n"
                                       : L"The value is not in the form this property takes.\n";
      EXPECT_NE(std::wstring::npos, host.Printed().find(message)) << host.Printed();
    }
  }
}

TEST_F(AddKeyframeCommand, ValuesOfEachKindAreReadAsTyped) {
  struct Case {
    const char* name;
    CQvVukVariant shown;
    const wchar_t* typed;
    CQvVukVariant expected;
  };
  // The expected values are of the shown kind: 0.1 typed for a float is compared with 0.1f, and
  // for a double with the double 0.1. The bool case types no value; choosing its option turns the
  // shown false into true.
  const Case cases[] = {
      {"integer", CQvVukVariant(4), L"7", CQvVukVariant(7)},
      {"float", CQvVukVariant(1.0f), L"0.1", CQvVukVariant(0.1f)},
      {"double", CQvVukVariant(1.0), L"0.1", CQvVukVariant(0.1)},
      {"bool flips", CQvVukVariant(false), L"_Value", CQvVukVariant(true)},
      {"colour", CQvVukVariant(CQvVukColor(XG_Color(0, 0, 0))), L"255,128,0",
       CQvVukVariant(CQvVukColor(XG_Color(255, 128, 0)))},
      {"string", CQvVukVariant(L"a"), L"b", CQvVukVariant(L"b")},
      {"4-D point", CQvVukVariant(XG_4dPoint(0, 0, 0, 1)), L"1,2,3,4",
       CQvVukVariant(XG_4dPoint(1, 2, 3, 4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    orvex::QueueUserTextAnswer(c.typed);
    CQvVukVariant value;
    EXPECT_EQ(0, command.AskValue(L"Value", c.shown, value));
    EXPECT_EQ(c.expected, value) << CZVKString(value.AsString()).AsWide();
  }
  // Enter is nothing; Escape stops.
  orvex::ResetUserInput();
  orvex::QueueUserTextAnswer(L"");
  CQvVukVariant value;
  EXPECT_EQ(2, command.AskValue(L"Value", CQvVukVariant(1.0), value));
  orvex::QueueUserTextAnswer(L"!");
  EXPECT_EQ(1, command.AskValue(L"Value", CQvVukVariant(1.0), value));
}

TEST_F(AddKeyframeCommand, NumbersTheKindCannotHoldAreAskedAgainNeverConverted) {
  struct Case {
    const char* name;
    CQvVukVariant shown;
    // The first number must be refused and the second accepted within a single call to AskValue.
    std::vector<const wchar_t*> typed;
    CQvVukVariant expected;
    const wchar_t* refusal;  // printed for the first number typed
  };
  // The integer cases stand right at the limits: 2147483648 and -2147483649 are each one step
  // outside a 32-bit int, and the numbers typed after them are the last that fit. The float case
  // uses -1e39, beyond the largest float magnitude of about 3.4e38. The smallest int is written as
  // -2147483647 - 1 because 2147483648 itself is no int literal.
  const Case cases[] = {
      {"an integer far above the kind",
       CQvVukVariant(4),
       {L"1e20", L"7"},
       CQvVukVariant(7),
       L"The number must be at most "},
      {"one past the largest integer",
       CQvVukVariant(4),
       {L"2147483648", L"2147483647"},
       CQvVukVariant(2147483647),
       L"The number must be at most "},
      {"one below the smallest integer",
       CQvVukVariant(4),
       {L"-2147483649", L"-2147483648"},
       CQvVukVariant(-2147483647 - 1),
       L"The number must be at least "},
      {"a float beyond the kind",
       CQvVukVariant(1.0f),
       {L"-1e39", L"2"},
       CQvVukVariant(2.0f),
       L"The number must be at least "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    host.ClearPrinted();
    for (const wchar_t* typed : c.typed) orvex::QueueUserTextAnswer(typed);
    CQvVukVariant value;
    EXPECT_EQ(0, command.AskValue(L"Value", c.shown, value));
    EXPECT_EQ(c.expected, value) << CZVKString(value.AsString()).AsWide();
    // An empty queue shows that the question was put a second time; a call that converted the
    // first number would leave the second one waiting.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
    EXPECT_NE(std::wstring::npos, host.Printed().find(c.refusal)) << host.Printed();
  }
  // The caller's limits hold inside the kind's.
  orvex::ResetUserInput();
  // With limits 0 to 10, both 11 and 1e20 are refused, the first although an int could hold it. 10
  // is taken, so the upper limit itself is allowed.
  for (const wchar_t* typed : {L"11", L"1e20", L"10"}) orvex::QueueUserTextAnswer(typed);
  CQvVukVariant value;
  EXPECT_EQ(0, command.AskValue(L"Value", CQvVukVariant(4), value, true, 0, 10));
  EXPECT_EQ(CQvVukVariant(10), value);
}

TEST_F(AddKeyframeCommand, EscapeAtTheValueEndsTheRoundsAndWritesNothing) {
  const GUID box = AddBox(L"Box", 0);
  const int redraws = host.Doc().DeferredRedrawCount();
  // "x" is no point: the point getter refuses it and asks again; Escape then.
  EXPECT_EQ(COrvexCommand::cancel,
            Run({L"Box", L"", L"4", L"_Property", L"_Translation", L"", L"x", L"!"}));
  // The keyframe must not be made before a value is known; otherwise Escape here would leave an
  // empty one at tick 4.
  EXPECT_FALSE(HasKeyframe(box, 4));
  EXPECT_EQ(redraws, host.Doc().DeferredRedrawCount());
  EXPECT_FALSE(Asked(L"Next tick"));
}

TEST_F(AddKeyframeCommand, CurrentValuesReachEveryPickedEntity) {
  const GUID moved = AddBox(L"Moved", 0);
  const GUID still = AddBox(L"Still", 3);
  const GUID turned = AddBox(L"Turned", 6);
  {
    // At tick 10 the first box lies between its keys at 0 and 20, the third has one key earlier at
    // tick 0, and the second has none. Together they cover a tweened value, a held value and an
    // object with nothing to key.
    Marlo2SDK::CMarloSmartObject a(moved);
    a.SetParameter(Ids::Translation, 0, CQvVukVariant(XG_3dVector(0, 0, 0)), false);
    a.SetParameter(Ids::Translation, 20, CQvVukVariant(XG_3dVector(4, 0, 0)), false);
    Marlo2SDK::CMarloSmartObject c(turned);
    c.SetParameter(Ids::RotationZ, 0, CQvVukVariant(90.0), false);
  }
  // The second entity has nothing keyed: it gets an empty keyframe, and the
  // third still gets its values.
  EXPECT_EQ(COrvexCommand::success,
            Run({L"Moved", L"Still", L"Turned", L"", L"10", L"_CurrentValues"}));
  const CQvVukVariant translation = Keyed(moved, 10, Ids::Translation);
  ASSERT_EQ(CQvVukVariant::vtVector3d, translation.Type());
  // Only strictly between 0 and 4 is required, so the test does not depend on the shape of the
  // default tweening between the two keys.
  EXPECT_GT(translation.AsVector3d().x, 0.0);
  EXPECT_LT(translation.AsVector3d().x, 4.0);
  EXPECT_TRUE(HasKeyframe(still, 10));
  // With a single key at tick 0 the rotation holds its 90 degrees at tick 10.
  EXPECT_DOUBLE_EQ(90.0, Keyed(turned, 10, Ids::RotationZ).AsDouble());
  // Current values have no tweening menu and end the rounds.
  EXPECT_FALSE(Asked(L"Tweening settings"));
  EXPECT_FALSE(Asked(L"Next tick"));
}

TEST_F(AddKeyframeCommand, AnEmptyKeyframeEndsTheRoundsAfterItsTick) {
  const GUID box = AddBox(L"Box", 0);
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(7);
  }
  // The first empty answer ends the pick and the second accepts the tick offered. No Escape
  // follows, because the run ends by itself after an empty keyframe.
  EXPECT_EQ(COrvexCommand::success, Run({L"Box", L"", L"", L"_EmptyKeyframe"}));
  // Enter at the tick takes the current tick.
  EXPECT_TRUE(HasKeyframe(box, 7));
  EXPECT_FALSE(Asked(L"Next tick"));
}

TEST_F(AddKeyframeCommand, ARunThatWritesNothingIsACancelWithoutRefresh) {
  AddBox(L"Box", 0);
  // One baseline serves all cases, since none of them may raise the count.
  const int redraws = host.Doc().DeferredRedrawCount();
  struct Case {
    const char* name;
    std::vector<std::wstring> answers;
  };
  // Each list gets further than the one before. In the last, after _Scale, the empty answers take
  // all axes, give no value and leave the tweening menu, and Escape then ends the rounds at the
  // next tick. Going through every question without a value still counts as writing nothing.
  const Case cases[] = {
      {"Escape at the pick", {L"!"}},
      {"Escape at the tick", {L"Box", L"", L"!"}},
      {"Escape at what to key", {L"Box", L"", L"3", L"!"}},
      {"Enter at the value, Enter at the menu, Escape",
       {L"Box", L"", L"3", L"_Property", L"_Scale", L"", L"", L"", L"!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    EXPECT_EQ(COrvexCommand::cancel, Run(c.answers));
    EXPECT_EQ(redraws, host.Doc().DeferredRedrawCount());
  }
  // Only the last case reaches the scale prompts, so these two checks are about that run.
  EXPECT_TRUE(Asked(L"Scale axes to key XYZ"));
  EXPECT_TRUE(Asked(L"Scale factors (XYZ)"));
}

// The whole command as a script types it, the entity kind included.
class AddKeyframeScript : public marloui_testing::UiCommandTest {
 protected:
  // The plain command without a fixed kind, so the script has to answer the kind question itself.
  CMarloAddKeyframeCmd command;
};

TEST_F(AddKeyframeScript, KeysSeveralTicksAndEndsWithEscapeAtTheNextTick) {
  const COrvexObject* object = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Ball");
  ASSERT_NE(nullptr, object);
  const GUID ball = object->ModelObjectId();
  // Each round types the tick, the property, Enter for all components, the vector and Enter at the
  // tweening menu. The tick that follows answers the next-tick question, and the closing "!"
  // answers the last of them.
  const COrvexApp::script_result result = OrvexApp().RunScriptEx(
      L"-_MarloAddKeyframe _Object Ball _Enter"
      L" 0 _Property _Translation _Enter -2.5,-4.5,0 _Enter"
      L" 33 _Property _Translation _Enter 0,0,0 _Enter"
      L" 66 _Property _Translation _Enter 3,-1,1 _Enter"
      L" 99 _Property _Translation _Enter 5.5,2.5,0 _Enter !",
      0);
  EXPECT_EQ(COrvexApp::script_success, result);
  struct Key {
    int tick;
    XG_3dVector translation;
  };
  const Key keys[] = {{0, XG_3dVector(-2.5, -4.5, 0)},
                      {33, XG_3dVector(0, 0, 0)},
                      {66, XG_3dVector(3, -1, 1)},
                      {99, XG_3dVector(5.5, 2.5, 0)}};
  Marlo2SDK::CMarloSmartObject handle(ball);
  for (const Key& key : keys) {
    SCOPED_TRACE(testing::Message() << "tick " << key.tick);
    CQvVukVariant value;
    ASSERT_TRUE(handle.Parameter(Ids::Translation, key.tick, value));
    // Compared without a tolerance: at a keyed tick the typed numbers come back exactly, with no
    // tweening involved.
    EXPECT_EQ(CQvVukVariant(key.translation), value);
  }
  // Exactly the ticks 0, 33, 66 and 99. Tick 0 is the first one typed here, so keying the later
  // ticks must add no further keyframe.
  EXPECT_EQ(4, handle.Keyframes()->KeyframeCount(GUID{}));
}

TEST_F(AddKeyframeCommand, ComponentsAreTakenOutAndPutBackByMask) {
  const CQvVukVariant v(XG_3dVector(1, 2, 3));
  // Mask 2 takes Y out as a plain number, 5 (X and Z) gives the 2-D vector (1, 3), and 7 returns
  // the whole vector. The type of the result thus follows the number of components chosen.
  EXPECT_EQ(CQvVukVariant(2.0), CMarloAddKeyframeCmd::ExtractComponents(v, 2));
  EXPECT_EQ(CQvVukVariant(XG_2dVector(1, 3)), CMarloAddKeyframeCmd::ExtractComponents(v, 5));
  EXPECT_EQ(v, CMarloAddKeyframeCmd::ExtractComponents(v, 7));
  EXPECT_EQ(CQvVukVariant(4.0), CMarloAddKeyframeCmd::ExtractComponents(CQvVukVariant(4.0), 1));

  struct Case {
    CQvVukVariant value;
    int mask;
    XG_3dVector expected;
  };
  // Values fill the masked components in order: with mask 6, (8, 9) puts 8 in Y and 9 in Z, while
  // mask 5 puts them in X and Z. Components outside the mask keep what the target held.
  const Case cases[] = {
      {CQvVukVariant(9.0), 4, XG_3dVector(1, 2, 9)},
      {CQvVukVariant(XG_2dVector(8, 9)), 6, XG_3dVector(1, 8, 9)},
      {CQvVukVariant(XG_2dVector(8, 9)), 5, XG_3dVector(8, 2, 9)},
      // A double with a mask of several components changes nothing.
      {CQvVukVariant(9.0), 3, XG_3dVector(1, 2, 3)},
      {CQvVukVariant(XG_3dVector(7, 8, 9)), 7, XG_3dVector(7, 8, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask);
    // MergeComponents changes its target in place, so each case starts from a fresh copy of (1, 2,
    // 3).
    CQvVukVariant target = v;
    CMarloAddKeyframeCmd::MergeComponents(c.value, target, c.mask);
    EXPECT_EQ(CQvVukVariant(c.expected), target);
  }
  EXPECT_STREQ(L"XZ", CMarloAddKeyframeCmd::ComponentMaskText(5).AsWide());
  // A mask without any component still gives a visible text instead of an empty one.
  EXPECT_STREQ(L"???", CMarloAddKeyframeCmd::ComponentMaskText(0).AsWide());
}

}  // namespace
