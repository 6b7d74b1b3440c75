#pragma once

// The document's material table: the render materials that objects point at
// through their attributes (XG_ObjectAttributes::MaterialIndex). Deleted
// materials stay in place so indices stay stable.

#include <XG_Material.h>
#include <win32/OrvexExport.h>

#include <memory>
#include <vector>

class COrvexDoc;
class COrvexObjectAttributes;

class ORVEX_EXPORT COrvexMaterialTable {
 public:
  explicit COrvexMaterialTable(COrvexDoc& document);
  ~COrvexMaterialTable();
  COrvexMaterialTable(const COrvexMaterialTable&) = delete;
  COrvexMaterialTable& operator=(const COrvexMaterialTable&) = delete;

  COrvexDoc& Document() const { return m_document; }

  // Deleted materials included.
  int MaterialCount() const { return static_cast<int>(m_materials.size()); }
  // An index outside the table gives the default material.
  const XG_Material& operator[](int index) const;
  bool IsDeleted(int index) const;
  // A material objects may point at: in the table and not deleted.
  bool IsLive(int index) const {
    return index >= 0 && index < MaterialCount() && !IsDeleted(index);
  }

  // Index of the material, or -1.
  int FindMaterial(const GUID& id, bool ignore_deleted = true) const;

  // What an object with these attributes is rendered with: the live material
  // its material index points at, else the default material.
  const XG_Material& ObjectMaterial(const COrvexObjectAttributes& attributes) const;

  // Adds a copy (with all its user data); a nil or used id gets a new one.
  // Returns the index.
  int AddMaterial(const XG_Material& material, bool quiet = false);
  // Replaces the record's settings and user data; the id stays. False for a
  // missing or deleted material.
  bool ModifyMaterial(const XG_Material& material, int index, bool quiet = false);
  // A material that an object of the document points at stays.
  bool DeleteMaterial(int index, bool quiet = false);

 private:
  friend class COrvexDocUndo;
  struct Entry {
    std::unique_ptr<XG_Material> material;
    bool deleted = false;
  };
  COrvexDoc& m_document;
  std::vector<Entry> m_materials;
};
