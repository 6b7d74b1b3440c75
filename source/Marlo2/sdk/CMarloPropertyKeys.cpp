/*
 * Reads the keys of one property into parallel vectors, so that index i means the same key in each
 * of them. Read fills them, and the other methods answer from them without searching the keyframes
 * again. A key with a parameter handle is answered by that handle, and any other key by the
 * element read for it. Two tweening objects serve the keys without a handle and are bound to one
 * key at a time.
 */
#include "CMarloPropertyKeys.h"

#include <vector>

#include "CMarloAnimatableProperty.h"
#include "keyframes/CMarloKeyframe.h"
#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "keyframes/CMarloKeyframes.h"

namespace Marlo2SDK {

struct CMarloPropertyKeys::Keys {
  std::vector<CMarloKeyframes::ElementToRead> read;
  std::vector<CQvVukVariant> values;  // of the keys read from their elements
  // Per key, the parameter handle of a kept keyframe (its own, or one made
  // into `scratch`); null where the key is read from its element.
  std::vector<CMarloKeyframeParameter*> handles;
  // Owns the handles made for this reading; the raw pointers in handles stay good only until the
  // next Read clears both.
  std::vector<std::unique_ptr<CMarloKeyframeParameter>> scratch;
  IMarloKeyframeParameterTweening::eTweeningType kind = IMarloKeyframeParameterTweening::RealNumber;
  // Rebound from key to key (see Tweening).
  CMarloKeyframeParameterRealNumberTweening number;
  CMarloKeyframeParameter3DPointTweening point;
};

CMarloPropertyKeys::CMarloPropertyKeys() : m_keys(std::make_unique<Keys>()) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Keys to delete it.
CMarloPropertyKeys::~CMarloPropertyKeys() = default;

void CMarloPropertyKeys::Read(IMarloKeyframes& keyframes, const GUID& propertyId) {
  Keys& keys = *m_keys;
  keys.read.clear();
  keys.values.clear();
  keys.handles.clear();
  keys.scratch.clear();
  // Unbinds both tweening objects, so that neither keeps pointing at settings from the previous
  // reading. All this precedes the cast, so a foreign list leaves Count() at 0.
  keys.number.BindForReading(nullptr);
  keys.point.BindForReading(nullptr);
  auto* list = dynamic_cast<CMarloKeyframes*>(&keyframes);
  if (list == nullptr) return;
  keys.kind = CMarloAnimatableProperty(propertyId).TweeningType();
  list->ElementsToRead(propertyId, keys.read, keys.values);
  keys.handles.assign(keys.read.size(), nullptr);
  for (std::size_t i = 0; i < keys.read.size(); ++i) {
    CMarloKeyframe* kept = keys.read[i].kept;
    if (kept == nullptr) continue;
    std::unique_ptr<CMarloKeyframeParameter> scratch;
    keys.handles[i] = kept->ParameterToRead(propertyId, scratch);
    // Moving the unique_ptr leaves the parameter where it is, so the pointer just stored in
    // handles remains valid.
    if (scratch != nullptr) keys.scratch.push_back(std::move(scratch));
  }
}

int CMarloPropertyKeys::Count() const { return static_cast<int>(m_keys->read.size()); }

// The index must be from 0 to Count() - 1; it is not checked.
int CMarloPropertyKeys::Tick(int index) const {
  return m_keys->read[static_cast<std::size_t>(index)].tick;
}

bool CMarloPropertyKeys::HasParameter(int index) const {
  const std::size_t i = static_cast<std::size_t>(index);
  return m_keys->handles[i] != nullptr || m_keys->read[i].element != nullptr;
}

bool CMarloPropertyKeys::Value(int index, CQvVukVariant& value) const {
  const std::size_t i = static_cast<std::size_t>(index);
  if (CMarloKeyframeParameter* handle = m_keys->handles[i]) {
    value = handle->Value();
    return true;
  }
  if (m_keys->read[i].element == nullptr) return false;
  value = m_keys->values[i];
  return true;
}

const IMarloKeyframeParameterTweening* CMarloPropertyKeys::Tweening(int index) {
  Keys& keys = *m_keys;
  const std::size_t i = static_cast<std::size_t>(index);
  // A handle brings its own tweening object, so its answer is not disturbed by later calls.
  if (CMarloKeyframeParameter* handle = keys.handles[i]) return handle->Tweening();
  const CMarloKeyframes::ElementToRead& key = keys.read[i];
  if (key.element == nullptr) return nullptr;
  if (keys.kind == IMarloKeyframeParameterTweening::Point3d) {
    // Rebinding changes what earlier results show: if keys 0 and 1 both lack handles, Tweening(0)
    // and Tweening(1) return the same pointer, which then describes key 1.
    keys.point.BindForReading(key.tweening, key.bare);
    return &keys.point;
  }
  if (keys.kind == IMarloKeyframeParameterTweening::RealNumber) {
    keys.number.BindForReading(key.tweening, key.bare);
    return &keys.number;
  }
  return nullptr;
}

}  // namespace Marlo2SDK
