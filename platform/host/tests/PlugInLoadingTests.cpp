/*
 * Prebuilt plug-in files are copied into a temporary install folder, the host's plug-in manager
 * loads that folder, and the outcome is read back from records, printed text, commands, the menu
 * bar and the registry. The application object and its manager are reached through OrvexApp() and
 * outlive a single step, so the fixture redirects the registry at the start and unloads the
 * plug-ins at the end. Files have to be installed before LoadAll, and the printed text is cleared
 * just before a step whose exact output is compared. A separate built-in plug-in tests menu
 * listing without files.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_UUID.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using orvex::testing::ScopedTempFolder;

// The ids the test plug-in files give themselves (see fixtures/CommandPlugIn.cpp).
GUID PlugInId(unsigned char n) {
  // Only the last byte varies, so n ends up as the final two hex digits: PlugInId(1) is written
  // 51C0FFEE-1234-4321-8000-000000000001, the text that the list and registry checks below spell
  // out.
  return GUID{0x51C0FFEE, 0x1234, 0x4321, {0x80, 0, 0, 0, 0, 0, 0, n}};
}
const GUID kAlpha = PlugInId(1);
const GUID kBeta = PlugInId(2);

// Gives npos when the part is absent, so presence is tested by comparing with npos and never by
// truth: a match at position 0 would read as false.
std::size_t Find(const std::wstring& text, const std::wstring& part, std::size_t from = 0) {
  return text.find(part, from);
}

// A temporary install folder with plug-in files copied into its Plug-ins
// folder, and a registry of its own.
class PlugInLoadingTest : public ::testing::Test {
 protected:
  // The earlier folder has to be read in the initializer list, because the body replaces it at
  // once; read later, the destructor would restore the temporary folder instead.
  PlugInLoadingTest() : previous_registry_(orvex::RegistryFolder()) {
    orvex::SetRegistryFolder(registry_.Path());
    std::filesystem::create_directories(install_.Path() / "Plug-ins");
    orvex::ResetUserInput();
  }
  // Shutdown comes first because command profiles are written while the plug-ins unload, and those
  // writes have to land in the temporary registry, not in the one restored on the next line. The
  // members, and with them the temporary folders, go after this body.
  ~PlugInLoadingTest() override {
    OrvexApp().ShutdownAndUnloadPlugIns();
    orvex::SetRegistryFolder(previous_registry_);
    orvex::ResetUserInput();
  }

  // The copy throws if the source is missing or the target already exists, so a name can be
  // installed once per test. The full path is returned because records, messages and registry
  // values are compared with it.
  std::wstring Install(const char* built, const std::string& name) {
    const std::filesystem::path target = install_.Path() / "Plug-ins" / name;
    std::filesystem::copy_file(built, target);
    return target.wstring();
  }
  void InstallGoodOnes() {
    alpha_ = Install(HOST_ALPHA_PLUGIN_PATH, "Alpha.ovp");
    beta_ = Install(HOST_BETA_PLUGIN_PATH, "Beta.ovp");
  }
  // The answer counts plug-ins newly accepted, including one that is merely registered and waits
  // for its first command. With Alpha and Beta installed it is 2 although Alpha alone is running;
  // a second call gives 0.
  int LoadAll() { return OrvexApp().PlugInManager().LoadPlugIns(install_.Wide().c_str()); }
  const std::wstring& Printed() const { return host_.Printed(); }

  // Members are destroyed in reverse order, so the host fixture goes before the two folders that
  // it works in.
  ScopedTempFolder install_{"install"};
  ScopedTempFolder registry_{"registry"};
  std::filesystem::path previous_registry_;
  orvex::testing::OrvexHostFixture host_;
  std::wstring alpha_;
  std::wstring beta_;
};

TEST_F(PlugInLoadingTest, LoadsTheInstallFoldersPlugInsAndRefusesBadFilesByName) {
  InstallGoodOnes();
  const std::wstring old_sdk = Install(HOST_OLD_SDK_PLUGIN_PATH, "OldSdk.ovp");
  const std::wstring no_export = Install(HOST_NO_EXPORT_PLUGIN_PATH, "NoExport.ovp");
  const std::wstring text = install_.Wide("Plug-ins/Notes.ovp");
  // The .ovp name makes the manager try this file, so it fails in the loader. Readme.txt is passed
  // over and gets neither a record nor a message.
  orvex::testing::WriteFileBytes(text, "not a shared object\n");
  orvex::testing::WriteFileBytes(install_.Wide("Plug-ins/Readme.txt"), "ignored\n");

  // Alpha loads; Beta waits until it is needed; the other three are refused.
  COrvexPlugInManager& manager = OrvexApp().PlugInManager();
  // The manager may already hold records when the test starts, so the counts are taken relative to
  // this number.
  const int earlier_records = manager.RecordCount();
  EXPECT_EQ(LoadAll(), 2);
  ASSERT_EQ(manager.RecordCount(), earlier_records + 5);
  // Loading again tries the refused files again and keeps one record each.
  EXPECT_EQ(LoadAll(), 0);
  EXPECT_EQ(manager.RecordCount(), earlier_records + 5);

  const COrvexPlugInRecord* alpha = manager.FindRecord(kAlpha);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->state, COrvexPlugInRecord::loaded);
  EXPECT_EQ(std::wstring(alpha->name), L"Alpha");
  EXPECT_EQ(std::wstring(alpha->version), L"1.2.3");
  EXPECT_EQ(std::wstring(alpha->file_name), alpha_);
  EXPECT_EQ(alpha->sdk_version, ORVEX_PLUGIN_SDK_VERSION);
  EXPECT_EQ(alpha->sdk_service_release, 201406095);
  EXPECT_EQ(std::wstring(alpha->developer_organization), L"Test makers");
  EXPECT_EQ(std::wstring(alpha->developer_email), L"tests@example.org");
  EXPECT_EQ(std::wstring(alpha->developer_phone), L"");
  // A waiting plug-in has a record but no loaded object: GetLoadedPlugIn answers null for Beta
  // while FindRecord still finds it. Checking both tells "known but not loaded" from "unknown".
  EXPECT_NE(manager.GetLoadedPlugIn(kAlpha), nullptr);
  EXPECT_EQ(manager.GetLoadedPlugIn(kBeta), nullptr);
  ASSERT_NE(manager.FindRecord(kBeta), nullptr);
  EXPECT_EQ(manager.FindRecord(kBeta)->state, COrvexPlugInRecord::not_loaded);

  // OnLoadPlugIn once, for Alpha only.
  EXPECT_EQ(Find(Printed(), L"load Alpha\n"), Printed().rfind(L"load Alpha\n"));
  // If the text were absent, both searches above would give npos and compare equal, so this check
  // is needed to prove that the load happened at all.
  EXPECT_NE(Find(Printed(), L"load Alpha\n"), std::wstring::npos);
  EXPECT_EQ(Find(Printed(), L"load Beta\n"), std::wstring::npos);

  // These are fragments to search for, not whole lines. The second one stops after the path and
  // colon because the rest is the loader's wording, which differs between systems.
  const std::wstring refusals[] = {
      L"Plug-in file \"" + no_export +
          L"\" was refused: it lacks the export OrvexPlugInSdkVersion.",
      // The loader's own reason follows, naming the file.
      L"Plug-in file \"" + text + L"\" was refused: it could not be opened as a shared object (" +
          text + L": ",
      L"Plug-in file \"" + old_sdk + L"\" was refused: it was built for SDK version 200901010, " +
          L"not 201103035.",
  };
  for (const std::wstring& refusal : refusals) {
    EXPECT_NE(Find(Printed(), refusal), std::wstring::npos)
        << std::string(refusal.begin(), refusal.end());
  }
  // The commands of refused files are not the host's.
  COrvexCommandManager& commands = OrvexApp().CommandManager();
  // Lookup takes the bare English name; the leading underscore belongs to script syntax, as in
  // _AlphaHello.
  EXPECT_EQ(commands.LookupEnglishCommandName(L"OldSdkHello"), nullptr);
  EXPECT_EQ(commands.LookupEnglishCommandName(L"NoExportHello"), nullptr);
  COrvexCommand* hello = commands.LookupEnglishCommandName(L"AlphaHello");
  ASSERT_NE(hello, nullptr);
  // A command leads back to the plug-in that registered it, which is how running a command can
  // find the plug-in to load.
  EXPECT_EQ(hello->PlugIn(), manager.GetLoadedPlugIn(kAlpha));

  // The plug-in manager's list.
  host_.ClearPrinted();
  ASSERT_TRUE(OrvexApp().RunScript(L"_ListPlugIns", 0));
  EXPECT_NE(
      Find(Printed(), L"Alpha {51C0FFEE-1234-4321-8000-000000000001} version 1.2.3, loaded, " +
                          alpha_ + L"\n"),
      std::wstring::npos);
  // Beta is still reported as not loaded, so neither finding its record nor listing the plug-ins
  // triggers the load.
  EXPECT_NE(Find(Printed(), L"Beta {51C0FFEE-1234-4321-8000-000000000002} version 1.2.3, " +
                                std::wstring(L"not loaded (loads when needed), ") + beta_ + L"\n"),
            std::wstring::npos);
  EXPECT_NE(Find(Printed(), L"(refused) " + old_sdk + L": Plug-in file"), std::wstring::npos);

  // The host registers what it opened, under its own hive.
  HKEY key = nullptr;
  // The flag goes with the hive: true gives the path used under HKEY_CURRENT_USER here, false the
  // one used under HKEY_LOCAL_MACHINE in the test of a file registered elsewhere.
  const CString path =
      GetOrvexPlugInsRegistryPath(true) + L"\\" + CString(XG_UuidToString(kAlpha).Array());
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t file[512] = {};
  // The registry call measures in bytes, so this is sizeof(file) and not 512. The zeroed buffer
  // keeps the text terminated when the stored value is shorter.
  DWORD size = sizeof(file);
  EXPECT_EQ(
      RegQueryValueExW(key, L"FileName", nullptr, nullptr, reinterpret_cast<LPBYTE>(file), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(file), alpha_);
  RegCloseKey(key);
}

TEST_F(PlugInLoadingTest, CommandsRunByNameAndAPlugInLoadsWhenItsCommandRuns) {
  InstallGoodOnes();
  LoadAll();
  host_.ClearPrinted();
  EXPECT_TRUE(OrvexApp().RunScript(L"_AlphaHello _BetaHello", 0));
  // Beta's load line falls between the two greetings: the script's first command has already run
  // when the second one makes its plug-in load. Loading everything up front would put "load Beta"
  // first.
  EXPECT_EQ(Printed(), L"hello from Alpha at depth 1\nload Beta\nhello from Beta at depth 1\n");
  EXPECT_NE(OrvexApp().PlugInManager().GetLoadedPlugIn(kBeta), nullptr);
}

// A load that answers 0 leaves the plug-in not loaded and says so; running
// one of its commands fails without asking the plug-in again.
TEST_F(PlugInLoadingTest, APlugInWhoseLoadAnswersZeroIsNotLoaded) {
  InstallGoodOnes();
  const std::wstring failing = Install(HOST_FAILING_PLUGIN_PATH, "Failing.ovp");
  // The failing plug-in keeps a record but is not counted, so the answer is still 2 for Alpha and
  // Beta.
  EXPECT_EQ(LoadAll(), 2);
  COrvexPlugInManager& manager = OrvexApp().PlugInManager();
  const GUID id = PlugInId(5);
  EXPECT_EQ(manager.GetLoadedPlugIn(id), nullptr);
  ASSERT_NE(manager.FindRecord(id), nullptr);
  EXPECT_EQ(manager.FindRecord(id)->state, COrvexPlugInRecord::load_failed);
  const std::wstring message =
      L"Plug-in \"Failing\" (" + failing + L") did not load: its load answered 0.\n";
  EXPECT_NE(Find(Printed(), message), std::wstring::npos);

  host_.ClearPrinted();
  // The script stops at the failed command: _AlphaHello would have printed a greeting, and the
  // exact comparison below leaves no room for one. It also shows that the load message is not
  // printed a second time.
  EXPECT_EQ(OrvexApp().RunScriptEx(L"_FailingHello _AlphaHello", 0), COrvexApp::script_failed);
  EXPECT_EQ(Printed(), L"The plug-in of the command FailingHello did not load.\n");
}

TEST_F(PlugInLoadingTest, AFileRegisteredElsewhereIsLoadedOnce) {
  // The file lies outside the install folder, so scanning Plug-ins cannot find it and the registry
  // entry is the one way to it.
  ScopedTempFolder elsewhere("elsewhere");
  const std::filesystem::path file = elsewhere.Path() / "Alpha.ovp";
  std::filesystem::copy_file(HOST_ALPHA_PLUGIN_PATH, file);
  HKEY key = nullptr;
  const CString path =
      GetOrvexPlugInsRegistryPath(false) + L"\\" + CString(XG_UuidToString(kAlpha).Array());
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring value = file.wstring();
  // The size is in bytes and includes the terminating null: a path of 20 characters is stored as
  // 21 * sizeof(wchar_t) bytes.
  RegSetValueExW(key, L"FileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);

  // The host's own registration of the same file (under HKEY_CURRENT_USER)
  // does not load it twice.
  const int records = OrvexApp().PlugInManager().RecordCount();
  // The first call follows the machine-wide entry and also registers the file for the user. The
  // second call then sees two entries for one file and must answer 0 without adding a record.
  EXPECT_EQ(LoadAll(), 1);
  EXPECT_EQ(LoadAll(), 0);
  EXPECT_EQ(OrvexApp().PlugInManager().RecordCount(), records + 1);
  EXPECT_NE(OrvexApp().PlugInManager().GetLoadedPlugIn(kAlpha), nullptr);

  // A registered file that is gone is refused by name.
  const std::wstring gone = elsewhere.Wide("Gone.ovp");
  // Naming a file directly goes round the folder scan and the registry; failure is reported as
  // false together with a printed reason.
  EXPECT_FALSE(OrvexApp().PlugInManager().LoadPlugInFile(gone.c_str()));
  EXPECT_NE(
      Find(Printed(), L"Plug-in file \"" + gone + L"\" was refused: there is no such file.\n"),
      std::wstring::npos);
}

TEST_F(PlugInLoadingTest, TheMenuIsInsertedAndPickedByItsPath) {
  InstallGoodOnes();
  LoadAll();
  COrvexApp& app = OrvexApp();
  ASSERT_EQ(app.MenuBarCount(), 1);
  EXPECT_EQ(std::wstring(app.MenuBarTitle(0)), L"Alpha");
  // The text form indents two spaces per level, shows a separator as "-" and puts an item's state
  // in brackets after its title.
  EXPECT_EQ(std::wstring(app.MenuBarText()),
            L"Alpha\n  Say hello\n  -\n  More\n    Deep item\n    Grey item [grey]\n");

  // The picked item's script runs after the menu command ends, echoed.
  host_.ClearPrinted();
  EXPECT_TRUE(app.RunScript(L"-_MenuItem \"Alpha\" \"Say hello\"", 0));
  // Expected order: the popup holding the item is initialised, the item's id is delivered, and
  // then its script is echoed after "!" and run.
  EXPECT_EQ(Printed(), L"init menu 0\nmenu 100\n!_AlphaHello\nhello from Alpha at depth 1\n");

  host_.ClearPrinted();
  EXPECT_TRUE(app.RunScript(L"-_MenuItem Alpha More \"Deep item\"", 0));
  // An item one level deeper initialises two popups, the outer one first, before its id 101
  // arrives. No script line follows, since this item starts none.
  EXPECT_EQ(Printed(), L"init menu 0\ninit menu 1\nmenu 101\n");

  // Three different failures: a grey item, a missing item in an existing menu, and a missing menu.
  const wchar_t* refused[] = {L"-_MenuItem Alpha More \"Grey item\"", L"-_MenuItem Alpha Nothing",
                              L"-_MenuItem Gamma Item"};
  for (const wchar_t* script : refused) {
    EXPECT_EQ(app.RunScriptEx(script, 0), COrvexApp::script_failed);
  }
  EXPECT_NE(Find(Printed(), L"The menu item \"Grey item\" is grey.\n"), std::wstring::npos);

  // Check marks come from the plug-in's popup hook.
  EXPECT_TRUE(app.RunScript(L"_AlphaStore 4", 0));
  // The store command ran after the menu was built, so the mark can appear only if the menu's
  // state is asked for again when its text is read.
  EXPECT_NE(Find(std::wstring(app.MenuBarText()), L"Say hello [x]\n"), std::wstring::npos);
}

TEST_F(PlugInLoadingTest, TheDocumentChunkIsWrittenOnSaveAndReadOnOpenAndImport) {
  InstallGoodOnes();
  LoadAll();
  COrvexApp& app = OrvexApp();
  const std::wstring model = install_.Wide("with chunk.kmf");
  host_.ClearPrinted();
  ASSERT_TRUE(app.RunScript((L"_AlphaStore 7 _SaveAs \"" + model + L"\"").c_str(), 0));
  EXPECT_EQ(Printed(), L"write 7\n");
  // Changing the stored value after the save makes the next check meaningful: a 7 read on opening
  // must come from the file, not from what the plug-in still holds in memory.
  ASSERT_TRUE(app.RunScript(L"_AlphaStore 3", 0));

  host_.ClearPrinted();
  ASSERT_TRUE(app.RunScript((L"_Open \"" + model + L"\"").c_str(), 0));
  EXPECT_EQ(Printed(), L"read 7 open\n");
  ASSERT_TRUE(app.RunScript((L"_Import \"" + model + L"\"").c_str(), 0));
  ASSERT_TRUE(app.RunScript((L"_Import _Reference=_Yes \"" + model + L"\"").c_str(), 0));
  // The output was not cleared after opening, so all three reads appear. The last word shows that
  // the plug-in is told whether its data is opened, merged or referenced.
  EXPECT_EQ(Printed(), L"read 7 open\nread 7 merge\nread 7 reference\n");

  // A template leaves the plug-in's document data out.
  host_.ClearPrinted();
  ASSERT_TRUE(
      app.RunScript((L"_SaveAs _Template=_Yes \"" + install_.Wide("template") + L"\"").c_str(), 0));
  EXPECT_EQ(Printed(), L"");
  // The name was given without an extension, so the save has added .kmf.
  EXPECT_TRUE(std::filesystem::exists(install_.Path() / "template.kmf"));
}

TEST_F(PlugInLoadingTest, PlugInsUnloadInReverseOrderAtExitAndTheirCommandsGo) {
  InstallGoodOnes();
  LoadAll();
  COrvexApp& app = OrvexApp();
  // Beta loads here, after Alpha. Without this step there would be one plug-in to unload and no
  // order to check.
  ASSERT_TRUE(app.RunScript(L"_BetaHello", 0));
  host_.ClearPrinted();
  app.ShutdownAndUnloadPlugIns();
  EXPECT_EQ(Printed(), L"unload Beta\nunload Alpha\n");

  COrvexPlugInManager& manager = app.PlugInManager();
  EXPECT_EQ(manager.GetLoadedPlugIn(kAlpha), nullptr);
  EXPECT_EQ(manager.GetLoadedPlugIn(kBeta), nullptr);
  // The record outlives the plug-in: it stays findable by id with its state set to unloaded and
  // its module cleared, so the same file can be taken up again later.
  EXPECT_EQ(manager.FindRecord(kAlpha)->state, COrvexPlugInRecord::unloaded);
  EXPECT_EQ(manager.FindRecord(kAlpha)->module, nullptr);
  EXPECT_EQ(app.CommandManager().LookupEnglishCommandName(L"AlphaHello"), nullptr);
  EXPECT_EQ(app.MenuBarCount(), 0);

  // Loading the same files again gives back the plug-ins with their commands.
  ASSERT_TRUE(app.Startup());
  host_.ClearPrinted();
  // Both files count as new again after the unload. Beta is back to waiting for its command, so
  // the output shows Alpha's load alone.
  EXPECT_EQ(LoadAll(), 2);
  EXPECT_EQ(Printed(), L"load Alpha\n");
  EXPECT_TRUE(app.RunScript(L"_AlphaHello", 0));
}

// A built-in plug-in whose menu has a sub-menu of eight items: Windows puts a
// sub-menu's item count into the high byte of its state, where eight reads
// like the separator flag.
class LongSubMenuPlugIn : public COrvexPlugIn {
 public:
  // The menu is inserted during construction, so creating the object is enough to put it on the
  // menu bar.
  LongSubMenuPlugIn() {
    m_menu.CreatePopupMenu();
    m_sub.CreatePopupMenu();
    // Eight is the number that matters: 8 << 8 is 0x0800, the value of MF_SEPARATOR. With seven
    // items the high byte would give 0x0700, that bit would be clear and the test would pass
    // without proving anything.
    for (UINT id = 200; id < 208; ++id) {
      m_sub.AppendMenu(MF_STRING, id, (L"Item " + std::to_wstring(id)).c_str());
    }
    // For a popup entry, AppendMenu takes the sub-menu's handle in the place of the command id.
    m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub.GetSafeHmenu()), L"Eight");
    // A checked item after the sub-menu shows that the listing goes on past it and still reads
    // ordinary state flags correctly.
    m_menu.AppendMenu(MF_STRING | MF_CHECKED, 300, L"Last");
    InsertPlugInMenuToOrvexMenu(&m_menu, L"Long");
  }
  GUID PlugInID() const override {
    return {0x2F61C3A0, 0x7D14, 0x4E25, {0x9B, 0x08, 0x61, 0x3C, 0x2E, 0x5A, 0x90, 0x17}};
  }
  const wchar_t* PlugInName() const override { return L"Long"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }
  BOOL OnMenuCommand(WPARAM id) override {
    picked = static_cast<UINT>(id);
    return TRUE;
  }

  // Zero is none of the ids in the menu, so it means that nothing has been picked.
  UINT picked = 0;

 private:
  CMenu m_menu;
  CMenu m_sub;
};

TEST(PlugInMenuTest, ASubMenuOfEightItemsIsListedAndPickedAsASubMenu) {
  // The host has to exist before the plug-in inserts its menu, and being declared first it is also
  // destroyed last.
  orvex::testing::OrvexHostFixture host;
  LongSubMenuPlugIn plugin;
  std::wstring expected = L"Long\n  Eight\n";
  for (UINT id = 200; id < 208; ++id) expected += L"    Item " + std::to_wstring(id) + L"\n";
  expected += L"  Last [x]\n";
  EXPECT_EQ(std::wstring(OrvexApp().MenuBarText()), expected);
  CString error;
  EXPECT_TRUE(OrvexApp().PickMenuItem({L"Long", L"Eight", L"Item 207"}, &error))
      << error.GetString();
  EXPECT_EQ(plugin.picked, 207u);
}

}  // namespace

namespace {

// A command's profile is read right after its plug-in file registers it and
// written when the host ends, under the plug-in's CommandProfiles key.
TEST_F(PlugInLoadingTest, CommandProfilesAreWrittenAtExitAndReadWhenTheFileLoads) {
  InstallGoodOnes();
  LoadAll();
  COrvexApp& app = OrvexApp();
  host_.ClearPrinted();
  ASSERT_TRUE(app.RunScript(L"_AlphaCount _AlphaCount", 0));
  // The command prints its values before changing them: the first run shows 0 off, the second 1
  // on, which leaves 2 and off to be saved.
  EXPECT_EQ(Printed(), L"count 0 off\ncount 1 on\n");

  COrvexProfileContext profile(kAlpha);
  EXPECT_STREQ(profile.SectionKey(L"AlphaCount").Array(),
               L"Software\\Orvex\\5.0\\Plug-ins\\51C0FFEE-1234-4321-8000-000000000001"
               L"\\CommandProfiles\\AlphaCount");
  int count = -1;
  // Nothing is in the registry until shutdown, and a failed read leaves count at -1.
  EXPECT_FALSE(profile.LoadProfileInt(L"AlphaCount", L"count", &count));
  app.ShutdownAndUnloadPlugIns();
  // Starts as true, the opposite of the value expected, so a read that stored nothing would be
  // noticed.
  bool on = true;
  ASSERT_TRUE(profile.LoadProfileInt(L"AlphaCount", L"count", &count));
  ASSERT_TRUE(profile.LoadProfileBool(L"AlphaCount", L"on", &on));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(on);
  // A value of another type, or missing, leaves the caller's value.
  EXPECT_FALSE(profile.LoadProfileBool(L"AlphaCount", L"missing", &on));
  EXPECT_FALSE(on);

  // What the profile holds when the file loads again is what the command starts from.
  ASSERT_TRUE(profile.SaveProfileInt(L"AlphaCount", L"count", 41));
  ASSERT_TRUE(profile.SaveProfileBool(L"AlphaCount", L"on", true));
  ASSERT_TRUE(app.Startup());
  // The edited values have to be written after shutdown and before this load. Earlier, shutdown
  // would overwrite them with the command's own; later, the command would already have read its
  // profile.
  LoadAll();
  host_.ClearPrinted();
  ASSERT_TRUE(app.RunScript(L"_AlphaCount", 0));
  EXPECT_EQ(Printed(), L"count 41 on\n");
}

}  // namespace
