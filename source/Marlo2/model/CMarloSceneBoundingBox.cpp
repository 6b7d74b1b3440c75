#include "model/CMarloSceneBoundingBox.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "CMarloSmartObject.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloTickLimit.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloEntityCache.h"
#include "model/MarloViewCameraAtTick.h"

namespace {

constexpr std::int64_t kMinimumStep = 5;
// A pass over the scene that takes this long doubles the step.
constexpr DWORD kSlowPassMilliseconds = 100;
constexpr double kLargest = 1.7976931348623157e308;

// Quick passes sample every 5th tick of the render range. A hundred thousand
// ticks is over an hour at 25 frames per second, beyond any real render
// range, and 20,000 poses of each animated object and camera.
constexpr std::int64_t kMostSampledTicks = 100000;
// "The scene box takes in the first %lld ticks of the render range only, ..."
constexpr int kSceneCutTextId = 1102;

CMarloTickLimit& SceneTickLimit() {
  static CMarloTickLimit limit(kMostSampledTicks, kSceneCutTextId);
  return limit;
}

// An animated object as it stands now.
struct Kept {
  std::unique_ptr<Marlo2SDK::CMarloSmartObject> handle;
  XG_BoundingBox box;
  XG_Xform objectXform;
};

// An animated view and the host view whose camera it moves.
struct KeptView {
  std::unique_ptr<Marlo2SDK::CMarloEntity> handle;
  const COrvexView* view;
};

XG_3dVector UnitColumn(const XG_Xform& x, int column) {
  return XG_3dVector(x[0][column], x[1][column], x[2][column]).UnitVector();
}

void Include(const XG_BoundingBox& box, XG_3dPoint& low, XG_3dPoint& high) {
  low.x = std::min(low.x, box.m_min.x);
  low.y = std::min(low.y, box.m_min.y);
  low.z = std::min(low.z, box.m_min.z);
  high.x = std::max(high.x, box.m_max.x);
  high.y = std::max(high.y, box.m_max.y);
  high.z = std::max(high.z, box.m_max.z);
}

// The render range's ticks, whichever way round they are stored.
struct Range {
  int start;
  int stop;
};
Range RenderRange(const Marlo2SDK::IMarloAnimationProperties& render) {
  const int start = render.StartTick(), stop = render.StopTick();
  return {std::min(start, stop), std::max(start, stop)};
}

}  // namespace

CMarloSceneBoundingBox& CMarloCoreContext::SceneBoundingBox() {
  if (m_sceneBoundingBox == nullptr) {
    m_sceneBoundingBox = {new CMarloSceneBoundingBox(),
                          [](CMarloSceneBoundingBox* box) { delete box; }};
  }
  return *m_sceneBoundingBox;
}

CMarloSceneBoundingBox::CMarloSceneBoundingBox() { RegisterSink(true); }

CMarloSceneBoundingBox::~CMarloSceneBoundingBox() { RegisterSink(false); }

XG_BoundingBox& CMarloSceneBoundingBox::BoundingBox(XG_BoundingBox& box, const COrvexDoc& doc) {
  if (m_dirty) {
    Compute(doc);
    m_dirty = false;
  }
  box = m_box;
  return box;
}

