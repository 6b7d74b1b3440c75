#pragma once

// The animated children of each entity, keyed by entity id: which animated
// objects and lights hang below an object. The entity tree groups children
// under their parents with it, and the core's move handler reduces a
// selection along the parent links with it. The map owns its nodes.

#include <windows.h>

#include <XG_SimpleArray.h>

#include <cstdint>

#include "shared/CMarloUuidMap.h"

struct CMarloChildListNode {
  // The entity's parent; nil when it has none, and for a node made only
  // because an animated child names it.
  GUID parentId = GUID();
  GUID ownId = GUID();
  // The animated objects and lights whose parent this entity is, in the
  // order they were met.
  XG_SimpleArray<GUID> children;
};

class CMarloChildListMap {
 public:
  using Map = CMarloUuidMapOf<CMarloChildListNode*>;

  CMarloChildListMap() = default;
  // Deletes the nodes and frees the pages.
  ~CMarloChildListMap();
  CMarloChildListMap(const CMarloChildListMap&) = delete;
  CMarloChildListMap& operator=(const CMarloChildListMap&) = delete;

  // Empties the map, then makes a node for each id whose smart object handle
  // is valid, and one for each parent such an entity names, animated or not.
  // The ids are the active document's animated objects, then its animated
  // lights; each entity's parent is read from its object settings.
  void Build(const XG_SimpleArray<GUID>& animatedObjects,
             const XG_SimpleArray<GUID>& animatedLights);

  // The id's node; null when it has none.
  CMarloChildListNode* Lookup(const GUID& id) const { return m_map.Lookup(id); }
  // Deletes every node, then empties the map and frees its pages.
  void RemoveAll();

  std::uint64_t Count() const { return m_map.Count(); }
  // Bucket order, as the map's.
  const Map& Nodes() const { return m_map; }

 private:
  // The id's node, made (own id set, nothing else) when it has none. Null
  // only when the map cannot grow.
  CMarloChildListNode* FindOrAdd(const GUID& id);
  void Add(const GUID& id);

  Map m_map;
};
