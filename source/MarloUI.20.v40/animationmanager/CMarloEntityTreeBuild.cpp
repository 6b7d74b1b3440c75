// Building the entity tree from the active document: the root named after the
// active animation set, the sections in their fixed order, objects and lights
// nested under their animated parents and host groups, and, for trees with
// details, property and constraint rows.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

#include <algorithm>
#include <vector>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloSmartObject.h"
#include "CMarloSolidEntity.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloExpressions.h"
#include "IMarloIkChain.h"
#include "IMarloIkChains.h"
#include "IMarloIkJoint.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "animationmanager/CMarloEntityTreeDlg.h"
#include "controls/CMarloFocusPreserver.h"
#include "shared/CMarloChildListMap.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;
using ItemData = CMarloEntityTreeDlg::CTreeItemData;

// As a parent id, nil means that the entity has no parent.
bool IsNil(const GUID& id) { return id == GUID(); }

// Section headings: kind, text, image.
struct Section {
  int kind;
  UINT text;
  int image;
};
// Searched by kind, so the order of these rows does not matter; kSectionOrder sets the order on
// screen. A kind listed there needs a row here, or AddKindSection adds nothing for it.
constexpr Section kSections[] = {
    {CMarloEntity::Object, 132, CMarloEntityTreeDlg::kImageUnresolved},
    {CMarloEntity::View, 126, CMarloEntityTreeDlg::kImageView},
    {3, 127, CMarloEntityTreeDlg::kImageView},
    {CMarloEntity::Layer, 129, CMarloEntityTreeDlg::kImageLayer},
    {CMarloEntity::Document, 128, CMarloEntityTreeDlg::kImageDocument},
    {CMarloEntity::Light, 130, CMarloEntityTreeDlg::kImageLight},
    {CMarloEntity::Content, 131, CMarloEntityTreeDlg::kImageMaterial},
};
// The order of the sections.
constexpr int kSectionOrder[] = {CMarloEntity::Object, CMarloEntity::View, 3,
                                 CMarloEntity::Document, CMarloEntity::Layer,
                                 CMarloEntity::Light, CMarloEntity::Content};

// The same text as the document row of kSections, used when a lone document stands without a
// heading.
constexpr UINT kDocumentText = 128;
constexpr UINT kConstraintsText = 133;
constexpr UINT kPropertiesText = 134;
constexpr UINT kRenderPropertiesText = 135;

const Section* SectionOf(int kind) {
  for (const Section& section : kSections) {
    if (section.kind == kind) return &section;
  }
  return nullptr;
}

// An entity without properties counts as enabled, so it gets no disabled overlay.
bool IsEnabled(CMarloEntity& entity) {
  const Marlo2SDK::IMarloProperties* properties = entity.Properties();
  return properties == nullptr || properties->Enabled();
}

// Null for a null entity and for one that is not solid, such as a view, so callers can pass a
// handle's pointee unchecked.
Marlo2SDK::IMarloObjectProperties* ObjectPropertiesOf(CMarloEntity* entity) {
  auto* solid = dynamic_cast<Marlo2SDK::CMarloSolidEntity*>(entity);
  return solid != nullptr ? solid->ObjectProperties() : nullptr;
}

// Entities without object properties give nil too, just like objects without a parent.
GUID ParentOf(CMarloEntity* entity) {
  const Marlo2SDK::IMarloObjectProperties* properties = ObjectPropertiesOf(entity);
  return properties != nullptr ? properties->ParentUuid() : GUID();
}

int KindOfObject(const COrvexObject& object) {
  return object.ObjectType() == XG_LightObject ? CMarloEntity::Light : CMarloEntity::Object;
}

bool Contains(const XG_SimpleArray<GUID>& ids, const GUID& id) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

}  // namespace

