#include "motion/CMarloXformCache.h"

#include <XG_CRC.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "ZVKRegistryKey.h"

namespace {

const wchar_t kSettingsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kSwitchName[] = L"UseTransformCache";

// -1 until the registry was read.
int g_switch = -1;

bool g_stepCacheOn = true;

// The index keeps at most half its slots taken.
constexpr std::size_t kFirstSlots = 1024;

bool SameKey(const CMarloXformCacheKey& a, const CMarloXformCacheKey& b) {
  return a.crc == b.crc && std::memcmp(a.bytes, b.bytes, CMarloXformCacheKey::kBytes) == 0;
}

}  // namespace

CMarloXformCache::~CMarloXformCache() { Release(); }

DWORD CMarloXformCache::BucketHash(DWORD crc) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
      static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
  return (crc & 0xFFFF0000u) | (XG_CRC16(0, sizeof bytes, bytes) & 0xFFFFu);
}

CMarloXformCache::Node*& CMarloXformCache::BucketHead(DWORD crc) const {
  return m_buckets[BucketHash(crc) & static_cast<DWORD>(m_bucketCount - 1)];
}

bool CMarloXformCache::Lookup(const CMarloXformCacheKey& key, XG_Xform& xform) const {
  for (const Node* node = BucketHead(key.crc); node != nullptr; node = node->next) {
    if (SameKey(node->key, key)) {
      std::memcpy(xform.m_xform, node->xform, sizeof node->xform);
      return true;
    }
  }
  return false;
}

void CMarloXformCache::Store(const CMarloXformCacheKey& key, const XG_Xform& xform) {
  for (Node* node = BucketHead(key.crc); node != nullptr; node = node->next) {
    if (SameKey(node->key, key)) {
      std::memcpy(node->xform, xform.m_xform, sizeof node->xform);
      return;
    }
  }
  if (m_mostEntries > 0 && m_count >= m_mostEntries) Clear();
  Node* node = TakeNode();
  node->key = key;
  std::memcpy(node->xform, xform.m_xform, sizeof node->xform);
  Node*& head = BucketHead(key.crc);
  node->next = head;
  head = node;
  ++m_count;
  if (m_count > m_bucketCount && m_bucketCount < kMostBuckets) Grow();
}

void CMarloXformCache::Grow() {
  const int count = 2 * m_bucketCount;
  const int shift = std::countr_zero(static_cast<unsigned int>(count));
  if (shift > kMostShift) return;
  Node**& table = m_tables[shift];
  if (table == nullptr) table = new (std::nothrow) Node*[count];
  if (table == nullptr) return;
  Node** buckets = table;
  std::fill(buckets, buckets + count, nullptr);
  const DWORD mask = static_cast<DWORD>(count - 1);
  for (int b = 0; b < m_bucketCount; ++b) {
    for (Node* node = m_buckets[b]; node != nullptr;) {
      Node* next = node->next;
      Node*& head = buckets[BucketHash(node->key.crc) & mask];
      node->next = head;
      head = node;
      node = next;
    }
  }
  m_buckets = buckets;
  m_bucketCount = count;
}

CMarloXformCache::Node* CMarloXformCache::TakeNode() {
  if (m_taken == kNodesPerPage) {
    Page* next = m_page != nullptr ? m_page->next : m_firstPage;
    if (next == nullptr) {
      // Uninitialised nodes: each is written whole when it is taken.
      next = static_cast<Page*>(::operator new(sizeof(Page)));
      next->next = nullptr;
      (m_page != nullptr ? m_page->next : m_firstPage) = next;
      ++m_pageCount;
    }
    m_page = next;
    m_taken = 0;
  }
  return &m_page->nodes[m_taken++];
}

void CMarloXformCache::Clear() {
  // Every uncached evaluation clears: an empty cache costs nothing.
  if (m_count == 0) return;
  m_page = nullptr;
  m_taken = kNodesPerPage;
  m_buckets = m_firstBuckets;
  m_bucketCount = kFirstBucketCount;
  std::memset(m_firstBuckets, 0, sizeof m_firstBuckets);
  m_count = 0;
}

