#pragma once

// The commands' cases: the UI plug-in object alive with its manager not
// initialised, since the commands need the UI's texts and not its windows.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexView.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "UiManagerFixture.h"
#include "commands/CMarloCommand.h"
#include "commands/MarloCommandTable.h"

namespace marloui_testing {

class UiCommandTest : public UiManagerTest {
 protected:
  UiCommandTest() : UiManagerTest(false) {}
};

// A command run on the active document the two ways a person gives it
// answers, each with the answers of earlier runs dropped; fixtures take
// these as their own.
class CommandRuns {
 protected:
  // Runs the command from a script with the words queued as the person's
  // answers; every word must be taken.
  static COrvexCommand::result RunScripted(COrvexCommand& command,
                                           const std::vector<std::wstring>& words) {
    orvex::ResetUserInput();
    for (const std::wstring& word : words) orvex::QueueUserTextAnswer(word);
    const COrvexCommand::result result =
        command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::script));
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount()) << "answers left over";
    return result;
  }

  // Runs the command as a person does, with the dialog's actions.
  static COrvexCommand::result RunInteractive(COrvexCommand& command,
                                              const orvex::UserDialogActions& actions) {
    orvex::ResetUserInput();
    orvex::QueueUserDialogActions(actions);
    return command.Run(
        COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::interactive));
  }
};

// Cases of commands that ask for points in the active view: the scripted
// answers start empty and are dropped after each case.
class UiPointCommandTest : public UiCommandTest {
 protected:
  void SetUp() override {
    UiCommandTest::SetUp();
    orvex::ResetUserInput();
  }
  void TearDown() override {
    orvex::ResetUserInput();
    UiCommandTest::TearDown();
  }

  // The active view's pixel of a world point, "x,y", as a point answer
  // (<move X,Y>, <click X,Y>) takes it.
  std::wstring Pixel(const XG_3dPoint& world) const {
    const XG_3dPoint screen = OrvexApp().ActiveView()->ActiveViewport().WorldToScreen(world);
    return std::to_wstring(static_cast<int>(std::floor(screen.x))) + L"," +
           std::to_wstring(static_cast<int>(std::floor(screen.y)));
  }
};

// What a command says of itself, and its one row of the command table.
template <class Command>
struct CommandIdentityOf {
  Command* command;
  const wchar_t* name;
  int textId;
  const wchar_t* topic;
  GUID id;
};
using CommandIdentity = CommandIdentityOf<CMarloCommand>;
using ScriptCommandIdentity = CommandIdentityOf<CMarloScriptCommand>;

// The command's id, names, text and help topic are the expected ones, and
// the table holds one row of that name, with the text, making a command of
// the same class.
template <class Command>
void ExpectCommandIdentityOf(const CommandIdentityOf<Command>& c) {
  SCOPED_TRACE(testing::Message() << c.textId);
  EXPECT_TRUE(IsEqualGUID(c.id, c.command->CommandGuid()));
  EXPECT_STREQ(c.name, c.command->EnglishCommandName());
  EXPECT_EQ(c.textId, c.command->LocalNameStringId());
  EXPECT_STREQ(c.name, c.command->LocalCommandName());
  EXPECT_STREQ(c.topic, c.command->HelpTopic().AsWide());
  const MarloCommandRow* rows = MarloCommandTable();
  int made = 0;
  for (int i = 0; i < kMarloCommandCount; ++i) {
    if (std::wstring(rows[i].englishName) != c.name) continue;
    EXPECT_EQ(c.textId, rows[i].textId);
    ASSERT_NE(nullptr, rows[i].make);
    COrvexCommand* made_command = rows[i].make();
    EXPECT_EQ(typeid(*c.command), typeid(*made_command));
    delete made_command;
    ++made;
  }
  EXPECT_EQ(1, made);
}
inline void ExpectCommandIdentity(const CommandIdentity& c) { ExpectCommandIdentityOf(c); }
inline void ExpectCommandIdentity(const ScriptCommandIdentity& c) { ExpectCommandIdentityOf(c); }

}  // namespace marloui_testing
