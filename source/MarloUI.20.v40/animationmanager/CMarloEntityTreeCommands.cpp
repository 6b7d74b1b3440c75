// The commands on the items of an entity tree: activation, context menus,
// drag and drop parenting and renames.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <CQvVukContent.h>
#include <XG_Group.h>
#include <XG_Layer.h>

#include <iterator>
#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloSmartObject.h"
#include "CMarloView.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "IMarloViewProperties.h"
#include "animationmanager/CMarloEntityTreeDlg.h"
#include "commands/CMarloEntityFileCmds.h"
#include "commands/CMarloHierarchyCmds.h"
#include "commands/CMarloObjectConstraintCmds.h"
#include "commands/CMarloObjectList.h"
#include "commands/CMarloPivotCmds.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloObjectProperties;
using Marlo2SDK::IMarloProperties;
using Marlo2SDK::IMarloViewProperties;
using Entities = std::vector<CMarloEntity*>;

// UI texts.
enum : UINT {
  // Text() looks these ids up. The toggle tables further down write their ids as bare numbers from
  // the same range, such as 100 to 106, 112 to 116 and 136, so a new text must avoid those values
  // too.
  kModeText = 107,
  kDropUndoText = 108,
  kMenuUndoText = 109,
  kEnableText = 110,
  kRenameViewText = 111,
  kVariesText = 118,
  kRemoveKeyframesText = 119,
  kRenameObjectText = 120,
  kConstraintsManagerText = 121,
  kSelectChildrenText = 122,
  kMovePivotText = 123,
  kConstraintHeadingText = 124,
  kHierarchySettingsText = 125,
  kSnapText = 137,
  kKeepPlaceText = 138,
  kCancelText = 139,
  kAnimationSetsText = 140,
  kOpenInEditorText = 141,
  kSelectParentText = 142,
  kRotatePivotText = 143,
  kSaveText = 144,
  kLoadText = 145,
  kTargetText = 146,
  kRemoveAnimationText = 147,
  kExpandText = 148,
  kSetChangeUndoText = 9300,
};

constexpr const wchar_t kAnimationSetsScript[] = L"!_MarloAnimationSets";
constexpr const wchar_t kHierarchyScript[] = L"!_MarloAdvancedHierarchySettings _Global";
constexpr const wchar_t kConstraintsScript[] = L"!-_MarloObjectConstraintsManager";

// The double click acts on the icon, the label or the state icon.
constexpr UINT kActivationHitFlags = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
// The three hit flags are 0x02 for the icon, 0x04 for the label and 0x40 for the state icon,
// together 0x46. Hits on the expand button, the indent or the space right of the label carry none
// of these bits, so OnItemActivated ignores them.
static_assert(kActivationHitFlags == 0x46);

// A named view reports this kind, which has no enumerator.
constexpr int kNamedView = 3;
// The view transform type the target entry switches on.
constexpr int kTargetTransform = 2;

// A nil id marks a tree item that has no entity of its own. As a parent id it means "no parent",
// which is how DropOnItem and ReparentItemObjects read it.
bool IsNil(const GUID& id) { return id == GUID(); }

// Lights are handled as objects wherever this is asked. SelectionIsObjectsOfOneKind is the
// exception: it uses this test first and then still keeps the two kinds apart.
bool IsObjectKind(int kind) { return kind == CMarloEntity::Object || kind == CMarloEntity::Light; }

bool Contains(const XG_SimpleArray<GUID>& ids, const GUID& id) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

// Keeps the order of first appearance and drops nil ids. Callers rely on this when a group and one
// of its members are both selected, so that the object is not changed twice.
void AppendOnce(XG_SimpleArray<GUID>& ids, const GUID& id) {
  if (!IsNil(id) && !Contains(ids, id)) ids.Append(id);
}

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

void RunScript(const wchar_t* script) { OrvexApp().RunScript(script, 0); }

// Call this once the entity handles that made a change are gone. The menu methods therefore mostly
// answer whether a refresh is wanted and leave the call to OnContextMenu, which runs after their
// holders have been destroyed.
void RefreshScene() {
  if (OrvexApp().ActiveDoc() != nullptr) Marlo2SDK::CMarloDocument().RefreshScene();
}

// ---- Check entries over several entities

// How many of the entities have a setting on.
struct Agreement {
  // With three entities, on == 2 is mixed, on == 3 is all on and on == 0 is neither. With count ==
  // 0, when no entity has the settings interface, both tests answer false and the entry shows
  // unchecked but not greyed.
  int on = 0;
  int count = 0;
  bool Mixed() const { return on != 0 && on != count; }
  bool AllOn() const { return count != 0 && on == count; }
};

IMarloProperties* CommonSettings(CMarloEntity& entity) { return entity.Properties(); }
// The cast is unchecked, so the entity must really be a solid entity. ShowObjectMenu meets this by
// passing only the smart objects of its CMarloObjectList.
IMarloObjectProperties* ObjectSettings(CMarloEntity& entity) {
  return static_cast<Marlo2SDK::CMarloSolidEntity&>(entity).ObjectProperties();
}
// The same unchecked cast for views: the entity must have been made as a CMarloView, which is why
// ShowViewMenu gets its handles from ViewEntities and not from ValidEntities.
IMarloViewProperties* ViewSettings(CMarloEntity& entity) {
  return static_cast<Marlo2SDK::CMarloView&>(entity).ViewProperties();
}

// A flag of one settings interface as a check entry of a menu.
template <class Settings>
struct Toggle {
  // The id TrackMenu returns when the entry is chosen. It has to be unique within one menu only,
  // so different menus reuse the same numbers.
  UINT command;
  UINT textId;
  Settings* (*settings)(CMarloEntity&);
  bool (Settings::*get)() const;
  void (Settings::*set)(bool);

  Agreement Agree(const Entities& entities) const {
    Agreement agreement;
    for (CMarloEntity* entity : entities) {
      // Entities without this settings interface are left out of both numbers, so they cannot make
      // the others look mixed. Four entities of which one has no settings and three are on give 3
      // of 3, which is checked.
      const Settings* found = settings(*entity);
      if (found == nullptr) continue;
      ++agreement.count;
      if ((found->*get)()) ++agreement.on;
    }
    return agreement;
  }
  // Each entity's own value inverted: a mixed selection stays mixed.
  void Invert(const Entities& entities) const {
    // AppendToggle greys a mixed entry, so a choice from a menu reaches this loop with all values
    // equal, and the inversion switches every entity the same way.
    for (CMarloEntity* entity : entities) {
      if (Settings* found = settings(*entity)) (found->*set)(!(found->*get)());
    }
  }
};

