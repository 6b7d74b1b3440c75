// The batch render and the video encoder command as a person runs them: the
// build installed into a folder of the case's own (cmake --install), the
// example model made there by scripts/make-example, then orvex started as a
// process.

#include <ProgramRun.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <win32/Registry.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ScopedEnvironment.h"
#include "ZVKRegistryKey.h"

namespace {

namespace fs = std::filesystem;
using marloui_testing::ScopedEnvironment;

constexpr const wchar_t* kProductKey = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The English UI text with the id in the language file, its entities read.
std::string UiText(int id) {
  const std::string xml =
      ReadAll(fs::path(ORVEX_SOURCE_LANGUAGES_DIR) / "MarloUI.20.v40_1033.xml");
  const std::regex line("<string id=\"" + std::to_string(id) + "\" localized=\"([^\"]*)\"");
  std::smatch match;
  if (!std::regex_search(xml, match, line)) return "<no text " + std::to_string(id) + ">";
  std::string text = match[1];
  for (const auto& [from, to] : {std::pair{"\\n", "\n"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; ++at)
      text.replace(at, std::string(from).size(), to);
  }
  return text;
}

// The text with each "%S" replaced by the next argument.
std::string Formatted(std::string text, const std::vector<std::string>& arguments) {
  std::size_t at = 0;
  for (const std::string& argument : arguments) {
    at = text.find("%S", at);
    if (at == std::string::npos) break;
    text.replace(at, 2, argument);
    at += argument.size();
  }
  return text;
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

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Until the file exists; a program started by the host runs on after it.
bool AppearsSoon(const fs::path& path) {
  for (int i = 0; i < 200 && !fs::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return fs::exists(path);
}

// The build installed into the case's folder with its registry (the install
// facts) and user data folder, and the example model.
class RenderBatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("marloui-batch-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    install_ = folder_ / "install";
    registry_ = folder_ / "registry";
    fs::create_directories(folder_ / "data");
    dataHome_.emplace("XDG_DATA_HOME", (folder_ / "data").string());

    const ProgramRun installed = RunProgram(
        ORVEX_CMAKE_COMMAND, {"--install", ORVEX_BUILD_DIR, "--prefix", install_.string()},
        folder_, registry_.string());
    ASSERT_EQ(0, installed.status) << installed.out << installed.err;
    const ProgramRun facts =
        RunProgram(ORVEX_INSTALLER_PATH, {"--registry", registry_.string(), install_.string()},
                   folder_, registry_.string());
    ASSERT_EQ(0, facts.status) << facts.out << facts.err;
    const ProgramRun made = RunProgram(
        "/bin/bash", {ORVEX_SCRIPTS_DIR "/make-example", install_.string()}, folder_,
        registry_.string());
    ASSERT_EQ(0, made.status) << made.out << made.err;
  }
  void TearDown() override {
    dataHome_.reset();
    if (keep_) {
      std::printf("The run's folder is kept: %s\n", folder_.c_str());
    } else {
      fs::remove_all(folder_);
    }
  }

  fs::path Model() const { return install_ / "Examples" / "Example.kmf"; }
  fs::path Encoder() const { return install_ / "quellmux"; }

  // orvex on the model (none: an empty document), with the answers and the
  // commands given.
  ProgramRun Orvex(const std::vector<std::string>& commands,
                   const std::vector<std::string>& answers = {},
                   const std::optional<fs::path>& model = std::nullopt) {
    std::vector<std::string> args;
    for (const std::string& answer : answers) {
      args.push_back("--answer");
      args.push_back(answer);
    }
    for (const std::string& command : commands) {
      args.push_back("--run");
      args.push_back(command);
    }
    if (model) {
      args.push_back("--");
      args.push_back(model->string());
    }
    return RunProgram(install_ / "orvex", args, folder_, registry_.string());
  }

  // The value under the case's user key; "<none>" when missing.
  std::string UserValue(const wchar_t* name) {
    const fs::path shared = orvex::RegistryFolder();
    orvex::SetRegistryFolder(registry_);
    CZVKString text;
    const bool read = ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kProductKey, name, text);
    orvex::SetRegistryFolder(shared);
    return read ? text.AsNarrow() : "<none>";
  }
  void SetUserValue(const wchar_t* name, const std::string& value) {
    const fs::path shared = orvex::RegistryFolder();
    orvex::SetRegistryFolder(registry_);
    EXPECT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, kProductKey, name,
                                            CZVKString(value.c_str())));
    orvex::SetRegistryFolder(shared);
  }

