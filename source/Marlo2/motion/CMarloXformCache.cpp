/*
 * Remembers computed transforms and evaluation steps in two process-wide hash tables with linear
 * probing, so that a repeated key is answered by a copy or a pointer. In both, a slot holds only
 * an index into separate entry storage, so growing moves slots and leaves entries where they are.
 * The transform cache puts a bit filter before its table to turn away most absent keys cheaply.
 * The step cache serves one tick, document and tangent kind at a time, which Hold sets. Nothing is
 * removed singly: probing relies on that, and room is regained by clearing everything. Two
 * switches tell callers whether to use the caches; the caches themselves do not ask.
 */
#include "motion/CMarloXformCache.h"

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

}  // namespace

CMarloXformCache::CMarloXformCache(int mostEntries)
    : m_mostEntries(mostEntries), m_filter(kFirstSlotCount / kSlotsPerFilterWord, 0) {
  // Bytes of 0xFF make every slot's entry read as kNone, the mark of an empty slot.
  std::memset(m_firstSlots, 0xFF, sizeof m_firstSlots);
}

std::size_t CMarloXformCache::FilterWord(DWORD crc) const {
  // Mixed otherwise than the first slot, so that keys sharing a slot's
  // neighbourhood do not share their filter word too.
  const auto word = static_cast<std::size_t>(
      (static_cast<std::uint64_t>(crc) * 0xC2B2AE3D27D4EB4Full) >> 32);
  const std::size_t words = static_cast<std::size_t>(m_slotCount) / kSlotsPerFilterWord;
  // The mask needs a power of two. The word depends on m_slotCount, so a changed slot count makes
  // the filter's old contents useless.
  return word & (words - 1);
}

// Two bit positions from the top twelve bits of the product: a crc of 1 gives 0x85EBCA6B, hence
// bits 33 and 30. Both may fall on the same bit, which only makes the filter less sharp.
std::uint64_t CMarloXformCache::FilterBits(DWORD crc) {
  const DWORD mixed = crc * 0x85EBCA6Bu;
  return (std::uint64_t{1} << (mixed >> 26)) | (std::uint64_t{1} << ((mixed >> 20) & 63));
}

// Rebuilds from the checksums kept in the slots, without touching the entries. m_slots and
// m_slotCount must already describe the new table.
void CMarloXformCache::RefillFilter() {
  const std::size_t words = static_cast<std::size_t>(m_slotCount) / kSlotsPerFilterWord;
  std::fill(m_filter.begin(), m_filter.begin() + static_cast<std::ptrdiff_t>(words), 0);
  for (int i = 0; i < m_slotCount; ++i) {
    if (m_slots[i].entry != kNone) m_filter[FilterWord(m_slots[i].crc)] |= FilterBits(m_slots[i].crc);
  }
}

CMarloXformCache::~CMarloXformCache() { Release(); }

// Returns the slot that holds the key or, failing that, the empty one where it belongs; callers
// tell them apart by kNone.
CMarloXformCache::Slot& CMarloXformCache::Probe(const CMarloXformCacheKey& key) const {
  const DWORD mask = static_cast<DWORD>(m_slotCount - 1);
  // At most half the slots are taken: every probe ends at an empty one.
  for (DWORD at = SlotHash(key.crc) & mask;; at = (at + 1) & mask) {
    Slot& slot = m_slots[at];
    if (slot.entry == kNone) return slot;
    // The entry's bytes are read only when the checksums agree.
    if (slot.crc == key.crc &&
        std::memcmp(EntryAt(slot.entry).key, key.bytes, CMarloXformCacheKey::kBytes) == 0) {
      return slot;
    }
  }
}

bool CMarloXformCache::Lookup(const CMarloXformCacheKey& key, XG_Xform& xform) const {
  const std::uint64_t bits = FilterBits(key.crc);
  // A missing bit proves the key was not stored. Both bits set prove nothing, since other keys may
  // have set them, so the table still decides.
  if ((m_filter[FilterWord(key.crc)] & bits) != bits) {
    // Absent; a store of the key is likely to follow.
    __builtin_prefetch(&m_slots[SlotHash(key.crc) & static_cast<DWORD>(m_slotCount - 1)], 1);
    return false;
  }
  const Slot& slot = Probe(key);
  if (slot.entry == kNone) return false;
  std::memcpy(xform.m_xform, EntryAt(slot.entry).xform, sizeof xform.m_xform);
  return true;
}

