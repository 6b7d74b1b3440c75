/*
 * Turns keyframes into tick markers, and selected markers back into a keyframe selection.
 * RebuildStripMarkers gathers entity handles of one kind and hands them to FillStrip, which merges
 * keyframes at one tick into one marker whose owner data names the entities counted as selected.
 * StoreKeyframeSelection and SelectMarkersOfKeyframeSelection work from those ids, so a strip must
 * be filled before either finds anything in it. Looping ranges take a separate path through
 * UpdateStripLimitMarkers, which hangs a bare id list on the start limit marker. The marker's
 * class alone tells the two owner data types apart.
 */
#include "timeline/CMarloTimeline.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexObject.h>
#include <OrvexSdk.h>

#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiSettings.h"

using Marlo2SDK::CMarloEntity;
using ZVKQvTimeline::CLimitMarker;
using ZVKQvTimeline::CMarker;
using ZVKQvTimeline::CMarkerArray;
using ZVKQvTimeline::CStrip;
using ZVKQvTimeline::CTickMarker;

namespace {

// Stands beside the CMarloEntity values in the strip table and in a switch, so it must differ from
// each of them.
constexpr int kNamedViewKind = 3;

constexpr UINT kShowFrameNumbersText = 4400;
constexpr UINT kSmoothScrubbingText = 4401;

// Each kind's strip. The UUIDs name the strips wherever the product looks
// them up; never change them.
struct StripOfKind {
  // The lookup key; the first match wins, so a second entry for the same kind would never be used.
  int kind;
  GUID uuid;
  // A COLORREF holds blue, green, red from the high byte down: 0x0000FF is red, 0xFF0000 is blue.
  COLORREF color;
  int rowKey;
};

constexpr StripOfKind kStripsOfKinds[] = {
    {CMarloEntity::Object,
     {0xBA3FC7C8, 0x9EC0, 0x4C7E, {0x9A, 0xB2, 0x8B, 0xF9, 0x4F, 0xE6, 0xB6, 0xCD}},
     0x0000FF,
     0},
    {CMarloEntity::View,
     {0x5889EF79, 0xDDFC, 0x4F1A, {0x87, 0x26, 0xC8, 0xC3, 0xF4, 0x4F, 0xA9, 0x8C}},
     0x00FFFF,
     1},
    {kNamedViewKind,
     {0x14A02B6C, 0x36DB, 0x4812, {0x89, 0xEA, 0x40, 0x64, 0x95, 0x21, 0xA8, 0x94}},
     0xFFFFFF,
     2},
    {CMarloEntity::Document,
     {0x8498C969, 0xDDDB, 0x4D9E, {0x8F, 0x34, 0xF2, 0xA1, 0x27, 0x23, 0x46, 0xE7}},
     0x00FF00,
     3},
    {CMarloEntity::Layer,
     {0xEC5FD271, 0x2542, 0x439B, {0xB1, 0xDF, 0xD4, 0xED, 0x50, 0x87, 0x71, 0x4C}},
     0xFF0000,
     4},
    {CMarloEntity::Light,
     {0x1A3B9CE4, 0xA2C4, 0x453F, {0xBB, 0x79, 0xED, 0xA4, 0x3D, 0x4C, 0xFE, 0x0A}},
     0xFFFF00,
     5},
    {CMarloEntity::Content,
     {0x5B0F39BF, 0x4957, 0x4898, {0x93, 0xDD, 0x19, 0xC3, 0xBA, 0xE9, 0x3B, 0x72}},
     0xFF00FF,
     6},
};

// Kinds without an entry share this one.
constexpr StripOfKind kOtherKindStrip = {0, {}, 0x0000FF, -1};

// Returns a reference to static data, so it stays valid. Kind 5, for example, matches no entry and
// gets kOtherKindStrip.
const StripOfKind& StripOf(int kind) {
  for (const StripOfKind& entry : kStripsOfKinds) {
    if (entry.kind == kind) return entry;
  }
  return kOtherKindStrip;
}

// LoadCursorW gives a shared cursor, which must not be destroyed by whoever receives it.
HCURSOR ProductCursor(UINT id) {
  return ::LoadCursorW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(id));
}

