// The command bases: the run wrapper's refresh rule, the local name and its
// cache, the help address, the option names made from text ids; and the
// command table: building order, reverse destruction, the names the host
// knows and the English texts of the name ids.

#include <gtest/gtest.h>

#include <COrvexCommandContext.h>
#include <COrvexCommandManager.h>
#include <COrvexDoc.h>
#include <ScopedTempFolder.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "CZVKLocalizedStrings.h"
#include "UiCommandFixture.h"
#include "commands/CMarloCommand.h"
#include "commands/MarloCommandTable.h"

namespace {

using marloui_testing::kProductKey;
using marloui_testing::UiCommandTest;

// A command whose body answers what the case wants and counts how often the
// base asks for its name id.
template <class Base>
class ProbeCommand : public Base {
 public:
  using result = COrvexCommand::result;

  GUID CommandGuid() override {
    return {0x7E57C0DE, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
  }
  const wchar_t* EnglishCommandName() override { return L"MarloProbe"; }
  result Execute(const COrvexCommandContext&) override {
    if (askRefresh) this->SetRefreshScene(true);
    return outcome;
  }
  int LocalNameStringId() override {
    ++idsAsked;
    return textId;
  }
  CZVKString HelpTopic() override { return topic; }

  result outcome = COrvexCommand::success;
  bool askRefresh = false;
  int textId = -1;
  int idsAsked = 0;
  CZVKString topic = L"keyframes.htm#MarloCopyKeyframe_command";
};

using CommandBase = UiCommandTest;

TEST_F(CommandBase, RefreshesOnlyAfterSuccessThatAskedForIt) {
  struct Run {
    COrvexCommand::result outcome;
    bool askRefresh;
    int refreshes;
  };
  // Each case runs in order on one command, so a run that set the flag is
  // followed by one that must start without it.
  const Run runs[] = {
      {COrvexCommand::success, true, 1},  {COrvexCommand::success, false, 0},
      {COrvexCommand::cancel, true, 0},   {COrvexCommand::success, false, 0},
      {COrvexCommand::nothing, true, 0},  {COrvexCommand::failure, true, 0},
      {COrvexCommand::failure, false, 0}, {COrvexCommand::cancel, false, 0},
      {COrvexCommand::success, true, 1},
  };
  ProbeCommand<CMarloCommand> command;
  ProbeCommand<CMarloScriptCommand> scriptCommand;
  const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::script);
  for (const Run& run : runs) {
    SCOPED_TRACE(testing::Message() << "result " << run.outcome << ", refresh " << run.askRefresh);
    command.outcome = scriptCommand.outcome = run.outcome;
    command.askRefresh = scriptCommand.askRefresh = run.askRefresh;
    int before = host.Doc().DeferredRedrawCount();
    EXPECT_EQ(run.outcome, command.Run(context));
    EXPECT_EQ(run.refreshes, host.Doc().DeferredRedrawCount() - before);
    before = host.Doc().DeferredRedrawCount();
    EXPECT_EQ(run.outcome, scriptCommand.Run(context));
    EXPECT_EQ(run.refreshes, host.Doc().DeferredRedrawCount() - before);
  }
}

TEST_F(CommandBase, LocalNameIsLookedUpOnceAndMinusOneMeansTheEnglishName) {
  struct Case {
    int textId;
    const wchar_t* localName;
  };
  const Case cases[] = {
      {-1, L"MarloProbe"},
      {2103, L"MarloWebPage"},
      {0, L"Marlo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textId);
    ProbeCommand<CMarloCommand> command;
    command.textId = c.textId;
    EXPECT_STREQ(c.localName, command.LocalCommandName());
    EXPECT_STREQ(c.localName, command.LocalCommandName());
    EXPECT_EQ(1, command.idsAsked);
  }
}

// An install folder of its own, with blanks in its path, holding the help
// files a case asks for.
class HelpFiles {
 public:
  HelpFiles() {
    std::filesystem::create_directories(m_install.Path() / "Languages");
    EXPECT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath",
                                            CZVKString(m_install.Path().wstring().c_str())));
  }
  void Add(int language) const {
    std::ofstream(m_install.Path() / "Languages" /
                  ("marlo.20." + std::to_string(language) + ".chm"))
        << "help";
  }
  std::wstring Escaped(int language) const {
    std::wstring path = m_install.Path().wstring() + L"\\Languages\\marlo.20." +
                        std::to_wstring(language) + L".chm";
    std::wstring escaped;
    for (wchar_t c : path) escaped += c == L' ' ? std::wstring(L"%20") : std::wstring(1, c);
    return escaped;
  }

 private:
  orvex::testing::ScopedTempFolder m_install{"help with blanks"};
};

TEST_F(CommandBase, HelpAddressNamesTheLanguagesFileElseEnglishWithBlanksEscaped) {
  struct Case {
    int uiLanguage;
    std::vector<int> files;
    // The language whose file the address names; 0 for no address.
    int named;
  };
  const Case cases[] = {
      {1031, {1031, 1033}, 1031},
      {1031, {1033}, 1033},
      {1033, {1033}, 1033},
      {1036, {1031}, 0},
      {1033, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.uiLanguage << ", named " << c.named);
    const HelpFiles help;
    for (int file : c.files) help.Add(file);
    OrvexApp().AppSettings().SetLanguageId(c.uiLanguage);
    ProbeCommand<CMarloCommand> command;
    // Blanks of the topic stay as they are.
    command.topic = L"object properties.htm#Pivot";
    XG_wString url(L"unchanged");
    EXPECT_EQ(c.named != 0, command.ContextHelpURL(url));
    if (c.named != 0) {
      EXPECT_EQ(L"mk:@MSITStore:" + help.Escaped(c.named) + L"::/object properties.htm#Pivot",
                std::wstring(url.Array()));
      EXPECT_EQ(std::wstring::npos, std::wstring(url.Array()).find(L"help with"));
    } else {
      EXPECT_STREQ(L"unchanged", url.Array());
    }
  }
  OrvexApp().AppSettings().SetLanguageId(1033);
}

