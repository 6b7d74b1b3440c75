/*
 * Finds ticks by linear search in one heap-allocated list per entity; the map holds bare pointers,
 * so freeing the lists falls to RemoveAll, which the destructor also runs.
 */
#include "shell/CMarloKeyframeSelectionStorage.h"

#include <memory>

namespace {

int IndexOf(const CMarloKeyframeSelectionStorage::TickList& ticks, int tick) {
  for (int i = 0; i < ticks.Count(); ++i) {
    if (ticks[i] == tick) return i;
  }
  return -1;
}

}  // namespace

CMarloKeyframeSelectionStorage::~CMarloKeyframeSelectionStorage() { RemoveAll(); }

bool CMarloKeyframeSelectionStorage::IsSelected(const GUID& entityId, int tick) const {
  const TickList* ticks = m_lists.Lookup(entityId);
  return ticks != nullptr && IndexOf(*ticks, tick) >= 0;
}

void CMarloKeyframeSelectionStorage::Select(const GUID& entityId, int tick, bool select) {
  TickList* ticks = m_lists.Lookup(entityId);
  if (ticks == nullptr) {
    auto made = std::make_unique<TickList>();
    // Until the map accepts the pointer, made owns the list, so a refused insert frees it and
    // leaves the selection unchanged.
    if (!m_lists.SetAt(entityId, made.get())) return;
    ticks = made.release();
  }
  const int index = IndexOf(*ticks, tick);
  if (select && index < 0) ticks->Append(tick);
  if (!select && index >= 0) ticks->Remove(index);
}

void CMarloKeyframeSelectionStorage::RemoveAll() {
  for (int bucket = 0; bucket < CMarloUuidMapOf<TickList*>::kBucketCount; ++bucket) {
    // The lists go first, while the map's nodes still lead to them.
    for (auto* node = m_lists.Head(bucket); node != nullptr; node = node->next) delete node->value;
  }
  m_lists.RemoveAll();
}