// The animated members of the blocks that hold any, as new object handles.
void AppendAnimatedBlockMembers(Marlo2SDK::CMarloDocument& document,
                                CMarloTimeline::EntityArray& entities) {
  // The definitions are looked up in the active document; without one, nothing is appended.
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  XG_SimpleArray<GUID> blocks;
  document.EVF(L"Blocks", &blocks);
  const COrvexInstanceDefinitionTable& table = doc->InstanceDefinitionTable();
  for (int b = 0; b < blocks.Count(); ++b) {
    const COrvexInstanceDefinition* definition =
        table[table.FindInstanceDefinition(blocks[b], true)];
    if (definition == nullptr) continue;  // gone since the core listed it
    XG_SimpleArray<const COrvexObject*> members;
    definition->GetObjects(members);
    for (int m = 0; m < members.Count(); ++m) {
      // Each handle either passes to the entities array, whose owner deletes it later, or is
      // deleted here at once.
      auto* member = new Marlo2SDK::CMarloObject(members[m]);
      if (member->IsAnimated()) {
        entities.Append(member);
      } else {
        delete member;
      }
    }
  }
}

}  // namespace

// Routes WM_TIMER to OnTimer, without which a delayed selection change would never be stored.
BEGIN_MESSAGE_MAP(CMarloTimeline, ZVKQvTimeline::CTimeline)
ON_WM_TIMER()
END_MESSAGE_MAP()

CMarloTimeline::~CMarloTimeline() { DeleteAllStrips(); }

// ---- Strips and markers

CStrip* CMarloTimeline::StripForEntityType(int kind) {
  const StripOfKind& entry = StripOf(kind);
  // The search goes by UUID, so all kinds outside the table find the same strip. A strip that
  // exists is returned untouched and keeps the type of the kind that first made it.
  CStrip* strip = FindStrip(entry.uuid);
  if (strip != nullptr) return strip;
  strip = AddStrip(entry.uuid);
  strip->SetType(kind);
  strip->SetColor(entry.color);
  strip->SetRowKey(entry.rowKey);
  strip->ShowLimitMarkers(false);
  strip->SetLimitMarkerColor(entry.color);
  return strip;
}

void CMarloTimeline::RebuildStripMarkers(int kind) {
  CStrip* strip = StripForEntityType(kind);
  EntityArray entities;
  {
    // The document handle lives only while the entities are gathered; the entity handles outlive
    // this block and are deleted at the end.
    Marlo2SDK::CMarloDocument document;
    XG_SimpleArray<GUID> ids;
    document.AnimatedEntities(static_cast<CMarloEntity::eEntityType>(kind), ids);
    for (int i = 0; i < ids.Count(); ++i) {
      CMarloEntity* entity =
          Marlo2SDK::Entity(ids[i], static_cast<CMarloEntity::eEntityType>(kind));
      if (entity != nullptr) entities.Append(entity);
    }
    const Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
    if (kind == CMarloEntity::Object && settings != nullptr && settings->AnimateInsideBlocks()) {
      AppendAnimatedBlockMembers(document, entities);
    }
  }
  FillStrip(strip, entities);
  // FillStrip keeps ids and ticks but no handles, so these can go now.
  for (int i = 0; i < entities.Count(); ++i) delete entities[i];
}

