// The timeline window's keyframe and limit marker editing: keyframe drags
// with their live preview, drops, deletions and copies; the markers' menus,
// the move and copy dialog and the hand-over to the keyframe editor; entity
// loop ranges from the limit markers; the document's animation limits.

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexUuidCollection.h>

#include <algorithm>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloEntityHolder.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCMarkerArray.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKWindowHelpers.h"
#include "dialogs/CMarloValueDlgs.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloCommandHelpers.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloAddKeyframeMenu.h"
#include "timeline/CMarloTickMarkerData.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloKeyframes;
using ZVKQvTimeline::CLimitMarker;
using ZVKQvTimeline::CMarker;
using ZVKQvTimeline::CMarkerArray;
using ZVKQvTimeline::CStrip;

namespace {

// Undo record names (UI texts).
enum : UINT {
  kKeyframesText = 4113,
  kDocumentLoopingText = 4123,
  kLoopRangeText = 4124,
};

// Menu texts, the move and copy dialog's texts.
enum : UINT {
  // Text ids only; the ids that the menus return are in the two enums below.
  kDeleteItemText = 4109,
  kMoveItemText = 4110,
  kCopyItemText = 4111,
  kEditorItemText = 4112,
  kLoopItemText = 4125,
  kAnimationLimitsItemText = 4126,
  kLoopingItemText = 4127,
  kMoveCaptionText = 4141,
  kCopyCaptionText = 4142,
  kTickPromptText = 4143,
  kSelectObjectText = 4148,
  kNoNameText = 4149,
};

// The keyframe markers' menu; the objects of its sub-menu follow from 5.
enum : UINT {
  // Items count from 1 because TrackMenu returns 0 for a dismissed menu.
  kDeleteItem = 1,
  kMoveItem = 2,
  kCopyItem = 3,
  kEditorItem = 4,
  // This has to stay the highest id: the object at index i gets 5 + i, so an item numbered above
  // it would clash with an object.
  kFirstObjectItem = 5,
};

// The limit menus.
enum : UINT {
  // Both limit menus share these two ids, and each caller decides what they act on.
  kLoopItem = 1,
  kCommandItem = 2,
};

const wchar_t kMoveHelpTopic[] = L"keyframes.htm#MarloMoveKeyframe_command";
const wchar_t kCopyHelpTopic[] = L"keyframes.htm#MarloCopyKeyframe_command";
const wchar_t kLoopingCommand[] = L"MarloLooping";
const wchar_t kAnimationLimitsCommand[] = L"MarloAnimationLimits";

constexpr DWORD kOwnSource = CMarloTimelineDlg::kOwnSourceOfChange;

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

// The strip's type number is used directly as the entity type, which is needed beside the id to
// open an entity's handle.
CMarloEntity::eEntityType KindOf(const CMarker* marker) {
  return static_cast<CMarloEntity::eEntityType>(marker->Strip()->Type());
}

// A tick marker's data; null for one the user made (a copy's), which lists
// nothing until the next rebuild.
CMarloTickMarkerData* TickDataOf(const CMarker* marker) {
  return static_cast<CMarloTickMarkerData*>(marker->OwnerData());
}

// A keyframe moved onto another keyframe of its entity is merged into that
// one; MoveKeyframe alone would overwrite it.
void MoveOrMerge(IMarloKeyframes& keyframes, int from, int to) {
  // With keyframes at 10 and 20, moving 10 to 20 merges and moving 10 to 15 is a plain move. The
  // test for equal ticks keeps a keyframe from being merged into itself.
  if (from != to && keyframes.Keyframe(to) != nullptr) {
    keyframes.MergeKeyframe(from, to);
  } else {
    keyframes.MoveKeyframe(from, to);
  }
}

// One handle per distinct entity, open while separate handles make the
// changes. An entity writes what all its handles changed when its last
// handle goes, so each entity commits once, when these are released.
class CHeldEntities {
 public:
  CHeldEntities() = default;
  ~CHeldEntities() { Release(); }
  CHeldEntities(const CHeldEntities&) = delete;
  CHeldEntities& operator=(const CHeldEntities&) = delete;

