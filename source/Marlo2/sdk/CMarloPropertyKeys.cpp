#include "CMarloPropertyKeys.h"

#include <vector>

#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/CMarloKeyframes.h"

namespace Marlo2SDK {

struct CMarloPropertyKeys::Keys {
  std::vector<CMarloKeyframes::KeyToRead> read;
};

CMarloPropertyKeys::CMarloPropertyKeys() : m_keys(std::make_unique<Keys>()) {}

CMarloPropertyKeys::~CMarloPropertyKeys() = default;

void CMarloPropertyKeys::Read(IMarloKeyframes& keyframes, const GUID& propertyId) {
  m_keys->read.clear();
  if (auto* list = dynamic_cast<CMarloKeyframes*>(&keyframes))
    list->KeysToRead(propertyId, m_keys->read);
}

int CMarloPropertyKeys::Count() const { return static_cast<int>(m_keys->read.size()); }

int CMarloPropertyKeys::Tick(int index) const {
  return m_keys->read[static_cast<std::size_t>(index)].tick;
}

IMarloKeyframeParameter* CMarloPropertyKeys::Parameter(int index) const {
  return m_keys->read[static_cast<std::size_t>(index)].parameter;
}

}  // namespace Marlo2SDK
