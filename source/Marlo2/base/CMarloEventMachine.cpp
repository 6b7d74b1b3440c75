/*
 * Passes each incoming event to the registered sinks through one shared loop, FanOut, which the
 * public handlers call with a lambda naming the matching sink method. Some handlers do work of
 * their own first, such as marking caches stale or asking for a redraw, so that sinks already see
 * the new state; this work does not depend on the enabled flag. Registration and fan-out share the
 * sink list and a depth counter: removal leaves a null entry, and the end of the outermost pass
 * squeezes the nulls out. Everything runs synchronously on the caller's thread, without a lock.
 */
#include "base/CMarloEventMachine.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include "IMarloDocumentProperties.h"
#include "base/CMarloCoreContext.h"

using Marlo2SDK::CMarloEventSinkBase;

namespace {

// Settings of any other kind have no animate mode, so nothing differs.
// Edits of an object or light that a chain depends on make that chain's
// cached solutions stale; other chains keep theirs.
void DropIkSolutionsOf(const UUID& entityId, Marlo2SDK::CMarloEntity::eEntityType type) {
  // Events of other entity types pass through without touching the IK cache.
  if (type == Marlo2SDK::CMarloEntity::Object || type == Marlo2SDK::CMarloEntity::Light) {
    CoreContext().DropIkSolutionsOf(entityId);
  }
}

// Each cast gives null when its argument is not document settings, and the modes are compared only
// when both casts succeed. A mismatched pair therefore counts as unchanged instead of being
// dereferenced.
bool AnimateModeDiffers(const Marlo2SDK::IMarloProperties& oldProperties,
                        const Marlo2SDK::IMarloProperties& newProperties) {
  const auto* before = dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(&oldProperties);
  const auto* after = dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(&newProperties);
  return before != nullptr && after != nullptr && before->AnimateMode() != after->AnimateMode();
}

}  // namespace

CMarloEventMachine::CMarloEventMachine() {}

// The sinks belong to their owners; only the list goes.
CMarloEventMachine::~CMarloEventMachine() {}

// Null is refused because a null entry in the list means a removed sink. The search sees only live
// entries, so a sink that was removed and is added again gets a new place at the end, not its old
// one.
void CMarloEventMachine::AddSink(CMarloEventSinkBase* sink) {
  if (sink == nullptr) return;
  for (int i = 0; i < m_sinks.Count(); ++i) {
    if (m_sinks[i] == sink) return;
  }
  // Appending during a pass is allowed: the running loop reads the count again, so the new sink
  // still hears the event in progress.
  m_sinks.Append(sink);
}

// The answer is below the count exactly when the sink was found. For three entries, 0 to 2 name
// the nulled entry and 3 means null or not registered. The count itself does not shrink here, even
// outside a pass; that waits for the end of the next fan-out.
int CMarloEventMachine::RemoveSink(const CMarloEventSinkBase* sink) {
  if (sink != nullptr) {
    for (int i = 0; i < m_sinks.Count(); ++i) {
      if (m_sinks[i] == sink) {
        // Only nulled: a pass in progress keeps its indices.
        m_sinks[i] = nullptr;
        return i;
      }
    }
  }
  return m_sinks.Count();
}

// A plain flag, not a counter: after two calls with false, a single call with true enables the
// machine again.
void CMarloEventMachine::Enable(bool enable) { m_enabled = enable; }

// The handlers' lambdas capture their arguments by reference, which holds because every call is
// made before this returns. Nothing is queued, so an event raised inside a handler runs to its end
// before the outer pass goes on to its next sink.
template <class Call>
void CMarloEventMachine::FanOut(Call call) {
  // Counted down even when a handler throws, so later passes still compact.
  struct DepthScope {
    explicit DepthScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthScope() { --m_depth; }
    int& m_depth;
  };
  {
    // The inner block ends this scope before the depth is tested below; otherwise the depth would
    // be at least 1 there and the list would never be compacted.
    const DepthScope scope(m_depth);
    // Read once per pass: a handler that disables the machine does not stop the pass it runs in,
    // but passes started after that call no one. A disabled pass still compacts the list.
    if (m_enabled) {
      // Count and storage are read again at every step: a handler may append
      // (which can move the storage) or null entries.
      for (int i = 0; i < m_sinks.Count(); ++i) {
        // Copied out of the list before the call, since the handler may move the storage or null
        // this entry. The sink is not touched after its call, so it may delete itself there.
        CMarloEventSinkBase* sink = m_sinks[i];
        if (sink != nullptr) call(*sink);
      }
    }
  }
  // A nested pass must not move entries under the pass that raised it.
  if (m_depth == 0) Compact();
}

