#include "win32/Controls.h"

#include "win32/Unsupported.h"

namespace orvex {
void RegisterStandardControls() {
  OrvexUnsupported("RegisterStandardControls", "the standard controls");
}
}  // namespace orvex
