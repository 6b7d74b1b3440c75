/*
 * Gathers what identifies the live settings into a value that can be compared later.
 */
#include "motion/MarloDocumentStamp.h"

#include <COrvexApp.h>

#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"

bool TakeDocumentStamp(MarloDocumentStamp& stamp) {
  if (CMarloDocumentWrapperRef::SharedWrapper() != nullptr) return false;
  const CMarloDocumentUserData* data = CoreContext().DocumentDataLocation().Data();
  if (data == nullptr) return false;
  const CZVK_XMLRootNode& root = data->Root();
  // Assigned only after both checks pass, so a false return leaves the caller's earlier stamp as
  // it was.
  stamp = {data, &root, root.Generation(), data->CurrentAnimationId(), OrvexApp().ActiveDoc()};
  return true;
}
