#pragma once

// The host application: one per process (OrvexApp()). It holds the open
// documents and the active one, the views' lookup, the command line, the
// status texts, the command depth, the settings records, the plug-in list and
// the event watchers.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "COrvexAppSettings.h"
#include "COrvexCommand.h"
#include "COrvexCommandManager.h"
#include "COrvexPlugInManager.h"

class CMenu;
class COrvexCommandContext;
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
  // The open document at index (0 to DocumentCount() - 1, oldest first); null
  // outside.
  COrvexDoc* Document(int index) const {
    return index >= 0 && index < DocumentCount() ? m_docs[static_cast<std::size_t>(index)].get()
                                                 : nullptr;
  }
  // A new empty document (one standard view, one default layer) that becomes
  // active. Fires new document.
  COrvexDoc* NewDocument();
  // Fires close document, then destroys the document and its views. Another
  // open document becomes active, if any.
  bool CloseDocument(COrvexDoc* doc);
  // Opens a model file as the host does: the active document closes (close
  // events first), a new document becomes active, hears the begin-open event
  // and is read into, then the end-open event. A file that is refused (missing,
  // damaged, newer, or whose tables the document refuses) leaves the open
  // document as it was, with nothing fired, and answers null; error (when
  // given) says why. The file itself is never written. It does not ask about
  // unsaved changes: the Open command does.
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
  // Makes the main frame before the host starts, as a host does before it
  // loads plug-ins that dock bars to it; Startup keeps it. True when there
  // is a frame.
  bool CreateMainFrame();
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
  // The status bar's number pane (an angle, a factor while a getter tracks
  // the mouse); ClearStatusBarNumberPane empties it.
  void SetStatusBarNumberPane(double number);
  void ClearStatusBarNumberPane() { m_has_status_number = false; }
  bool HasStatusBarNumberPane() const { return m_has_status_number; }
  double StatusBarNumberPane() const { return m_status_number; }

  // ---- Commands

  // The number of commands running (nested); 0 when none runs.
  int InCommand() const { return m_command_depth; }
  // True while the watchers hear a command end (the depth already counts it
  // out).
  bool EndingCommand() const { return m_ending_commands > 0; }
  // Called around a command: they keep the depth and tell the watchers (begin
  // and end command). RunCommand and scripts call them.
  void BeginCommand(const COrvexCommand& command);
  void EndCommand(const COrvexCommand& command, int result);
  void BeginCommand(const COrvexCommand& command, const COrvexCommandContext& context);
  void EndCommand(const COrvexCommand& command, const COrvexCommandContext& context, int result);

  COrvexCommandManager& CommandManager() { return m_commands; }
  // Runs the command as the host does: its plug-in is loaded first when it is
  // not (failure when it does not load), then begin command, the run, end
  // command with the run's result, which is returned. Run from inside a
  // command, its getters read on in the running command's script, as a
  // command given in that script does; then, or run from outside any
  // command, they ask the user-input source. Menu scripts it queues run when
  // it ends.
  //
  // What the run changes in its document (the context's, else the active
  // one) is one undo record named by the command's English name; a nested
  // command folds into the outermost record, a run that changes nothing
  // leaves none. The record is closed before end command, so what watchers
  // change then is a record of its own. The host's Undo and Redo run outside
  // any record.
  COrvexCommand::result RunCommand(COrvexCommand& command, const COrvexCommandContext& context);

  // ---- Scripts

  enum script_result : int {
    script_success = 0,
    // A command failed (or a getter was cancelled and its command ended so).
    script_failed = 1,
    // A word that names no command; "Unknown command: <name>" is printed.
    script_unknown_command = 2,
  };
  // Runs the text as a person types it at the command line: words are
  // separated by blanks, double quotes let a word hold blanks. A command word
  // is its English name after '_' or its local name without; '-' before the
  // name selects the scripted form (the command context is not interactive);
  // '!' cancels every running command first (their getters answer cancel from
  // then on). The words after a command answer its getters ("_Option=_Value",
  // "_Enter", numbers, points, names); when the words run out a getter asks
  // the user-input source. Commands run in order; the script stops at the
  // first command that ends in failure or cancel, or at an unknown word.
  // echo_mode 1 prints each command's word on the command line first.
  //
  // From inside a command the script runs at once, nested: the depth counts
  // its commands (InCommand), and the running command goes on afterwards;
  // once the script's own words run out, its getters read on in the running
  // command's script. A word a getter refuses as an option cancels every
  // command reading the script it came from, and the script fails.
  // Except a script run while a getter waits for its answer (a timer's, see
  // COrvexGet.h) that reaches a '!': the running commands are cancelled, their
  // getters answer cancel and they end; the script goes on from the '!' once
  // no command runs, not nested, and answers script_success at once (its own
  // outcome counts for nobody).
  // Answers true for script_success.
  bool RunScript(const wchar_t* script, int echo_mode = 1);
  script_result RunScriptEx(const wchar_t* script, int echo_mode = 1);
  // As RunScriptEx for a script that arrives in pieces (standard input read
  // as it comes): whenever its words run out, before a command starts or
  // while a getter wants its next word, `more` gives the next piece (it may
  // wait for it); false at the script's end. Split where a word ends.
  script_result RunScriptFrom(std::function<bool(std::wstring&)> more, int echo_mode = 1);
  // The menu-script entry (what a menu item or a tool button runs). With no
  // command running it is RunScript with echo; inside a command it is queued
  // and runs right after the outermost command ends, and its outcome counts
  // for the script that ran that command. True when it ran or was queued and
  // has not failed.
  bool RunMenuScript(const wchar_t* script);
  // The Exit command asks the program to end (a script stops after it); the
  // program reads it here. Shutdown clears it.
  bool ExitRequested() const { return m_exit_requested; }
  void RequestExit(bool exit = true) { m_exit_requested = exit; }
  // Work that a command started and that ends after the command returned (a
  // render run from a timer) reports here that it failed or was refused: the
  // command's own result was given before the work ran. The program reads it
  // for its exit status. Shutdown clears it.
  void ReportStartedWorkFailed() { m_started_work_failed = true; }
  bool StartedWorkFailed() const { return m_started_work_failed; }
  // What a program does at its end: Shutdown, then the plug-ins unload in
  // reverse order and their files are given back.
  void ShutdownAndUnloadPlugIns();

  // ---- Menu bar

  // The plug-in menus in the bar, in the order inserted.
  int MenuBarCount() const { return static_cast<int>(m_menu_bar.size()); }
  const wchar_t* MenuBarTitle(int index) const;
  CMenu* MenuBarMenu(int index) const;
  COrvexPlugIn* MenuBarPlugIn(int index) const;
  // The bar as text: each title, then its items one a line, indented by depth,
  // with "[grey]" and "[x]" (checked) marks and "-" for separators.
  CString MenuBarText();
  // Picks an item by its path of texts (the title, then item texts; '&' and
  // case are ignored): the owner hears OnInitPlugInMenuPopups for each menu
  // on the way, then OnMenuCommand with the item's id. False (error says why)
  // when the path names no item, a sub-menu, or a grey item, or when the
  // plug-in does not handle it.
  bool PickMenuItem(const std::vector<std::wstring>& path, CString* error = nullptr);

  // ---- Settings and plug-ins

  COrvexAppSettings& AppSettings() { return m_settings; }
  // The renderer that renders when none is named; the built-in one at start.
  const GUID& GetDefaultRenderApp() const { return m_default_renderer; }
  // False (nothing changed) for the nil id and for a plug-in that loads when
  // needed and fails to load now; such a plug-in is loaded first.
  bool SetDefaultRenderApp(const GUID& renderer_id);
  COrvexPlugInManager& PlugInManager() { return m_plugins; }

 private:
  friend ORVEX_EXPORT COrvexApp& OrvexApp();
  friend class COrvexEventWatcher;
  friend class COrvexEventWatcherEx;
  friend class COrvexPlugIn;
  friend struct HostEventAccess;

  friend class COrvexPlugInManager;

  COrvexApp();
  ~COrvexApp();

  struct MenuBarEntry {
    std::wstring title;
    CMenu* menu = nullptr;
    COrvexPlugIn* plugin = nullptr;
  };

  bool m_running = false;
  int m_exe_version = 5;
  std::vector<std::unique_ptr<COrvexDoc>> m_docs;
  COrvexDoc* m_active_doc = nullptr;
  COrvexView* m_active_view = nullptr;
  HWND m_main_wnd = nullptr;
  std::wstring m_printed;
  CString m_prompt;
  CString m_status;
  bool m_has_status_number = false;
  double m_status_number = 0.0;
  int m_command_depth = 0;
  int m_ending_commands = 0;
  COrvexAppSettings m_settings;
  GUID m_default_renderer = ORVEX_BUILTIN_RENDERER_ID;
  COrvexPlugInManager m_plugins;
  COrvexCommandManager m_commands;
  std::vector<MenuBarEntry> m_menu_bar;
  bool m_exit_requested = false;
  bool m_started_work_failed = false;
  std::vector<COrvexEventWatcher*> m_watchers;
  std::vector<COrvexEventWatcherEx*> m_watchers_ex;
};

// The host application of this process.
ORVEX_EXPORT COrvexApp& OrvexApp();

// A message box over the host's main window (MessageBoxW, so the user-input
// source answers it); the flags and the answer are MessageBoxW's.
ORVEX_EXPORT int OrvexMessageBox(const wchar_t* text, const wchar_t* caption, UINT flags);