// Moves the live entries forward in their order, then cuts the tail. For A, null, B, null, the
// loop leaves A, B, B, null with kept at 2, and the two last entries are removed.
void CMarloEventMachine::Compact() {
  int kept = 0;
  for (int i = 0; i < m_sinks.Count(); ++i) {
    CMarloEventSinkBase* sink = m_sinks[i];
    // The write position never passes the read position, so no entry is overwritten before it has
    // been read.
    if (sink != nullptr) m_sinks[kept++] = sink;
  }
  while (m_sinks.Count() > kept) m_sinks.Remove(m_sinks.Count() - 1);
}

void CMarloEventMachine::OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                                     const Marlo2SDK::CMarloAnimations& newSets) {
  if (MarloDocumentPending()) return;
  // Which things are animated depends on the set shown. Marked before the
  // sinks hear of it, enabled or not, so that none of them reads the lists of
  // the set before.
  CoreContext().MarkEntityCacheDirty();
  // The chains and their solutions belong to the set shown before.
  CoreContext().ResetIkModel();
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnActiveAnimationSetChanged(oldSets, newSets); });
}

void CMarloEventMachine::OnAnimationSetAdded(const Marlo2SDK::CMarloAnimations& oldSets,
                                             const Marlo2SDK::CMarloAnimations& newSets,
                                             const UUID& setId) {
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnAnimationSetAdded(oldSets, newSets, setId); });
}

void CMarloEventMachine::OnAnimationSetDeleted(const Marlo2SDK::CMarloAnimations& oldSets,
                                               const Marlo2SDK::CMarloAnimations& newSets,
                                               const UUID& setId) {
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnAnimationSetDeleted(oldSets, newSets, setId); });
}

void CMarloEventMachine::OnAnimationSetRenamed(const Marlo2SDK::CMarloAnimations& oldSets,
                                               const Marlo2SDK::CMarloAnimations& newSets,
                                               const UUID& setId) {
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnAnimationSetRenamed(oldSets, newSets, setId); });
}

// Not held back while a document is pending, unlike the add, delete, rename, selection and
// active-set events.
void CMarloEventMachine::OnDocumentChanged(bool setsMerged, bool undone) {
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnDocumentChanged(setsMerged, undone); });
}

void CMarloEventMachine::OnEntityAnimated(const UUID& entityId, CMarloEntity::eEntityType type) {
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnEntityAnimated(entityId, type); });
}

// The solutions are dropped before the fan-out, so a sink that asks for the chain's pose in its
// handler does not get one computed from the old animation. The keyframe and constraint events
// keep the same order.
void CMarloEventMachine::OnEntityUnAnimated(const UUID& entityId, CMarloEntity::eEntityType type) {
  DropIkSolutionsOf(entityId, type);
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnEntityUnAnimated(entityId, type); });
}

void CMarloEventMachine::OnEntityPropertiesChanged(const UUID& entityId,
                                                   const Marlo2SDK::IMarloProperties& oldProperties,
                                                   const Marlo2SDK::IMarloProperties& newProperties,
                                                   CMarloEntity::eEntityType type) {
  // The type is tested first, so the casts are spent only on document events.
  if (type == CMarloEntity::Document && AnimateModeDiffers(oldProperties, newProperties)) {
    // The viewports show the animated or the modelled state, and the menu's
    // "Animate" mark changes.
    if (COrvexDoc* doc = OrvexApp().ActiveDoc()) doc->DeferredRedraw();
    // Set even when there is no active document to redraw.
    CMarloCoreContext::SetMenuDirty(true);
  }
  FanOut([&](CMarloEventSinkBase& sink) {
    sink.OnEntityPropertiesChanged(entityId, oldProperties, newProperties, type);
  });
}

void CMarloEventMachine::OnEntityKeyframesChanged(const UUID& entityId,
                                                  const Marlo2SDK::IMarloKeyframes& oldKeyframes,
                                                  const Marlo2SDK::IMarloKeyframes& newKeyframes,
                                                  CMarloEntity::eEntityType type) {
  DropIkSolutionsOf(entityId, type);
  FanOut([&](CMarloEventSinkBase& sink) {
    sink.OnEntityKeyframesChanged(entityId, oldKeyframes, newKeyframes, type);
  });
}

