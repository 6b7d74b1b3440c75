/*
 * Makes the document data location on first request, and after an undo has the shared wrapper's
 * members read from the replaced tree.
 */
#include "model/CMarloDocumentDataLocation.h"

#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentWrapper.h"

CMarloDocumentDataLocation& CMarloCoreContext::DocumentDataLocation() {
  if (m_documentData == nullptr) {
    m_documentData = {new CMarloDocumentDataLocation(),
                      [](CMarloDocumentDataLocation* location) { delete location; }};
  }
  return *m_documentData;
}

void CMarloDocumentDataLocation::AfterUndo() { CMarloDocumentWrapper::SharedWrapperReadsAgain(); }