// Appends the check entry; greyed, with " " and the varies text after its
// own, when the entities disagree. Answers whether it shows checked.
bool AppendToggle(CMenu& menu, UINT command, UINT textId, const Agreement& agreement,
                  bool greyed = false) {
  CZVKString text = Text(textId);
  UINT flags = MF_STRING;
  // Mixed is tested first because a mixed entry must carry no check mark. The answer is then
  // false, which ShowObjectMenu also takes as "not shown" for the entry that depends on it.
  if (agreement.Mixed()) {
    text += L" ";
    text += Text(kVariesText);
    flags |= MF_GRAYED;
  } else if (agreement.AllOn()) {
    flags |= MF_CHECKED;
  }
  if (greyed) flags |= MF_GRAYED;
  menu.AppendMenu(flags, command, text.AsWide());
  return (flags & MF_CHECKED) != 0;
}

template <class Settings>
bool AppendToggle(CMenu& menu, const Toggle<Settings>& toggle, const Entities& entities,
                  bool greyed = false) {
  return AppendToggle(menu, toggle.command, toggle.textId, toggle.Agree(entities), greyed);
}

void AppendEntry(CMenu& menu, UINT command, UINT textId, bool enabled = true) {
  // The temporary string from Text() lives until the end of this statement, and AppendMenu copies
  // the text into the menu, so nothing has to be kept while the menu is open.
  menu.AppendMenu(MF_STRING | (enabled ? 0 : MF_GRAYED), command, Text(textId).AsWide());
}

void AppendSeparator(CMenu& menu) { menu.AppendMenu(MF_SEPARATOR, 0, nullptr); }

// ---- What the kind menus do to their entities

int KeyframeCount(CMarloEntity& entity) {
  // An entity may have no keyframes interface. That counts as zero keyframes, so AllHaveKeyframes
  // answers false and the remove entry is greyed.
  Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
  return keyframes != nullptr ? keyframes->KeyframeCount(GUID()) : 0;
}

bool AllHaveKeyframes(const Entities& entities) {
  for (CMarloEntity* entity : entities) {
    if (KeyframeCount(*entity) <= 0) return false;
  }
  // The loop finds nothing to object to in an empty list, so emptiness is tested here to keep the
  // entry greyed when there is nothing to act on.
  return !entities.empty();
}

bool AllAnimated(const Entities& entities) {
  for (CMarloEntity* entity : entities) {
    if (!entity->IsAnimated()) return false;
  }
  return !entities.empty();
}

void RemoveKeyframes(const Entities& entities) {
  for (CMarloEntity* entity : entities) {
    Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes();
    if (keyframes == nullptr) continue;
    XG_SimpleArray<int> ticks;
    // The ticks are copied out before the first deletion. Deleting while still asking for the next
    // keyframe would change the very sequence being walked. Deletion goes by tick value, not by
    // position, so the collected values stay usable as keyframes disappear.
    keyframes->KeyframeTicks(GUID(), ticks, false);
    for (int i = 0; i < ticks.Count(); ++i) keyframes->DeleteKeyframe(ticks[i]);
  }
}

void RemoveAnimation(const Entities& entities) {
  for (CMarloEntity* entity : entities) entity->DestroyAnimation(false);
}

// Hands handles of the kind for the ids to the load or the save command.
void RunFileCommand(bool load, const XG_SimpleArray<GUID>& ids, int kind) {
  // The ids are turned into fresh handles here and not taken from the menu's own list. This
  // function owns them, and the loop at the end deletes them whether or not a command was found to
  // run.
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  XG_SimpleArray<CMarloEntity*> entities;
  for (int i = 0; i < ids.Count(); ++i) {
    if (CMarloEntity* entity = Marlo2SDK::Entity(ids[i], static_cast<CMarloEntity::eEntityType>(kind)))
      entities.Append(entity);
  }
  const COrvexCommandContext context(doc, COrvexCommandContext::interactive);
  if (load) {
    if (CMarloLoadEntityFromFileCmd* command = TheLoadEntityFromFileCmd())
      command->RunForEntities(context, entities);
  } else if (CMarloSaveEntityToFileCmd* command = TheSaveEntityToFileCmd()) {
    command->RunForEntities(context, entities);
  }
  // The array holds plain pointers and does not free them. The deletion must come after
  // RunForEntities has returned, since the command works on these same handles.
  for (int i = 0; i < entities.Count(); ++i) delete entities[i];
}

// Handles of the kind for the ids, each bound to a host thing; the holders
// own them.
Entities ValidEntities(const XG_SimpleArray<GUID>& ids, int kind,
                       std::vector<Marlo2SDK::CMarloEntityHolder>& holders) {
  Entities entities;
  for (int i = 0; i < ids.Count(); ++i) {
    CMarloEntity* entity = kind == CMarloEntity::Document
                               ? new Marlo2SDK::CMarloDocument(ids[i])
                               : Marlo2SDK::Entity(ids[i], static_cast<CMarloEntity::eEntityType>(kind));
    // Every handle goes to a holder before it is tested, so one that turns out invalid is still
    // freed. The returned list has plain pointers only, which means the caller must keep holders
    // alive as long as it uses the list.
    holders.emplace_back(entity);
    if (entity != nullptr && entity->IsValid()) entities.push_back(entity);
  }
  return entities;
}

// The views' handles: named views too are reached through a view handle.
Entities ViewEntities(const XG_SimpleArray<GUID>& ids,
                      std::vector<Marlo2SDK::CMarloEntityHolder>& holders) {
  Entities entities;
  for (int i = 0; i < ids.Count(); ++i) {
    auto* view = new Marlo2SDK::CMarloView(ids[i]);
    // The holder takes the view first, for the same reason as in ValidEntities: an invalid one is
    // left out of the result but still released with the others.
    holders.emplace_back(view);
    if (view->IsValid()) entities.push_back(view);
  }
  return entities;
}

