// What the curve editor's gestures do to the animation: point drags write the
// moved curves back to the keyframes at every step, in preview mode and one
// undo record; the position cursor scrubs the current tick; view changes move
// the UI document's timeline range in a record of their own; the context menu
// sets tangent types or opens the selected keys in the keyframe editor.
//
// Every handle that writes is tagged with the editor's source of change, so
// the window's own event handlers ignore these changes.

#include <afx.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "IMarloDocumentProperties.h"
#include "ZVKWindowHelpers.h"
#include "curveeditor/CMarloCurveEditorDlg.h"
#include "curveeditor/CMarloCurveEditorTreeDlg.h"
#include "curveeditor/CMyCurveCtrl.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/CMarloUuidMap.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiDocument.h"

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloDocumentProperties;
using ZVKQvCurveCtrl::CBasePoint;
using ZVKQvCurveCtrl::CCurve;
using ZVKQvCurveCtrl::CCurvePoint;

namespace {

// The menu's tangent items from the top: command, text, and the tangent type
// the command sets. The last two are left out for 3-D point properties,
// whose tweening takes neither.
struct MenuItem {
  UINT command;
  UINT text;
  int tangentType;
  bool pointPropertiesToo;
};
constexpr MenuItem kTangentItems[] = {
    {CMarloCurveEditorDlg::kMenuLinear, 8825, 1, true},
    {CMarloCurveEditorDlg::kMenuCardinal, 8826, 2, true},
    {CMarloCurveEditorDlg::kMenuKochanekBartels, 8827, 3, true},
    {CMarloCurveEditorDlg::kMenuStep, 8829, 5, false},
    {CMarloCurveEditorDlg::kMenuCustom, 8828, 4, false},
};
constexpr UINT kOpenInKeyframeEditorText = 8824;

IMarloDocumentProperties* PropertiesOf(CMarloDocument* document) {
  return document != nullptr ? document->DocumentProperties() : nullptr;
}

// Rounded half up, within the ticks (a range end read from a file may lie
// beyond them).
int RoundedTick(double x) {
  const double rounded = std::trunc(x + 0.5);
  if (!(rounded > 0.0)) return 0;
  return rounded < static_cast<double>(INT_MAX) ? static_cast<int>(rounded) : INT_MAX;
}

// A gesture's undo record (8800) and document handle in preview mode, in
// place of any left open before.
void BeginEditGesture(CMarloUndoRecordScope*& record, CMarloDocument*& document) {
  delete record;
  record = new CMarloUndoRecordScope(static_cast<int>(CMarloCurveEditorDlg::kEditUndoText));
  delete document;
  document = new CMarloDocument;
  if (IMarloDocumentProperties* properties = PropertiesOf(document))
    properties->SetPreviewMode(true);
}

}  // namespace

// ---- Point drags

void CMarloCurveEditorDlg::BeginPointDrag() {
  // Opened by the first point that moves (see the header).
  m_pointDragPending = true;
}

void CMarloCurveEditorDlg::NoteMovedCurve(CBasePoint* point) {
  if (m_pointDragPending) OpenPointDrag();
  CMarloCurveEditorCurves::NoteMovedCurve(point);
}

void CMarloCurveEditorDlg::OpenPointDrag() {
  m_pointDragPending = false;
  CollectDragEntities();
  BeginEditGesture(m_editUndoRecord, m_editDocument);
}

void CMarloCurveEditorDlg::CollectDragEntities() {
  // Handles of a drag that never ended are let go first.
  ReleaseDragEntities();
  if (m_treePane == nullptr) return;
  XG_UuidList met;
  for (CTreeItemData* row = m_treePane->GetFirstSelectedItemData(); row != nullptr;
       row = m_treePane->GetNextSelectedItemData()) {
    if (XG_UuidIsNil(row->m_entityId) || met.Contains(row->m_entityId)) continue;
    CMarloEntity* entity = Marlo2SDK::Entity(
        row->m_entityId, static_cast<CMarloEntity::eEntityType>(row->m_entityKind));
    if (entity == nullptr) continue;
    m_dragEntities.Append(entity);
    met.AddUuid(row->m_entityId);
  }
}

void CMarloCurveEditorDlg::ReleaseDragEntities() {
  for (int i = 0; i < m_dragEntities.Count(); ++i) delete m_dragEntities[i];
  m_dragEntities.Empty();
}

void CMarloCurveEditorDlg::ApplyMovedCurves() {
  // Nothing of this drag moved yet: nothing new to write.
  if (m_pointDragPending) return;
  WriteMovedCurves();
  if (m_editDocument == nullptr) return;
  m_editDocument->HosePreviewCache();
  m_editDocument->RefreshScene();
}

void CMarloCurveEditorDlg::EndPointDrag() {
  m_pointDragPending = false;
  // The graph shows the keys where their keyframes went.
  SettleMovedKeys();
  if (IMarloDocumentProperties* properties = PropertiesOf(m_editDocument))
    properties->SetPreviewMode(false);
  ReleaseDragEntities();
  if (m_editDocument != nullptr) m_editDocument->RefreshScene();
  delete m_editDocument;
  m_editDocument = nullptr;
  EndEditUndoRecord();
}

void CMarloCurveEditorDlg::EndEditUndoRecord() {
  delete m_editUndoRecord;
  m_editUndoRecord = nullptr;
}

// ---- The position cursor

void CMarloCurveEditorDlg::BeginPositionDrag() {
  BeginEditGesture(m_editUndoRecord, m_editDocument);
  m_editDocument->SetSourceOfChange(kSourceOfChange);
}

