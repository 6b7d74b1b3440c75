#pragma once

// The UI's host event watcher. It resets the UI document data for a new
// document (also before a plain open reads the file's own), keeps the stack
// of documents being opened, imported or referenced, recounts the default
// animation-set names once the host command during which a document started
// or closed has ended, and wakes the sleeping core when a product command
// ends.
//
// Wake rule: a command whose English name contains "Marlo" in any letter
// case, except "MarloPlayDead" (the command that puts the core to sleep).

#include <windows.h>

#include <XG_SimpleArray.h>

#include "COrvexEventWatcher.h"
#include "CZVKQvOpenDocStack.h"

// The ids of the host commands that have begun and not yet ended; the last
// is the innermost.
class CMarloUiCommandStack {
 public:
  void Push(const GUID& commandId) { m_ids.Append(commandId); }
  // False when empty.
  bool Pop();
  // Null when empty.
  const GUID* Top() const { return m_ids.Last(); }
  int Count() const { return m_ids.Count(); }

 private:
  XG_SimpleArray<GUID> m_ids;
};

class CMarloUiOrvexEventWatcher : public COrvexEventWatcher {
 public:
  CMarloUiOrvexEventWatcher() = default;
  ~CMarloUiOrvexEventWatcher() override;

  // Whether the English command name wakes the sleeping core.
  static bool WakesCore(const wchar_t* englishName);

  void OnCloseDocument(COrvexDoc& doc) override;
  // The UI document data take the defaults; the document has no UI data
  // worth writing.
  void OnNewDocument(COrvexDoc& doc) override;
  void OnBeginOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge,
                           bool reference) override;
  void OnEndOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge,
                         bool reference) override;
  void OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext& context) override;
  // Recounts when no command the host knows still runs beneath and a
  // recount is pending; wakes the core by the rule above.
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                    int result) override;
  void OnAddObject(COrvexDoc& doc, COrvexObject& object) override;

  // The active document has no UI document data worth writing: set at start
  // and by every new document, cleared by the data's first change.
  bool HasNoData() const { return m_noData != 0; }
  void SetNoData(bool noData) { m_noData = noData ? 1 : 0; }
  bool IsResetPending() const { return m_resetPending != 0; }
  const CZVKQvOpenDocStack& OpenDocStack() const { return m_openDocs; }
  const CMarloUiCommandStack& RunningCommands() const { return m_runningCommands; }

 private:
  CZVKQvOpenDocStack m_openDocs;
  BYTE m_noData = 1;
  BYTE m_resetPending = 0;
  CMarloUiCommandStack m_runningCommands;
};
