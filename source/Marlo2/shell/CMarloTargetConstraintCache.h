#pragma once

// The ids of the host objects that constraint records aim at, so that the
// entity event watcher can tell with one lookup whether an edited object
// drives some animated entity (and the scene must be evaluated again).
//
// Building the set walks every animated entity, too slow for each host
// event, so changes only mark the set stale and the core's message window
// tick (every 300 ms while the core is awake) rebuilds it. Between a change
// and the next tick the answer may be stale. The set is empty until the
// first change has been followed by a tick: right after an open nothing is a
// target until the document-changed event and the next tick have run.
//
// The core context makes the one cache at initialisation (CoreInitialise)
// and deletes it at shutdown. Host main thread only: the sink events and the
// window's ticks both arrive there.

#include <COrvexUuidCollection.h>
#include <windows.h>

#include "CMarloEventSink.h"
#include "shell/CMarloMessageWnd.h"

class CMarloTargetConstraintCache : public Marlo2SDK::CMarloEventSink,
                                    public CMarloMessageWndClient {
 public:
  // Empty and clean; registered with the core's event machine and on the
  // core's message window.
  CMarloTargetConstraintCache();
  // Leaves the machine and the window.
  ~CMarloTargetConstraintCache() override;
  CMarloTargetConstraintCache(const CMarloTargetConstraintCache&) = delete;
  CMarloTargetConstraintCache& operator=(const CMarloTargetConstraintCache&) = delete;

  // ---- Queries
  // The id was a constraint target of some animated object, light or view
  // at the last rebuild. Never rebuilds.
  bool IsTarget(const GUID& objectId) const { return m_targets.FindUuid(objectId); }
  // Distinct targets at the last rebuild.
  int TargetCount() const { return m_targets.Count(); }
  // A change came since the last rebuild; the next tick rebuilds.
  bool IsDirty() const { return m_dirty; }

  // ---- Changes that make the set stale
  void OnEntityConstraintsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloConstraints& oldConstraints,
                                  const Marlo2SDK::IMarloConstraints& newConstraints,
                                  const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;
  // Constraints belong to an animation set: another set shown aims at other
  // targets.
  void OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                   const Marlo2SDK::CMarloAnimations& newSets) override;

  // ---- The message window's tick: rebuilds when stale.
  void OnTimer(UINT_PTR timerId) override;

 private:
  // Empties the set and adds the targets of the active document's animated
  // entities, kinds 1, 7, 2 and 3 in this order. No document, no targets.
  void Rebuild();

  COrvexUuidCollection m_targets;
  bool m_dirty = false;
};
