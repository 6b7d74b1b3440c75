/*
 * Builds the pop-up tree for adding keyframes to the selected objects and lights, the views,
 * render contents, layers and the document, and carries out the item picked from it. AppendTo
 * clears the earlier menu and calls Build for each kind; AddTargetMenu then gives every target two
 * items, each with its own command id and a heap record stored under that id. Apply finds the
 * record by the chosen id and adds keyframes at a tick to each entity in it. Records and pop-ups
 * last until the next Reset, which AppendTo and the destructor call, so Apply has to come before
 * either.
 */
#include "timeline/CMarloAddKeyframeMenu.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectIterator.h>
#include <COrvexView.h>
#include <CQvVukPersistentContentList.h>

#include <memory>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "commands/CMarloEntityCommand.h"
#include "dialogs/CMarloValueDlgs.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineDlg.h"

using Marlo2SDK::CMarloAnimatableProperties;
using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloConstraint;
using Marlo2SDK::IMarloConstraints;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframes;

namespace {

// Texts of the pop-ups and items.
enum : UINT {
  kAddKeyframeText = 10800,
  kEmptyKeyframeText = 10801,
  kCurrentValuesText = 10802,
  kObjectsText = 10803,
  kLightsText = 10804,
  kViewsText = 10806,
  kContentsText = 10807,
  kLayersText = 10808,
  kDocumentText = 10809,
  kTickCaptionText = 10810,
  kTickPromptText = 10811,
};
const wchar_t kTickHelpTopic[] = L"keyframes.htm";

// The kinds in the order the pop-up lists them; 3 (named views) adds nothing.
constexpr int kBuildOrder[] = {1, 7, 2, 3, 6, 4, 8};
// The render contents' list kinds, each shown under its own word.
const wchar_t* const kContentKinds[] = {L"material", L"environment", L"texture"};
// The host's object filter of lights.
constexpr XG_ObjectType kLightObjects = XG_LightObject;

// Returns a temporary string, so the pointer from AsWide holds only to the end of the full
// expression; the callers here use it up within one AppendMenu call.
CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

// The ids of the document's selected objects (lights false) or selected lights
// (true); phantoms never.
void SelectedObjectIds(const COrvexDoc& doc, bool lights, XG_SimpleArray<GUID>& ids) {
  COrvexObjectIterator objects(doc, COrvexObjectIterator::normal_or_locked_objects,
                               COrvexObjectIterator::active_objects);
  objects.IncludeLights(lights);
  objects.IncludePhantoms(false);
  objects.EnableSelectedFilter(true, false);
  for (const COrvexObject* object = objects.First(); object != nullptr; object = objects.Next()) {
    // Including lights does not leave the other objects out, so they are dropped here by type.
    if (lights && object->ObjectType() != kLightObjects) continue;
    ids.Append(object->ModelObjectId());
  }
}

// Keys what the entity has at the tick: each property's tweened value, and,
// on an entity without any keyframe, the value it has without animation; then
// the weight and parameter of every constraint that keyframes carry.
void KeyCurrentValues(CMarloEntity& entity, CMarloEntity::eEntityType kind,
                      const XG_SimpleArray<GUID>& properties, int tick) {
  IMarloKeyframes* keyframes = entity.Keyframes();
  if (keyframes == nullptr) return;
  const GUID allKeyframes = {};
  // Counted before the loop, because AddKeyframe below raises the count. Read again inside the
  // loop, it would stop the unanimated fallback after the first property of an entity that had no
  // keyframes.
  const int keyframeCount = keyframes->KeyframeCount(allKeyframes);
  const double at = static_cast<double>(tick);
  for (int i = 0; i < properties.Count(); ++i) {
    const GUID& id = properties[i];
    // Null when animation gives the property no value at this tick. An entity with no keyframes
    // then falls back to its unanimated value, while one that has two keyframes leaves that
    // property unkeyed.
    CQvVukVariant value = entity.TweenedValue(at, id);
    if (value.IsNull() && keyframeCount < 1)
      value = CMarloAnimatableProperty(id).CurrentUnAnimatedValue(entity.EntityId(), kind);
    if (value.IsNull()) continue;
    // Reached only with a value in hand, so an entity for which no property yields one gets no
    // keyframe from this loop. Each property passes the same tick.
    IMarloKeyframe* keyframe = keyframes->AddKeyframe(tick);
    Marlo2SDK::IMarloKeyframeParameter* parameter =
        keyframe != nullptr ? keyframe->AddParameter(id) : nullptr;
    if (parameter != nullptr) parameter->SetValue(value);
  }
  IMarloConstraints* constraints = entity.Constraints();
  if (constraints == nullptr) return;
  // The enumerator's position is kept in the constraints object, so without a reset the walk could
  // begin where an earlier one stopped.
  constraints->ResetConstraintEnumerator();
  for (IMarloConstraint* constraint = constraints->NextConstraint(); constraint != nullptr;
       constraint = constraints->NextConstraint()) {
    const GUID id = constraint->Id();
    int weight = 0;
    double parameter = 0.0;
    // False means there is no tweened weight and parameter to key, and the constraint is passed
    // over without adding a keyframe for it.
    if (!entity.TweenedConstraint(at, id, weight, parameter)) continue;
    IMarloKeyframe* keyframe = keyframes->AddKeyframe(tick);
    Marlo2SDK::IMarloKeyframeConstraintParameter* carried =
        keyframe != nullptr ? keyframe->AddConstraintParameter(id) : nullptr;
    if (carried == nullptr) continue;
    carried->SetParam(parameter);
    carried->SetWeight(weight);
  }
}

}  // namespace

