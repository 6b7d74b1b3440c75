// The batch render and the video encoder command as a person runs them: the
// build installed into a folder of the case's own (cmake --install), the
// example model made there by scripts/make-example, then orvex started as a
// process. The batch's frame notices go to a real SMTP listener on
// 127.0.0.1 (SmtpListener.h).

#include <ProgramRun.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <win32/Registry.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ScopedEnvironment.h"
#include "SmtpListener.h"
#include "ZVKRegistryKey.h"

namespace {

namespace fs = std::filesystem;
using marloui_testing::ScopedEnvironment;

const std::wstring kProductKey = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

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
      // What the run made stays; the installed build goes.
      fs::remove_all(install_);
      fs::remove_all(folder_ / "data");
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
    const bool read = ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kProductKey.c_str(), name, text);
    orvex::SetRegistryFolder(shared);
    return read ? text.AsNarrow() : "<none>";
  }
  // A text (or, with a number, a 32-bit value) under the case's user key,
  // or under its subkey.
  void SetUserValue(const wchar_t* name, const std::string& value,
                    const std::wstring& subkey = L"") {
    const fs::path shared = orvex::RegistryFolder();
    orvex::SetRegistryFolder(registry_);
    EXPECT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, (kProductKey + subkey).c_str(),
                                            name, CZVKString(value.c_str())));
    orvex::SetRegistryFolder(shared);
  }
  void SetUserValue(const wchar_t* name, DWORD value, const std::wstring& subkey) {
    const fs::path shared = orvex::RegistryFolder();
    orvex::SetRegistryFolder(registry_);
    EXPECT_TRUE(
        ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, (kProductKey + subkey).c_str(), name, value));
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

// Both stored models rendered by one batch in one run, each frame announced
// with the frame attached and each render's end announced. The case keeps its
// folder (printed): the frames beside the models and, in mail/, the messages
// that arrived as .eml files.
TEST_F(RenderBatchRun, RenderBatchMail) {
  keep_ = true;
  MakeTwoModels();
  const std::string one = (folder_ / "One" / "One.kmf").string();
  const std::string two = (folder_ / "Two" / "Two.kmf").string();
  SetUserValue(L"RenderAnimationFileCollection", one + ";" + two);
  marloui_testing::SmtpListener listener;
  const std::wstring email = L"email";
  SetUserValue(L"SenderAddress", "render@127.0.0.1", email);
  SetUserValue(L"ReceiverAddress", "person@127.0.0.1", email);
  SetUserValue(L"Subject", "Batch render", email);
  SetUserValue(L"SmtpGateway", "127.0.0.1", email);
  SetUserValue(L"SmtpPort", static_cast<DWORD>(listener.Port()), email);
  SetUserValue(L"SendFrameNotification", 1u, email);
  SetUserValue(L"SendEachXFrame", 1u, email);
  SetUserValue(L"AttachRenderedFrame", 1u, email);
  SetUserValue(L"EnableEmailNotification", 1u, email);

  const ProgramRun run = Orvex({"_MarloRenderFileCollection"}, {"Render"});
  fs::create_directories(folder_ / "mail");
  for (int n = 0; n < listener.MessageCount(); ++n) {
    const std::string name = std::to_string(n) + ".eml";
    fs::copy_file(listener.Folder() / name, folder_ / "mail" / name);
  }
  ASSERT_EQ(0, run.status) << run.out << run.err;

  // Per model: three frame notices, each with its frame, then the finished one.
  ASSERT_EQ(8, listener.MessageCount()) << run.out << run.err;
  int n = 0;
  for (const std::string name : {"One", "Two"}) {
    SCOPED_TRACE(name);
    for (int frame = 0; frame < 3; ++frame, ++n) {
      SCOPED_TRACE(n);
      const std::string file = name + "_" + std::to_string(frame) + ".PNG";
      EXPECT_EQ("Batch render", listener.Summary(n, "subject"));
      EXPECT_EQ("1", listener.Summary(n, "attachments"));
      EXPECT_EQ(file, listener.Summary(n, "attachment0"));
      EXPECT_EQ(ReadAll(folder_ / name / file), listener.Attachment(n, 0));
    }
    SCOPED_TRACE(n);
    EXPECT_EQ("0", listener.Summary(n, "attachments"));
    EXPECT_TRUE(Has(listener.Summary(n, "text"), "has finished")) << listener.Summary(n, "text");
    EXPECT_TRUE(Has(listener.Summary(n, "text"), name)) << listener.Summary(n, "text");
    ++n;
  }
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

// An encoder that is missing or cannot run: the command says why and fails,
// and the host ends as after any failed command (no abort), with the model
// as it was.
TEST_F(RenderBatchRun, MarloVideoEncoderThatCannotStartSaysWhyAndFails) {
  const fs::path kept = folder_ / "quellmux.kept";
  fs::copy_file(Encoder(), kept);
  const std::string model = ReadAll(Model());
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int reason;
    bool noexecMount;
  };
  const Case cases[] = {
      {"no program", [&] { fs::remove(Encoder()); }, 10402, false},
      {"a program that lost its execute bit",
       [&] { fs::permissions(Encoder(), fs::perms::owner_read | fs::perms::owner_write); }, 10404,
       false},
      {"a folder in its place",
       [&] {
         fs::remove(Encoder());
         fs::create_directory(Encoder());
       },
       10404, false},
      {"a file system mounted without execution", [] {}, 10404, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Encoder());
    fs::copy_file(kept, Encoder());
    c.arrange();
    ProgramRun run;
    if (c.noexecMount) {
      const ProgramRun probe =
          RunProgram("/usr/bin/unshare", {"-rm", "/bin/true"}, folder_, registry_.string());
      if (probe.status != 0) {
        std::printf("[  SKIPPED ] %s: mount namespaces are refused here\n", c.name);
        continue;
      }
      // The encoder alone is mounted again without execution, in a private
      // mount namespace that ends with the run.
      const std::string encoder = "'" + Encoder().string() + "'";
      const std::string script = "set -e\nmount --bind " + encoder + " " + encoder +
                                 "\nmount -o remount,bind,noexec " + encoder + "\nexec '" +
                                 (install_ / "orvex").string() + "' --run _MarloVideoEncoder -- '" +
                                 Model().string() + "'\n";
      run = RunProgram("/usr/bin/unshare", {"-rm", "/bin/sh", "-c", script}, folder_,
                       registry_.string());
    } else {
      run = Orvex({"_MarloVideoEncoder"}, {}, Model());
    }
    EXPECT_EQ(1, run.status) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, Formatted(UiText(10401), {Encoder().string(), UiText(c.reason)})))
        << run.out << run.err;
    EXPECT_TRUE(Has(run.err, "a command failed")) << run.err;
    EXPECT_EQ("1033", UserValue(L"LanguageID"));
    EXPECT_EQ(model, ReadAll(Model()));
  }
}

}  // namespace
