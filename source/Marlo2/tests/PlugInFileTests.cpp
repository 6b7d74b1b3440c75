// The plug-in file Marlo.20.ovp in the host program: orvex started as a
// process on a temporary install folder and registry, as the product is
// installed. Each case has its own folder and registry.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <OrvexHostFixture.h>
#include <ProgramRun.h>
#include <XG_BinaryMemoryArchive.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "CZVKString.h"
#include "CoreChunkOfModelFile.h"
#include "IMarloKeyframes.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentUserData.h"
#include "shell/CMarlo2PlugIn.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace Ids = Marlo2SDK::MarloPropertyIds;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The registry file of a hive as UTF-8 text.
std::string Hive(const fs::path& registry, const char* hive) {
  return ReadAll(registry / (std::string(hive) + ".reg"));
}

// The document data of the core's chunk (after its version) as sorted XML
// text: attributes come back from the archive in another order, which XML
// does not give a meaning.
std::wstring ChunkTree(const fs::path& path) {
  const std::vector<unsigned char> body = CoreChunkBody(path);
  XG_BinaryMemoryArchive archive(body.data(), body.size());
  double version = 0.0;
  CMarloDocumentUserData data;
  if (!archive.ReadDouble(version) || version != 204.0 || !data.Read(archive)) return L"unread";
  return data.Root().WriteToString(false, false, true).AsWide();
}

// The product's texts as the install folder's English table has them.
std::string Narrow(int id) { return LocalizedStrings().GetString(id).AsNarrow(); }

// A temporary install folder: the host program (it finds the platform's
// libraries through its build paths), the version switch, the plug-in file in
// Plug-ins/ and the language files, registered by the installer in a
// registry folder of the case's own.
class PlugInFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("marlo-plugin-file-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    install_ = folder_ / "install";
    registry_ = folder_ / "registry";
    fs::create_directories(install_ / "Plug-ins");
    fs::create_directories(install_ / "Languages");
    fs::copy_file(ORVEX_PROGRAM_PATH, install_ / "orvex");
    fs::copy_file(MARLO_VERSION_SWITCH_PATH, install_ / "MarloVersionSwitch");
    fs::copy_file(MARLO_PLUGIN_PATH, install_ / "Plug-ins" / "Marlo.20.ovp");
    for (const auto& entry : fs::directory_iterator(MARLO_LANGUAGES_DIR)) {
      if (entry.path().extension() == ".xml") {
        fs::copy_file(entry.path(), install_ / "Languages" / entry.path().filename());
      }
    }
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun Install() {
    return Run(ORVEX_INSTALLER_PATH, {"--registry", registry_.string(), install_.string()});
  }

  ProgramRun Orvex(std::vector<std::string> args) {
    return Run(install_ / "orvex", std::move(args));
  }

  ProgramRun Run(const fs::path& program, std::vector<std::string> args) {
    return RunProgram(program, std::move(args), folder_, registry_);
  }

  fs::path folder_;
  fs::path install_;
  fs::path registry_;
};

TEST_F(PlugInFileTest, LoadsFromTheInstallFolderWithItsMenu) {
  ASSERT_EQ(0, Install().status);
  const ProgramRun run =
      Orvex({"--run", "_MenuItem _List", "--run", "_MenuItem Marlo \"" + Narrow(2712) + "\""});
  EXPECT_TRUE(Has(run.out, "Loading Marlo 2.0 version Nov 14 2014  04:06:13\n")) << run.out;

  // The menu as the host lists it: 1823 greyed, nothing checked.
  std::string menu = "Marlo\n";
  for (int text : {2700, 2701, 2702, 2703, 0, 2704, 0, 2705, 2706, 2707, 2708, 0, 2709, 0, 2710}) {
    menu += text == 0 ? "  -\n" : "  " + Narrow(text) + "\n";
  }
  for (int text : {2720, 2721, 0, 2722, 2723, 2724, 2725, 2726, 0, 2727, 2728, 2729, 0, 2730}) {
    menu += text == 0 ? "    -\n" : "    " + Narrow(text) + "\n";
  }
  for (int text : {0, 2711, 2712, 0, 2713, 2715, 0, 2716, 2719}) {
    menu += text == 0 ? "  -\n" : "  " + Narrow(text) + (text == 2713 ? " [grey]" : "") + "\n";
  }
  EXPECT_TRUE(Has(run.out, menu)) << run.out;

  // "Render animation" runs the UI plug-in's command, which does not exist
  // here: the host says so and the script fails.
  EXPECT_TRUE(Has(run.out, "Unknown command: MarloRenderAnimation\n")) << run.out;
  EXPECT_EQ(1, run.status);
}

