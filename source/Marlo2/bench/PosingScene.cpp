#include "PosingScene.h"

#include "ZVKRegistryKey.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloXformCache.h"

namespace marlo_bench {

namespace {

const wchar_t kSettingsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

}  // namespace

Scene& TheScene() {
  static Scene* scene = [] {
    auto* made = new Scene();
    for (const GUID& id : made->Ids()) {
      XG_Xform xform;
      CMarloCalculateXform evaluator(id, false, false);
      (void)evaluator.Calculate(1.5, xform);
    }
    return made;
  }();
  return *scene;
}

void SwitchCache(bool on) {
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, L"UseTransformCache", on ? 1 : 0);
  ReadTransformCacheSwitch();
  ClearTransformCache();
}

double TransformsAt(const std::vector<GUID>& ids, double tick) {
  double checksum = 0.0;
  for (const GUID& id : ids) {
    XG_Xform xform;
    CMarloCalculateXform evaluator(id, true, false);
    if (evaluator.Calculate(tick, xform)) checksum += xform[0][3];
  }
  return checksum;
}

}  // namespace marlo_bench
