/*
 * Reads the setting once on entry and puts it back on exit, fetching the properties afresh each
 * time because they may be null.
 */
#include "shared/CMarloSuspendIkPrecalculation.h"

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"

CMarloSuspendIkPrecalculation::CMarloSuspendIkPrecalculation(Marlo2SDK::CMarloDocument& document)
    : m_document(document) {
  Marlo2SDK::IMarloDocumentProperties* settings = m_document.DocumentProperties();
  m_wasOn = settings != nullptr && settings->PrecalculateIk();
  if (m_wasOn) settings->SetPrecalculateIk(false);
}

CMarloSuspendIkPrecalculation::~CMarloSuspendIkPrecalculation() {
  // In nested scopes the inner one finds the setting off and leaves it so.
  if (!m_wasOn) return;
  if (Marlo2SDK::IMarloDocumentProperties* settings = m_document.DocumentProperties())
    settings->SetPrecalculateIk(true);
}
