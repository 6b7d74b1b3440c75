/*
 * Delivers the UI's events through one shared list of listener pointers. A CMarloUiEventSink
 * enters the list when it is built and leaves it when it is destroyed, while the firing methods
 * hand Fire a lambda that is run on the non-null entries in the order they were added. Removal
 * during an event just nulls the entry, and Compact closes the gaps when m_firing is back at 0.
 * Apart from this, a counter supplies the numbers for default animation-set names and can be
 * recounted from the active document.
 */
#include "shell/CMarloUiEventMachine.h"

#include <COrvexApp.h>

#include "CMarloAnimations.h"
#include "CZVKString.h"
#include "controls/CMarloNumberEdits.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

constexpr UINT kDefaultSetNameText = 9309;

// The number of the last default animation-set name given out.
int g_animationSetNumber = 0;

}  // namespace

CMarloUiEventSinkBase::~CMarloUiEventSinkBase() = default;
void CMarloUiEventSinkBase::OnKeyframeSelectionChanged(CMarloKeyframeSelectionStorage&) {}
void CMarloUiEventSinkBase::OnUiDocumentDataChanged(CMarloUiDocument&, CMarloUiDocument&) {}
void CMarloUiEventSinkBase::OnDocumentChanged(const bool&, const bool&) {}
void CMarloUiEventSinkBase::OnUiSettingsChanged(const CMarloUiSettings&) {}

CMarloUiEventSink::CMarloUiEventSink() { MarloUI().UiEventMachine()->AddSink(this); }

// Registration belongs to the address, not to the copied value, so the copy has to add itself; its
// destructor then removes that same address.
CMarloUiEventSink::CMarloUiEventSink(const CMarloUiEventSink& other)
    : CMarloUiEventSinkBase(other) {
  MarloUI().UiEventMachine()->AddSink(this);
}

CMarloUiEventSink::~CMarloUiEventSink() {
  // After the manager's shutdown there is no machine to leave.
  if (CMarloUiEventMachine* machine = MarloUI().ExistingUiEventMachine())
    machine->RemoveSink(this);
}

CMarloUiEventMachine::~CMarloUiEventMachine() = default;

void CMarloUiEventMachine::AddSink(CMarloUiEventSinkBase* sink) {
  // Duplicates are not filtered: a listener added twice is called twice for an event, and
  // RemoveSink nulls both entries.
  if (sink != nullptr) m_sinks.Append(sink);
}

void CMarloUiEventMachine::RemoveSink(CMarloUiEventSinkBase* sink) {
  for (int i = 0; i < m_sinks.Count(); ++i) {
    if (m_sinks[i] == sink) m_sinks[i] = nullptr;
  }
  if (m_firing == 0) Compact();
}

int CMarloUiEventMachine::SinkCount() const {
  int count = 0;
  for (int i = 0; i < m_sinks.Count(); ++i) count += m_sinks[i] != nullptr ? 1 : 0;
  return count;
}

// Moves the kept entries forward, then trims the tail: [A, null, B] becomes [A, B, B] with kept at
// 2, and the last entry is dropped.
void CMarloUiEventMachine::Compact() {
  int kept = 0;
  for (int i = 0; i < m_sinks.Count(); ++i) {
    if (m_sinks[i] != nullptr) m_sinks[kept++] = m_sinks[i];
  }
  while (m_sinks.Count() > kept) m_sinks.Remove(m_sinks.Count() - 1);
}

template <class Call>
void CMarloUiEventMachine::Fire(const Call& call) {
  if (m_enabled != 0) {
    ++m_firing;
    // The count is read on every step: listeners added by a handler hear the
    // event too.
    for (int i = 0; i < m_sinks.Count(); ++i) {
      // The slot is read at the moment of the call, so a listener that an earlier handler removed
      // is skipped.
      if (CMarloUiEventSinkBase* sink = m_sinks[i]) call(*sink);
    }
    --m_firing;
  }
  // A nested event still finds m_firing above 0 here and leaves the list alone; the outermost one
  // removes what was nulled meanwhile.
  if (m_firing == 0) Compact();
}

void CMarloUiEventMachine::FireKeyframeSelectionChanged(CMarloKeyframeSelectionStorage& storage) {
  Fire([&](CMarloUiEventSinkBase& sink) { sink.OnKeyframeSelectionChanged(storage); });
}

void CMarloUiEventMachine::FireUiDocumentDataChanged(CMarloUiDocument& before,
                                                     CMarloUiDocument& now) {
  Fire([&](CMarloUiEventSinkBase& sink) { sink.OnUiDocumentDataChanged(before, now); });
}

void CMarloUiEventMachine::FireDocumentChanged(const bool& setsMerged, const bool& undone) {
  Fire([&](CMarloUiEventSinkBase& sink) { sink.OnDocumentChanged(setsMerged, undone); });
  // Stands outside Fire, so the selection is emptied even when the machine is disabled.
  MarloUI().KeyframeSelectionStorage()->RemoveAll();
}

void CMarloUiEventMachine::FireUiSettingsChanged(const CMarloUiSettings& previous) {
  const int digits = MarloUI().Settings()->EditBoxDigits();
  // Runs before the listeners are told, and for a disabled machine too.
  if (digits != previous.EditBoxDigits()) ApplyDecimalsToRealNumberEdits(digits);
  Fire([&](CMarloUiEventSinkBase& sink) { sink.OnUiSettingsChanged(previous); });
}

int NextAnimationSetNumber() { return ++g_animationSetNumber; }

void RecountDefaultAnimationSetNames() {
  g_animationSetNumber = 0;
  if (OrvexApp().ActiveDoc() == nullptr) return;
  const CZVKString text = MarloUI().LocalizedString(kDefaultSetNameText);
  Marlo2SDK::CMarloAnimations sets;
  sets.ResetAnimationEnumerator();
  GUID id = GUID();
  CZVKString name;
  while (sets.GetNextAnimation(id, name)) {
    CZVKString defaultName;
    defaultName.Format(L"%ls %d", text.AsWide(), g_animationSetNumber);
    // The first name that differs ends the walk, so a default name further on is not counted.
    if (!name.EqualsNoCase(defaultName.AsWide())) break;
    ++g_animationSetNumber;
  }
}
