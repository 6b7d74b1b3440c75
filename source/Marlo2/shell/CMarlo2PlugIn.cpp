/*
 * Connects the core to the host application: loading and unloading, the product menu, and the data
 * chunk stored in documents. Loading creates the core context, initialises the core and only then
 * builds the menu; unloading and the destructor share the same tear-down, which may run twice. A
 * menu command is looked up in the item tables and turned into a host script. The chunk is a
 * version number followed by the animation data, and on reading, the version and the watcher's
 * import state choose between four routes. Menu check marks are refreshed lazily, through a dirty
 * flag kept by the core context.
 */
#include "shell/CMarlo2PlugIn.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUiDockBarManager.h>
#include <COrvexFileOptions.h>
#include <COrvexPlugInManager.h>
#include <XG_BinaryArchive.h>
#include <afx.h>
#include <mfc/CMenu.h>

#include <cmath>
#include <cstdio>
#include <iterator>

#include "CMarloAnimations.h"
#include "CZVK_XMLNode.h"
#include "ZVKRegistryEnumerator.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "keyframes/CPyxoDocumentData.h"
#include "model/MarloDocumentState.h"
#include "model/MarloLegacyConverter.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloEventWatcher.h"

namespace {

CMarlo2PlugIn* g_plugIn = nullptr;

constexpr const wchar_t* kPlugInName = L"Marlo 2.0";
// The build's date and time, fixed for this release.
constexpr const wchar_t* kVersionText = L"Nov 14 2014  04:06:13";
// The name printed when the plug-in loads.
constexpr const wchar_t* kProductName = L"Marlo 2.0";

constexpr const wchar_t* kVersionSwitchQuestion =
    L"Orvex 4.0 is trying to load the Marlo 2.0 plugin designed for Orvex 5.0.\n"
    L"Do you want to run the version switch in order to fix it?\n"
    L"Orvex needs to be restarted.";

// Dock bars and the tab whose visibility the menu's check marks show.
constexpr GUID kCurveEditorBarId = {
    0xC10CB558, 0xFF37, 0x4FD4, {0xBC, 0x1A, 0x19, 0x56, 0x78, 0x74, 0x39, 0x2C}};
constexpr GUID kAnimationManagerBarId = {
    0x4DA54EDC, 0xCFD2, 0x4579, {0x98, 0xFB, 0xD7, 0xCA, 0x92, 0x30, 0x9B, 0x61}};
constexpr GUID kTimelineBarId = {
    0xBDA4EDB6, 0xB65D, 0x4519, {0xAF, 0x2A, 0x72, 0x33, 0xB3, 0x23, 0xCA, 0x3E}};
constexpr GUID kAnimationManagerTabId = {
    0xF9F4A9C2, 0x8E32, 0x41C1, {0x91, 0xC2, 0x31, 0x37, 0x75, 0x5F, 0x55, 0x58}};

// One item of the product menu: its id, text number and macro. An id of 0 is
// a separator; a null macro marks the items with macros of their own.
struct MenuItem {
  UINT id;
  int text;
  const wchar_t* macro;
};

// The order here is the order in the menu. An item with a null macro needs a branch of its own in
// RunMenuItem, because the last branch there passes the macro on unchecked.
constexpr MenuItem kMenuItems[] = {
    {1800, 2700, nullptr},  // timeline
    {1801, 2701, nullptr},  // animation manager
    {1802, 2702, nullptr},  // keyframe editor
    {1803, 2703, nullptr},  // curve editor
    {0, 0, nullptr},
    {1804, 2704, L"!_MarloAnimationSets"},
    {0, 0, nullptr},
    {1805, 2705, L"!_MarloObjectConstraintsManager"},
    {1806, 2706, nullptr},  // view constraints
    {1807, 2707, L"!_MarloObjectConstraintsManager"},
    {1808, 2708, nullptr},  // view properties
    {0, 0, nullptr},
    // The animate command offers one toggle, AnimateMode: naming it flips it.
    {1809, 2709, L"! -_MarloAnimate _AnimateMode _Enter"},
    {0, 0, nullptr},
    // The sub-menu (text 2710) goes here.
    {0, 0, nullptr},
    {1821, 2711, L"!_MarloVideoEncoder"},
    {1822, 2712, L"!_MarloRenderAnimation"},
    {0, 0, nullptr},
    {1823, 2713, L"!_-MarloCheckForUpdates"},
    {1824, 2715, L"!_-MarloWebPage _Yes"},
    {0, 0, nullptr},
    {1825, 2716, L"!_-MarloHelp"},
    {1826, 2719, L"!_MarloAbout"},
};
// Where in kMenuItems the sub-menu goes: after the separator that follows
// the animate item.
constexpr int kSubMenuPosition = 14;
constexpr int kSubMenuText = 2710;

constexpr MenuItem kSubMenuItems[] = {
    {1810, 2720, L"!_MarloMatchAnimationProperties"},
    {1811, 2721, L"!_MarloRemoveKeyframes"},
    {0, 0, nullptr},
    {1812, 2722, L"!_MarloPivotDisplay"},
    {1813, 2723, L"!_MarloPivotLock"},
    {1814, 2724, L"!_MarloMovePivot"},
    {1815, 2725, L"!_MarloAdvancedHierarchySettings"},
    {1816, 2726, L"!_MarloLooping"},
    {0, 0, nullptr},
    {1817, 2727, L"!_MarloPlaceProxyPoint"},
    {1818, 2728, L"!_MarloSelectChildren"},
    {1819, 2729, L"!_-MarloLinkChain"},
    {0, 0, nullptr},
    {1820, 2730, L"!_MarloChangeConstraintHeading"},
};

// The panels that items 1800-1803 show: opened when the UI plug-in is not
// loaded yet (loading it), toggled when it is.
const wchar_t* PanelName(UINT id) {
  // Answers null for every other id, which is how RunMenuItem tells the panel items from the rest.
  switch (id) {
    case 1800:
      return L"MarloTimeLine";
    case 1801:
      return L"MarloAnimationManager";
    case 1802:
      return L"MarloKeyframeEditor";
    case 1803:
      return L"MarloCurveEditor";
    default:
      return nullptr;
  }
}

// Searches both tables and answers a pointer into them, which stays valid, or null for an unknown
// id. Separators carry id 0, so without the test against 0 a command 0 would find one of them.
const MenuItem* FindItem(UINT id) {
  for (const MenuItem& item : kMenuItems) {
    if (item.id == id && id != 0) return &item;
  }
  for (const MenuItem& item : kSubMenuItems) {
    if (item.id == id && id != 0) return &item;
  }
  return nullptr;
}

// Appends the entries from begin up to but not including end, so that BuildMenu can add the main
// table in two parts around the sub-menu. The texts are looked up now; the menu does not follow a
// later change of language.
void AppendItems(CMenu& menu, const MenuItem* items, int begin, int end) {
  CZVKLocalizedStrings& strings = LocalizedStrings();
  for (int i = begin; i < end; ++i) {
    if (items[i].id == 0) {
      menu.AppendMenu(MF_SEPARATOR);
    } else {
      menu.AppendMenu(MF_STRING, items[i].id, strings.GetString(items[i].text).AsWide());
    }
  }
}

void Check(CMenu& menu, UINT id, bool on) {
  menu.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Null when there is no core context yet or any more, or when the context has no watcher. Unlike
// CoreContext in OnLoadPlugIn, the lookup is tested for null, so callers must cope with a missing
// watcher.
CMarloEventWatcher* DocumentWatcher() {
  CMarloCoreContext* context = ExistingCoreContext();
  return context != nullptr ? context->DocumentEventWatcher() : nullptr;
}

void ShowInformation(int text) {
  MarloMessageBox(LocalizedStrings().GetString(text).AsWide(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace

CMarlo2PlugIn* TheMarlo2PlugIn() { return g_plugIn; }

CMarlo2PlugIn::CMarlo2PlugIn() : m_versionText(kVersionText) {
  g_plugIn = this;
  // The flag starts set, so the first opening of the menu computes the check marks.
  SetMenuDirty(true);
}

// Repeats the tear-down of OnUnloadPlugIn for an object that was never unloaded; after an unload
// both calls find null pointers and do nothing more. The registrations are cleaned up only here,
// not at unload.
CMarlo2PlugIn::~CMarlo2PlugIn() {
  DeleteContext();
  DeleteMenus();
  CleanUpRegistrationsAfterVersionSwitch();
  // Cleared only while it still points here, so that a plug-in object made later keeps its place.
  if (g_plugIn == this) g_plugIn = nullptr;
}

GUID CMarlo2PlugIn::Id() {
  return {0x1ABD5EFC, 0x2C65, 0x11D7, {0xB6, 0xF7, 0x00, 0x50, 0xBA, 0xBF, 0x6B, 0xC2}};
}

GUID CMarlo2PlugIn::UIPlugInId() {
  return {0xEE237CF0, 0x6F08, 0x4B78, {0x89, 0xFA, 0xAC, 0xD0, 0x21, 0x65, 0x69, 0xD2}};
}

const wchar_t* CMarlo2PlugIn::PlugInName() const { return kPlugInName; }

const wchar_t* CMarlo2PlugIn::PlugInVersion() const { return m_versionText.AsWide(); }

void CMarlo2PlugIn::SetMenuDirty(bool dirty) { CMarloCoreContext::SetMenuDirty(dirty); }

bool CMarlo2PlugIn::IsMenuDirty() { return CMarloCoreContext::IsMenuDirty(); }

// ---- Load and unload

int CMarlo2PlugIn::OnLoadPlugIn() {
  // Everything the core writes or reads as XML from here on uses typed values.
  ZVKTypedXmlValues = true;

  COrvexApp& app = OrvexApp();
  const int hostVersion = app.ExeVersion();
  // Kept in a member because CleanUpRegistrationsAfterVersionSwitch needs it at destruction.
  m_plugInsRegistryPath = GetOrvexPlugInsRegistryPath(true);
  if (hostVersion < 5) {
    // No is the default button, so pressing Enter does not start the switch. Whatever the answer,
    // loading goes on; Yes only adds the clean-up at destruction, and only if the program could be
    // started.
    const int answer = MessageBoxW(app.MainWnd(), kVersionSwitchQuestion, L"Marlo",
                                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_SYSTEMMODAL);
    if (answer == IDYES && StartVersionSwitch()) m_versionSwitchStarted = true;
  }

  m_context = &CoreContext();
  // On failure the context is shut down and deleted again, and 0 is answered before the menu
  // exists or m_loaded is set.
  if (!CoreInitialise(*this)) {
    DeleteContext();
    return 0;
  }

  wchar_t line[256];
  // The size is counted in wide characters, not bytes: 256 here, whatever the width of wchar_t.
  std::swprintf(line, sizeof line / sizeof line[0], L"Loading %ls version %ls\n", kProductName,
                m_versionText.AsWide());
  app.Print(line);
  BuildMenu();
  // Set only once everything above has succeeded; ShouldWriteDocumentData writes nothing before
  // that.
  m_loaded = true;
  return COrvexUtilityPlugIn::OnLoadPlugIn();
}

void CMarlo2PlugIn::OnUnloadPlugIn() {
  DeleteContext();
  DeleteMenus();
  m_loaded = false;
  COrvexUtilityPlugIn::OnUnloadPlugIn();
}

void CMarlo2PlugIn::DeleteContext() {
  // Makes a second call harmless, since a failed load, an unload and the destructor all come
  // through here. The shutdown goes first, while the context still exists.
  if (m_context == nullptr) return;
  CoreShutdown();
  DeleteCoreContext();
  m_context = nullptr;
}

// ---- Help and menu

BOOL CMarlo2PlugIn::OnDisplayPlugInHelp(HWND) const {
  return OrvexApp().RunScript(L"! _MarloHelp") ? TRUE : FALSE;
}

void CMarlo2PlugIn::BuildMenu() {
  // The menu is built once; only DeleteMenus, which resets the pointer, allows another build.
  if (m_menu != nullptr) return;
  m_menu = new CMenu();
  m_subMenu = new CMenu();
  m_menu->CreatePopupMenu();
  m_subMenu->CreatePopupMenu();
  AppendItems(*m_subMenu, kSubMenuItems, 0, static_cast<int>(std::size(kSubMenuItems)));
  AppendItems(*m_menu, kMenuItems, 0, kSubMenuPosition);
  // With MF_POPUP the id argument carries the sub-menu's handle, so the sub-menu must have been
  // created by now.
  m_menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_subMenu->GetSafeHmenu()),
                     LocalizedStrings().GetString(kSubMenuText).AsWide());
  AppendItems(*m_menu, kMenuItems, kSubMenuPosition, static_cast<int>(std::size(kMenuItems)));
  InsertPlugInMenuToOrvexMenu(m_menu, L"Marlo");
  m_menu->EnableMenuItem(kCheckForUpdatesMenuId, MF_BYCOMMAND | MF_GRAYED);
}

void CMarlo2PlugIn::DeleteMenus() {
  // The host's bar lets go of the menu before it goes.
  if (m_menu != nullptr) RemovePlugInMenuFromOrvexMenu(m_menu);
  delete m_subMenu;
  m_subMenu = nullptr;
  delete m_menu;
  m_menu = nullptr;
}

void CMarlo2PlugIn::OnInitPlugInMenuPopups(WPARAM, LPARAM lparam) {
  // Does nothing while the marks are up to date. Code that changes what a mark shows must
  // therefore set the dirty flag, or the old mark stays.
  if (!IsMenuDirty() || lparam != 0) return;
  RefreshCheckMarks();
}

void CMarlo2PlugIn::RefreshCheckMarks() {
  // Returns with the flag still set, so the marks are computed once there is a menu.
  if (m_menu == nullptr) return;
  const COrvexUiDockBarManager& bars = OrvexDockBarManager();
  const struct {
    GUID bar;
    UINT item;
  } barItems[] = {
      {kCurveEditorBarId, 1803}, {kAnimationManagerBarId, 1801}, {kTimelineBarId, 1800}};
  for (const auto& barItem : barItems) {
    const COrvexDockBar* bar = bars.FindDockBar(barItem.bar);
    Check(*m_menu, barItem.item, bar != nullptr && bar->IsVisible());
  }
  // The keyframe editor is found by its exact window title, not by a dock bar id; if the title
  // changes, item 1802 loses its mark.
  const HWND editor = FindWindowW(nullptr, L"Marlo Keyframe Editor");
  Check(*m_menu, 1802, editor != nullptr && IsWindowVisible(editor));
  // Without an active document the item is unchecked and the animate mode is not asked for.
  Check(*m_menu, 1809, OrvexApp().ActiveDoc() != nullptr && MarloAnimateMode());
  // The manager may live as a page of a tabbed bar instead.
  Check(*m_menu, 1801, bars.IsTabVisible(kAnimationManagerTabId));
  SetMenuDirty(false);
}

BOOL CMarlo2PlugIn::OnMenuCommand(WPARAM wparam) {
  return RunMenuItem(static_cast<UINT>(wparam)) ? TRUE : FALSE;
}

bool CMarlo2PlugIn::IsUIPlugInLoaded() const {
  return OrvexApp().PlugInManager().GetLoadedPlugIn(UIPlugInId()) != nullptr;
}

// Answers false only for an id that is in neither table; whether the script itself succeeded is
// not reported.
bool CMarlo2PlugIn::RunMenuItem(UINT id) const {
  const MenuItem* item = FindItem(id);
  if (item == nullptr) return false;
  COrvexApp& app = OrvexApp();
  if (const wchar_t* panel = PanelName(id)) {
    // For item 1800 this gives "! -_MarloTimeLine _Visible _Toggle _Enter" with the UI plug-in
    // loaded, and "! -_MarloTimeLine _Visible=_YES _Enter" without it. A toggle makes sense only
    // for a panel that may already be open.
    CZVKString macro(L"! -_");
    macro += panel;
    macro += IsUIPlugInLoaded() ? L" _Visible _Toggle _Enter" : L" _Visible=_YES _Enter";
    app.RunMenuScript(macro.AsWide());
  } else if (id == 1806 || id == 1808) {
    // Both view items open the page; the constraints item then starts its manager as well.
    OpenViewPage(id);
    if (id == 1806) app.RunMenuScript(L"!_MarloViewConstraintsManager");
  } else {
    app.RunMenuScript(item->macro);
  }
  return true;
}

void CMarlo2PlugIn::OpenViewPage(UINT id) const {
  COrvexApp& app = OrvexApp();
  // Running the product's command loads the UI plug-in.
  if (!IsUIPlugInLoaded()) app.RunMenuScript(L"_marlo");
  // Three ways to reach the page: the view dock bar in hosts before version 5, the page command
  // where the host knows it, and otherwise the general properties command, which does not select a
  // page.
  if (app.ExeVersion() < 5) {
    app.RunMenuScript(L"-_ViewDockBar _Visible=_YES _Enter");
  } else if (app.CommandManager().LookupEnglishCommandName(L"ViewPropertiesPage") != nullptr) {
    app.RunMenuScript(id == 1806 ? L"-_ViewPropertiesPage _MarloViewConstraints"
                                 : L"-_ViewPropertiesPage _MarloViewProperties");
  } else {
    app.RunMenuScript(L"_Properties");
  }
}

// ---- The chunk

bool CMarlo2PlugIn::ShouldWriteDocumentData(const COrvexDoc&,
                                            const COrvexFileWriteOptions& options) {
  // Nothing is written before a complete load or after an unload, nor into undo snapshots and
  // templates. Without a watcher the answer is true, as nothing can then tell that the document
  // holds no product data.
  if (!m_loaded || m_context == nullptr) return false;
  if (options.Mode(COrvexFileWriteOptions::undo_snapshot_mode) ||
      options.Mode(COrvexFileWriteOptions::template_mode)) {
    return false;
  }
  const CMarloEventWatcher* watcher = DocumentWatcher();
  return watcher == nullptr || !watcher->HasNoProductData();
}

bool CMarlo2PlugIn::WriteDocumentData(const COrvexDoc&, XG_BinaryArchive& archive,
                                      const COrvexFileWriteOptions&) {
  const HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // The version goes first, because ReadDocumentData needs it to choose how to read the rest. A
  // failed write skips the animations but still restores the cursor below.
  bool written = archive.WriteDouble(kChunkVersion);
  if (written) {
    const Marlo2SDK::CMarloAnimations animations;
    written = animations.Write(archive);
  }
  SetCursor(cursor);
  return written;
}

bool CMarlo2PlugIn::ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                                     const COrvexFileReadOptions&) {
  double version = 0.0;
  // A NaN has to be refused here: it compares false with everything, so it would pass the range
  // test below and reach the integer conversion.
  if (!archive.ReadDouble(version) || std::isnan(version)) return false;
  // Only the integer part counts: 204.9 is still the current format.
  if (version >= kNewestChunkVersion + 1) {
    ShowInformation(2400);
    return false;
  }
  // The test above has bounded the value, so the conversion cannot overflow. The fraction is
  // dropped and negative versions count as 0: 204.9 becomes 204, and -3.5 becomes 0.
  const int chunkVersion = version <= 0.0 ? 0 : static_cast<int>(version);
  CMarloEventWatcher* watcher = DocumentWatcher();
  // True only when there is a watcher, so the merging branches below use it without testing again.
  const bool merging =
      watcher != nullptr && (watcher->IsImportingDocument() || watcher->IsReferencingDocument());

  if (chunkVersion > kLastLegacyVersion) {
    if (merging) {
      if (!watcher->MergeImportedAnimations(doc, archive)) return false;
    } else {
      Marlo2SDK::CMarloAnimations animations;
      if (!animations.Read(archive)) return false;
    }
  } else if (merging) {
    // An imported file's older data join the document at once.
    CPyxoDocumentData* legacy = nullptr;
    if (!ReadLegacyDocumentData(legacy, archive, chunkVersion)) return false;
    ConvertLegacyAnimationData(legacy, CMarloEventWatcher::kConvertImport);
  } else {
    // An opened file's are converted once the open has finished.
    ShowInformation(2401);
    // Older data of an opened file are handed to the watcher, so without one the read fails, after
    // the message has been shown.
    if (watcher == nullptr || !watcher->ReadLegacyData(archive, chunkVersion)) return false;
  }
  // Reached only when a route above succeeded; each failure returns earlier and leaves the watcher
  // unmarked.
  if (watcher != nullptr) watcher->SetProductDataRead();
  return true;
}

LPUNKNOWN CMarlo2PlugIn::GetPlugInObjectInterface(REFIID iid) {
  // Only the two basic automation interfaces are answered; any other id gets null without reaching
  // the script object.
  if (iid != IID_IUnknown && iid != IID_IDispatch) return nullptr;
  return m_scriptObject.PlugInObjectInterface(iid);
}

// ---- The version switch

bool CMarlo2PlugIn::StartVersionSwitch() {
  COrvexApp& app = OrvexApp();
  CZVKString program = MarloInstallPath();
  if (program.Length() == 0) {
    app.Print(L"Error - Marlo 2.0 installation path could not be found.\n");
    return false;
  }
  program += L"\\MarloVersionSwitch.exe";
  const HINSTANCE started =
      ShellExecuteW(app.MainWnd(), L"runas", program.AsWide(), L"/2", nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32. True therefore means that the program was
  // started, not that it has finished or changed anything.
  if (reinterpret_cast<INT_PTR>(started) <= 32) {
    app.Print(L"Error - Marlo 2.0 version switch could not be executed.\n");
    return false;
  }
  return true;
}

void CMarlo2PlugIn::CleanUpRegistrationsAfterVersionSwitch() {
  if (!m_versionSwitchStarted) return;
  // Reset first, so the keys are deleted at most once for each started switch.
  m_versionSwitchStarted = false;
  if (m_plugInsRegistryPath.Length() == 0) return;
  // Removes the current user's keys of both plug-ins, the core and the UI, with everything below
  // them.
  ZVKRegistryDeleteKeyTree(HKEY_CURRENT_USER,
                           RegistrationKey(m_plugInsRegistryPath, Id()).AsWide());
  ZVKRegistryDeleteKeyTree(HKEY_CURRENT_USER,
                           RegistrationKey(m_plugInsRegistryPath, UIPlugInId()).AsWide());
}

CZVKString CMarlo2PlugIn::RegistrationKey(const CZVKString& plugInsPath, const GUID& id) {
  wchar_t text[64] = {};
  // The text form has 38 characters with its braces, so it fits the buffer with its terminator.
  // Mid skips the opening brace and stops before the closing one.
  StringFromGUID2(id, text, 64);
  // Without the braces: 36 characters.
  CZVKString key(plugInsPath);
  key += L"\\";
  key += CZVKString(text).Mid(1, 36);
  return key;
}
