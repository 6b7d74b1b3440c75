#include "motion/MarloEntityCacheScope.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloObjectWrapper.h"
#include "shared/CMarloUuidMap.h"
#include "shared/MarloHostLookups.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectProperties;

// The kept handles by id. Kept handles still held when the process ends (a
// scope never closed) are left alone: the core they would commit into is
// gone by then.
struct KeepAliveCache {
  CMarloUuidMapOf<CMarloSmartObject*> handles;
  bool enabled = false;
  int depth = 0;
};

struct LoopRange {
  std::int32_t start;
  std::int32_t stop;
  std::int32_t loops;
  unsigned char found;
};

struct LoopRangeCache {
  CMarloUuidMapOf<LoopRange> ranges;
  bool enabled = false;
  int depth = 0;
};

// One of each per process, made on first use, gone at unload.
KeepAliveCache& KeepAlive() {
  static KeepAliveCache cache;
  return cache;
}

LoopRangeCache& LoopRanges() {
  static LoopRangeCache cache;
  return cache;
}

// Keeps a handle made by the factory under the id, unless the cache is off
// or already holds one.
template <class MakeHandle>
void Keep(const GUID& id, MakeHandle makeHandle) {
  KeepAliveCache& cache = KeepAlive();
  if (!cache.enabled || id == GUID() || cache.handles.Find(id) != nullptr) return;
  // Off while the kept handle is made: its constructor comes back here.
  cache.enabled = false;
  CMarloSmartObject* handle = makeHandle();
  if (!cache.handles.SetAt(id, handle)) delete handle;
  cache.enabled = true;
}

// The ids met on a parent walk. Chains are short: the first few ids live in
// place, so that a walk made for every evaluation allocates nothing.
class VisitedIds {
 public:
  // False when the id was met before.
  bool Insert(const GUID& id) {
    for (int i = 0; i < m_count; ++i) {
      if (m_ids[i] == id) return false;
    }
    for (const GUID& met : m_more) {
      if (met == id) return false;
    }
    if (m_count < kInPlace) {
      m_ids[m_count++] = id;
    } else {
      m_more.push_back(id);
    }
    return true;
  }

 private:
  static constexpr int kInPlace = 16;
  GUID m_ids[kInPlace];
  int m_count = 0;
  std::vector<GUID> m_more;
};

// A tick past the stop of the loop [start, stop) brought back into it, at
// most loops periods back (0: as many as it takes; below 0: none). Computed
// rather than stepped, so that a huge tick answers at once; a period that is
// not positive has nothing to map into.
double LoopedTick(double tick, double start, double stop, int loops) {
  if (start == stop || tick <= stop || loops < 0) return tick;
  const double period = stop - start;
  if (!(period > 0.0) || !std::isfinite(tick)) return tick;
  if (loops > 0) {
    const double limited = tick - static_cast<double>(loops) * period;
    if (limited >= stop) return limited;
  }
  // The first tick below the stop lies in [start, stop).
  return start + std::fmod(tick - start, period);
}

}  // namespace

void BeginEntityCacheScope() {
  LoopRangeCache& ranges = LoopRanges();
  if (ranges.depth++ == 0) ranges.enabled = true;
  KeepAliveCache& kept = KeepAlive();
  if (kept.depth++ == 0) kept.enabled = true;
}

void EndEntityCacheScope() {
  LoopRangeCache& ranges = LoopRanges();
  if (ranges.depth > 0 && --ranges.depth == 0) {
    ranges.enabled = false;
    ranges.ranges.RemoveAll();
  }
  KeepAliveCache& kept = KeepAlive();
  if (kept.depth == 0 || --kept.depth > 0) return;
  kept.enabled = false;
  // Taken out before they go: a handle commits as it goes, and what hears
  // of the commit may open a scope of its own.
  std::vector<CMarloSmartObject*> handles;
  handles.reserve(static_cast<std::size_t>(kept.handles.Count()));
  for (int bucket = 0; bucket < CMarloUuidMapOf<CMarloSmartObject*>::kBucketCount; ++bucket) {
    for (const auto* node = kept.handles.Head(bucket); node != nullptr; node = node->next) {
      handles.push_back(node->value);
    }
  }
  kept.handles.RemoveAll();
  for (CMarloSmartObject* handle : handles) delete handle;
}

void KeepSmartObjectAlive(const GUID& id) {
  Keep(id, [&id] { return new CMarloSmartObject(id); });
}

void KeepSmartObjectAlive(const COrvexObject* object) {
  if (object == nullptr) return;
  Keep(object->ModelObjectId(), [object] { return new CMarloSmartObject(object); });
}

bool EntityLoopCache(Marlo2SDK::CMarloSolidEntity& entity, int& start, int& stop, int& loops) {
  return EntityLoopCache(entity.EntityId(), entity.ObjectProperties(), start, stop, loops);
}

