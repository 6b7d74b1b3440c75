// The core plug-in object in the test process: load and unload, the product
// menu with its macros and check marks, the chunk by version, and the version
// switch's registration clean-up.

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexUiDockBarManager.h>
#include <COrvexFileOptions.h>
#include <COrvexGet.h>
#include <COrvexPlugIn.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_BinaryArchive.h>
#include <gtest/gtest.h>
#include <mfc/CMenu.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "IMarloDocumentProperties.h"
#include "LoadedPlugInFixture.h"
#include "OwnDocumentSettings.h"
#include "PyxoStreamFixture.h"
#include "ZVKRegistryEnumerator.h"
#include "ZVKRegistryKey.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "shell/CMarlo2PlugIn.h"
#include "shell/CMarloEventWatcher.h"

namespace {

constexpr GUID kWalk = {
    0x5B2E71C0, 0x4A1D, 0x4C3E, {0x8E, 0x11, 0x02, 0x6F, 0x93, 0xAB, 0x5C, 0x71}};
constexpr GUID kTimelineBar = {
    0xBDA4EDB6, 0xB65D, 0x4519, {0xAF, 0x2A, 0x72, 0x33, 0xB3, 0x23, 0xCA, 0x3E}};
constexpr GUID kCurveEditorBar = {
    0xC10CB558, 0xFF37, 0x4FD4, {0xBC, 0x1A, 0x19, 0x56, 0x78, 0x74, 0x39, 0x2C}};
constexpr GUID kAnimationManagerBar = {
    0x4DA54EDC, 0xCFD2, 0x4579, {0x98, 0xFB, 0xD7, 0xCA, 0x92, 0x30, 0x9B, 0x61}};
constexpr GUID kAnimationManagerTab = {
    0xF9F4A9C2, 0x8E32, 0x41C1, {0x91, 0xC2, 0x31, 0x37, 0x75, 0x5F, 0x55, 0x58}};
constexpr GUID kTabbedBar = {0x0A11CE00, 0x1, 0x2, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr GUID kRecorderId = {0x0A11CE00, 0x1, 0x2, {0, 0, 0, 0, 0, 0, 0, 2}};
constexpr GUID kAnimateStandInId = {0x0A11CE00, 0x1, 0x2, {0, 0, 0, 0, 0, 0, 0, 3}};

CMarloDocumentUserData& LiveData() { return *CoreContext().DocumentDataLocation().Data(); }

std::wstring Text(int id) { return LocalizedStrings().GetString(id).AsWide(); }

using marlo_plugin_testing::kInstallKey;

CZVKString InstallPath() {
  CZVKString path;
  ZVKRegistryKey::ReadString(HKEY_LOCAL_MACHINE, kInstallKey, L"InstallPath", path);
  return path;
}

bool WriteInstallPath(const std::string& folder) {
  return ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kInstallKey, L"InstallPath",
                                     CZVKString(folder.c_str()));
}

// Records what a macro gives the command, as a command of that name would get
// it.
class RecordingCommand : public COrvexCommand {
 public:
  RecordingCommand(const wchar_t* name, std::vector<std::wstring>& log)
      : m_name(name), m_log(log) {}
  GUID CommandGuid() override { return kRecorderId; }
  const wchar_t* EnglishCommandName() override { return m_name; }
  // Takes the option the product's panel commands take, as the menu macros
  // give it, and logs each value picked as "Visible=<value>".
  result Run(const COrvexCommandContext&) override {
    static const wchar_t* const kValues[] = {L"YES", L"NO", L"Toggle"};
    std::wstring words = m_name;
    for (;;) {
      COrvexGetOption get;
      get.AcceptNothing(true);
      get.AddCommandOptionList(COrvexCommandOptionName(L"Visible"),
                               {COrvexCommandOptionValue(kValues[0]),
                                COrvexCommandOptionValue(kValues[1]),
                                COrvexCommandOptionValue(kValues[2])},
                               0);
      if (get.GetOption() != COrvexGet::option) break;
      words += std::wstring(L" ") + get.OptionEnglishName() + L"=" +
               kValues[get.OptionCurrentListIndex()];
    }
    m_log.push_back(words);
    return success;
  }

