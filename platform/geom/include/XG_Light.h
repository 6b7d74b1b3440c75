#pragma once

// A light of a document's light table.

#include <windows.h>

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_Color.h"
#include "XG_Geometry.h"
#include "XG_wString.h"

enum XG_LightStyle : int {
  XG_UnknownLight = 0,
  XG_PointLight = 1,
  XG_DirectionalLight = 2,
  XG_SpotLight = 3,
  XG_AmbientLight = 4,
};

class ORVEX_EXPORT XG_Light : public XG_Geometry {
  XG_OBJECT_DECLARE(XG_Light);

 public:
  // An enabled white point light at the origin shining down -Z, intensity 1,
  // nil id, no name, outside any table.
  XG_Light();
  XG_Light(const XG_Light&) = default;
  XG_Light& operator=(const XG_Light&) = default;
  ~XG_Light() override = default;

  const GUID& Id() const { return m_id; }
  void SetId(const GUID& id) { m_id = id; }
  const XG_wString& Name() const { return m_name; }
  void SetName(const XG_wString& name) { m_name = name; }
  XG_LightStyle Style() const { return m_style; }
  void SetStyle(XG_LightStyle style) { m_style = style; }
  const XG_3dPoint& Location() const { return m_location; }
  void SetLocation(const XG_3dPoint& location) { m_location = location; }
  const XG_3dVector& Direction() const { return m_direction; }
  void SetDirection(const XG_3dVector& direction) { m_direction = direction; }
  const XG_Color& Color() const { return m_color; }
  void SetColor(const XG_Color& color) { m_color = color; }
  double Intensity() const { return m_intensity; }
  void SetIntensity(double intensity) { m_intensity = intensity; }
  bool IsEnabled() const { return m_enabled; }
  void Enable(bool enabled = true) { m_enabled = enabled; }
  // The index in the document's light table; -1 outside a table. Not stored
  // in archives: the table gives it.
  int TableIndex() const { return m_table_index; }
  void SetTableIndex(int index) { m_table_index = index; }

  XG_ObjectType ObjectType() const override { return XG_LightObject; }
  // A known style, a valid location, a finite intensity, and a non-zero
  // direction for the styles that shine one way.
  bool IsValid() const override;
  // The light's location.
  XG_BoundingBox BoundingBox() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  GUID m_id;
  XG_wString m_name;
  XG_LightStyle m_style = XG_PointLight;
  XG_3dPoint m_location;
  XG_3dVector m_direction{0.0, 0.0, -1.0};
  XG_Color m_color{255, 255, 255};
  double m_intensity = 1.0;
  bool m_enabled = true;
  int m_table_index = -1;
};
