#pragma once

// The host application: one per process (OrvexApp()). It holds the open
// documents and the active one, the views' lookup, the command line, the
// status texts, the command depth, the settings records, the plug-in list and
// the event watchers.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "COrvexAppSettings.h"
#include "COrvexPlugInManager.h"

class COrvexCommand;
class COrvexDoc;
class COrvexEventWatcher;
class COrvexEventWatcherEx;
class COrvexView;

// The id of the renderer built into the host; the default renderer at start.
inline constexpr GUID ORVEX_BUILTIN_RENDERER_ID = {
    0x3C5E1F0A, 0x8B2D, 0x4E7F, {0x9A, 0x61, 0x0D, 0x4B, 0x72, 0xE8, 0x15, 0xC3}};

class ORVEX_EXPORT COrvexApp {
 public:
  COrvexApp(const COrvexApp&) = delete;
  COrvexApp& operator=(const COrvexApp&) = delete;

  // The host's major version: 5 unless set otherwise.
  int ExeVersion() const { return m_exe_version; }
  // Makes the host answer the older major version 4 (or 5 again), so that
  // what plug-ins do on an older host can be tested. False, changing nothing,
  // for any other version. Shutdown sets 5 again.
  bool SetExeVersion(int version);

  // Starts the host: tells the watchers (init) and opens an empty document.
  // False when it already runs.
  bool Startup();
  // Closes every document, tells the watchers (close) and resets the
  // application's state; watchers and plug-ins stay registered.
  void Shutdown();
  bool IsRunning() const { return m_running; }

  // ---- Documents

  // The active document; null when none is open.
  COrvexDoc* ActiveDoc() const { return m_active_doc; }
  bool SetActiveDoc(COrvexDoc* doc);
  // The open document with that serial number; null once it is closed.
  COrvexDoc* GetDocument(unsigned long long runtime_serial_number) const;
  int DocumentCount() const { return static_cast<int>(m_docs.size()); }
  // A new empty document (one standard view, one default layer) that becomes
  // active. Fires new document.
  COrvexDoc* NewDocument();
  // Fires close document, then destroys the document and its views. Another
  // open document becomes active, if any.
  bool CloseDocument(COrvexDoc* doc);
  // Opens a model file as the host does: the active document closes (close
  // events first), a new document becomes active, hears the begin-open event
  // and is read into, then the end-open event. A file that is refused (missing,
  // damaged, newer, or whose tables the document refuses) leaves an empty new
  // document active and answers null; error (when given) says why. The file
  // itself is never written.
  COrvexDoc* OpenDocument(const wchar_t* path, CString* error = nullptr);

  // ---- Views

  // The view with that view id or main-viewport id, in any open document.
  COrvexView* LookupView(const GUID& id) const;
  COrvexView* ActiveView() const;
  // Makes the view (and its document) active; fires set active view.
  bool SetActiveView(COrvexView* view);
  // The main frame window: made by Startup (titled "Orvex", visible) and
  // destroyed by Shutdown; null while the host does not run.
  HWND MainWnd() const { return m_main_wnd; }
  void SetMainWnd(HWND wnd) { m_main_wnd = wnd; }

  // ---- Command line and status

  // Prints the text as it is on the command line (standard output) and keeps
  // a copy for tests.
  void Print(const wchar_t* text);
  const std::wstring& PrintedText() const { return m_printed; }
  void ClearPrintedText() { m_printed.clear(); }

  void SetCommandPromptMessage(const wchar_t* prompt);
  // Lets the given time pass on the host's clock while the thread's messages
  // and timers are served, as the host's own wait does.
  void Wait(DWORD milliseconds);
  const CString& CommandPromptMessage() const { return m_prompt; }
  void SetStatusBarMessagePane(const wchar_t* text);
  const CString& StatusBarMessagePane() const { return m_status; }

  // ---- Commands

  // The number of commands running (nested); 0 when none runs.
  int InCommand() const { return m_command_depth; }
  // Called by the command manager around a command: they keep the depth and
  // tell the watchers (begin and end command).
  void BeginCommand(const COrvexCommand& command);
  void EndCommand(const COrvexCommand& command, int result);

  // ---- Settings and plug-ins

  COrvexAppSettings& AppSettings() { return m_settings; }
  // The renderer that renders when none is named; the built-in one at start.
  const GUID& GetDefaultRenderApp() const { return m_default_renderer; }
  // False (nothing changed) for the nil id.
  bool SetDefaultRenderApp(const GUID& renderer_id);
  COrvexPlugInManager& PlugInManager() { return m_plugins; }

 private:
  friend ORVEX_EXPORT COrvexApp& OrvexApp();
  friend class COrvexEventWatcher;
  friend class COrvexEventWatcherEx;
  friend class COrvexPlugIn;
  friend struct HostEventAccess;

  COrvexApp();
  ~COrvexApp();

  bool m_running = false;
  int m_exe_version = 5;
  std::vector<std::unique_ptr<COrvexDoc>> m_docs;
  COrvexDoc* m_active_doc = nullptr;
  COrvexView* m_active_view = nullptr;
  HWND m_main_wnd = nullptr;
  std::wstring m_printed;
  CString m_prompt;
  CString m_status;
  int m_command_depth = 0;
  COrvexAppSettings m_settings;
  GUID m_default_renderer = ORVEX_BUILTIN_RENDERER_ID;
  COrvexPlugInManager m_plugins;
  std::vector<COrvexEventWatcher*> m_watchers;
  std::vector<COrvexEventWatcherEx*> m_watchers_ex;
};

// The host application of this process.
ORVEX_EXPORT COrvexApp& OrvexApp();
