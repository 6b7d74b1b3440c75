/*
 * Chooses what the curve editor's tree lists and tells the window when its selection changes.
 * CollectEntities gathers the ids for one entity kind at a time, keeping only entities that hold
 * keyframes, and AcceptsPropertyValueType filters properties by value type. A selection change
 * only marks the window's curves dirty; no curve is built here.
 */
#include "curveeditor/CMarloCurveEditorTreeDlg.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>

#include "CMarloContent.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloLight.h"
#include "CMarloSmartObject.h"
#include "CMarloView.h"
#include "IMarloKeyframes.h"
#include "curveeditor/CMarloCurveEditorDlg.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

using Marlo2SDK::CMarloEntity;

namespace {

// Whether the entity's keyframe list holds any keyframe.
bool HasKeyframes(CMarloEntity& entity) {
  // An entity without a keyframe list counts as having no keyframes.
  Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
  return keyframes != nullptr && keyframes->KeyframeCount(GUID()) > 0;
}

// For callers that have only an id: the holder lives just for this test, and an id that yields no
// entity counts as having no keyframes.
bool HasKeyframes(const GUID& id, CMarloEntity::eEntityType kind) {
  const Marlo2SDK::CMarloEntityHolder entity(id, kind);
  return !!entity && HasKeyframes(*entity);
}

}  // namespace

CMarloCurveEditorTreeDlg::CMarloCurveEditorTreeDlg(CMarloCurveEditorDlg* window)
    : CMarloEntityTreeDlg(window), m_window(window) {}

// Walks the whole tree and selects the entity rows, passing over rows without a record and rows of
// other classes. False means the tree held no entity row, so nothing was selected.
bool CMarloCurveEditorTreeDlg::SelectListedEntities() {
  CMarloTreeCtrl& tree = Tree();
  bool any = false;
  for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextTraversalItem(item)) {
    const auto* record = reinterpret_cast<const CTreeItemData*>(tree.GetItemData(item));
    if (record == nullptr || record->m_itemClass != CTreeItemData::kEntity) continue;
    tree.SelectItem(item, TRUE);
    any = true;
  }
  return any;
}

// A list of exclusions: a value type not named here is accepted, so a new type that cannot be
// drawn as a curve has to be added.
bool CMarloCurveEditorTreeDlg::AcceptsPropertyValueType(int valueType) const {
  switch (valueType) {
    case 0:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
      return false;
    default:
      return true;
  }
}

void CMarloCurveEditorTreeDlg::OnTreeSelectionChanged() { m_window->MarkCurvesDirty(); }

// Appends to ids without emptying it, so earlier entries stay; without an active document nothing
// is added.
void CMarloCurveEditorTreeDlg::CollectEntities(XG_SimpleArray<GUID>& ids, int kind) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  Marlo2SDK::CMarloDocument document;
  XG_SimpleArray<GUID> animated;
  switch (kind) {
    case CMarloEntity::Object:
      document.AnimatedEntities(CMarloEntity::Object, animated);
      for (int i = 0; i < animated.Count(); ++i) {
        const COrvexObject* object = doc->LookupObject(animated[i]);
        // An animated id may have no object in the active document; the null test must come before
        // the selection test.
        if (object == nullptr || object->IsSelected() == 0) continue;
        Marlo2SDK::CMarloSmartObject smart(object);
        if (HasKeyframes(smart)) ids.Append(animated[i]);
      }
      break;
    case CMarloEntity::View:
      // Adds at most one id, that of the active view's main viewport; other animated views are not
      // listed.
      if (const COrvexView* view = OrvexApp().ActiveView()) {
        Marlo2SDK::CMarloView marloView(view);
        if (marloView.IsAnimated() && HasKeyframes(marloView))
          ids.Append(view->MainViewport().ViewportId());
      }
      break;
    case CMarloEntity::Layer:
      document.AnimatedEntities(CMarloEntity::Layer, animated);
      for (int i = 0; i < animated.Count(); ++i) {
        // Layers are listed whether selected or not, unlike objects and lights.
        if (HasKeyframes(animated[i], CMarloEntity::Layer)) ids.Append(animated[i]);
      }
      break;
    case CMarloEntity::Document:
      if (HasKeyframes(document)) ids.Append(document.EntityId());
      break;
    case CMarloEntity::Light:
      document.AnimatedEntities(CMarloEntity::Light, animated);
      for (int i = 0; i < animated.Count(); ++i) {
        Marlo2SDK::CMarloLight light(animated[i]);
        if (light.IsSelected() && HasKeyframes(light)) ids.Append(animated[i]);
      }
      break;
    case CMarloEntity::Content: {
      // With the setting off, every animated content with keyframes is listed. With three such
      // contents and one selected, the list gets three ids when it is off and one when it is on.
      const bool selectedOnly = MarloUI().Settings()->RenderContentSelection();
      document.AnimatedEntities(CMarloEntity::Content, animated);
      for (int i = 0; i < animated.Count(); ++i) {
        Marlo2SDK::CMarloContent content(animated[i]);
        if ((!selectedOnly || content.IsSelected()) && HasKeyframes(content))
          ids.Append(animated[i]);
      }
      break;
    }
    default:
      // Named views (3) are never made by id; no other kind is listed.
      break;
  }
}
