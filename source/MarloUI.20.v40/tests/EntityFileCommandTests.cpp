// The entity file commands: the file prompt's answers and the path checks
// made before the core reads or writes, a save refused when not every picked
// entity is animated, and an animation going through orvex as a process: one
// orvex writes the file, a fresh one reads it into an object that had none.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <XG_3dVector.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "CZVK_XMLNode.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "InstalledProduct.h"
#include "ScopedEnvironment.h"
#include "UiCommandFixture.h"
#include "commands/CMarloEntityFileCmds.h"
#include "commands/MarloCommandTable.h"

namespace {

namespace fs = std::filesystem;
namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloEntity;
using result = COrvexCommand::result;

std::wstring Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide(); }

std::wstring Formatted(int id, const std::wstring& argument) {
  CZVKString text;
  text.Format(Text(id).c_str(), argument.c_str());
  return text.AsWide();
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Ball's keys in the example: offsets from where it stands.
struct Key {
  int tick;
  double x, y, z;
};
constexpr Key kBallKeys[] = {{0, -2.5, -4.5, 0}, {33, 0, 0, 0}, {66, 3, -1, 1}, {99, 5.5, 2.5, 0}};

void KeyTranslation(const GUID& id) {
  Marlo2SDK::CMarloObject object(id);
  ASSERT_TRUE(object.Animate());
  for (const Key& key : kBallKeys) {
    object.SetParameter(Ids::Translation, key.tick, CQvVukVariant(XG_3dVector(key.x, key.y, key.z)),
                        false);
  }
}

// The object's keyframes as "tick=x,y,z" of the translation, in tick order;
// "not animated" without animation.
std::string KeysOf(const GUID& id) {
  Marlo2SDK::CMarloObject object(id);
  if (!object.IsAnimated()) return "not animated";
  Marlo2SDK::IMarloKeyframes* keyframes = object.Keyframes();
  XG_SimpleArray<int> ticks;
  keyframes->KeyframeTicks(GUID(), ticks, true);
  std::string keys;
  for (int i = 0; i < ticks.Count(); ++i) {
    const Marlo2SDK::IMarloKeyframeParameter* translation =
        keyframes->Keyframe(ticks[i])->Parameter(Ids::Translation);
    keys += std::to_string(ticks[i]) + "=" +
            (translation != nullptr ? CZVKString(translation->Value().AsString()).AsNarrow()
                                    : std::string("-")) +
            " ";
  }
  return keys;
}

std::string ExpectedBallKeys() {
  std::string keys;
  for (const Key& key : kBallKeys) {
    keys += std::to_string(key.tick) + "=" +
            CZVKString(CQvVukVariant(XG_3dVector(key.x, key.y, key.z)).AsString()).AsNarrow() + " ";
  }
  return keys;
}

class EntityFileCommand : public marloui_testing::UiCommandTest {
 protected:
  EntityFileCommand() {
    ball = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Ball")->ModelObjectId();
    crate = host.AddBox(XG_3dPoint(3, 0, 0), XG_3dPoint(4, 1, 1), L"Crate")->ModelObjectId();
    KeyTranslation(ball);
  }

  // The command in its scripted form, answered by the queued words.
  static result Run(COrvexCommand& command, const std::vector<std::wstring>& answers) {
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    return command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::script));
  }

  // RunForEntities of the command for a handle of the object, answered by
  // the queued words; the handle goes (and commits) afterwards.
  template <class Command>
  static result RunFor(Command& command, const GUID& id, const std::vector<std::wstring>& answers,
                       COrvexCommandContext::COMMAND_STYLE style = COrvexCommandContext::script) {
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    Marlo2SDK::CMarloObject held(id);
    XG_SimpleArray<CMarloEntity*> entities;
    entities.Append(&held);
    return command.RunForEntities(COrvexCommandContext(OrvexApp().ActiveDoc(), style), entities);
  }

  // Whether a question with the prompt text was asked.
  static bool Asked(int promptId) {
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.text.find(Text(promptId)) != std::wstring::npos) return true;
    }
    return false;
  }

  std::wstring Path(const std::string& name) const { return folder.Wide(name); }
  bool Exists(const std::string& name) const { return fs::exists(folder.Path() / name); }

  CMarloSaveEntityToFileCmd save;
  CMarloLoadEntityFromFileCmd load;
  orvex::testing::ScopedTempFolder folder{"entity-files"};
  GUID ball{};
  GUID crate{};
};

