/*
 * Holds a light as geometry whose bounding box is its location alone and whose transform moves
 * both location and direction. What counts as valid depends on the style. Write and Read share one
 * field order behind a version number, so a change to one has to be made in the other.
 */
#include "XG_Light.h"

#include <cmath>

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_Light, XG_Geometry, "BD30820E-3B49-4AF9-B1DC-24E7D710E336")

namespace {
constexpr int kVersion = 1;
}

XG_Light::XG_Light() : m_id{} {}

bool XG_Light::IsValid() const {
  if (m_style < XG_PointLight || m_style > XG_AmbientLight) return false;
  if (!m_location.IsValid() || !std::isfinite(m_intensity)) return false;
  // Directional and spot lights need a direction that is not zero; the other accepted styles are
  // valid whatever the direction holds.
  if (m_style == XG_DirectionalLight || m_style == XG_SpotLight) {
    return m_direction.IsValid() && !m_direction.IsZero();
  }
  return true;
}

XG_BoundingBox XG_Light::BoundingBox() const {
  XG_BoundingBox box;
  if (m_location.IsValid()) box.Set(m_location);
  return box;
}

bool XG_Light::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(kVersion) && archive.WriteUuid(m_id) && archive.WriteString(m_name) &&
         archive.WriteInt(static_cast<int>(m_style)) && archive.WritePoint(m_location) &&
         archive.WriteVector(m_direction) && archive.WriteColor(m_color) &&
         archive.WriteDouble(m_intensity) && archive.WriteBool(m_enabled);
}

bool XG_Light::Read(XG_BinaryArchive& archive) {
  int version = 0;
  int style = 0;
  if (!archive.ReadInt(version) || version != kVersion) return false;
  if (!archive.ReadUuid(m_id) || !archive.ReadString(m_name) || !archive.ReadInt(style) ||
      !archive.ReadPoint(m_location) || !archive.ReadVector(m_direction) ||
      !archive.ReadColor(m_color) || !archive.ReadDouble(m_intensity) ||
      !archive.ReadBool(m_enabled)) {
    return false;
  }
  // A style number out of range does not fail the read: the light becomes one of unknown style and
  // keeps its other fields.
  m_style = (style >= XG_PointLight && style <= XG_AmbientLight) ? static_cast<XG_LightStyle>(style)
                                                                 : XG_UnknownLight;
  return true;
}

bool XG_Light::TransformGeometry(const XG_Xform& xform) {
  m_location = xform * m_location;
  m_direction = xform * m_direction;
  return true;
}
