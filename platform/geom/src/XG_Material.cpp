/*
 * Keeps a material's colours, shine and transparency and stores them as a versioned record. The
 * setters clamp to the permitted range, and Read passes the stored numbers through them, so
 * archived values obey the same limits as values set in code.
 */
#include "XG_Material.h"

#include <algorithm>
#include <cmath>

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_Material, XG_Object, "12C9182D-74E6-4DA0-9013-7D900E6EB3B2")

namespace {
// Version 2 adds the render content's instance id; a material without one is
// written as version 1, which older readers read.
constexpr int kVersionWithContent = 2;

double Clamped(double value, double low, double high) {
  // Comparisons with NaN are false, so std::clamp alone would let it through; the low end is used
  // instead.
  return std::isnan(value) ? low : std::clamp(value, low, high);
}
}  // namespace

XG_Material::XG_Material() : m_id{}, m_render_content_id{} {}

void XG_Material::SetShine(double shine) { m_shine = Clamped(shine, 0.0, MaxShine); }

void XG_Material::SetTransparency(double transparency) {
  m_transparency = Clamped(transparency, 0.0, 1.0);
}

bool XG_Material::Write(XG_BinaryArchive& archive) const {
  const bool content = m_render_content_id != GUID();
  return archive.WriteInt(content ? kVersionWithContent : 1) && archive.WriteUuid(m_id) &&
         archive.WriteString(m_name) && archive.WriteColor(m_diffuse) &&
         archive.WriteColor(m_specular) && archive.WriteDouble(m_shine) &&
         archive.WriteDouble(m_transparency) &&
         (!content || archive.WriteUuid(m_render_content_id));
}

bool XG_Material::Read(XG_BinaryArchive& archive) {
  int version = 0;
  double shine = 0.0;
  double transparency = 0.0;
  GUID content{};
  if (!archive.ReadInt(version) || version < 1 || version > kVersionWithContent) return false;
  if (!archive.ReadUuid(m_id) || !archive.ReadString(m_name) || !archive.ReadColor(m_diffuse) ||
      !archive.ReadColor(m_specular) || !archive.ReadDouble(shine) ||
      !archive.ReadDouble(transparency) ||
      (version >= kVersionWithContent && !archive.ReadUuid(content))) {
    return false;
  }
  // A version 1 record holds no content id, so the nil value replaces whatever id the material had
  // before.
  m_render_content_id = content;
  // These two are read into locals because the archive may hold numbers outside the range.
  SetShine(shine);
  SetTransparency(transparency);
  return true;
}
