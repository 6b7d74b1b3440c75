// The keyframe editor's selection and sections: the records from the tree's
// selected rows and the strip's selected ticks, the section stack they call
// for, the memory of which sections were expanded, and the entities marked
// in the tree for their selected keyframes.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <CQvVukExpandingSection.h>
#include <CQvVukExpandingSectionHolder.h>
#include <IQvVukAutomaticUI.h>


#include "CMarloAnimatableProperty.h"
#include "CMarloEntityHolder.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "ZVKQvTimelineCMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "keyframeeditor/CMarloEntityConstraintsSection.h"
#include "keyframeeditor/CMarloEntityParamSection.h"
#include "keyframeeditor/CMarloEntityParamSectionButtonHandler.h"
#include "keyframeeditor/CMarloKeyframeDisplayCtrl.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"
#include "keyframeeditor/CMarloKfeGeneralSection.h"
#include "keyframeeditor/CMarloKfp3dPointTweeningSection.h"
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"
#include "keyframeeditor/CMarloKfpExpSection.h"
#include "keyframeeditor/CMarloKfpWeightSection.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;
using List = CMarloKeyframeEditorSectionList;
using TreeItem = CMarloEntityTreeDlg::CTreeItemData;

int CMarloKeyframeEditorDlg::CommonTweeningType(const XG_SimpleArray<GUID>& parameterIds,
                                                const XG_SimpleArray<GUID>& constraintIds) {
  return List::CommonTweeningType(parameterIds, constraintIds);
}

// ---- Records

void CMarloKeyframeEditorDlg::DeleteRecords() {
  // The array holds raw pointers made with new in RebuildRecords, so the records must be deleted
  // before Empty drops the pointers.
  for (int i = 0; i < m_records.Count(); ++i) delete m_records[i];
  m_records.Empty();
}

// Fills m_records from the tree's selected rows first and the strip's selected ticks second. It
// appends without emptying the array, so DeleteRecords has to run before it; otherwise the indexes
// used below would reach the old records. With no active document the array is left as it was.
void CMarloKeyframeEditorDlg::RebuildRecords() {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // One record per kind is made even if nothing of that kind is selected. The order matters,
  // because KindIndex is used below as the index into this array.
  for (int kind : CMarloKeyframeEditorData::kKindOrder)
    m_records.Append(new CMarloKeyframeEditorData(kind));

  XG_SimpleArray<TreeItem*> items;
  if (m_treePane != nullptr) m_treePane->CollectSelectedItemData(items);
  for (int i = 0; i < items.Count(); ++i) {
    const TreeItem& item = *items[i];
    // Rows without an entity id, of a kind that has no record, or whose entity can't be found are
    // skipped before any record is touched.
    if (item.m_entityId == GUID()) continue;
    const int index = CMarloKeyframeEditorData::KindIndex(item.m_entityKind);
    if (index < 0) continue;
    const Marlo2SDK::CMarloEntityHolder entity(
        item.m_entityId, static_cast<CMarloEntity::eEntityType>(item.m_entityKind));
    if (!entity) continue;
    CMarloKeyframeEditorData& record = *m_records[index];
    // The owning entity is added for property and constraint rows too, so a record with parameters
    // or constraints also has an entity, which Decide requires before it looks at the record.
    record.AddEntityId(item.m_entityId, true);
    if (item.m_subKind == TreeItem::kPropertyRow) {
      // Built-in and registered parameters are kept apart because each group gets its own section.
      // A property from another source adds only its entity.
      switch (CMarloAnimatableProperty(item.m_subId).ParamSource()) {
        case CMarloAnimatableProperty::BuiltIn:
          record.AddParameterId(item.m_subId, true);
          break;
        case CMarloAnimatableProperty::Registered:
          record.AddRegisteredParameterId(item.m_subId, true);
          break;
        default:
          break;
      }
    } else if (item.m_subKind == TreeItem::kConstraintRow) {
      Marlo2SDK::IMarloConstraints* constraints = entity->Constraints();
      const Marlo2SDK::IMarloConstraint* constraint =
          constraints != nullptr ? constraints->FindConstraint(item.m_subId) : nullptr;
      // A constraint whose target left the document edits nothing.
      if (constraint != nullptr && LookupLiveObject(*doc, constraint->Target()) != nullptr)
        record.AddConstraintId(item.m_subId, true);
    }
  }

  // Without a strip the records keep their entities and parameters but have no ticks, so Decide
  // offers no parameter or weight section for them.
  if (m_keyframeDisplay == nullptr) return;
  XG_SimpleArray<int> ticks;
  for (int i = 0; i < m_records.Count(); ++i) {
    ticks.Empty();
    // Ticks are asked for by the record's kind, not by its entities, so a record with no selected
    // entity can still receive some.
    m_keyframeDisplay->GetSelectedTicks(m_records[i]->EntityType(), ticks);
    for (int t = 0; t < ticks.Count(); ++t) m_records[i]->AddTick(ticks[t], false);
  }
}

