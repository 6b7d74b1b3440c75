#pragma once

// The attributes of a document object: its id, name, layer, colour, material
// and visibility, and the user data attached to the object as a whole.

#include <windows.h>

#include <win32/OrvexExport.h>

#include "XG_Color.h"
#include "XG_Object.h"
#include "XG_wString.h"

class ORVEX_EXPORT XG_ObjectAttributes : public XG_Object {
  XG_OBJECT_DECLARE(XG_ObjectAttributes);

 public:
  // Nil id, no name, layer 0, black, no material (-1), visible.
  XG_ObjectAttributes();
  XG_ObjectAttributes(const XG_ObjectAttributes&) = default;
  XG_ObjectAttributes& operator=(const XG_ObjectAttributes&) = default;
  ~XG_ObjectAttributes() override = default;

  const GUID& ObjectId() const { return m_object_id; }
  void SetObjectId(const GUID& id) { m_object_id = id; }
  const XG_wString& Name() const { return m_name; }
  void SetName(const XG_wString& name) { m_name = name; }
  int LayerIndex() const { return m_layer_index; }
  void SetLayerIndex(int index) { m_layer_index = index; }
  const XG_Color& Color() const { return m_color; }
  void SetColor(const XG_Color& color) { m_color = color; }
  // Index in the document's material table; -1 for none.
  int MaterialIndex() const { return m_material_index; }
  void SetMaterialIndex(int index) { m_material_index = index; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }

  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;

 private:
  GUID m_object_id;
  XG_wString m_name;
  int m_layer_index = 0;
  XG_Color m_color{0, 0, 0};
  int m_material_index = -1;
  bool m_visible = true;
};
