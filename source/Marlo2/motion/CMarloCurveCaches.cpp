#include "motion/CMarloCurveCaches.h"

#include <cmath>
#include <cstdint>

#include "COrvexApp.h"
#include "COrvexObject.h"
#include "OrvexRailFrames.h"
#include "XG_CRC.h"
#include "XG_Curve.h"
#include "XG_Plane.h"
#include "XG_SimpleArray.h"
#include "ZVKCrcBuilder.h"

namespace {

constexpr int kBucketCount = 1024;
constexpr int kNodesPerPage = 1024;

// What an entry is keyed on: the CRC-32 of the id's 16 bytes and the 4-byte
// quantised value, and those bytes themselves, so that two keys whose
// checksums collide never share an entry.
struct CurveCacheKey {
  std::uint32_t crc;
  std::int32_t quantised;
  GUID id;

  bool operator==(const CurveCacheKey& other) const {
    return crc == other.crc && quantised == other.quantised && id == other.id;
  }
};

// A hash table of keyed values whose nodes come from pages of 1024, so that
// filling it allocates once per 1024 entries; it is only ever emptied whole.
template <class Value>
class CurveCacheTable {
 public:
  struct Node {
    Node* next;
    CurveCacheKey key;
    Value value;
  };
  // A block of nodes; the first 8 bytes link the pages.
  struct Page {
    Page* previous;
    Node nodes[kNodesPerPage];
  };

  ~CurveCacheTable() { Clear(); }

  bool Lookup(const CurveCacheKey& key, Value& value) const {
    for (const Node* node = m_buckets[Bucket(key)]; node != nullptr; node = node->next) {
      if (node->key == key) {
        value = node->value;
        return true;
      }
    }
    return false;
  }

  void Store(const CurveCacheKey& key, const Value& value) {
    Node*& head = m_buckets[Bucket(key)];
    for (Node* node = head; node != nullptr; node = node->next) {
      if (node->key == key) {
        node->value = value;
        return;
      }
    }
    if (m_free == nullptr) TakePage();
    Node* node = m_free;
    m_free = node->next;
    node->key = key;
    node->value = value;
    node->next = head;
    head = node;
    ++m_count;
  }

  void Clear() {
    while (m_pages != nullptr) {
      Page* previous = m_pages->previous;
      delete m_pages;
      m_pages = previous;
    }
    m_free = nullptr;
    for (Node*& bucket : m_buckets) bucket = nullptr;
    m_count = 0;
  }

  int Count() const { return m_count; }
  bool enabled = true;

 private:
  // The low 10 bits of the CRC-16 of the checksum's 4 bytes.
  static int Bucket(const CurveCacheKey& key) {
    return XG_CRC16(0, sizeof key.crc, &key.crc) & (kBucketCount - 1);
  }

  void TakePage() {
    Page* page = new Page;
    page->previous = m_pages;
    m_pages = page;
    for (int i = kNodesPerPage - 1; i >= 0; --i) {
      page->nodes[i].next = m_free;
      m_free = &page->nodes[i];
    }
  }

  Node* m_buckets[kBucketCount] = {};
  Node* m_free = nullptr;
  Page* m_pages = nullptr;
  int m_count = 0;
};

CurveCacheTable<double>& ParameterCache() {
  static CurveCacheTable<double> cache;
  return cache;
}

CurveCacheTable<XG_3dVector>& NormalCache() {
  static CurveCacheTable<XG_3dVector> cache;
  return cache;
}

// The key of an id and a quantised value; false where the value has no
// 4-byte quantised form (not a number, or beyond the int range), which is
// then never cached rather than sharing a key with other values.
bool MakeKey(const GUID& id, double value, CurveCacheKey& key) {
  ZVKCrcBuilder builder(sizeof(GUID) + sizeof(std::int32_t));
  const double scaled = (value + 1e-10) * builder.Precision() + 0.5;
  if (!(scaled > -2147483649.0 && scaled < 2147483648.0)) return false;
  key.quantised = static_cast<std::int32_t>(scaled);
  key.id = id;
  builder.AddBytes(&key.id, sizeof key.id);
  builder.AddBytes(&key.quantised, sizeof key.quantised);
  key.crc = builder.Crc();
  return true;
}

const XG_Curve* CurveOf(const COrvexObject* object) {
  return object != nullptr ? XG_Curve::Cast(object->Geometry()) : nullptr;
}

// Switches a cache off, emptying it, or on again; answers the new state.
template <class Value>
bool Toggle(CurveCacheTable<Value>& cache) {
  if (cache.enabled) {
    cache.Clear();
    cache.enabled = false;
  } else {
    cache.enabled = true;
  }
  return cache.enabled;
}

}  // namespace

