/*
 * Streams and compares a light's colour, hot spot, two intensities and enabled value together with
 * the shared tweening. Write emits the fields in the order in which Read takes them, so both have
 * to change together; the member order in the class plays no part. The status is taken after the
 * last field, because a failed one makes the helpers skip the rest.
 */
#include "keyframes/CPyxoLightKeyframe.h"

#include "keyframes/CPyxoStreamReader.h"
#include "keyframes/CPyxoStreamWriter.h"

CPyxoLightKeyframe::CPyxoLightKeyframe()
    : CPyxoKeyframeTweening(50, 0, 0), m_light_color(1.0f, 1.0f, 1.0f) {}

CPyxoLightKeyframe::CPyxoLightKeyframe(const CPyxoLightKeyframe& source) = default;

CPyxoLightKeyframe::~CPyxoLightKeyframe() = default;

CPyxoLightKeyframe& CPyxoLightKeyframe::operator=(const CPyxoLightKeyframe& source) = default;

bool CPyxoLightKeyframe::operator==(const CPyxoLightKeyframe& other) const {
  return m_light_color == other.m_light_color && m_shadow_intensity == other.m_shadow_intensity &&
         m_light_intensity == other.m_light_intensity && m_hot_spot == other.m_hot_spot &&
         m_enabled == other.m_enabled && SameTweening(other);
}

int CPyxoLightKeyframe::Write(XG_BinaryArchive& archive) const {
  CPyxoStreamWriter out(archive);
  out.Color(m_light_color);
  out.Double(m_hot_spot);
  out.Double(m_light_intensity);
  out.Double(m_shadow_intensity);
  out.Int(m_enabled);
  WriteTcb(out);
  WriteEase(out);
  return out.Ok() ? 1 : 0;
}

int CPyxoLightKeyframe::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  in.Color(10, m_light_color);
  in.Double(10, m_hot_spot);
  in.Double(10, m_light_intensity);
  in.Double(10, m_shadow_intensity);
  in.Int(10, m_enabled);
  ReadTcb(in, 10);
  ReadEase(in);
  // Versions 10 to 12 store the old scale, so a continuity of 50 read above ends as 0.
  ShiftOldTweening(version);
  return in.Ok() ? 1 : 0;
}
