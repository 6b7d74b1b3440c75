#include "CPyxoLightKeyframe.h"

#include "CPyxoStreamReader.h"
#include "CPyxoStreamWriter.h"
#include "PyxoKeyframeTweening.h"

CPyxoLightKeyframe::CPyxoLightKeyframe() : m_light_color(1.0f, 1.0f, 1.0f) {}

CPyxoLightKeyframe::CPyxoLightKeyframe(const CPyxoLightKeyframe& source) = default;

CPyxoLightKeyframe::~CPyxoLightKeyframe() = default;

CPyxoLightKeyframe& CPyxoLightKeyframe::operator=(const CPyxoLightKeyframe& source) = default;

bool CPyxoLightKeyframe::operator==(const CPyxoLightKeyframe& other) const {
  return m_light_color == other.m_light_color && m_shadow_intensity == other.m_shadow_intensity &&
         m_light_intensity == other.m_light_intensity && m_hot_spot == other.m_hot_spot &&
         m_enabled == other.m_enabled && m_bias == other.m_bias &&
         m_continuity == other.m_continuity && m_smoothness == other.m_smoothness &&
         m_ease_in == other.m_ease_in && m_ease_out == other.m_ease_out;
}

int CPyxoLightKeyframe::Write(XG_BinaryArchive& archive) const {
  CPyxoStreamWriter out(archive);
  out.Color(m_light_color);
  out.Double(m_hot_spot);
  out.Double(m_light_intensity);
  out.Double(m_shadow_intensity);
  out.Int(m_enabled);
  out.Int(m_bias);
  out.Int(m_continuity);
  out.Int(m_smoothness);
  out.Int(m_ease_in);
  out.Int(m_ease_out);
  return out.Ok() ? 1 : 0;
}

int CPyxoLightKeyframe::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  in.Color(10, m_light_color);
  in.Double(10, m_hot_spot);
  in.Double(10, m_light_intensity);
  in.Double(10, m_shadow_intensity);
  in.Int(10, m_enabled);
  in.Int(10, m_bias);
  in.Int(10, m_continuity);
  in.Int(10, m_smoothness);
  in.Int(14, m_ease_in);
  in.Int(14, m_ease_out);
  PyxoShiftOldTweening(version, m_bias, m_continuity);
  return in.Ok() ? 1 : 0;
}
