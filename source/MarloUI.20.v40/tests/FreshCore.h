#pragma once

// The core as the first case of a process finds it. The UI's cases never load
// the core as the host does, so no new document resets its live document data
// (the current tick, the sets with their settings and keys) or its caches:
// without this, a case sees what an earlier case of the same process left.
// Construct one before the case's host and UI (first in a fixture).

namespace marloui_testing {

// Deletes the core's context (a later use makes a new, empty one, asleep and
// with a new document's data) and empties the process-wide caches and the
// preview state that a new document empties.
void StartCoreAfresh();

class FreshCore {
 public:
  FreshCore() { StartCoreAfresh(); }
  FreshCore(const FreshCore&) = delete;
  FreshCore& operator=(const FreshCore&) = delete;
};

}  // namespace marloui_testing