// The document, layer, content and view menus all share this entry, so command 1 is taken in each
// of them and their other entries must use different numbers. The object menu has its own enable
// entry in kObjectToggles.
const Toggle<IMarloProperties> kEnableToggle = {1, kEnableText, &CommonSettings,
                                                &IMarloProperties::Enabled,
                                                &IMarloProperties::SetEnabled};

// The object menu's check entries in menu order; a separator follows the
// fifth and the last.
const Toggle<IMarloObjectProperties> kObjectToggles[] = {
    {1, 100, &ObjectSettings, &IMarloObjectProperties::Enabled, &IMarloObjectProperties::SetEnabled},
    {2, 102, &ObjectSettings, &IMarloObjectProperties::ShowPivot,
     &IMarloObjectProperties::SetShowPivot},
    {3, 101, &ObjectSettings, &IMarloObjectProperties::LockedToPivot,
     &IMarloObjectProperties::SetLockedToPivot},
    {4, 103, &ObjectSettings, &IMarloObjectProperties::ShowPivotPath,
     &IMarloObjectProperties::SetShowPivotPath},
    {5, 104, &ObjectSettings, &IMarloObjectProperties::ShowPivotPathPoints,
     &IMarloObjectProperties::SetShowPivotPathPoints},
    {6, 105, &ObjectSettings, &IMarloObjectProperties::LoopEnabled,
     &IMarloObjectProperties::SetLoopEnabled},
    {7, 106, &ObjectSettings, &IMarloObjectProperties::RotateInWcs,
     &IMarloObjectProperties::SetRotateInWcs},
    {8, 136, &ObjectSettings, &IMarloObjectProperties::Tweening3dEnabled,
     &IMarloObjectProperties::SetTweening3dEnabled},
};
// Pivot path points only while pivot paths show.
constexpr int kPivotPathToggle = 3;
// Both constants are positions in kObjectToggles, not command ids: position 3 holds command 4 and
// position 4 holds command 5. They must follow when entries are inserted or moved. The path entry
// must also stay before the points entry, because ShowObjectMenu learns its state while appending
// in order.
constexpr int kPivotPathPointsToggle = 4;

// The view menu's check entries after the enable entry, in menu order.
const Toggle<IMarloViewProperties> kViewToggles[] = {
    {2, 112, &ViewSettings, &IMarloViewProperties::ShowCameraPath,
     &IMarloViewProperties::SetShowCameraPath},
    {3, 113, &ViewSettings, &IMarloViewProperties::ShowCameraPathPoints,
     &IMarloViewProperties::SetShowCameraPathPoints},
    {4, 114, &ViewSettings, &IMarloViewProperties::ShowTargetPath,
     &IMarloViewProperties::SetShowTargetPath},
    {5, 115, &ViewSettings, &IMarloViewProperties::ShowTargetPathPoints,
     &IMarloViewProperties::SetShowTargetPathPoints},
    {6, 116, &ViewSettings, &IMarloViewProperties::Spherical, &IMarloViewProperties::SetSpherical},
};

// Answers null when no toggle has the command. Command 0, a menu closed without a choice, is in
// neither table, so it falls through to the caller's switch and is handled there.
template <class Settings, std::size_t N>
const Toggle<Settings>* FindToggle(const Toggle<Settings> (&toggles)[N], UINT command) {
  for (const Toggle<Settings>& toggle : toggles) {
    if (toggle.command == command) return &toggle;
  }
  return nullptr;
}

}  // namespace

// ---- Activation

bool CMarloEntityTreeDlg::OnItemActivated(HTREEITEM) {
  // The item passed in is not used. The item is found again from the cursor position, because only
  // the hit test tells which part of the row was clicked.
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (!AllowsCommands() || doc == nullptr) return false;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  m_tree.ScreenToClient(&cursor);
  UINT flags = 0;
  const HTREEITEM item = m_tree.HitTest(cursor, &flags);
  if (item == nullptr || (flags & kActivationHitFlags) == 0) return false;
  const CTreeItemData* record = Record(item);
  if (record == nullptr) return false;
  // The root and hierarchy items are settled before the nil id test and before the undo scope,
  // since they only run a script and toggle no entity.
  if (item == m_tree.GetRootItem()) {
    RunScript(kAnimationSetsScript);
    return false;
  }
  if (item == m_hierarchyItem) {
    RunScript(kHierarchyScript);
    return false;
  }
  if (IsNil(record->m_entityId)) return false;
  // The work below may rebuild the tree, and the record with it.
  const GUID id = record->m_entityId;
  // The id and the kind are both copied, and record is not touched after this point. Selecting an
  // object or changing a setting below must not be followed by a read through the old pointer.
  const int kind = record->m_entityKind;
  CMarloUndoRecordScope undo(*doc, kMenuUndoText);
  if (IsObjectKind(kind)) {
    const COrvexObject* object = LookupObjectById(id);
    if (object == nullptr) return false;
    // An object that is already selected is left alone, which saves a redraw. The editor is filled
    // in both cases.
    if (object->IsSelected() == 0) {
      object->Select(true, true, true);
      doc->DeferredRedraw();
    }
    if (CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg()) {
      CMarloKeyframeEditorDlg::CData data;
      data.m_entityId = id;
      data.m_entityType = static_cast<std::uint32_t>(kind);
      XG_SimpleArray<const CMarloKeyframeEditorDlg::CData*> records;
      // The array stores the address of a local record, which is good only until this block ends.
      // ShowKeyframes is called within the block, while data still exists.
      records.Append(&data);
      editor->ShowKeyframes(records);
    }
    return false;
  }
  {
    // The inner block ends the handle's life before RefreshScene below, so the refresh sees the
    // changed setting.
    const Marlo2SDK::CMarloEntityHolder entity(id, static_cast<CMarloEntity::eEntityType>(kind));
    IMarloProperties* settings = entity ? entity->Properties() : nullptr;
    if (settings == nullptr) return false;
    settings->SetEnabled(!settings->Enabled());
  }
  RefreshScene();
  return false;
}

// ---- Context menus