  // Opens a handle for an id not met before; an id that gives no handle is
  // remembered all the same.
  void Hold(const GUID& id, CMarloEntity::eEntityType kind) {
    // An id that is already in the collection ends here, so an entity listed by several markers
    // still gets one handle.
    if (!m_ids.AddUuid(id)) return;
    if (CMarloEntity* entity = Marlo2SDK::Entity(id, kind)) m_handles.Append(entity);
  }
  int Count() const { return m_handles.Count(); }
  CMarloEntity* operator[](int index) const { return m_handles[index]; }
  // Deletes the handles (each last one commits its entity).
  void Release() {
    // Emptying both lists lets Release run again without deleting twice, which matters because the
    // destructor calls it after callers have already done so.
    for (int i = 0; i < m_handles.Count(); ++i) delete m_handles[i];
    m_handles.Empty();
    m_ids.Empty();
  }

 private:
  COrvexUuidCollection m_ids;
  XG_SimpleArray<CMarloEntity*> m_handles;
};

// A separate handle of the entity, tagged as the window's own change, that
// commits (or hands its change to a held handle) when it goes.
class CEditHandle {
 public:
  CEditHandle(const GUID& id, CMarloEntity::eEntityType kind)
      : m_entity(Marlo2SDK::Entity(id, kind)) {}
  ~CEditHandle() { delete m_entity; }
  CEditHandle(const CEditHandle&) = delete;
  CEditHandle& operator=(const CEditHandle&) = delete;

  // Null when the entity is gone; tagged 128 otherwise.
  IMarloKeyframes* Keyframes() {
    IMarloKeyframes* keyframes = m_entity != nullptr ? m_entity->Keyframes() : nullptr;
    // The tag is set before the caller gets the keyframes, so it is in place for whatever the
    // caller changes through them.
    if (keyframes != nullptr) m_entity->SetSourceOfChange(kOwnSource);
    return keyframes;
  }
  Marlo2SDK::IMarloProperties* Properties() {
    Marlo2SDK::IMarloProperties* properties =
        m_entity != nullptr ? m_entity->Properties() : nullptr;
    if (properties != nullptr) m_entity->SetSourceOfChange(kOwnSource);
    return properties;
  }

 private:
  CMarloEntity* m_entity;
};

void RefreshScene() {
  CMarloDocument document;
  document.RefreshScene();
}

// A pop-up menu at the cursor, owned by the window; the id picked, 0 when
// dismissed.
UINT TrackMenu(CMenu& menu, CWnd* owner) {
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  // TPM_RETURNCMD makes the call return the picked id, and TPM_NONOTIFY keeps the owner from
  // getting menu messages, so the choice is handled by the caller alone.
  return static_cast<UINT>(
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, owner));
}

// The two limit menus: the looping item, checked while what it switches
// loops, and a command item, the last the default.
void BuildLimitMenu(CMenu& menu, UINT commandText, bool looping) {
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | (looping ? MF_CHECKED : MF_UNCHECKED), kLoopItem,
                  Text(kLoopItemText).AsWide());
  menu.AppendMenu(MF_STRING, kCommandItem, Text(commandText).AsWide());
  menu.SetDefaultItem(kCommandItem);
}

}  // namespace

// ---- Keyframe drags

const XG_SimpleArray<CMarker*>& CMarloTimelineDlg::WalkOrder(const CMarkerArray& markers,
                                                             int offset) {
  // The one member array is refilled on each call, so the returned reference shows the latest
  // order only; a second call changes what an earlier caller still holds.
  m_walkOrder.Empty();
  for (int i = 0; i < markers.Count(); ++i) m_walkOrder.Append(markers[i]);
  // Markers at 10 and 20 moved by 10 go as 20 to 30, then 10 to 20. The other way round, the first
  // keyframe would land on 20 and merge with one that was about to leave.
  m_walkOrder.QuickSort(&CMarloTimeline::CompareMarkersByTickDescending);
  // To the left the smallest tick goes first.
  if (offset < 0) std::reverse(m_walkOrder.Array(), m_walkOrder.Array() + m_walkOrder.Count());
  return m_walkOrder;
}

