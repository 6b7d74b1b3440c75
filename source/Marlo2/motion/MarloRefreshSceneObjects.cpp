#include "motion/MarloRefreshSceneObjects.h"

#include <win32/Unsupported.h>

void RefreshSceneObjects(COrvexDoc&, const XG_SimpleArray<GUID>& blockDefinitionIds, double) {
  // Nothing to pose without tracked definitions; posing their members
  // replaces the definitions' geometry, which is not built yet.
  if (blockDefinitionIds.Count() == 0) return;
  OrvexUnsupported("RefreshSceneObjects", "posing animated objects inside block definitions");
}
