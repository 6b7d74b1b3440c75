#include "CPyxoGeneralObjectKeyframe.h"

#include "CPyxoStreamReader.h"
#include "CPyxoStreamWriter.h"
#include "PyxoKeyframeTweening.h"

namespace {

const CQvVukColor kWhite(1.0f, 1.0f, 1.0f);

}  // namespace

CPyxoGeneralObjectKeyframe::CPyxoGeneralObjectKeyframe()
    : m_material_color(kWhite), m_object_color(kWhite), m_gloss_color(kWhite) {}

CPyxoGeneralObjectKeyframe::CPyxoGeneralObjectKeyframe(const CPyxoGeneralObjectKeyframe& source) =
    default;

CPyxoGeneralObjectKeyframe::~CPyxoGeneralObjectKeyframe() = default;

CPyxoGeneralObjectKeyframe& CPyxoGeneralObjectKeyframe::operator=(
    const CPyxoGeneralObjectKeyframe& source) = default;

bool CPyxoGeneralObjectKeyframe::operator==(const CPyxoGeneralObjectKeyframe& other) const {
  return m_material_color == other.m_material_color && m_object_color == other.m_object_color &&
         m_gloss_color == other.m_gloss_color && m_gloss == other.m_gloss &&
         m_transparency == other.m_transparency && m_smoothness == other.m_smoothness &&
         m_continuity == other.m_continuity && m_bias == other.m_bias &&
         m_ease_in == other.m_ease_in && m_ease_out == other.m_ease_out &&
         m_visibility == other.m_visibility;
}

int CPyxoGeneralObjectKeyframe::Write(XG_BinaryArchive& archive) const {
  CPyxoStreamWriter out(archive);
  out.Color(m_gloss_color);
  out.Color(m_material_color);
  out.Color(m_object_color);
  out.Double(m_gloss);
  out.Double(m_transparency);
  out.Int(m_visibility);
  out.Int(m_bias);
  out.Int(m_continuity);
  out.Int(m_smoothness);
  out.Int(m_ease_in);
  out.Int(m_ease_out);
  return out.Ok() ? 1 : 0;
}

int CPyxoGeneralObjectKeyframe::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  in.Color(10, m_gloss_color);
  in.Color(10, m_material_color);
  in.Color(10, m_object_color);
  in.Double(10, m_gloss);
  in.Double(9, m_transparency);
  in.Int(10, m_visibility);
  in.Int(10, m_bias);
  in.Int(10, m_continuity);
  in.Int(10, m_smoothness);
  in.Int(14, m_ease_in);
  in.Int(14, m_ease_out);
  PyxoShiftOldTweening(version, m_bias, m_continuity);
  return in.Ok() ? 1 : 0;
}