// The first entity that qualifies sets the reference range and the later ones are compared with
// it. No qualifying entity leaves the count at 0, which hides the markers.
void CMarloTimeline::UpdateStripLimitMarkers(CStrip* strip, const EntityArray& entities) {
  CLimitMarker* start = strip->StartLimitMarker();
  // The list is made once and then reused by later calls; the marker owns it until
  // OnMarkerDeleting frees it.
  auto* selectedIds = static_cast<CMarloEntityIdList*>(start->OwnerData());
  if (selectedIds == nullptr) {
    selectedIds = new CMarloEntityIdList;
    start->SetOwnerData(selectedIds);
  }
  selectedIds->Empty();

  int recorded = 0;
  bool allAgree = true;
  bool loopEnabled = false;
  int loopStart = 0;
  int loopStop = 0;
  for (int i = 0; i < entities.Count(); ++i) {
    CMarloEntity* entity = entities[i];
    // Entities skipped here or two lines below neither count nor spoil the agreement of the
    // others.
    if (!entity->IsAnimated()) continue;
    const Marlo2SDK::IMarloProperties* settings = entity->Properties();
    if (settings == nullptr || !settings->LoopingAllowed()) continue;
    const bool enabled = settings->LoopEnabled();
    const int from = settings->LoopStartTick();
    const int to = settings->LoopStopTick();
    // Two entities looping 10 to 50 and 10 to 60, for example: the first is recorded, the second
    // clears allAgree, and the limit markers stay hidden.
    if (recorded == 0) {
      loopEnabled = enabled;
      loopStart = from;
      loopStop = to;
    } else if (enabled != loopEnabled || from != loopStart || to != loopStop) {
      allAgree = false;
    }
    ++recorded;
    // Done whether or not the ranges agree, so the list can hold ids while the markers are hidden.
    if (entity->IsSelected()) selectedIds->Append(entity->EntityId());
  }
  // A range the strip refuses (start not before stop) is not shown at the
  // limit markers' old ticks either.
  const bool shown =
      recorded > 0 && allAgree && loopEnabled && strip->SetLimits(loopStart, loopStop);
  // SetLimits stands last in the condition above, so the strip's limits are not touched unless
  // there is a shared, enabled range.
  strip->ShowLimitMarkers(shown);
}

void CMarloTimeline::UpdateObjectLimitMarkers() {
  UpdateSelectedLimitMarkers(CMarloEntity::Object);
}

void CMarloTimeline::UpdateLightLimitMarkers() { UpdateSelectedLimitMarkers(CMarloEntity::Light); }

void CMarloTimeline::UpdateSelectedLimitMarkers(int kind) {
  CStrip* strip = StripForEntityType(kind);
  EntityArray entities;
  {
    Marlo2SDK::CMarloDocument document;
    const Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
    // Returns before any handle is made, so there is nothing to delete on this path.
    if (settings == nullptr || !settings->EntityAnimationLimitsEnabled()) {
      strip->ShowLimitMarkers(false);
      return;
    }
    XG_SimpleArray<GUID> ids;
    document.AnimatedEntities(static_cast<CMarloEntity::eEntityType>(kind), ids);
    for (int i = 0; i < ids.Count(); ++i) {
      // The host object decides on the selection, before a handle is made for it. With nothing
      // selected the array stays empty, and UpdateStripLimitMarkers then hides the markers.
      const COrvexObject* object = LookupObjectById(ids[i]);
      if (object == nullptr || object->IsSelected() == 0) continue;
      if (kind == CMarloEntity::Light) {
        entities.Append(new Marlo2SDK::CMarloSmartObject(ids[i]));
      } else {
        entities.Append(new Marlo2SDK::CMarloObject(ids[i]));
      }
    }
  }
  UpdateStripLimitMarkers(strip, entities);
  for (int i = 0; i < entities.Count(); ++i) delete entities[i];
}

// Compares instead of subtracting, so that extreme ticks cannot overflow. Ticks 30 and 10 give -1,
// which puts 30 first.
int CMarloTimeline::CompareMarkersByTickDescending(CMarker* const* a, CMarker* const* b) {
  const int tickA = (*a)->Tick();
  const int tickB = (*b)->Tick();
  if (tickA == tickB) return 0;
  return tickA > tickB ? -1 : 1;
}

