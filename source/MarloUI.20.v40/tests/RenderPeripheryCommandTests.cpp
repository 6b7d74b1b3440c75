// The batch and video encoder commands: their identities, the batch left to
// one 100 ms timer after the command has ended (a second confirmation
// replaces a pending start), and the encoder started by its path with the UI
// language written first, or a line saying why it could not start.

#include <COrvexApp.h>
#include <COrvexAppSettings.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Shell.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "UiCommandFixture.h"
#include "UiManagerFixture.h"
#include "ZVKRegistryKey.h"
#include "commands/CMarloRenderPeripheryCmds.h"
#include "render/CMarloRenderFileCollection.h"

namespace {

namespace fs = std::filesystem;
using marloui_testing::kProductKey;

// Removes the value under the product key of the root.
void DeleteProductValue(HKEY root, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, marloui_testing::kProductKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of a string value as a line of the registry file has it: quoted,
// or as UTF-16 bytes (a value stored without its end mark); "<bad>" else.
std::string RegistryLineText(const std::string& line, const std::string& name) {
  const std::string quoted = "\"" + name + "\"=\"";
  const std::string hex = "\"" + name + "\"=hex(1):";
  std::string text;
  if (line.rfind(quoted, 0) == 0) return line.substr(quoted.size(), line.rfind('"') - quoted.size());
  if (line.rfind(hex, 0) != 0) return "<bad>";
  for (std::size_t at = hex.size(); at + 5 <= line.size(); at += 6) {
    const int low = std::stoi(line.substr(at, 2), nullptr, 16);
    if (low != 0) text += static_cast<char>(low);
  }
  return text;
}

class CountRenders : public Marlo2SDK::CMarloEventSink {
 public:
  CountRenders() { RegisterSink(true); }
  ~CountRenders() override { RegisterSink(false); }
  void OnRenderAnimationWillStart() override { ++started; }
  int started = 0;
};

// The commands with the manager initialised: the batch list is its member.
class RenderPeripheryCommands : public marloui_testing::UiManagerTest {
 protected:
  ~RenderPeripheryCommands() override {
    if (CMarloRenderFileCollectionCmd::PendingBatchTimer() != 0) {
      MarloUI().RenderFileCollection()->SetText(L"");
      OrvexApp().Wait(200);
    }
    EXPECT_EQ(0u, CMarloRenderFileCollectionCmd::PendingBatchTimer());
  }

  COrvexCommandContext Context() { return COrvexCommandContext(&host.Doc(), COrvexCommandContext::script); }

  CMarloRenderFileCollectionCmd batch;
  CMarloVideoEncoderCmd encoder;
  orvex::testing::ScopedTempFolder folder{"periphery"};
};

TEST_F(RenderPeripheryCommands, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  marloui_testing::ExpectCommandIdentity(
      {&batch, L"MarloRenderFileCollection", 12100,
       L"render_animation.htm#MarloRenderFileCollection_command",
       {0xB98A656A, 0xCC6D, 0x4F40, {0xB0, 0x88, 0xAD, 0xD4, 0x13, 0x40, 0x4C, 0x51}}});
  marloui_testing::ExpectCommandIdentity(
      {&encoder, L"MarloVideoEncoder", 10400, L"video_encoder.htm",
       {0xC2E7C6ED, 0xE3E4, 0x46F5, {0x80, 0x35, 0xB5, 0x11, 0x17, 0x9A, 0x5E, 0x27}}});
}

// ---- MarloRenderFileCollection

TEST_F(RenderPeripheryCommands, ACancelledDialogIsCancelAndStartsNothing) {
  MarloUI().RenderFileCollection()->SetText(L"kept.kmf");
  orvex::QueueUserTextAnswer(L"Cancel");
  EXPECT_EQ(COrvexCommand::cancel, batch.Execute(Context()));
  EXPECT_EQ(0u, CMarloRenderFileCollectionCmd::PendingBatchTimer());
  EXPECT_STREQ(L"kept.kmf", MarloUI().RenderFileCollection()->Text().AsWide());
}

TEST_F(RenderPeripheryCommands, RenderStoresTheListAtOnceAndOpensTheFirstFileAfterTheCommand) {
  orvex::VirtualClockScope clock;
  const fs::path model = folder.Path() / "one.kmf";
  {
    // Its render makes no frame: one frame, looped, is none.
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloAnimationProperties& p =
        *document.DocumentProperties()->AnimationProperties();
    p.SetOutputPath(folder.Path().wstring().c_str());
    p.SetFramesToRender(1);
    p.SetLoopable(true);
    p.SetCreateVideo(false);
  }
  ASSERT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx((L"-_SaveAs \"" + model.wstring() + L"\" ").c_str(), 0));
  ASSERT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_New ", 0));
  const COrvexDoc* before = OrvexApp().ActiveDoc();
  MarloUI().RenderFileCollection()->SetText(model.wstring().c_str());
  CountRenders renders;

  // Confirmed twice: the second start replaces the first.
  for (int i = 0; i < 2; ++i) {
    orvex::QueueUserTextAnswer(L"Render");
    EXPECT_EQ(COrvexApp::script_success,
              OrvexApp().RunScriptEx(L"_MarloRenderFileCollection", 0));
  }
  EXPECT_NE(0u, CMarloRenderFileCollectionCmd::PendingBatchTimer());
  EXPECT_STREQ(model.wstring().c_str(), MarloUI().RenderFileCollection()->Text().AsWide());
  // The command has ended and nothing is open or rendered yet.
  EXPECT_EQ(before, OrvexApp().ActiveDoc());
  EXPECT_EQ(0, renders.started);

  OrvexApp().Wait(50);
  EXPECT_EQ(0, renders.started);
  OrvexApp().Wait(100);
  EXPECT_EQ(0u, CMarloRenderFileCollectionCmd::PendingBatchTimer());
  EXPECT_EQ(1, renders.started);
  EXPECT_EQ(model, fs::path(OrvexApp().ActiveDoc()->GetPathName().GetString()));
  OrvexApp().Wait(300);
  EXPECT_EQ(1, renders.started);
}

TEST_F(RenderPeripheryCommands, WithoutTheManagersListTheCommandFailsSayingSo) {
  MarloUI().Shutdown();
  host.ClearPrinted();
  EXPECT_EQ(COrvexCommand::failure, batch.Execute(Context()));
  EXPECT_EQ(std::wstring(MarloUI().LocalizedString(12102).AsWide()), host.Printed());
}

// ---- MarloVideoEncoder

// A stand-in encoder in an install folder of the case's own: it records the
// language value the registry holds when it starts.
class VideoEncoderCommand : public RenderPeripheryCommands {
 protected:
  fs::path Install(const char* name) {
    const fs::path install = folder.Path() / name;
    fs::create_directories(install);
    std::ofstream(install / "quellmux")
        << "#!/bin/sh\ngrep -h '\"LanguageID\"' \"$ORVEX_REGISTRY_DIR/HKEY_CURRENT_USER.reg\" > '"
        << Record().string() << "'\necho started >> '" << Record().string() << "'\n";
    fs::permissions(install / "quellmux", fs::perms::owner_all);
    SetInstallPath(install.wstring() + L"/");
    return install;
  }
  static void SetInstallPath(const std::wstring& path) {
    EXPECT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath",
                                            CZVKString(path.c_str())));
  }
  fs::path Record() const { return folder.Path() / "record"; }

  ~VideoEncoderCommand() override {
    OrvexApp().AppSettings().SetLanguageId(1033);
    orvex::WaitForStartedPrograms();
  }
};

