// MarloAnimateEntity and MarloRemoveAllEntityAnimation run by the host with
// scripted answers: the toggle starts at the first entity's state (mixed
// picks say so), applies to every picked entity, takes only the active
// animation set's data away, while removing all animation takes every set's.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "CMarloEntity.h"
#include "UiCommandFixture.h"
#include "commands/CMarloEntityAnimationCmds.h"
#include "commands/MarloCommandTable.h"

namespace {

using Marlo2SDK::CMarloEntity;

// Opens a new entity object on each call, so the answer is the stored state under whichever
// animation set is active at that moment. An entity that can't be opened reads as not animated, so
// a false result alone does not prove that the entity exists.
bool IsAnimated(const GUID& id, CMarloEntity::eEntityType kind) {
  const std::unique_ptr<CMarloEntity> entity(Marlo2SDK::Entity(id, kind));
  return entity != nullptr && entity->IsAnimated();
}

// The ASSERT returns from this helper only; the calling test carries on after the recorded
// failure.
void Animate(const GUID& id, CMarloEntity::eEntityType kind) {
  const std::unique_ptr<CMarloEntity> entity(Marlo2SDK::Entity(id, kind));
  ASSERT_NE(nullptr, entity);
  EXPECT_TRUE(entity->Animate());
}

// The set is activated through a temporary object, yet it stays active for entities opened later.
// Tests rely on this to switch the set that IsAnimated reads.
void Activate(const GUID& set) {
  Marlo2SDK::CMarloAnimations animations;
  animations.SetActiveAnimation(set);
}

// Gives each test three named boxes and two animation sets, with both commands run through the
// same scripted path.
class EntityAnimationCommands : public marloui_testing::UiCommandTest {
 protected:
  EntityAnimationCommands() {
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
      // Spaces the boxes by the count so far: x runs 0 to 1, 3 to 4 and 6 to 7, so no two touch.
      const double x = 3.0 * static_cast<double>(ids_.size());
      ids_.push_back(
          host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1), name)->ModelObjectId());
    }
    Marlo2SDK::CMarloAnimations animations;
    // Read before the second set is added, so this is the set that was active at the start.
    first_ = animations.ActiveAnimation();
    second_ = animations.AddAnimation(L"Second", GUID());
  }

  // Runs the command in its scripted form with the answers queued; the
  // command's result.
  COrvexCommand::result Run(COrvexCommand& command, const std::vector<std::wstring>& answers) {
    // Resetting first means the count checked after the run concerns this run's answers only.
    orvex::ResetUserInput();
    host.ClearPrinted();
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::script);
    const COrvexCommand::result result = OrvexApp().RunCommand(command, context);
    // Every answer must be used up; a leftover means the command asked fewer questions than the
    // script expected.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
    return result;
  }

  // One flag per box in the order A, B, C, for the active set only, so it compares directly with a
  // literal vector.
  std::vector<bool> Animated() const {
    std::vector<bool> animated;
    for (const GUID& id : ids_) animated.push_back(IsAnimated(id, CMarloEntity::Object));
    return animated;
  }

  // The prompt of the toggle question: the last question asked.
  static std::wstring LastPrompt() {
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    return log.empty() ? std::wstring() : log.back().question.text;
  }

  CMarloAnimateEntityCmd animate_;
  CMarloEntityDestroyDataCmd destroy_;
  std::vector<GUID> ids_;
  GUID first_{}, second_{};
};