TEST_F(EntityFileCommand, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const struct {
    COrvexCommand& command;
    GUID id;
    const wchar_t* name;
    int textId;
    const wchar_t* topic;
  } cases[] = {
      {save,
       {0x0059F25F, 0x1F5B, 0x4DA4, {0x8D, 0xFC, 0x12, 0x48, 0x5A, 0xD5, 0x42, 0xA7}},
       L"MarloSaveEntityToFile",
       11600,
       L"animation_manager.htm#MarloSaveEntityToFile_command"},
      {load,
       {0x72559941, 0x6212, 0x45CF, {0xAE, 0x29, 0x36, 0xF2, 0xD9, 0xEF, 0x6B, 0x0B}},
       L"MarloLoadEntityFromFile",
       11700,
       L"animation_manager.htm#MarloLoadEntityFromFile_command"},
  };
  const MarloCommandRow* rows = MarloCommandTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(CZVKString(c.name).AsNarrow());
    auto& command = dynamic_cast<CMarloEntityCommand&>(c.command);
    EXPECT_TRUE(IsEqualGUID(c.id, command.CommandGuid()));
    EXPECT_STREQ(c.name, command.EnglishCommandName());
    EXPECT_STREQ(c.name, command.LocalCommandName());
    EXPECT_EQ(c.textId, command.LocalNameStringId());
    EXPECT_STREQ(c.topic, command.HelpTopic().AsWide());
    int made = 0;
    for (int i = 0; i < kMarloCommandCount; ++i) {
      if (std::wstring(rows[i].englishName) != c.name) continue;
      ASSERT_NE(nullptr, rows[i].make);
      COrvexCommand* row = rows[i].make();
      EXPECT_TRUE(IsEqualGUID(c.id, row->CommandGuid()));
      delete row;
      ++made;
    }
    EXPECT_EQ(1, made);
  }
  // The objects the animation manager runs; the first one built stays it.
  EXPECT_EQ(&save, TheSaveEntityToFileCmd());
  EXPECT_EQ(&load, TheLoadEntityFromFileCmd());
  // Scripts type the option's name.
  EXPECT_EQ(L"Browse", std::wstring(MarloUI().LocalizedString(11602, true).AsWide()));
  EXPECT_EQ(L"Browse", std::wstring(MarloUI().LocalizedString(11702, true).AsWide()));
}

TEST_F(EntityFileCommand, SaveChecksThePathBeforeWriting) {
  const struct {
    const char* what;
    std::vector<std::wstring> fileAnswers;
    result expected;
    // The file the save leaves; empty for none.
    std::string written;
    std::wstring printed;
  } cases[] = {
      {"a txt file gets .xml appended",
       {Path("anim.txt")},
       COrvexCommand::success,
       "anim.txt.xml",
       L""},
      {"XML in capitals is kept", {Path("anim.XML")}, COrvexCommand::success, "anim.XML", L""},
      {"no extension gets .xml", {Path("anim")}, COrvexCommand::success, "anim.xml", L""},
      {"the file dialog's path",
       {L"_Browse", Path("chosen.xml")},
       COrvexCommand::success,
       "chosen.xml",
       L""},
      {"a cancelled file dialog", {L"_Browse"}, COrvexCommand::cancel, "", L""},
      {"a folder that does not exist",
       {Path("missing/anim.xml")},
       COrvexCommand::failure,
       "",
       Formatted(11605, Path("missing"))},
      {"a title that is no file name",
       {Path("a:b.xml")},
       COrvexCommand::failure,
       "",
       Formatted(11606, L"a:b")},
      {"an empty path", {L"\"\""}, COrvexCommand::failure, "", Text(11604)},
      {"Enter is nothing, not cancel", {L"_Enter"}, COrvexCommand::nothing, "", L""},
      {"Escape", {L"!"}, COrvexCommand::cancel, "", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder.Path());
    fs::create_directories(folder.Path());
    host.ClearPrinted();
    orvex::ResetUserInput();
    EXPECT_EQ(c.expected, RunFor(save, ball, c.fileAnswers));
    EXPECT_EQ(c.printed, host.Printed());
    EXPECT_TRUE(Asked(11601));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      files.push_back(entry.path().filename().string());
    EXPECT_EQ(c.written.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.written},
              files);
  }
}

