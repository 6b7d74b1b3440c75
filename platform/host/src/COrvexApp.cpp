/*
 * Holds the state of the running host: open documents, the active document and view, command
 * nesting, printed text and the plug-ins' menus. Starting makes the frame, then connects the
 * events, then opens a first document; stopping closes the documents first and tears the rest down
 * after them. Changes of document, view and command are recorded here and passed on through
 * HostEvents. The document list owns its documents, while the active pointers merely refer into
 * it, so they have to be cleared before what they point to goes. Menu items are found by their
 * text, after the plug-in has been asked to update its menu.
 */
#include "COrvexApp.h"

#include <XG_UUID.h>
#include <windows.h>

#include <win32/Text.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "COrvexCommand.h"
#include "COrvexCommandContext.h"
#include "COrvexDoc.h"
#include "COrvexObjectPropertiesDialogPageEx.h"
#include "COrvexPlugIn.h"
#include "COrvexView.h"
#include "HostEvents.h"
#include "MainFrameWindow.h"
#include "RenderWindow.h"
#include "ScriptRunner.h"

COrvexApp& OrvexApp() {
  // Never destroyed: plug-in objects that outlive static destruction order
  // (watchers, plug-ins) still take themselves off its lists.
  static COrvexApp* app = new COrvexApp();
  return *app;
}

COrvexApp::COrvexApp() = default;
COrvexApp::~COrvexApp() = default;

bool COrvexApp::CreateMainFrame() {
  if (m_main_wnd == nullptr) m_main_wnd = HostMainFrame::Create();
  return m_main_wnd != nullptr;
}

bool COrvexApp::Startup() {
  // A second call while running changes nothing and returns false. The flag goes up before the
  // frame and the first document are made, so a nested call made from an event is turned away too.
  if (m_running) return false;
  m_running = true;
  CreateMainFrame();
  HostEvents::InitOrvex(*this);
  NewDocument();
  return true;
}

void COrvexApp::Shutdown() {
  // Without a running host there is nothing to undo, so a repeated call is harmless to the state.
  if (!m_running) return;
  while (!m_docs.empty()) CloseDocument(m_docs.back().get());
  // The watchers hear of the shutdown when the documents are already gone, but while the frame and
  // the running flag are still there.
  HostEvents::CloseOrvex(*this);
  // The panel's windows go before the frame; its pages stay their plug-ins'.
  COrvexObjectPropertiesDialogPageEx::DestroyPanel();
  m_running = false;
  m_active_doc = nullptr;
  m_active_view = nullptr;
  HostMainFrame::Destroy(m_main_wnd);
  m_main_wnd = nullptr;
  orvex_host::RenderWindow::Close();
  // The object itself lives on, so text, counters and settings go back to their starting values by
  // hand; otherwise a later Startup would inherit an unfinished command depth or old output.
  m_printed.clear();
  m_prompt = L"";
  m_status = L"";
  m_command_depth = 0;
  m_ending_commands = 0;
  m_exit_requested = false;
  m_started_work_failed = false;
  m_settings = COrvexAppSettings();
  m_default_renderer = ORVEX_BUILTIN_RENDERER_ID;
  m_exe_version = 5;
}

bool COrvexApp::SetExeVersion(int version) {
  if (version != 4 && version != 5) return false;
  m_exe_version = version;
  return true;
}

// Makes a listed document active, and with it the first view GetViewList returns, or no view if it
// has none. The serial number is read before the list is searched, so the pointer has to be null
// or point to a live document.
bool COrvexApp::SetActiveDoc(COrvexDoc* doc) {
  if (doc == nullptr || GetDocument(doc->RuntimeSerialNumber()) != doc) return false;
  // The view stays as it is here: choosing the active document again does not jump back to its
  // first view.
  if (m_active_doc == doc) return true;
  m_active_doc = doc;
  XG_SimpleArray<COrvexView*> views;
  doc->GetViewList(views, true, true);
  SetActiveView(views.Count() > 0 ? views[0] : nullptr);
  return true;
}