CMarloAddKeyframeMenu::~CMarloAddKeyframeMenu() { Reset(); }

// The caller owns the result and must either hand it to AdoptSubMenu or delete it; deleting the
// CMenu also destroys the Windows menu attached to it.
CMenu* CMarloAddKeyframeMenu::NewPopup() {
  auto* menu = new CMenu;
  menu->CreatePopupMenu();
  return menu;
}

// Takes ownership until Reset. A pop-up may be adopted only once, as Reset deletes every entry in
// the list.
void CMarloAddKeyframeMenu::AdoptSubMenu(CMenu* menu) { m_subMenus.Append(menu); }

// Returns false and leaves the parent untouched when there is nothing to offer. Command ids run
// upward from firstId, two per target: with firstId 100, three targets use 100 to 105, and the
// caller has to keep that range free.
bool CMarloAddKeyframeMenu::AppendTo(CMenu* parent, int firstId) {
  // Done even when the parent is null, so ids from an earlier menu no longer find a target after
  // this call.
  Reset();
  if (parent == nullptr) return false;
  CMenu* popup = NewPopup();
  int nextId = firstId;
  for (const int kind : kBuildOrder) Build(popup, nextId, kind);
  if (popup->GetMenuItemCount() <= 0) {
    // Not adopted yet, so nothing else would free it.
    delete popup;
    return false;
  }
  AdoptSubMenu(popup);
  parent->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()),
                     Text(kAddKeyframeText).AsWide());
  return true;
}

