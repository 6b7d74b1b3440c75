// The object flag commands as a script drives them: the prompt's default
// from the animated objects (common, varies, none animated), what On, Off,
// Toggle, Enter and cancel write to every picked object, and the pivot path's
// points question.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <win32/UserInput.h>

#include <memory>
#include <string>
#include <vector>

#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloObjectFlagCmds.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectProperties;
using marloui_testing::CommandIdentity;

// One member of the family as the tests see it.
struct Member {
  // Points at a command the fixture owns, so a row is good only while the test that asked for it
  // runs.
  CMarloCommand* command;
  // The getter and setter are member pointers, which lets one test body drive each flag through
  // the same interface.
  bool (IMarloObjectProperties::*get)() const;
  void (IMarloObjectProperties::*set)(bool);
  // Prompt and the default's texts: none animated, varies, all on, all off.
  int prompt;
  // These four are string ids. Only the pivot lock has a text of its own for none animated (6700
  // against 6702); the other rows repeat the id of all on, so there the prompt alone can't tell
  // the two states apart.
  int noneAnimated;
  int varies;
  int allOn;
  int allOff;
  // What an object without animation reads.
  bool unanimated;
};

// A picked object's state before and after: on, off, or (before only) not
// animated.
enum State { Off = 0, On = 1, NotAnimated = 2 };

// Looks the text up without the second argument, so it follows the UI language, as the prompts
// under test do. The English option names are looked up separately with that argument set to true.
std::wstring Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide(); }

// The commands are members and gtest builds a new fixture for each test, so command objects and
// the box counter start fresh in each test. Within one test they are shared by all its cases.
class TransformCommandsFlags : public marloui_testing::UiCommandTest {
 protected:
  // Columns follow the order of Member: command, getter, setter, prompt, none animated, varies,
  // all on, all off, unanimated. Only the pivot path reads false on an object without animation.
  std::vector<Member> Members() {
    return {
        {&lockPivot, &IMarloObjectProperties::LockedToPivot,
         &IMarloObjectProperties::SetLockedToPivot, 6703, 6700, 6701, 6702, 6704, true},
        {&tweening3d, &IMarloObjectProperties::Tweening3dEnabled,
         &IMarloObjectProperties::SetTweening3dEnabled, 12203, 12201, 12202, 12201, 12204, true},
        {&enable, &IMarloObjectProperties::Enabled, &IMarloObjectProperties::SetEnabled, 6902, 6900,
         6901, 6900, 6903, true},
        {&showPivot, &IMarloObjectProperties::ShowPivot, &IMarloObjectProperties::SetShowPivot,
         5802, 5800, 5801, 5800, 5803, true},
        {&showPivotPath, &IMarloObjectProperties::ShowPivotPath,
         &IMarloObjectProperties::SetShowPivotPath, 5702, 5700, 5701, 5700, 5703, false},
    };
  }