COrvexDoc* COrvexApp::GetDocument(unsigned long long runtime_serial_number) const {
  // Zero stands for "no document"; a command context made without one carries it.
  if (runtime_serial_number == 0) return nullptr;
  for (const auto& doc : m_docs) {
    if (doc->RuntimeSerialNumber() == runtime_serial_number) return doc.get();
  }
  return nullptr;
}

COrvexDoc* COrvexApp::NewDocument() {
  // The document is in the list and active from this step on, so the layer, event and view steps
  // below can already find it through the application.
  COrvexDoc* doc = HostEvents::StartDocument();
  HostEvents::AddDefaultLayer(*doc);
  // Nothing in it needs saving yet.
  doc->SetModifiedFlag(false);
  // Watchers hear of the document before its first view.
  HostEvents::NewDocument(*doc);
  HostEvents::AddFirstView(*doc);
  return doc;
}

// Takes the document off the list and destroys it, returning false for null or a pointer not in
// the list. The search compares addresses and does not read the document, so even a stale pointer
// is just not found.
bool COrvexApp::CloseDocument(COrvexDoc* doc) {
  auto it = std::find_if(m_docs.begin(), m_docs.end(),
                         [doc](const std::unique_ptr<COrvexDoc>& d) { return d.get() == doc; });
  if (doc == nullptr || it == m_docs.end()) return false;
  // Watchers are told while the document still has its views and can be looked up.
  HostEvents::CloseDocument(*doc);
  // Views go with their document; watchers hear of each.
  while (!doc->m_views.empty()) {
    COrvexView* view = doc->m_views.back().get();
    // Cleared before the event and the deletion, so nobody asking for the active view gets one
    // that is about to go.
    if (m_active_view == view) m_active_view = nullptr;
    HostEvents::DestroyView(view);
    doc->m_views.pop_back();
  }
  // Ownership moves out of the list before the erase, which keeps the document alive until the
  // reset below. By then lookups no longer find it and another document may already be active.
  std::unique_ptr<COrvexDoc> closing = std::move(*it);
  m_docs.erase(it);
  if (m_active_doc == doc) {
    m_active_doc = nullptr;
    m_active_view = nullptr;
    // The last document in the list takes over: closing C out of A, B, C activates B. Closing a
    // document that is not active leaves the active document and view alone.
    if (!m_docs.empty()) SetActiveDoc(m_docs.back().get());
  }
  closing.reset();
  return true;
}

// Accepts the id of a view or of its main viewport and searches the open documents in list order.
// A nil id is refused at once, so it cannot match a view whose id was not set.
COrvexView* COrvexApp::LookupView(const GUID& id) const {
  if (XG_UuidIsNil(id)) return nullptr;
  for (const auto& doc : m_docs) {
    for (const auto& view : doc->m_views) {
      if (view->ViewId() == id || view->MainViewport().ViewportId() == id) return view.get();
    }
  }
  return nullptr;
}

COrvexView* COrvexApp::ActiveView() const { return m_active_view; }

// Null clears the active view but leaves the active document. Otherwise the view must belong to an
// open document; its id is read for that test, so the pointer has to be live.
bool COrvexApp::SetActiveView(COrvexView* view) {
  if (view == nullptr) {
    m_active_view = nullptr;
    return true;
  }
  if (LookupView(view->ViewId()) != view) return false;
  // Document and view are switched together, so the active view belongs to the active document
  // when the watchers are called.
  m_active_doc = view->Document();
  // Watchers are called for a real change only.
  if (m_active_view == view) return true;
  m_active_view = view;
  HostEvents::SetActiveView(view);
  return true;
}

void COrvexApp::Print(const wchar_t* text) {
  if (text == nullptr) return;
  // The kept copy grows before the conversion, so it has the text even when nothing can be written
  // to standard output.
  m_printed += text;
  // The command line is standard output, as UTF-8.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return;
  // The length -1 makes the size count the closing zero: "é" gives 3, two bytes of UTF-8 and the
  // zero. The buffer has room for it, and fputs stops there.
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  std::fputs(narrow.c_str(), stdout);
  std::fflush(stdout);
}