void CMarloTimeline::FillStrip(CStrip* strip, const EntityArray& entities) {
  if (entities.Count() == 0) {
    strip->RemoveTickMarkers();
    return;
  }
  // The markers are about to be removed, so their selection is carried over as plain ticks. This
  // must be read before RemoveTickMarkers.
  XG_SimpleArray<int> selectedTicks;
  const CMarkerArray& markers = strip->TickMarkers();
  for (int i = 0; i < markers.Count(); ++i) {
    if (markers[i]->IsSelected()) selectedTicks.Append(markers[i]->Tick());
  }
  strip->RemoveTickMarkers();

  const bool scrollMode = IsScrollMode();
  // The ticks alone, in the list's order: a marker needs no keyframe handle,
  // and making one for each key of each entity would cost more than the
  // markers themselves.
  XG_SimpleArray<int> ticks;
  for (int i = 0; i < entities.Count(); ++i) {
    CMarloEntity* entity = entities[i];
    const bool counted = entity->IsSelected() || KindCountsAsSelected(entity->Type());
    if (scrollMode && !counted) continue;
    Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes();
    if (keyframes == nullptr) continue;
    const UUID id = entity->EntityId();
    ticks.Empty();
    keyframes->KeyframeTicks(GUID{}, ticks, false);
    for (int k = 0; k < ticks.Count(); ++k) {
      const int tick = ticks[k];
      // A null result means that no new marker was made, as when an earlier entity already has a
      // key at this tick. If an uncounted entity with a key at 20 comes first, it leaves a
      // disabled marker with an empty list; a counted one with a key at 20 then adds its id below
      // and enables that marker.
      if (CTickMarker* added = strip->AddTickMarker(tick)) {
        added->SetEnabled(counted);
        auto* data = new CMarloTickMarkerData(tick);
        // The marker owns the data from here on; OnMarkerDeleting frees it.
        added->SetOwnerData(data);
        if (counted) data->m_entityIds.Append(id);
        continue;
      }
      CTickMarker* standing = strip->FindTickMarker(tick);
      CMarloEntityIdList* ids = EntityIdsOf(standing);
      if (!counted || ids == nullptr) continue;
      ids->Append(id);
      if (!standing->IsEnabled()) standing->SetEnabled(true);
    }
  }

  for (int i = 0; i < selectedTicks.Count(); ++i) {
    // A tick without a marker now, or with one that no counted entity shares any more, drops out
    // of the selection.
    CTickMarker* marker = strip->FindTickMarker(selectedTicks[i]);
    if (marker != nullptr && marker->IsEnabled() && !marker->IsSelected()) marker->Select(true);
  }
}

int CMarloTimeline::SelectedMarkerCount() const {
  CMarkerArray selected;
  GetMarkers(ZVKQvTimeline::kFilterSelected, selected, ZVKQvTimeline::kTickMarkers);
  return selected.Count();
}

void CMarloTimeline::GetSelectedTicks(int kind, XG_SimpleArray<int>& ticks) {
  const CMarkerArray& markers = StripForEntityType(kind)->TickMarkers();
  for (int i = 0; i < markers.Count(); ++i) {
    if (markers[i]->IsSelected()) ticks.Append(markers[i]->Tick());
  }
}

// ---- The keyframe selection

void CMarloTimeline::StoreKeyframeSelection() {
  CMarloKeyframeSelectionStorage& storage = *MarloUI().KeyframeSelectionStorage();
  storage.RemoveAll();
  CMarkerArray selected;
  GetMarkers(ZVKQvTimeline::kFilterSelected, selected, ZVKQvTimeline::kTickMarkers);
  for (int i = 0; i < selected.Count(); ++i) {
    const CMarloEntityIdList* ids = EntityIdsOf(selected[i]);
    if (ids == nullptr) continue;
    // A marker at tick 40 that names three entities makes three entries, all with tick 40.
    for (int k = 0; k < ids->Count(); ++k) storage.Select((*ids)[k], selected[i]->Tick(), true);
  }
  // Fired after the loops, so that listeners see the complete selection and not a part of it.
  MarloUI().UiEventMachine()->FireKeyframeSelectionChanged(storage);
}

