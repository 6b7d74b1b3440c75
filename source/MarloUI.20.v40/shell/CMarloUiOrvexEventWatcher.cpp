/*
 * Follows the host's document and command events with two stacks, one for the files being read and
 * one for the commands running. Creating, opening or closing a document merely raises
 * m_resetPending; OnEndCommand acts on it once no known command remains beneath the one that
 * ended. The same handler also decides whether to wake the core.
 */
#include "shell/CMarloUiOrvexEventWatcher.h"

#include <COrvexApp.h>
#include <COrvexCommand.h>

#include "CMarloApp.h"
#include "CZVKString.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiEventMachine.h"

bool CMarloUiCommandStack::Pop() { return m_ids.Count() > 0 && m_ids.Remove(m_ids.Count() - 1); }

CMarloUiOrvexEventWatcher::~CMarloUiOrvexEventWatcher() = default;

bool CMarloUiOrvexEventWatcher::WakesCore(const wchar_t* englishName) {
  const CZVKString name(englishName != nullptr ? englishName : L"");
  return name.ContainsNoCase(L"Marlo") && !name.EqualsNoCase(L"MarloPlayDead");
}

void CMarloUiOrvexEventWatcher::OnCloseDocument(COrvexDoc&) { m_resetPending = 1; }

void CMarloUiOrvexEventWatcher::OnNewDocument(COrvexDoc&) {
  m_resetPending = 1;
  CMarloUiDocument().ResetToDefaults();
  // After the handle: the reset was a change, which cleared the flag.
  m_noData = 1;
}

void CMarloUiOrvexEventWatcher::OnBeginOpenDocument(COrvexDoc& doc, const wchar_t* file_name,
                                                    bool merge, bool reference) {
  m_resetPending = 1;
  // A plain open starts a new document; an import or a read nested in
  // another keeps the data of the document being read into.
  if (m_openDocs.Top() == nullptr && !merge) CMarloUiOrvexEventWatcher::OnNewDocument(doc);
  // Pushed after the test above, which needs Top() to be the enclosing read; pushed earlier, a
  // plain open would look nested in itself.
  m_openDocs.Push(file_name, merge, reference);
}

void CMarloUiOrvexEventWatcher::OnEndOpenDocument(COrvexDoc&, const wchar_t*, bool, bool) {
  m_openDocs.Pop();
}

void CMarloUiOrvexEventWatcher::OnBeginCommand(const COrvexCommand& command,
                                               const COrvexCommandContext&) {
  m_runningCommands.Push(const_cast<COrvexCommand&>(command).CommandGuid());
}

void CMarloUiOrvexEventWatcher::OnEndCommand(const COrvexCommand& command,
                                             const COrvexCommandContext&, int) {
  // The ending command must leave the stack first, so that Top() gives the one beneath it.
  m_runningCommands.Pop();
  const GUID* outer = m_runningCommands.Top();
  // An id the host cannot look up does not hold the recount back.
  const bool outerRuns =
      outer != nullptr && OrvexApp().CommandManager().LookupCommand(*outer) != nullptr;
  if (!outerRuns && m_resetPending != 0) {
    m_resetPending = 0;
    RecountDefaultAnimationSetNames();
  }

  const Marlo2SDK::CMarloApp& core = Marlo2SDK::MarloApp();
  // Tested for nested commands as well, whether or not a recount took place.
  if (core.IsSleeping() && WakesCore(const_cast<COrvexCommand&>(command).EnglishCommandName()))
    core.Sleep(false);
}

void CMarloUiOrvexEventWatcher::OnAddObject(COrvexDoc&, COrvexObject& object) {
  m_openDocs.RecordAddedObject(&object);
}