TEST_F(PlugInFileTest, WithoutTheInstallPathTheCoreRefusesToLoad) {
  // No installer ran: the string tables cannot be found.
  const ProgramRun run = Orvex({"--run", "_ListPlugIns", "--run", "_MenuItem _List"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(Has(run.err, "Marlo String tables missing!")) << run.err;
  EXPECT_FALSE(Has(run.out, "Loading Marlo")) << run.out;
  EXPECT_TRUE(Has(run.out, "Plug-in \"Marlo 2.0\" (" +
                               (install_ / "Plug-ins" / "Marlo.20.ovp").string() +
                               ") did not load: its load answered 0.\n"))
      << run.out;
  EXPECT_FALSE(Has(run.out, "\nMarlo\n")) << run.out;
  // The second unload of a plug-in that never loaded finds nothing to shut
  // down; the host ended normally.
  EXPECT_FALSE(Has(run.err, "Assertion")) << run.err;
}

TEST_F(PlugInFileTest, MarloTestVunoFlipsNotifyAndStoresItAtUnload) {
  ASSERT_EQ(0, Install().status);
  ProgramRun run = Orvex({"--run", "_MarloTestVuno _Notify _Enter"});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(Has(Hive(registry_, "HKEY_CURRENT_USER"), "\"NotifyBadGeometry\"=dword:00000001"))
      << Hive(registry_, "HKEY_CURRENT_USER");
  run = Orvex({"--run", "_MarloTestVuno _Notify _Enter"});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(Has(Hive(registry_, "HKEY_CURRENT_USER"), "\"NotifyBadGeometry\"=dword:00000000"))
      << Hive(registry_, "HKEY_CURRENT_USER");
}

TEST_F(PlugInFileTest, TheVersionSwitchRemovesTheHostsRegistrations) {
  ASSERT_EQ(0, Install().status);
  const std::string coreKey =
      "[HKEY_CURRENT_USER\\Software\\Orvex\\4.0\\Plug-ins\\1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2]";

  // An older host asks; unanswered, the answer is No: the host keeps its
  // registration of the core.
  ProgramRun run = Orvex({"--host-version", "4", "--run", "_ListPlugIns"});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(Has(run.err, "Orvex 4.0 is trying to load the Marlo 2.0 plugin")) << run.err;
  EXPECT_TRUE(Has(run.out, "Loading Marlo 2.0 version")) << run.out;
  EXPECT_FALSE(Has(run.out, "MarloVersionSwitch")) << run.out;
  EXPECT_TRUE(Has(Hive(registry_, "HKEY_CURRENT_USER"), coreKey));

  // Yes: the install folder's switch runs with "/2", the host loads the core
  // anyway, and its registrations are gone at the end.
  run = Orvex({"--host-version", "4", "--answer", "Yes", "--run", "_ListPlugIns"});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "Loading Marlo 2.0 version")) << run.out;
  EXPECT_TRUE(Has(run.out, "MarloVersionSwitch: ")) << run.out;
  EXPECT_TRUE(Has(run.out,
                  "HKEY_CURRENT_USER\\Software\\Orvex\\4.0\\Plug-ins\\"
                  "EE237CF0-6F08-4B78-89FA-ACD0216569D2 was not registered"))
      << run.out;
  EXPECT_FALSE(Has(Hive(registry_, "HKEY_CURRENT_USER"), coreKey))
      << Hive(registry_, "HKEY_CURRENT_USER");
  // The installer's registrations stay.
  EXPECT_TRUE(Has(Hive(registry_, "HKEY_LOCAL_MACHINE"),
                  "Plug-ins\\1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2]"));
}

