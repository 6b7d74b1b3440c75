#pragma once

// Caches that live only while a scope is open: code that evaluates the same
// entities thousands of times in a row (the IK pre-calculation's sampling
// loop) opens a scope around the loop.
//
// - The keep-alive cache holds one smart-object handle per id, so that the
//   entity's shared wrapper and its parsed settings survive between the
//   handles that evaluations make and drop.
// - The loop-range cache remembers the loop range each entity inherits from
//   its parents, sparing the parent walk of every evaluation.
//
// Scopes nest: only the outermost begin switches the caches on and only the
// outermost end switches them off and empties them. Nothing is invalidated
// while a scope is open. Outside a scope both caches do nothing.
//
// Host main thread only: the caches are unguarded process-wide state.

#include <windows.h>

#include <optional>

#include "CMarloSmartObject.h"

class COrvexDoc;
class COrvexObject;
class CMarloObjectWrapper;
class CMarloSolidEntityWrapper;

namespace Marlo2SDK {
class CMarloSolidEntity;
class IMarloObjectProperties;
}  // namespace Marlo2SDK

void BeginEntityCacheScope();
// Closes the loop-range cache first, then the keep-alive cache, whose kept
// handles go (committing what they hold). An end without a begin does
// nothing.
void EndEntityCacheScope();

// Called by the smart object's constructors: inside a scope, the first
// handle made for an id leaves a handle of its own in the cache until the
// scope ends. The kept handle is made with the cache off, so that its own
// construction does not come back here. Nil ids and null objects are not
// kept.
void KeepSmartObjectAlive(const GUID& id);
// The object's id decides; the kept handle is bound to the object itself.
void KeepSmartObjectAlive(const COrvexObject* object);

// The same, under the cache's own names.
namespace SmartObjectCache {
inline void AddId(const GUID& id) { KeepSmartObjectAlive(id); }
inline void AddObject(const COrvexObject* object) { KeepSmartObjectAlive(object); }
}  // namespace SmartObjectCache

// The loop range the entity inherits from its parent chain (see
// ParentLoopRange), in the active document; remembered under the entity's
// id while a scope is open. The outputs start at 0 and keep that where no
// ancestor loops. False without an active document or an inherited range.
bool EntityLoopCache(Marlo2SDK::CMarloSolidEntity& entity, int& start, int& stop, int& loops);

// Walks up `parent_uuid` from the settings as long as the object met
// inherits from its parent or lets it control its looping; every looping
// ancestor on the way sets start, stop and loops, so the highest one wins.
// False when the settings have neither flag, name no parent or a parent the
// document lacks. Each object is visited once: parents that name each other
// end the walk.
bool ParentLoopRange(const COrvexDoc& doc, const Marlo2SDK::IMarloObjectProperties& properties,
                     int& start, int& stop, int& loops);

// The tick remapped into the entity's loop: its own, or without one the loop
// it inherits from its parent chain (EntityLoopCache); the tick as it is
// without settings.
double LoopRemappedTick(const GUID& entityId, const Marlo2SDK::IMarloObjectProperties* properties,
                        double tick);
// EntityLoopCache by the entity's id and settings, for readers without a
// handle.
bool EntityLoopCache(const GUID& entityId, const Marlo2SDK::IMarloObjectProperties* properties,
                     int& start, int& stop, int& loops);

// A solid entity read through the wrapper that its live handles share, or,
// when none lives (and for lights and phantoms), through a handle made for
// the reading. Walks up a parent chain read each ancestor so, instead of
// making and dropping a handle per ancestor. For reads that end before a
// handle can go.
class CMarloSolidReading {
 public:
  explicit CMarloSolidReading(const COrvexObject& object);
  CMarloSolidReading(const CMarloSolidReading&) = delete;
  CMarloSolidReading& operator=(const CMarloSolidReading&) = delete;

  Marlo2SDK::IMarloObjectProperties* ObjectProperties();
  bool IsAnimated();
  // The live wrapper read through; null when a handle was made instead.
  CMarloObjectWrapper* Shared() const { return m_shared; }

 private:
  CMarloObjectWrapper* m_shared;
  std::optional<Marlo2SDK::CMarloSmartObject> m_handle;
};

// A solid entity read for as long as an evaluation runs, through the wrapper
// its live handles share, with a held reference on it (which, as the IK's
// held handles, changes nothing and writes nothing): making and dropping a
// handle costs more than the evaluation's own reading. Without a live
// wrapper (and for lights and phantoms) a handle is made, as before. When the
// held reference turns out the last one as it goes (every handle went while
// the evaluation ran), a handle takes the wrapper over and goes, so that
// what those handles left pending is written as their last one would have.
class CMarloHeldSolid {
 public:
  CMarloHeldSolid() = default;
  ~CMarloHeldSolid() { Release(); }
  CMarloHeldSolid(const CMarloHeldSolid&) = delete;
  CMarloHeldSolid& operator=(const CMarloHeldSolid&) = delete;

  // Binds the object, letting go of what was bound before.
  void Bind(const COrvexObject& object);
  // The same, with the object's live wrapper found already (non-null).
  void Bind(const COrvexObject& object, CMarloObjectWrapper& live);
  // The live wrapper held; null when a handle was made or nothing is bound.
  CMarloObjectWrapper* Shared() const { return m_shared; }
  void Release();
  // Null when nothing is bound.
  CMarloSolidEntityWrapper* Side() const { return m_side; }
  // Whether the bound entity has data for the set its wrapper shows.
  bool IsAnimated() const;

 private:
  CMarloSolidEntityWrapper* m_side = nullptr;
  CMarloObjectWrapper* m_shared = nullptr;
  std::optional<Marlo2SDK::CMarloSmartObject> m_handle;
};
