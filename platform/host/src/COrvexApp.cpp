#include "COrvexApp.h"

#include <XG_UUID.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "COrvexCommand.h"
#include "COrvexCommandContext.h"
#include "COrvexDoc.h"
#include "COrvexView.h"
#include "HostEvents.h"
#include "MainFrameWindow.h"

COrvexApp& OrvexApp() {
  // Never destroyed: plug-in objects that outlive static destruction order
  // (watchers, plug-ins) still take themselves off its lists.
  static COrvexApp* app = new COrvexApp();
  return *app;
}

COrvexApp::COrvexApp() = default;
COrvexApp::~COrvexApp() = default;

bool COrvexApp::Startup() {
  if (m_running) return false;
  m_running = true;
  if (m_main_wnd == nullptr) m_main_wnd = HostMainFrame::Create();
  HostEvents::InitOrvex(*this);
  NewDocument();
  return true;
}

void COrvexApp::Shutdown() {
  if (!m_running) return;
  while (!m_docs.empty()) CloseDocument(m_docs.back().get());
  HostEvents::CloseOrvex(*this);
  m_running = false;
  m_active_doc = nullptr;
  m_active_view = nullptr;
  HostMainFrame::Destroy(m_main_wnd);
  m_main_wnd = nullptr;
  m_printed.clear();
  m_prompt = L"";
  m_status = L"";
  m_command_depth = 0;
  m_settings = COrvexAppSettings();
  m_default_renderer = ORVEX_BUILTIN_RENDERER_ID;
  m_exe_version = 5;
}

bool COrvexApp::SetExeVersion(int version) {
  if (version != 4 && version != 5) return false;
  m_exe_version = version;
  return true;
}

bool COrvexApp::SetActiveDoc(COrvexDoc* doc) {
  if (doc == nullptr || GetDocument(doc->RuntimeSerialNumber()) != doc) return false;
  if (m_active_doc == doc) return true;
  m_active_doc = doc;
  XG_SimpleArray<COrvexView*> views;
  doc->GetViewList(views, true, true);
  SetActiveView(views.Count() > 0 ? views[0] : nullptr);
  return true;
}

COrvexDoc* COrvexApp::GetDocument(unsigned long long runtime_serial_number) const {
  if (runtime_serial_number == 0) return nullptr;
  for (const auto& doc : m_docs) {
    if (doc->RuntimeSerialNumber() == runtime_serial_number) return doc.get();
  }
  return nullptr;
}

COrvexDoc* COrvexApp::NewDocument() {
  COrvexDoc* doc = HostEvents::StartDocument();
  HostEvents::AddDefaultLayer(*doc);
  // Nothing in it needs saving yet.
  doc->SetModifiedFlag(false);
  // Watchers hear of the document before its first view.
  HostEvents::NewDocument(*doc);
  HostEvents::AddFirstView(*doc);
  return doc;
}

bool COrvexApp::CloseDocument(COrvexDoc* doc) {
  auto it = std::find_if(m_docs.begin(), m_docs.end(),
                         [doc](const std::unique_ptr<COrvexDoc>& d) { return d.get() == doc; });
  if (doc == nullptr || it == m_docs.end()) return false;
  HostEvents::CloseDocument(*doc);
  // Views go with their document; watchers hear of each.
  while (!doc->m_views.empty()) {
    COrvexView* view = doc->m_views.back().get();
    if (m_active_view == view) m_active_view = nullptr;
    HostEvents::DestroyView(view);
    doc->m_views.pop_back();
  }
  std::unique_ptr<COrvexDoc> closing = std::move(*it);
  m_docs.erase(it);
  if (m_active_doc == doc) {
    m_active_doc = nullptr;
    m_active_view = nullptr;
    if (!m_docs.empty()) SetActiveDoc(m_docs.back().get());
  }
  closing.reset();
  return true;
}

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

bool COrvexApp::SetActiveView(COrvexView* view) {
  if (view == nullptr) {
    m_active_view = nullptr;
    return true;
  }
  if (LookupView(view->ViewId()) != view) return false;
  m_active_doc = view->Document();
  if (m_active_view == view) return true;
  m_active_view = view;
  HostEvents::SetActiveView(view);
  return true;
}

void COrvexApp::Print(const wchar_t* text) {
  if (text == nullptr) return;
  m_printed += text;
  // The command line is standard output, as UTF-8.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return;
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  std::fputs(narrow.c_str(), stdout);
  std::fflush(stdout);
}

bool COrvexApp::SetDefaultRenderApp(const GUID& renderer_id) {
  if (XG_UuidIsNil(renderer_id)) return false;
  m_default_renderer = renderer_id;
  return true;
}

void COrvexApp::Wait(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  orvex::PumpPendingMessages();
  // Short slices, so timers due during the wait fire close to their time.
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    Sleep(static_cast<DWORD>(std::min<ULONGLONG>(end - now, 10)));
    orvex::PumpPendingMessages();
  }
}

void COrvexApp::SetCommandPromptMessage(const wchar_t* prompt) {
  m_prompt = prompt != nullptr ? prompt : L"";
}

void COrvexApp::SetStatusBarMessagePane(const wchar_t* text) {
  m_status = text != nullptr ? text : L"";
}

void COrvexApp::BeginCommand(const COrvexCommand& command) {
  ++m_command_depth;
  HostEvents::BeginCommand(command, COrvexCommandContext(m_active_doc));
}

void COrvexApp::EndCommand(const COrvexCommand& command, int result) {
  const COrvexCommandContext context(m_active_doc);
  if (m_command_depth > 0) --m_command_depth;
  HostEvents::EndCommand(command, context, result);
  if (m_command_depth == 0) {
    for (const auto& doc : m_docs) doc->PurgeRetiredObjects();
  }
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
  app.m_active_view = nullptr;
  return app.m_active_doc;
}

namespace HostEvents {

COrvexDoc* StartDocument() { return HostEventAccess::StartDocument(); }

void AddDefaultLayer(COrvexDoc& doc) {
  XG_Layer layer;
  doc.LayerTable().GetDefaultLayerProperties(layer);
  layer.SetName(L"Default");
  const int index = doc.LayerTable().AddLayer(layer, true);
  if (index >= 0) doc.LayerTable().SetCurrentLayerIndex(index, true);
}

void AddFirstView(COrvexDoc& doc) {
  COrvexView* view = doc.NewView(false, nullptr);
  if (view != nullptr) OrvexApp().SetActiveView(view);
}

}  // namespace HostEvents
