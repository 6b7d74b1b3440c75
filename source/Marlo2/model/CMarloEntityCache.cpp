/*
 * Lists the ids of the active document's animated entities by kind, and owns the entity handles
 * used while previewing. Events only mark the cache dirty; the next list, count or id query
 * rebuilds everything from the document, so a burst of events costs one rebuild. Filling goes
 * through AddEntity, which keeps each id once in m_ids and sorts it into the list for its kind,
 * while block definitions are listed apart. Change scopes nest around these steps, so listeners
 * hear of a whole rebuild once, when the outermost scope ends.
 */
#include "model/CMarloEntityCache.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceObject.h>
#include <COrvexLight.h>
#include <COrvexObjectIterator.h>
#include <COrvexView.h>
#include <CQvVukContent.h>
#include <CQvVukPersistentContentList.h>

#include "CMarloContent.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloView.h"
#include "IMarloDocumentProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloDocumentWrapper.h"

using Marlo2SDK::CMarloEntity;

namespace {

// Host main thread only, so a plain counter.
int g_changeScopeDepth = 0;

// Named views report this kind; it has no enumerator.
constexpr int kNamedViewKind = 3;

// The reference has to stay alive while the settings are read, as they are served by the wrapper
// it holds. Settings that are missing or of another type count as false.
bool AnimateInsideBlocks() {
  // Reading makes no undo step.
  CMarloDocumentWrapperRef document(false);
  const auto* properties =
      dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
  return properties != nullptr && properties->AnimateInsideBlocks();
}

}  // namespace

CMarloEntityListChangeScope::CMarloEntityListChangeScope() { ++g_changeScopeDepth; }

// Only the outermost scope notifies. In a rebuild the depth goes to 1, rises to 2 and falls back
// for Clear and for each added entity, and the event comes when it reaches 0. A rebuild inside a
// caller's scope stays silent until that scope ends too.
CMarloEntityListChangeScope::~CMarloEntityListChangeScope() {
  if (--g_changeScopeDepth == 0) CoreContext().EventMachine().OnAnimatedEntityListChanged();
}

int CMarloEntityListChangeScope::Depth() { return g_changeScopeDepth; }

// Created at first use. The deleter is given here, where the cache's type is complete, so the
// context itself need not know how to destroy it.
CMarloEntityCache& CMarloCoreContext::EntityCache() {
  if (m_entityCache == nullptr) {
    m_entityCache = {new CMarloEntityCache(), [](CMarloEntityCache* cache) { delete cache; }};
  }
  return *m_entityCache;
}

void CMarloCoreContext::MarkEntityCacheDirty() { EntityCache().MarkDirty(); }

CMarloEntityCache::CMarloEntityCache() { RegisterSink(true); }

CMarloEntityCache::~CMarloEntityCache() {
  // Unregistered first, because the scope inside Clear may raise a list-changed event, which must
  // not come back to a cache being destroyed.
  RegisterSink(false);
  Clear();
  // Clear keeps the handles when no document is active; they are owned all
  // the same.
  DeletePreviewHandles();
}

// Like the other list getters, this answers a reference to the cache's own list. A later rebuild
// empties and refills that list, so a caller that does work able to cause one while looping needs
// a copy.
const XG_SimpleArray<GUID>& CMarloEntityCache::Objects() {
  RebuildIfDirty();
  return m_objects;
}

const XG_SimpleArray<GUID>& CMarloEntityCache::Views() {
  RebuildIfDirty();
  return m_views;
}

const XG_SimpleArray<GUID>& CMarloEntityCache::NamedViews() {
  RebuildIfDirty();
  return m_namedViews;
}

const XG_SimpleArray<GUID>& CMarloEntityCache::Layers() {
  RebuildIfDirty();
  return m_layers;
}

const XG_SimpleArray<GUID>& CMarloEntityCache::Lights() {
  RebuildIfDirty();
  return m_lights;
}

const XG_SimpleArray<GUID>& CMarloEntityCache::Contents() {
  RebuildIfDirty();
  return m_contents;
}

const XG_SimpleArray<GUID>& CMarloEntityCache::BlockDefinitions() {
  RebuildIfDirty();
  return m_blockDefinitions;
}

