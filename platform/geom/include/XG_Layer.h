#pragma once

// A layer of a document's layer table.

#include <windows.h>

#include <win32/OrvexExport.h>

#include "XG_Color.h"
#include "XG_Object.h"
#include "XG_wString.h"

class ORVEX_EXPORT XG_Layer : public XG_Object {
  XG_OBJECT_DECLARE(XG_Layer);

 public:
  // Nil id, no name, black, visible, unlocked, outside any table.
  XG_Layer();
  XG_Layer(const XG_Layer&) = default;
  XG_Layer& operator=(const XG_Layer&) = default;
  ~XG_Layer() override = default;

  const GUID& Id() const { return m_id; }
  void SetId(const GUID& id) { m_id = id; }
  const XG_wString& Name() const { return m_name; }
  void SetName(const XG_wString& name) { m_name = name; }
  const XG_Color& Color() const { return m_color; }
  void SetColor(const XG_Color& color) { m_color = color; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  bool IsLocked() const { return m_locked; }
  void SetLocked(bool locked) { m_locked = locked; }
  // The index in the document's layer table; -1 outside a table. Not stored
  // in archives: the table gives it.
  int TableIndex() const { return m_table_index; }
  void SetTableIndex(int index) { m_table_index = index; }

  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;

 private:
  GUID m_id;
  XG_wString m_name;
  XG_Color m_color{0, 0, 0};
  bool m_visible = true;
  bool m_locked = false;
  int m_table_index = -1;
};