 private:
  const wchar_t* m_name;
  std::vector<std::wstring>& m_log;
};

// A plug-in with the UI plug-in's id: made outside a file load, it counts as
// loaded.
class UIPlugInStandIn : public COrvexPlugIn {
 public:
  GUID PlugInID() const override { return CMarlo2PlugIn::UIPlugInId(); }
  const wchar_t* PlugInName() const override { return L"Marlo UI (tests)"; }
  const wchar_t* PlugInVersion() const override { return L"2.0"; }
};

// The plug-in object, which can write a chunk of another version.
class ChunkPlugIn : public CMarlo2PlugIn {
 public:
  bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions& options) override {
    if (!version) return CMarlo2PlugIn::WriteDocumentData(doc, archive, options);
    if (!archive.WriteDouble(*version)) return false;
    if (legacyBody != nullptr) return archive.WriteBytes(legacyBody->size(), legacyBody->data());
    return Marlo2SDK::CMarloAnimations().Write(archive);
  }

  std::optional<double> version;
  const std::vector<unsigned char>* legacyBody = nullptr;
};

// The plug-in loaded as the host loads it (before the host starts), with a
// host and a document. Cases here change the install path and the plug-in
// registrations, so each works in a registry of its own. The load's answer
// is checked by the case about the load.
class Marlo2PlugInTest : public marlo_plugin_testing::LoadedPlugInTest<ChunkPlugIn> {
 protected:
  Marlo2PlugInTest() : LoadedPlugInTest(false) {}

  CMenu& Menu() { return *plugIn.Menu(); }

  // A document whose product data changed: a second animation set.
  void AddWalkSet() {
    Marlo2SDK::CMarloAnimations sets;
    ASSERT_EQ(kWalk, sets.AddAnimation(L"Walk", kWalk));
  }

  // The temporary folder as an install folder with the language files, so
  // that the core finds its texts when the install path points there.
  std::string TempInstallFolder() {
    std::filesystem::create_directories(temp.Path() / "Languages");
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(ORVEX_INSTALL_DIR) / "Languages")) {
      std::filesystem::copy_file(entry.path(), temp.Path() / "Languages" / entry.path().filename(),
                                 std::filesystem::copy_options::skip_existing);
    }
    return temp.Path().string();
  }

  std::vector<std::wstring> QuestionTexts() {
    std::vector<std::wstring> texts;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      texts.push_back(record.question.text);
    }
    return texts;
  }
};