// Sets the renderer and returns false, keeping the old one, for a nil id or a plug-in that fails
// to load. An id without a plug-in record is accepted, as is one whose record is in a state other
// than not_loaded.
bool COrvexApp::SetDefaultRenderApp(const GUID& renderer_id) {
  if (XG_UuidIsNil(renderer_id)) return false;
  // A render plug-in that loads when needed loads now; one that does not
  // load cannot render.
  const COrvexPlugInRecord* record = m_plugins.FindRecord(renderer_id);
  if (record != nullptr && record->state == COrvexPlugInRecord::not_loaded &&
      !m_plugins.LoadPlugIn(renderer_id))
    return false;
  m_default_renderer = renderer_id;
  return true;
}

void COrvexApp::Wait(DWORD milliseconds) { orvex::PassUserPause(milliseconds); }

void COrvexApp::SetCommandPromptMessage(const wchar_t* prompt) {
  m_prompt = prompt != nullptr ? prompt : L"";
}

void COrvexApp::SetStatusBarNumberPane(double number) {
  // The flag tells a pane showing 0 from one that was never given a number.
  m_has_status_number = true;
  m_status_number = number;
}

void COrvexApp::SetStatusBarMessagePane(const wchar_t* text) {
  m_status = text != nullptr ? text : L"";
}

void COrvexApp::BeginCommand(const COrvexCommand& command) {
  // The context is built from the document active at this moment. A command that changes the
  // active document therefore ends with another context than it began with, unless the caller
  // passes its own.
  BeginCommand(command, COrvexCommandContext(m_active_doc));
}

void COrvexApp::EndCommand(const COrvexCommand& command, int result) {
  EndCommand(command, COrvexCommandContext(m_active_doc), result);
}

void COrvexApp::BeginCommand(const COrvexCommand& command, const COrvexCommandContext& context) {
  ++m_command_depth;
  HostEvents::BeginCommand(command, context);
}

// Closes one nesting level, tells the watchers, and purges retired objects once no command is
// open. With one command inside another the depth goes 1, 2, 1, 0, and the purge waits for the
// last step, so the outer command can still use objects the inner one retired.
void COrvexApp::EndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                           int result) {
  if (m_command_depth > 0) --m_command_depth;
  // Raised around the event only, which marks the time in which watchers are handling a command's
  // end. It is a counter, not a flag, since a watcher may run and end a command of its own.
  ++m_ending_commands;
  HostEvents::EndCommand(command, context, result);
  --m_ending_commands;
  // Read after the watchers have run: a command one of them began and left open puts the purge
  // off.
  if (m_command_depth == 0) {
    for (const auto& doc : m_docs) doc->PurgeRetiredObjects();
  }
}

COrvexCommand::result COrvexApp::RunCommand(COrvexCommand& command,
                                            const COrvexCommandContext& context) {
  return HostScripts::RunCommand(command, context);
}

bool COrvexApp::RunScript(const wchar_t* script, int echo_mode) {
  return RunScriptEx(script, echo_mode) == script_success;
}

COrvexApp::script_result COrvexApp::RunScriptEx(const wchar_t* script, int echo_mode) {
  return HostScripts::Run(script, echo_mode);
}

COrvexApp::script_result COrvexApp::RunScriptFrom(std::function<bool(std::wstring&)> more,
                                                  int echo_mode) {
  return HostScripts::RunFrom(std::move(more), echo_mode);
}

bool COrvexApp::RunMenuScript(const wchar_t* script) { return HostScripts::RunMenu(script); }

void COrvexApp::ShutdownAndUnloadPlugIns() {
  // Documents close and watchers hear of it while the plug-ins' code is still loaded.
  Shutdown();
  m_plugins.UnloadPlugIns();
  // Shutdown returns early when the host is not running and then leaves this flag alone, so it is
  // cleared here as well.
  m_exit_requested = false;
}

