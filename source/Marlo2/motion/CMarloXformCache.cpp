#include "motion/CMarloXformCache.h"

#include <XG_CRC.h>

#include <cstring>
#include <new>

#include "ZVKRegistryKey.h"

namespace {

const wchar_t kSettingsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kSwitchName[] = L"UseTransformCache";

// -1 until the registry was read.
int g_switch = -1;

bool SameKey(const CMarloXformCacheKey& a, const CMarloXformCacheKey& b) {
  return a.crc == b.crc && std::memcmp(a.bytes, b.bytes, CMarloXformCacheKey::kBytes) == 0;
}

}  // namespace

CMarloXformCache::~CMarloXformCache() { Clear(); }

int CMarloXformCache::BucketOf(DWORD crc) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
      static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
  return XG_CRC16(0, sizeof bytes, bytes) & (kBucketCount - 1);
}

bool CMarloXformCache::Lookup(const CMarloXformCacheKey& key, XG_Xform& xform) const {
  for (const Node* node = m_buckets[BucketOf(key.crc)]; node != nullptr; node = node->next) {
    if (SameKey(node->key, key)) {
      std::memcpy(xform.m_xform, node->xform, sizeof node->xform);
      return true;
    }
  }
  return false;
}

void CMarloXformCache::Store(const CMarloXformCacheKey& key, const XG_Xform& xform) {
  Node*& head = m_buckets[BucketOf(key.crc)];
  for (Node* node = head; node != nullptr; node = node->next) {
    if (SameKey(node->key, key)) {
      std::memcpy(node->xform, xform.m_xform, sizeof node->xform);
      return;
    }
  }
  Node* node = TakeNode();
  node->key = key;
  std::memcpy(node->xform, xform.m_xform, sizeof node->xform);
  node->next = head;
  head = node;
  ++m_count;
}

CMarloXformCache::Node* CMarloXformCache::TakeNode() {
  if (m_free == nullptr) {
    // Uninitialised nodes: each is written whole when it is taken.
    Page* page = static_cast<Page*>(::operator new(sizeof(Page)));
    page->previous = m_pages;
    m_pages = page;
    for (int i = kNodesPerPage - 1; i >= 0; --i) {
      page->nodes[i].next = m_free;
      m_free = &page->nodes[i];
    }
  }
  Node* node = m_free;
  m_free = node->next;
  return node;
}

void CMarloXformCache::Clear() {
  // Every uncached evaluation clears: an empty cache costs nothing.
  if (m_pages == nullptr) return;
  while (m_pages != nullptr) {
    Page* previous = m_pages->previous;
    ::operator delete(m_pages);
    m_pages = previous;
  }
  m_free = nullptr;
  std::memset(m_buckets, 0, sizeof m_buckets);
  m_count = 0;
}

CMarloXformCache& CMarloXformCache::Process() {
  static CMarloXformCache cache;
  return cache;
}

void ClearTransformCache() { CMarloXformCache::Process().Clear(); }

bool TransformCacheSwitchedOn() {
  if (g_switch < 0) ReadTransformCacheSwitch();
  return g_switch == 1;
}

void ReadTransformCacheSwitch() {
  DWORD value = 1;
  ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, kSettingsKey, kSwitchName, value, 1);
  g_switch = value == 1 ? 1 : 0;
}