void CMarloXformCache::Store(const CMarloXformCacheKey& key, const XG_Xform& xform) {
  Slot* slot = &Probe(key);
  if (slot->entry != kNone) {
    std::memcpy(EntryAt(slot->entry).xform, xform.m_xform, sizeof xform.m_xform);
    return;
  }
  // A limit of zero or less means no limit. At the limit the whole cache is emptied instead of one
  // entry being replaced.
  const bool full = m_mostEntries > 0 && m_count >= m_mostEntries;
  if (full || 2 * (m_count + 1) > m_slotCount) {
    // Moved: the slot found lies in the table being replaced.
    if (full || !Grow()) Clear();
    slot = &Probe(key);
  }
  const auto index = static_cast<Index>(m_count);
  // Clear keeps the pages, so after one the indices run through the old pages again and a new page
  // is needed only past the last.
  if (index / kNodesPerPage == m_pages.size()) {
    // Uninitialised: each entry is written whole when it is taken.
    m_pages.push_back(static_cast<Page*>(::operator new(sizeof(Page))));
  }
  Entry& entry = EntryAt(index);
  std::memcpy(entry.key, key.bytes, CMarloXformCacheKey::kBytes);
  std::memcpy(entry.xform, xform.m_xform, sizeof entry.xform);
  slot->crc = key.crc;
  slot->entry = index;
  m_filter[FilterWord(key.crc)] |= FilterBits(key.crc);
  ++m_count;
}

// Doubles the slot table. On false the current table is still in use and unchanged, and Store
// falls back to clearing.
bool CMarloXformCache::Grow() {
  const int count = 2 * m_slotCount;
  const int shift = std::countr_zero(static_cast<unsigned int>(count));
  if (shift > kMostShift) return false;
  // One table is kept per size, found by its power of two (2048 slots: shift 11), and reused when
  // the cache grows again after a Clear.
  Slot*& table = m_tables[shift];
  if (table == nullptr) table = new (std::nothrow) Slot[count];
  if (table == nullptr) return false;
  const std::size_t words = static_cast<std::size_t>(count) / kSlotsPerFilterWord;
  if (m_filter.size() < words) {
    try {
      m_filter.resize(words);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // A reused table still holds slots from before the last Clear.
  std::memset(table, 0xFF, sizeof(Slot) * static_cast<std::size_t>(count));
  const DWORD mask = static_cast<DWORD>(count - 1);
  // Only the slots move, each to the first empty one from its new start.
  for (int i = 0; i < m_slotCount; ++i) {
    const Slot& slot = m_slots[i];
    if (slot.entry == kNone) continue;
    DWORD at = SlotHash(slot.crc) & mask;
    while (table[at].entry != kNone) at = (at + 1) & mask;
    // No keys are compared: those in the old table are already distinct.
    table[at] = slot;
  }
  m_slots = table;
  m_slotCount = count;
  RefillFilter();
  return true;
}

void CMarloXformCache::Clear() {
  // Every uncached evaluation clears: an empty cache costs nothing.
  if (m_count == 0) return;
  m_slots = m_firstSlots;
  m_slotCount = kFirstSlotCount;
  std::memset(m_firstSlots, 0xFF, sizeof m_firstSlots);
  // Only the words used by the first table are zeroed; RefillFilter zeroes the others before a
  // larger table uses them.
  std::fill_n(m_filter.begin(), kFirstSlotCount / kSlotsPerFilterWord, 0);
  m_count = 0;
}

void CMarloXformCache::Release() {
  // Must come first: it points m_slots back at the built-in table before the larger ones are
  // deleted.
  Clear();
  for (Page* page : m_pages) ::operator delete(page);
  m_pages.clear();
  m_pages.shrink_to_fit();
  for (Slot*& table : m_tables) {
    delete[] table;
    table = nullptr;
  }
  m_filter.assign(kFirstSlotCount / kSlotsPerFilterWord, 0);
  m_filter.shrink_to_fit();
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
  // Any value but 1 counts as off. Storing 0 rather than leaving -1 keeps TransformCacheSwitchedOn
  // from reading the registry at every call.
  g_switch = value == 1 ? 1 : 0;
}

// ---- Step cache ---------------------------------------------------------------

void CMarloStepCache::Hold(double tick, const void* document, int tangentKind) {
  // The step keys carry neither document nor tangent kind, so entries made under other values must
  // go. A NaN tick never equals itself and clears each time.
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

// Gives the slot of the key or the empty one for it, and -1 only before the first Reindex.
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

// The pointer leads into the cache's own entry: a Store of the same key overwrites what it shows,
// and Clear ends it.
const CMarloEvaluationSteps* CMarloStepCache::Find(const CMarloStepKey& key) const {
  const int slot = Slot(key);
  if (slot < 0) return nullptr;
  const int entry = m_index[static_cast<std::size_t>(slot)];
  return entry < 0 ? nullptr : &m_entries[static_cast<std::size_t>(entry)].steps;
}

void CMarloStepCache::Store(const CMarloStepKey& key, const CMarloEvaluationSteps& steps) {
  // Done before the slot is sought, because Reindex moves slots. With 1024 slots the 513th entry
  // doubles them, as 2 * 513 exceeds 1024.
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

// The slot count must be a power of two for the mask, and larger than the number of entries for
// the search to end.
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
  // The index keeps its size, so the next fill need not grow it step by step.
  std::fill(m_index.begin(), m_index.end(), -1);
}

CMarloStepCache& CMarloStepCache::Process() {
  static CMarloStepCache cache;
  return cache;
}

bool StepCacheSwitchedOn() { return g_stepCacheOn; }

void SwitchStepCache(bool on) {
  g_stepCacheOn = on;
  // Cleared in either direction, so that switching on again starts without steps from earlier.
  CMarloStepCache::Process().Clear();
}