  // New boxes, selected alone, in the states given; their ids (a refresh of
  // the scene may replace the host's objects).
  std::vector<GUID> Objects(const std::vector<State>& states,
                                           void (IMarloObjectProperties::*set)(bool)) {
    // Boxes of earlier calls stay in the document. Without this they would still be selected, and
    // the next command would count them in its default and write to them.
    host.Doc().UnselectAll();
    std::vector<GUID> objects;
    for (State state : states) {
      // The position uses the counter before the increment and the name uses it after: the first
      // box is Box1 at x = 0, the second Box2 at x = 4. Boxes are 2 wide, so a gap of 2 stays
      // between neighbours.
      const double x = 4.0 * static_cast<double>(m_made++);
      const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 2, 2, 2),
                                            (L"Box" + std::to_wstring(m_made)).c_str());
      // A NotAnimated box must not go through the setter, not even to write off, because a write
      // animates the object.
      if (state != NotAnimated) {
        CMarloSmartObject handle(box);
        EXPECT_TRUE(handle.Animate());
        (handle.ObjectProperties()->*set)(state == On);
      }
      box->Select(true);
      objects.push_back(box->ModelObjectId());
    }
    return objects;
  }

  // Opens a new handle from each id rather than keeping those used for the setup. Values come back
  // in the order of the ids, so a test can compare them position by position with its table.
  static std::vector<bool> Read(const std::vector<GUID>& objects,
                                bool (IMarloObjectProperties::*get)() const) {
    std::vector<bool> values;
    for (const GUID& object : objects) {
      CMarloSmartObject handle(object);
      values.push_back((handle.ObjectProperties()->*get)());
    }
    return values;
  }

  // Needed beside Read, since a value doesn't show where it comes from: an untouched object reads
  // true for the pivot lock, just like one that was written on.
  static std::vector<bool> Animated(const std::vector<GUID>& objects) {
    std::vector<bool> animated;
    for (const GUID& object : objects)
      animated.push_back(CMarloSmartObject(object).IsAnimated());
    return animated;
  }

  // The option questions the run asked, by their text.
  static std::vector<std::wstring> OptionQuestions() {
    // Reads the whole log, so a test that compares the result exactly has to reset the user input
    // before its run.
    std::vector<std::wstring> asked;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      // Questions of other kinds, such as a pick of objects, are left out, so they don't disturb
      // the expected list.
      if (record.question.kind == orvex::UserQuestionKind::Option)
        asked.push_back(record.question.text);
    }
    return asked;
  }

  // The question as the member asks it with that default text.
  static std::wstring Question(int prompt, int defaultText, bool points = false) {
    // The prompt and default are localized, the option names are fixed. Question(5702, 5701, true)
    // gives the text of 5702, the text of 5701 in angle brackets, then On Off Toggle Points.
    std::wstring text = Text(prompt) + L" <" + Text(defaultText) + L"> On Off Toggle";
    if (points) text += L" Points";
    return text;
  }

  CMarloObjectLockPivotCmd lockPivot;
  CMarloObjectEnable3dTweeningCmd tweening3d;
  CMarloObjectEnableCmd enable;
  CMarloObjectShowPivotCmd showPivot;
  CMarloObjectShowPivotPathCmd showPivotPath;

 private:
  // Counts the boxes over the whole test and is not reset by Objects, which keeps names and places
  // distinct when a test calls it in a loop.
  int m_made = 0;
};

TEST_F(TransformCommandsFlags, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const CommandIdentity identities[] = {
      {&lockPivot,
       L"MarloPivotLock",
       6706,
       L"IDH_MarloPivotLock_command.htm",
       {0x9048FA39, 0x01A3, 0x47CA, {0x92, 0x07, 0x45, 0x45, 0x1C, 0x4F, 0xAD, 0x05}}},
      {&tweening3d,
       L"MarloObjectEnable3dTweening",
       12200,
       L"object_properties.htm#MarloObjectEnable3DTweening_command",
       {0x5B2269B1, 0x4246, 0x44F6, {0x84, 0x9D, 0x68, 0x7C, 0x87, 0x96, 0x46, 0xC2}}},
      {&enable,
       L"MarloEnableObject",
       6905,
       L"object_properties.htm#MarloEnableObject_command",
       {0x90D8F9B8, 0x8FF9, 0x4F7D, {0x88, 0x79, 0x62, 0xAC, 0xCB, 0x64, 0x0C, 0xA9}}},
      {&showPivot,
       L"MarloPivotDisplay",
       5805,
       L"document_properties.htm#MarloPivotDisplay_command",
       {0x95CB220B, 0x8BC0, 0x41D9, {0x8B, 0x12, 0x29, 0x9D, 0x48, 0x65, 0x24, 0xC0}}},
      {&showPivotPath,
       L"MarloShowPivotPath",
       5707,
       L"object_properties.htm#MarloShowPivotPath_command",
       {0x725054F6, 0x215C, 0x48D7, {0x83, 0xB9, 0xDC, 0x82, 0x4A, 0x67, 0x3B, 0xAF}}},
  };
  // The expected values above are literals and not read from the commands, so a changed name,
  // topic or GUID fails here.
  for (const CommandIdentity& identity : identities)
    marloui_testing::ExpectCommandIdentity(identity);
}

TEST_F(TransformCommandsFlags, ScriptsGiveTheEnglishOptionNames) {
  // Scripts depend on these names, whatever the UI language.
  struct Case {
    int id;
    const wchar_t* english;
  };
  const Case cases[] = {
      {6702, L"On"},     {6704, L"Off"},     {6705, L"Toggle"}, {12201, L"On"},
      {12204, L"Off"},   {12205, L"Toggle"}, {6900, L"On"},     {6903, L"Off"},
      {6904, L"Toggle"}, {5800, L"On"},      {5803, L"Off"},    {5804, L"Toggle"},
      {5700, L"On"},     {5703, L"Off"},     {5704, L"Toggle"}, {5705, L"Points"},
  };
  for (const Case& c : cases) {
    // Puts the string id into the failure message, as several ids share the same English word.
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(c.english, MarloUI().LocalizedString(static_cast<UINT>(c.id), true).AsWide());
  }
  // The prompts and the default texts say something.
  for (int id : {6700, 6701, 6703, 12202, 12203, 6901, 6902, 5801, 5802, 5701, 5702, 5706})
    EXPECT_NE(0, MarloUI().LocalizedString(static_cast<UINT>(id)).Length()) << id;
}

