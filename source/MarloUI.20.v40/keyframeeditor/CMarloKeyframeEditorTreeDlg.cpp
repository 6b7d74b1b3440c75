/*
 * Supplies the choices that fit the shared entity tree to the keyframe editor's window. The base
 * tree asks for entity ids kind by kind, and these are gathered from the active document, filtered
 * by selection where the kind has one. Selection changes flow back to the window as a rebuild
 * request, and row colours are worked out from the keyframes marked there. The window pointer is
 * used without a null check, so the window must outlive the tree.
 */
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>

#include "CMarloContent.h"
#include "CMarloDocument.h"
#include "CMarloLight.h"
#include "CMarloSmartObject.h"
#include "CMarloView.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

using Marlo2SDK::CMarloEntity;

CMarloKeyframeEditorTreeDlg::CMarloKeyframeEditorTreeDlg(CMarloKeyframeEditorDlg* window)
    : CMarloEntityTreeDlg(window), m_window(window) {}

bool CMarloKeyframeEditorTreeDlg::ShowsUnanimatedProperties() const {
  return !m_window->ShowOnlyAnimatedProps();
}

bool CMarloKeyframeEditorTreeDlg::WantsMenuItem(CMenu*, UINT, UINT, UINT textId) const {
  return textId != kOpenInKeyframeEditorText;
}

void CMarloKeyframeEditorTreeDlg::OnTreeSelectionChanged() { m_window->RequestSectionRebuild(); }

void CMarloKeyframeEditorTreeDlg::CollectEntities(XG_SimpleArray<GUID>& ids, int kind) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  // Without an active document the caller's array is left as it came in.
  if (doc == nullptr) return;
  const Marlo2SDK::CMarloDocument document;
  XG_SimpleArray<GUID> animated;
  switch (kind) {
    case CMarloEntity::Object:
      document.AnimatedEntities(CMarloEntity::Object, animated);
      for (int i = 0; i < animated.Count(); ++i) {
        const COrvexObject* object = doc->LookupObject(animated[i]);
        // The document may hold no object for an animated id, so the lookup is tested before the
        // selection is asked for.
        if (object == nullptr || object->IsSelected() == 0) continue;
        if (Marlo2SDK::CMarloSmartObject(object).IsAnimated()) ids.Append(animated[i]);
      }
      break;
    case CMarloEntity::View:
      if (const COrvexView* view = OrvexApp().ActiveView()) {
        if (Marlo2SDK::CMarloView(view).IsAnimated())
          ids.Append(view->MainViewport().ViewportId());
      }
      break;
    case CMarloEntity::Layer:
      // Layers have no selection test, so the ids go straight into the caller's array.
      document.AnimatedEntities(CMarloEntity::Layer, ids);
      break;
    case CMarloEntity::Document:
      if (document.IsAnimated()) ids.Append(document.EntityId());
      break;
    case CMarloEntity::Light:
      document.AnimatedEntities(CMarloEntity::Light, animated);
      for (int i = 0; i < animated.Count(); ++i) {
        if (Marlo2SDK::CMarloLight(animated[i]).IsSelected()) ids.Append(animated[i]);
      }
      break;
    case CMarloEntity::Content: {
      // With the setting off, the loop below takes all animated contents and skips the selection
      // test.
      const bool selectedOnly = MarloUI().Settings()->RenderContentSelection();
      document.AnimatedEntities(CMarloEntity::Content, animated);
      for (int i = 0; i < animated.Count(); ++i) {
        if (!selectedOnly || Marlo2SDK::CMarloContent(animated[i]).IsSelected())
          ids.Append(animated[i]);
      }
      break;
    }
    default:
      // Named views (3) are never made by id; no other kind is listed.
      break;
  }
}

void CMarloKeyframeEditorTreeDlg::ItemColors(HTREEITEM item, COLORREF& background,
                                             COLORREF& selectionBackground, COLORREF& text,
                                             COLORREF& selectedText) {
  // The base fills in all four colours first, so an early return below leaves a complete set.
  CMarloEntityTreeDlg::ItemColors(item, background, selectionBackground, text, selectedText);
  if (MarksHostSelection() || item == nullptr) return;
  if (Tree().GetItemState(item, TVIS_SELECTED) != 0) return;
  const auto* record = reinterpret_cast<const CTreeItemData*>(Tree().GetItemData(item));
  // Property and constraint rows keep the base colours, since their item class is not kEntity.
  if (record == nullptr || record->m_itemClass != CTreeItemData::kEntity) return;
  if (m_window->IsMarkedEntity(record->m_entityId))
    background = MarloUI().Settings()->TreeSelectionColor().ColorRef();
}