  // Two models made from the example, each in a folder of its own with
  // settings of its own: three small PNG frames named after it, beside it.
  // The render that entering the settings starts is cleared away.
  void MakeTwoModels() {
    for (const std::string name : {"One", "Two"}) {
      const fs::path folder = folder_ / name;
      fs::create_directories(folder);
      const std::string script =
          "-_MarloRenderAnimation _Size _UseRenderer=_No _Width=64 _Height=36 "
          "_NumberOfFrames=3 _Enter _File _CreateVideo=_No _ImageType=_PNG _File " + name +
          " _OutputFolder \"" + folder.string() + "\" _Enter _Enter "
          "-_SaveAs \"" + (folder / (name + ".kmf")).string() + "\"";
      const ProgramRun made = Orvex({script}, {}, Model());
      ASSERT_EQ(0, made.status) << made.out << made.err;
      for (const std::string& file : Files(folder))
        if (file != name + ".kmf") fs::remove(folder / file);
      ASSERT_EQ((std::vector<std::string>{name + ".kmf"}), Files(folder));
    }
  }

  fs::path folder_;
  fs::path install_;
  fs::path registry_;
  bool keep_ = false;
  std::optional<ScopedEnvironment> dataHome_;
};

TEST_F(RenderBatchRun, TheBatchRendersTheStoredModelsInOneRun) {
  MakeTwoModels();
  const std::string one = (folder_ / "One" / "One.kmf").string();
  const std::string two = (folder_ / "Two" / "Two.kmf").string();
  const std::string missing = (folder_ / "missing.kmf").string();
  SetUserValue(L"RenderAnimationFileCollection", one + ";" + missing + ";" + two);

  const ProgramRun run = Orvex({"_MarloRenderFileCollection"}, {"Render"});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const std::string name : {"One", "Two"}) {
    EXPECT_EQ((std::vector<std::string>{name + ".kmf", name + "_0.PNG", name + "_1.PNG",
                                        name + "_2.PNG"}),
              Files(folder_ / name))
        << run.out << run.err;
  }
  // Render stored the list as shown: the missing model is gone.
  EXPECT_EQ(one + ";" + two, UserValue(L"RenderAnimationFileCollection"));
}

TEST_F(RenderBatchRun, MarloVideoEncoderWritesTheLanguageThenStartsTheInstalledProgram) {
  const fs::path record = folder_ / "encoder-record";
  std::ofstream(Encoder(), std::ios::trunc)
      << "#!/bin/sh\ngrep -h '\"LanguageID\"' \"$ORVEX_REGISTRY_DIR/HKEY_CURRENT_USER.reg\" > '"
      << record.string() << ".part'\nmv '" << record.string() << ".part' '" << record.string()
      << "'\n";
  fs::permissions(Encoder(), fs::perms::owner_all);
  const ProgramRun run = Orvex({"_MarloVideoEncoder"});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  ASSERT_TRUE(AppearsSoon(record));
  const std::string line = ReadAll(record);
  EXPECT_EQ("1033", RegistryLineText(line.substr(0, line.find('\n')), "LanguageID")) << line;
}

TEST_F(RenderBatchRun, MarloVideoEncoderWithoutItsProgramSaysWhyAndFails) {
  fs::remove(Encoder());
  const ProgramRun run = Orvex({"_MarloVideoEncoder"});
  EXPECT_EQ(1, run.status);
  EXPECT_TRUE(Has(run.out, Formatted(UiText(10401), {Encoder().string(), UiText(10402)})))
      << run.out << run.err;
  EXPECT_EQ("1033", UserValue(L"LanguageID"));
}

}  // namespace