UINT CMarloEntityTreeDlg::TrackMenu(CMenu& menu, CPoint point) {
  // m_trackedMenu is set only while the popup is open. TrackPopupMenu does not return until the
  // popup closes, but messages are still handled meanwhile, so other methods of the dialog can
  // tell which menu is up.
  m_trackedMenu = &menu;
  // With TPM_RETURNCMD the chosen id comes back as the result and is not sent as a command
  // message. Zero means the menu was closed without a choice or failed to open, so no entry may
  // use command 0.
  const BOOL chosen = menu.TrackPopupMenu(
      TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, this);
  m_trackedMenu = nullptr;
  return chosen > 0 ? static_cast<UINT>(chosen) : 0;
}

void CMarloEntityTreeDlg::OnContextMenu(CWnd*, CPoint point) {
  if (!AllowsCommands() || m_tree.GetDragMode() != CTreeCtrlX::kNoDrag) return;
  CPoint client = point;
  m_tree.ScreenToClient(&client);
  const HTREEITEM item = m_tree.HitTest(client, nullptr);
  if (item == nullptr) {
    ShowModeMenu(point);
    return;
  }
  // A right click outside the selection makes the clicked item the only target. A click on an item
  // that is already selected leaves a multiple selection as it is, so the menu acts on all of it.
  if (m_tree.GetItemState(item, TVIS_SELECTED) == 0) m_tree.SelectItem(item, TRUE);
  const CTreeItemData* record = Record(item);
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (record == nullptr || doc == nullptr) return;
  if (item == m_tree.GetRootItem() || item == m_hierarchyItem) {
    // The undo scope is opened before the menu is shown, so whatever the chosen entry changes
    // falls within it. The same holds for the scope around the kind menus below.
    CMarloUndoRecordScope undo(*doc, kMenuUndoText);
    const bool refresh =
        item == m_hierarchyItem ? ShowHierarchyMenu(point) : ShowAnimationSetMenu(point);
    if (refresh) RefreshScene();
    return;
  }
  // The kind menus assume that all selected items belong together. For anything else, such as an
  // object with a layer, or items that stand for no entity, only expanding is offered, which works
  // on any item.
  if (!SelectionIsCompatible()) {
    CMenu menu;
    menu.CreatePopupMenu();
    AppendEntry(menu, 1, kExpandText);
    if (TrackMenu(menu, point) == 1) ExpandSelectedBranches();
    return;
  }
  // The clicked item's kind can speak for the whole selection here, because SelectionIsCompatible
  // has just confirmed that all selected items are of one family.
  const int kind = record->m_entityKind;
  CMarloUndoRecordScope undo(*doc, kMenuUndoText);
  bool refresh = false;
  switch (kind) {
    case CMarloEntity::Object:
    case CMarloEntity::Light:
      refresh = ShowObjectMenu(point);
      break;
    case CMarloEntity::View:
    case kNamedView:
      refresh = ShowViewMenu(point);
      break;
    case CMarloEntity::Layer:
      refresh = ShowLayerMenu(point);
      break;
    case CMarloEntity::Document:
      refresh = ShowDocumentMenu(point, item);
      break;
    case CMarloEntity::Content:
      refresh = ShowContentMenu(point);
      break;
    default:
      break;
  }
  if (refresh) RefreshScene();
}

bool CMarloEntityTreeDlg::SelectionIsCompatible() {
  // Objects go with lights, views with named views.
  auto family = [](int kind) {
    if (IsObjectKind(kind)) return static_cast<int>(CMarloEntity::Object);
    if (kind == kNamedView) return static_cast<int>(CMarloEntity::View);
    return kind;
  };
  // No family has been seen yet while kind is -1. The first item sets it and the others must
  // match: an object and a light pass as one family, while adding a layer makes the answer false.
  // An empty selection leaves -1 and also answers false.
  int kind = -1;
  for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item != nullptr;
       item = m_tree.GetNextSelectedItem(item)) {
    const CTreeItemData* record = Record(item);
    if (record == nullptr || record->m_itemClass != CTreeItemData::kEntity) return false;
    if (kind < 0) kind = family(record->m_entityKind);
    if (family(record->m_entityKind) != kind) return false;
  }
  return kind >= 0;
}

void CMarloEntityTreeDlg::CollectSelectedIds(XG_SimpleArray<GUID>& ids, bool objects) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item != nullptr;
       item = m_tree.GetNextSelectedItem(item)) {
    const CTreeItemData* record = Record(item);
    if (record == nullptr) continue;
    // With objects set, a group stands for its members and its own id is not added. Selecting a
    // group of A and B together with A itself gives A and B, each once. Without the flag each item
    // adds just its own id, and nil ids are dropped by AppendOnce.
    if (objects && record->m_groupIndex >= 0 && doc != nullptr) {
      XG_SimpleArray<const COrvexObject*> members;
      doc->GroupTable().GroupMembers(record->m_groupIndex, members);
      for (int i = 0; i < members.Count(); ++i) {
        if (members[i] != nullptr) AppendOnce(ids, members[i]->ModelObjectId());
      }
      continue;
    }
    AppendOnce(ids, record->m_entityId);
  }
}

void CMarloEntityTreeDlg::ExpandSelectedBranches() {
  // The selected items are gathered first and expanded afterwards, so the walk over the selection
  // does not depend on what expanding does to the tree.
  XG_SimpleArray<HTREEITEM> selected;
  for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item != nullptr;
       item = m_tree.GetNextSelectedItem(item))
    selected.Append(item);
  for (int i = 0; i < selected.Count(); ++i) m_tree.ExpandBranch(selected[i]);
}

