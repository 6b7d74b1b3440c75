#include "FreshCore.h"

#include <gtest/gtest.h>

#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/MarloPreviewState.h"
#include "motion/CIKCache.h"
#include "motion/CMarloXformCache.h"

namespace marloui_testing {

void StartCoreAfresh() {
  // A document handle kept past its case holds the shared wrapper over the
  // context's data: deleting the context under it would leave it dangling.
  if (CMarloDocumentWrapperRef::SharedWrapper() != nullptr) {
    ADD_FAILURE() << "a core document handle outlived its case; the core is not started afresh";
    return;
  }
  DeleteCoreContext();
  EndAllPreviews();
  ClearTransformCache();
  ResetIkSolutionCache();
}

}  // namespace marloui_testing