// Every member, one table: the picked objects' states, the answer, the
// default the prompt showed, and the states afterwards.
TEST_F(TransformCommandsFlags, TheDefaultComesFromTheAnimatedObjectsAndOptionsWriteEveryObject) {
  // The order matters: a value is used as an index into the shown array in the loop below, so
  // AllOff (3) must pick member.allOff.
  enum Shown { NoneAnimated, Varies, AllOn, AllOff };
  struct Case {
    const char* name;
    // Must have as many entries as after, since the loop walks both with one index.
    std::vector<State> before;
    const wchar_t* answer;
    Shown shown;
    std::vector<bool> after;
    // Whether the objects were written (a written object is animated).
    bool written = true;
    // Only the cancel case differs. It needs its own expectation because a cancelled run leaves
    // the objects just as an Enter on varying ones does.
    COrvexCommand::result result = COrvexCommand::success;
  };
  const Case cases[] = {
      {"on, off, on: Enter writes nothing",
       {On, Off, On},
       L"_Enter",
       Varies,
       {true, false, true},
       false},
      {"on, off, on: On", {On, Off, On}, L"_On", Varies, {true, true, true}},
      {"on, off, on: Off", {On, Off, On}, L"_Off", Varies, {false, false, false}},
      {"on, off, on: Toggle", {On, Off, On}, L"_Toggle", Varies, {false, true, false}},
      {"all on: Enter", {On, On}, L"_Enter", AllOn, {true, true}},
      {"all off: Enter", {Off, Off}, L"_Enter", AllOff, {false, false}},
      {"all off: Toggle", {Off, Off}, L"_Toggle", AllOff, {true, true}},
      {"all off: On", {Off, Off}, L"_On", AllOff, {true, true}},
      {"an object not animated has no say", {Off, NotAnimated}, L"_Enter", AllOff, {false, false}},
      {"none animated: Enter writes on",
       {NotAnimated, NotAnimated},
       L"_Enter",
       NoneAnimated,
       {true, true}},
      {"none animated: Off", {NotAnimated, NotAnimated}, L"_Off", NoneAnimated, {false, false}},
      {"cancel writes nothing",
       {On, Off, NotAnimated},
       L"!",
       Varies,
       {true, false, true},
       false,
       COrvexCommand::cancel},
  };
  // Runs every case for every member in one document, so each round makes its own boxes and resets
  // the answers.
  for (const Member& member : Members()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << member.command->EnglishCommandName() << ": " << c.name);
      const std::vector<GUID> objects = Objects(c.before, member.set);
      orvex::ResetUserInput();
      orvex::QueueUserTextAnswer(c.answer);
      // Calls Run directly to see the command's own result. The boxes are already selected, so the
      // option is the one thing left to answer.
      EXPECT_EQ(c.result, member.command->Run(COrvexCommandContext(OrvexApp().ActiveDoc(),
                                                                   COrvexCommandContext::script)))
          << host.Printed();
      // An answer left in the queue would mean the command ended without asking for it.
      EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
      const int shown[] = {member.noneAnimated, member.varies, member.allOn, member.allOff};
      // Of the five commands only the pivot path offers Points in its question.
      const bool points = member.command == &showPivotPath;
      EXPECT_EQ(std::vector<std::wstring>{Question(member.prompt, shown[c.shown], points)},
                OptionQuestions());
      // An object that was not animated reads the default where nothing was
      // written to it; the core animates an object that is written.
      std::vector<bool> after = c.after;
      std::vector<bool> animated;
      // For the cancel case, on, off and not animated with nothing written give animated true,
      // true, false. The third expected value is then replaced by what the member reads without
      // animation: true for the pivot lock, false for the pivot path.
      for (std::size_t i = 0; i < c.before.size(); ++i) {
        animated.push_back(c.before[i] != NotAnimated || c.written);
        if (!animated.back()) after[i] = member.unanimated;
      }
      EXPECT_EQ(after, Read(objects, member.get));
      EXPECT_EQ(animated, Animated(objects));
    }
  }
}

