#include <win32/Unsupported.h>

#include "shell/CMarloDisplayConduit.h"

void CMarloDisplayConduit::DrawIkTag(COrvexDisplayPipeline&, const Marlo2SDK::CMarloSolidEntity&) {
  OrvexUnsupported("CMarloDisplayConduit::DrawIkTag", "the IK joint glyphs");
}