TEST_F(EntityAnimationCommands, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  // The ids are spelled out here rather than taken from the commands, so a changed id fails the
  // test.
  const GUID animateId = {
      0xF2E2BF69, 0xB30B, 0x4908, {0x9A, 0x2E, 0xD7, 0x41, 0x96, 0x4D, 0xB4, 0x1B}};
  const GUID destroyId = {
      0x43D55936, 0xA472, 0x42AD, {0xBA, 0x24, 0x13, 0x1A, 0x27, 0xB2, 0x88, 0x3B}};
  EXPECT_TRUE(IsEqualGUID(animateId, animate_.CommandGuid()));
  EXPECT_TRUE(IsEqualGUID(destroyId, destroy_.CommandGuid()));
  EXPECT_STREQ(L"MarloAnimateEntity", animate_.LocalCommandName());
  EXPECT_STREQ(L"MarloRemoveAllEntityAnimation", destroy_.LocalCommandName());
  EXPECT_STREQ(L"IDH_MarloAbout_command.htm", animate_.HelpTopic().AsWide());
  EXPECT_STREQ(L"IDH_MarloAbout_command.htm", destroy_.HelpTopic().AsWide());

  const MarloCommandRow* rows = MarloCommandTable();
  int found = 0;
  for (int i = 0; i < kMarloCommandCount; ++i) {
    const std::wstring name = rows[i].englishName;
    if (name != L"MarloAnimateEntity" && name != L"MarloRemoveAllEntityAnimation") continue;
    ++found;
    ASSERT_NE(nullptr, rows[i].make);
    const std::unique_ptr<COrvexCommand> made(rows[i].make());
    EXPECT_STREQ(name.c_str(), made->EnglishCommandName());
  }
  // Without this count the loop would pass even if neither name were in the table.
  EXPECT_EQ(2, found);
  // What scripts type, whatever the UI language.
  EXPECT_STREQ(L"Animated", MarloUI().LocalizedString(13701, true).AsWide());
}

TEST_F(EntityAnimationCommands, TheToggleStartsAtTheFirstEntitysStateAndAppliesToAll) {
  struct Case {
    const char* what;
    std::vector<bool> before;
    std::vector<std::wstring> answers;
    // The toggle as the prompt shows it.
    std::wstring shown;
    std::vector<bool> after;
  };
  // clang-format off
  const Case cases[] = {
      {"all animated, Enter keeps them", {true, true, true}, {L"_Enter"}, L"Animated=Yes",
       {true, true, true}},
      {"all animated, the toggle takes them out", {true, true, true}, {L"_Animated"},
       L"Animated=Yes", {false, false, false}},
      {"none animated, the toggle animates them", {false, false, false}, {L"_Animated"},
       L"Animated=No", {true, true, true}},
      {"none animated, set to yes", {false, false, false}, {L"_Animated=_Yes"}, L"Animated=No",
       {true, true, true}},
      {"mixed, Enter gives all the first's state", {true, false, true}, {L"_Enter"},
       L"Animated=Yes", {true, true, true}},
      {"mixed from an unanimated first", {false, true, true}, {L"_Enter"}, L"Animated=No",
       {false, false, false}},
      {"a cancel changes nothing", {false, true, false}, {L"!"}, L"Animated=No",
       {false, true, false}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The boxes are shared by all the cases, so each case sets both states explicitly instead of
    // relying on what the previous one left behind.
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      const std::unique_ptr<CMarloEntity> entity(Marlo2SDK::Entity(ids_[i], CMarloEntity::Object));
      if (c.before[i])
        entity->Animate();
      else
        entity->DestroyAnimation(true);
    }
    // Stops here if the setup did not take, since the results below would then mean nothing.
    ASSERT_EQ(c.before, Animated());
    // The kind comes first, then the three picks and an Enter that ends picking; the case's own
    // answers go to the toggle question after that.
    std::vector<std::wstring> answers = {L"_Object", L"A", L"B", L"C", L"_Enter"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    // A cancel at the toggle still ends the command as done.
    EXPECT_EQ(COrvexCommand::success, Run(animate_, answers));
    EXPECT_EQ(c.after, Animated());
    const std::wstring prompt = LastPrompt();
    EXPECT_EQ(0u, prompt.find(L"Animate the entities")) << prompt;
    EXPECT_NE(std::wstring::npos, prompt.find(c.shown)) << prompt;
    // Compares the states with a vector of the same length filled with the first one. {true,
    // false, true} differs from {true, true, true}, so it is mixed; {false, false, false} equals
    // its fill, so it is not.
    const bool mixed = c.before != std::vector<bool>(c.before.size(), c.before.front());
    EXPECT_EQ(mixed, prompt.find(L"<Mixed>") != std::wstring::npos) << prompt;
  }
}

TEST_F(EntityAnimationCommands, NoPickIsACancel) {
  EXPECT_EQ(COrvexCommand::cancel, Run(animate_, {L"!"}));
  // Here the cancel comes after the kind is chosen, at the pick itself.
  EXPECT_EQ(COrvexCommand::cancel, Run(destroy_, {L"_Object", L"!"}));
  // The kind menu has no All here.
  EXPECT_EQ(COrvexCommand::cancel, Run(animate_, {L"_All"}));

  // The document closed while the pick waited: the objects picked went
  // with it, and the pick is cancelled.
  const orvex::VirtualClockScope clock;
  // Keeps the serial number, not the pointer, because the document is gone by the time it is
  // looked up again.
  const unsigned int closing = OrvexApp().NewDocument()->RuntimeSerialNumber();
  ASSERT_NE(nullptr, host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"D"));
  // Due at 5, inside the pause of 20, so the document closes while the pick is still waiting. The
  // timer is killed first because a Windows timer repeats, and a second tick would close another
  // document.
  ASSERT_NE(0u, SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR timer, DWORD) {
              KillTimer(nullptr, timer);
              OrvexApp().CloseDocument(OrvexApp().ActiveDoc());
            }));
  EXPECT_EQ(COrvexCommand::cancel, Run(animate_, {L"_Object", L"D", L"<pause 20>", L"_Enter"}));
  EXPECT_EQ(nullptr, OrvexApp().GetDocument(closing));
}

