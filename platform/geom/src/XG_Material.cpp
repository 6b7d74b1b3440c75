#include "XG_Material.h"

#include <algorithm>
#include <cmath>

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_Material, XG_Object, "12C9182D-74E6-4DA0-9013-7D900E6EB3B2")

namespace {
constexpr int kVersion = 1;

double Clamped(double value, double low, double high) {
  return std::isnan(value) ? low : std::clamp(value, low, high);
}
}  // namespace

XG_Material::XG_Material() : m_id{} {}

void XG_Material::SetShine(double shine) { m_shine = Clamped(shine, 0.0, MaxShine); }

void XG_Material::SetTransparency(double transparency) {
  m_transparency = Clamped(transparency, 0.0, 1.0);
}

bool XG_Material::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(kVersion) && archive.WriteUuid(m_id) && archive.WriteString(m_name) &&
         archive.WriteColor(m_diffuse) && archive.WriteColor(m_specular) &&
         archive.WriteDouble(m_shine) && archive.WriteDouble(m_transparency);
}

bool XG_Material::Read(XG_BinaryArchive& archive) {
  int version = 0;
  double shine = 0.0;
  double transparency = 0.0;
  if (!archive.ReadInt(version) || version != kVersion) return false;
  if (!archive.ReadUuid(m_id) || !archive.ReadString(m_name) || !archive.ReadColor(m_diffuse) ||
      !archive.ReadColor(m_specular) || !archive.ReadDouble(shine) ||
      !archive.ReadDouble(transparency)) {
    return false;
  }
  SetShine(shine);
  SetTransparency(transparency);
  return true;
}
