#pragma once

// A render material of a document's material table.

#include <windows.h>

#include <win32/OrvexExport.h>

#include "XG_Color.h"
#include "XG_Object.h"
#include "XG_wString.h"

class ORVEX_EXPORT XG_Material : public XG_Object {
  XG_OBJECT_DECLARE(XG_Material);

 public:
  // The largest shine (a mirror-like gloss).
  static constexpr double MaxShine = 255.0;

  // Nil id, no name, grey diffuse, white specular, no shine, opaque, no
  // render content.
  XG_Material();
  XG_Material(const XG_Material&) = default;
  XG_Material& operator=(const XG_Material&) = default;
  ~XG_Material() override = default;

  const GUID& Id() const { return m_id; }
  void SetId(const GUID& id) { m_id = id; }
  const XG_wString& Name() const { return m_name; }
  void SetName(const XG_wString& name) { m_name = name; }
  const XG_Color& Diffuse() const { return m_diffuse; }
  void SetDiffuse(const XG_Color& color) { m_diffuse = color; }
  const XG_Color& Specular() const { return m_specular; }
  void SetSpecular(const XG_Color& color) { m_specular = color; }
  // 0 to MaxShine; values outside are clamped.
  double Shine() const { return m_shine; }
  void SetShine(double shine);
  // 0 opaque to 1 fully transparent; values outside are clamped.
  double Transparency() const { return m_transparency; }
  void SetTransparency(double transparency);
  // The instance id of the render kit's material content that renders for
  // this material (its textures colour the surface); nil for none.
  const GUID& RenderContentInstanceId() const { return m_render_content_id; }
  void SetRenderContentInstanceId(const GUID& id) { m_render_content_id = id; }

  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;

 private:
  GUID m_id;
  XG_wString m_name;
  XG_Color m_diffuse{128, 128, 128};
  XG_Color m_specular{255, 255, 255};
  double m_shine = 0.0;
  double m_transparency = 0.0;
  GUID m_render_content_id;
};