void CMarloEntityTreeDlg::RebuildTree() {
  // Stays raised until the new tree is complete and painted.
  m_rebuilding = 1;
  // Painting stays off while items are deleted and added, and must be switched on again at the end
  // or the window would stop updating.
  SendMessage(WM_SETREDRAW, FALSE, 0);
  {
    // The block sets its lifetime: it is destroyed after the new items are in place and
    // m_rebuilding is back to 0.
    const CMarloFocusPreserver focus;
    // Must be read before items are added, because AttachItemData makes a state for each of them
    // and the map would no longer be empty.
    const bool hadStates = !m_itemStates.IsEmpty();
    // The selection has to be taken down before DeleteAllItems removes it.
    if (hadStates) RememberSelection();
    m_tree.DeleteAllItems();
    // These maps hold item handles or group verdicts of the old tree, which mean nothing once its
    // items are gone.
    m_entityItems.RemoveAll();
    m_groupItems.RemoveAll();
    m_rejectedGroups.RemoveAll();
    m_keyedItems.RemoveAll();
    m_hierarchyItem = nullptr;

    AddRootItem();
    if (m_treeMode == kEntityMode) {
      const bool hierarchy = ShowsObjectHierarchy();
      // With the hierarchy, objects and lights share one section, since either may be the other's
      // parent. Three objects and two lights give one object heading built from five ids, and the
      // loop below skips both kinds.
      if (hierarchy) {
        XG_SimpleArray<GUID> ids;
        CollectEntities(ids, CMarloEntity::Object);
        CollectEntities(ids, CMarloEntity::Light);
        AddKindSection(ids, CMarloEntity::Object);
      }
      for (const int kind : kSectionOrder) {
        if (hierarchy && (kind == CMarloEntity::Object || kind == CMarloEntity::Light)) continue;
        XG_SimpleArray<GUID> ids;
        CollectEntities(ids, kind);
        AddKindSection(ids, kind);
      }
    } else {
      AddIkChainItems();
    }
    // Expanding comes after the sections are added, as an item without children cannot be
    // expanded.
    m_tree.Expand(m_tree.GetRootItem(), TVE_EXPAND, FALSE);
    // The child lists are built on demand by GroupIsAnimatedUnit and hold for one rebuild; kept
    // longer, they could describe parents that have changed since.
    delete m_childLists;
    m_childLists = nullptr;
    // The first build has no earlier states to restore, so its own are saved as the starting
    // point.
    if (!hadStates) SaveItemStates();
    // A count of 1 is the root alone, with nothing below it to restore.
    if (m_tree.GetCount() > 1) RestoreItemStates();

    SendMessage(WM_SETREDRAW, TRUE, 0);
    // Switching redraw on does not repaint by itself, so the window is invalidated and updated as
    // well.
    Invalidate();
    UpdateWindow();
    m_rebuilding = 0;
  }
}

// Ties an inserted item to its record, and through the key to its remembered state. The key is
// computed from the record and the text, so the record's fields must be filled in before this
// call. Afterwards the item carries the record; callers delete it themselves only when the insert
// failed.
void CMarloEntityTreeDlg::AttachItemData(HTREEITEM item, ItemData* record, const wchar_t* text) {
  record->m_key = record->ComputeKey(text);
  m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(record));
  m_keyedItems.SetAt(record->m_key, item);
  StateFor(record->m_key);
}

void CMarloEntityTreeDlg::AddRootItem() {
  CZVKString name;
  if (OrvexApp().ActiveDoc() != nullptr) {
    Marlo2SDK::CMarloAnimations sets;
    const GUID active = sets.ActiveAnimation();
    // The enumerator may stand anywhere, so it is set back to meet the sets from the first one.
    sets.ResetAnimationEnumerator();
    GUID id = GUID();
    CZVKString setName;
    // The last set stands in when the active one is never met.
    while (sets.GetNextAnimation(id, setName)) {
      name = setName;
      if (id == active) break;
    }
  }
  // Added even without an active document, then with an empty name, because the sections and
  // chains hang from the root.
  const HTREEITEM root = m_tree.InsertItem(name.AsWide(), kImageAnimationSet,
                                           kImageAnimationSet, TVI_ROOT, TVI_LAST);
  if (root == nullptr) return;
  auto* record = new ItemData;
  record->m_itemClass = ItemData::kHeading;
  AttachItemData(root, record, name.AsWide());
}

// Adds property and constraint rows as well as headings, and places each after its siblings, so
// the caller's order is kept. It takes over the record: on a failed insert the record is deleted
// here and must not be used again.
HTREEITEM CMarloEntityTreeDlg::AddHeading(const wchar_t* text, int image, HTREEITEM parent,
                                          ItemData* record) {
  const HTREEITEM item = m_tree.InsertItem(text, image, image, parent, TVI_LAST);
  if (item == nullptr) {
    delete record;
    return nullptr;
  }
  AttachItemData(item, record, text);
  return item;
}

