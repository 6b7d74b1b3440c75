// The keyer's SDK side: a shared object that names the core's plug-in file as
// a needed library, as the UI plug-in does. KeyExample opens it after the
// host loaded the plug-ins, so the loader binds it to the core the host
// loaded and the SDK answers for the host's documents.

#include "KeyBall.h"

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

// Ball's keys: the ticks and Path's four through-points, as MakeExample.txt
// draws Path: where Ball's centre is at the tick. A translation key is not
// that point but the pivot's offset from its rest point, in world axes.
struct BallKey {
  int tick;
  double x, y, z;
};
constexpr BallKey kBallKeys[] = {
    {0, -4.0, -4.0, 0.5}, {33, -1.5, 0.5, 0.5}, {66, 1.5, -0.5, 1.5}, {99, 4.0, 3.0, 0.5}};
// The render spans the keys, whatever animation length the user's settings
// give a new document.
constexpr int kStartTick = 0;
constexpr int kStopTick = 99;

// False when the core refused a key or a parameter. Animate() put the pivot
// at the centre of Ball's box, which is Ball's centre, so each key is the
// through-point less the pivot's rest point.
bool KeyOnHandle(Marlo2SDK::CMarloSmartObject& handle) {
  Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
  Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
  if (keyframes == nullptr || properties == nullptr) return false;
  const XG_3dPoint rest =
      properties->InverseAnimationXform() * properties->ObjectXform() * XG_3dPoint(0.0, 0.0, 0.0);
  for (const BallKey& key : kBallKeys) {
    Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(key.tick);
    if (keyframe == nullptr) keyframe = keyframes->AddKeyframe(key.tick);
    if (keyframe == nullptr) return false;
    const struct {
      GUID id;
      double value;
    } values[] = {{Ids::TranslationX, key.x - rest.x},
                  {Ids::TranslationY, key.y - rest.y},
                  {Ids::TranslationZ, key.z - rest.z}};
    for (const auto& v : values) {
      Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(v.id);
      if (parameter == nullptr) parameter = keyframe->AddParameter(v.id);
      if (parameter == nullptr) return false;
      parameter->SetValue(CQvVukVariant(v.value));
    }
  }
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool KeyExampleBall(const GUID* ball) {
  bool keyed = false;
  {
    // Committed when the handle goes.
    Marlo2SDK::CMarloSmartObject handle(*ball);
    handle.Animate();
    keyed = KeyOnHandle(handle);
  }
  if (!keyed) return false;
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
  if (properties == nullptr || properties->AnimationProperties() == nullptr) return false;
  properties->AnimationProperties()->SetStartTick(kStartTick);
  properties->AnimationProperties()->SetStopTick(kStopTick);
  // Saved posed at the current tick, as opening poses it: the model opens
  // unchanged.
  document.RefreshScene();
  return true;
}