TEST_F(Marlo2PlugInTest, LoadPrintsTheVersionAndBuildsTheMenu) {
  ASSERT_NE(0, loaded);
  EXPECT_TRUE(plugIn.IsMarloLoaded());
  EXPECT_NE(nullptr, plugIn.Context());
  EXPECT_EQ(L"Loading Marlo 2.0 version Nov 14 2014  04:06:13\n", printedAtLoad);
  EXPECT_STREQ(L"Marlo 2.0", plugIn.PlugInName());
  EXPECT_STREQ(L"Nov 14 2014  04:06:13", plugIn.PlugInVersion());
  EXPECT_TRUE(plugIn.AddToPlugInHelpMenu());
  EXPECT_EQ(&plugIn, TheMarlo2PlugIn());
  // Scripts get the automation object as IUnknown or IDispatch only.
  for (const IID& iid : {IID_IUnknown, IID_IDispatch}) {
    LPUNKNOWN object = plugIn.GetPlugInObjectInterface(iid);
    ASSERT_NE(nullptr, object);
    object->Release();
  }
  EXPECT_EQ(nullptr, plugIn.GetPlugInObjectInterface(IID_IClassFactory));

  // The menu in the host's bar, in order: an id and its text, 0 for a
  // separator, -1 for the sub-menu.
  struct Item {
    int id;
    int text;
  };
  const std::vector<Item> top = {
      {1800, 2700}, {1801, 2701}, {1802, 2702}, {1803, 2703}, {0, 0},       {1804, 2704},
      {0, 0},       {1805, 2705}, {1806, 2706}, {1807, 2707}, {1808, 2708}, {0, 0},
      {1809, 2709}, {0, 0},       {-1, 2710},   {0, 0},       {1821, 2711}, {1822, 2712},
      {0, 0},       {1823, 2713}, {1824, 2715}, {0, 0},       {1825, 2716}, {1826, 2719}};
  const std::vector<Item> sub = {{1810, 2720}, {1811, 2721}, {0, 0},       {1812, 2722},
                                 {1813, 2723}, {1814, 2724}, {1815, 2725}, {1816, 2726},
                                 {0, 0},       {1817, 2727}, {1818, 2728}, {1819, 2729},
                                 {0, 0},       {1820, 2730}};
  auto check = [](CMenu& menu, const std::vector<Item>& items) {
    ASSERT_EQ(static_cast<int>(items.size()), menu.GetMenuItemCount());
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      SCOPED_TRACE(i);
      const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
      if (items[i].id == 0) {
        EXPECT_NE(0u, state & MF_SEPARATOR);
        continue;
      }
      CString text;
      menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      EXPECT_EQ(Text(items[i].text), text.GetString());
      EXPECT_FALSE(Text(items[i].text).empty());
      if (items[i].id > 0) {
        EXPECT_EQ(static_cast<UINT>(items[i].id), menu.GetMenuItemID(i));
        // Only "check for updates" is greyed.
        EXPECT_EQ(items[i].id == 1823, (state & MF_GRAYED) != 0) << items[i].id;
      } else {
        EXPECT_NE(nullptr, menu.GetSubMenu(i));
      }
    }
  };
  check(Menu(), top);
  ASSERT_NE(nullptr, Menu().GetSubMenu(14));
  check(*Menu().GetSubMenu(14), sub);

  COrvexApp& app = OrvexApp();
  ASSERT_EQ(1, app.MenuBarCount());
  EXPECT_STREQ(L"Marlo", app.MenuBarTitle(0));
  EXPECT_EQ(plugIn.Menu(), app.MenuBarMenu(0));

  // Unloading takes the menu and the context away.
  plugIn.OnUnloadPlugIn();
  EXPECT_EQ(0, app.MenuBarCount());
  EXPECT_EQ(nullptr, plugIn.Menu());
  EXPECT_EQ(nullptr, plugIn.Context());
  EXPECT_FALSE(plugIn.IsMarloLoaded());
  // A second unload finds nothing to do.
  plugIn.OnUnloadPlugIn();
  EXPECT_EQ(nullptr, plugIn.Context());
}

