// The object getter's prompt: one given by the command is asked as it is;
// without one the getter says what it asks for. The selection a pick leaves:
// the picked objects alone without pre-selection, untouched otherwise.

#include <COrvexApp.h>
#include <COrvexGet.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "TestCommands.h"

namespace {

using host_test::TestCommand;

constexpr GUID kObjectCommandId = {0x5C41D7E0, 0x33AA, 0x4B1C, {0x8D, 0x01, 0, 0, 0, 0, 0, 0x62}};

TEST(ObjectGetter, AsksWithItsPromptOrSaysWhatItAsksFor) {
  orvex::testing::OrvexHostFixture host;
  host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Crate");
  struct Case {
    const wchar_t* prompt;
    int maximum;
    std::wstring asked;
  };
  // A prompt from the command is asked word for word. Without one, a maximum of 1 gives the
  // singular, and 0, which sets no upper limit, gives the plural.
  const Case cases[] = {
      {L"Object to key", 1, L"Object to key"},
      {nullptr, 1, L"Select object"},
      {nullptr, 0, L"Select objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "asked " << c.asked.c_str());
    // Each case has to start with no answers and no questions left over, because front() below
    // reads the oldest question.
    orvex::ResetUserInput();
    COrvexGet::result answer = COrvexGet::no_result;
    TestCommand command(kObjectCommandId, L"TestPickObject", [&](const COrvexCommandContext&) {
      COrvexGetObject get;
      if (c.prompt != nullptr) get.SetCommandPrompt(c.prompt);
      answer = get.GetObjects(1, c.maximum);
      return COrvexCommand::success;
    });
    // The answers come from the person, whose questions the log keeps.
    orvex::QueueUserTextAnswer(L"Crate");
    // Enter ends the pick in the case without an upper limit.
    orvex::QueueUserTextAnswer(L"");
    OrvexApp().RunScript(L"_TestPickObject", 0);
    EXPECT_EQ(COrvexGet::object, answer);
    // Calling front() on an empty list is undefined, so the test stops here if nothing was asked.
    ASSERT_FALSE(orvex::UserInputLog().empty());
    EXPECT_EQ(c.asked, orvex::UserInputLog().front().question.text);
  }
  orvex::ResetUserInput();
}

TEST(ObjectGetter, APickWithoutPreselectionLeavesOnlyThePickedObjectsSelected) {
  orvex::testing::OrvexHostFixture host;
  const COrvexObject* boxes[] = {
      host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"A"),
      host.AddBox(XG_3dPoint(2, 0, 0), XG_3dPoint(3, 1, 1), L"B"),
      host.AddBox(XG_3dPoint(4, 0, 0), XG_3dPoint(5, 1, 1), L"C"),
  };
  struct Case {
    const char* name;
    bool preselect;
    int maximum;
    std::vector<std::wstring> answers;  // none: the person cancels
    COrvexGet::result result;
    std::string selected;               // after the command, of A, B and C
  };
  // Without pre-selection a pick replaces the selection of A and B: picking C leaves C, and
  // picking A drops B. A cancelled pick leaves both as they were. With pre-selection they are the
  // answer themselves, so no word is needed.
  const Case cases[] = {
      {"another object", false, 1, {L"C"}, COrvexGet::object, "C"},
      {"one of the selected", false, 1, {L"A"}, COrvexGet::object, "A"},
      {"several, then Enter", false, 0, {L"B", L"C", L""}, COrvexGet::object, "BC"},
      {"cancelled", false, 1, {}, COrvexGet::cancel, "AB"},
      {"the selection taken", true, 0, {}, COrvexGet::object, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    // A and B are selected afresh for each case, since the case before may have left other boxes
    // selected.
    host.Doc().UnselectAll();
    boxes[0]->Select(true);
    boxes[1]->Select(true);
    COrvexGet::result answer = COrvexGet::no_result;
    TestCommand command(kObjectCommandId, L"TestPickObject", [&](const COrvexCommandContext&) {
      COrvexGetObject get;
      get.EnablePreSelect(c.preselect);
      answer = get.GetObjects(1, c.maximum);
      return COrvexCommand::success;
    });
    // An empty list queues nothing. Without pre-selection the getter then has no answer to take,
    // and the pick ends as cancelled.
    for (const std::wstring& text : c.answers) orvex::QueueUserTextAnswer(text);
    OrvexApp().RunScript(L"_TestPickObject", 0);
    EXPECT_EQ(c.result, answer);
    std::string selected;
    // Index 0 is A, 1 is B and 2 is C, so the letters come out in that order whatever the order of
    // picking.
    for (int i = 0; i < 3; ++i)
      if (boxes[i]->IsSelected()) selected += static_cast<char>('A' + i);
    EXPECT_EQ(c.selected, selected);
  }
  orvex::ResetUserInput();
}

}  // namespace
