// MarloAddKeyframe's tweening menus: which options each menu offers for the
// settings the keyed parameters have, the limits of the values, the tangent
// kinds of each list, and the writing of a value to every picked entity.

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <functional>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CMarloSmartObject.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "UiCommandFixture.h"
#include "commands/CMarloAddKeyframeCmd.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Point = Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Real = Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using Cmd = CMarloAddKeyframeCmd;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Every lookup in this file uses this one tick: the fixture keys both parameters here, and Edit,
// Read and the menus all ask for the keyframe at it.
constexpr int kTick = 5;
// One parameter for each kind of tweening: the translation has point tweening and the rotation has
// real number tweening. Each menu gets the list of its own kind, and the dynamic_cast in Edit and
// Read depends on that pairing.
const std::vector<GUID> kPointIds = {Ids::Translation};
const std::vector<GUID> kRealIds = {Ids::RotationX};

// Two boxes, each with the translation and the rotation about X keyed at the
// tick, for the menus to edit.
class AddKeyframeTweening : public marloui_testing::UiCommandTest {
 protected:
  AddKeyframeTweening() {
    for (int i = 0; i < 2; ++i) {
      const COrvexObject* box =
          host.AddBox(XG_3dPoint(3 * i, 0, 0), XG_3dPoint(3 * i + 1, 1, 1), i == 0 ? L"A" : L"B");
      // Only the id is kept. Each helper opens its own handle from it, so no test holds a box open
      // while a menu edits it.
      boxes[i] = box->ModelObjectId();
      Marlo2SDK::CMarloSmartObject handle(boxes[i]);
      // The values 1, 2, 3 and 15 are not checked by a test. What matters is that both parameters
      // have a key at kTick, because Edit and Read go straight through
      // Keyframe(kTick)->Parameter(id) to the tweening.
      handle.SetParameter(Ids::Translation, kTick, CQvVukVariant(XG_3dVector(1, 2, 3)), false);
      handle.SetParameter(Ids::RotationX, kTick, CQvVukVariant(15.0), false);
    }
  }

  // Changes the stored settings directly, past the menus, to set up a case. The interface has to
  // be named at the call, as in Edit<Point>, because it cannot be deduced from a lambda passed
  // where a std::function is expected.
  template <class I>
  static void Edit(const GUID& box, const GUID& id, const std::function<void(I&)>& edit) {
    Marlo2SDK::CMarloSmartObject handle(box);
    I* tweening = dynamic_cast<I*>(handle.Keyframes()->Keyframe(kTick)->Parameter(id)->Tweening());
    // ASSERT_NE returns from Edit only. The failure is recorded, but the calling test runs on with
    // the settings unchanged.
    ASSERT_NE(nullptr, tweening);
    edit(*tweening);
  }

  // Reads one setting through a fresh handle, so it sees what is stored and not what a menu held.
  // Both the interface and the result type are deduced from the getter: &Point::AutoThreshold
  // selects the point interface.
  template <class T, class I>
  static T Read(const GUID& box, const GUID& id, T (I::*getter)() const) {
    Marlo2SDK::CMarloSmartObject handle(box);
    const I* tweening =
        dynamic_cast<I*>(handle.Keyframes()->Keyframe(kTick)->Parameter(id)->Tweening());
    // ASSERT_NE needs a function returning void, so this one uses EXPECT_NE and falls back to T(),
    // which is 0 or false. The failure is recorded before that value reaches the caller's own
    // comparison.
    EXPECT_NE(nullptr, tweening);
    return tweening != nullptr ? (tweening->*getter)() : T();
  }

  // The first count boxes as new handles. The count may be at most 2, the size of boxes; 1 leaves
  // box B out of the edit.
  Cmd::Handles Handles(int count = 2) const {
    Cmd::Handles handles;
    for (int i = 0; i < count; ++i) {
      handles.emplace_back(Marlo2SDK::Entity(boxes[i], CMarloEntity::Object));
    }
    return handles;
  }