void CMarloCurveEditorDlg::ScrubToPosition(double position) {
  ++m_busyCount;
  if (IMarloDocumentProperties* properties = PropertiesOf(m_editDocument)) {
    properties->SetCurrentTickAsDouble(position);
    m_editDocument->RefreshScene();
  }
  ZVKPumpPaintMessages();
  --m_busyCount;
}

void CMarloCurveEditorDlg::EndPositionDrag(double position) {
  ++m_busyCount;
  const int tick = RoundedTick(std::min(position, m_graph->RangeEnd()));
  m_graph->SetCurrentPosition(tick);
  if (IMarloDocumentProperties* properties = PropertiesOf(m_editDocument)) {
    properties->SetPreviewMode(false);
    properties->SetCurrentTick(tick);
    m_editDocument->RefreshScene();
  }
  delete m_editDocument;
  m_editDocument = nullptr;
  EndEditUndoRecord();
  --m_busyCount;
}

// ---- View changes

void CMarloCurveEditorDlg::BeginViewUndoRecord() {
  delete m_viewUndoRecord;
  m_viewUndoRecord = new CMarloUndoRecordScope(static_cast<int>(kViewUndoText));
}

void CMarloCurveEditorDlg::WriteTimelineRange() {
  // The flags tell this window's own handler to ignore the announcement.
  CMarloUiDocument uiDocument;
  uiDocument.AddChangeFlags(kSourceOfChange);
  uiDocument.Properties()->SetTimelineTicks(m_graph->RangeStart(), m_graph->RangeEnd());
}

void CMarloCurveEditorDlg::EndViewUndoRecord() {
  delete m_viewUndoRecord;
  m_viewUndoRecord = nullptr;
}

// ---- Context menu

void CMarloCurveEditorDlg::ShowContextMenu(const POINT& clientPoint) {
  if (m_graph == nullptr || m_graph->CountSelected(false) == 0) return;
  const bool pointProperty = SelectionHasPointProperty();
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, kMenuOpenInKeyframeEditor,
                  MarloUI().LocalizedString(kOpenInKeyframeEditorText).AsWide());
  menu.SetDefaultItem(kMenuOpenInKeyframeEditor);
  menu.AppendMenu(MF_SEPARATOR);
  for (const MenuItem& item : kTangentItems) {
    if (pointProperty && !item.pointPropertiesToo) continue;
    menu.AppendMenu(MF_STRING, item.command, MarloUI().LocalizedString(item.text).AsWide());
  }
  POINT screen = clientPoint;
  m_graph->ClientToScreen(&screen);
  const UINT chosen = static_cast<UINT>(
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, this));
  if (chosen == kMenuOpenInKeyframeEditor) {
    OpenInKeyframeEditor();
  } else {
    for (const MenuItem& item : kTangentItems) {
      if (chosen != item.command) continue;
      CMarloUndoRecordScope record(static_cast<int>(kEditUndoText));
      SetSelectedTangentType(item.tangentType);
      CMarloDocument document;
      document.RefreshScene();
      break;
    }
  }
  menu.DestroyMenu();
}

// ---- Opening keys in the keyframe editor

void CMarloCurveEditorDlg::CollectKeyframeSelection(
    XG_SimpleArray<CMarloKeyframeEditorDlg::CData*>& items) {
  using CData = CMarloKeyframeEditorDlg::CData;
  CMarloUuidMap records;  // entity id -> owned record
  for (int c = 0; m_graph != nullptr && c < m_graph->CurveCount(); ++c) {
    CCurve* curve = m_graph->GetCurve(c);
    const CTreeItemData* row = CurveRecord(curve->GetId());
    if (row == nullptr) continue;
    CData* record = nullptr;
    if (const auto* node = records.Find(row->m_entityId)) {
      record = static_cast<CData*>(node->value);
    } else {
      record = new CData;
      record->m_entityId = row->m_entityId;
      record->m_entityType = static_cast<std::uint32_t>(row->m_entityKind);
      records.SetAt(row->m_entityId, record);
    }
    bool anySelected = false;
    for (int k = 0; k < curve->PointCount(); ++k) {
      const CCurvePoint* key = curve->GetPoint(k);
      if (!key->IsSelected()) continue;
      anySelected = true;
      const int tick = static_cast<std::int32_t>(key->m_tag & 0xFFFFFFFF);
      bool known = false;
      for (int t = 0; t < record->m_ticks.Count() && !known; ++t) known = record->m_ticks[t] == tick;
      if (!known) record->m_ticks.Append(tick);
    }
    if (anySelected) record->m_propertyIds.Append(row->m_subId);
  }
  // Records without a tick are dropped; the rest go out in the map's order.
  for (int bucket = 0; bucket < 256; ++bucket) {
    for (const auto* node = records.Head(bucket); node != nullptr; node = node->next) {
      auto* record = static_cast<CData*>(node->value);
      if (record->m_ticks.Count() > 0)
        items.Append(record);
      else
        delete record;
    }
  }
}

void CMarloCurveEditorDlg::OpenInKeyframeEditor() {
  XG_SimpleArray<CMarloKeyframeEditorDlg::CData*> items;
  CollectKeyframeSelection(items);
  if (CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg()) {
    if (items.Count() > 0) {
      XG_SimpleArray<const CMarloKeyframeEditorDlg::CData*> shown;
      for (int i = 0; i < items.Count(); ++i) shown.Append(items[i]);
      editor->ShowKeyframes(shown);
    } else {
      editor->ShowWindow(SW_SHOW);
    }
  }
  for (int i = 0; i < items.Count(); ++i) delete items[i];
}