bool EntityLoopCache(const GUID& entityId, const IMarloObjectProperties* properties, int& start,
                     int& stop, int& loops) {
  start = stop = loops = 0;
  LoopRangeCache& cache = LoopRanges();
  if (cache.enabled) {
    if (const auto* node = cache.ranges.Find(entityId)) {
      start = node->value.start;
      stop = node->value.stop;
      loops = node->value.loops;
      return node->value.found != 0;
    }
  }
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return false;
  const bool found =
      properties != nullptr && ParentLoopRange(*doc, *properties, start, stop, loops);
  if (cache.enabled) {
    // A failed insertion only costs the next walk.
    (void)cache.ranges.SetAt(entityId,
                             LoopRange{start, stop, loops, static_cast<unsigned char>(found)});
  }
  return found;
}

double LoopRemappedTick(const GUID& entityId, const IMarloObjectProperties* properties,
                        double tick) {
  if (properties == nullptr) return tick;
  if (properties->LoopEnabled()) {
    return LoopedTick(tick, properties->LoopStartTick(), properties->LoopStopTick(),
                      properties->Loops());
  }
  if (properties->ParentUuid() == GUID()) return tick;
  int start = 0, stop = 0, loops = 0;
  if (!EntityLoopCache(entityId, properties, start, stop, loops)) return tick;
  return LoopedTick(tick, start, stop, loops);
}

bool ParentLoopRange(const COrvexDoc& doc, const IMarloObjectProperties& properties, int& start,
                     int& stop, int& loops) {
  VisitedIds visited;
  // Holds the wrapper that the settings being read belong to.
  std::optional<CMarloSolidReading> parent;
  const IMarloObjectProperties* current = &properties;
  bool found = false;
  while (current->InheritedFromParent() || current->ControlsLooping()) {
    const GUID parentId = current->ParentUuid();
    if (parentId == GUID()) break;
    const COrvexObject* parentObject = doc.LookupObject(parentId);
    if (parentObject == nullptr || !visited.Insert(parentId)) break;
    parent.emplace(*parentObject);
    current = parent->ObjectProperties();
    if (current == nullptr) break;
    found = true;
    if (current->LoopEnabled()) {
      start = current->LoopStartTick();
      stop = current->LoopStopTick();
      loops = current->Loops();
    }
  }
  return found;
}

CMarloSolidReading::CMarloSolidReading(const COrvexObject& object)
    : m_shared(CMarloObjectWrapper::Live(object)) {
  if (m_shared == nullptr) m_handle.emplace(&object);
}

IMarloObjectProperties* CMarloSolidReading::ObjectProperties() {
  if (m_shared != nullptr) return static_cast<CMarloSolidEntityWrapper&>(*m_shared).ObjectProperties();
  return m_handle->ObjectProperties();
}

bool CMarloSolidReading::IsAnimated() {
  if (m_shared == nullptr) return m_handle->IsAnimated();
  return static_cast<CMarloSolidEntityWrapper&>(*m_shared).ShowsAnimation();
}

void CMarloHeldSolid::Bind(const COrvexObject& object) {
  if (CMarloObjectWrapper* shared = CMarloObjectWrapper::Live(object)) {
    Bind(object, *shared);
    return;
  }
  Release();
  m_side = &CMarloSolidEntityWrapper::Of(m_handle.emplace(&object));
}

void CMarloHeldSolid::Bind(const COrvexObject& object, CMarloObjectWrapper& live) {
  Release();
  live.AddReference();
  live.MarkHeldReference();
  m_shared = &live;
  m_side = &live;
  // As a handle made for it would, inside a scope.
  KeepSmartObjectAlive(&object);
}

void CMarloHeldSolid::Release() {
  m_side = nullptr;
  m_handle.reset();
  CMarloObjectWrapper* shared = m_shared;
  if (shared == nullptr) return;
  m_shared = nullptr;
  shared->UnmarkHeldReference();
  if (shared->ReleaseReference() > 0) return;
  // The last reference: what the handles that went left pending is written
  // by a handle bound to the wrapper, which lets it go as the last one.
  shared->AddReference();
  const GUID id = shared->Id();
  const COrvexObject* object = LookupObjectById(id);
  if (object != nullptr && CMarloObjectWrapper::Live(*object) == shared) {
    const CMarloSmartObject last(object);
    shared->ReleaseReference();
    return;
  }
  // Its object is gone: the wrapper goes as a last reference lets it.
  if (shared->ReleaseReference() == 0) CoreContext().ObjectWrapperMap().Remove(id);
}

bool CMarloHeldSolid::IsAnimated() const {
  if (m_handle.has_value()) return m_handle->IsAnimated();
  return m_side != nullptr && m_side->ShowsAnimation();
}
