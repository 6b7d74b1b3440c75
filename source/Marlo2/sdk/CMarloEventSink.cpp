/*
 * Supplies the do-nothing defaults of the animation event handlers and connects a sink with the
 * core's event machine. After RegisterSink(true) the machine can call the sink's overrides, until
 * RegisterSink(false) or the destructor takes it out again. The sink stores nothing about its
 * registration, so the machine's own list is the only record of it.
 */
#include "CMarloEventSink.h"

#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"

namespace Marlo2SDK {

CMarloEventSinkBase::~CMarloEventSinkBase() = default;

// Every handler does nothing unless a sink overrides it.
void CMarloEventSinkBase::OnEntityAnimated(const UUID&, const CMarloEntity::eEntityType&) {}

void CMarloEventSinkBase::OnEntityUnAnimated(const UUID&, const CMarloEntity::eEntityType&) {}

// The parameters stay unnamed because the empty body does not use them. The sink header only
// declares the interface types, which is enough for references that nobody looks into here.
void CMarloEventSinkBase::OnEntityPropertiesChanged(const UUID&, const IMarloProperties&,
                                                    const IMarloProperties&,
                                                    const CMarloEntity::eEntityType&) {}

void CMarloEventSinkBase::OnEntityKeyframesChanged(const UUID&, const IMarloKeyframes&,
                                                   const IMarloKeyframes&,
                                                   const CMarloEntity::eEntityType&) {}

void CMarloEventSinkBase::OnEntityConstraintsChanged(const UUID&, const IMarloConstraints&,
                                                     const IMarloConstraints&,
                                                     const CMarloEntity::eEntityType&) {}

void CMarloEventSinkBase::OnEntityExpressionsChanged(const UUID&, const IMarloExpressions&,
                                                     const IMarloExpressions&,
                                                     const CMarloEntity::eEntityType&) {}

void CMarloEventSinkBase::OnAddOrvexEntity(COrvexDoc&, const UUID&,
                                           const CMarloEntity::eEntityType&) {}

void CMarloEventSinkBase::OnDeleteOrvexEntity(COrvexDoc&, const UUID&,
                                              const CMarloEntity::eEntityType&) {}

void CMarloEventSinkBase::OnRenameOrvexEntity(COrvexDoc&, const UUID&,
                                              const CMarloEntity::eEntityType&, const wchar_t*,
                                              const wchar_t*) {}

void CMarloEventSinkBase::OnEntitySelectionChanged(const CMarloEntity::eEntityType&) {}

void CMarloEventSinkBase::OnAnimatedEntityListChanged() {}

void CMarloEventSinkBase::OnActiveAnimationSetChanged(const CMarloAnimations&,
                                                      const CMarloAnimations&) {}

void CMarloEventSinkBase::OnAnimationSetAdded(const CMarloAnimations&, const CMarloAnimations&,
                                              const UUID&) {}

void CMarloEventSinkBase::OnAnimationSetDeleted(const CMarloAnimations&, const CMarloAnimations&,
                                                const UUID&) {}

void CMarloEventSinkBase::OnAnimationSetRenamed(const CMarloAnimations&, const CMarloAnimations&,
                                                const UUID&) {}

void CMarloEventSinkBase::OnSmoothScrubbingPositionChanged(const double&, const double&) {}

void CMarloEventSinkBase::OnPreviewModeChanged(const bool&) {}

void CMarloEventSinkBase::OnDocumentChanged(const bool&, const bool&) {}

void CMarloEventSinkBase::OnAppSettingsChanged(const IMarloAppSettings&) {}

void CMarloEventSinkBase::OnRenderAnimationWillStart() {}

void CMarloEventSinkBase::OnRenderAnimationFinished() {}

void CMarloEventSinkBase::OnRenderAnimationCanceled() {}

// The frame and time come by const reference, like the flags and ticks of the other handlers. An
// override has to repeat that exactly: one that takes a plain int frame would be a separate
// function, and a call through the base would still end in this empty body.
void CMarloEventSinkBase::OnAnimationFrameWritten(const wchar_t*, const int&, const double&) {}

void CMarloEventSinkBase::OnEncodingWillStart() {}

void CMarloEventSinkBase::OnEncodingFinished(const wchar_t*) {}

void CMarloEventSinkBase::OnMarloWakeUp() {}

void CMarloEventSinkBase::OnMarloSleep() {}

// Removing a sink that is not registered does nothing, so any sink may be
// destroyed at any time, also one that never registered.
CMarloEventSink::~CMarloEventSink() { CoreContext().EventMachine().RemoveSink(this); }

// Const, so a sink known only through a const reference can register too; no member of the sink
// changes. The machine is given this object's address, so a copy of a registered sink is not
// itself registered.
void CMarloEventSink::RegisterSink(bool enable) const {
  CMarloEventMachine& machine = CoreContext().EventMachine();
  if (enable) {
    // The machine calls the handlers, which are not const.
    machine.AddSink(const_cast<CMarloEventSink*>(this));
  } else {
    // The destructor removes the sink once more after this, which is harmless because the second
    // removal finds nothing.
    machine.RemoveSink(this);
  }
}

}  // namespace Marlo2SDK