// ---- Menu bar

namespace {

// An item text as it is matched: no '&', no shortcut text after a tab.
std::wstring PlainMenuText(const wchar_t* text) {
  std::wstring plain;
  // "&Open\tCtrl+O" becomes "Open", and null becomes an empty text. Both sides of a comparison go
  // through this function, so a caller may write a name with or without its '&'.
  for (const wchar_t* c = text; c != nullptr && *c != 0 && *c != L'\t'; ++c) {
    if (*c != L'&') plain += *c;
  }
  return plain;
}

// The item's MF_ flags. For a sub-menu the state's high byte holds its item
// count, which must not read as flags (8 items look like MF_SEPARATOR).
UINT ItemFlags(const CMenu& menu, int position) {
  const UINT state = menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION);
  // Grey, disabled and checked are 1, 2 and 8, so they survive the mask.
  return menu.GetSubMenu(position) != nullptr ? (state & 0xFFu) : state;
}

void AppendMenuText(CMenu& menu, int depth, std::wstring& text) {
  const int count = menu.GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    // Two blanks for each level: items of a bar menu start at depth 1 with two, those of its
    // sub-menus with four.
    text.append(static_cast<std::size_t>(depth) * 2, L' ');
    const UINT state = ItemFlags(menu, i);
    if ((state & MF_SEPARATOR) != 0) {
      text += L"-\n";
      continue;
    }
    CString item;
    menu.GetMenuString(static_cast<UINT>(i), item, MF_BYPOSITION);
    text += PlainMenuText(item);
    if ((state & (MF_GRAYED | MF_DISABLED)) != 0) text += L" [grey]";
    if ((state & MF_CHECKED) != 0) text += L" [x]";
    text += L"\n";
    if (CMenu* sub = menu.GetSubMenu(i)) AppendMenuText(*sub, depth + 1, text);
  }
}

}  // namespace

const wchar_t* COrvexApp::MenuBarTitle(int index) const {
  if (index < 0 || index >= MenuBarCount()) return nullptr;
  return m_menu_bar[static_cast<std::size_t>(index)].title.c_str();
}

CMenu* COrvexApp::MenuBarMenu(int index) const {
  if (index < 0 || index >= MenuBarCount()) return nullptr;
  return m_menu_bar[static_cast<std::size_t>(index)].menu;
}

COrvexPlugIn* COrvexApp::MenuBarPlugIn(int index) const {
  if (index < 0 || index >= MenuBarCount()) return nullptr;
  return m_menu_bar[static_cast<std::size_t>(index)].plugin;
}

// Lists the whole bar as indented text. Each plug-in is asked to prepare its menu before that menu
// is read, so the grey and checked marks show the present state.
CString COrvexApp::MenuBarText() {
  std::wstring text;
  // Copied: a plug-in may change the bar while it prepares its menu.
  const std::vector<MenuBarEntry> bar = m_menu_bar;
  for (const MenuBarEntry& entry : bar) {
    entry.plugin->OnInitPlugInMenuPopups(reinterpret_cast<WPARAM>(entry.menu), 0);
    text += PlainMenuText(entry.title.c_str()) + L"\n";
    AppendMenuText(*entry.menu, 1, text);
  }
  return CString(text.c_str());
}

