/*
 * After an undo, has the document wrapper forget its shared nodes.
 */
#include "CMarloDocumentDataLocation.h"

#include "CMarloDocumentWrapper.h"

void CMarloDocumentDataLocation::AfterUndo() { CMarloDocumentWrapper::ForgetSharedWrapperNodes(); }