void CMarloEntityTreeDlg::AddKindSection(const XG_SimpleArray<GUID>& ids, int kind) {
  // A kind with no ids gets no heading at all.
  if (ids.Count() == 0) return;
  const HTREEITEM root = m_tree.GetRootItem();
  if (kind == CMarloEntity::Document && ids.Count() == 1) {
    // A lone document stands under the root, outside the entity-item map.
    const Marlo2SDK::CMarloEntityHolder entity(ids[0], CMarloEntity::Document);
    if (!entity || !entity->IsValid()) return;
    const CZVKString text = Text(kDocumentText);
    const HTREEITEM item =
        m_tree.InsertItem(text.AsWide(), kImageDocument, kImageDocument, root, TVI_SORT);
    if (item == nullptr) return;
    auto* record = new ItemData;
    record->m_itemClass = ItemData::kEntity;
    record->m_entityKind = CMarloEntity::Document;
    record->m_entityId = ids[0];
    AttachItemData(item, record, text.AsWide());
    if (!IsEnabled(*entity)) SetDisabledOverlay(item, true);
    AddPropertyRows(*entity, Marlo2SDK::CMarloAnimatableProperty::BuiltIn, item);
    AddPropertyRows(*entity, Marlo2SDK::CMarloAnimatableProperty::Registered, item);
    AddConstraintRows(*entity, item);
    return;
  }
  const Section* section = SectionOf(kind);
  if (section == nullptr) return;
  auto* record = new ItemData;
  record->m_itemClass = ItemData::kHeading;
  record->m_entityKind = kind;
  const CZVKString text = Text(section->text);
  // A section seen for the first time opens expanded.
  const bool known = State(record->ComputeKey(text.AsWide())) != nullptr;
  const HTREEITEM heading = AddHeading(text.AsWide(), section->image, root, record);
  if (heading == nullptr) return;
  if (!known) StateFor(record->m_key)->expanded = 1;
  if (kind == CMarloEntity::Object) m_hierarchyItem = heading;

  const bool hierarchy = ShowsObjectHierarchy();
  for (int i = 0; i < ids.Count(); ++i) {
    // In the hierarchy a host object goes through the parent and group logic, with this heading as
    // the place to fall back on. An id that names no host object takes the plain path below.
    const COrvexObject* object = hierarchy ? LookupObjectById(ids[i]) : nullptr;
    if (object != nullptr) {
      // The result is not needed: it may be an item added earlier, for a group that several ids
      // share or for a parent pulled in by its child.
      AddHostObjectItem(heading, object);
      continue;
    }
    // A handle bound to nothing (an id the document no longer has) is passed over.
    const Marlo2SDK::CMarloEntityHolder entity(ids[i], static_cast<CMarloEntity::eEntityType>(kind));
    if (!entity || !entity->IsValid()) continue;
    AddEntityItem(*entity, heading);
  }
  // Done after the children are added, since the tree control does not expand an item that has
  // none.
  m_tree.Expand(heading, TVE_EXPAND, FALSE);
}

HTREEITEM CMarloEntityTreeDlg::AddEntityItem(CMarloEntity& entity, HTREEITEM parent) {
  auto* record = new ItemData;
  record->m_itemClass = ItemData::kEntity;
  record->m_entityKind = static_cast<std::int32_t>(entity.Type());
  record->m_entityId = entity.EntityId();
  const CZVKString name = entity.Name();
  const int image = ItemImage(*record, &entity);
  // Entity items are sorted by name among their siblings, unlike headings and rows, which keep the
  // order in which they are added.
  const HTREEITEM item = m_tree.InsertItem(name.AsWide(), image, image, parent, TVI_SORT);
  if (item == nullptr) {
    delete record;
    return nullptr;
  }
  if (!IsEnabled(entity)) SetDisabledOverlay(item, true);
  AttachItemData(item, record, name.AsWide());
  // Lets EntityItem find the item by id, which the parent lookup and the tests against double
  // adding need.
  m_entityItems.SetAt(record->m_entityId, item);
  AddPropertyRows(entity, Marlo2SDK::CMarloAnimatableProperty::BuiltIn, item);
  AddPropertyRows(entity, Marlo2SDK::CMarloAnimatableProperty::Registered, item);
  AddConstraintRows(entity, item);
  return item;
}

HTREEITEM CMarloEntityTreeDlg::AddHostObjectItem(HTREEITEM parent, const COrvexObject* object) {
  // The outermost call starts with no ancestors; the recursive calls share and extend this one
  // list.
  XG_SimpleArray<GUID> ancestors;
  return AddHostObjectItem(parent, object, ancestors);
}