// Adds at most one entry to the parent and moves nextId past the ids it used, so that the next
// kind carries on from there. A kind with nothing to offer uses no ids.
void CMarloAddKeyframeMenu::Build(CMenu* parent, int& nextId, int entityKind) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || parent == nullptr) return;
  // Only the menu handle goes to the parent; the CMenu object stays with the list of adopted
  // pop-ups.
  auto appendPopup = [parent](CMenu* popup, const wchar_t* text) {
    parent->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()), text);
  };

  switch (entityKind) {
    case CMarloEntity::Object:
    case CMarloEntity::Light: {
      const bool lights = entityKind == CMarloEntity::Light;
      XG_SimpleArray<GUID> ids;
      SelectedObjectIds(*doc, lights, ids);
      // Leaves before AddTargetMenu, which would otherwise use up two ids and offer items that act
      // on nothing.
      if (ids.Count() == 0) return;
      // The whole selection shares one target, so a single choice keys every selected object.
      // Views, contents and layers get a target each instead.
      appendPopup(AddTargetMenu(nextId, entityKind, ids),
                  Text(lights ? kLightsText : kObjectsText).AsWide());
      return;
    }
    case CMarloEntity::View: {
      CMenu* views = NewPopup();
      XG_SimpleArray<COrvexView*> list;
      doc->GetViewList(list, true, true);
      for (int i = 0; i < list.Count(); ++i) {
        const COrvexViewport& viewport = list[i]->MainViewport();
        XG_SimpleArray<GUID> ids;
        ids.Append(viewport.ViewportId());
        CMenu* target = AddTargetMenu(nextId, entityKind, ids);
        views->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(target->GetSafeHmenu()),
                          viewport.Name());
      }
      if (views->GetMenuItemCount() <= 0) {
        // Adopted only once it is known to hold something, so the empty pop-up is deleted here.
        delete views;
        return;
      }
      AdoptSubMenu(views);
      appendPopup(views, Text(kViewsText).AsWide());
      return;
    }
    case CMarloEntity::Document: {
      XG_SimpleArray<GUID> ids;
      ids.Append(Marlo2SDK::CMarloDocument().EntityId());
      appendPopup(AddTargetMenu(nextId, entityKind, ids), Text(kDocumentText).AsWide());
      return;
    }
    case CMarloEntity::Layer: {
      const COrvexLayerTable& table = doc->LayerTable();
      if (table.LayerCount() < 1) return;
      CMenu* layers = NewPopup();
      for (int i = 0; i < table.LayerCount(); ++i) {
        // A deleted layer still takes up an index in the table, so the count includes it.
        if (table.IsDeleted(i)) continue;
        XG_SimpleArray<GUID> ids;
        ids.Append(table[i].Id());
        CMenu* target = AddTargetMenu(nextId, entityKind, ids);
        layers->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(target->GetSafeHmenu()),
                           table[i].Name());
      }
      AdoptSubMenu(layers);
      appendPopup(layers, Text(kLayersText).AsWide());
      return;
    }
    case CMarloEntity::Content: {
      CMenu* contents = NewPopup();
      for (const wchar_t* word : kContentKinds) {
        const CQvVukPersistentContentList* list = QvVukPersistentContentList(*doc, word);
        if (list == nullptr) continue;
        CMenu* group = NewPopup();
        for (int i = 0; i < list->Count(); ++i) {
          const CQvVukContent* content = list->Content(i);
          XG_SimpleArray<GUID> ids;
          ids.Append(content->InstanceId());
          CMenu* target = AddTargetMenu(nextId, entityKind, ids);
          group->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(target->GetSafeHmenu()),
                            content->InstanceName());
        }
        // A kind without contents is left out altogether, with neither a heading nor a separator.
        if (group->GetMenuItemCount() <= 0) {
          delete group;
          continue;
        }
        contents->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(group->GetSafeHmenu()), word);
        contents->AppendMenu(MF_SEPARATOR);
        AdoptSubMenu(group);
      }
      // Each group added two entries, itself and a separator. With two groups the count is 4, and
      // the entry at position 3 is the trailing separator removed below.
      const int count = contents->GetMenuItemCount();
      if (count <= 0) {
        delete contents;
        return;
      }
      // Each group is followed by a separator but the last.
      contents->DeleteMenu(count - 1, MF_BYPOSITION);
      AdoptSubMenu(contents);
      appendPopup(contents, Text(kContentsText).AsWide());
      return;
    }
    default:
      // Named views are keyed through their views; no other kind is offered.
      return;
  }
}

// Makes the two-item pop-up for one target, empty keyframe or current values. The result is
// already adopted, so the caller attaches its handle and must not delete it.
CMenu* CMarloAddKeyframeMenu::AddTargetMenu(int& nextId, int entityKind,
                                            const XG_SimpleArray<GUID>& ids) {
  CMenu* popup = NewPopup();
  const struct {
    int keyframeKind;
    UINT text;
  } items[] = {{CMarloAddKeyframeTarget::kEmptyKeyframe, kEmptyKeyframeText},
               {CMarloAddKeyframeTarget::kCurrentValues, kCurrentValuesText}};
  for (const auto& item : items) {
    auto* target = new CMarloAddKeyframeTarget;
    target->keyframeKind = item.keyframeKind;
    target->entityIds = ids;
    target->entityKind = entityKind;
    // The map key and the menu item's command id must be the same number, so nextId moves on only
    // after both have used it. The map now holds the only pointer to the record.
    m_targets.SetAt(nextId, target);
    popup->AppendMenu(MF_STRING, static_cast<UINT_PTR>(nextId), Text(item.text).AsWide());
    ++nextId;
  }
  AdoptSubMenu(popup);
  return popup;
}