void CMarloTimelineDlg::DiscardDragEntities() {
  for (int bucket = 0; bucket < CMarloUuidMap::kBucketCount; ++bucket) {
    for (const CMarloUuidMap::Node* node = m_dragEntities.Head(bucket); node != nullptr;
         node = node->next) {
      auto* entity = static_cast<CMarloEntity*>(node->value);
      // The undo has to come before the delete, because deleting an entity's last handle commits
      // what it changed.
      entity->UndoModification();
      delete entity;
    }
  }
  // Until this call the nodes still hold pointers to the deleted handles.
  m_dragEntities.RemoveAll();
}

// Opens one handle for each entity the markers list and keeps it in m_dragEntities across the
// whole drag. MoveDraggedKeyframes changes entities through these handles alone, which is why its
// moves can be undone together at the end.
void CMarloTimelineDlg::BeginKeyframeDrag(const CMarkerArray& markers) {
  BeginTransaction(kKeyframesText);
  m_transactionDocument->DocumentProperties()->SetPreviewMode(true);
  m_transactionDocument->SetSourceOfChange(kOwnSource);
  for (int i = 0; i < markers.Count(); ++i) {
    CMarloTickMarkerData* data = TickDataOf(markers[i]);
    // A marker without data lists no entities, so it has nothing to drag.
    if (data == nullptr) continue;
    // The live position starts at the marker's own tick and is then advanced by each drag step,
    // while Tick() goes on giving the tick from before the drag.
    data->m_lastAppliedTick = markers[i]->Tick();
    const CMarloEntity::eEntityType kind = KindOf(markers[i]);
    for (int k = 0; k < data->m_entityIds.Count(); ++k) {
      const GUID& id = data->m_entityIds[k];
      // An entity with keyframes under several dragged markers shares one handle, so its moves add
      // up in one place.
      if (m_dragEntities.Find(id) != nullptr) continue;
      if (CMarloEntity* entity = Marlo2SDK::Entity(id, kind)) m_dragEntities.SetAt(id, entity);
    }
  }
}

// Applies only the distance covered since the previous step. The position is cut to a whole tick:
// with 15 applied last and a drag position of 17.8, the keyframes move from 15 to 17, and a
// position of 17.9 in the next step moves nothing.
void CMarloTimelineDlg::MoveDraggedKeyframes(const CMarkerArray& markers) {
  // Every marker moves by the same whole number of ticks.
  int offset = 0;
  // The search ends at the first marker that has moved; its offset serves for the sign that picks
  // the walking order, while each marker's own ticks are worked out below.
  for (int i = 0; i < markers.Count() && offset == 0; ++i) {
    if (const CMarloTickMarkerData* data = TickDataOf(markers[i]))
      offset = static_cast<int>(markers[i]->DragPosition()) - data->m_lastAppliedTick;
  }
  if (offset != 0) {
    const XG_SimpleArray<CMarker*>& order = WalkOrder(markers, offset);
    for (int i = 0; i < order.Count(); ++i) {
      CMarloTickMarkerData* data = TickDataOf(order[i]);
      if (data == nullptr) continue;
      const int from = data->m_lastAppliedTick;
      const int to = static_cast<int>(order[i]->DragPosition());
      if (from == to) continue;
      for (int k = 0; k < data->m_entityIds.Count(); ++k) {
        auto* entity = static_cast<CMarloEntity*>(m_dragEntities.Lookup(data->m_entityIds[k]));
        // Null for an id that gave no handle when the drag began.
        if (entity == nullptr) continue;
        if (IMarloKeyframes* keyframes = entity->Keyframes()) MoveOrMerge(*keyframes, from, to);
        entity->SetSourceOfChange(kOwnSource);
      }
      // The next step has to start from where the keyframes now are. Left at the old tick, it
      // would look for them at a place they have already gone from.
      data->m_lastAppliedTick = to;
    }
  }
  // This runs even when no whole tick was crossed, so each drag step refreshes the scene while a
  // transaction is open.
  if (m_transactionDocument != nullptr) {
    m_transactionDocument->HosePreviewCache();
    m_transactionDocument->RefreshScene();
  }
  ZVKPumpPaintMessages();
}

