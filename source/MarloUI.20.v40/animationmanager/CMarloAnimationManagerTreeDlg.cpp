/*
 * Supplies the ids that the tree build turns into items, choosing their source by the kind asked
 * for.
 */
#include "animationmanager/CMarloAnimationManagerTreeDlg.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <COrvexViewport.h>

#include "CMarloDocument.h"

// Ids are appended to what the array already holds; RebuildTree relies on this to gather objects
// and lights in one array.
void CMarloAnimationManagerTreeDlg::CollectEntities(XG_SimpleArray<GUID>& ids, int kind) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  const Marlo2SDK::CMarloDocument document;
  switch (kind) {
    case Marlo2SDK::CMarloEntity::Document:
      ids.Append(document.EntityId());
      break;
    case Marlo2SDK::CMarloEntity::View: {
      XG_SimpleArray<COrvexView*> views;
      doc->GetViewList(views, true, false);
      for (int i = 0; i < views.Count(); ++i) {
        // A view is listed by its main viewport's id.
        if (views[i] != nullptr) ids.Append(views[i]->MainViewport().ViewportId());
      }
      break;
    }
    default:
      document.AnimatedEntities(static_cast<Marlo2SDK::CMarloEntity::eEntityType>(kind), ids);
      break;
  }
}
