#pragma once

// Which host things are animated, by kind, without asking every object of
// the document on every scene refresh or IK solve. The cache listens to the
// core's events, marks itself dirty when the answer may have changed and
// rebuilds on the next read. While preview playback runs it also holds one
// handle per animated entity, which keeps their wrappers alive.

#include <COrvexUuidCollection.h>
#include <XG_SimpleArray.h>
#include <windows.h>

#include <functional>

#include "CMarloEventSink.h"
#include "CZVKString.h"
#include "shared/CMarloUuidMap.h"

class COrvexDoc;
class COrvexInstanceObject;
class COrvexObject;
class CQvVukContent;

// Opens a change of the entity lists. Scopes nest process-wide; closing the
// outermost raises OnAnimatedEntityListChanged once, so a rebuild that adds
// many entities tells the sinks only at its end.
class CMarloEntityListChangeScope {
 public:
  CMarloEntityListChangeScope();
  ~CMarloEntityListChangeScope();
  CMarloEntityListChangeScope(const CMarloEntityListChangeScope&) = delete;
  CMarloEntityListChangeScope& operator=(const CMarloEntityListChangeScope&) = delete;

  // Scopes open right now.
  static int Depth();
};

class CMarloEntityCache : public Marlo2SDK::CMarloEventSink {
 public:
  using CMarloEntity = Marlo2SDK::CMarloEntity;

  // Dirty, and registered with the core's event machine.
  CMarloEntityCache();
  // Unregisters, clears and frees the pools; the preview handles go with it.
  ~CMarloEntityCache() override;
  CMarloEntityCache(const CMarloEntityCache&) = delete;
  CMarloEntityCache& operator=(const CMarloEntityCache&) = delete;

  // The ids of the animated entities by kind; every reader rebuilds first
  // when the cache is dirty. The arrays belong to the cache and change with
  // the next rebuild.
  const XG_SimpleArray<GUID>& Objects();
  const XG_SimpleArray<GUID>& Views();
  // Nothing fills it: named views are not cached.
  const XG_SimpleArray<GUID>& NamedViews();
  const XG_SimpleArray<GUID>& Layers();
  const XG_SimpleArray<GUID>& Lights();
  const XG_SimpleArray<GUID>& Contents();
  // The block definitions that hold animated objects, once per instance.
  const XG_SimpleArray<GUID>& BlockDefinitions();
  // Calls visit for each member of those definitions that the document's
  // definition table holds (animated or not). The list is copied first, so
  // a visit may have the cache rebuilt.
  void ForEachBlockMember(const COrvexDoc& doc,
                          const std::function<void(const COrvexObject& member)>& visit);
  // Entries of the id table, of every kind.
  int Count();
  bool Contains(const GUID& id);
  // Without rebuilding; empty when no name is kept (none ever is).
  CZVKString NamedViewName(const GUID& id) const;

  void SetDirty(bool dirty) { m_dirty = dirty; }
  void MarkDirty() { m_dirty = true; }
  bool IsDirty() const { return m_dirty; }

  // Preview playback holds one handle per cached entity. Building drops the
  // ones held before; without an active document none are made.
  void BuildPreviewHandles();
  void DeletePreviewHandles();
  int PreviewHandleCount() const { return m_previewHandles.Count(); }
  const CMarloEntity* PreviewHandle(int index) const;

  void OnEntityAnimated(const UUID& entityId, const CMarloEntity::eEntityType& type) override;
  void OnEntityUnAnimated(const UUID& entityId, const CMarloEntity::eEntityType& type) override;
  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const CMarloEntity::eEntityType& type) override;
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                           const CMarloEntity::eEntityType& type) override;

 private:
  // An id already in the table changes nothing; kinds without a list live in
  // the table only.
  void AddEntity(const GUID& id, int kind);
  // The animated children of a content, at any depth.
  void AddContentChildren(const COrvexDoc& doc, const CQvVukContent& content);
  void AddContentIfAnimated(const COrvexDoc& doc, CQvVukContent& content);
  void Clear();
  void Rebuild();
  void RebuildIfDirty() {
    if (m_dirty) Rebuild();
  }
  void AddObjects(const COrvexDoc& doc, bool insideBlocks);
  void AddBlockDefinitionOf(const COrvexDoc& doc, const COrvexInstanceObject& instance);
  void AddLayers(const COrvexDoc& doc);
  void AddLights(const COrvexDoc& doc);
  // Every view of the document, standard and page views alike.
  void AddViews(const COrvexDoc& doc);
  void AddContents(COrvexDoc& doc);
  XG_SimpleArray<GUID>* ListOfKind(int kind);

  // Each animated entity's kind.
  CMarloUuidMapOf<int> m_ids;
  // Owns its names.
  CMarloUuidMapOf<CZVKString*> m_namedViewNames;
  XG_SimpleArray<CMarloEntity*> m_previewHandles;
  XG_SimpleArray<GUID> m_objects;
  XG_SimpleArray<GUID> m_views;
  XG_SimpleArray<GUID> m_namedViews;
  XG_SimpleArray<GUID> m_layers;
  XG_SimpleArray<GUID> m_contents;
  XG_SimpleArray<GUID> m_lights;
  XG_SimpleArray<GUID> m_blockDefinitions;
  COrvexUuidCollection m_hostIds;
  bool m_dirty = true;
};
