// STUB: replaced by the real implementation.
#include "CMarloEventMachine.h"

#include <type_traits>

// Takes the core's notifications, from document and entity changes to rendering and encoding, and
// lets them pass without effect. The bodies are empty, so a call keeps no sink, reads no argument
// and leaves nothing for a later call to depend on. Callers such as the document event watcher can
// raise events in any order, before or after a sink is added.
CMarloEventMachine::CMarloEventMachine() {}

CMarloEventMachine::~CMarloEventMachine() {}

// The pointer is neither stored nor dereferenced, so null is accepted and ownership stays with the
// caller.
void CMarloEventMachine::AddSink(Marlo2SDK::CMarloEventSinkBase*) {}

// The result is 0 for any pointer, even one just passed to AddSink, so a caller cannot use it to
// tell whether the sink was known.
int CMarloEventMachine::RemoveSink(const Marlo2SDK::CMarloEventSinkBase*) { return 0; }

void CMarloEventMachine::Enable(bool) {}

void CMarloEventMachine::OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations&,
                                                     const Marlo2SDK::CMarloAnimations&) {}

void CMarloEventMachine::OnAnimationSetAdded(const Marlo2SDK::CMarloAnimations&,
                                             const Marlo2SDK::CMarloAnimations&, const UUID&) {}

void CMarloEventMachine::OnAnimationSetDeleted(const Marlo2SDK::CMarloAnimations&,
                                               const Marlo2SDK::CMarloAnimations&, const UUID&) {}

void CMarloEventMachine::OnAnimationSetRenamed(const Marlo2SDK::CMarloAnimations&,
                                               const Marlo2SDK::CMarloAnimations&, const UUID&) {}

// The document event watcher marks the entity cache dirty before both of its calls. The end of an
// undo or redo gives (false, true); the document step gives (animations merged, false), so an
// import that merged sets arrives as (true, false).
void CMarloEventMachine::OnDocumentChanged(bool, bool) {}

void CMarloEventMachine::OnEntityAnimated(const UUID&, CMarloEntity::eEntityType) {}

void CMarloEventMachine::OnEntityUnAnimated(const UUID&, CMarloEntity::eEntityType) {}

void CMarloEventMachine::OnEntityPropertiesChanged(const UUID&, const Marlo2SDK::IMarloProperties&,
                                                   const Marlo2SDK::IMarloProperties&,
                                                   CMarloEntity::eEntityType) {}

void CMarloEventMachine::OnEntityKeyframesChanged(const UUID&, const Marlo2SDK::IMarloKeyframes&,
                                                  const Marlo2SDK::IMarloKeyframes&,
                                                  CMarloEntity::eEntityType) {}

void CMarloEventMachine::OnEntityConstraintsChanged(const UUID&,
                                                    const Marlo2SDK::IMarloConstraints&,
                                                    const Marlo2SDK::IMarloConstraints&,
                                                    CMarloEntity::eEntityType) {}

void CMarloEventMachine::OnEntityExpressionsChanged(const UUID&,
                                                    const Marlo2SDK::IMarloExpressions&,
                                                    const Marlo2SDK::IMarloExpressions&,
                                                    CMarloEntity::eEntityType) {}

// After an open that read product data, the document step passes an all-zero id with the type
// Document, ahead of OnDocumentChanged, so the id does not always name an object.
void CMarloEventMachine::OnAddOrvexEntity(COrvexDoc&, const UUID&, CMarloEntity::eEntityType) {}

void CMarloEventMachine::OnDeleteOrvexEntity(COrvexDoc&, const UUID&, CMarloEntity::eEntityType) {}

void CMarloEventMachine::OnRenameOrvexEntity(COrvexDoc&, const UUID&, CMarloEntity::eEntityType,
                                             const wchar_t*, const wchar_t*) {}

void CMarloEventMachine::OnEntitySelectionChanged(CMarloEntity::eEntityType) {}

void CMarloEventMachine::OnAnimatedEntityListChanged() {}

void CMarloEventMachine::OnSmoothScrubbingPositionChanged(double, double) {}

void CMarloEventMachine::OnPreviewModeChanged(bool) {}

void CMarloEventMachine::OnAppSettingsChanged(const Marlo2SDK::IMarloAppSettings&) {}

void CMarloEventMachine::OnRenderAnimationWillStart() {}

void CMarloEventMachine::OnRenderAnimationFinished() {}

void CMarloEventMachine::OnRenderAnimationCanceled() {}

// The string is not read or copied, so it need not outlive the call.
void CMarloEventMachine::OnAnimationFrameWritten(const wchar_t*, int, double) {}

void CMarloEventMachine::OnEncodingWillStart() {}

void CMarloEventMachine::OnEncodingFinished(const wchar_t*) {}

void CMarloEventMachine::OnMarloWakeUp() {}

void CMarloEventMachine::OnMarloSleep() {}