void CMarloTimeline::SelectMarkersOfKeyframeSelection(
    const CMarloKeyframeSelectionStorage& storage) {
  // Clears the old selection first, because the loop below only ever adds to it.
  SelectMarkers(false, ZVKQvTimeline::kTickMarkers);
  CMarkerArray markers;
  GetMarkers(ZVKQvTimeline::kFilterEnabled, markers, ZVKQvTimeline::kTickMarkers);
  for (int i = 0; i < markers.Count(); ++i) {
    const CMarloEntityIdList* ids = EntityIdsOf(markers[i]);
    if (ids == nullptr) continue;
    const int tick = markers[i]->Tick();
    for (int k = 0; k < ids->Count(); ++k) {
      // One match is enough: a marker at 40 naming two entities is selected even if the storage
      // holds just one of them at 40.
      if (storage.IsSelected((*ids)[k], tick)) {
        // The strip's UUID is needed because markers of several strips can stand at the same tick.
        SelectMarker(tick, markers[i]->Strip()->Uuid(), true);
        break;
      }
    }
  }
}

// Owner data is an untyped pointer, so the marker's class decides the cast. OnMarkerDeleting makes
// the same choice, and the two must change together.
CMarloEntityIdList* CMarloTimeline::EntityIdsOf(CMarker* marker) {
  if (marker == nullptr || marker->OwnerData() == nullptr) return nullptr;
  if (dynamic_cast<CTickMarker*>(marker) != nullptr) {
    return &static_cast<CMarloTickMarkerData*>(marker->OwnerData())->m_entityIds;
  }
  return static_cast<CMarloEntityIdList*>(marker->OwnerData());
}

const CMarloEntityIdList* CMarloTimeline::EntityIdsOf(const CMarker* marker) {
  // The cast only shares the lookup above; the result is const again for the caller.
  return EntityIdsOf(const_cast<CMarker*>(marker));
}

// ---- Overrides of the control

HCURSOR CMarloTimeline::DragOutCursor() { return ProductCursor(kDragOutCursorId); }

CZVKString CMarloTimeline::OptionsMenuText(int index) {
  if (index == 0) {
    m_lastOptionsCaption = MarloUI().LocalizedString(kShowFrameNumbersText);
  } else if (index == 1) {
    m_lastOptionsCaption = MarloUI().LocalizedString(kSmoothScrubbingText);
  }
  return m_lastOptionsCaption;
}

CZVKString CMarloTimeline::RegistryKeyPath() {
  return CZVKString(L"Software\\Tarrow\\Marlo\\Version 2.0x64\\");
}

void CMarloTimeline::OnTickMarkerSelectionChanged(const CMarkerArray&) {
  if (GetSafeHwnd() == nullptr) {
    // No window, no timer: nothing can come in a burst, so store now rather
    // than never.
    StoreKeyframeSelection();
    return;
  }
  // Setting a timer that is already running restarts it. Changes at 0, 100 and 200 ms are
  // therefore stored once, about 450 ms after the first.
  SetTimer(kStoreSelectionTimer, kStoreSelectionDelay, nullptr);
}

void CMarloTimeline::OnMarkerDeleting(CMarker* marker) {
  void* data = marker->OwnerData();
  if (data == nullptr) return;
  // Cleared before the delete, so that the marker never points to freed data and a second call
  // finds nothing to free.
  marker->SetOwnerData(nullptr);
  if (dynamic_cast<CTickMarker*>(marker) != nullptr) {
    delete static_cast<CMarloTickMarkerData*>(data);
  } else {
    delete static_cast<CMarloEntityIdList*>(data);
  }
}

HCURSOR CMarloTimeline::PanCursor() { return ProductCursor(kPanCursorId); }

HCURSOR CMarloTimeline::ZoomCursor() { return ProductCursor(kZoomCursorId); }

bool CMarloTimeline::KindCountsAsSelected(int kind) {
  switch (kind) {
    case CMarloEntity::Layer:
    case kNamedViewKind:
      return true;
    case CMarloEntity::Content:
      // Read anew on each call, so a changed setting takes effect the next time a strip is filled.
      return !MarloUI().Settings()->RenderContentSelection();
    default:
      return false;
  }
}

void CMarloTimeline::OnTimer(UINT_PTR id) {
  // The base class sees every timer first, including ids that are not this class's own.
  CTimeline::OnTimer(id);
  if (id != kStoreSelectionTimer) return;
  // A window timer repeats until it is killed; without this the selection would be stored again
  // every 250 ms.
  KillTimer(kStoreSelectionTimer);
  StoreKeyframeSelection();
}
