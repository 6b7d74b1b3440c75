#include <win32/Unsupported.h>

#include "shell/CMarloDisplayConduit.h"

void CMarloDisplayConduit::DrawOverlay(COrvexDisplayPipeline&) {
  OrvexUnsupported("CMarloDisplayConduit::DrawOverlay", "the viewport overlay");
}

void CMarloDisplayConduit::DrawReticle(COrvexDisplayPipeline&) {
  OrvexUnsupported("CMarloDisplayConduit::DrawReticle", "the viewport overlay");
}

void CMarloDisplayConduit::DrawAnimateModeBorder(COrvexDisplayPipeline&) {
  OrvexUnsupported("CMarloDisplayConduit::DrawAnimateModeBorder", "the viewport overlay");
}
