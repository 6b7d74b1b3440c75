#pragma once

// The keyframes the person has selected in the UI: for each animated entity
// (by its id) the ticks of its selected keyframes, in the order they were
// selected and without repeats. The timeline and the editors read and change
// it; the UI event machine empties it whenever the document changes.

#include <windows.h>

#include <XG_SimpleArray.h>

#include <cstdint>

#include "shared/CMarloUuidMap.h"

class CMarloKeyframeSelectionStorage {
 public:
  using TickList = XG_SimpleArray<int>;

  CMarloKeyframeSelectionStorage() = default;
  CMarloKeyframeSelectionStorage(const CMarloKeyframeSelectionStorage&) = delete;
  CMarloKeyframeSelectionStorage& operator=(const CMarloKeyframeSelectionStorage&) = delete;
  virtual ~CMarloKeyframeSelectionStorage();

  bool IsSelected(const GUID& entityId, int tick) const;
  // Finds the entity's list, making an empty one when it has none (also when
  // deselecting); then appends a tick not yet selected, or removes a selected
  // one (later ticks move up).
  void Select(const GUID& entityId, int tick, bool select);
  // Deletes every list and frees the map's pages.
  void RemoveAll();

  // The entity's ticks in selection order; null when it has no list.
  const TickList* SelectedTicks(const GUID& entityId) const { return m_lists.Lookup(entityId); }
  // The entities that have a list, empty or not.
  std::uint64_t EntityCount() const { return m_lists.Count(); }

 private:
  CMarloUuidMapOf<TickList*> m_lists;
};