HTREEITEM CMarloEntityTreeDlg::AddHostObjectItem(HTREEITEM parent, const COrvexObject* object,
                                                 XG_SimpleArray<GUID>& ancestors) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || object == nullptr) return nullptr;
  const GUID objectId = object->ModelObjectId();
  CZVKString text = object->Attributes().Name().Array();
  // Kept apart from kind, which becomes Object when a group stands in. The handle below still
  // needs the object's own kind, for instance when the member met first is a light.
  const int objectKind = KindOfObject(*object);
  int kind = objectKind;
  int groupIndex = -1;
  GUID id = objectId;

  // Negative when the object is in no group.
  const int topGroup = doc->GroupTable().TopGroupIndex(objectId);
  if (topGroup >= 0) {
    // The first member of an animated group adds the item and the others get it back. If group 4
    // has three members, the first call inserts and the next two return here.
    if (HTREEITEM item = GroupItem(topGroup)) return item;
    if (GroupIsAnimatedUnit(object)) {
      // A group's record has a nil entity id and is told apart by its group index.
      id = GUID();
      text = doc->GroupTable()[topGroup].Name().Array();
      kind = CMarloEntity::Object;
      groupIndex = topGroup;
    } else {
      // Remembers the verdict for this rebuild, so the remaining members of the group skip the
      // full test.
      m_rejectedGroups.SetAt(topGroup, 0);
    }
  }
  if (groupIndex < 0) {
    // The object may be in the tree already, because a child listed earlier pulled it in as its
    // parent.
    if (HTREEITEM item = EntityItem(objectId)) return item;
  }

  // One handle serves the parent link, the image, the overlay and the rows.
  Marlo2SDK::CMarloEntityHolder entity(objectId, static_cast<CMarloEntity::eEntityType>(objectKind));
  // The given parent stays in force unless an animated parent is found below.
  HTREEITEM under = parent;
  if (ShowsObjectHierarchy()) {
    const GUID parentId = ParentOf(entity.Pointee());
    // A parent with an item is animated and placed already: an object with
    // animated children never joins a group's item, so its item is its own.
    const HTREEITEM parentItem = IsNil(parentId) ? nullptr : EntityItem(parentId);
    const COrvexObject* parentObject =
        IsNil(parentId) || parentItem != nullptr ? nullptr : LookupObjectById(parentId);
    if (parentItem != nullptr) under = parentItem;
    // An object met again on its own ancestor walk (a parent loop stored in
    // the model) stays under the given parent.
    if (parentObject != nullptr && parentId != objectId && !Contains(ancestors, parentId)) {
      const Marlo2SDK::CMarloEntityHolder parentEntity(
          parentId, static_cast<CMarloEntity::eEntityType>(KindOfObject(*parentObject)));
      // A parent that is not animated gets no item, so the object stays under the given parent.
      if (parentEntity && parentEntity->IsAnimated()) {
        // The list works as a stack for the loop test. If A and B name each other as parent and A
        // comes first, the call for B finds A in the list and puts B under the given parent; A
        // then goes under B.
        ancestors.Append(objectId);
        // The parent object is added first, with the same fallback place as this one. If A is the
        // parent of B and B of C, and C is listed first, the calls nest down to A, which goes
        // under the heading, then B under A and C under B. When A and B are listed later, their
        // items are found and returned.
        if (HTREEITEM added = AddHostObjectItem(parent, parentObject, ancestors)) under = added;
        ancestors.Remove(ancestors.Count() - 1);
      }
    }
    // The walk above may have added this object (or its group) already.
    if (groupIndex >= 0) {
      if (HTREEITEM item = GroupItem(groupIndex)) return item;
    } else if (HTREEITEM item = EntityItem(objectId)) {
      return item;
    }
  }

  auto* record = new ItemData;
  record->m_itemClass = ItemData::kEntity;
  record->m_entityKind = kind;
  record->m_entityId = id;
  record->m_groupIndex = groupIndex;
  // A group passes no entity, so its image comes from the record and not from whichever member was
  // met first.
  const int image = ItemImage(*record, groupIndex >= 0 ? nullptr : entity.Pointee());
  const HTREEITEM item = m_tree.InsertItem(text.AsWide(), image, image, under, TVI_SORT);
  if (item == nullptr) {
    delete record;
    return nullptr;
  }
  AttachItemData(item, record, text.AsWide());
  if (groupIndex >= 0) {
    // Group items are found by group index and stay out of the entity map; they get no overlay,
    // property rows or constraint rows.
    m_groupItems.SetAt(groupIndex, item);
    return item;
  }
  m_entityItems.SetAt(objectId, item);
  if (!entity) return nullptr;
  if (!IsEnabled(*entity)) SetDisabledOverlay(item, true);
  AddPropertyRows(*entity, Marlo2SDK::CMarloAnimatableProperty::BuiltIn, item);
  AddPropertyRows(*entity, Marlo2SDK::CMarloAnimatableProperty::Registered, item);
  AddConstraintRows(*entity, item);
  return item;
}