void CMarloEntityCache::ForEachBlockMember(
    const COrvexDoc& doc, const std::function<void(const COrvexObject& member)>& visit) {
  XG_SimpleArray<GUID> blocks;
  // A copy, because the visitor may query the cache and set off a rebuild that changes the list
  // under the loop.
  blocks = BlockDefinitions();
  const COrvexInstanceDefinitionTable& table = doc.InstanceDefinitionTable();
  XG_SimpleArray<const COrvexObject*> members;
  for (int i = 0; i < blocks.Count(); ++i) {
    const COrvexInstanceDefinition* definition =
        table[table.FindInstanceDefinition(blocks[i], true)];
    if (definition == nullptr) continue;
    // The array is reused between definitions and must be emptied, or members of the previous
    // block could be visited again.
    members.Empty();
    definition->GetObjects(members);
    for (int m = 0; m < members.Count(); ++m) {
      if (members[m] != nullptr) visit(*members[m]);
    }
  }
}

// Counts distinct ids in m_ids. Block definitions are not entered there, so they are not included.
int CMarloEntityCache::Count() {
  RebuildIfDirty();
  return static_cast<int>(m_ids.Count());
}

bool CMarloEntityCache::Contains(const GUID& id) {
  RebuildIfDirty();
  return m_ids.Find(id) != nullptr;
}

// Answers a copy, which stays valid after Clear deletes the stored strings; an unknown id gives an
// empty name.
CZVKString CMarloEntityCache::NamedViewName(const GUID& id) const {
  const CZVKString* name = m_namedViewNames.Lookup(id);
  return name != nullptr ? *name : CZVKString();
}

// The handle stays owned by the cache and is gone after the next DeletePreviewHandles, so callers
// must not delete or keep it.
const CMarloEntity* CMarloEntityCache::PreviewHandle(int index) const {
  if (index < 0 || index >= m_previewHandles.Count()) return nullptr;
  return m_previewHandles[index];
}

// Neither the id nor the kind is used: the rebuild asks every entity again whether it is animated.
void CMarloEntityCache::OnEntityAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  MarkDirty();
}

void CMarloEntityCache::OnEntityUnAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  MarkDirty();
}

void CMarloEntityCache::OnEntityPropertiesChanged(const UUID&,
                                                  const Marlo2SDK::IMarloProperties& oldProperties,
                                                  const Marlo2SDK::IMarloProperties& newProperties,
                                                  const CMarloEntity::eEntityType& type) {
  if (type != CMarloEntity::Document) return;
  const auto* before = dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(&oldProperties);
  const auto* after = dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(&newProperties);
  if (before == nullptr || after == nullptr) return;
  // The preview state is process-wide, so both sides of a document commit
  // read the same; the comparison stays for callers that pass settings of
  // their own.
  if (before->PreviewMode() != after->PreviewMode()) {
    if (after->PreviewMode()) {
      BuildPreviewHandles();
    } else {
      DeletePreviewHandles();
    }
  }
  // This setting decides whether AddObjects looks into block instances, so the block definition
  // list depends on it.
  if (before->AnimateInsideBlocks() != after->AnimateInsideBlocks()) MarkDirty();
}

void CMarloEntityCache::OnDeleteOrvexEntity(COrvexDoc&, const UUID& entityId,
                                            const CMarloEntity::eEntityType&) {
  // Looked up without rebuilding: a dirty cache is rebuilt anyway.
  if (!m_dirty && m_ids.Find(entityId) != nullptr) MarkDirty();
}

// Null for a kind without a list of its own. Block definitions have no kind here;
// AddBlockDefinitionOf fills their list directly.
XG_SimpleArray<GUID>* CMarloEntityCache::ListOfKind(int kind) {
  switch (kind) {
    case CMarloEntity::Object:
      return &m_objects;
    case CMarloEntity::View:
      return &m_views;
    case kNamedViewKind:
      return &m_namedViews;
    case CMarloEntity::Layer:
      return &m_layers;
    case CMarloEntity::Light:
      return &m_lights;
    case CMarloEntity::Content:
      return &m_contents;
    default:
      return nullptr;
  }
}

