/*
 * Owns the sampled paths through plain pointers: the map holds one path per entity id, and each
 * path frees its own data blocks when deleted.
 */
#include "shell/CMarloPathCache.h"

#include <new>

CMarloPathCache::CPath::~CPath() {
  for (int i = 0; i < m_data.Count(); ++i) delete m_data[i];
}

CMarloPathCache::CPathData& CMarloPathCache::CPath::AddPathData() {
  CPathData* data = new CPathData();
  m_data.Append(data);
  return *data;
}

CMarloPathCache::~CMarloPathCache() { Clear(); }

CMarloPathCache::CPath* CMarloPathCache::FindPath(const GUID& entityId) const {
  return m_paths.Lookup(entityId);
}

CMarloPathCache::CPath& CMarloPathCache::AddPath(const GUID& entityId) {
  delete m_paths.Lookup(entityId);
  CPath* path = new CPath();
  if (!m_paths.SetAt(entityId, path)) {
    delete path;
    throw std::bad_alloc();
  }
  return *path;
}

void CMarloPathCache::Clear() {
  // The map does not own its values, so each path is deleted before RemoveAll drops the nodes that
  // point to it.
  for (int bucket = 0; bucket < decltype(m_paths)::kBucketCount; ++bucket) {
    for (auto* node = m_paths.Head(bucket); node != nullptr; node = node->next) delete node->value;
  }
  m_paths.RemoveAll();
}

bool CMarloPathCache::IsEmpty() const { return m_paths.IsEmpty(); }