TEST_F(Marlo2PlugInTest, MenuItemsRunTheirMacros) {
  std::vector<std::wstring> log;
  RecordingCommand timeline(L"MarloTimeLine", log);
  COrvexApp& app = OrvexApp();

  // The UI plug-in is not loaded: the panel is opened, not toggled.
  EXPECT_TRUE(plugIn.OnMenuCommand(1800));
  // The UI plug-in is loaded: toggled.
  {
    UIPlugInStandIn ui;
    EXPECT_TRUE(plugIn.OnMenuCommand(1800));
  }
  EXPECT_EQ((std::vector<std::wstring>{L"MarloTimeLine Visible=YES",
                                       L"MarloTimeLine Visible=Toggle"}),
            log);

  // Every other item runs commands that do not exist yet: the host names the
  // first unknown one of each macro run.
  struct Case {
    UINT id;
    std::vector<std::wstring> unknown;
  };
  const Case cases[] = {
      {1801, {L"MarloAnimationManager"}},
      {1802, {L"MarloKeyframeEditor"}},
      {1803, {L"MarloCurveEditor"}},
      {1804, {L"MarloAnimationSets"}},
      {1805, {L"MarloObjectConstraintsManager"}},
      // The UI plug-in is loaded first, then the page is shown (the host has
      // no view properties page command: its Properties panel, which has no
      // page without the UI plug-in), then the manager.
      {1806, {L"marlo", L"page MarloViewConstraints", L"MarloViewConstraintsManager"}},
      {1807, {L"MarloObjectConstraintsManager"}},
      {1808, {L"marlo", L"page MarloViewProperties"}},
      {1809, {L"MarloAnimate"}},
      {1810, {L"MarloMatchAnimationProperties"}},
      {1811, {L"MarloRemoveKeyframes"}},
      {1812, {L"MarloPivotDisplay"}},
      {1813, {L"MarloPivotLock"}},
      {1814, {L"MarloMovePivot"}},
      {1815, {L"MarloAdvancedHierarchySettings"}},
      {1816, {L"MarloLooping"}},
      {1817, {L"MarloPlaceProxyPoint"}},
      {1818, {L"MarloSelectChildren"}},
      {1819, {L"MarloLinkChain"}},
      {1820, {L"MarloChangeConstraintHeading"}},
      {1821, {L"MarloVideoEncoder"}},
      {1822, {L"MarloRenderAnimation"}},
      {1823, {L"MarloCheckForUpdates"}},
      {1824, {L"MarloWebPage"}},
      {1825, {L"MarloHelp"}},
      {1826, {L"MarloAbout"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    app.ClearPrintedText();
    EXPECT_TRUE(plugIn.OnMenuCommand(c.id));
    std::wstring expected;
    for (const std::wstring& name : c.unknown) {
      // A menu script echoes the command it runs. The render kit's view
      // properties bar is there, but without the UI plug-in it has no pages.
      expected += name.starts_with(L"page ")
                      ? L"-_ViewPropertiesPage\nUnknown option: " + name.substr(5) + L"\n"
                      : L"Unknown command: " + name + L"\n";
    }
    EXPECT_EQ(expected, app.PrintedText());
  }

  // An older host shows the dock bar of the view pages instead.
  ASSERT_TRUE(app.SetExeVersion(4));
  app.ClearPrintedText();
  EXPECT_TRUE(plugIn.OnMenuCommand(1808));
  EXPECT_EQ(L"Unknown command: marlo\n-_ViewDockBar\nView Properties bar: _Visible=_YES\n"
            L"View Properties bar: _Enter\n",
            app.PrintedText());
  app.SetExeVersion(5);

  for (UINT other : {0u, 1799u, 1827u, 2700u}) EXPECT_FALSE(plugIn.OnMenuCommand(other)) << other;
  // Help is the help command.
  app.ClearPrintedText();
  EXPECT_FALSE(plugIn.OnDisplayPlugInHelp(nullptr));
  EXPECT_EQ(L"Unknown command: MarloHelp\n", app.PrintedText());
}

// The animate item flips the one toggle the animate command offers.
TEST_F(Marlo2PlugInTest, TheAnimateItemFlipsTheAnimateCommandsToggle) {
  class AnimateStandIn : public COrvexCommand {
   public:
    GUID CommandGuid() override { return kAnimateStandInId; }
    const wchar_t* EnglishCommandName() override { return L"MarloAnimate"; }
    result Run(const COrvexCommandContext&) override {
      bool mode = on;
      for (;;) {
        COrvexGetOption get;
        get.AcceptNothing(true);
        get.AddCommandOptionToggle(COrvexCommandOptionName(L"AnimateMode"),
                                   COrvexCommandOptionValue(L"Off"),
                                   COrvexCommandOptionValue(L"On"), mode, &mode);
        const COrvexGet::result answer = get.GetOption();
        if (answer == COrvexGet::nothing) break;
        if (answer != COrvexGet::option) return cancel;
      }
      on = mode;
      return success;
    }
    bool on = false;
  } animate;

  OrvexApp().ClearPrintedText();
  EXPECT_TRUE(plugIn.OnMenuCommand(1809));
  EXPECT_TRUE(animate.on) << OrvexApp().PrintedText();
  EXPECT_TRUE(plugIn.OnMenuCommand(1809));
  EXPECT_FALSE(animate.on) << OrvexApp().PrintedText();
}

TEST_F(Marlo2PlugInTest, CheckMarksFollowTheBarsTheEditorAndTheAnimateMode) {
  auto marks = [&] {
    std::vector<UINT> checked;
    for (UINT id = CMarlo2PlugIn::kFirstMenuId; id <= 1809; ++id) {
      if ((Menu().GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0) checked.push_back(id);
    }
    return checked;
  };
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  ASSERT_TRUE(bars.CreateDockBar(kTimelineBar, L"Timeline"));
  ASSERT_TRUE(bars.CreateDockBar(kCurveEditorBar, L"Curve editor"));
  ASSERT_TRUE(bars.CreateDockBar(kAnimationManagerBar, L"Animation manager"));
  ASSERT_TRUE(bars.CreateDockBar(kTabbedBar, L"Pages"));
  ASSERT_TRUE(bars.AddTab(kTabbedBar, kAnimationManagerTab));
  bars.ShowDockBar(kTimelineBar, true);
  bars.ShowDockBar(kCurveEditorBar, true);
  // The manager's own bar is visible, but the manager's page decides.
  bars.ShowDockBar(kAnimationManagerBar, true);

  ASSERT_TRUE(plugIn.IsMenuDirty());
  // Sub-menus do not refresh the marks.
  plugIn.OnInitPlugInMenuPopups(reinterpret_cast<WPARAM>(plugIn.Menu()), 1);
  EXPECT_TRUE(marks().empty());
  plugIn.OnInitPlugInMenuPopups(reinterpret_cast<WPARAM>(plugIn.Menu()), 0);
  EXPECT_EQ((std::vector<UINT>{1800, 1803}), marks());
  EXPECT_FALSE(plugIn.IsMenuDirty());

  // Nothing changes while the menu is not dirty.
  bars.ShowDockBar(kTabbedBar, true);
  plugIn.OnInitPlugInMenuPopups(reinterpret_cast<WPARAM>(plugIn.Menu()), 0);
  EXPECT_EQ((std::vector<UINT>{1800, 1803}), marks());

  // The keyframe editor's window, the manager's page and the animate mode;
  // switching the animate mode makes the menu dirty.
  const HWND editor = CreateWindowExW(0, L"Static", L"Marlo Keyframe Editor", WS_POPUP | WS_VISIBLE,
                                      0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, editor);
  bars.ShowDockBar(kCurveEditorBar, false);
  LiveData().SetAnimateMode(true);
  {
    OwnDocumentSettings off(false), on(true);
    CoreContext().EventMachine().OnEntityPropertiesChanged(GUID(), off.Settings(), on.Settings(),
                                                           Marlo2SDK::CMarloEntity::Document);
  }
  EXPECT_TRUE(plugIn.IsMenuDirty());
  const CString bar = OrvexApp().MenuBarText();
  EXPECT_NE(nullptr, wcsstr(bar.GetString(), (Text(2709) + L" [x]").c_str())) << bar.GetString();
  EXPECT_EQ((std::vector<UINT>{1800, 1801, 1802, 1809}), marks());

  // A hidden editor has no mark.
  ShowWindow(editor, SW_HIDE);
  plugIn.SetMenuDirty();
  OrvexApp().MenuBarText();
  EXPECT_EQ((std::vector<UINT>{1800, 1801, 1809}), marks());
  DestroyWindow(editor);
  LiveData().SetAnimateMode(false);
}

TEST_F(Marlo2PlugInTest, ANewUntouchedDocumentWritesNoChunk) {
  COrvexFileWriteOptions options;
  EXPECT_FALSE(plugIn.ShouldWriteDocumentData(host->Doc(), options));
  AddWalkSet();
  EXPECT_TRUE(plugIn.ShouldWriteDocumentData(host->Doc(), options));
  // Templates and undo snapshots never carry it.
  for (auto mode :
       {COrvexFileWriteOptions::template_mode, COrvexFileWriteOptions::undo_snapshot_mode}) {
    COrvexFileWriteOptions special;
    special.SetMode(mode, true);
    EXPECT_FALSE(plugIn.ShouldWriteDocumentData(host->Doc(), special)) << mode;
  }
  // Neither before a load nor after an unload.
  plugIn.OnUnloadPlugIn();
  EXPECT_FALSE(plugIn.ShouldWriteDocumentData(host->Doc(), options));
}

TEST_F(Marlo2PlugInTest, ChunksAreReadByTheIntegerPartOfTheirVersion) {
  struct Case {
    double version;
    bool read;
    // The string shown, 0 for none.
    int message;
  };
  const Case cases[] = {
      {204.0, true, 0},     {204.9, true, 0},     {26.0, true, 0},
      {205.0, false, 2400}, {1e300, false, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    StartAfresh();
    AddWalkSet();
    plugIn.version = c.version;
    const std::wstring path = Save("versioned.kmf");
    plugIn.version.reset();
    StartAfresh();
    ASSERT_FALSE(Marlo2SDK::CMarloAnimations().FindAnimation(kWalk));

    Open(path);
    EXPECT_EQ(c.read, Marlo2SDK::CMarloAnimations().FindAnimation(kWalk));
    const std::vector<std::wstring> expected =
        c.message != 0 ? std::vector<std::wstring>{Text(c.message)} : std::vector<std::wstring>{};
    EXPECT_EQ(expected, QuestionTexts());
  }
}

TEST_F(Marlo2PlugInTest, OlderDataAreDeferredOnOpenAndConvertedAtOnceOnImport) {
  pyxo_testing::PyxoStreamBuilder out(25);
  pyxo_testing::WriteDocumentBlock(out, pyxo_testing::DocumentFields{});
  const std::vector<unsigned char> body = out.Bytes();
  AddWalkSet();
  plugIn.version = 25.0;
  plugIn.legacyBody = &body;
  const std::wstring path = Save("old.kmf");
  plugIn.version.reset();
  plugIn.legacyBody = nullptr;
  CMarloEventWatcher* watcher = CoreContext().DocumentEventWatcher();
  ASSERT_NE(nullptr, watcher);

  // Import: no message; the conversion runs at once, nothing is held.
  StartAfresh();
  ASSERT_FALSE(watcher->HoldsLegacyData());
  ASSERT_TRUE(OrvexApp().RunScript((L"_Import \"" + path + L"\"").c_str(), 0));
  EXPECT_TRUE(QuestionTexts().empty());
  EXPECT_FALSE(watcher->HoldsLegacyData());

  // Open: the user is told; the data wait in the watcher for the end of the
  // open, and the end of the Open command converts them.
  StartAfresh();
  ASSERT_TRUE(Open(path));
  EXPECT_EQ(std::vector<std::wstring>{Text(2401)}, QuestionTexts());
  EXPECT_FALSE(watcher->HoldsLegacyData());
}

TEST_F(Marlo2PlugInTest, AVersionSwitchRemovesBothRegistrationsOnce) {
  const CZVKString path = plugIn.PlugInsRegistryPath();
  ASSERT_NE(0, path.Length());
  CZVKString core = CMarlo2PlugIn::RegistrationKey(path, CMarlo2PlugIn::Id());
  CZVKString ui = CMarlo2PlugIn::RegistrationKey(path, CMarlo2PlugIn::UIPlugInId());
  EXPECT_TRUE(core.EndsWith(L"\\1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2"));
  EXPECT_TRUE(ui.EndsWith(L"\\EE237CF0-6F08-4B78-89FA-ACD0216569D2"));
  auto registerBoth = [&] {
    for (const CZVKString& key : {core, ui}) {
      ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, key, L"Name", CZVKString(L"x")));
      ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, key + L"\\Sub", L"Value",
                                              CZVKString(L"y")));
    }
  };
  auto registered = [&](const CZVKString& key) {
    CZVKString name;
    return ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, key, L"Name", name);
  };
  registerBoth();
  // No switch was started: nothing goes.
  plugIn.CleanUpRegistrationsAfterVersionSwitch();
  EXPECT_TRUE(registered(core));
  EXPECT_TRUE(registered(ui));

  // A started switch: the next clean-up removes both keys with what they
  // hold, once.
  plugIn.OnUnloadPlugIn();
  ASSERT_TRUE(OrvexApp().SetExeVersion(4));
  const CZVKString installed = InstallPath();
  ASSERT_TRUE(WriteInstallPath(TempInstallFolder() + "/"));
  // Stands in for the version switch program.
  orvex::testing::WriteFileBytes(temp.Wide("MarloVersionSwitch"), "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(temp.Path() / "MarloVersionSwitch",
                               std::filesystem::perms::owner_all);
  orvex::QueueUserTextAnswer(L"Yes");
  ASSERT_NE(0, plugIn.OnLoadPlugIn());
  orvex::WaitForStartedPrograms();
  WriteInstallPath(installed.AsNarrow());
  OrvexApp().SetExeVersion(5);
  EXPECT_TRUE(plugIn.IsVersionSwitchStarted());
  // The older host keeps its registrations under its own path.
  core = CMarlo2PlugIn::RegistrationKey(plugIn.PlugInsRegistryPath(), CMarlo2PlugIn::Id());
  ui = CMarlo2PlugIn::RegistrationKey(plugIn.PlugInsRegistryPath(), CMarlo2PlugIn::UIPlugInId());
  EXPECT_TRUE(core.ContainsNoCase(L"\\4.0\\"));
  registerBoth();
  plugIn.CleanUpRegistrationsAfterVersionSwitch();
  EXPECT_FALSE(plugIn.IsVersionSwitchStarted());
  EXPECT_FALSE(registered(core));
  EXPECT_FALSE(registered(ui));
  registerBoth();
  plugIn.CleanUpRegistrationsAfterVersionSwitch();
  EXPECT_TRUE(registered(core));
}