bool CMarloEntityTreeDlg::ShowAnimationSetMenu(CPoint point) {
  XG_SimpleArray<GUID> sets;
  CMenu menu;
  menu.CreatePopupMenu();
  AppendEntry(menu, 1, kExpandText);
  AppendSeparator(menu);
  GUID active;
  {
    // The enumerator object lives only in this block and is gone before the menu opens. The ids it
    // delivered are kept in sets, since the menu returns only a number.
    Marlo2SDK::CMarloAnimations animations;
    active = animations.ActiveAnimation();
    animations.ResetAnimationEnumerator();
    GUID id;
    CZVKString name;
    while (animations.GetNextAnimation(id, name)) {
      sets.Append(id);
      // The id is appended before its command is computed, so the first set gets 1 + 1 = 2. With
      // three sets the commands are 2, 3 and 4, the entry for the sets dialog gets 5, and command
      // 1 stays with the expand entry.
      menu.AppendMenu(MF_STRING | (id == active ? MF_CHECKED : 0),
                      static_cast<UINT>(sets.Count()) + 1, name.AsWide());
    }
  }
  AppendSeparator(menu);
  const UINT setsCommand = static_cast<UINT>(sets.Count()) + 2;
  AppendEntry(menu, setsCommand, kAnimationSetsText);
  menu.SetDefaultItem(setsCommand);
  const UINT chosen = TrackMenu(menu, point);
  if (chosen == 0) return false;
  if (chosen == 1) {
    m_tree.ExpandAll(TVE_EXPAND);
  } else if (chosen == setsCommand) {
    RunScript(kAnimationSetsScript);
  } else if (const GUID& id = sets[static_cast<int>(chosen) - 2]; id != active) {
    CMarloUndoRecordScope undo(kSetChangeUndoText);
    Marlo2SDK::CMarloAnimations().SetActiveAnimation(id);
  }
  return true;
}

bool CMarloEntityTreeDlg::ShowHierarchyMenu(CPoint point) {
  CMenu menu;
  menu.CreatePopupMenu();
  // The commands are not in menu order: expanding comes first but has id 2, and the settings entry
  // with id 1 is the default. The switch goes by id, not by position.
  AppendEntry(menu, 2, kExpandText);
  AppendSeparator(menu);
  AppendEntry(menu, 1, kHierarchySettingsText);
  menu.SetDefaultItem(1);
  switch (TrackMenu(menu, point)) {
    case 1:
      RunScript(kHierarchyScript);
      return true;
    case 2:
      if (m_hierarchyItem != nullptr) m_tree.ExpandBranch(m_hierarchyItem);
      return true;
    default:
      return false;
  }
}

bool CMarloEntityTreeDlg::ShowDocumentMenu(CPoint point, HTREEITEM clicked) {
  XG_SimpleArray<GUID> ids;
  CollectSelectedIds(ids, false);
  std::vector<Marlo2SDK::CMarloEntityHolder> holders;
  const Entities documents = ValidEntities(ids, CMarloEntity::Document, holders);
  if (documents.empty()) return false;
  CMenu menu;
  menu.CreatePopupMenu();
  if (m_tree.ItemHasChildren(clicked)) {
    AppendEntry(menu, 5, kExpandText);
    AppendSeparator(menu);
  }
  AppendToggle(menu, kEnableToggle, documents);
  menu.SetDefaultItem(1);
  AppendSeparator(menu);
  AppendEntry(menu, 4, kRemoveKeyframesText, AllHaveKeyframes(documents));
  AppendSeparator(menu);
  AppendEntry(menu, 2, kLoadText);
  AppendEntry(menu, 3, kSaveText);
  XG_SimpleArray<GUID> first;
  // Loading and saving work on one set only. With several selected they take the first valid one,
  // while enabling and removing keyframes act on all of them.
  first.Append(documents.front()->EntityId());
  switch (TrackMenu(menu, point)) {
    case 1:
      kEnableToggle.Invert(documents);
      return true;
    case 2:
      RunFileCommand(true, first, CMarloEntity::Document);
      return true;
    case 3:
      RunFileCommand(false, first, CMarloEntity::Document);
      return true;
    case 4:
      RemoveKeyframes(documents);
      return true;
    case 5:
      ExpandSelectedBranches();
      return true;
    default:
      return false;
  }
}

bool CMarloEntityTreeDlg::ShowContentMenu(CPoint point) {
  return ShowKindMenu(point, CMarloEntity::Content);
}

bool CMarloEntityTreeDlg::ShowLayerMenu(CPoint point) {
  return ShowKindMenu(point, CMarloEntity::Layer);
}

bool CMarloEntityTreeDlg::ShowKindMenu(CPoint point, int kind) {
  XG_SimpleArray<GUID> ids;
  CollectSelectedIds(ids, false);
  std::vector<Marlo2SDK::CMarloEntityHolder> holders;
  const Entities entities = ValidEntities(ids, kind, holders);
  if (entities.empty()) return false;
  CMenu menu;
  menu.CreatePopupMenu();
  AppendEntry(menu, 6, kExpandText);
  AppendSeparator(menu);
  AppendToggle(menu, kEnableToggle, entities);
  menu.SetDefaultItem(1);
  AppendSeparator(menu);
  AppendEntry(menu, 4, kRemoveAnimationText, AllAnimated(entities));
  AppendEntry(menu, 5, kRemoveKeyframesText, AllHaveKeyframes(entities));
  // Load and save are appended only for a single entity, and single is filled in the same branch.
  // Commands 2 and 3 can therefore not be returned while the array is empty.
  const bool one = entities.size() == 1;
  XG_SimpleArray<GUID> single;
  if (one) {
    single.Append(entities.front()->EntityId());
    AppendSeparator(menu);
    AppendEntry(menu, 2, kLoadText);
    AppendEntry(menu, 3, kSaveText);
  }
  switch (TrackMenu(menu, point)) {
    case 1:
      kEnableToggle.Invert(entities);
      return true;
    case 2:
      RunFileCommand(true, single, kind);
      return true;
    case 3:
      RunFileCommand(false, single, kind);
      return true;
    case 4:
      RemoveAnimation(entities);
      return true;
    case 5:
      RemoveKeyframes(entities);
      return true;
    case 6:
      ExpandSelectedBranches();
      return true;
    default:
      return false;
  }
}

