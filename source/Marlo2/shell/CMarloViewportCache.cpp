/*
 * Stores and looks up evaluated cameras in a chained hash table whose nodes come from pooled
 * blocks. Store and Restore both quantise the tick, derive the key and search the key's bucket
 * through Find, so they agree on what counts as the same pair. Store takes a node from the free
 * list only when the pair is new. Nodes go back to the heap only together, in Clear, which the
 * destructor also runs.
 */
#include "shell/CMarloViewportCache.h"

#include <XG_CRC.h>
#include <XG_Viewport.h>

#include <cmath>
#include <cstring>

#include "base/CMarloCoreContext.h"

// One heap block of nodes; the chain through next exists so that Clear can free every block,
// whichever bucket its nodes hang in.
struct CMarloViewportCache::Pool {
  Pool* next = nullptr;
  Node nodes[kPoolNodes];
};

CMarloViewportCache& CMarloCoreContext::ViewportCache() {
  if (m_viewportCache == nullptr) {
    m_viewportCache = {new CMarloViewportCache(), [](CMarloViewportCache* cache) { delete cache; }};
  }
  return *m_viewportCache;
}

// Asks for the cache only if it exists, so clearing never creates one.
void ClearViewportCache() {
  if (CMarloCoreContext* context = ExistingCoreContext()) {
    if (CMarloViewportCache* cache = context->ViewportCacheIfMade()) cache->Clear();
  }
}

CMarloViewportCache::CMarloViewportCache() = default;

CMarloViewportCache::~CMarloViewportCache() { Clear(); }

bool CMarloViewportCache::QuantisedTick(double tick, std::int32_t& quantised) {
  // Tick 1.5 gives 15000.500001 and so 15000. The tiny addend lifts a tick that falls just under a
  // half step, as 0.00005 may, to the upper step.
  const double scaled = (tick + 1e-10) * 10000.0 + 0.5;
  // Truncated toward zero, so everything in (-2^31 - 1, 2^31) has a form.
  if (!(scaled > -2147483649.0 && scaled < 2147483648.0)) return false;
  // The range check must come first, since converting an out-of-range double to int is undefined;
  // its negated form also turns away NaN.
  quantised = static_cast<std::int32_t>(scaled);
  return true;
}

bool CMarloViewportCache::Key(const GUID& viewId, double tick, std::uint32_t& key) {
  std::int32_t quantised = 0;
  if (!QuantisedTick(tick, quantised)) return false;
  unsigned char bytes[20];
  std::memcpy(bytes, &viewId, 16);
  const auto u = static_cast<std::uint32_t>(quantised);
  // Shifts fix the byte order whatever the platform's: 15000 (0x3A98) becomes 98 3A 00 00.
  for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<unsigned char>(u >> (8 * i));
  key = XG_CRC32(0, sizeof bytes, bytes);
  return true;
}

int CMarloViewportCache::Bucket(std::uint32_t key) {
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(key >> (8 * i));
  // The mask yields 0 to 255 and must stay in step with kBuckets.
  return XG_CRC16(0, sizeof bytes, bytes) & 0xFF;
}

CMarloViewportCache::Node* CMarloViewportCache::Find(const GUID& viewId, std::int32_t quantisedTick,
                                                     std::uint32_t key) const {
  for (Node* node = m_buckets[Bucket(key)]; node != nullptr; node = node->next) {
    if (node->key == key && node->quantisedTick == quantisedTick &&
        std::memcmp(&node->viewId, &viewId, sizeof viewId) == 0) {
      return node;
    }
  }
  return nullptr;
}

CMarloViewportCache::Node* CMarloViewportCache::TakeNode() {
  if (m_free == nullptr) {
    Pool* pool = new Pool;
    pool->next = m_pools;
    m_pools = pool;
    // Threaded from the back, so nodes are handed out in ascending order.
    for (int i = kPoolNodes - 1; i >= 0; --i) {
      pool->nodes[i].next = m_free;
      m_free = &pool->nodes[i];
    }
  }
  Node* node = m_free;
  m_free = node->next;
  node->next = nullptr;
  return node;
}

void CMarloViewportCache::Store(const GUID& viewId, double tick, const XG_Viewport& viewport) {
  std::int32_t quantised = 0;
  std::uint32_t key = 0;
  if (!QuantisedTick(tick, quantised) || !Key(viewId, tick, key)) return;
  Node* node = Find(viewId, quantised, key);
  if (node == nullptr) {
    node = TakeNode();
    node->key = key;
    node->viewId = viewId;
    node->quantisedTick = quantised;
    Node*& head = m_buckets[Bucket(key)];
    node->next = head;
    head = node;
    ++m_count;
  }
  // A known pair's node is overwritten in place, the lens flag included, and the count stays as it
  // was.
  Camera& camera = node->camera;
  camera.target = viewport.TargetPoint();
  camera.location = viewport.CameraLocation();
  camera.hasLensLength = viewport.GetCamera35mmLensLength(camera.lensLength);
  camera.direction = viewport.CameraDirection();
  camera.up = viewport.CameraUp();
}

bool CMarloViewportCache::Restore(const GUID& viewId, double tick, XG_Viewport& viewport) const {
  std::int32_t quantised = 0;
  std::uint32_t key = 0;
  if (!QuantisedTick(tick, quantised) || !Key(viewId, tick, key)) return false;
  const Node* node = Find(viewId, quantised, key);
  if (node == nullptr) return false;
  const Camera& camera = node->camera;
  viewport.SetTargetPoint(camera.target);
  viewport.SetCameraLocation(camera.location);
  viewport.SetCameraUp(camera.up);
  if (camera.hasLensLength) viewport.SetCamera35mmLensLength(camera.lensLength);
  viewport.SetCameraDirection(camera.direction);
  return true;
}

void CMarloViewportCache::Clear() {
  while (m_pools != nullptr) {
    Pool* next = m_pools->next;
    delete m_pools;
    m_pools = next;
  }
  // Buckets and free list point into the pools just deleted, so they must be reset before the
  // cache is used again.
  for (Node*& head : m_buckets) head = nullptr;
  m_free = nullptr;
  m_count = 0;
}
