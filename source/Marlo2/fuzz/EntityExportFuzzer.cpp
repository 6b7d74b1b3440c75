// Feeds arbitrary bytes to an entity's reading of an export file, on a host
// started anew for each input with one thing of the kind the first byte picks
// (an object, a light, a layer or the document), then takes the values of
// what was read at a few ticks: every keyed property tweened and calculated,
// the transform of a solid, and the thing posed.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>
#include <XG_wString.h>
#include <win32/UserInput.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CMarloSolidEntity.h"
#include "CZVKFixAlloc.h"
#include "CZVK_XMLNode.h"
#include "FuzzScratch.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"

namespace {

using Marlo2SDK::CMarloEntity;
namespace Ids = Marlo2SDK::MarloPropertyIds;

struct EntityDeleter {
  void operator()(CMarloEntity* entity) const { delete entity; }
};
using EntityPtr = std::unique_ptr<CMarloEntity, EntityDeleter>;

const CMarloEntity::eEntityType kKinds[] = {CMarloEntity::Object, CMarloEntity::Light,
                                            CMarloEntity::Layer, CMarloEntity::Document};
const double kTicks[] = {-7, 0, 0.5, 33, 100000};

// The document's animation data, which the core keeps for the process.
void ClearDocumentData() {
  *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
}

GUID MakeThing(const orvex::testing::OrvexHostFixture& host, CMarloEntity::eEntityType kind) {
  switch (kind) {
    case CMarloEntity::Light:
      return host.Doc().LightTable()[host.AddLight(XG_3dPoint(1, 2, 3))].ModelObjectId();
    case CMarloEntity::Layer:
      return host.Doc().LayerTable()[host.AddLayer(L"Animated")].Id();
    case CMarloEntity::Document:
      return GUID();
    default:
      return host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
  }
}

// The properties keyed anywhere, and the transform's.
std::vector<GUID> KeyedProperties(CMarloEntity& entity) {
  std::vector<GUID> ids = {Ids::Translation, Ids::Rotation, Ids::Scale, Ids::TranslationX,
                           Ids::Geometry};
  Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
  if (keyframes == nullptr) return ids;
  keyframes->ResetKeyframeEnumerator();
  while (Marlo2SDK::IMarloKeyframe* keyframe = keyframes->NextKeyframe()) {
    keyframe->ResetParameterEnumerator();
    while (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->NextParameter()) {
      ids.push_back(parameter->PropertyId());
    }
  }
  return ids;
}

void ValuesAtTicks(CMarloEntity& entity) {
  const std::vector<GUID> ids = KeyedProperties(entity);
  auto* solid = dynamic_cast<Marlo2SDK::CMarloSolidEntity*>(&entity);
  for (const double tick : kTicks) {
    for (const GUID& id : ids) {
      entity.TweenedValue(tick, id);
      entity.CalculateValueAtTick(tick, id);
    }
    if (solid != nullptr) solid->TransformAtTick(tick);
    entity.SetCurrentTick(tick);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvex_fuzz::Scratch::Folder();
  // As the plug-in's load arranges: typed XML values, and node pools that
  // stay at exit for the document data the core keeps until then.
  ZVKTypedXmlValues = true;
  CZVKFixAlloc::SetFreeAtExit(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const CMarloEntity::eEntityType kind = kKinds[data[0] % 4];
  const XG_wString path(orvex_fuzz::Scratch::Write("entity", data + 1, size - 1).wstring().c_str());
  {
    const orvex::testing::OrvexHostFixture host;
    ClearDocumentData();
    const GUID id = MakeThing(host, kind);
    EntityPtr entity(Marlo2SDK::Entity(id, kind));
    if (entity == nullptr) std::abort();
    if (entity->ReadFromFile(path)) ValuesAtTicks(*entity);
    // The handle commits what was read as it goes, inside the running host.
    entity.reset();
    ClearDocumentData();
  }
  orvex::ResetUserInput();
  orvex_fuzz::Scratch::Clear();
  return 0;
}