TEST_F(CommandBase, OptionNamesAndValuesTakeTheEnglishAndTheLocalTextOfTheId) {
  const COrvexCommandOptionName name = CommandOptionName(2101);
  EXPECT_STREQ(L"Open", name.EnglishOptionName());
  EXPECT_STREQ(L"Open", name.LocalOptionName());
  const COrvexCommandOptionValue value = CommandOptionValue(2101);
  EXPECT_STREQ(L"Open", value.EnglishOptionValue());
  EXPECT_STREQ(L"Open", value.LocalOptionValue());
}

// ---- The table

std::vector<int> g_destroyed;

// A command that notes its number when it goes.
class Recorder : public CMarloCommand {
 public:
  explicit Recorder(int number) : m_number(number) {}
  ~Recorder() override { g_destroyed.push_back(m_number); }
  GUID CommandGuid() override {
    return {0x7E57C0DE, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(m_number)}};
  }
  const wchar_t* EnglishCommandName() override { return m_name.c_str(); }
  result Execute(const COrvexCommandContext&) override { return success; }

 private:
  int m_number;
  std::wstring m_name = L"MarloRecorder" + std::to_wstring(m_number);
};

template <int N>
COrvexCommand* MakeRecorder() {
  return new Recorder(N);
}

using CommandTable = UiCommandTest;

TEST_F(CommandTable, BuildsTheRowsThatHaveAClassInOrderAndDestroysThemInReverse) {
  const MarloCommandRow rows[] = {
      {L"MarloRecorder1", 1, &MakeRecorder<1>}, {L"MarloLater", 2, nullptr},
      {L"MarloRecorder2", 3, &MakeRecorder<2>}, {L"MarloRecorder3", 4, &MakeRecorder<3>},
  };
  g_destroyed.clear();
  {
    const CMarloCommands commands(rows, 4);
    ASSERT_EQ(3, commands.Count());
    std::vector<std::wstring> registered;
    for (COrvexCommand* command : OrvexApp().CommandManager().Commands(false)) {
      const std::wstring name = command->EnglishCommandName();
      if (name.rfind(L"MarloRecorder", 0) == 0) registered.push_back(name);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"MarloRecorder1", L"MarloRecorder2", L"MarloRecorder3"}),
              registered);
  }
  EXPECT_EQ((std::vector<int>{3, 2, 1}), g_destroyed);
  EXPECT_EQ(nullptr, OrvexApp().CommandManager().LookupEnglishCommandName(L"MarloRecorder1"));
}

TEST_F(CommandTable, TheHostKnowsTheBuiltCommandsInTableOrderAndNoOthers) {
  const MarloCommandRow* rows = MarloCommandTable();
  const CMarloCommands commands;
  std::vector<std::wstring> expected;
  for (int i = 0; i < kMarloCommandCount; ++i) {
    COrvexCommand* found = OrvexApp().CommandManager().LookupEnglishCommandName(rows[i].englishName);
    if (rows[i].make != nullptr) {
      expected.push_back(rows[i].englishName);
      ASSERT_NE(nullptr, found) << rows[i].englishName;
    } else {
      EXPECT_EQ(nullptr, found) << rows[i].englishName;
    }
  }
  ASSERT_EQ(static_cast<int>(expected.size()), commands.Count());
  for (int i = 0; i < commands.Count(); ++i) {
    COrvexCommand* command = commands.Command(i);
    EXPECT_EQ(expected[static_cast<std::size_t>(i)], command->EnglishCommandName());
    // Each id is its own: the host finds the command by it.
    EXPECT_EQ(command, OrvexApp().CommandManager().LookupCommand(command->CommandGuid()));
  }
  // Every row makes its command; a name outside the table stays unknown to
  // scripts.
  EXPECT_EQ(kMarloCommandCount, commands.Count());
  EXPECT_EQ(COrvexApp::script_unknown_command, OrvexApp().RunScriptEx(L"_MarloNoSuchCommand", 0));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"Unknown command"));
  // "Marlo" does nothing and succeeds.
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_Marlo", 0));
}

TEST(CommandNames, EachNameIdReadsAsTheEnglishNameAndIsUsedOnce) {
  CZVKLocalizedStrings texts(
      CZVKString(ORVEX_INSTALL_DIR "/Languages/MarloUI.20.v40_%u.xml").AsWide());
  ASSERT_TRUE(texts.LoadLanguage(1033));
  const MarloCommandRow* rows = MarloCommandTable();
  std::set<int> ids;
  std::set<std::wstring> names;
  for (int i = 0; i < kMarloCommandCount; ++i) {
    SCOPED_TRACE(rows[i].englishName);
    EXPECT_EQ(0, std::wstring(rows[i].englishName).rfind(L"Marlo", 0));
    EXPECT_TRUE(names.insert(rows[i].englishName).second);
    if (rows[i].textId == -1) continue;
    EXPECT_TRUE(ids.insert(rows[i].textId).second);
    EXPECT_TRUE(texts.LocalHasString(rows[i].textId));
    EXPECT_STREQ(rows[i].englishName, texts.LookupString(rows[i].textId).AsWide());
  }
  // Only the host's test command has no name id of its own.
  EXPECT_EQ(kMarloCommandCount - 1, static_cast<int>(ids.size()));
}

}  // namespace