// A host given a registry folder of its own (--registry) starts the version
// switch on that folder: the user's default registry, which the environment
// names, keeps its registrations.
TEST_F(PlugInFileTest, TheVersionSwitchChangesTheRegistryTheHostWasGiven) {
  const fs::path given = folder_ / "given registry";
  ASSERT_EQ(0, Install().status);
  ASSERT_EQ(0, Run(ORVEX_INSTALLER_PATH, {"--registry", given.string(), install_.string()}).status);
  const std::string coreKey =
      "[HKEY_CURRENT_USER\\Software\\Orvex\\4.0\\Plug-ins\\1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2]";
  // Each registry gets the host's own registration of the core.
  ASSERT_EQ(0, Orvex({"--host-version", "4", "--run", "_ListPlugIns"}).status);
  ASSERT_EQ(0, Orvex({"--registry", given.string(), "--host-version", "4", "--run", "_ListPlugIns"})
                   .status);
  ASSERT_TRUE(Has(Hive(registry_, "HKEY_CURRENT_USER"), coreKey));
  ASSERT_TRUE(Has(Hive(given, "HKEY_CURRENT_USER"), coreKey));

  const ProgramRun run = Orvex({"--registry", given.string(), "--host-version", "4", "--answer",
                                "Yes", "--run", "_ListPlugIns"});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "MarloVersionSwitch: ")) << run.out;
  EXPECT_FALSE(Has(Hive(given, "HKEY_CURRENT_USER"), coreKey)) << Hive(given, "HKEY_CURRENT_USER");
  EXPECT_TRUE(Has(Hive(registry_, "HKEY_CURRENT_USER"), coreKey))
      << Hive(registry_, "HKEY_CURRENT_USER");
}

// The keyframes of the object's translation in x, as tick=value pairs.
std::string KeysOf(const GUID& id) {
  Marlo2SDK::CMarloObject object(id);
  std::string keys;
  if (!object.IsAnimated()) return "not animated";
  Marlo2SDK::IMarloKeyframes* keyframes = object.Keyframes();
  for (int tick : {0, 10, 20}) {
    Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(tick);
    if (keyframe == nullptr) continue;
    keys += std::to_string(tick) + "=" +
            CZVKString(keyframe->Parameter(Ids::TranslationX)->Value().AsString()).AsNarrow() + " ";
  }
  return keys + std::to_string(keyframes->KeyframeCount(GUID()));
}

TEST_F(PlugInFileTest, AnAnimatedDocumentComesBackEqualThroughAFreshOrvex) {
  ASSERT_EQ(0, Install().status);
  const fs::path first = folder_ / "first.kmf";
  const fs::path second = folder_ / "second.kmf";

  // Written here by the plug-in object.
  GUID mover;
  std::string keys;
  {
    CMarlo2PlugIn plugIn;
    ASSERT_NE(0, plugIn.OnLoadPlugIn());
    {
      orvex::testing::OrvexHostFixture host;
      mover = host.AddPoint(XG_3dPoint(1, 2, 3), L"mover")->ModelObjectId();
      {
        Marlo2SDK::CMarloObject object(mover);
        ASSERT_TRUE(object.Animate());
        object.SetParameter(Ids::TranslationX, 0, CQvVukVariant(1.5), false);
        object.SetParameter(Ids::TranslationX, 20, CQvVukVariant(-4.0), false);
      }
      keys = KeysOf(mover);
      CString error;
      ASSERT_TRUE(host.Doc().WriteFile(first.wstring().c_str(), COrvexFileWriteOptions(), &error))
          << error.GetString();
    }
    plugIn.OnUnloadPlugIn();
  }
  ASSERT_EQ("0=1.5 20=-4 2", keys);
  ASSERT_FALSE(CoreChunkBody(first).empty());

  // Opened and saved again by orvex with the plug-in file.
  const ProgramRun run = Orvex({first.string(), "--run", "_SaveAs \"" + second.string() + "\""});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  ASSERT_NE(L"unread", ChunkTree(first));
  EXPECT_EQ(ChunkTree(first), ChunkTree(second));

  // And read here again.
  CMarlo2PlugIn plugIn;
  ASSERT_NE(0, plugIn.OnLoadPlugIn());
  {
    orvex::testing::OrvexHostFixture host;
    CString error;
    ASSERT_NE(nullptr, OrvexApp().OpenDocument(second.wstring().c_str(), &error))
        << error.GetString();
    EXPECT_EQ(keys, KeysOf(mover));
  }
  plugIn.OnUnloadPlugIn();
}

TEST_F(PlugInFileTest, TheVersionSwitchProgramRefusesOtherArguments) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"/1"}, {"/2", "/2"}}) {
    const ProgramRun run = Run(install_ / "MarloVersionSwitch", args);
    EXPECT_EQ(2, run.status);
    EXPECT_TRUE(Has(run.err, "Usage: MarloVersionSwitch /2")) << run.err;
  }
}

}  // namespace