bool CMarloEntityTreeDlg::ShowViewMenu(CPoint point) {
  XG_SimpleArray<GUID> ids;
  CollectSelectedIds(ids, false);
  UINT chosen = 0;
  {
    // The handles live in this inner block, so they are destroyed before RefreshScene at the end.
    // Moving the refresh inside, or the holders outside, would refresh before the changes have
    // arrived.
    std::vector<Marlo2SDK::CMarloEntityHolder> holders;
    const Entities views = ViewEntities(ids, holders);
    if (views.empty()) return false;
    CMenu menu;
    menu.CreatePopupMenu();
    AppendEntry(menu, 14, kExpandText);
    menu.SetDefaultItem(14);
    AppendSeparator(menu);
    AppendToggle(menu, kEnableToggle, views);
    for (const Toggle<IMarloViewProperties>& toggle : kViewToggles)
      AppendToggle(menu, toggle, views);
    // The transform type is no plain flag, so it is counted by hand into the same Agreement. Two
    // views of which one has the target type give 1 of 2, and the entry is greyed like any other
    // mixed toggle.
    Agreement target;
    for (CMarloEntity* view : views) {
      if (const IMarloViewProperties* settings = ViewSettings(*view)) {
        ++target.count;
        if (settings->TransformType() == kTargetTransform) ++target.on;
      }
    }
    AppendToggle(menu, 7, kTargetText, target);
    AppendSeparator(menu);
    AppendEntry(menu, 12, kRemoveAnimationText, AllAnimated(views));
    AppendEntry(menu, 13, kRemoveKeyframesText, AllHaveKeyframes(views));
    const bool one = views.size() == 1;
    if (one) {
      AppendEntry(menu, 8, kRenameViewText);
      AppendSeparator(menu);
      AppendEntry(menu, 9, kLoadText);
      AppendEntry(menu, 10, kSaveText);
    }
    chosen = TrackMenu(menu, point);
    // Commands 2 to 6 come from kViewToggles and are handled here in one place. The switch below
    // has the rest, so a new toggle must not take a number the switch uses.
    if (const Toggle<IMarloViewProperties>* toggle = FindToggle(kViewToggles, chosen)) {
      toggle->Invert(views);
    } else {
      switch (chosen) {
        case 0:
          return false;
        case 1:
          kEnableToggle.Invert(views);
          break;
        case 7:
          // The entry switches between type 2 and type 1. A view with any other type counts as off
          // and becomes type 2.
          for (CMarloEntity* view : views) {
            if (IMarloViewProperties* settings = ViewSettings(*view))
              settings->SetTransformType(settings->TransformType() == kTargetTransform
                                             ? 1
                                             : kTargetTransform);
          }
          break;
        case 8:
          m_tree.EditLabel(m_tree.GetSelectedItem());
          break;
        case 9:
        case 10: {
          XG_SimpleArray<GUID> single;
          single.Append(views.front()->EntityId());
          RunFileCommand(chosen == 9, single, CMarloEntity::View);
          break;
        }
        case 12:
          RemoveAnimation(views);
          break;
        case 13:
          RemoveKeyframes(views);
          break;
        case 14:
          ExpandSelectedBranches();
          return true;
        default:
          break;
      }
    }
  }
  // The handles have committed their changes.
  RefreshScene();
  return true;
}

bool CMarloEntityTreeDlg::ShowObjectMenu(CPoint point) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return false;
  XG_SimpleArray<GUID> ids;
  // Groups are resolved to their member objects here, so the menu works on the objects inside a
  // selected group. The other menus collect the ids of the items themselves.
  CollectSelectedIds(ids, true);
  CMarloObjectList list(ids);
  if (list.Count() == 0) return false;
  Entities objects;
  // The pointers belong with list, which must stay in scope until the chosen command has run.
  // Whether the single-object entries appear is decided by the number of objects, not of tree
  // items.
  for (int i = 0; i < list.Count(); ++i) objects.push_back(list.SmartObject(i));
  const bool one = list.Count() == 1;

  CMenu menu;
  menu.CreatePopupMenu();
  AppendEntry(menu, 22, kExpandText);
  AppendSeparator(menu);
  bool pivotPathsShown = false;
  for (int i = 0; i < static_cast<int>(std::size(kObjectToggles)); ++i) {
    // The points entry is greyed unless the path entry just before it came out checked. If the
    // objects disagree about the path, its answer is false and the points entry is greyed as well.
    const bool checked = AppendToggle(menu, kObjectToggles[i], objects,
                                      i == kPivotPathPointsToggle && !pivotPathsShown);
    if (i == kPivotPathToggle) pivotPathsShown = checked;
    if (i == kPivotPathPointsToggle) AppendSeparator(menu);
  }
  AppendSeparator(menu);
  // The question is asked before the entry is added, so when it is refused, the default marking
  // and the separator are left out along with it.
  if (WantsMenuItem(&menu, 0, 16, kOpenInEditorText)) {
    AppendEntry(menu, 16, kOpenInEditorText);
    menu.SetDefaultItem(16);
    AppendSeparator(menu);
  }
  AppendEntry(menu, 21, kRemoveAnimationText);
  AppendEntry(menu, 9, kRemoveKeyframesText, AllHaveKeyframes(objects));
  AppendSeparator(menu);
  // These entries need exactly one object, and their handlers rely on that: setting children uses
  // SmartObject(0), and loading and saving use HostObject(0).
  if (one) {
    AppendEntry(menu, 10, kRenameObjectText);
    AppendEntry(menu, 11, kConstraintsManagerText);
    AppendSeparator(menu);
    AppendEntry(menu, 12, kSelectChildrenText);
  }
  AppendEntry(menu, 13, kMovePivotText);
  AppendEntry(menu, 17, kSelectParentText);
  AppendEntry(menu, 18, kRotatePivotText);
  AppendEntry(menu, 14, kConstraintHeadingText);
  AppendSeparator(menu);
  AppendEntry(menu, 15, kHierarchySettingsText);
  if (one) {
    AppendSeparator(menu);
    AppendEntry(menu, 19, kLoadText);
    AppendEntry(menu, 20, kSaveText);
  }

  const UINT chosen = TrackMenu(menu, point);
  if (const Toggle<IMarloObjectProperties>* toggle = FindToggle(kObjectToggles, chosen)) {
    toggle->Invert(objects);
    return true;
  }
  switch (chosen) {
    case 0:
      return false;
    case 9:
      RemoveKeyframes(objects);
      break;
    case 10:
      m_tree.EditLabel(m_tree.GetSelectedItem());
      break;
    case 11:
      // Here the result of the script run decides whether the caller refreshes the scene, while
      // the other commands of this menu ask for a refresh in any case.
      return OrvexApp().RunScript(kConstraintsScript, 0);
    case 12:
      if (CMarloObjectSetChildrenCmd* command = TheObjectSetChildrenCmd())
        CMarloObjectSetChildrenCmd::RunForEntities(*command, *doc, *list.SmartObject(0));
      break;
    case 13:
      if (CMarloObjectMovePivotCmd* command = TheObjectMovePivotCmd())
        CMarloObjectMovePivotCmd::RunForEntities(*command, *doc, list);
      break;
    case 14:
      if (CMarloObjectConstraintHeadingCmd* command = TheObjectConstraintHeadingCmd())
        command->RunForEntities(list);
      break;
    case 15:
      if (CMarloParentChildControlsCmd* command = TheParentChildControlsCmd())
        CMarloParentChildControlsCmd::RunForEntities(*command, list, true);
      break;
    case 16: {
      // The records are created at full size up front because shown keeps their addresses. Growing
      // the vector inside the loop could move the records and leave the earlier pointers dangling.
      std::vector<CMarloKeyframeEditorDlg::CData> records(static_cast<std::size_t>(list.Count()));
      XG_SimpleArray<const CMarloKeyframeEditorDlg::CData*> shown;
      for (int i = 0; i < list.Count(); ++i) {
        list.HostObject(i)->Select(true, true, true);
        CMarloKeyframeEditorDlg::CData& record = records[static_cast<std::size_t>(i)];
        record.m_entityId = list.HostObject(i)->ModelObjectId();
        record.m_entityType = CMarloEntity::Object;
        shown.Append(&record);
      }
      doc->DeferredRedraw();
      if (CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg())
        editor->ShowKeyframes(shown);
      break;
    }
    case 17:
      if (CMarloObjectSetParentCmd* command = TheObjectSetParentCmd())
        command->RunForEntities(*doc, ids);
      break;
    case 18:
      if (CMarloRotatePivotCmd* command = TheRotatePivotCmd())
        CMarloRotatePivotCmd::RunForEntities(*command, *doc, list);
      break;
    case 19:
    case 20: {
      XG_SimpleArray<GUID> single;
      single.Append(list.HostObject(0)->ModelObjectId());
      RunFileCommand(chosen == 19, single, CMarloEntity::Object);
      break;
    }
    case 21:
      RemoveAnimation(objects);
      break;
    case 22:
      ExpandSelectedBranches();
      break;
    default:
      break;
  }
  return true;
}

