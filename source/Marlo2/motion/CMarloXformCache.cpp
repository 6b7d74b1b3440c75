#include "motion/CMarloXformCache.h"

#include <XG_CRC.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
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

}  // namespace

CMarloXformCache::CMarloXformCache(int mostEntries) : m_mostEntries(mostEntries) {
  std::fill(std::begin(m_firstBuckets), std::end(m_firstBuckets), kNone);
}

CMarloXformCache::~CMarloXformCache() { Release(); }

DWORD CMarloXformCache::BucketHash(DWORD crc) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
      static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
  return (crc & 0xFFFF0000u) | (XG_CRC16(0, sizeof bytes, bytes) & 0xFFFFu);
}

CMarloXformCache::Index& CMarloXformCache::BucketHead(DWORD crc) const {
  return m_buckets[BucketHash(crc) & static_cast<DWORD>(m_bucketCount - 1)];
}

CMarloXformCache::Index CMarloXformCache::Find(const CMarloXformCacheKey& key) const {
  for (Index index = BucketHead(key.crc); index != kNone;) {
    const Link& link = LinkAt(index);
    // The entry's bytes are read only when the checksums agree.
    if (link.crc == key.crc &&
        std::memcmp(EntryAt(index).key, key.bytes, CMarloXformCacheKey::kBytes) == 0) {
      return index;
    }
    index = link.next;
  }
  return kNone;
}

bool CMarloXformCache::Lookup(const CMarloXformCacheKey& key, XG_Xform& xform) const {
  const Index index = Find(key);
  if (index == kNone) return false;
  std::memcpy(xform.m_xform, EntryAt(index).xform, sizeof xform.m_xform);
  return true;
}

void CMarloXformCache::Store(const CMarloXformCacheKey& key, const XG_Xform& xform) {
  if (const Index found = Find(key); found != kNone) {
    std::memcpy(EntryAt(found).xform, xform.m_xform, sizeof xform.m_xform);
    return;
  }
  if (m_mostEntries > 0 && m_count >= m_mostEntries) Clear();
  const auto index = static_cast<Index>(m_count);
  if (index / kNodesPerPage == m_pages.size()) {
    // Uninitialised: each entry is written whole when it is taken.
    m_pages.push_back(static_cast<Page*>(::operator new(sizeof(Page))));
    m_links.resize(m_pages.size() * kNodesPerPage);
  }
  Entry& entry = EntryAt(index);
  std::memcpy(entry.key, key.bytes, CMarloXformCacheKey::kBytes);
  std::memcpy(entry.xform, xform.m_xform, sizeof entry.xform);
  Link& link = LinkAt(index);
  link.crc = key.crc;
  Index& head = BucketHead(key.crc);
  link.next = head;
  head = index;
  ++m_count;
  if (m_count > m_bucketCount && m_bucketCount < kMostBuckets) Grow();
}

void CMarloXformCache::Grow() {
  const int count = 2 * m_bucketCount;
  const int shift = std::countr_zero(static_cast<unsigned int>(count));
  if (shift > kMostShift) return;
  Index*& table = m_tables[shift];
  if (table == nullptr) table = new (std::nothrow) Index[count];
  if (table == nullptr) return;
  std::fill(table, table + count, kNone);
  const DWORD mask = static_cast<DWORD>(count - 1);
  // Only the links move: each entry is pushed onto its new bucket.
  for (Index index = 0; index < static_cast<Index>(m_count); ++index) {
    Link& link = LinkAt(index);
    Index& head = table[BucketHash(link.crc) & mask];
    link.next = head;
    head = index;
  }
  m_buckets = table;
  m_bucketCount = count;
}

void CMarloXformCache::Clear() {
  // Every uncached evaluation clears: an empty cache costs nothing.
  if (m_count == 0) return;
  m_buckets = m_firstBuckets;
  m_bucketCount = kFirstBucketCount;
  std::fill(std::begin(m_firstBuckets), std::end(m_firstBuckets), kNone);
  m_count = 0;
}

void CMarloXformCache::Release() {
  Clear();
  for (Page* page : m_pages) ::operator delete(page);
  m_pages.clear();
  m_pages.shrink_to_fit();
  m_links.clear();
  m_links.shrink_to_fit();
  for (Index*& table : m_tables) {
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
  // Word by word: every evaluation hashes its key, and a byte at a time
  // made that a chain of 44 multiplications.
  std::uint64_t words[5];
  static_assert(sizeof(GUID) == 16);
  std::memcpy(&words[0], &key.entityId, 16);
  std::memcpy(&words[2], &key.framesId, 16);
  words[4] = key.remappedTickBits;
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ key.flags;
  for (const std::uint64_t word : words) {
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  return static_cast<std::size_t>(hash ^ (hash >> 29));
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