// Undoes the live preview, then makes each move once from the original tick to the drop tick. The
// undo matters for more than the ticks: a live step may have merged a dragged keyframe into one it
// was only passing over, and that has to be taken back before the final move.
void CMarloTimelineDlg::DropDraggedKeyframes(const CMarkerArray& markers) {
  // The live moves go; the final ones are made once from the old ticks.
  for (int bucket = 0; bucket < CMarloUuidMap::kBucketCount; ++bucket) {
    for (const CMarloUuidMap::Node* node = m_dragEntities.Head(bucket); node != nullptr;
         node = node->next)
      static_cast<CMarloEntity*>(node->value)->UndoModification();
  }
  int offset = 0;
  for (int i = 0; i < markers.Count() && offset == 0; ++i)
    offset = markers[i]->DrawnTick() - markers[i]->Tick();
  CMarloKeyframeSelectionStorage& selection = *MarloUI().KeyframeSelectionStorage();
  const XG_SimpleArray<CMarker*>& order = WalkOrder(markers, offset);
  for (int i = 0; i < order.Count(); ++i) {
    const CMarloTickMarkerData* data = TickDataOf(order[i]);
    // Tick() is right here and m_lastAppliedTick is not, because the undo above has put the
    // keyframes back at their original ticks.
    const int from = order[i]->Tick();
    const int to = order[i]->DrawnTick();
    if (data == nullptr || from == to) continue;
    for (int k = 0; k < data->m_entityIds.Count(); ++k) {
      const GUID& id = data->m_entityIds[k];
      auto* entity = static_cast<CMarloEntity*>(m_dragEntities.Lookup(id));
      if (entity == nullptr) continue;
      if (IMarloKeyframes* keyframes = entity->Keyframes()) MoveOrMerge(*keyframes, from, to);
      // The selection follows the keyframe, and the walking order matters here too. For 10 and 20
      // moved by 10, tick 20 is deselected and 30 selected, then 10 deselected and 20 selected. In
      // the reverse order the newly selected 20 would be deselected again.
      selection.Select(id, from, false);
      selection.Select(id, to, true);
      entity->SetSourceOfChange(kOwnSource);
    }
  }
  // Each handle is its entity's last: deleting it commits the entity once.
  for (int bucket = 0; bucket < CMarloUuidMap::kBucketCount; ++bucket) {
    for (const CMarloUuidMap::Node* node = m_dragEntities.Head(bucket); node != nullptr;
         node = node->next)
      delete static_cast<CMarloEntity*>(node->value);
  }
  // The map has to be emptied before the next lookup, since its nodes point to handles that were
  // just deleted.
  m_dragEntities.RemoveAll();
  if (m_transactionDocument != nullptr) {
    // Preview mode ends only after the entities have been committed, and before EndTransaction
    // commits the document handle that carries the setting.
    m_transactionDocument->DocumentProperties()->SetPreviewMode(false);
    m_transactionDocument->RefreshScene();
  }
  EndTransaction();
}

void CMarloTimelineDlg::DeleteMarkedKeyframes(const CMarkerArray& markers) {
  // A drag's live moves have to go first: the deletions below use Tick(), where the keyframes
  // stand only once those moves are undone. Outside a drag the map is empty and this does nothing.
  DiscardDragEntities();
  // In a drag the transaction is already open and is carried on; otherwise a new one begins here.
  BeginTransaction(kKeyframesText);
  {
    // The block ends the held handles' life before EndTransaction closes the undo record, so the
    // entities' commits fall inside it.
    CHeldEntities held;
    for (int i = 0; i < markers.Count(); ++i) {
      const CMarloTickMarkerData* data = TickDataOf(markers[i]);
      if (data == nullptr) continue;
      const CMarloEntity::eEntityType kind = KindOf(markers[i]);
      for (int k = 0; k < data->m_entityIds.Count(); ++k) {
        const GUID& id = data->m_entityIds[k];
        // The lasting handle has to be opened before the short-lived one below. Otherwise that one
        // would be the entity's last when it goes, and an entity with three deleted keyframes
        // would commit three times.
        held.Hold(id, kind);
        CEditHandle entity(id, kind);
        if (IMarloKeyframes* keyframes = entity.Keyframes())
          keyframes->DeleteKeyframe(markers[i]->Tick());
      }
    }
  }
  m_transactionDocument->DocumentProperties()->SetPreviewMode(false);
  m_transactionDocument->RefreshScene();
  EndTransaction();
}

