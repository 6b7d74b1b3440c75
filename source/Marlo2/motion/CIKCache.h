#pragma once

// The IK solution cache of the process: per chain, keyed by the chain root's
// object id, the pre-calculated samples of its joint parameters
// (CIKChainSolutionCache), and a flag that a pre-calculation was cancelled.
//
// Stale when the chain changes: the IK model drops one chain's store when an
// object the chain depends on changes (RemoveChainSolutions), and empties the
// whole cache (ResetIkSolutionCache) when it rebuilds, when the document's
// range, sample count or IK errors change, with the active animation set and
// with new or opened documents. The cancelled flag keeps the cache off (no
// pre-calculation, no lookup) until it is emptied.
//
// Host main thread only: no lock. Destroyed when the core unloads.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "motion/CIKChainSolutionCache.h"
#include "motion/CIKKeyedTable.h"

class CIKCache {
 public:
  CIKCache() = default;
  CIKCache(const CIKCache&) = delete;
  CIKCache& operator=(const CIKCache&) = delete;

  // The one cache of the process.
  static CIKCache& Process();

  // Replaces the chain's store by an empty one over start .. end with that
  // many samples. False, and the chain without a store, for a sample count
  // outside 1 .. CIKChainSolutionCache::kMaxSamples or when no store could
  // be made: the solve then runs without the cache.
  [[nodiscard]] bool CreateChainCache(const GUID& rootId, double startTick, double endTick,
                                      int sampleCount);
  // Stores the vector at the sample nearest to the tick; false without a
  // store for the chain or where the store refuses it.
  [[nodiscard]] bool Store(const GUID& rootId, double tick, const std::vector<double>& values);
  // The blended lookup; false, out untouched, without a store for the chain
  // or where the store's lookup fails.
  [[nodiscard]] bool LookupBlended(const GUID& rootId, double tick,
                                   std::vector<double>& out) const;
  // Deletes the chain's store, if any.
  void Remove(const GUID& rootId);
  bool IsNotCached(const GUID& rootId) const;
  // The chain's store, null when none; the cache keeps it.
  const CIKChainSolutionCache* ChainCache(const GUID& rootId) const;

  // A pre-calculation that fails part-way leaves no partial store: deletes
  // the chain's store, and marks the cache cancelled when the failure was
  // the user's cancel.
  void AbandonPrecalc(const GUID& rootId, bool cancelled);

  void SetPrecalcCancelled() { m_cancelled = true; }
  bool PrecalcCancelled() const { return m_cancelled; }

  // Deletes every store and clears the cancelled flag.
  void Clear();
  std::uint64_t ChainCount() const { return m_table.Count(); }

 private:
  CIKKeyedTable<CIKChainSolutionCache> m_table;
  bool m_cancelled = false;
};

// Empties the process's cache (CIKCache::Clear).
void ResetIkSolutionCache();
// Deletes one chain's store.
void RemoveChainSolutions(const GUID& rootId);
// Whether the chain still needs a pre-calculation: it has no store and the
// cache is not marked cancelled.
bool NeedsIkPrecalc(const GUID& rootId);
