#include "shared/CMarloDisplayConduitEnabler.h"

#include "CMarloApp.h"
#include "CMarloDocument.h"

CMarloDisplayConduitEnabler::CMarloDisplayConduitEnabler()
    : m_wasEnabled(Marlo2SDK::MarloApp().IsDisplayConduitEnabled()) {
  if (!m_wasEnabled) Marlo2SDK::MarloApp().EnableDisplayConduit(true);
}

CMarloDisplayConduitEnabler::~CMarloDisplayConduitEnabler() {
  if (m_wasEnabled) return;
  // The animation may have gained entities meanwhile; then the conduit stays
  // on as it would have turned itself on.
  const Marlo2SDK::CMarloDocument document;
  if (document.AnimatedEntitiesCount() == 0) Marlo2SDK::MarloApp().EnableDisplayConduit(false);
}