void CMarloTimelineDlg::CopyMarkedKeyframes(const CMarkerArray& sources,
                                            const CMarkerArray& targets) {
  struct Pair {
    const CMarker* source;
    const CMarker* target;
  };
  std::vector<Pair> pairs;
  // Markers are paired by index, so any left over in the longer array are ignored.
  const int count = std::min(sources.Count(), targets.Count());
  for (int i = 0; i < count; ++i) {
    // A source without data names no entities to copy for; dropping such pairs here lets the loop
    // below use the data unchecked.
    if (sources[i] != nullptr && targets[i] != nullptr && TickDataOf(sources[i]) != nullptr)
      pairs.push_back({sources[i], targets[i]});
  }
  // Walked as moves are: a keyframe is read at its drop tick before another
  // copy lands there.
  const int offset = pairs.empty() ? 0 : pairs[0].target->Tick() - pairs[0].source->Tick();
  // With sources 10 and 20 and targets 20 and 30, the copy from 20 to 30 comes before the one from
  // 10 to 20. In the other order, tick 30 would receive the keyframe just copied from 10.
  std::stable_sort(pairs.begin(), pairs.end(), [offset](const Pair& a, const Pair& b) {
    return offset < 0 ? a.source->Tick() < b.source->Tick() : a.source->Tick() > b.source->Tick();
  });

  // The record is declared outside the block, so it is still open when the held handles commit.
  CMarloUndoRecordScope record(kKeyframesText);
  {
    CHeldEntities held;
    for (const Pair& pair : pairs) {
      const CMarloTickMarkerData* data = TickDataOf(pair.source);
      const CMarloEntity::eEntityType kind = KindOf(pair.source);
      for (int k = 0; k < data->m_entityIds.Count(); ++k) {
        const GUID& id = data->m_entityIds[k];
        held.Hold(id, kind);
        CEditHandle entity(id, kind);
        if (IMarloKeyframes* keyframes = entity.Keyframes())
          keyframes->CopyKeyframe(pair.source->Tick(), pair.target->Tick());
      }
    }
  }
  RefreshScene();
}

// ---- The keyframe markers' menu and the keyframe editor