bool CMarloEntityTreeDlg::ShowModeMenu(CPoint point) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | (m_treeMode == kIkChainMode ? MF_CHECKED : 0), 1,
                  Text(kModeText).AsWide());
  menu.SetDefaultItem(1);
  if (TrackMenu(menu, point) != 1) return false;
  // The one entry works as a switch: checked means the IK chain mode is on, and choosing it goes
  // to the other mode. The answer is false in every case, and OnContextMenu does not look at it.
  SetTreeMode(m_treeMode == kIkChainMode ? kEntityMode : kIkChainMode);
  return false;
}

// ---- Drag and drop

bool CMarloEntityTreeDlg::SelectionIsObjectsOfOneKind() {
  if (!AllowsDragDrop() || m_treeMode != kEntityMode) return false;
  int kind = 0;
  for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item != nullptr;
       item = m_tree.GetNextSelectedItem(item)) {
    const CTreeItemData* record = Record(item);
    // Headings are refused, but groups of objects may pass. Objects and lights cannot be dragged
    // together, a stricter rule than in SelectionIsCompatible, where the two count as one family.
    if (record == nullptr || record->m_itemClass == CTreeItemData::kHeading ||
        !IsObjectKind(record->m_entityKind))
      return false;
    if (kind == 0) kind = record->m_entityKind;
    if (record->m_entityKind != kind) return false;
  }
  return true;
}

bool CMarloEntityTreeDlg::DropOnItem(int mouseButton, const XG_SimpleArray<HTREEITEM>& items,
                                     HTREEITEM target) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  const CTreeItemData* targetRecord = Record(target);
  // Only an item of object kind that is not a group can take a drop, since a group has no single
  // object to serve as parent. An object-kind item with a nil id is accepted and means that the
  // dragged objects lose their parent.
  if (doc == nullptr || targetRecord == nullptr || !IsObjectKind(targetRecord->m_entityKind) ||
      targetRecord->m_groupIndex >= 0)
    return false;
  const GUID parentId = targetRecord->m_entityId;
  if (!IsNil(parentId)) {
    // A parent that is one of the dragged objects or below one would make
    // an object its own ancestor.
    XG_SimpleArray<GUID> dragged;
    // This resolves the items to objects in the same way as ReparentItemObjects does later. The
    // two must stay alike, or an object could be reparented without having gone through the loop
    // test.
    for (int i = 0; i < items.Count(); ++i) {
      const CTreeItemData* record = Record(items[i]);
      if (record == nullptr) continue;
      if (record->m_groupIndex >= 0) {
        XG_SimpleArray<const COrvexObject*> members;
        doc->GroupTable().GroupMembers(record->m_groupIndex, members);
        for (int m = 0; m < members.Count(); ++m) {
          if (members[m] != nullptr) AppendOnce(dragged, members[m]->ModelObjectId());
        }
      } else {
        AppendOnce(dragged, record->m_entityId);
      }
    }
    for (int i = 0; i < dragged.Count(); ++i) {
      // One link that would loop refuses the whole drop. The test covers all objects before the
      // first change, so a refused drop never leaves some of them reparented. With a nil parent no
      // loop can arise and the test is skipped.
      if (HierarchyLinkWouldLoop(*doc, parentId, dragged[i])) return false;
    }
  }
  bool snap = true;
  // Only a right-button drag asks, and only when there is a parent. Removing the parent makes no
  // use of snap, so there would be nothing to choose. Other drags snap without a question.
  if (mouseButton == CTreeCtrlX::kRightDrag && !IsNil(parentId)) {
    CMenu menu;
    menu.CreatePopupMenu();
    AppendEntry(menu, 1, kSnapText);
    AppendEntry(menu, 2, kKeepPlaceText);
    AppendSeparator(menu);
    AppendEntry(menu, 3, kCancelText);
    menu.SetDefaultItem(1);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    const UINT chosen = TrackMenu(menu, cursor);
    // Both the cancel entry, 3, and a menu closed without a choice, 0, end here, before the undo
    // scope is opened and before anything has changed.
    if (chosen != 1 && chosen != 2) return false;
    snap = chosen == 1;
  }
  {
    // One scope surrounds all items, so the drop is recorded as a whole. It closes before the
    // scene is refreshed.
    CMarloUndoRecordScope undo(*doc, kDropUndoText);
    for (int i = 0; i < items.Count(); ++i) ReparentItemObjects(items[i], parentId, snap);
  }
  RefreshScene();
  return true;
}