void CMarloSceneBoundingBox::Compute(const COrvexDoc& doc) {
  m_box.Empty();
  CMarloEntityCache& cache = CoreContext().EntityCache();

  std::vector<Kept> objects;
  const XG_SimpleArray<GUID>& objectIds = cache.Objects();
  for (int i = 0; i < objectIds.Count(); ++i) {
    const COrvexObject* object = doc.LookupObject(objectIds[i]);
    if (object == nullptr || object->IsDeleted() || !object->IsValid()) continue;
    auto handle = std::make_unique<Marlo2SDK::CMarloSmartObject>(object);
    if (!handle->IsAnimated()) continue;
    const Marlo2SDK::IMarloObjectProperties* properties = handle->ObjectProperties();
    if (properties == nullptr) continue;
    const XG_Xform objectXform = properties->ObjectXform();
    objects.push_back({std::move(handle), object->BoundingBox(), objectXform});
  }
  std::vector<KeptView> views;
  const XG_SimpleArray<GUID>& viewIds = cache.Views();
  for (int i = 0; i < viewIds.Count(); ++i) {
    const COrvexView* view = OrvexApp().LookupView(viewIds[i]);
    if (view == nullptr || view->Document() != &doc) continue;
    std::unique_ptr<Marlo2SDK::CMarloEntity> handle(
        Marlo2SDK::Entity(viewIds[i], CMarloEntity::View));
    if (handle == nullptr || !handle->IsAnimated()) continue;
    views.push_back({std::move(handle), view});
  }
  if (objects.empty() && views.empty()) return;

  // Reading makes no undo step.
  CMarloDocumentWrapperRef document(false);
  auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
  if (settings == nullptr) return;
  const double pivotSize = settings->PivotSize();
  const Range whole = RenderRange(*settings->AnimationProperties());
  const MarloTickSpan range = SceneTickLimit().Apply({whole.start, whole.stop});

  XG_3dPoint low(kLargest, kLargest, kLargest);
  XG_3dPoint high(-kLargest, -kLargest, -kLargest);
  // Within the limit, both ends are ticks of the render range.
  SampleRange(static_cast<int>(range.first), static_cast<int>(range.end), [&](double tick) {
    for (const Kept& kept : objects) {
      XG_Xform xform;
      if (!kept.handle->TransformAtTick(tick, xform, true)) continue;
      XG_BoundingBox box = kept.box;
      if (!box.Transform(xform)) continue;
      // The pivot glyph reaches along the pivot frame's axes by the pivot
      // size: its far corner.
      const XG_Xform frame = xform * kept.objectXform;
      const XG_3dPoint origin(frame[0][3], frame[1][3], frame[2][3]);
      box.Grow(origin + pivotSize * (UnitColumn(frame, 0) + UnitColumn(frame, 1) +
                                     UnitColumn(frame, 2)));
      Include(box, low, high);
    }
    for (const KeptView& kept : views) {
      const XG_Viewport& reference = kept.view->MainViewport().VP();
      XG_Viewport camera(reference);
      if (!EvaluateViewCameraAtTick(reference, *kept.handle, camera, tick)) continue;
      Include(camera.BoundingBox(), low, high);
    }
  });

  const XG_BoundingBox sampled(low, high);
  if (low.x > high.x || low.y > high.y || low.z > high.z) return;
  const XG_3dPoint centre = sampled.Center();
  const XG_3dVector half = sampled.Diagonal() * (0.5 * m_scale);
  m_box.Set(centre - half, centre + half);
}

void CMarloSceneBoundingBox::SampleRange(int start, int stop,
                                         const std::function<void(double tick)>& pass) {
  // Wide enough for ticks near the int limit and the step past them.
  std::int64_t step = kMinimumStep;
  for (std::int64_t t = start; t < stop; t += step) {
    const DWORD began = GetTickCount();
    pass(static_cast<double>(t));
    const DWORD took = GetTickCount() - began;
    step = took >= kSlowPassMilliseconds ? step * 2 : std::max(step / 2, kMinimumStep);
  }
}

void CMarloSceneBoundingBox::OnEntityPropertiesChanged(
    const UUID&, const Marlo2SDK::IMarloProperties& oldProperties,
    const Marlo2SDK::IMarloProperties& newProperties, const CMarloEntity::eEntityType& type) {
  // A view's settings choose how its camera moves (on a sphere, with its
  // constraints).
  if (type == CMarloEntity::Object || type == CMarloEntity::Light || type == CMarloEntity::View) {
    MarkDirty();
    return;
  }
  if (type != CMarloEntity::Document) return;
  // The getters of the render settings are read-only; only the accessor is
  // not marked so.
  auto* before = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(
      const_cast<Marlo2SDK::IMarloProperties*>(&oldProperties));
  auto* after = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(
      const_cast<Marlo2SDK::IMarloProperties*>(&newProperties));
  if (before == nullptr || after == nullptr) return;
  const Range was = RenderRange(*before->AnimationProperties());
  const Range is = RenderRange(*after->AnimationProperties());
  if (was.start != is.start || was.stop != is.stop) MarkDirty();
}

void CMarloSceneBoundingBox::OnEntityKeyframesChanged(const UUID&,
                                                      const Marlo2SDK::IMarloKeyframes&,
                                                      const Marlo2SDK::IMarloKeyframes&,
                                                      const CMarloEntity::eEntityType&) {
  MarkDirty();
}

void CMarloSceneBoundingBox::OnEntityConstraintsChanged(const UUID&,
                                                        const Marlo2SDK::IMarloConstraints&,
                                                        const Marlo2SDK::IMarloConstraints&,
                                                        const CMarloEntity::eEntityType&) {
  MarkDirty();
}

void CMarloSceneBoundingBox::OnEntityExpressionsChanged(const UUID&,
                                                        const Marlo2SDK::IMarloExpressions&,
                                                        const Marlo2SDK::IMarloExpressions&,
                                                        const CMarloEntity::eEntityType&) {
  MarkDirty();
}

void CMarloSceneBoundingBox::OnAnimatedEntityListChanged() { MarkDirty(); }

void CMarloSceneBoundingBox::OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations&,
                                                         const Marlo2SDK::CMarloAnimations&) {
  MarkDirty();
}