void CMarloEntityCache::AddEntity(const GUID& id, int kind) {
  // Tested before the scope opens, so a repeated id raises no event. The first kind an id was
  // added with stays.
  if (m_ids.Find(id) != nullptr) return;
  const CMarloEntityListChangeScope scope;
  m_ids.SetAt(id, kind);
  // An id of a kind without a list is still kept in m_ids, so Contains and Count know it.
  if (XG_SimpleArray<GUID>* list = ListOfKind(kind)) list->Append(id);
}

void CMarloEntityCache::Clear() {
  const CMarloEntityListChangeScope scope;
  if (OrvexApp().ActiveDoc() != nullptr) DeletePreviewHandles();
  m_ids.RemoveAll();
  // Emptied, not freed: the lists keep their room for the next rebuild.
  m_objects.Empty();
  m_views.Empty();
  m_namedViews.Empty();
  m_layers.Empty();
  m_contents.Empty();
  m_lights.Empty();
  m_blockDefinitions.Empty();
  // The map holds pointers to strings owned by the cache. They are deleted before RemoveAll, which
  // would otherwise drop the last pointers to them.
  for (int bucket = 0; bucket < CMarloUuidMapOf<CZVKString*>::kBucketCount; ++bucket) {
    for (const auto* node = m_namedViewNames.Head(bucket); node != nullptr; node = node->next) {
      delete node->value;
    }
  }
  m_namedViewNames.RemoveAll();
}

void CMarloEntityCache::Rebuild() {
  // Cleared before any work, so that a query made while the rebuild runs, for instance by code
  // reading the document's settings, does not start another rebuild inside this one.
  m_dirty = false;
  // Opened before Clear so that listeners are not told of the emptied lists. It ends after the
  // last Add call, or at the early return, so without an active document the emptied cache is
  // announced as well.
  const CMarloEntityListChangeScope scope;
  Clear();
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // The setting is read once, before the loop, and holds for all objects of this rebuild.
  AddObjects(*doc, AnimateInsideBlocks());
  AddLayers(*doc);
  AddLights(*doc);
  AddViews(*doc);
  AddContents(*doc);
}

void CMarloEntityCache::AddObjects(const COrvexDoc& doc, bool insideBlocks) {
  // Lights and phantoms are left out by the iterator's defaults.
  COrvexObjectIterator it(doc, COrvexObjectIterator::undeleted_objects);
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    {
      const Marlo2SDK::CMarloObject handle(object);
      if (handle.IsAnimated()) AddEntity(handle.EntityId(), handle.Type());
    }
    // An instance is examined for its block whether or not the instance itself is animated.
    if (!insideBlocks || object->IsDeleted()) continue;
    if (const COrvexInstanceObject* instance = COrvexInstanceObject::Cast(object)) {
      AddBlockDefinitionOf(doc, *instance);
    }
  }
}

// Looks only at the definition's direct members and stops at the first animated one: with five
// members of which the third is animated, three are checked and the definition is appended once. A
// nested block instance counts only if it is animated itself, since its own members are not
// searched.
void CMarloEntityCache::AddBlockDefinitionOf(const COrvexDoc& doc,
                                             const COrvexInstanceObject& instance) {
  const COrvexInstanceDefinitionTable& table = doc.InstanceDefinitionTable();
  const COrvexInstanceDefinition* definition =
      table[table.FindInstanceDefinition(instance.InstanceDefinitionId())];
  if (definition == nullptr) return;
  for (int i = 0; i < definition->ObjectCount(); ++i) {
    const COrvexObject* member = definition->Object(i);
    if (member == nullptr) continue;
    // The member's id must name an object that the document still has.
    const COrvexObject* object = doc.LookupObject(member->ModelObjectId());
    if (object == nullptr || object->IsDeleted()) continue;
    // The document's object is asked, not the definition's member pointer, so the answer reflects
    // the state the document now holds.
    if (Marlo2SDK::CMarloObject(object).IsAnimated()) {
      // Once per instance: two instances of one definition list it twice.
      m_blockDefinitions.Append(definition->Id());
      return;
    }
  }
}

