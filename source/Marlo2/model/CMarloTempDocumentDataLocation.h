#pragma once

// A location over document data that are not the host document's: another
// model's data read from its file, or a detached copy. The data are not
// owned, and undo works on them as on the core's own.

#include "CZVKQvDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"

class CMarloTempDocumentDataLocation : public CZVKQvDocumentDataLocation<CMarloDocumentUserData> {
 public:
  explicit CMarloTempDocumentDataLocation(CMarloDocumentUserData& data) : m_data(&data) {}

  CMarloDocumentUserData* Data() override { return m_data; }
  bool CustomUndo(COrvexDoc&, unsigned int, CMarloDocumentUserData&,
                  CMarloDocumentUserData&) override {
    return false;
  }
  void AfterUndo() override {}

 private:
  CMarloDocumentUserData* m_data;
};