TEST_F(Marlo2PlugInTest, AnOlderHostAsksForTheVersionSwitchAndLoadsAnyway) {
  plugIn.OnUnloadPlugIn();
  ASSERT_TRUE(OrvexApp().SetExeVersion(4));
  const CZVKString installed = InstallPath();
  struct Case {
    const wchar_t* answer;
    // The install folder, "" for none.
    std::string folder;
    const wchar_t* error;
  };
  const Case cases[] = {
      {L"No", TempInstallFolder(), nullptr},
      // No program in the folder.
      {L"Yes", TempInstallFolder(), L"Error - Marlo 2.0 version switch could not be executed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.answer)));
    orvex::ResetUserInput();
    OrvexApp().ClearPrintedText();
    ASSERT_TRUE(WriteInstallPath(c.folder + "/"));
    orvex::QueueUserTextAnswer(c.answer);
    const int result = plugIn.OnLoadPlugIn();
    WriteInstallPath(installed.AsNarrow());
    EXPECT_NE(0, result);
    EXPECT_FALSE(plugIn.IsVersionSwitchStarted());
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    ASSERT_EQ(1u, log.size());
    const orvex::UserQuestion& question = log[0].question;
    EXPECT_EQ(L"Marlo", question.caption);
    EXPECT_EQ(
        L"Orvex 4.0 is trying to load the Marlo 2.0 plugin designed for Orvex 5.0.\n"
        L"Do you want to run the version switch in order to fix it?\n"
        L"Orvex needs to be restarted.",
        question.text);
    EXPECT_EQ(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_SYSTEMMODAL, question.style);
    const std::wstring printed = OrvexApp().PrintedText();
    if (c.error != nullptr) {
      EXPECT_EQ(0u, printed.find(c.error)) << printed;
    }
    EXPECT_NE(std::wstring::npos, printed.find(L"Loading Marlo 2.0 version")) << printed;
    plugIn.OnUnloadPlugIn();
  }
  OrvexApp().SetExeVersion(5);
}

TEST_F(Marlo2PlugInTest, WithoutItsStringTablesTheCoreDoesNotLoad) {
  plugIn.OnUnloadPlugIn();
  const CZVKString installed = InstallPath();
  ASSERT_TRUE(ZVKRegistryDeleteValue(HKEY_LOCAL_MACHINE, kInstallKey, L"InstallPath"));
  orvex::ResetUserInput();
  OrvexApp().ClearPrintedText();
  const int result = plugIn.OnLoadPlugIn();
  WriteInstallPath(installed.AsNarrow());
  EXPECT_EQ(0, result);
  EXPECT_EQ(std::vector<std::wstring>{L"Marlo String tables missing!"}, QuestionTexts());
  EXPECT_EQ(nullptr, plugIn.Context());
  EXPECT_EQ(nullptr, ExistingCoreContext());
  EXPECT_EQ(nullptr, plugIn.Menu());
  EXPECT_EQ(0, OrvexApp().MenuBarCount());
  EXPECT_FALSE(plugIn.IsMarloLoaded());
  EXPECT_EQ(std::wstring::npos, OrvexApp().PrintedText().find(L"Loading"));
  // Shutting down again does nothing.
  CoreShutdown();
  EXPECT_EQ(nullptr, ExistingCoreContext());
}

}  // namespace
