#include "model/CMarloDocumentDataLocation.h"

#include "model/CMarloDocumentWrapper.h"

void CMarloDocumentDataLocation::AfterUndo() { CMarloDocumentWrapper::SharedWrapperReadsAgain(); }