// True when one item can stand for the whole group: it has at least two members, all of them
// animated, all with the same parent, and none with animated children. A single member that fails
// the test makes the members appear one by one.
bool CMarloEntityTreeDlg::GroupIsAnimatedUnit(const COrvexObject* object) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || object == nullptr) return false;
  const int group = doc->GroupTable().TopGroupIndex(object->ModelObjectId());
  std::int32_t rejected = 0;
  // A group turned down earlier in this rebuild is not examined again.
  if (group < 0 || m_rejectedGroups.Lookup(group, rejected)) return false;
  XG_SimpleArray<const COrvexObject*> members;
  doc->GroupTable().GroupMembers(group, members);
  if (members.Count() < 2) return false;
  // Building the lists goes through all animated objects and lights, so it happens at the first
  // need and is shared by the later groups of the same rebuild.
  if (m_childLists == nullptr) {
    const Marlo2SDK::CMarloDocument document;
    XG_SimpleArray<GUID> objects, lights;
    document.AnimatedEntities(CMarloEntity::Object, objects);
    document.AnimatedEntities(CMarloEntity::Light, lights);
    m_childLists = new CMarloChildListMap;
    m_childLists->Build(objects, lights);
  }
  GUID firstParent = GUID();
  for (int i = 0; i < members.Count(); ++i) {
    if (members[i] == nullptr) return false;
    const GUID memberId = members[i]->ModelObjectId();
    const Marlo2SDK::CMarloEntityHolder member(
        memberId, static_cast<CMarloEntity::eEntityType>(KindOfObject(*members[i])));
    if (!member || !member->IsAnimated()) return false;
    const GUID parent = ParentOf(member.Pointee());
    // The first member sets the parent for the rest, and nil counts like any other value. Three
    // members without a parent pass; parents P, P and nil fail at the third.
    if (i == 0)
      firstParent = parent;
    else if (parent != firstParent)
      return false;
    // A child needs its own parent's item to hang from, and inside a group item that member would
    // have none.
    const CMarloChildListNode* node = m_childLists->Lookup(memberId);
    if (node != nullptr && node->children.Count() > 0) return false;
  }
  return true;
}

