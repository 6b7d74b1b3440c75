/*
 * Copies, compares and streams a group of up to five optional, owned keyframes. Write stores the
 * slider position, then five presence flags, then the keyframes present, in flag order; Read
 * follows the same path and checks the number announced before it makes any. Each keyframe streams
 * itself on the same archive and reports its own status, which the helpers here carry back into
 * the group's. The setters take raw pointers, which must come from new and have no other owner.
 */
#include "keyframes/CPyxoKeyframeGroup.h"

#include "keyframes/CPyxoStreamReader.h"
#include "keyframes/CPyxoStreamWriter.h"

namespace {

template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
  return source != nullptr ? std::make_unique<T>(*source) : nullptr;
}

template <class T>
bool SameKeyframe(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
  // Two empty slots are equal, one empty slot against a full one is not; past this line both
  // pointers can be dereferenced.
  if (a == nullptr || b == nullptr) return a == nullptr && b == nullptr;
  return *a == *b;
}

// Taking back the keyframe already held must not delete it.
template <class T>
void Hold(std::unique_ptr<T>& slot, T* keyframe) {
  if (slot.get() != keyframe) slot.reset(keyframe);
}

template <class T>
void WriteKeyframe(CPyxoStreamWriter& out, const std::unique_ptr<T>& keyframe) {
  // SetOk overwrites the status, so Ok is tested first: otherwise a later keyframe that succeeds
  // would hide an earlier failure.
  if (out.Ok() && keyframe != nullptr) out.SetOk(keyframe->Write(out.Archive()) != 0);
}

// The keyframe kinds a group can hold.
constexpr int kKinds = 5;

// Nothing after a keyframe that failed can be trusted, so the keyframes after
// it are not read.
template <class T>
void ReadKeyframe(CPyxoStreamReader& in, bool present, std::unique_ptr<T>& slot) {
  // A slot whose flag is not set is left as it was, not emptied.
  if (!present || !in.Ok()) return;
  slot = std::make_unique<T>();
  if (slot->Read(in.Archive(), in.Version()) == 0) in.Fail();
}

}  // namespace

CPyxoKeyframeGroup::CPyxoKeyframeGroup() = default;

CPyxoKeyframeGroup::CPyxoKeyframeGroup(const CPyxoKeyframeGroup& source)
    : m_slider_position(source.m_slider_position),
      m_general(CopyOf(source.m_general)),
      m_position(CopyOf(source.m_position)),
      m_rotation(CopyOf(source.m_rotation)),
      m_scale(CopyOf(source.m_scale)),
      m_light(CopyOf(source.m_light)) {}

CPyxoKeyframeGroup::~CPyxoKeyframeGroup() = default;

CPyxoKeyframeGroup& CPyxoKeyframeGroup::operator=(const CPyxoKeyframeGroup& source) {
  // Without this, self-assignment would replace each keyframe by a copy of itself and leave
  // pointers taken from the getters dangling.
  if (this == &source) return *this;
  m_slider_position = source.m_slider_position;
  m_general = CopyOf(source.m_general);
  m_position = CopyOf(source.m_position);
  m_rotation = CopyOf(source.m_rotation);
  m_scale = CopyOf(source.m_scale);
  m_light = CopyOf(source.m_light);
  return *this;
}

bool CPyxoKeyframeGroup::operator==(const CPyxoKeyframeGroup& other) const {
  return SameKeyframe(m_general, other.m_general) && SameKeyframe(m_position, other.m_position) &&
         SameKeyframe(m_rotation, other.m_rotation) && SameKeyframe(m_scale, other.m_scale) &&
         SameKeyframe(m_light, other.m_light);
}

void CPyxoKeyframeGroup::SetGeneralKeyframe(CPyxoGeneralObjectKeyframe* keyframe) {
  Hold(m_general, keyframe);
}
void CPyxoKeyframeGroup::SetPositionKeyframe(CPyxoPositionKeyframe* keyframe) {
  Hold(m_position, keyframe);
}
void CPyxoKeyframeGroup::SetRotationKeyframe(CPyxoRotationKeyframe* keyframe) {
  Hold(m_rotation, keyframe);
}
void CPyxoKeyframeGroup::SetScaleKeyframe(CPyxoScaleKeyframe* keyframe) { Hold(m_scale, keyframe); }
void CPyxoKeyframeGroup::SetLightKeyframe(CPyxoLightKeyframe* keyframe) { Hold(m_light, keyframe); }

int CPyxoKeyframeGroup::Write(XG_BinaryArchive& archive) const {
  CPyxoStreamWriter out(archive);
  out.Double(m_slider_position);
  out.Bool(m_general != nullptr);
  out.Bool(m_position != nullptr);
  out.Bool(m_rotation != nullptr);
  out.Bool(m_scale != nullptr);
  out.Bool(m_light != nullptr);
  WriteKeyframe(out, m_general);
  WriteKeyframe(out, m_position);
  WriteKeyframe(out, m_rotation);
  WriteKeyframe(out, m_scale);
  WriteKeyframe(out, m_light);
  return out.Ok() ? 1 : 0;
}

int CPyxoKeyframeGroup::Read(XG_BinaryArchive& archive, int version) {
  // A single group can announce five at most, so this allowance never refuses it.
  int keyframes_left = kKinds;
  return Read(archive, version, keyframes_left);
}

int CPyxoKeyframeGroup::Read(XG_BinaryArchive& archive, int version, int& keyframes_left) {
  CPyxoStreamReader in(archive, version);
  bool general = false;
  bool position = false;
  bool rotation = false;
  bool scale = false;
  bool light = false;
  in.Double(kPyxoAlways, m_slider_position);
  in.Bool(10, general);
  // Versions 6 to 9 carry just the position, rotation and scale flags, so general and light stay
  // false; below 6 the group is a slider position alone.
  in.Bool(6, position);
  in.Bool(6, rotation);
  in.Bool(6, scale);
  in.Bool(10, light);
  if (!in.Ok()) return 0;
  const int announced = int{general} + int{position} + int{rotation} + int{scale} + int{light};
  // With general, position and light flagged and 2 left, 3 > 2 fails here and keyframes_left stays
  // 2.
  if (announced > keyframes_left) return 0;
  // Charged before the reads, so a group that fails further down has still used up its share of a
  // counter that the caller passes to several groups.
  keyframes_left -= announced;
  ReadKeyframe(in, general, m_general);
  ReadKeyframe(in, position, m_position);
  ReadKeyframe(in, rotation, m_rotation);
  ReadKeyframe(in, scale, m_scale);
  ReadKeyframe(in, light, m_light);
  return in.Ok() ? 1 : 0;
}
