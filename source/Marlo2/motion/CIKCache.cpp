/*
 * Keeps one sample store per IK chain in an owning table, keyed by a checksum of the chain root's
 * id. CreateChainCache has to come before Store, which fails rather than make a store itself;
 * LookupBlended then reads blends from what was stored. The free functions at the end act on the
 * single instance that Process returns.
 */
#include "motion/CIKCache.h"

#include <memory>

namespace {

DWORD KeyOf(const GUID& id) { return CIKKeyedTable<CIKChainSolutionCache>::KeyOf(id); }

}  // namespace

CIKCache& CIKCache::Process() {
  static CIKCache cache;
  return cache;
}

bool CIKCache::CreateChainCache(const GUID& rootId, double startTick, double endTick,
                                int sampleCount) {
  // Dropped before the count is checked, so a refused count also leaves the chain without its old
  // store.
  Remove(rootId);
  if (!CIKChainSolutionCache::SampleCountAllowed(sampleCount)) return false;
  auto store = std::make_unique<CIKChainSolutionCache>(startTick, endTick, sampleCount);
  // The table owns the store only once SetAt succeeds; until the release below, the unique_ptr
  // frees it on failure.
  if (!m_table.SetAt(KeyOf(rootId), store.get())) return false;
  store.release();
  return true;
}

bool CIKCache::Store(const GUID& rootId, double tick, const std::vector<double>& values) {
  CIKChainSolutionCache* store = m_table.Lookup(KeyOf(rootId));
  return store != nullptr && store->StoreNearest(tick, values);
}

bool CIKCache::LookupBlended(const GUID& rootId, double tick, std::vector<double>& out) const {
  const CIKChainSolutionCache* store = m_table.Lookup(KeyOf(rootId));
  return store != nullptr && store->Lookup(tick, out);
}

void CIKCache::Remove(const GUID& rootId) { m_table.Remove(KeyOf(rootId)); }

bool CIKCache::IsNotCached(const GUID& rootId) const { return ChainCache(rootId) == nullptr; }

const CIKChainSolutionCache* CIKCache::ChainCache(const GUID& rootId) const {
  return m_table.Lookup(KeyOf(rootId));
}

void CIKCache::AbandonPrecalc(const GUID& rootId, bool cancelled) {
  Remove(rootId);
  if (cancelled) SetPrecalcCancelled();
}

void CIKCache::Clear() {
  m_table.RemoveAll();
  m_cancelled = false;
}

void ResetIkSolutionCache() { CIKCache::Process().Clear(); }

void RemoveChainSolutions(const GUID& rootId) { CIKCache::Process().Remove(rootId); }

bool NeedsIkPrecalc(const GUID& rootId) {
  const CIKCache& cache = CIKCache::Process();
  return cache.IsNotCached(rootId) && !cache.PrecalcCancelled();
}
