#pragma once

// An owning, shared pointer to one entity handle: the last holder of a handle
// deletes it, which commits its changes.

#include <windows.h>

#include "CMarloEntity.h"
#include "CMarloSdkBase.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloEntityHolder : public CMarloSdkBase {
 public:
  // Holds nothing.
  CMarloEntityHolder();
  // Owns the entity from now on (null allowed).
  explicit CMarloEntityHolder(CMarloEntity* entity);
  // The handle Entity makes for them (nothing for a kind it does not make).
  CMarloEntityHolder(const GUID& id, CMarloEntity::eEntityType type);
  CMarloEntityHolder(const CMarloEntityHolder& other);
  // Shares the other's entity; assigning the holder itself, or a holder of
  // the same entity, keeps it.
  CMarloEntityHolder& operator=(const CMarloEntityHolder& other);
  // Lets the held entity go (deleted when this was its last holder) and owns
  // the given one. The entity held already stays as it is, shared.
  CMarloEntityHolder& operator=(CMarloEntity* entity);
  ~CMarloEntityHolder() override;

  bool operator!() const { return Pointee() == nullptr; }
  CMarloEntity* Pointee() const;
  operator CMarloEntity*() const { return Pointee(); }
  CMarloEntity* operator->() const { return Pointee(); }
  CMarloEntity& operator*() const { return *Pointee(); }

 private:
  struct Block;

  // Counts down; at zero deletes the entity and the block.
  void Release();

  Block* m_block;
};

}  // namespace Marlo2SDK