void CMarloTimelineDlg::ShowKeyframeMarkerMenu(const CMarkerArray& markers) {
  // One handle per distinct entity, in the order met: the objects the
  // sub-menu offers, and held open while the menu's work is done.
  CHeldEntities held;
  for (int i = 0; i < markers.Count(); ++i) {
    const CMarloEntityIdList* ids = CMarloTimeline::EntityIdsOf(markers[i]);
    if (ids == nullptr) continue;
    for (int k = 0; k < ids->Count(); ++k) held.Hold((*ids)[k], KindOf(markers[i]));
  }

  CMenu menu;
  menu.CreatePopupMenu();
  // The objects are offered for a single marker only. Each item's id is its index in held plus 5,
  // so held must not change between building the menu and reading the choice.
  if (markers.Count() == 1 && KindOf(markers[0]) == CMarloEntity::Object && held.Count() > 0) {
    CMenu objects;
    objects.CreatePopupMenu();
    for (int i = 0; i < held.Count(); ++i) {
      const CZVKString name = held[i]->Name();
      objects.AppendMenu(MF_STRING, kFirstObjectItem + i,
                         name.Length() > 0 ? name.AsWide() : Text(kNoNameText).AsWide());
    }
    // Detach hands the pop-up over to the parent menu, which destroys it with itself. Without it,
    // the CMenu going out of scope would destroy the pop-up while the parent still refers to it.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(objects.Detach()),
                    Text(kSelectObjectText).AsWide());
    menu.AppendMenu(MF_SEPARATOR);
  }
  menu.AppendMenu(MF_STRING, kDeleteItem, Text(kDeleteItemText).AsWide());
  menu.AppendMenu(MF_STRING, kMoveItem, Text(kMoveItemText).AsWide());
  menu.AppendMenu(MF_STRING, kCopyItem, Text(kCopyItemText).AsWide());
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kEditorItem, Text(kEditorItemText).AsWide());
  menu.SetDefaultItem(kEditorItem);
  const UINT chosen = TrackMenu(menu, this);

  // A dismissed menu has changed nothing, so the scene needs no refresh; the handles go with held.
  if (chosen == 0) return;
  if (chosen == kDeleteItem) {
    // Handles still open here would put off the commits past the end of the transaction that
    // DeleteMarkedKeyframes runs, so they go first.
    held.Release();
    DeleteMarkedKeyframes(markers);
    return;
  }
  if (chosen == kMoveItem || chosen == kCopyItem) {
    const bool move = chosen == kMoveItem;
    // The record also takes the held entities' commits.
    CMarloUndoRecordScope record(kKeyframesText);
    const bool single = markers.Count() == 1;
    // One marker: the tick itself, up to the displayed end. Several: an
    // offset, unlimited (equal limits mean none).
    const int shown = single ? markers[0]->Tick() : 0;
    const int maximum = single ? m_timeline->DisplayEndInt() : 0;
    int value = 0;
    const bool entered =
        MarloAskTimelineNumber(this, move ? kMoveCaptionText : kCopyCaptionText, kTickPromptText,
                               move ? kMoveHelpTopic : kCopyHelpTopic, shown, 0, maximum, value);
    if (entered) {
      // The offset is needed for its sign, to choose the walking order. A single marker at 10 with
      // 25 entered gives 15; for several markers the number entered is the offset itself.
      const int offset = single ? value - markers[0]->Tick() : value;
      const XG_SimpleArray<CMarker*>& order = WalkOrder(markers, offset);
      for (int i = 0; i < order.Count(); ++i) {
        const CMarloEntityIdList* ids = CMarloTimeline::EntityIdsOf(order[i]);
        if (ids == nullptr) continue;
        const int from = order[i]->Tick();
        // Ticks stop at 0: an offset of -10 takes markers at 5 and 20 to 0 and 10. Two markers can
        // both end at 0 this way, and in a move the second is then merged into the first.
        const int to = std::max(0, single ? value : from + value);
        for (int k = 0; k < ids->Count(); ++k) {
          CEditHandle entity((*ids)[k], KindOf(order[i]));
          IMarloKeyframes* keyframes = entity.Keyframes();
          if (keyframes == nullptr) continue;
          if (move) {
            MoveOrMerge(*keyframes, from, to);
          } else {
            keyframes->CopyKeyframe(from, to);
          }
        }
      }
    }
    // This call is needed although held releases itself later: record was declared after held and
    // is destroyed at the end of this branch, so the commits have to happen now to be part of it.
    held.Release();
  } else if (chosen == kEditorItem) {
    OpenMarkersInKeyframeEditor(markers);
  } else if (chosen >= kFirstObjectItem &&
             chosen < kFirstObjectItem + static_cast<UINT>(held.Count())) {
    // The object is looked up anew by its entity's id, and nothing is selected if it is not found.
    if (const COrvexObject* object =
            LookupObjectById(held[chosen - kFirstObjectItem]->EntityId())) {
      COrvexDoc* doc = object->Document();
      if (doc != nullptr) {
        doc->UnselectAll();
        object->Select(true);
        doc->DeferredRedraw();
      }
    }
  }
  // After a move or copy the handles are already gone and this does nothing; on the other paths it
  // closes them before the scene is refreshed.
  held.Release();
  RefreshScene();
}