// Null for an id this menu did not hand out. The pointer is good only until the next Reset.
const CMarloAddKeyframeTarget* CMarloAddKeyframeMenu::Target(int id) const {
  return static_cast<const CMarloAddKeyframeTarget*>(m_targets.Lookup(id));
}

// A negative tick means the user is asked for one. Returns false if the id is unknown or the
// question is declined, with nothing changed; otherwise true, even if some entities could not be
// opened.
bool CMarloAddKeyframeMenu::Apply(int chosenId, int tick, int largestTick) {
  const CMarloAddKeyframeTarget* target = Target(chosenId);
  if (target == nullptr) return false;
  if (tick < 0) {
    int current = 0;
    {
      // Scoped so that the document handle is gone before the dialog opens.
      Marlo2SDK::CMarloDocument document;
      current = document.DocumentProperties()->CurrentTick();
    }
    // Offers the current tick as the start value and takes 0 to largestTick. That limit serves the
    // dialog only; a tick passed in by the caller is used as it is.
    if (!MarloAskTimelineNumber(nullptr, kTickCaptionText, kTickPromptText, kTickHelpTopic,
                                current, 0, largestTick, tick))
      return false;
  }

  const auto kind = static_cast<CMarloEntity::eEntityType>(target->entityKind);
  XG_SimpleArray<GUID> properties;
  // Gathered once before the loop, since all entities of a target are of the same kind. An empty
  // keyframe needs no properties.
  if (target->keyframeKind == CMarloAddKeyframeTarget::kCurrentValues) {
    const CMarloAnimatableProperties list;
    list.Properties(properties, kind, CMarloAnimatableProperty::Registered, true, true);
    list.Properties(properties, kind, CMarloAnimatableProperty::BuiltIn, true, true);
  }
  for (int i = 0; i < target->entityIds.Count(); ++i) {
    // The handle commits what it was given when it goes.
    std::unique_ptr<CMarloEntity> entity =
        CMarloEntityCommand::EntityHandle(target->entityIds[i], target->entityKind);
    // One entity that cannot be opened does not stop the rest.
    if (entity == nullptr) continue;
    // Set before any keyframe is added, so that the mark is in place when the handle commits at
    // the end of this pass.
    entity->SetSourceOfChange(CMarloTimelineDlg::kOwnSourceOfChange);
    if (target->keyframeKind == CMarloAddKeyframeTarget::kCurrentValues) {
      KeyCurrentValues(*entity, kind, properties, tick);
    } else if (IMarloKeyframes* keyframes = entity->Keyframes()) {
      // The keyframe is added without any parameters.
      keyframes->AddKeyframe(tick);
    }
  }
  return true;
}

void CMarloAddKeyframeMenu::Reset() {
  for (int bucket = 0; bucket < CMarloIntPtrMap::kBucketCount; ++bucket) {
    // The map stores untyped pointers, so the records are deleted here through their real type.
    // Only the values go in this loop; the nodes stay until RemoveAll, which keeps node->next
    // readable.
    for (const CMarloIntPtrMap::Node* node = m_targets.Head(bucket); node != nullptr;
         node = node->next)
      delete static_cast<CMarloAddKeyframeTarget*>(node->value);
  }
  m_targets.RemoveAll();
  // Deleting a pop-up destroys its menu, which leaves the menu it was on.
  for (int i = 0; i < m_subMenus.Count(); ++i) delete m_subMenus[i];
  // Emptied so that a second Reset, as when the destructor follows AppendTo, deletes nothing
  // twice.
  m_subMenus = XG_SimpleArray<CMenu*>();
}