  // Runs a menu with the answers queued; the handles go (and commit) after it.
  int RunPoint(const std::vector<std::wstring>& answers, int count = 1) {
    // All answers are queued before the menu starts, because the menu takes them one by one as it
    // asks.
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    const int result = command.EditPointTweening(Handles(count), kTick, kPointIds);
    // A leftover means the menu ended earlier than the test thinks, and it would also answer the
    // next run's first question. The results the tests expect are 2 when Enter ends the menu after
    // a value was set, 1 when Escape ends it and 0 when Enter ends the real menu with nothing set.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount()) << "answers left over";
    return result;
  }
  int RunReal(const std::vector<std::wstring>& answers, int count = 1) {
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    const int result = command.EditRealTweening(Handles(count), kTick, kRealIds);
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount()) << "answers left over";
    return result;
  }

  // Whether a question of exactly that text was asked.
  static bool Asked(const std::wstring& text) {
    // The whole text is compared, because one menu can be the beginning of another: "Travel
    // MatchInputOutput Incoming" would also be found inside the menu that goes on with Outgoing.
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.text == text) return true;
    }
    return false;
  }

  static std::wstring LastQuestion() {
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    return log.empty() ? std::wstring() : log.back().question.text;
  }

  GUID boxes[2] = {};
  Cmd command;
};

// One row for either menu table. A table fills the setup function of its own kind and leaves the
// other nullptr. A case that needs no setup passes an empty lambda, since calling an empty
// std::function throws.
struct OfferCase {
  const char* name;
  std::function<void(Point&)> point;
  std::function<void(Real&)> real;
  std::vector<std::wstring> answers;
  // The complete question: the prompt, then the options in the order they are offered.
  const wchar_t* offered;
};

TEST_F(AddKeyframeTweening, PointMenusOfferWhatTheSettingsAllow) {
  const auto none = [](Point&) {};
  // The case names give the tangent type numbers: 1 is linear, 2 cardinal, 3 Kochanek-Bartels and
  // 5 step. Type 2 adds Tension to the side menu, type 3 adds Bias and Continuity as well, and
  // types 1 and 5 add nothing.
  const OfferCase cases[] = {
      {"auto threshold on (default): no ease options",
       none,
       nullptr,
       {L"!"},
       L"Tweening settings CurvePath Travel AutoThreshold"},
      {"auto threshold off, match ease on: no ease out",
       [](Point& t) { t.SetAutoThreshold(false); },
       nullptr,
       {L"!"},
       L"Tweening settings CurvePath Travel AutoThreshold MatchEaseInOut EaseIn"},
      {"auto threshold and match ease off",
       [](Point& t) {
         // Each switch hides its own options: auto threshold hides MatchEaseInOut and both eases,
         // while match ease hides EaseOut alone. Both have to be off for the longest main menu.
         t.SetAutoThreshold(false);
         t.SetMatchTravelEaseInOut(false);
       },
       nullptr,
       {L"!"},
       L"Tweening settings CurvePath Travel AutoThreshold MatchEaseInOut EaseIn EaseOut"},
      {"travel matched: no outgoing",
       none,
       nullptr,
       {L"_Travel", L"!"},
       L"Travel MatchInputOutput Incoming"},
      {"travel not matched",
       [](Point& t) { t.SetMatchTravelInputOutput(false); },
       nullptr,
       {L"_Travel", L"!"},
       L"Travel MatchInputOutput Incoming Outgoing"},
      {"curve path not matched",
       [](Point& t) { t.SetMatchCurvePathInputOutput(false); },
       nullptr,
       {L"_CurvePath", L"!"},
       L"CurvePath MatchInputOutput Incoming Outgoing"},
      {"linear: no shape",
       [](Point& t) { t.SetIncomingTravelTangentType(1); },
       nullptr,
       {L"_Travel", L"_Incoming", L"!"},
       L"Incoming TangentType"},
      {"cardinal: tension",
       [](Point& t) { t.SetIncomingTravelTangentType(2); },
       nullptr,
       {L"_Travel", L"_Incoming", L"!"},
       L"Incoming TangentType Tension"},
      {"Kochanek-Bartels: three",
       [](Point& t) {
         // Matching has to go off first, because a matched menu offers no Outgoing to step into.
         t.SetMatchCurvePathInputOutput(false);
         t.SetOutgoingCurvePathTangentType(3);
       },
       nullptr,
       {L"_CurvePath", L"_Outgoing", L"!"},
       L"Outgoing TangentType Tension Bias Continuity"},
      {"step: no shape",
       [](Point& t) { t.SetIncomingCurvePathTangentType(5); },
       nullptr,
       {L"_CurvePath", L"_Incoming", L"!"},
       L"Incoming TangentType"},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Asked searches the whole log, so a question left from an earlier case could satisfy this
    // one.
    orvex::ResetUserInput();
    // All cases share box A, so the four switches go back on before the case applies its own
    // change. Tangent types are not put back; each case that opens an Incoming or Outgoing menu
    // sets the type it needs.
    Edit<Point>(boxes[0], Ids::Translation, [](Point& t) {
      t.SetAutoThreshold(true);
      t.SetMatchTravelEaseInOut(true);
      t.SetMatchTravelInputOutput(true);
      t.SetMatchCurvePathInputOutput(true);
    });
    Edit<Point>(boxes[0], Ids::Translation, c.point);
    // Escape at a side menu goes back to the main menu, which nobody answers.
    EXPECT_EQ(1, RunPoint(c.answers));
    // The last question will not do here: after Escape at a side menu the main menu is asked
    // again, and that would be the last one logged.
    EXPECT_TRUE(Asked(c.offered)) << LastQuestion();
  }
}