void CMarloEntityTreeDlg::ReparentItemObjects(HTREEITEM item, const GUID& parentId, bool snap) {
  const CTreeItemData* record = Record(item);
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (record == nullptr || doc == nullptr) return;
  XG_SimpleArray<GUID> ids;
  if (record->m_groupIndex >= 0) {
    XG_SimpleArray<const COrvexObject*> members;
    doc->GroupTable().GroupMembers(record->m_groupIndex, members);
    for (int i = 0; i < members.Count(); ++i) {
      if (members[i] != nullptr) AppendOnce(ids, members[i]->ModelObjectId());
    }
  } else {
    AppendOnce(ids, record->m_entityId);
  }
  if (!IsNil(parentId)) {
    // With a parent, all children are handed over in one call on the parent, and snap goes along
    // with them. Without one, each child's own parent id is cleared below, and a child without
    // object settings is passed over.
    Marlo2SDK::CMarloSmartObject(parentId).AddChildren(ids, snap);
    return;
  }
  for (int i = 0; i < ids.Count(); ++i) {
    Marlo2SDK::CMarloSmartObject child(ids[i]);
    if (IMarloObjectProperties* settings = child.ObjectProperties()) settings->SetParentUuid(GUID());
  }
}

// ---- Renames

bool CMarloEntityTreeDlg::RenameItem(HTREEITEM item) {
  const CString text = m_tree.GetItemText(item);
  // The label text is taken from the tree and passed to RenameEntity as a pointer into text, which
  // stays valid for the whole call.
  return RenameEntity(item, text.GetString());
}

bool CMarloEntityTreeDlg::RenameNamedView(COrvexDoc& doc, const wchar_t* oldName,
                                          const wchar_t* newName) {
  COrvexDocProperties& table = doc.Properties();
  const int index = table.NamedViewIndex(oldName);
  if (index < 0 || newName == nullptr) return false;
  // Adding a record replaces the one of the same name: a name another named
  // view has would overwrite that view, and the delete below would then take
  // the renamed one as well. Only the view's own name (in another case) may
  // come back.
  const int holder = table.NamedViewIndex(newName);
  // A holder equal to index is the view itself, for example when "front" becomes "Front" and the
  // lookup ignores case. That rename is let through and the add below replaces the record in
  // place.
  if (holder >= 0 && holder != index) {
    OrvexApp().Print((std::wstring(L"Another named view already has the name \"") + newName +
                      L"\".\n")
                         .c_str());
    return false;
  }
  // The record is copied before the table is changed, so the new entry keeps the view's other
  // settings and does not depend on a pointer into the table.
  XG_kmfView renamed = *table.NamedView(index);
  renamed.SetName(newName);
  if (table.AddNamedView(renamed) < 0) return false;
  // The old record is removed only if the new name was free, because then the add has made a
  // second record. Its index is looked up again, as adding may have shifted the positions. If the
  // add fails, the old view is still there.
  if (holder < 0) table.DeleteNamedView(table.NamedViewIndex(oldName));
  return true;
}

bool CMarloEntityTreeDlg::RenameEntity(HTREEITEM item, const wchar_t* text) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  const CTreeItemData* record = Record(item);
  // A group item may have a nil id and is known by its group index instead. Only an item with
  // neither is refused here.
  if (doc == nullptr || record == nullptr ||
      (IsNil(record->m_entityId) && record->m_groupIndex < 0))
    return false;
  const GUID id = record->m_entityId;
  switch (record->m_entityKind) {
    case CMarloEntity::Object:
    case CMarloEntity::Light: {
      // An item whose id finds an object renames that object. If the id is nil or finds nothing,
      // the group index is tried, and an item that is no group then fails the range test below.
      if (const COrvexObject* object = IsNil(id) ? nullptr : LookupObjectById(id)) {
        COrvexObjectAttributes attributes(object->Attributes());
        attributes.SetName(text);
        return doc->ModifyObjectAttributes(object, attributes);
      }
      const int index = record->m_groupIndex;
      // The index was stored when the tree item was made, so it is checked against the present
      // size of the group table before it is used.
      if (index < 0 || index >= doc->GroupTable().GroupCount()) return false;
      // The group is copied, renamed and written back through ModifyGroup, so the change goes
      // through the table. Object attributes above and layers below follow the same pattern.
      XG_Group group = doc->GroupTable()[index];
      group.SetName(text);
      return doc->GroupTable().ModifyGroup(group, index);
    }
    case CMarloEntity::View: {
      COrvexView* view = OrvexApp().LookupView(id);
      return view != nullptr && doc->RenameView(view, text);
    }
    case kNamedView: {
      const Marlo2SDK::CMarloEntityHolder entity(
          id, static_cast<CMarloEntity::eEntityType>(kNamedView));
      if (!entity) return false;
      // The string from Name() is a temporary that lives until this statement ends, so the old
      // name stays readable throughout RenameNamedView, including its last lookup after the new
      // record was added.
      return RenameNamedView(*doc, entity->Name().AsWide(), text);
    }
    case CMarloEntity::Layer: {
      const int index = doc->LayerTable().FindLayer(id);
      if (index < 0) return false;
      XG_Layer layer = doc->LayerTable()[index];
      layer.SetName(text);
      return doc->LayerTable().ModifyLayer(layer, index);
    }
    case CMarloEntity::Document:
      // A document item stands for an animation set, so its id is passed on as the id of the
      // animation to rename.
      return Marlo2SDK::CMarloAnimations().RenameAnimation(id, text);
    case CMarloEntity::Content: {
      CQvVukContent* content = QvVukFindContentInstance(id);
      if (content == nullptr) return false;
      content->SetInstanceName(text);
      return true;
    }
    default:
      return false;
  }
}