TEST_F(VideoEncoderCommand, WritesTheLanguageThenStartsTheProgramByItsPath) {
  struct Case {
    const char* name;
    const char* folder;
    int language;
  };
  // A blank in the install folder does not split the program's path.
  const Case cases[] = {{"German", "install", 1031},
                        {"English, a blank in the folder", "my install", 1033}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Record());
    Install(c.folder);
    // A program named after the folder's first word must not be the one started.
    std::ofstream(folder.Path() / "my") << "#!/bin/sh\necho wrong > '" << Record().string() << "'\n";
    fs::permissions(folder.Path() / "my", fs::perms::owner_all);
    OrvexApp().AppSettings().SetLanguageId(c.language);
    host.ClearPrinted();
    EXPECT_EQ(COrvexCommand::success, encoder.Execute(Context()));
    orvex::WaitForStartedPrograms();
    const std::string language = std::to_string(c.language);
    const std::string record = ReadAll(Record());
    EXPECT_EQ(language, RegistryLineText(record.substr(0, record.find('\n')), "LanguageID"))
        << record;
    EXPECT_NE(std::string::npos, record.find("\nstarted\n")) << record;
    CZVKString stored;
    EXPECT_TRUE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kProductKey, L"LanguageID", stored));
    EXPECT_EQ(language, stored.AsNarrow());
    EXPECT_EQ(L"", host.Printed());
  }
}

TEST_F(VideoEncoderCommand, AProgramThatCannotStartGivesALineAndFailure) {
  const fs::path install = Install("install");
  const std::wstring program = install.wstring() + L"/quellmux";
  auto Line = [](const std::wstring& what, UINT reason) {
    CZVKString line;
    line.Format(MarloUI().LocalizedString(10401).AsWide(), what.c_str(),
                MarloUI().LocalizedString(reason).AsWide());
    return std::wstring(line.AsWide());
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::wstring printed;
  };
  const Case cases[] = {
      {"missing program", [&] { fs::remove(install / "quellmux"); }, Line(program, 10402)},
      {"missing folder", [&] { fs::remove_all(install); }, Line(program, 10403)},
      {"no install folder",
       [&] { DeleteProductValue(HKEY_LOCAL_MACHINE, L"InstallPath"); },
       Line(L"quellmux", 10406)},
      // What cannot run is a failed start, said, and the host goes on.
      {"a program that lost its execute bit",
       [&] {
         fs::permissions(install / "quellmux", fs::perms::owner_read | fs::perms::owner_write);
       },
       Line(program, 10404)},
      {"a folder in the program's place",
       [&] {
         fs::remove(install / "quellmux");
         fs::create_directory(install / "quellmux");
       },
       Line(program, 10404)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install("install");
    c.arrange();
    fs::remove(Record());
    host.ClearPrinted();
    EXPECT_EQ(COrvexCommand::failure, encoder.Execute(Context()));
    EXPECT_EQ(c.printed, host.Printed());
    EXPECT_FALSE(fs::exists(Record()));
    // The language is written all the same.
    CZVKString stored;
    EXPECT_TRUE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kProductKey, L"LanguageID", stored));
  }
}

}  // namespace