// ---- The strip

void CMarloKeyframeEditorDlg::RebuildKeyframeDisplay() {
  // The markers of every kind are rebuilt before the stored keyframe selection is applied, since
  // that selection has to land on the new markers. RDW_UPDATENOW then paints the strip before this
  // method returns.
  if (m_keyframeDisplay == nullptr) return;
  for (int kind : CMarloKeyframeEditorData::kKindOrder) m_keyframeDisplay->RebuildStripMarkers(kind);
  m_keyframeDisplay->SelectMarkersOfKeyframeSelection(*MarloUI().KeyframeSelectionStorage());
  m_keyframeDisplay->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Adds the entities behind the selected tick markers of every strip to m_markedEntities. Earlier
// entries stay, so a caller wanting a fresh set must empty the map first.
void CMarloKeyframeEditorDlg::CollectMarkedEntities() {
  if (m_keyframeDisplay == nullptr) return;
  ZVKQvTimeline::CMarkerArray markers;
  for (int s = 0; s < m_keyframeDisplay->StripCount(); ++s) {
    markers.Empty();
    m_keyframeDisplay->GetStrip(s)->GetMarkers(ZVKQvTimeline::kFilterSelected, markers,
                                               ZVKQvTimeline::kTickMarkers);
    for (int m = 0; m < markers.Count(); ++m) {
      const CMarloEntityIdList* ids = CMarloTimeline::EntityIdsOf(markers[m]);
      if (ids == nullptr) continue;
      for (int i = 0; i < ids->Count(); ++i) {
        // Being in the map is what marks an entity; the stored 0 carries no meaning, and
        // IsMarkedEntity only tests for the key.
        if (m_markedEntities.Find((*ids)[i]) == nullptr) m_markedEntities.SetAt((*ids)[i], 0);
      }
    }
  }
}

bool CMarloKeyframeEditorDlg::IsMarkedEntity(const GUID& id) const {
  return m_markedEntities.Find(id) != nullptr;
}

// ---- Sections

void CMarloKeyframeEditorDlg::ClearSections() {
  CQvVukExpandingSectionHolder* holder = SectionHolder();
  if (holder == nullptr) return;
  // Redraw stays off when this method returns, even if there was nothing to remove.
  // RebuildSections turns it back on; another caller has to do so itself.
  SendMessage(WM_SETREDRAW, FALSE, 0);
  // Leaving here for an empty stack also keeps the saved current section, which SaveSectionStates
  // would otherwise overwrite.
  if (holder->SectionCount() == 0) return;
  // The states must be read while the sections still exist, so saving comes before removal.
  SaveSectionStates();
  m_sectionUi->EVF(L"RemoveAllSections", nullptr);
}

// Saves and removes the old stack, lets the section list decide on a new one, creates the windows
// in that order and puts the expanded states back. The records must be up to date by now, as they
// are only read here.
void CMarloKeyframeEditorDlg::RebuildSections() {
  CQvVukExpandingSectionHolder* holder = SectionHolder();
  if (holder == nullptr) return;
  ClearSections();

  // Without a tree pane or strip the matching fields keep their false and 0 defaults, so a missing
  // tree pane gives the nothing-selected text if the stack stays empty.
  List::CSelectionState state;
  if (m_treePane != nullptr) {
    const CMarloTreeCtrl& tree = m_treePane->Tree();
    const HTREEITEM root = tree.GetRootItem();
    state.m_rootSelected = root != nullptr && tree.GetItemState(root, TVIS_SELECTED) != 0;
    state.m_anyTreeSelection = tree.GetFirstSelectedItem() != nullptr;
  }
  if (m_keyframeDisplay != nullptr) {
    ZVKQvTimeline::CMarkerArray visible;
    state.m_anyVisibleMarker = m_keyframeDisplay->GetMarkers(ZVKQvTimeline::kFilterVisible,
                                                             visible, ZVKQvTimeline::kTickMarkers);
    state.m_selectedMarkerCount = m_keyframeDisplay->SelectedMarkerCount();
  }
  List list;
  list.Decide(&m_records, state);

  for (int i = 0; i < list.Choices().Count(); ++i) {
    const List::CChoice& choice = list.Choices()[i];
    switch (choice.m_section) {
      case List::kGeneral: {
        auto* general = new CMarloKfeGeneralSection(*this);
        // The handler is the next transport section's; it deletes itself.
        m_sectionUi->EVF(L"SetHeaderButtonHandler",
                         static_cast<IQvVukHeaderButtonHandler*>(
                             new CMarloEntityParamSectionButtonHandler(general)));
        m_sectionUi->AddSection(choice.m_key, general, true);
        break;
      }
      case List::kParameters:
      case List::kRegisteredParameters: {
        // The index is valid because the list was decided from this same array, which doesn't
        // change in between.
        const CMarloKeyframeEditorData& record = *m_records[choice.m_recordIndex];
        const bool registered = choice.m_section == List::kRegisteredParameters;
        auto* parameters = new CMarloEntityParamSection(
            m_sectionUi, record.EntityIds(), record.EntityType(),
            registered ? record.RegisteredParameterIds() : record.ParameterIds(), record.Ticks(),
            MarloUI().LocalizedString(choice.m_captionTextId), registered);
        // The handler has to be set before AddSection, which takes it for the section being added.
        // The cast to the interface comes first because EVF receives an untyped pointer, which
        // can't be adjusted to a base class later.
        m_sectionUi->EVF(L"SetHeaderButtonHandler",
                         static_cast<IQvVukHeaderButtonHandler*>(
                             new CMarloEntityParamSectionButtonHandler(parameters)));
        m_sectionUi->AddSection(choice.m_key, parameters, true);
        break;
      }
      case List::kExpressions:
        m_sectionUi->AddSection(new CMarloKfpExpSection(m_records), true);
        break;
      case List::kWeight:
        m_sectionUi->AddSection(new CMarloKfpWeightSection(m_records), true);
        break;
      case List::kConstraints:
        m_sectionUi->AddSection(new CMarloEntityConstraintsSection(m_records), true);
        break;
      case List::k3dPointTweening:
        m_sectionUi->AddSection(new CMarloKfp3dPointTweeningSection(m_records), true);
        break;
      case List::kDoubleTweening:
        m_sectionUi->AddSection(new CMarloKfpDoubleTweeningSection(m_records), true);
        break;
    }
  }
  if (holder->SectionCount() == 0) {
    // EVF gets a raw pointer into this string, so it is held in a local that lives through the
    // call.
    const CZVKString blank = MarloUI().LocalizedString(List::BlankTextId(state));
    m_sectionUi->EVF(L"SetTextWhenBlank", const_cast<wchar_t*>(blank.AsWide()));
  }
  SendMessage(WM_SETREDRAW, TRUE, 0);
  RestoreSectionStates();
  // Turning redraw on doesn't paint what changed while it was off, so the window and all its
  // children are invalidated here, after the states are restored.
  RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CMarloKeyframeEditorDlg::SaveSectionStates() {
  CQvVukExpandingSectionHolder* holder = SectionHolder();
  if (holder == nullptr) return;
  // IsSavedKey is tested first, so the stack is asked about only 16 keys: 0 to 14 and 110. A
  // section that isn't in the stack keeps the state saved for it earlier.
  for (int key = 0; key <= List::kGeneralKey; ++key) {
    if (!List::IsSavedKey(key) || !m_sectionUi->HasSection(key)) continue;
    m_sectionStatesByKey.SetAt(key, m_sectionUi->IsSectionExpanded(key) ? 1 : 0);
  }
  // This is a position in the stack, not a key or id, so after a rebuild it can refer to a
  // different section.
  m_savedCurrentSection = static_cast<unsigned>(holder->CurrentSection());
  for (const GUID& id : List::kFixedSectionIds) {
    const CQvVukExpandingSection* section = holder->FindSection(id);
    if (section == nullptr) continue;
    m_sectionStatesById.SetAt(id, holder->IsSectionExpanded(holder->SectionIndex(section)) ? 1 : 0);
  }
}

void CMarloKeyframeEditorDlg::RestoreSectionStates() {
  CQvVukExpandingSectionHolder* holder = SectionHolder();
  if (holder == nullptr) return;
  for (int bucket = 0; bucket < CMarloIntByteMap::kBucketCount; ++bucket) {
    for (const auto* node = m_sectionStatesByKey.Head(bucket); node != nullptr; node = node->next) {
      // EVF takes a pointer to non-const data, hence the copy of the node's key.
      int key = node->key;
      const auto* section =
          static_cast<const CQvVukExpandingSection*>(m_sectionUi->EVF(L"GetSection", &key));
      // The maps also remember sections that the new stack lacks; those are passed over and their
      // states stay for a later rebuild.
      if (section != nullptr) holder->ExpandSection(holder->SectionIndex(section), node->value != 0);
    }
  }
  for (int bucket = 0; bucket < CMarloUuidByteMap::kBucketCount; ++bucket) {
    for (const auto* node = m_sectionStatesById.Head(bucket); node != nullptr; node = node->next) {
      const CQvVukExpandingSection* section = holder->FindSection(node->key);
      if (section != nullptr) holder->ExpandSection(holder->SectionIndex(section), node->value != 0);
    }
  }
  // An index past the new stack is refused by the holder and so ignored.
  holder->SetCurrentSection(static_cast<int>(m_savedCurrentSection));
}
