#pragma once

// The host commands running at the moment, by id, the newest last: one entry
// per command begin, taken off at its end. The document watcher reads it to
// find whether an open happens inside a command, so that its deferred
// document step waits for that command's end.

#include <windows.h>

#include <vector>

class CMarloCommandStack {
 public:
  void Push(const GUID& commandId) { m_ids.push_back(commandId); }
  // Takes the newest id off; false, changing nothing, when the stack is
  // empty (an end the watcher never saw begin, e.g. it was switched on
  // inside a command).
  bool Pop();
  bool IsEmpty() const { return m_ids.empty(); }
  int Count() const { return static_cast<int>(m_ids.size()); }
  // The newest id; false, leaving id untouched, when the stack is empty.
  [[nodiscard]] bool Newest(GUID& id) const;

 private:
  std::vector<GUID> m_ids;
};