// Walks a path such as {"Tools", "Export", "Text"}: the first name picks the bar entry, the middle
// ones open sub-menus and the last is sent to the plug-in as a command. Names match without regard
// to case, and the first match wins. On failure the reason goes to error, if one was given.
bool COrvexApp::PickMenuItem(const std::vector<std::wstring>& path, CString* error) {
  auto fail = [error](const std::wstring& why) {
    if (error != nullptr) *error = why.c_str();
    return false;
  };
  if (path.empty()) return fail(L"No menu was named.");
  const MenuBarEntry* entry = nullptr;
  for (const MenuBarEntry& candidate : m_menu_bar) {
    if (orvex::CompareNoCase(PlainMenuText(candidate.title.c_str()),
                             PlainMenuText(path[0].c_str())) == 0) {
      entry = &candidate;
      break;
    }
  }
  if (entry == nullptr) return fail(L"No menu \"" + path[0] + L"\" is in the menu bar.");
  // Both pointers are copied out of the entry before the plug-in is called, since the entry sits
  // in a vector the plug-in may change in that call.
  COrvexPlugIn* plugin = entry->plugin;
  CMenu* menu = entry->menu;
  plugin->OnInitPlugInMenuPopups(reinterpret_cast<WPARAM>(menu), 0);
  for (std::size_t step = 1; step < path.size(); ++step) {
    const std::wstring wanted = PlainMenuText(path[step].c_str());
    int found = -1;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      CString item;
      menu->GetMenuString(static_cast<UINT>(i), item, MF_BYPOSITION);
      if ((ItemFlags(*menu, i) & MF_SEPARATOR) == 0 &&
          orvex::CompareNoCase(PlainMenuText(item), wanted) == 0) {
        found = i;
        break;
      }
    }
    if (found < 0) return fail(L"The menu has no item \"" + path[step] + L"\".");
    // The state is looked at after the plug-in's preparation, so an item it has just greyed is
    // refused.
    const UINT state = ItemFlags(*menu, found);
    if ((state & (MF_GRAYED | MF_DISABLED)) != 0) {
      return fail(L"The menu item \"" + path[step] + L"\" is grey.");
    }
    if (CMenu* sub = menu->GetSubMenu(found)) {
      menu = sub;
      plugin->OnInitPlugInMenuPopups(reinterpret_cast<WPARAM>(menu), static_cast<LPARAM>(step));
      continue;
    }
    // A plain item has to be the last name; if more follow, the path asks for a sub-menu that is
    // not there.
    if (step + 1 != path.size())
      return fail(L"The menu item \"" + path[step] + L"\" has no sub-menu.");
    const UINT id = menu->GetMenuItemID(found);
    if (!plugin->OnMenuCommand(static_cast<WPARAM>(id))) {
      return fail(L"The menu item \"" + path[step] + L"\" was not handled.");
    }
    return true;
  }
  // Reached when the names run out before a plain item is found, also when the path holds the bar
  // title alone.
  return fail(L"The menu path names a sub-menu, not an item.");
}

// ---- Private access for the fan-out and the model file

const std::vector<COrvexEventWatcher*>& HostEventAccess::Watchers() {
  return OrvexApp().m_watchers;
}

const std::vector<COrvexEventWatcherEx*>& HostEventAccess::WatchersEx() {
  return OrvexApp().m_watchers_ex;
}

COrvexDoc* HostEventAccess::StartDocument() {
  COrvexApp& app = OrvexApp();
  app.m_docs.push_back(std::unique_ptr<COrvexDoc>(new COrvexDoc()));
  app.m_active_doc = app.m_docs.back().get();
  // A new document has no view yet, and the old one would belong to another document.
  app.m_active_view = nullptr;
  return app.m_active_doc;
}

// The caller owns this document. It is not put on the application's list, so lookups by serial
// number do not find it, and the active document stays as it was.
std::unique_ptr<COrvexDoc> HostEventAccess::DetachedDocument() {
  return std::unique_ptr<COrvexDoc>(new COrvexDoc());
}

namespace HostEvents {

COrvexDoc* StartDocument() { return HostEventAccess::StartDocument(); }

void AddDefaultLayer(COrvexDoc& doc) {
  XG_Layer layer;
  doc.LayerTable().GetDefaultLayerProperties(layer);
  layer.SetName(L"Default");
  const int index = doc.LayerTable().AddLayer(layer, true);
  // A negative index means the layer was not added; the current layer then stays as it is.
  if (index >= 0) doc.LayerTable().SetCurrentLayerIndex(index, true);
}

void AddFirstView(COrvexDoc& doc) {
  COrvexView* view = doc.NewView(false, nullptr);
  if (view != nullptr) OrvexApp().SetActiveView(view);
}

}  // namespace HostEvents
