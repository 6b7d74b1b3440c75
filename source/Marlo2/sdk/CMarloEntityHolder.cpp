#include "CMarloEntityHolder.h"

#include <new>

#include "CZVKFixAlloc.h"

namespace Marlo2SDK {

// Holders are copied around in large numbers; their blocks come from the
// fixed-size allocator.
struct CMarloEntityHolder::Block {
  CMarloEntity* entity;
  int count;

  static Block* Make(CMarloEntity* entity) {
    return new (CZVKFixAlloc::Alloc(sizeof(Block))) Block{entity, 1};
  }
};

CMarloEntityHolder::CMarloEntityHolder() : m_block(Block::Make(nullptr)) {}

CMarloEntityHolder::CMarloEntityHolder(CMarloEntity* entity) : m_block(Block::Make(entity)) {}

CMarloEntityHolder::CMarloEntityHolder(const GUID& id, CMarloEntity::eEntityType type)
    : m_block(Block::Make(Entity(id, type))) {}

CMarloEntityHolder::CMarloEntityHolder(const CMarloEntityHolder& other)
    : CMarloSdkBase(other), m_block(other.m_block) {
  ++m_block->count;
}

CMarloEntityHolder& CMarloEntityHolder::operator=(const CMarloEntityHolder& other) {
  // Counted up first: when both share the block, the release below cannot
  // reach zero.
  ++other.m_block->count;
  Release();
  m_block = other.m_block;
  return *this;
}

CMarloEntityHolder& CMarloEntityHolder::operator=(CMarloEntity* entity) {
  // The entity already held stays shared as it is; a block of its own would
  // delete it twice.
  if (entity != nullptr && entity == m_block->entity) return *this;
  Block* block = Block::Make(entity);
  Release();
  m_block = block;
  return *this;
}

CMarloEntityHolder::~CMarloEntityHolder() { Release(); }

CMarloEntity* CMarloEntityHolder::Pointee() const { return m_block->entity; }

void CMarloEntityHolder::Release() {
  if (--m_block->count > 0) return;
  Block* block = m_block;
  m_block = nullptr;
  // The entity's destructor commits its changes.
  delete block->entity;
  CZVKFixAlloc::Free(block);
}

}  // namespace Marlo2SDK