TEST_F(EntityFileCommand, SaveRefusesPicksThatAreNotOneAnimatedEntityWithoutAskingForTheFile) {
  const GUID second =
      host.AddBox(XG_3dPoint(6, 0, 0), XG_3dPoint(7, 1, 1), L"Second")->ModelObjectId();
  KeyTranslation(second);
  CZVKString two;
  two.Format(Text(11613).c_str(), 2);
  const struct {
    const char* what;
    std::vector<std::wstring> picks;
    std::wstring printed;
  } cases[] = {
      {"none animated", {L"Crate"}, Text(11608)},
      {"one of two animated", {L"Ball", L"Crate"}, Text(11609)},
      // One file would keep only the last of them.
      {"two animated", {L"Ball", L"Second"}, two.AsWide()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.ClearPrinted();
    orvex::ResetUserInput();
    std::vector<std::wstring> answers = {L"_Object"};
    answers.insert(answers.end(), c.picks.begin(), c.picks.end());
    answers.push_back(L"_Enter");
    answers.push_back(Path("anim.xml"));
    EXPECT_EQ(COrvexCommand::failure, Run(save, answers));
    EXPECT_EQ(c.printed, host.Printed());
    EXPECT_FALSE(Asked(11601));
    EXPECT_FALSE(Exists("anim.xml"));
  }
  // A kind refused or a pick cancelled is a cancel.
  orvex::ResetUserInput();
  EXPECT_EQ(COrvexCommand::cancel, Run(save, {L"!"}));
  EXPECT_EQ(COrvexCommand::cancel, Run(save, {L"_Object", L"!"}));
}

TEST_F(EntityFileCommand, LoadReadsTheFileIntoEveryPickedObject) {
  const GUID third =
      host.AddBox(XG_3dPoint(6, 0, 0), XG_3dPoint(7, 1, 1), L"Third")->ModelObjectId();
  ASSERT_EQ(COrvexCommand::success, Run(save, {L"_Object", L"Ball", L"_Enter", Path("ball.xml")}));
  EXPECT_EQ(COrvexCommand::success,
            Run(load, {L"_Object", L"Crate", L"Third", L"_Enter", Path("ball.xml")}));
  EXPECT_EQ(ExpectedBallKeys(), KeysOf(crate));
  EXPECT_EQ(ExpectedBallKeys(), KeysOf(third));
  // Nothing picked: nothing is read.
  EXPECT_EQ(COrvexCommand::cancel, Run(load, {L"_Object", L"!"}));
}

TEST_F(EntityFileCommand, LoadChecksThePathBeforeReadingAndStopsAtARefusal) {
  {
    Marlo2SDK::CMarloObject written(ball);
    ASSERT_TRUE(written.WriteToFile(XG_wString(Path("ball.xml").c_str())));
  }
  fs::copy_file(folder.Path() / "ball.xml", folder.Path() / "ball.txt");
  ASSERT_EQ(0, ::mkfifo((folder.Path() / "fifo.xml").c_str(), 0600));
  const struct {
    const char* what;
    std::vector<std::wstring> fileAnswers;
    result expected;
    std::wstring printed;
    bool loaded;
  } cases[] = {
      {"a file that is not xml",
       {Path("ball.txt")},
       COrvexCommand::failure,
       Formatted(11706, folder.Wide()),
       false},
      {"a file that does not exist",
       {Path("none.xml")},
       COrvexCommand::failure,
       Text(11707),
       false},
      // Refused at once: nothing waits for a writer at its other end.
      {"a FIFO", {Path("fifo.xml")}, COrvexCommand::failure, Text(11707), false},
      {"a folder that does not exist",
       {Path("missing/ball.xml")},
       COrvexCommand::failure,
       Formatted(11705, Path("missing")),
       false},
      {"an empty path", {L"\"\""}, COrvexCommand::failure, Text(11704), false},
      {"Enter is nothing", {L"_Enter"}, COrvexCommand::nothing, L"", false},
      {"a cancelled file dialog", {L"_Browse"}, COrvexCommand::cancel, L"", false},
      {"the file dialog's file", {L"_Browse", Path("ball.xml")}, COrvexCommand::success, L"", true},
      {"the typed file", {Path("ball.xml")}, COrvexCommand::success, L"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Marlo2SDK::CMarloObject target(crate);
      target.DestroyAnimation(true);
    }
    ASSERT_EQ("not animated", KeysOf(crate));
    host.ClearPrinted();
    orvex::ResetUserInput();
    EXPECT_EQ(c.expected, RunFor(load, crate, c.fileAnswers));
    EXPECT_EQ(c.printed, host.Printed());
    EXPECT_TRUE(Asked(11701));
    EXPECT_EQ(c.loaded ? ExpectedBallKeys() : std::string("not animated"), KeysOf(crate));
  }
}

TEST_F(EntityFileCommand, InteractiveRunsAskTheFileDialog) {
  // Save, then load into the crate, each through the dialog.
  EXPECT_EQ(COrvexCommand::success,
            RunFor(save, ball, {Path("dialog")}, COrvexCommandContext::interactive));
  EXPECT_TRUE(Exists("dialog.xml"));
  EXPECT_EQ(COrvexCommand::success,
            RunFor(load, crate, {Path("dialog.xml")}, COrvexCommandContext::interactive));
  EXPECT_EQ(ExpectedBallKeys(), KeysOf(crate));
  bool saveDialog = false;
  bool openDialog = false;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
    saveDialog |= record.question.kind == orvex::UserQuestionKind::SaveFile;
    openDialog |= record.question.kind == orvex::UserQuestionKind::OpenFile;
  }
  EXPECT_TRUE(saveDialog);
  EXPECT_TRUE(openDialog);
  EXPECT_FALSE(Asked(11601));
  // Closed without a file: cancel.
  EXPECT_EQ(COrvexCommand::cancel, RunFor(save, ball, {}, COrvexCommandContext::interactive));
}

