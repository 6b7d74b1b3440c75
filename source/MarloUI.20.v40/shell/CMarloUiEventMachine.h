#pragma once

// The UI plug-in's own events, sent to every registered UI listener the way
// the core's event machine sends animation events: keyframe selection
// changed, UI document data changed, document changed, UI settings changed.
//
// A listener may register or unregister while an event is being sent: a new
// one is appended and hears the same event, one that leaves has its entry
// nulled, and nulled entries are removed once no event is being sent.

#include <windows.h>

#include <XG_SimpleArray.h>

class CMarloKeyframeSelectionStorage;
class CMarloUiDocument;
class CMarloUiSettings;

// The base of every UI listener; each handler does nothing by default.
class CMarloUiEventSinkBase {
 public:
  CMarloUiEventSinkBase() = default;
  CMarloUiEventSinkBase(const CMarloUiEventSinkBase&) = default;
  CMarloUiEventSinkBase& operator=(const CMarloUiEventSinkBase&) = default;
  virtual ~CMarloUiEventSinkBase();

  virtual void OnKeyframeSelectionChanged(CMarloKeyframeSelectionStorage& storage);
  // before: a handle over the data as they were; now: over the data now.
  virtual void OnUiDocumentDataChanged(CMarloUiDocument& before, CMarloUiDocument& now);
  // The flags of the core's document-changed event, passed on.
  virtual void OnDocumentChanged(const bool& setsMerged, const bool& undone);
  // The settings as they were; the live ones are MarloUI().Settings().
  virtual void OnUiSettingsChanged(const CMarloUiSettings& previous);
};

// A listener that registers itself with the UI manager's event machine for
// its whole life.
class CMarloUiEventSink : public CMarloUiEventSinkBase {
 public:
  CMarloUiEventSink();
  CMarloUiEventSink(const CMarloUiEventSink& other);
  CMarloUiEventSink& operator=(const CMarloUiEventSink&) { return *this; }
  ~CMarloUiEventSink() override;
};

using CMarloUiEventSinkBaseArray = XG_SimpleArray<CMarloUiEventSinkBase*>;

class CMarloUiEventMachine {
 public:
  CMarloUiEventMachine() = default;
  CMarloUiEventMachine(const CMarloUiEventMachine&) = delete;
  CMarloUiEventMachine& operator=(const CMarloUiEventMachine&) = delete;
  ~CMarloUiEventMachine();

  void AddSink(CMarloUiEventSinkBase* sink);
  // Nulls the listener's entries; they are removed after the event being
  // sent, or at once when none is.
  void RemoveSink(CMarloUiEventSinkBase* sink);
  // A disabled machine sends nothing.
  void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
  bool IsEnabled() const { return m_enabled != 0; }
  // The listeners registered, nulled entries left out.
  int SinkCount() const;

  void FireKeyframeSelectionChanged(CMarloKeyframeSelectionStorage& storage);
  void FireUiDocumentDataChanged(CMarloUiDocument& before, CMarloUiDocument& now);
  // Then empties the UI manager's keyframe selection: the ticks selected
  // belonged to the document as it was.
  void FireDocumentChanged(const bool& setsMerged, const bool& undone);
  void FireUiSettingsChanged(const CMarloUiSettings& previous);

 private:
  template <class Call>
  void Fire(const Call& call);
  // Drops the nulled entries, keeping the order of the others.
  void Compact();

  CMarloUiEventSinkBaseArray m_sinks;
  BYTE m_enabled = 1;
  // Events being sent (an event may be sent from inside another's handler);
  // entries are removed only at 0, so no pass loses its place.
  int m_firing = 0;
};

// The number for the next default animation-set name: the counter plus 1,
// which becomes the counter.
int NextAnimationSetNumber();
// Sets the counter to the number of leading animation sets of the active
// document named by default ("<text 9309> <counter>", ignoring case).
void RecountDefaultAnimationSetNames();