void CMarloEventMachine::OnEntityConstraintsChanged(
    const UUID& entityId, const Marlo2SDK::IMarloConstraints& oldConstraints,
    const Marlo2SDK::IMarloConstraints& newConstraints, CMarloEntity::eEntityType type) {
  DropIkSolutionsOf(entityId, type);
  FanOut([&](CMarloEventSinkBase& sink) {
    sink.OnEntityConstraintsChanged(entityId, oldConstraints, newConstraints, type);
  });
}

void CMarloEventMachine::OnEntityExpressionsChanged(
    const UUID& entityId, const Marlo2SDK::IMarloExpressions& oldExpressions,
    const Marlo2SDK::IMarloExpressions& newExpressions, CMarloEntity::eEntityType type) {
  FanOut([&](CMarloEventSinkBase& sink) {
    sink.OnEntityExpressionsChanged(entityId, oldExpressions, newExpressions, type);
  });
}

void CMarloEventMachine::OnAddOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                                          CMarloEntity::eEntityType type) {
  if (MarloDocumentPending()) return;
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnAddOrvexEntity(doc, entityId, type); });
}

void CMarloEventMachine::OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                                             CMarloEntity::eEntityType type) {
  if (MarloDocumentPending()) return;
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnDeleteOrvexEntity(doc, entityId, type); });
}

// Both name pointers go to the sinks as they came, so the caller must keep the strings alive until
// this returns.
void CMarloEventMachine::OnRenameOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                                             CMarloEntity::eEntityType type, const wchar_t* oldName,
                                             const wchar_t* newName) {
  if (MarloDocumentPending()) return;
  FanOut([&](CMarloEventSinkBase& sink) {
    sink.OnRenameOrvexEntity(doc, entityId, type, oldName, newName);
  });
}

void CMarloEventMachine::OnEntitySelectionChanged(CMarloEntity::eEntityType type) {
  if (MarloDocumentPending()) return;
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnEntitySelectionChanged(type); });
}

void CMarloEventMachine::OnAnimatedEntityListChanged() {
  FanOut([](CMarloEventSinkBase& sink) { sink.OnAnimatedEntityListChanged(); });
}

void CMarloEventMachine::OnSmoothScrubbingPositionChanged(double oldTick, double newTick) {
  FanOut(
      [&](CMarloEventSinkBase& sink) { sink.OnSmoothScrubbingPositionChanged(oldTick, newTick); });
}

// The flag is set before the fan-out, so a sink that redraws in its handler already draws in the
// new mode.
void CMarloEventMachine::OnPreviewModeChanged(bool on) {
  // Enabled or not, the views show the poses from now on (or no longer).
  CoreContext().SetPreviewDynamicTransforms(on);
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnPreviewModeChanged(on); });
}

// Only the old settings are handed over; a sink that wants to compare has to fetch the current
// ones itself.
void CMarloEventMachine::OnAppSettingsChanged(const Marlo2SDK::IMarloAppSettings& oldSettings) {
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnAppSettingsChanged(oldSettings); });
}

// The machine keeps no record of a running render: it does not check that a finish or cancel
// follows a start. Keeping them paired is up to the callers.
void CMarloEventMachine::OnRenderAnimationWillStart() {
  FanOut([](CMarloEventSinkBase& sink) { sink.OnRenderAnimationWillStart(); });
}

void CMarloEventMachine::OnRenderAnimationFinished() {
  FanOut([](CMarloEventSinkBase& sink) { sink.OnRenderAnimationFinished(); });
}

void CMarloEventMachine::OnRenderAnimationCanceled() {
  FanOut([](CMarloEventSinkBase& sink) { sink.OnRenderAnimationCanceled(); });
}

void CMarloEventMachine::OnAnimationFrameWritten(const wchar_t* fileName, int frame, double time) {
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnAnimationFrameWritten(fileName, frame, time); });
}

void CMarloEventMachine::OnEncodingWillStart() {
  FanOut([](CMarloEventSinkBase& sink) { sink.OnEncodingWillStart(); });
}

void CMarloEventMachine::OnEncodingFinished(const wchar_t* videoFileName) {
  FanOut([&](CMarloEventSinkBase& sink) { sink.OnEncodingFinished(videoFileName); });
}

void CMarloEventMachine::OnMarloWakeUp() {
  FanOut([](CMarloEventSinkBase& sink) { sink.OnMarloWakeUp(); });
}

void CMarloEventMachine::OnMarloSleep() {
  FanOut([](CMarloEventSinkBase& sink) { sink.OnMarloSleep(); });
}
