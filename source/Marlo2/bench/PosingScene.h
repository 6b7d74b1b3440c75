#pragma once

// The posing benchmarks' scene: 1,000 keyed boxes in a host document (100
// keys each on position, rotation and scale; a fifth of them parented two
// deep; a tenth aiming at another object with a look-at constraint), made
// once per program and shared by every benchmark that poses it. Scenes of
// other sizes, with fewer keys or no aims, are made the same way.
//
// The scene keeps a handle of every object alive, as a scene refresh does,
// so that an evaluation finds each entity's wrapper and parsed settings.

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"

namespace marlo_bench {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloSmartObject;

constexpr int kObjects = 1000;
constexpr int kKeys = 100;
constexpr int kTicksApart = 10;
constexpr int kLastTick = (kKeys - 1) * kTicksApart;
// Playback steps by less than a key's spacing, and never onto a whole tick.
constexpr double kPlaybackStep = 0.37;
// With the cache on, new ticks fill it: it is emptied when the playback
// wraps, as a commit would, so that it does not grow without end.
constexpr int kTicksPerPass = 100;

inline double Wave(int i, double phase) { return std::sin(i * 0.3 + phase); }

class Scene {
 public:
  // `objects` boxes with `keys` keys each, ten ticks apart; with `aims`,
  // every tenth looks at the one before it.
  explicit Scene(int objects = kObjects, int keys = kKeys, bool aims = true) : m_keys(keys) {
    m_ids.reserve(objects);
    for (int i = 0; i < objects; ++i) {
      const double x = (i % 40) * 3.0, y = (i / 40) * 3.0;
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(x, y, 0), XG_3dPoint(x + 1, y + 1, 1));
      m_ids.push_back(box->ModelObjectId());
      m_handles.push_back(std::make_unique<CMarloSmartObject>(m_ids.back()));
      Keyed(*m_handles.back(), i);
    }
    // Objects 5k + 1 are children of 5k + 2, which are children of 5k + 3:
    // a fifth of the scene sits two levels below its top.
    for (int i = 0; i + 3 < objects; i += 5) {
      Properties(i + 1).SetParentUuid(m_ids[i + 2]);
      Properties(i + 2).SetParentUuid(m_ids[i + 3]);
    }
    // Every tenth object, from 4 on, looks at the object before it.
    for (int i = 0; aims && i < objects; ++i) {
      if (LooksAt(i)) LookAt(i, i - 1);
    }
    // The handles commit as they go; these read the committed data again.
    m_handles.clear();
    for (const GUID& id : m_ids) m_handles.push_back(std::make_unique<CMarloSmartObject>(id));
  }

  const COrvexDoc& Doc() const { return m_host.Doc(); }
  const std::vector<GUID>& Ids() const { return m_ids; }
  int Size() const { return static_cast<int>(m_ids.size()); }
  // The tick of the last key.
  int LastTick() const { return (m_keys - 1) * kTicksApart; }
  CMarloSmartObject& Handle(int i) { return *m_handles[i]; }
  bool LooksAt(int i) const { return i % 10 == 4; }
  // An object with a parent, itself with a parent.
  GUID Child() const { return m_ids[1]; }

 private:
  Marlo2SDK::IMarloObjectProperties& Properties(int i) { return *m_handles[i]->ObjectProperties(); }

  void Keyed(CMarloSmartObject& handle, int i) {
    handle.Animate();
    Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
    const struct {
      GUID id;
      double scale;
      double offset;
    } kProperties[] = {
        {Ids::TranslationX, 2, 0}, {Ids::TranslationY, 2, 0}, {Ids::TranslationZ, 2, 0},
        {Ids::RotationX, 40, 0},   {Ids::RotationY, 40, 0},   {Ids::RotationZ, 40, 0},
        {Ids::ScaleX, 0.2, 1},     {Ids::ScaleY, 0.2, 1},     {Ids::ScaleZ, 0.2, 1},
    };
    for (int k = 0; k < m_keys; ++k) {
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->AddKeyframe(k * kTicksApart);
      int p = 0;
      for (const auto& property : kProperties) {
        keyframe->AddParameter(property.id)
            ->SetValue(CQvVukVariant(property.offset + property.scale * Wave(k, i + p++)));
      }
    }
  }

  void LookAt(int i, int target) {
    CMarloSmartObject& handle = *m_handles[i];
    Marlo2SDK::IMarloConstraint* record =
        handle.ObjectConstraints()->AddConstraint(m_ids[target], kMarloConstraintLookAt);
    if (record == nullptr) return;
    handle.ObjectProperties()->SetTransformType(
        Marlo2SDK::IMarloObjectProperties::TransformConstrained);
    const GUID constraintId = record->Id();
    for (int k : {0, m_keys - 1}) {
      Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(k * kTicksApart);
      keyframe->AddConstraintParameter(constraintId)->SetWeight(100);
    }
  }

  orvex::testing::OrvexHostFixture m_host;
  int m_keys;
  std::vector<GUID> m_ids;
  std::vector<std::unique_ptr<CMarloSmartObject>> m_handles;
};

// The scene, its curves compiled by one evaluation of every object, so that
// the benchmarks time playback rather than the first look at the keys.
Scene& TheScene();
// The same scene with the given number of objects, made on first use and
// kept until a scene of another size is asked for: a process holds one host,
// so one scene, at a time (TheScene is the one of kObjects).
Scene& TheScene(int objects);
// The number of objects of the scene kept now; 0 when there is none.
int KeptSceneSize();
// The resident memory the last scene made took per object, in bytes, as
// measured around its making; 0 before any.
double SceneBytesPerObject();

// The process's resident memory now, its peak so far, and the memory the
// system reports available, in bytes (0 where the system does not say).
double ResidentBytes();
double PeakResidentBytes();
double AvailableBytes();

// Switches the transform cache (a registry value of the benchmark's own
// registry) and empties it.
void SwitchCache(bool on);

// One playback step: each entity's transform at the tick, evaluated as the
// posing does (cache as switched, parents included); the sum keeps the work.
double TransformsAt(const std::vector<GUID>& ids, double tick);

}  // namespace marlo_bench