void CMarloEntityCache::AddViews(const COrvexDoc& doc) {
  XG_SimpleArray<COrvexView*> views;
  doc.GetViewList(views, true, true);
  for (int i = 0; i < views.Count(); ++i) {
    const Marlo2SDK::CMarloView handle(views[i]);
    if (handle.IsAnimated()) AddEntity(handle.EntityId(), handle.Type());
  }
}

void CMarloEntityCache::AddLayers(const COrvexDoc& doc) {
  const COrvexLayerTable& table = doc.LayerTable();
  for (int i = 0; i < table.LayerCount(); ++i) {
    // Deleted layers keep their index in the table, so they are skipped here rather than being
    // absent from the count.
    if (table.IsDeleted(i)) continue;
    const Marlo2SDK::CMarloLayer handle(&table[i]);
    if (handle.IsAnimated()) AddEntity(handle.EntityId(), handle.Type());
  }
}

void CMarloEntityCache::AddLights(const COrvexDoc& doc) {
  const COrvexLightTable& table = doc.LightTable();
  for (int i = 0; i < table.LightCount(); ++i) {
    const COrvexLight& light = table[i];
    if (light.IsDeleted()) continue;
    const Marlo2SDK::CMarloLight handle(&light);
    if (handle.IsAnimated()) AddEntity(handle.EntityId(), handle.Type());
  }
}

void CMarloEntityCache::AddContents(COrvexDoc& doc) {
  // A kind without a list is passed over and the others are still read. All three kinds end up in
  // m_contents together.
  for (const wchar_t* kind : {L"material", L"environment", L"texture"}) {
    const CQvVukPersistentContentList* list = QvVukPersistentContentList(doc, kind);
    if (list == nullptr) continue;
    for (int i = 0; i < list->Count(); ++i) {
      CQvVukContent* content = list->Content(i);
      if (content == nullptr) continue;
      AddContentIfAnimated(doc, *content);
      AddContentChildren(doc, *content);
    }
  }
}

// Goes down recursively, so an animated texture deep inside a material that is not animated is
// still found.
void CMarloEntityCache::AddContentChildren(const COrvexDoc& doc, const CQvVukContent& content) {
  // Children are visited whether or not their parent was added.
  for (int i = 0; i < content.ChildCount(); ++i) {
    CQvVukContent* child = content.Child(i);
    if (child == nullptr) continue;
    AddContentIfAnimated(doc, *child);
    AddContentChildren(doc, *child);
  }
}

void CMarloEntityCache::AddContentIfAnimated(const COrvexDoc& doc, CQvVukContent& content) {
  // Only contents that belong to this document (through their top parent)
  // are real parts of it; a free or foreign content is never cached.
  if (content.Document() != &doc) return;
  const Marlo2SDK::CMarloContent handle(content);
  if (handle.IsAnimated()) AddEntity(handle.EntityId(), handle.Type());
}

// Deletes the owned handles before emptying the array, which by itself would only forget the
// pointers. Calling it with nothing built does no harm.
void CMarloEntityCache::DeletePreviewHandles() {
  for (int i = 0; i < m_previewHandles.Count(); ++i) delete m_previewHandles[i];
  m_previewHandles.Empty();
  m_hostIds.Empty();
}

// Old handles go first, so building twice leaves one set. The kind stored with each id selects the
// handle type, and ids that give no handle are skipped, so there can be fewer handles than ids.
// Their order follows the map's buckets, not the order in which entities were added.
void CMarloEntityCache::BuildPreviewHandles() {
  DeletePreviewHandles();
  if (OrvexApp().ActiveDoc() == nullptr) return;
  for (int bucket = 0; bucket < CMarloUuidMapOf<int>::kBucketCount; ++bucket) {
    for (const auto* entry = m_ids.Head(bucket); entry != nullptr; entry = entry->next) {
      CMarloEntity* handle =
          Marlo2SDK::Entity(entry->key, static_cast<CMarloEntity::eEntityType>(entry->value));
      if (handle != nullptr) m_previewHandles.Append(handle);
    }
  }
}
