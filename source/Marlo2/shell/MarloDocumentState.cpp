#include "MarloDocumentState.h"

#include "CMarloCoreContext.h"
#include "CMarloDocumentDataLocation.h"

GUID MarloActiveAnimationId() {
  return CoreContext().DocumentDataLocation().Data()->CurrentAnimationId();
}

bool MarloAnimateMode() { return CoreContext().DocumentDataLocation().Data()->AnimateMode(); }
