/*
 * Builds the lists of animated children by taking one id at a time: it finds or makes the entity's
 * node, reads its parent, then finds or makes the parent's node and appends the id there. A parent
 * can thus have a node before its own turn comes, and that turn fills in the same node.
 */
#include "shared/CMarloChildListMap.h"

#include <memory>

#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"

CMarloChildListMap::~CMarloChildListMap() { RemoveAll(); }

void CMarloChildListMap::RemoveAll() {
  for (int bucket = 0; bucket < Map::kBucketCount; ++bucket) {
    for (const Map::Node* node = m_map.Head(bucket); node != nullptr; node = node->next) {
      // The map frees its pages without touching what the values point to, so the nodes go first.
      delete node->value;
    }
  }
  m_map.RemoveAll();
}

void CMarloChildListMap::Build(const XG_SimpleArray<GUID>& animatedObjects,
                               const XG_SimpleArray<GUID>& animatedLights) {
  RemoveAll();
  for (int i = 0; i < animatedObjects.Count(); ++i) Add(animatedObjects[i]);
  for (int i = 0; i < animatedLights.Count(); ++i) Add(animatedLights[i]);
}

void CMarloChildListMap::Add(const GUID& id) {
  Marlo2SDK::CMarloSmartObject handle(id);
  if (!handle.IsValid()) return;
  CMarloChildListNode* node = FindOrAdd(id);
  const Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
  if (node == nullptr || properties == nullptr) return;
  const GUID parentId = properties->ParentUuid();
  if (parentId == GUID()) return;
  node->parentId = parentId;
  if (CMarloChildListNode* parent = FindOrAdd(parentId)) parent->children.Append(id);
}

CMarloChildListNode* CMarloChildListMap::FindOrAdd(const GUID& id) {
  if (CMarloChildListNode* node = m_map.Lookup(id)) return node;
  auto node = std::make_unique<CMarloChildListNode>();
  node->ownId = id;
  // On failure the unique_ptr still owns the node and frees it.
  if (!m_map.SetAt(id, node.get())) return nullptr;
  return node.release();
}