TEST_F(AddKeyframeTweening, RealMenusOfferWhatTheSettingsAllow) {
  const auto none = [](Real&) {};
  const OfferCase cases[] = {
      {"defaults: matched, auto threshold",
       nullptr,
       none,
       {L"!"},
       L"Tweening settings MatchInputOutput Incoming AutoThreshold"},
      {"nothing matched, no auto threshold",
       nullptr,
       [](Real& t) {
         // The baseline in the loop turns all three on, so this case turns each one off to bring
         // out every option of the real menu.
         t.SetMatchInputOutput(false);
         t.SetAutoThreshold(false);
         t.SetMatchEaseInOut(false);
       },
       {L"!"},
       L"Tweening settings MatchInputOutput Incoming Outgoing AutoThreshold MatchEaseInOut EaseIn "
       L"EaseOut"},
      {"ease matched: no ease out",
       nullptr,
       [](Real& t) { t.SetAutoThreshold(false); },
       {L"!"},
       L"Tweening settings MatchInputOutput Incoming AutoThreshold MatchEaseInOut EaseIn"},
      {"cardinal: tension",
       nullptr,
       [](Real& t) { t.SetIncomingTangentType(2); },
       {L"_Incoming", L"!"},
       L"Incoming TangentType Tension"},
      {"Kochanek-Bartels: three",
       nullptr,
       [](Real& t) { t.SetIncomingTangentType(3); },
       {L"_Incoming", L"!"},
       L"Incoming TangentType Tension Bias Continuity"},
      {"linear: no shape",
       nullptr,
       [](Real& t) { t.SetIncomingTangentType(1); },
       {L"_Incoming", L"!"},
       L"Incoming TangentType"},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    // As in the point test, the switches are put back before each case, and a case that opens the
    // Incoming menu sets its own tangent type.
    Edit<Real>(boxes[0], Ids::RotationX, [](Real& t) {
      t.SetMatchInputOutput(true);
      t.SetAutoThreshold(true);
      t.SetMatchEaseInOut(true);
    });
    Edit<Real>(boxes[0], Ids::RotationX, c.real);
    EXPECT_EQ(1, RunReal(c.answers));
    // The last question is enough here, unlike in the point menus: Escape at the Incoming menu
    // ends the real menu without asking the main one again.
    EXPECT_EQ(std::wstring(c.offered), LastQuestion());
  }
}