void CMarloTimelineDlg::OpenMarkersInKeyframeEditor(const CMarkerArray& markers) {
  using CData = CMarloKeyframeEditorDlg::CData;
  // Gathers the ticks by entity instead of by marker: an entity listed under markers at 10 and 20
  // gets one record holding both ticks.
  CMarloUuidMap records;
  for (int i = 0; i < markers.Count(); ++i) {
    const CMarloEntityIdList* ids = CMarloTimeline::EntityIdsOf(markers[i]);
    if (ids == nullptr) continue;
    for (int k = 0; k < ids->Count(); ++k) {
      auto* record = static_cast<CData*>(records.Lookup((*ids)[k]));
      if (record == nullptr) {
        record = new CData;
        record->m_entityId = (*ids)[k];
        // The type is taken from the first marker that lists the entity.
        record->m_entityType = static_cast<std::uint32_t>(KindOf(markers[i]));
        records.SetAt((*ids)[k], record);
      }
      record->m_ticks.Append(markers[i]->Tick());
    }
  }
  XG_SimpleArray<const CData*> items;
  // The records come out in bucket order, which need not be the order of the markers.
  for (int bucket = 0; bucket < CMarloUuidMap::kBucketCount; ++bucket) {
    for (const CMarloUuidMap::Node* node = records.Head(bucket); node != nullptr; node = node->next)
      items.Append(static_cast<const CData*>(node->value));
  }
  if (CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg()) {
    if (items.Count() > 0) {
      editor->ShowKeyframes(items);
    } else {
      editor->ShowWindow(SW_SHOW);
    }
  }
  // The records belong to this method and are freed on every path, also when there is no editor,
  // so their pointers are valid only during the ShowKeyframes call.
  for (int i = 0; i < items.Count(); ++i) delete items[i];
}

// ---- Entity loop ranges

void CMarloTimelineDlg::SetEntityLimitTicks(const CMarkerArray& markers) {
  CMarloUndoRecordScope record(kLoopRangeText);
  {
    // Keeps an entity's handle open across the markers, so that one whose start and stop both
    // change commits once, before the scene is refreshed.
    CHeldEntities held;
    for (int i = 0; i < markers.Count(); ++i) {
      // The array may hold other kinds of marker; those are passed over.
      const auto* limit = dynamic_cast<const CLimitMarker*>(markers[i]);
      if (limit == nullptr) continue;
      // The entity ids are read from the strip's start marker whichever side was moved, so a stop
      // marker finds its entities there too.
      const CMarloEntityIdList* ids =
          CMarloTimeline::EntityIdsOf(limit->Strip()->StartLimitMarker());
      if (ids == nullptr) continue;
      const CMarloEntity::eEntityType kind = KindOf(limit);
      for (int k = 0; k < ids->Count(); ++k) {
        held.Hold((*ids)[k], kind);
        CEditHandle entity((*ids)[k], kind);
        Marlo2SDK::IMarloProperties* properties = entity.Properties();
        if (properties == nullptr) continue;
        // Any side other than the start is written as the stop. DrawnTick is the tick where the
        // marker is shown.
        if (limit->Side() == CLimitMarker::kStart) {
          properties->SetLoopStartTick(limit->DrawnTick());
        } else {
          properties->SetLoopStopTick(limit->DrawnTick());
        }
      }
    }
  }
  RefreshScene();
}

bool CMarloTimelineDlg::LimitMarkersLoop(const CMarkerArray& markers) const {
  // Counts the looping entities so that an empty list is told apart from one where all loop. The
  // first entity that does not loop settles the answer as false; those without properties are left
  // out of the count.
  int looping = 0;
  for (int i = 0; i < markers.Count(); ++i) {
    // The strip is looked up again in the control by its id, and a marker whose strip is not found
    // there is skipped.
    const CStrip* strip = m_timeline->FindStrip(markers[i]->Strip()->Uuid());
    const CMarloEntityIdList* ids =
        strip != nullptr ? CMarloTimeline::EntityIdsOf(strip->StartLimitMarker()) : nullptr;
    if (ids == nullptr) continue;
    const auto kind = static_cast<CMarloEntity::eEntityType>(strip->Type());
    for (int k = 0; k < ids->Count(); ++k) {
      const Marlo2SDK::CMarloEntityHolder entity((*ids)[k], kind);
      const Marlo2SDK::IMarloProperties* properties = entity ? entity->Properties() : nullptr;
      if (properties == nullptr) continue;
      if (!properties->LoopEnabled()) return false;
      ++looping;
    }
  }
  return looping > 0;
}

