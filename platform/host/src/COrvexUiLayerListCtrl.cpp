/*
 * Shows a document's layers in a report list with name, on and locked columns. Initialize adds the
 * columns once the window exists, and LoadLayers then replaces all rows. Each row carries its
 * layer index as item data, since skipped layers make row numbers and layer indexes differ; the
 * selection calls translate between the two.
 */
#include "COrvexUiLayerListCtrl.h"

#include <algorithm>

#include "COrvexDoc.h"

namespace {

const wchar_t* const kColumnTitles[] = {L"Name", L"On", L"Locked"};

// Room beside a column's text, as the list view leaves it.
constexpr int kMargins = 12;

const wchar_t* YesNo(bool yes) { return yes ? L"Yes" : L"No"; }

}  // namespace

bool COrvexUiLayerListCtrl::Initialize() {
  if (m_hWnd == nullptr || m_initialized) return false;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // Titles are picked by column number, so their order must follow the column constants.
  for (int column = name_column; column <= locked_column; ++column)
    InsertColumn(column, kColumnTitles[column], LVCFMT_LEFT, 50, column);
  // Set before SizeColumns, which does nothing until the flag is on.
  m_initialized = true;
  SizeColumns();
  return true;
}

void COrvexUiLayerListCtrl::SetMultipleSelection(bool multiple) {
  if (multiple) {
    ModifyStyle(LVS_SINGLESEL, 0);
    return;
  }
  // Before the switch to single selection all but the first selected row are cleared. With nothing
  // selected, first is -1 and the loop ends at once.
  const int first = GetNextItem(-1, LVNI_SELECTED);
  for (int item = GetNextItem(first, LVNI_SELECTED); item >= 0;
       item = GetNextItem(item, LVNI_SELECTED))
    SetItemState(item, 0, LVIS_SELECTED);
  ModifyStyle(0, LVS_SINGLESEL);
}

bool COrvexUiLayerListCtrl::MultipleSelection() const {
  return m_hWnd != nullptr && (GetStyle() & LVS_SINGLESEL) == 0;
}

int COrvexUiLayerListCtrl::LoadLayers(const COrvexDoc& doc, bool allLayers, int leftOutIndex) {
  DeleteAllItems();
  const COrvexLayerTable& layers = doc.LayerTable();
  int rows = 0;
  for (int index = 0; index < layers.LayerCount(); ++index) {
    // With layer 1 of 0 to 3 deleted, rows 0, 1 and 2 hold layers 0, 2 and 3.
    if (index == leftOutIndex || layers.IsDeleted(index)) continue;
    const XG_Layer& layer = layers[index];
    if (!allLayers && !layer.IsVisible()) continue;
    const int item = InsertItem(LVIF_TEXT | LVIF_PARAM, rows, layer.Name().Array(), 0, 0, 0,
                                static_cast<LPARAM>(index));
    // A row that could not be inserted is left out of the count, so the next layer reuses its
    // position.
    if (item < 0) continue;
    SetItemText(item, on_column, YesNo(layer.IsVisible()));
    SetItemText(item, locked_column, YesNo(layer.IsLocked()));
    ++rows;
  }
  SizeColumns();
  return rows;
}

int COrvexUiLayerListCtrl::LayerIndex(int item) const {
  if (item < 0 || item >= GetItemCount()) return -1;
  return static_cast<int>(GetItemData(item));
}

int COrvexUiLayerListCtrl::ItemOfLayer(int layerIndex) const {
  if (layerIndex < 0) return -1;
  for (int item = 0; item < GetItemCount(); ++item) {
    if (LayerIndex(item) == layerIndex) return item;
  }
  return -1;
}

bool COrvexUiLayerListCtrl::SelectLayer(int layerIndex, bool select) {
  const int item = ItemOfLayer(layerIndex);
  if (item < 0) return false;
  SetItemState(item, select ? LVIS_SELECTED : 0, LVIS_SELECTED);
  if (select) {
    SetSelectionMark(item);
    EnsureVisible(item, FALSE);
  }
  return true;
}

int COrvexUiLayerListCtrl::SelectedLayer() const {
  // Without a selection GetNextItem gives -1, which LayerIndex passes on as -1.
  return LayerIndex(GetNextItem(-1, LVNI_SELECTED));
}

void COrvexUiLayerListCtrl::GetSelectedLayers(XG_SimpleArray<int>& layerIndexes) const {
  layerIndexes.Empty();
  for (int item = GetNextItem(-1, LVNI_SELECTED); item >= 0;
       item = GetNextItem(item, LVNI_SELECTED))
    layerIndexes.Append(LayerIndex(item));
}

void COrvexUiLayerListCtrl::SizeColumns() {
  if (m_hWnd == nullptr || !m_initialized) return;
  // The yes/no columns take their widest text; the list view's own automatic
  // width would let the last column fill the rest instead of the names.
  const auto textWidth = [this](const wchar_t* text) { return GetStringWidth(text) + kMargins; };
  const int flags = std::max(textWidth(YesNo(true)), textWidth(YesNo(false)));
  SetColumnWidth(on_column, std::max(textWidth(kColumnTitles[on_column]), flags));
  SetColumnWidth(locked_column, std::max(textWidth(kColumnTitles[locked_column]), flags));
  RECT client{};
  GetClientRect(&client);
  // The names get what is left: a 300 pixel client with columns of 40 and 60 leaves 200, though
  // never less than the title needs.
  const int rest = client.right - GetColumnWidth(on_column) - GetColumnWidth(locked_column);
  SetColumnWidth(name_column, std::max(textWidth(kColumnTitles[name_column]), rest));
}
