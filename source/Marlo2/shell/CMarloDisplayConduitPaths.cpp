#include <win32/Unsupported.h>

#include "shell/CMarloDisplayConduit.h"

CMarloPathCache::CPath& CMarloDisplayConduit::ObjectPath(const COrvexDoc&,
                                                         const Marlo2SDK::CMarloSolidEntity&) {
  OrvexUnsupported("CMarloDisplayConduit::ObjectPath", "the motion paths");
}

void CMarloDisplayConduit::DrawObjectPath(COrvexDisplayPipeline&,
                                          const Marlo2SDK::CMarloSolidEntity&) {
  OrvexUnsupported("CMarloDisplayConduit::DrawObjectPath", "the motion paths");
}

void CMarloDisplayConduit::DrawViewPaths(COrvexDisplayPipeline&) {
  OrvexUnsupported("CMarloDisplayConduit::DrawViewPaths", "the motion paths");
}
