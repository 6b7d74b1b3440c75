#pragma once

// The box that encloses everything the animation moves over the document's
// whole render range: the animated objects with their pivot glyphs, and the
// cameras of animated views. The preview's display and the path cache widen
// the views' extents by it, so the animated range stays in sight.
//
// It is cached. It goes stale when keys, constraints, expressions, the set
// of animated entities, an object's or light's settings (their parent link,
// their pivot), a view's settings (spherical, constrained), the render range
// or the active animation set change; it is then recomputed on the next
// request. The pivot size alone does not make it stale.

#include <XG_BoundingBox.h>

#include <functional>

#include "CMarloEventSink.h"

class COrvexDoc;

class CMarloSceneBoundingBox : public Marlo2SDK::CMarloEventSink {
 public:
  using CMarloEntity = Marlo2SDK::CMarloEntity;

  // Stale, and registered with the core's event machine.
  CMarloSceneBoundingBox();
  ~CMarloSceneBoundingBox() override;
  CMarloSceneBoundingBox(const CMarloSceneBoundingBox&) = delete;
  CMarloSceneBoundingBox& operator=(const CMarloSceneBoundingBox&) = delete;

  // The box, recomputed first when stale; empty when nothing animated moves
  // through a sampled tick (an empty render range included). Copied into box,
  // which is answered.
  XG_BoundingBox& BoundingBox(XG_BoundingBox& box, const COrvexDoc& doc);
  // Poses the animated objects and the cameras of the animated views of the
  // document at ticks of the render range (SampleRange; of a range longer
  // than a limit no real file reaches, its first ticks, as the command line
  // is told once) and takes the box of
  // the objects' boxes and pivot glyphs and the cameras' locations and
  // targets, doubled about its centre: a margin for the ticks between
  // samples.
  void Compute(const COrvexDoc& doc);
  // Calls the pass for ticks from start while below stop (stop itself is
  // never sampled), 5 apart to begin with: a pass that takes 100 ms or more
  // on the millisecond clock doubles the step, a quicker one halves it, down
  // to 5; the next tick is the last plus the new step. Ticks up to the int
  // limit are reached without overflow.
  static void SampleRange(int start, int stop, const std::function<void(double tick)>& pass);

  bool IsDirty() const { return m_dirty; }
  void MarkDirty() { m_dirty = true; }

  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const CMarloEntity::eEntityType& type) override;
  void OnEntityKeyframesChanged(const UUID& entityId,
                                const Marlo2SDK::IMarloKeyframes& oldKeyframes,
                                const Marlo2SDK::IMarloKeyframes& newKeyframes,
                                const CMarloEntity::eEntityType& type) override;
  void OnEntityConstraintsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloConstraints& oldConstraints,
                                  const Marlo2SDK::IMarloConstraints& newConstraints,
                                  const CMarloEntity::eEntityType& type) override;
  void OnEntityExpressionsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloExpressions& oldExpressions,
                                  const Marlo2SDK::IMarloExpressions& newExpressions,
                                  const CMarloEntity::eEntityType& type) override;
  void OnAnimatedEntityListChanged() override;
  void OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                   const Marlo2SDK::CMarloAnimations& newSets) override;

 private:
  bool m_dirty = true;
  XG_BoundingBox m_box;
  // The margin for the ticks between samples.
  double m_scale = 2.0;
};
