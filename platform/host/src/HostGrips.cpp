#include "HostGrips.h"

#include <win32/Unsupported.h>

namespace orvex_host {

int SelectedGripCount(const COrvexDoc&) { return 0; }

bool TransformSelectedGrips(COrvexDoc&, const XG_Xform&) {
  OrvexUnsupported("TransformSelectedGrips", "moving control points");
}

}  // namespace orvex_host