double CurveParameterAtParam(const GUID& curveObjectId, const XG_Curve& curve, double s) {
  CurveCacheTable<double>& cache = ParameterCache();
  CurveCacheKey key;
  const bool keyed = cache.enabled && MakeKey(curveObjectId, s, key);
  double t = 0.0;
  if (keyed && cache.Lookup(key, t)) return t;

  double fraction = std::fabs(s);
  if (fraction > 1.0) {
    if (curve.IsClosed()) {
      fraction -= std::floor(fraction);
      // Round whole turns end where they began, at the end.
      if (fraction == 0.0) fraction = 1.0;
    } else {
      fraction = 1.0;
    }
  }
  const XG_Interval domain = curve.Domain();
  t = domain[0] + (domain[1] - domain[0]) * fraction;
  double arcLengthParameter = 0.0;
  if (curve.GetNormalizedArcLengthPoint(fraction, &arcLengthParameter, 1e-8))
    t = arcLengthParameter;

  if (keyed) cache.Store(key, t);
  return t;
}

bool PointOnCurveAtParam(const COrvexObject* object, double s, XG_3dPoint& point) {
  const XG_Curve* curve = CurveOf(object);
  if (curve == nullptr) return false;
  const double t = CurveParameterAtParam(object->ModelObjectId(), *curve, s);
  if (!std::isfinite(t)) return false;
  point = curve->PointAt(t);
  return true;
}

bool CurveTangentAt(const COrvexObject* object, double t, XG_3dVector& tangent) {
  const XG_Curve* curve = CurveOf(object);
  if (curve == nullptr) return false;
  XG_3dVector direction = curve->TangentAt(t);
  if (!direction.Unitize()) return false;
  tangent = direction;
  return true;
}

bool CurveNormalAt(const COrvexObject* object, double t, XG_3dVector& normal) {
  CurveCacheTable<XG_3dVector>& cache = NormalCache();
  const XG_Curve* curve = CurveOf(object);
  if (curve == nullptr) return false;
  CurveCacheKey key;
  const bool keyed = cache.enabled && MakeKey(object->ModelObjectId(), t, key);
  if (keyed && cache.Lookup(key, normal)) return true;

  const XG_Interval domain = curve->Domain();
  XG_SimpleArray<double> parameters;
  parameters.Append(domain[0]);
  if (t != domain[0] && t != domain[1]) parameters.Append(t);
  parameters.Append(domain[1]);
  const XG_3dVector unset(XG_UNSET_VALUE, XG_UNSET_VALUE, XG_UNSET_VALUE);
  XG_SimpleArray<XG_Plane> frames;
  if (!OrvexGet1RailFrames(*curve, parameters, unset, frames) || frames.Count() < 2) return false;
  XG_3dVector y = frames[t == domain[0] ? 0 : 1].yaxis;
  if (!y.Unitize()) return false;
  normal = y;
  if (keyed) cache.Store(key, normal);
  return true;
}

void ClearCurveCaches() {
  ParameterCache().Clear();
  NormalCache().Clear();
}

bool CurveParameterCacheEnabled() { return ParameterCache().enabled; }
bool CurveNormalCacheEnabled() { return NormalCache().enabled; }
int CurveParameterCacheCount() { return ParameterCache().Count(); }
int CurveNormalCacheCount() { return NormalCache().Count(); }

GUID CMarloSwitchKeyframeParamToCurveParamCacheState::CommandGuid() {
  // {EFC41E23-BF7C-4116-B663-98A97298D7FD}
  return {0xEFC41E23, 0xBF7C, 0x4116, {0xB6, 0x63, 0x98, 0xA9, 0x72, 0x98, 0xD7, 0xFD}};
}

COrvexCommand::result CMarloSwitchKeyframeParamToCurveParamCacheState::Run(
    const COrvexCommandContext&) {
  OrvexApp().Print(Toggle(ParameterCache()) ? L"Keyframe param to curve param cache enabled.\n"
                                            : L"Keyframe param to curve param cache disabled.\n");
  return success;
}

GUID CMarloSwitchCurveNormalCacheState::CommandGuid() {
  // {48A7C720-17FA-4D9D-A3A6-37C2CD5CAEDB}
  return {0x48A7C720, 0x17FA, 0x4D9D, {0xA3, 0xA6, 0x37, 0xC2, 0xCD, 0x5C, 0xAE, 0xDB}};
}

COrvexCommand::result CMarloSwitchCurveNormalCacheState::Run(const COrvexCommandContext&) {
  OrvexApp().Print(Toggle(NormalCache()) ? L"Curve normal cache enabled.\n"
                                         : L"Curve normal cache disabled.\n");
  return success;
}

// Registered with the host for as long as the core is loaded.
static CMarloSwitchKeyframeParamToCurveParamCacheState theSwitchParameterCacheCommand;
static CMarloSwitchCurveNormalCacheState theSwitchNormalCacheCommand;