void CMarloTimelineDlg::MakeLimitMarkerMenu(CMenu& menu, const CMarkerArray& markers) const {
  BuildLimitMenu(menu, kLoopingItemText, LimitMarkersLoop(markers));
}

void CMarloTimelineDlg::MakeAnimationLimitsMenu(CMenu& menu) const {
  CMarloDocument document;
  BuildLimitMenu(menu, kAnimationLimitsItemText, document.Properties()->LoopEnabled());
}

void CMarloTimelineDlg::ShowLimitMarkerMenu(const CMarkerArray& markers) {
  if (markers.Count() == 0) return;
  CMenu menu;
  MakeLimitMarkerMenu(menu, markers);
  const UINT chosen = TrackMenu(menu, this);
  if (chosen == kCommandItem) {
    RunLoopingCommand();
    return;
  }
  if (chosen != kLoopItem) return;
  // The record is opened only after the choice is known, so a dismissed menu opens none.
  CMarloUndoRecordScope record(kLoopRangeText);
  XG_SimpleArray<const CStrip*> strips;
  for (int i = 0; i < markers.Count(); ++i) {
    const CStrip* strip = m_timeline->FindStrip(markers[i]->Strip()->Uuid());
    if (strip == nullptr) continue;
    bool seen = false;
    // The start and stop markers of one strip lead to the same strip, and this keeps its entities
    // from being handled twice.
    for (int s = 0; s < strips.Count() && !seen; ++s) seen = strips[s] == strip;
    if (seen) continue;
    strips.Append(strip);
    const CMarloEntityIdList* ids = CMarloTimeline::EntityIdsOf(strip->StartLimitMarker());
    if (ids == nullptr) continue;
    const auto kind = static_cast<CMarloEntity::eEntityType>(strip->Type());
    for (int k = 0; k < ids->Count(); ++k) {
      CEditHandle entity((*ids)[k], kind);
      if (Marlo2SDK::IMarloProperties* properties = entity.Properties())
        properties->SetLoopEnabled(false);
    }
  }
}

void CMarloTimelineDlg::RunLoopingCommand() {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // The outer record gathers what the command changes under the loop range name.
  // RunAnimationLimitsCommand opens no such record of its own.
  CMarloUndoRecordScope record(*doc, kLoopRangeText);
  RunCommandByEnglishName(kLoopingCommand, COrvexCommandContext(doc));
}

// ---- The animation limits

void CMarloTimelineDlg::SetAnimationLimitTick(int which, int tick) {
  // The counter stays raised until the block below has closed both the document handle and the
  // undo record, so that notifications sent as they close still count as the window's own echo.
  ++m_reentrance;
  {
    // The record comes before the document handle because locals are destroyed in reverse order:
    // the handle goes first, while the record is still open.
    CMarloUndoRecordScope record(kLoopRangeText);
    CMarloDocument document;
    document.SetSourceOfChange(kOwnSource);
    Marlo2SDK::IMarloAnimationProperties* limits =
        document.DocumentProperties()->AnimationProperties();
    if (which == 0) limits->SetStartTick(tick);
    if (which == 1) limits->SetStopTick(tick);
    document.RefreshScene();
  }
  --m_reentrance;
}

void CMarloTimelineDlg::RunAnimationLimitsCommand() {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  RunCommandByEnglishName(kAnimationLimitsCommand, COrvexCommandContext(doc));
}

void CMarloTimelineDlg::ShowAnimationLimitsMenu() {
  CMenu menu;
  MakeAnimationLimitsMenu(menu);
  const UINT chosen = TrackMenu(menu, this);
  if (chosen == kCommandItem) {
    RunAnimationLimitsCommand();
    return;
  }
  if (chosen != kLoopItem) return;
  // Declared before the document handle so that it outlasts it and takes in the change.
  CMarloUndoRecordScope record(kDocumentLoopingText);
  CMarloDocument document;
  document.SetSourceOfChange(kOwnSource);
  Marlo2SDK::IMarloProperties* properties = document.Properties();
  // The new value comes from the document as it is now, not from the check mark shown in the menu.
  properties->SetLoopEnabled(!properties->LoopEnabled());
}