TEST_F(EntityFileCommand, RunForEntitiesServesHandlesTheCallerHolds) {
  const COrvexCommandContext context(OrvexApp().ActiveDoc(), COrvexCommandContext::script);
  {
    Marlo2SDK::CMarloObject held(ball);
    XG_SimpleArray<CMarloEntity*> entities;
    entities.Append(&held);
    orvex::QueueUserTextAnswer(Path("held.xml"));
    EXPECT_EQ(COrvexCommand::success, TheSaveEntityToFileCmd()->RunForEntities(context, entities));
  }
  {
    Marlo2SDK::CMarloObject held(crate);
    XG_SimpleArray<CMarloEntity*> entities;
    entities.Append(&held);
    orvex::QueueUserTextAnswer(Path("held.xml"));
    EXPECT_EQ(COrvexCommand::success,
              TheLoadEntityFromFileCmd()->RunForEntities(context, entities));
  }
  // The handle committed what was read as it went.
  EXPECT_EQ(ExpectedBallKeys(), KeysOf(crate));
  // Two animated entities for one file: refused before the file is asked
  // for, the count named.
  {
    Marlo2SDK::CMarloObject first(ball);
    Marlo2SDK::CMarloObject second(crate);
    XG_SimpleArray<CMarloEntity*> entities;
    entities.Append(&first);
    entities.Append(&second);
    host.ClearPrinted();
    orvex::ResetUserInput();
    orvex::QueueUserTextAnswer(Path("both.xml"));
    EXPECT_EQ(COrvexCommand::failure, TheSaveEntityToFileCmd()->RunForEntities(context, entities));
    CZVKString refusal;
    refusal.Format(Text(11613).c_str(), 2);
    EXPECT_EQ(std::wstring(refusal.AsWide()), host.Printed());
    EXPECT_FALSE(Asked(11601));
    orvex::ResetUserInput();
  }
  EXPECT_FALSE(Exists("both.xml"));
  // A list without an animated entity saves nothing and says so.
  {
    Marlo2SDK::CMarloObject unanimated(crate);
    unanimated.DestroyAnimation(true);
    XG_SimpleArray<CMarloEntity*> entities;
    entities.Append(&unanimated);
    host.ClearPrinted();
    orvex::QueueUserTextAnswer(Path("none.xml"));
    EXPECT_EQ(COrvexCommand::failure, TheSaveEntityToFileCmd()->RunForEntities(context, entities));
    EXPECT_EQ(Text(11608), host.Printed());
  }
  EXPECT_FALSE(Exists("none.xml"));
}

