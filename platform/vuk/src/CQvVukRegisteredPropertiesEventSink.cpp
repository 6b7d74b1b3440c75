/*
 * Gives listeners for registered property events empty default handlers, so that a derived sink
 * overrides just the ones it needs. CQvVukRegisteredPropertiesEventSink also adds itself to the
 * manager when constructed and removes itself when destroyed, so it listens for as long as it
 * lives.
 */
#include "CQvVukRegisteredPropertiesEventSink.h"

#include "CQvVukRegisteredPropertiesManager.h"

CQvVukRegisteredPropertiesEventSinkBase::~CQvVukRegisteredPropertiesEventSinkBase() = default;

void CQvVukRegisteredPropertiesEventSinkBase::OnPropertyRegistered(
    const CQvVukRegisteredProperty&) {}
void CQvVukRegisteredPropertiesEventSinkBase::OnPropertyUnregistering(
    const CQvVukRegisteredProperty&) {}
void CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged(
    const CQvVukRegisteredLightProperty&, COrvexDoc&, const GUID&, const CQvVukVariant&) {}
void CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged(
    const CQvVukRegisteredContentProperty&, COrvexDoc&, const GUID&, const CQvVukVariant&) {}
void CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged(
    const CQvVukRegisteredLayerProperty&, COrvexDoc&, const GUID&, const CQvVukVariant&) {}
void CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged(const CQvVukRegisteredViewProperty&,
                                                                COrvexDoc&, const GUID&,
                                                                const CQvVukVariant&) {}
void CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged(
    const CQvVukRegisteredDocumentProperty&, COrvexDoc&, const CQvVukVariant&) {}
void CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged(
    const CQvVukRegisteredObjectProperty&, COrvexDoc&, const GUID&, int, const CQvVukVariant&) {}
void* CQvVukRegisteredPropertiesEventSinkBase::EVF(const wchar_t*, void*) { return nullptr; }

CQvVukRegisteredPropertiesEventSink::CQvVukRegisteredPropertiesEventSink() {
  // Derived constructors have not run yet, so an event fired before they do reaches the empty
  // handlers and not an override.
  QvVukRegisteredPropertiesManager().AddEventSink(this);
}

CQvVukRegisteredPropertiesEventSink::~CQvVukRegisteredPropertiesEventSink() {
  // The derived part is already destroyed here; a sink whose overrides must not miss events has to
  // outlive them.
  QvVukRegisteredPropertiesManager().RemoveEventSink(this);
}
