#pragma once

// The one place where the core's animation events fan out to the registered
// sinks. Sinks are called in registration order while the machine is enabled.
// A sink may register or unregister sinks (itself included), delete itself or
// raise another event during a call: removal only nulls the sink's entry, and
// the list is compacted once the outermost fan-out is over, so no pass skips
// or repeats a sink. The machine does not own the sinks.
//
// While a document is being created, opened or closed, the add, delete,
// rename, selection and active-set events are dropped whole: no step of the
// machine's own runs, no sink hears them, and the list is not compacted.

#include <windows.h>

#include "CMarloEventSink.h"
#include "XG_SimpleArray.h"

using CMarloEventSinkBaseArray = XG_SimpleArray<Marlo2SDK::CMarloEventSinkBase*>;

// Whether the core's document event watcher has a document being created,
// opened or closed; false while the core has no such watcher. The watcher
// lives in the shell, above this floor, which defines this function.
bool MarloDocumentPending();

class CMarloEventMachine {
 public:
  using CMarloEntity = Marlo2SDK::CMarloEntity;

  CMarloEventMachine();
  virtual ~CMarloEventMachine();
  CMarloEventMachine(const CMarloEventMachine&) = delete;
  CMarloEventMachine& operator=(const CMarloEventMachine&) = delete;

  // Appends the sink unless it is registered already.
  void AddSink(Marlo2SDK::CMarloEventSinkBase* sink);
  // Nulls the sink's entry; answers its index, or the count when it is not
  // registered.
  int RemoveSink(const Marlo2SDK::CMarloEventSinkBase* sink);
  // While disabled no handler runs; the machine's own bookkeeping still does.
  void Enable(bool enable);
  bool IsEnabled() const { return m_enabled; }
  // The registered sinks, with a null entry for each one removed since the
  // last compaction.
  const CMarloEventSinkBaseArray& Sinks() const { return m_sinks; }

  // First marks the entity cache and the IK chains for rebuilding and
  // empties the IK solution cache. Dropped while a document is pending.
  virtual void OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                           const Marlo2SDK::CMarloAnimations& newSets);
  virtual void OnAnimationSetAdded(const Marlo2SDK::CMarloAnimations& oldSets,
                                   const Marlo2SDK::CMarloAnimations& newSets, const UUID& setId);
  virtual void OnAnimationSetDeleted(const Marlo2SDK::CMarloAnimations& oldSets,
                                     const Marlo2SDK::CMarloAnimations& newSets, const UUID& setId);
  virtual void OnAnimationSetRenamed(const Marlo2SDK::CMarloAnimations& oldSets,
                                     const Marlo2SDK::CMarloAnimations& newSets, const UUID& setId);
  virtual void OnDocumentChanged(bool setsMerged, bool undone);

  void OnEntityAnimated(const UUID& entityId, CMarloEntity::eEntityType type);
  // This one, the keyframe and the constraint events of an object or light
  // first drop the cached IK solutions of the chains that depend on it,
  // enabled or not.
  void OnEntityUnAnimated(const UUID& entityId, CMarloEntity::eEntityType type);
  // When the animate mode of document settings changed, first asks the active
  // document for a deferred redraw.
  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 CMarloEntity::eEntityType type);
  void OnEntityKeyframesChanged(const UUID& entityId,
                                const Marlo2SDK::IMarloKeyframes& oldKeyframes,
                                const Marlo2SDK::IMarloKeyframes& newKeyframes,
                                CMarloEntity::eEntityType type);
  void OnEntityConstraintsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloConstraints& oldConstraints,
                                  const Marlo2SDK::IMarloConstraints& newConstraints,
                                  CMarloEntity::eEntityType type);
  void OnEntityExpressionsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloExpressions& oldExpressions,
                                  const Marlo2SDK::IMarloExpressions& newExpressions,
                                  CMarloEntity::eEntityType type);
  // These four are dropped while a document is pending.
  void OnAddOrvexEntity(COrvexDoc& doc, const UUID& entityId, CMarloEntity::eEntityType type);
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId, CMarloEntity::eEntityType type);
  void OnRenameOrvexEntity(COrvexDoc& doc, const UUID& entityId, CMarloEntity::eEntityType type,
                           const wchar_t* oldName, const wchar_t* newName);
  void OnEntitySelectionChanged(CMarloEntity::eEntityType type);
  void OnAnimatedEntityListChanged();
  void OnSmoothScrubbingPositionChanged(double oldTick, double newTick);
  void OnPreviewModeChanged(bool on);
  void OnAppSettingsChanged(const Marlo2SDK::IMarloAppSettings& oldSettings);
  void OnRenderAnimationWillStart();
  void OnRenderAnimationFinished();
  void OnRenderAnimationCanceled();
  void OnAnimationFrameWritten(const wchar_t* fileName, int frame, double time);
  void OnEncodingWillStart();
  void OnEncodingFinished(const wchar_t* videoFileName);
  void OnMarloWakeUp();
  void OnMarloSleep();

 private:
  // Calls the handler on every sink while enabled, then compacts the list
  // unless the call is nested in another fan-out.
  template <class Call>
  void FanOut(Call call);
  void Compact();

  CMarloEventSinkBaseArray m_sinks;
  bool m_enabled = true;
  // Fan-outs in progress; the list is compacted only outside them.
  int m_depth = 0;
};
