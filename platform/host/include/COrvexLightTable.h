#pragma once

// The document's light table: light objects by index; deleted lights stay in
// place so indices stay stable.

#include <XG_Light.h>
#include <win32/OrvexExport.h>

#include <memory>
#include <vector>

#include "COrvexLight.h"

class COrvexDoc;

class ORVEX_EXPORT COrvexLightTable {
 public:
  explicit COrvexLightTable(COrvexDoc& document);
  ~COrvexLightTable();
  COrvexLightTable(const COrvexLightTable&) = delete;
  COrvexLightTable& operator=(const COrvexLightTable&) = delete;

  COrvexDoc& Document() const { return m_document; }

  // Deleted lights included.
  int LightCount() const { return static_cast<int>(m_lights.size()); }
  // An index outside the table gives an empty default light.
  const COrvexLight& operator[](int index) const;

  // Index of the light, or -1.
  int FindLight(const GUID& id, bool ignore_deleted = true) const;

  // Adds a light object for a copy of the record; a nil or used id gets a new
  // one. Returns the index.
  int AddLight(const XG_Light& light, const COrvexObjectAttributes* attributes = nullptr);
  // Replaces the record (user data included); the id stays. False for a
  // missing or deleted light.
  bool ModifyLight(const XG_Light& light, int index, bool quiet = false, bool ignore_mode = false);
  bool DeleteLight(int index, bool quiet = false);

 private:
  friend class COrvexDoc;
  friend class COrvexDocUndo;
  COrvexDoc& m_document;
  std::vector<std::unique_ptr<COrvexLight>> m_lights;
};