// Adds the rows of one property source in three steps: drop the unwanted value types, order the
// rest by name and category, then insert those that pass the display filter. Headings are made
// with the first row that needs them, so filtered-out properties leave no empty headings behind.
void CMarloEntityTreeDlg::AddPropertyRows(CMarloEntity& entity, int source, HTREEITEM entityItem) {
  if (!ShowsEntityDetails() || entityItem == nullptr) return;
  const int kind = static_cast<int>(entity.Type());
  const Marlo2SDK::IMarloObjectProperties* objectProperties = ObjectPropertiesOf(&entity);
  const bool combined = objectProperties != nullptr && objectProperties->Tweening3dEnabled();
  XG_SimpleArray<GUID> ids;
  Marlo2SDK::CMarloAnimatableProperties().Properties(
      ids, static_cast<CMarloEntity::eEntityType>(kind),
      static_cast<Marlo2SDK::CMarloAnimatableProperty::eParamSource>(source), combined, false);
  // Runs backwards, so that removing an entry does not shift those still to be tested.
  for (int i = ids.Count() - 1; i >= 0; --i) {
    if (!AcceptsPropertyValueType(Marlo2SDK::CMarloAnimatableProperty(ids[i]).ValueType()))
      ids.Remove(i);
  }
  if (ids.Count() == 0) return;

  struct Property {
    GUID id;
    CZVKString name;
    CZVKString category;
  };
  std::vector<Property> properties;
  properties.reserve(static_cast<std::size_t>(ids.Count()));
  for (int i = 0; i < ids.Count(); ++i) {
    const Marlo2SDK::CMarloAnimatableProperty property(ids[i]);
    properties.push_back({ids[i], property.Name(), property.Category()});
  }
  // Views keep the order the core gives; the rest go by name.
  if (kind != CMarloEntity::View) {
    // Names are compared without regard to case, and the stable sort keeps the core's order for
    // equal names.
    std::stable_sort(properties.begin(), properties.end(), [](const Property& a, const Property& b) {
      return a.name.CompareNoCase(b.name.AsWide()) < 0;
    });
  }
  // A property without a category stands alone: "?" repeated by its place.
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (properties[i].category.Length() == 0) {
      for (std::size_t n = 0; n <= i; ++n) properties[i].category += L"?";
    }
  }
  std::vector<CZVKString> categories;
  for (const Property& property : properties) {
    const bool seen = std::any_of(categories.begin(), categories.end(), [&](const CZVKString& c) {
      return c.Compare(property.category.AsWide()) == 0;
    });
    if (!seen) categories.push_back(property.category);
  }

  Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
  Marlo2SDK::IMarloExpressions* expressions = entity.Expressions();
  HTREEITEM heading = nullptr;
  std::vector<HTREEITEM> opened;
  for (const CZVKString& category : categories) {
    const bool alone = category.Find(L"?") >= 0;
    HTREEITEM categoryItem = nullptr;
    for (const Property& property : properties) {
      if (property.category.Compare(category.AsWide()) != 0) continue;
      // An entity without keyframes gives a count of 0, and the filter below decides.
      const int count = keyframes != nullptr ? keyframes->KeyframeCount(property.id) : 0;
      const bool hasExpression =
          expressions != nullptr && expressions->Expression(property.id) != nullptr;
      // A property without keyframes still gets a row if the tree shows unanimated properties, or
      // if it has an expression and the tree shows those. With 0 keyframes and an expression, the
      // second setting alone is enough.
      if (count == 0 && !ShowsUnanimatedProperties() &&
          (!hasExpression || !ShowsPropertiesWithExpressions()))
        continue;
      if (heading == nullptr) {
        auto* record = new ItemData;
        record->m_itemClass = ItemData::kHeading;
        record->m_entityKind = kind;
        record->m_entityId = entity.EntityId();
        const CZVKString text =
            Text(source == Marlo2SDK::CMarloAnimatableProperty::BuiltIn ? kPropertiesText
                                                                          : kRenderPropertiesText);
        heading = AddHeading(text.AsWide(), -1, entityItem, record);
        // AddHeading has deleted the record by then, and without a heading there is nowhere to put
        // the rows.
        if (heading == nullptr) return;
        opened.push_back(heading);
      }
      HTREEITEM under = heading;
      if (!alone) {
        // Made once per category, by the first of its properties to pass the filter.
        if (categoryItem == nullptr) {
          auto* record = new ItemData;
          record->m_itemClass = ItemData::kHeading;
          record->m_entityKind = kind;
          record->m_entityId = entity.EntityId();
          categoryItem = AddHeading(category.AsWide(), -1, heading, record);
          if (categoryItem == nullptr) return;
          opened.push_back(categoryItem);
        }
        under = categoryItem;
      }
      auto* record = new ItemData;
      record->m_itemClass = ItemData::kRow;
      record->m_entityKind = kind;
      record->m_entityId = entity.EntityId();
      // The row carries its entity's kind and id, and the property id tells it apart from the
      // entity's other rows.
      record->m_subId = property.id;
      record->m_subKind = ItemData::kPropertyRow;
      AddHeading(property.name.AsWide(), -1, under, record);
    }
  }
  // Expanding waits until the rows are in, because a heading without children would stay closed.
  for (const HTREEITEM item : opened) m_tree.Expand(item, TVE_EXPAND, FALSE);
}

