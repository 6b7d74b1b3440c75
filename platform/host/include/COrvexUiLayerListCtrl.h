#pragma once

// The host's list of a document's layers in a list view ("SysListView32" in
// the report view): one row a layer with its name, whether it is on and
// whether it is locked. Each row's item data is the layer's index in the
// layer table, so a row stands for the same layer however the list was
// loaded. Bind it to a dialog's list view (SubclassDlgItem or DDX_Control),
// then Initialize, then LoadLayers.

#include <XG_SimpleArray.h>
#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

class COrvexDoc;

class ORVEX_EXPORT COrvexUiLayerListCtrl : public CListCtrl {
 public:
  enum : int { name_column = 0, on_column = 1, locked_column = 2 };

  // The columns and full-row selection; false without a window or when the
  // list was initialised already.
  bool Initialize();

  // Multiple selection on or off (the list view's LVS_SINGLESEL). Going to
  // single selection keeps only the first selected row selected.
  void SetMultipleSelection(bool multiple);
  bool MultipleSelection() const;

  // Empties the list and lists the document's layers in table order. Deleted
  // layers are never listed, nor the layer at leftOutIndex (-1 leaves none
  // out); allLayers false lists only the layers that are on. Nothing is
  // selected afterwards. Answers the number of rows.
  int LoadLayers(const COrvexDoc& doc, bool allLayers, int leftOutIndex);

  // The layer-table index of the row; -1 for no row.
  int LayerIndex(int item) const;
  // The row of the layer; -1 when the layer is not listed.
  int ItemOfLayer(int layerIndex) const;
  // Selects (or deselects) the layer's row; in single selection a selected
  // row is the only one. False when the layer is not listed.
  bool SelectLayer(int layerIndex, bool select = true);
  // The layer of the first selected row; -1 when none is selected.
  int SelectedLayer() const;
  // The layers of the selected rows, in row order; emptied first.
  void GetSelectedLayers(XG_SimpleArray<int>& layerIndexes) const;

  // The on and locked columns as wide as their texts, the name column the
  // rest of the client width (at least as wide as its header).
  void SizeColumns();

 private:
  bool m_initialized = false;
};
