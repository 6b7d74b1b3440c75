#pragma once

// The core's live document data: made with the default tree when the core
// context makes the location, replaced when a model is read, and reached by
// the document wrapper through this location.

#include "CZVKQvDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"

class CMarloDocumentDataLocation : public CZVKQvDocumentDataLocation<CMarloDocumentUserData> {
 public:
  CMarloDocumentDataLocation() = default;
  CMarloDocumentDataLocation(const CMarloDocumentDataLocation&) = delete;
  CMarloDocumentDataLocation& operator=(const CMarloDocumentDataLocation&) = delete;

  CMarloDocumentUserData* Data() override { return &m_data; }
  // The wrapper restores the data itself.
  bool CustomUndo(COrvexDoc&, unsigned int, CMarloDocumentUserData&,
                  CMarloDocumentUserData&) override {
    return false;
  }
  // The members of the process-wide document wrapper read again: the tree
  // they read was replaced.
  void AfterUndo() override;

 private:
  CMarloDocumentUserData m_data;
};