void CMarloEntityTreeDlg::AddConstraintRows(CMarloEntity& entity, HTREEITEM entityItem) {
  if (!ShowsEntityDetails() || entityItem == nullptr) return;
  const int kind = static_cast<int>(entity.Type());
  // An object or light shows its constraints only while its transform type is constrained. Other
  // kinds, such as views, go straight on to their constraint list.
  if (kind == CMarloEntity::Object || kind == CMarloEntity::Light) {
    const Marlo2SDK::IMarloObjectProperties* properties = ObjectPropertiesOf(&entity);
    if (properties == nullptr ||
        properties->TransformType() != Marlo2SDK::IMarloObjectProperties::TransformConstrained)
      return;
  }
  Marlo2SDK::IMarloConstraints* constraints = entity.Constraints();
  if (constraints == nullptr) return;
  HTREEITEM heading = nullptr;
  // The list keeps its own cursor, which an earlier walk may have left part of the way through.
  constraints->ResetConstraintEnumerator();
  while (Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint()) {
    const COrvexObject* target = LookupObjectById(constraint->Target());
    // A constraint whose target is not found in the host is left out, and if that holds for all of
    // them there is no heading either.
    if (target == nullptr) continue;
    if (heading == nullptr) {
      auto* record = new ItemData;
      record->m_itemClass = ItemData::kHeading;
      record->m_entityKind = kind;
      record->m_entityId = entity.EntityId();
      heading = AddHeading(Text(kConstraintsText).AsWide(), -1, entityItem, record);
      if (heading == nullptr) return;
    }
    // The type name comes first, then the target's name: a type "Path" with a target "Curve1"
    // reads "Path Curve1".
    CZVKString text = constraint->TypeName().Array();
    text += L" ";
    text += target->Attributes().Name().Array();
    auto* record = new ItemData;
    record->m_itemClass = ItemData::kRow;
    record->m_entityKind = kind;
    record->m_entityId = entity.EntityId();
    record->m_subId = constraint->Id();
    record->m_subKind = ItemData::kConstraintRow;
    AddHeading(text.AsWide(), -1, heading, record);
  }
  if (heading != nullptr) m_tree.Expand(heading, TVE_EXPAND, FALSE);
}

void CMarloEntityTreeDlg::AddIkChainItems() {
  if (OrvexApp().ActiveDoc() == nullptr) return;
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloIkChains* chains = document.IkChains();
  if (chains == nullptr) return;
  const HTREEITEM root = m_tree.GetRootItem();
  // The next chain is asked of the current one, and each chain adds its joints from its root joint
  // down.
  for (Marlo2SDK::IMarloIkChain* chain = chains->FirstChain(); chain != nullptr;
       chain = chains->NextChain())
    AddIkJointItem(chain->RootJoint(), root);
}

// Adds the joint and then, by recursion, the joints below it, so the nesting of the items follows
// the chain.
void CMarloEntityTreeDlg::AddIkJointItem(Marlo2SDK::IMarloIkJoint* joint, HTREEITEM parent) {
  if (joint == nullptr) return;
  const COrvexObject* object = LookupObjectById(joint->EntityId());
  // A joint whose object is not found ends its branch; the joints below it are not added either.
  if (object == nullptr) return;
  Marlo2SDK::CMarloSmartObject smart(object);
  auto* record = new ItemData;
  record->m_itemClass = ItemData::kEntity;
  record->m_entityKind = static_cast<std::int32_t>(smart.Type());
  record->m_entityId = object->ModelObjectId();
  // A goal outweighs the joint type, which is only looked up for joints without one.
  int image = kImageJointWithGoal;
  if (!joint->HasGoal()) {
    // Stays 0 when there are no object constraints, and the switch then falls back to the ordinary
    // image of the entity.
    int type = 0;
    if (Marlo2SDK::IMarloObjectConstraints* constraints = smart.ObjectConstraints())
      constraints->JointType(type);
    switch (type) {
      case 1: image = kImageJoint1; break;
      case 2: image = kImageJoint2; break;
      case 3: image = kImageJoint3; break;
      case 4: image = kImageJoint4; break;
      default: image = ItemImage(*record, &smart); break;
    }
  }
  const CZVKString text = object->Attributes().Name().Array();
  const HTREEITEM item = m_tree.InsertItem(text.AsWide(), image, image, parent, TVI_SORT);
  if (item == nullptr) {
    delete record;
    return;
  }
  // The item gets a key and a state like the others, but joints are not entered in the entity-item
  // map.
  AttachItemData(item, record, text.AsWide());
  // One cursor per joint: the children are listed before any is walked.
  XG_SimpleArray<Marlo2SDK::IMarloIkJoint*> children;
  for (Marlo2SDK::IMarloIkJoint* child = joint->FirstChildJoint(); child != nullptr;
       child = joint->NextChildJoint())
    children.Append(child);
  // The children go in after their parent's item exists, since they hang from it.
  for (int i = 0; i < children.Count(); ++i) AddIkJointItem(children[i], item);
}
