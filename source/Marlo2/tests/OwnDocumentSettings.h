#pragma once

// Document settings over document data of their own, with a wrapper that
// records no undo: the two sides of an animate-mode change, for tests that
// raise a document's property change by hand.

#include "IMarloDocumentProperties.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloTempDocumentDataLocation.h"

class OwnDocumentSettings {
 public:
  explicit OwnDocumentSettings(bool animateMode)
      : m_location(m_data), m_wrapper(m_location, L"", false) {
    Settings().SetAnimateMode(animateMode);
  }
  Marlo2SDK::IMarloDocumentProperties& Settings() {
    return *dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(m_wrapper.Properties());
  }

 private:
  CMarloDocumentUserData m_data;
  CMarloTempDocumentDataLocation m_location;
  CMarloDocumentWrapper m_wrapper;
};
