/*
 * Keeps one posing scene per process and measures what it cost in memory, beside the process and
 * system memory readings, the cache switch and the evaluation loop that benchmarks share. Asking
 * for another size deletes the kept scene, so references to the old one must not be used
 * afterwards.
 */
#include "PosingScene.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "ZVKRegistryKey.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloXformCache.h"

namespace marlo_bench {

namespace {

const wchar_t kSettingsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

double g_bytesPerObject = 0.0;
// Left to the process at exit, as the host is.
Scene* g_scene = nullptr;

}  // namespace

Scene& TheScene() { return TheScene(kObjects); }

Scene& TheScene(int objects) {
  Scene*& scene = g_scene;
  if (scene != nullptr && scene->Size() == objects) return *scene;
  // Deleted before the first reading, so the old scene is gone when the new one is measured.
  delete scene;
  scene = nullptr;
  const double before = ResidentBytes();
  scene = new Scene(objects);
  for (const GUID& id : scene->Ids()) {
    XG_Xform xform;
    CMarloCalculateXform evaluator(id, false, false);
    (void)evaluator.Calculate(1.5, xform);
  }
  // Taken after the evaluations, so what they leave allocated counts too.
  g_bytesPerObject = (ResidentBytes() - before) / objects;
  return *scene;
}

double SceneBytesPerObject() { return g_bytesPerObject; }

int KeptSceneSize() { return g_scene != nullptr ? g_scene->Size() : 0; }

double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  // The second field of statm is the resident size, in pages.
  if (!(statm >> pages >> resident)) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double PeakResidentBytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  // Linux gives ru_maxrss in kilobytes.
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

double AvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  long kilobytes = 0;
  std::string unit;
  // Some later lines carry no unit and would upset this three-part read, but MemAvailable comes
  // before them.
  while (meminfo >> name >> kilobytes >> unit) {
    if (name == "MemAvailable:") return static_cast<double>(kilobytes) * 1024.0;
  }
  return 0.0;
}

void SwitchCache(bool on) {
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, L"UseTransformCache", on ? 1 : 0);
  // Read only after the write, so that the new value takes effect.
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
