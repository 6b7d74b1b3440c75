#pragma once

// What the keyframe benchmarks bind their lists to, without an object.

#include <cmath>

#include "CQvVukVariant.h"
#include "CZVK_XMLNode.h"
#include "base/CMarloUserDataXmlImpl.h"

namespace marlo_bench {

// The top of a binding tree: an "animation" element with its "keyframes", as
// an entity wrapper hands it to its keyframe list.
class AnimationTop : public CMarloUserDataXmlImpl {
 public:
  AnimationTop() : m_animation(CZVKString(L"animation")) {
    m_animation.NodeAtPath(L"keyframes", true);
  }
  CQvVukVariant Key(int) const override { return CQvVukVariant(L"animation"); }
  CZVK_XMLNode* FindChildNode(const CQvVukVariant&, int) override {
    return m_animation.NodeAtPath(L"keyframes", false);
  }

 private:
  CZVK_XMLNode m_animation;
};

// The value of key i.
inline double KeyWave(int i) { return 50.0 + std::sin(i * 0.7) * 50.0; }

}  // namespace marlo_bench