TEST_F(EntityAnimationCommands, ToggledOffOnlyTheActiveSetsDataGoesAndRemoveAllTakesEverySets) {
  // A and B animated in both sets, C in none.
  for (const GUID& set : {second_, first_}) {
    // The second set is handled first so that the loop ends with first_ active, which the checks
    // and the toggle below depend on.
    Activate(set);
    Animate(ids_[0], CMarloEntity::Object);
    Animate(ids_[1], CMarloEntity::Object);
  }
  ASSERT_EQ((std::vector<bool>{true, true, false}), Animated());

  EXPECT_EQ(COrvexCommand::success, Run(animate_, {L"_Object", L"A", L"_Enter", L"_Animated=_No"}));
  EXPECT_EQ((std::vector<bool>{false, true, false}), Animated());
  Activate(second_);
  // A is still animated here: the toggle ran with first_ active and left this set's data alone.
  EXPECT_EQ((std::vector<bool>{true, true, false}), Animated());

  // Runs with second_ active. C has no animation in either set, and picking it does not stop the
  // command from succeeding.
  EXPECT_EQ(COrvexCommand::success, Run(destroy_, {L"_Object", L"B", L"C", L"_Enter"}));
  EXPECT_EQ((std::vector<bool>{true, false, false}), Animated());
  Activate(first_);
  // B was animated in this set too and has lost it, although the set was not active during the
  // removal. A had already lost its data here to the toggle.
  EXPECT_EQ((std::vector<bool>{false, false, false}), Animated());
}

TEST_F(EntityAnimationCommands, AScriptKeysALayerAndTheDocumentByTheirOptionNames) {
  const int walls = host.AddLayer(L"Walls");
  const GUID wallsId = host.Doc().LayerTable()[walls].Id();
  orvex::ResetUserInput();
  // The new layer starts unanimated, so the bare option flips No to Yes.
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloAnimateEntity _Layer Walls _Animated", 0));
  EXPECT_TRUE(IsAnimated(wallsId, CMarloEntity::Layer));
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloRemoveAllEntityAnimation _Layer Walls", 0));
  // The earlier true result for the same layer shows that it can be opened, so false here means
  // the animation was removed.
  EXPECT_FALSE(IsAnimated(wallsId, CMarloEntity::Layer));
}

}  // namespace