TEST_F(EntityFileCommand, ThePersonsScriptedSaveWritesTheFile) {
  EXPECT_EQ(
      COrvexApp::script_success,
      OrvexApp().RunScriptEx(
          (L"-_MarloSaveEntityToFile _Object Ball _Enter \"" + Path("ball.xml") + L"\"").c_str(),
          0));
  const std::string bytes = orvex::testing::ReadFileBytes(Path("ball.xml"));
  // UTF-16LE text with its mark, the core's export tree.
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
  std::u16string units(bytes.size() / 2 - 1, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                     (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
  EXPECT_NE(std::wstring::npos, orvex::FromUtf16(units).find(L"<marlo_export>"));
}

// ---- orvex as a process

// A temporary install folder as the product is installed: the host program,
// both plug-in files, the language and toolbar files, a registry and a user
// data folder of the case's own. In this process the core writes the first
// keys into a file (the commands cannot key yet) and reads the results.
class EntityFileRun : public marloui_testing::UiCommandTest {
 protected:
  void SetUp() override {
    // The core's values as its plug-in writes and reads them.
    typedWas_ = ZVKTypedXmlValues.exchange(true);
    install_ = folder_.Path() / "install";
    registry_ = folder_.Path() / "registry";
    dataHome_.emplace("XDG_DATA_HOME", (folder_.Path() / "data").string());
    const ProgramRun installed = marloui_testing::InstallProductInto(folder_.Path());
    ASSERT_EQ(0, installed.status) << installed.out << installed.err;
  }

  void TearDown() override { ZVKTypedXmlValues = typedWas_; }

  ProgramRun Orvex(const std::vector<std::string>& commands, const fs::path& model = {}) {
    std::vector<std::string> args;
    for (const std::string& command : commands) {
      args.push_back("--run");
      args.push_back(command);
    }
    if (!model.empty()) {
      args.push_back("--");
      args.push_back(model.string());
    }
    return RunProgram(install_ / "orvex", args, folder_.Path(), registry_.string());
  }

  std::string File(const char* name) const { return (folder_.Path() / name).string(); }

  // An object of this process, without animation before, that read the
  // export file; nil when the core refused the file.
  GUID ReadInto(const std::string& file) {
    const GUID id = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
    Marlo2SDK::CMarloObject object(id);
    if (!object.ReadFromFile(XG_wString(CZVKString(file.c_str()).AsWide()))) return GUID();
    return id;
  }

  orvex::testing::ScopedTempFolder folder_{"entity-file-run"};
  fs::path install_;
  fs::path registry_;
  std::optional<marloui_testing::ScopedEnvironment> dataHome_;
  bool typedWas_ = false;
};

TEST_F(EntityFileRun, AFreshOrvexReadsTheFileIntoAnUnanimatedObject) {
  const GUID seedObject = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
  KeyTranslation(seedObject);
  {
    Marlo2SDK::CMarloObject seed(seedObject);
    ASSERT_TRUE(seed.WriteToFile(XG_wString(CZVKString(File("seed.xml").c_str()).AsWide())));
  }
  const std::string model = File("model.kmf");

  // The first orvex: Ball takes the seed's keys and is saved to a file.
  ProgramRun run =
      Orvex({"_Sphere _Name=Ball _Radius=0.5 -1.5,0.5,0.5", "_Box _Name=Crate 1,-1,0",
             "-_MarloLoadEntityFromFile _Object Ball _Enter \"" + File("seed.xml") + "\"",
             "-_MarloSaveEntityToFile _Object Ball _Enter \"" + File("ball.xml") + "\"",
             "-_SaveAs \"" + model + "\""});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  ASSERT_TRUE(fs::exists(File("ball.xml"))) << run.out;

  // A fresh one finds Crate without animation: nothing to save.
  run =
      Orvex({"-_MarloSaveEntityToFile _Object Crate _Enter \"" + File("before.xml") + "\""}, model);
  EXPECT_NE(0, run.status) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, CZVKString(Text(11608).c_str()).AsNarrow())) << run.out;
  EXPECT_FALSE(fs::exists(File("before.xml")));

  // Another reads Ball's file into Crate and saves Crate's animation.
  run = Orvex({"-_MarloLoadEntityFromFile _Object Crate _Enter \"" + File("ball.xml") + "\"",
               "-_MarloSaveEntityToFile _Object Crate _Enter \"" + File("crate.xml") + "\""},
              model);
  ASSERT_EQ(0, run.status) << run.out << run.err;

  const GUID first = ReadInto(File("ball.xml"));
  const GUID second = ReadInto(File("crate.xml"));
  ASSERT_NE(GUID(), first);
  ASSERT_NE(GUID(), second);
  EXPECT_EQ(ExpectedBallKeys(), KeysOf(first));
  EXPECT_EQ(KeysOf(first), KeysOf(second));
  Marlo2SDK::CMarloObject ballAsRead(first);
  Marlo2SDK::CMarloObject crateAsRead(second);
  EXPECT_TRUE(*ballAsRead.Keyframes() == *crateAsRead.Keyframes());
}