TEST_F(TransformCommandsFlags, ObjectsArePickedByNameWithoutASelection) {
  const std::vector<GUID> objects =
      Objects({On, On}, &IMarloObjectProperties::SetShowPivot);
  // With no selection left the command has to ask for objects, which the script answers by name.
  host.Doc().UnselectAll();
  // Box2 is the second object made, as the counter starts anew in this test. The first _Enter ends
  // the picking and _Off answers the option.
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloPivotDisplay Box2 _Enter _Off", 0))
      << host.Printed();
  // Box1 keeps its value although it is animated too: only picked objects are written.
  EXPECT_EQ((std::vector<bool>{true, false}), Read(objects, &IMarloObjectProperties::ShowPivot));
  // Nothing picked: cancel.
  EXPECT_EQ(COrvexApp::script_failed, OrvexApp().RunScriptEx(L"-_MarloPivotDisplay _Enter", 0));
}

TEST_F(TransformCommandsFlags, ThePointsOptionAsksThePointsOnceAndLeavesThePath) {
  struct Case {
    const char* name;
    std::vector<bool> pointsBefore;
    const wchar_t* answer;
    // The string id of the default text in the points question: 5701 when the points vary, 5703
    // when all are off.
    int pointsDefault;
    std::vector<bool> pointsAfter;
  };
  const Case cases[] = {
      {"varying points: On", {true, false, true}, L"_On", 5701, {true, true, true}},
      {"varying points: Enter", {true, false, true}, L"_Enter", 5701, {true, false, true}},
      {"varying points: Toggle", {true, false, true}, L"_Toggle", 5701, {false, true, false}},
      {"all off: Enter", {false, false, false}, L"_Enter", 5703, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The path on, off, on: the main question varies and stays as it is.
    const std::vector<GUID> objects =
        Objects({On, Off, On}, &IMarloObjectProperties::SetShowPivotPath);
    // Objects sets one flag only, so the points are written here, apart from the path.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      CMarloSmartObject handle(objects[i]);
      handle.ObjectProperties()->SetShowPivotPathPoints(c.pointsBefore[i]);
    }
    orvex::ResetUserInput();
    // The queue is answered in order: the first answer chooses Points in the main question, the
    // second belongs to the points question.
    orvex::QueueUserTextAnswer(L"_Points");
    orvex::QueueUserTextAnswer(c.answer);
    EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_MarloShowPivotPath", 0))
        << host.Printed();
    const std::wstring pointsQuestion =
        Text(5706) + L" <" + Text(c.pointsDefault) + L"> On Off Toggle";
    // An exact list of two: the main question doesn't come back after the points are answered.
    EXPECT_EQ((std::vector<std::wstring>{Question(5702, 5701, true), pointsQuestion}),
              OptionQuestions());
    EXPECT_EQ(c.pointsAfter, Read(objects, &IMarloObjectProperties::ShowPivotPathPoints));
    // The path still varies, so the answer to the points question went to the points alone.
    EXPECT_EQ((std::vector<bool>{true, false, true}),
              Read(objects, &IMarloObjectProperties::ShowPivotPath));
  }
}

TEST_F(TransformCommandsFlags, AskNoRefreshAndMakeOneUndoStep) {
  const std::vector<GUID> objects =
      Objects({On, On, On}, &IMarloObjectProperties::SetLockedToPivot);
  // Adds performed and deferred redraws, so a refresh that is only put off counts as well. Both
  // baselines are taken after the boxes are made, which leaves the setup out of the differences.
  const int redrawsBefore = host.Doc().RedrawCount() + host.Doc().DeferredRedrawCount();
  const int recordsBefore = host.Doc().UndoRecordCount();
  orvex::QueueUserTextAnswer(L"_Off");
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_MarloPivotLock", 0));
  EXPECT_EQ((std::vector<bool>{false, false, false}),
            Read(objects, &IMarloObjectProperties::LockedToPivot));
  EXPECT_EQ(redrawsBefore, host.Doc().RedrawCount() + host.Doc().DeferredRedrawCount());
  // The handles' commits go into the command's own step, named after it.
  EXPECT_EQ(recordsBefore + 1, host.Doc().UndoRecordCount());
  EXPECT_STREQ(L"MarloPivotLock", host.Doc().NewestUndoRecordName());
  // A single undo has to bring back all three objects. The assertion stops the test if it fails,
  // since the values read next would say nothing about the undo.
  ASSERT_TRUE(host.Doc().Undo());
  EXPECT_EQ((std::vector<bool>{true, true, true}),
            Read(objects, &IMarloObjectProperties::LockedToPivot));
}

}  // namespace
