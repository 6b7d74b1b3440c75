#include "FreshCore.h"

#include "base/CMarloCoreContext.h"
#include "model/MarloPreviewState.h"
#include "motion/CIKCache.h"
#include "motion/CMarloXformCache.h"

namespace marloui_testing {

void StartCoreAfresh() {
  DeleteCoreContext();
  EndAllPreviews();
  ClearTransformCache();
  ResetIkSolutionCache();
}

}  // namespace marloui_testing