// A file named without a folder is in the current folder, as a person who
// runs orvex in a folder of theirs expects.
TEST_F(EntityFileRun, FilesNamedWithoutAFolderAreInTheCurrentFolder) {
  const GUID seedObject = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
  KeyTranslation(seedObject);
  {
    Marlo2SDK::CMarloObject seed(seedObject);
    ASSERT_TRUE(seed.WriteToFile(XG_wString(CZVKString(File("seed.xml").c_str()).AsWide())));
  }
  const fs::path work = folder_.Path() / "work";
  fs::create_directories(work);
  const struct {
    const char* command;
    const char* made;  // in the current folder; null: reads one
  } cases[] = {
      {"-_MarloSaveEntityToFile _Object Ball _Enter \"ball.xml\"", "ball.xml"},
      {"-_MarloLoadEntityFromFile _Object Ball _Enter \"ball.xml\"", nullptr},
      {"-_MarloSaveEntityToFile _Object Ball _Enter \"named\"", "named.xml"},
      {"-_MarloSaveObjectCSVFile Ball 25 \"ball.csv\"", "ball.csv"},
  };
  std::vector<std::string> commands = {
      "_Sphere _Name=Ball _Radius=0.5 -1.5,0.5,0.5",
      "-_MarloLoadEntityFromFile _Object Ball _Enter \"" + File("seed.xml") + "\""};
  for (const auto& c : cases) commands.push_back(c.command);
  // orvex starts in the current folder of this process.
  const fs::path before = fs::current_path();
  fs::current_path(work);
  const ProgramRun run = Orvex(commands);
  fs::current_path(before);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    if (c.made != nullptr) {
      EXPECT_GT(fs::file_size(work / c.made), 0u);
    }
  }
  EXPECT_FALSE(Has(run.out, "does not exist")) << run.out;
  const GUID read = ReadInto((work / "ball.xml").string());
  ASSERT_NE(GUID(), read);
  EXPECT_EQ(ExpectedBallKeys(), KeysOf(read));
}

}  // namespace