TEST_F(AddKeyframeTweening, OnlyThePointListOffersStep) {
  // The answers walk from the main menu to Travel, its Incoming side and the tangent list. One
  // Enter ends the menu after a tangent type, whereas the limits test queues two after a tension.
  EXPECT_EQ(2, RunPoint({L"_Travel", L"_Incoming", L"_TangentType", L"_TangentType=_Step", L""}));
  EXPECT_EQ(5, Read(boxes[0], Ids::Translation, &Point::IncomingTravelTangentType));

  // The real list refuses step and asks again; Escape then stops.
  host.ClearPrinted();
  EXPECT_EQ(1, RunReal({L"_Incoming", L"_TangentType", L"_TangentType=_Step", L"!"}));
  // The printed text shows that step was refused by name. The result 1 alone would only show that
  // Escape ended the menu.
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"Unknown value of TangentType"))
      << host.Printed();
  // The same path with a type the real list does have, so the refusal above was about step and not
  // about the way the answer is written.
  EXPECT_EQ(2, RunReal({L"_Incoming", L"_TangentType", L"_TangentType=_Linear", L""}));
  EXPECT_EQ(1, Read(boxes[0], Ids::RotationX, &Real::IncomingTangentType));
}

TEST_F(AddKeyframeTweening, ShapeAndEaseValuesOutsideTheirLimitsAreRefused) {
  // Type 3 is one of the types whose side menu offers Tension; without such a type the answer
  // _Tension would have nothing to pick.
  Edit<Point>(boxes[0], Ids::Translation, [](Point& t) { t.SetIncomingCurvePathTangentType(3); });
  host.ClearPrinted();
  // Tension from -1 to 1: the side menu again after it, then back to the main menu.
  EXPECT_EQ(2, RunPoint({L"_CurvePath", L"_Incoming", L"_Tension", L"2", L"-2", L"0.5", L"", L""}));
  // The number is asked again after each refusal: 2 is above 1, -2 is below -1, and 0.5 is stored.
  // The tension of the Incoming side is read back through CurvePathInputTension.
  EXPECT_DOUBLE_EQ(0.5, Read(boxes[0], Ids::Translation, &Point::CurvePathInputTension));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"The number must be at most 1.\n"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"The number must be at least -1.\n"));

  // Ease in from 0 to 1.
  Edit<Real>(boxes[0], Ids::RotationX, [](Real& t) { t.SetAutoThreshold(false); });
  // The tension part has already printed "at most 1", so without clearing, the same check for the
  // ease would pass on the old text.
  host.ClearPrinted();
  // EaseIn is offered because auto threshold was just turned off. 1.5 is over the limit, -0.1 is
  // under it, and 0.25 is kept.
  EXPECT_EQ(2, RunReal({L"_EaseIn", L"1.5", L"-0.1", L"0.25", L""}));
  EXPECT_DOUBLE_EQ(0.25, Read(boxes[0], Ids::RotationX, &Real::EaseIn));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"The number must be at most 1.\n"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"The number must be at least 0.\n"));
}

