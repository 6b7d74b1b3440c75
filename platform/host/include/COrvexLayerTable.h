#pragma once

// The document's layer table: toolkit layer records by index, a current layer,
// and deleted layers kept in place so indices stay stable.

#include <XG_Layer.h>
#include <win32/OrvexExport.h>

#include <memory>
#include <vector>

class COrvexDoc;

class ORVEX_EXPORT COrvexLayerTable {
 public:
  explicit COrvexLayerTable(COrvexDoc& document);
  ~COrvexLayerTable();
  COrvexLayerTable(const COrvexLayerTable&) = delete;
  COrvexLayerTable& operator=(const COrvexLayerTable&) = delete;

  COrvexDoc& Document() const { return m_document; }

  // Deleted layers included.
  int LayerCount() const { return static_cast<int>(m_layers.size()); }
  // An index outside the table gives an empty default record.
  const XG_Layer& operator[](int index) const;
  bool IsDeleted(int index) const;

  // Index of the layer, or -1. Names compare without regard to case.
  int FindLayer(const GUID& id, bool ignore_deleted = true) const;
  int FindLayer(const wchar_t* name, bool ignore_deleted = true) const;

  int CurrentLayerIndex() const { return m_current; }
  const XG_Layer& CurrentLayer() const { return (*this)[m_current]; }
  // Fails for a deleted or missing layer.
  bool SetCurrentLayerIndex(int index, bool quiet = false);

  // The settings a new layer starts with.
  void GetDefaultLayerProperties(XG_Layer& layer) const;

  // Adds a copy (with all its user data); a nil or used id gets a new one, an
  // empty name a generated one. -1 when the name is taken.
  int AddLayer(const XG_Layer& layer, bool quiet = false);
  // Replaces the record's settings and user data; the id stays. False for a
  // missing or deleted layer or a name another layer has.
  bool ModifyLayer(const XG_Layer& layer, int index, bool quiet = false);
  // The current layer and layers that hold objects cannot be deleted.
  bool DeleteLayer(int index, bool quiet = false);

 private:
  friend class COrvexDocUndo;
  struct Entry {
    std::unique_ptr<XG_Layer> layer;
    bool deleted = false;
  };
  COrvexDoc& m_document;
  std::vector<Entry> m_layers;
  int m_current = 0;
};
