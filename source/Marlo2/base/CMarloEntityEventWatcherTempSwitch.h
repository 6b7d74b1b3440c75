#pragma once

// Keeps the entity event watcher from hearing the core's own changes of host
// objects (posing at a tick, scene refresh, layer and content updates,
// animation-set switches), which it would otherwise take for user edits.
// While the object lives, the watcher, and its selection listener, are off
// when they were on at its making; the destructor switches them on again.
// It does not nest: an inner switch finds the watcher off and leaves it so.
// Without a watcher (before the core starts, after it ends) it does nothing.
// Defined in shell/, the floor that knows the watcher.

class CMarloEntityEventWatcherTempSwitch {
 public:
  CMarloEntityEventWatcherTempSwitch();
  virtual ~CMarloEntityEventWatcherTempSwitch();
  CMarloEntityEventWatcherTempSwitch(const CMarloEntityEventWatcherTempSwitch&) = delete;
  CMarloEntityEventWatcherTempSwitch& operator=(const CMarloEntityEventWatcherTempSwitch&) = delete;

 private:
  // The watcher was on when the switch was made.
  bool m_wasOn = false;
};