TEST_F(AddKeyframeTweening, AValueIsWrittenToEveryPickedEntity) {
  // One set of answers serves both boxes. The type is set in a run of its own before the bias,
  // since Bias is offered for Kochanek-Bartels.
  EXPECT_EQ(2, RunReal({L"_Incoming", L"_TangentType", L"_TangentType=_KochanekBartels", L""}, 2));
  EXPECT_EQ(2, RunReal({L"_Incoming", L"_Bias", L"-0.5", L""}, 2));
  for (const GUID& box : boxes) {
    EXPECT_EQ(3, Read(box, Ids::RotationX, &Real::IncomingTangentType));
    EXPECT_DOUBLE_EQ(-0.5, Read(box, Ids::RotationX, &Real::InputBias));
  }
  // Auto threshold is on by default, so picking _Value has to turn it off in both boxes.
  EXPECT_EQ(2, RunPoint({L"_AutoThreshold", L"_Value", L""}, 2));
  for (const GUID& box : boxes) {
    EXPECT_FALSE(Read(box, Ids::Translation, &Point::AutoThreshold));
  }
}

TEST_F(AddKeyframeTweening, DifferingRealSettingsAreMarkedAndPointSettingsAreNot) {
  // The eases differ between the boxes while auto threshold is still on, so the current settings
  // are read whether or not a menu would offer them.
  Edit<Real>(boxes[0], Ids::RotationX, [](Real& t) { t.SetEaseIn(0.2); });
  Edit<Real>(boxes[1], Ids::RotationX, [](Real& t) { t.SetEaseIn(0.4); });
  Edit<Point>(boxes[0], Ids::Translation, [](Point& t) { t.SetTravelEaseIn(0.2); });
  Edit<Point>(boxes[1], Ids::Translation, [](Point& t) { t.SetTravelEaseIn(0.4); });
  std::vector<CQvVukVariant> defaults;
  std::vector<CQvVukVariant> shown;

  Cmd::DefaultRealTweening(defaults);
  command.CurrentRealTweening(Handles(), kTick, kRealIds, shown);
  // Stops the test here if the size is wrong, because the lines below index into the vector.
  ASSERT_EQ(static_cast<std::size_t>(Cmd::kRealSettingCount), shown.size());
  // With 0.2 and 0.4 the real setting is marked as varying and carries the default, not either
  // box's value. The input tension was left alone in both boxes, so it stays unmarked.
  EXPECT_TRUE(shown[Cmd::kEaseIn].Varies());
  EXPECT_DOUBLE_EQ(defaults[Cmd::kEaseIn].AsDouble(), shown[Cmd::kEaseIn].AsDouble());
  EXPECT_FALSE(shown[Cmd::kInputTension].Varies());

  Cmd::DefaultPointTweening(defaults);
  // Takes the same vector again. The size check below holds only if the real settings in it are
  // replaced, not added to.
  command.CurrentPointTweening(Handles(), kTick, kPointIds, shown);
  ASSERT_EQ(static_cast<std::size_t>(Cmd::kPointSettingCount), shown.size());
  // The same 0.2 and 0.4 in the point settings give the plain default with no mark, so the caller
  // cannot tell from it that the boxes differ.
  EXPECT_FALSE(shown[Cmd::kTravelEaseIn].Varies());
  EXPECT_EQ(defaults[Cmd::kTravelEaseIn], shown[Cmd::kTravelEaseIn]);

  // One entity: its own value.
  command.CurrentPointTweening(Handles(1), kTick, kPointIds, shown);
  EXPECT_DOUBLE_EQ(0.2, shown[Cmd::kTravelEaseIn].AsDouble());
}

TEST_F(AddKeyframeTweening, EnterAtATangentMenuEndsTheRealMenuAndReturnsToThePointMainMenu) {
  // Enter at the Incoming menu ends the real menu at once, so no further answer is queued.
  EXPECT_EQ(0, RunReal({L"_Incoming", L""}));
  // In the point menu the same Enter leads back to the main menu, past the Travel menu, and the
  // extra Escape is what ends it.
  EXPECT_EQ(1, RunPoint({L"_Travel", L"_Incoming", L"", L"!"}));
  EXPECT_EQ(L"Tweening settings CurvePath Travel AutoThreshold", LastQuestion());
}

}  // namespace
