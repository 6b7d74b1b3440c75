#pragma once

// The IK model of the active document: chains of joints built from the IK
// roles of its animated objects, and a map from every object a chain depends
// on to the chain's number, so that an edit of such an object drops exactly
// that chain's cached solutions.
//
// Roles: an animated object is a joint object when its transform type has
// bit 4 (TransformJoint) and "joint_enabled" is on; a goal object when it has
// bit 8 (TransformGlobalConstraint) and "global_constraint_enabled" is on.
// Chains start only from goal objects: each goal walks up its parents
// (passing over animated objects without a role, which are recorded as
// dependencies) and attaches to the first joint already in a chain, or
// becomes the top of a new chain. Joint objects above no goal are in no
// chain.
//
// The model is rebuilt lazily. Edits only raise the dirty flag (through
// SetDirty, the "SetDirty" extension call and the event handlers below); the
// next query rebuilds the whole model, which invalidates every chain, joint
// and goal pointer handed out before. The rebuild clears the flag before it
// evaluates any joint, so evaluations made while building see the partial
// model and start no second rebuild.
//
// One instance, made by the core context on first request; it registers
// itself as an event sink. Host main thread only.

#include <windows.h>

#include <XG_SimpleArray.h>

#include "CMarloEventSink.h"
#include "CMarloSdkBase.h"
#include "IMarloIkChains.h"
#include "shared/CMarloUuidMap.h"

class CMarloIKJoint;
class CMarloIkChain;
class COrvexObject;

class CMarloIkChains : public Marlo2SDK::IMarloIkChains,
                       public Marlo2SDK::CMarloSdkBase,
                       public Marlo2SDK::CMarloEventSink {
 public:
  // Dirty, registered as a sink.
  CMarloIkChains();
  // Unregisters, deletes the chains and empties the dependency map.
  ~CMarloIkChains() override;
  CMarloIkChains(const CMarloIkChains&) = delete;
  CMarloIkChains& operator=(const CMarloIkChains&) = delete;

  // Deepest recursion of one dependency registration: targets and
  // expression references further away are not registered.
  static constexpr int kMaxRegistrationDepth = 100;

  // ---- IMarloIkChains ------------------------------------------------------
  // Both rebuild first when dirty. FirstChain puts the cursor at 0; NextChain
  // moves it on by one, also past a rebuild made since (the chain at the
  // cursor's place in the rebuilt list), and answers null past the end.
  Marlo2SDK::IMarloIkChain* FirstChain() override;
  Marlo2SDK::IMarloIkChain* NextChain() override;
  void* EVF(const wchar_t* functionName, void* data) override;

  // ---- Queries; each rebuilds first when dirty -----------------------------
  void SetDirty() { m_dirty = true; }
  bool IsDirty() const { return m_dirty; }
  int ChainCount();
  // 0 <= i < ChainCount(); the chain's Number() is i.
  CMarloIkChain* Chain(int i);
  // True when the id is the object of a joint of any chain (its root or
  // below).
  bool IsJointInChains(const GUID& objectId);
  // True when a chain depends on the id: its joints and goals, the objects
  // without a role walked through, global-constraint targets, constraint
  // targets and objects named by expressions.
  bool IsObjectInChain(const GUID& objectId);
  // Drops the cached solutions of every chain that depends on the id;
  // nothing when none does.
  void ResetCacheForObject(const GUID& objectId);
  // The number of chains whose solutions the solution cache still has to
  // pre-calculate. Both names are in use.
  int CountChainsNeedingPrecalc();
  int ChainsToPrecalculate() { return CountChainsNeedingPrecalc(); }

  // ---- Event sink ----------------------------------------------------------
  void OnEntityUnAnimated(const UUID& entityId,
                          const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityConstraintsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloConstraints& oldConstraints,
                                  const Marlo2SDK::IMarloConstraints& newConstraints,
                                  const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                           const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;

 private:
  using DependencyMap = CMarloUuidMapOf<XG_SimpleArray<int>*>;

  // For the event handlers: whether an edit of the object may change the
  // chains.
  bool DependsOn(const GUID& objectId);
  void RebuildIfDirty() {
    if (m_dirty) Rebuild();
  }
  void Rebuild();
  // Deletes every chain and empties the dependency map.
  void ClearChains();
  // A new joint (with its goal) for an animated object with a role; null
  // otherwise.
  CMarloIKJoint* BuildJoint(const COrvexObject& object);
  // A fresh joint for the nearest ancestor with a role, recording the ids
  // walked (the object's own included) in the visited ids; null at the top.
  CMarloIKJoint* ParentJointOf(const GUID& objectId);
  // The goal object's joint attached to the chains: the root of the chain it
  // joined, the top of a new tree, or null when it is in a chain already or
  // has no role.
  CMarloIKJoint* JointForObject(const COrvexObject& object);
  // The joint of the id below the given one (depth-first, children in
  // order; the joint itself not compared); null when none.
  static CMarloIKJoint* FindJoint(CMarloIKJoint& joint, const GUID& objectId);
  // The existing joint of the id in any chain, roots first; null when none.
  CMarloIKJoint* FindInChains(const GUID& objectId) const;
  static void CollectGoals(CMarloIkChain& chain, CMarloIKJoint& joint);
  static void SetJointDepths(CMarloIKJoint& joint, int depth);
  // Registers the ids and what they depend on under the chain number; each
  // id at most once per registration, no deeper than kMaxRegistrationDepth.
  void RegisterDependencies(const XG_SimpleArray<GUID>& ids, int chainNumber, int depth);
  void AddDependency(const GUID& objectId, int chainNumber);
  void ClearDependencies();

  XG_SimpleArray<CMarloIkChain*> m_chains;
  // The enumeration's position. A rebuild during an enumeration leaves it
  // counting on into the new chains: a walk whose solves mark the model
  // dirty moves on instead of starting over at the first chain.
  int m_chainCursor = 0;
  bool m_dirty = true;
  // The ids walked while a goal's ancestors are looked up.
  XG_SimpleArray<GUID> m_visitedIds;
  // Chain numbers by object id, one entry per registration (duplicates
  // allowed); the arrays are owned.
  DependencyMap m_dependencies;
  // The ids one registration has recursed into, so that each is walked once
  // and reference cycles end.
  CMarloUuidMapOf<int> m_registered;
};