void CMarloXformCache::Release() {
  Clear();
  while (m_firstPage != nullptr) {
    Page* next = m_firstPage->next;
    ::operator delete(m_firstPage);
    m_firstPage = next;
  }
  m_pageCount = 0;
  for (Node**& table : m_tables) {
    delete[] table;
    table = nullptr;
  }
}

CMarloXformCache& CMarloXformCache::Process() {
  static CMarloXformCache cache(kProcessMostEntries);
  return cache;
}

void ClearTransformCache() {
  CMarloXformCache::Process().Clear();
  CMarloStepCache::Process().Clear();
}

bool TransformCacheSwitchedOn() {
  if (g_switch < 0) ReadTransformCacheSwitch();
  return g_switch == 1;
}

void ReadTransformCacheSwitch() {
  DWORD value = 1;
  ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, kSettingsKey, kSwitchName, value, 1);
  g_switch = value == 1 ? 1 : 0;
}

// ---- Step cache ---------------------------------------------------------------

void CMarloStepCache::Hold(double tick, const void* document, int tangentKind) {
  if (m_holding && tick == m_tick && document == m_document && tangentKind == m_tangentKind) {
    return;
  }
  Clear();
  m_holding = true;
  m_tick = tick;
  m_document = document;
  m_tangentKind = tangentKind;
}

std::size_t CMarloStepCache::Hash(const CMarloStepKey& key) {
  CMarloKeyHash hash;
  hash.Mix(&key.entityId, sizeof key.entityId);
  hash.Mix(&key.framesId, sizeof key.framesId);
  hash.Mix(&key.remappedTickBits, sizeof key.remappedTickBits);
  hash.Mix(&key.flags, sizeof key.flags);
  return hash.Value();
}

int CMarloStepCache::Slot(const CMarloStepKey& key) const {
  if (m_index.empty()) return -1;
  const std::size_t mask = m_index.size() - 1;
  for (std::size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
    const int entry = m_index[slot];
    if (entry < 0 || m_entries[static_cast<std::size_t>(entry)].key == key) {
      return static_cast<int>(slot);
    }
  }
}

const CMarloEvaluationSteps* CMarloStepCache::Find(const CMarloStepKey& key) const {
  const int slot = Slot(key);
  if (slot < 0) return nullptr;
  const int entry = m_index[static_cast<std::size_t>(slot)];
  return entry < 0 ? nullptr : &m_entries[static_cast<std::size_t>(entry)].steps;
}

void CMarloStepCache::Store(const CMarloStepKey& key, const CMarloEvaluationSteps& steps) {
  if (m_index.empty() || 2 * (m_entries.size() + 1) > m_index.size()) {
    Reindex(m_index.empty() ? kFirstSlots : 2 * m_index.size());
  }
  const auto slot = static_cast<std::size_t>(Slot(key));
  int& entry = m_index[slot];
  if (entry >= 0) {
    CopySteps(steps, m_entries[static_cast<std::size_t>(entry)].steps);
    return;
  }
  entry = static_cast<int>(m_entries.size());
  m_entries.emplace_back(key, steps);
}

void CMarloStepCache::CopySteps(const CMarloEvaluationSteps& from, CMarloEvaluationSteps& to) {
  // Most evaluations have half the room's steps or fewer: the rest is
  // neither copied nor read.
  to.count = from.count;
  std::memcpy(to.matrices, from.matrices, static_cast<std::size_t>(from.count) * sizeof to.matrices[0]);
  to.parentId = from.parentId;
  to.entity = from.entity;
  to.frames = from.frames;
}

void CMarloStepCache::Reindex(std::size_t slots) {
  m_index.assign(slots, -1);
  const std::size_t mask = slots - 1;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    std::size_t slot = Hash(m_entries[i].key) & mask;
    while (m_index[slot] >= 0) slot = (slot + 1) & mask;
    m_index[slot] = static_cast<int>(i);
  }
}

void CMarloStepCache::Clear() {
  m_holding = false;
  if (m_entries.empty()) return;
  m_entries.clear();
  std::fill(m_index.begin(), m_index.end(), -1);
}

CMarloStepCache& CMarloStepCache::Process() {
  static CMarloStepCache cache;
  return cache;
}

bool StepCacheSwitchedOn() { return g_stepCacheOn; }

void SwitchStepCache(bool on) {
  g_stepCacheOn = on;
  CMarloStepCache::Process().Clear();
}
