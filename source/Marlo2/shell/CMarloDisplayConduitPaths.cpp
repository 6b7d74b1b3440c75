// The motion paths of the main display conduit: the pivot path of each
// animated object and light, the camera and target paths of animated views,
// sampled into the conduit's path cache and drawn from there.

#include <COrvexApp.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <XG_3dPoint.h>
#include <XG_4dPoint.h>
#include <XG_Color.h>
#include <XG_SimpleArray.h>
#include <XG_Viewport.h>
#include <XG_Xform.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <utility>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloSolidEntity.h"
#include "CMarloView.h"
#include "IMarloAnimationProperties.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "IMarloViewProperties.h"
#include "base/CMarloTickLimit.h"
#include "shell/CMarloCalculateViewport.h"
#include "shell/CMarloDisplayConduit.h"

namespace {

using CPathData = CMarloPathCache::CPathData;

// The whole ticks a path covers: from first up to, not including, end.
using TickRange = MarloTickSpan;

// A path samples every whole tick it covers: one pose each (a view's camera
// evaluation gives both of its paths), kept in int-counted point lists. A
// hundred thousand ticks is over an hour at 25 frames per second, beyond any
// real render range, and still costs a view capture well under a second.
constexpr std::int64_t kMostPathTicks = 100000;
// "Motion paths follow the first %lld ticks of the render range only, ..."
constexpr int kPathsCutTextId = 1100;

CMarloTickLimit& PathTickLimit() {
  static CMarloTickLimit limit(kMostPathTicks, kPathsCutTextId);
  return limit;
}

// The render range, whichever way round start and stop are stored, up to the
// paths' limit.
TickRange PathRange(Marlo2SDK::IMarloDocumentProperties& settings) {
  const Marlo2SDK::IMarloAnimationProperties* render = settings.AnimationProperties();
  if (render == nullptr) return {};
  const int start = render->StartTick(), stop = render->StopTick();
  return PathTickLimit().Apply({std::min(start, stop), std::max(start, stop)});
}

// What a path is sampled with, read once per build.
struct Sampling {
  TickRange range;
  // Below 1 gives no markers: such a gap would never reach the range's end.
  int markerGap = 10;
};

Sampling ReadSampling() {
  Marlo2SDK::CMarloDocument document;
  Sampling sampling;
  Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
  if (settings == nullptr) return sampling;
  sampling.range = PathRange(*settings);
  sampling.markerGap = settings->PathMarkerGap();
  return sampling;
}

// Puts the points of every path data at the tick into points (one each);
// false leaves the tick out of all of them.
using PointsAtTick = std::function<bool(double tick, XG_3dPoint* points)>;

// Fills count path data in step: the polyline at every whole tick of the
// range, markers every gap ticks from its start, and the points at the
// keyframe ticks (ascending). A keyframe inside the range takes the point
// already sampled there, so a path costs one evaluation per tick.
void SamplePaths(CPathData* data, int count, const Sampling& sampling,
                 const XG_SimpleArray<int>& keyframeTicks, const PointsAtTick& pointsAt) {
  XG_3dPoint points[2];
  assert(count >= 1 && count <= 2 && "an object path has one path data, a view path two");
  const TickRange& range = sampling.range;
  bool everyTick = true;
  for (std::int64_t t = range.first; t < range.end; ++t) {
    const double tick = static_cast<double>(t);
    if (!pointsAt(tick, points)) {
      everyTick = false;
      continue;
    }
    const bool marker = sampling.markerGap >= 1 && (t - range.first) % sampling.markerGap == 0;
    for (int i = 0; i < count; ++i) {
      data[i].m_polyline.Append(points[i]);
      if (marker) data[i].m_markers.Append(XG_4dPoint(points[i].x, points[i].y, points[i].z, tick));
    }
  }
  for (int k = 0; k < keyframeTicks.Count(); ++k) {
    const std::int64_t t = keyframeTicks[k];
    const double tick = static_cast<double>(t);
    // Every tick sampled: the polyline's index of the tick is its distance
    // from the start (unless the polyline ran out of memory).
    const std::int64_t index = t - range.first;
    if (everyTick && index >= 0 && index < data[0].m_polyline.Count()) {
      for (int i = 0; i < count; ++i) points[i] = data[i].m_polyline[static_cast<int>(index)];
    } else if (!pointsAt(tick, points)) {
      continue;
    }
    for (int i = 0; i < count; ++i) {
      data[i].m_keyframePoints.Append(XG_4dPoint(points[i].x, points[i].y, points[i].z, tick));
    }
  }
}

// Puts the sampled path data into the cache under the id. Only once they
// are complete: evaluating may rebuild the entity cache, whose event empties
// the path cache while a path is being sampled.
CMarloPathCache::CPath& Store(CMarloPathCache& cache, const GUID& id, CPathData* data,
                              int count) {
  CMarloPathCache::CPath& path = cache.AddPath(id);
  for (int i = 0; i < count; ++i) {
    CPathData& stored = path.AddPathData();
    stored.m_markers = std::move(data[i].m_markers);
    stored.m_keyframePoints = std::move(data[i].m_keyframePoints);
    stored.m_polyline = std::move(data[i].m_polyline);
  }
  return path;
}

XG_3dPoint Point(const XG_4dPoint& p) { return XG_3dPoint(p.x, p.y, p.z); }

// How the points of a path are drawn: the pass's marker style and colour,
// the pipeline's point values.
struct PointStyle {
  // Tick numbers instead of dots.
  bool tickLabels = false;
  int pointSize = 1;
  int pointScale = 100;
  XG_Color markerColor;
};

PointStyle MakePointStyle(COrvexDisplayPipeline& pipeline,
                          const CMarloDisplayConduit::DrawPass::PathStyle& paths) {
  PointStyle style;
  style.tickLabels = paths.tickLabels;
  const COrvexDisplayAttributes& display = pipeline.DisplayAttributes();
  style.pointSize = display.m_point_size;
  style.pointScale = display.m_point_scale;
  style.markerColor = paths.markerColor;
  return style;
}

void DrawPoint(COrvexDisplayPipeline& pipeline, const XG_4dPoint& point, const XG_Color& color,
               const PointStyle& style) {
  if (style.tickLabels) {
    // The labels' text colour: every bit set.
    const XG_Color labelColor(0xFFFFFFFFu);
    wchar_t label[16];
    std::swprintf(label, sizeof label / sizeof label[0], L"%d", static_cast<int>(point.w));
    pipeline.DrawDot(Point(point), label, color, labelColor);
  } else {
    pipeline.DrawPoint(Point(point), style.pointSize, style.pointScale, color);
  }
}

bool SamePoint(const XG_4dPoint& a, const XG_4dPoint& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The markers, then the keyframe points. A dot covers the same pixels at the
// same depths wherever the same point is drawn with the same values, and the
// frame tests depth with less-or-equal and blends no shapes: a key's dot
// drawn after a marker's on the very same point leaves the picture as it
// would be without the marker's, so that one is left out. Tick numbers are
// texts blended over what lies under them; each is drawn.
void DrawPathPoints(COrvexDisplayPipeline& pipeline, const CPathData& data,
                    const XG_Color& keyframeColor, const PointStyle& style) {
  const XG_SimpleArray<XG_4dPoint>& markers = data.m_markers;
  const XG_SimpleArray<XG_4dPoint>& keys = data.m_keyframePoints;
  // Both ascend by tick.
  int k = 0;
  for (int i = 0; i < markers.Count(); ++i) {
    if (!style.tickLabels) {
      while (k < keys.Count() && keys[k].w < markers[i].w) ++k;
      bool covered = false;
      for (int j = k; j < keys.Count() && keys[j].w == markers[i].w && !covered; ++j) {
        covered = SamePoint(keys[j], markers[i]);
      }
      if (covered) continue;
    }
    DrawPoint(pipeline, markers[i], style.markerColor, style);
  }
  for (int i = 0; i < keys.Count(); ++i) DrawPoint(pipeline, keys[i], keyframeColor, style);
}

void DrawPathData(COrvexDisplayPipeline& pipeline, const CPathData& data,
                  const XG_Color& pathColor, const XG_Color& keyframeColor, bool showPoints,
                  const PointStyle& style) {
  // Fewer than two points make no line.
  if (data.m_polyline.Count() > 1) pipeline.DrawPolyline(data.m_polyline, pathColor, 1, 0xFFFFFFFF);
  if (showPoints) DrawPathPoints(pipeline, data, keyframeColor, style);
}

// The camera and target paths of a view, the camera's first.
CMarloPathCache::CPath& BuildViewPath(CMarloPathCache& cache, const COrvexView& view,
                                      Marlo2SDK::CMarloView& handle) {
  CPathData data[2];
  XG_SimpleArray<int> keyframeTicks;
  if (Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes()) {
    keyframes->KeyframeTicks(GUID(), keyframeTicks, true);
  }
  const XG_Viewport& reference = view.MainViewport().VP();
  CMarloCalculateViewport evaluation(reference);
  XG_Viewport camera(reference);
  SamplePaths(data, 2, ReadSampling(), keyframeTicks, [&](double tick, XG_3dPoint* points) {
    if (!evaluation.Calculate(handle, camera, tick)) return false;
    points[0] = camera.CameraLocation();
    points[1] = camera.TargetPoint();
    return true;
  });
  return Store(cache, view.ViewId(), data, 2);
}

}  // namespace

CMarloPathCache::CPath& CMarloDisplayConduit::ObjectPath(
    const COrvexDoc&, const Marlo2SDK::CMarloSolidEntity& entity) {
  const GUID id = entity.EntityId();
  if (CMarloPathCache::CPath* cached = m_pathCache.FindPath(id)) return *cached;

  CPathData data;
  // Reading the settings and keys changes nothing: the handle stays
  // logically const.
  auto& handle = const_cast<Marlo2SDK::CMarloSolidEntity&>(entity);
  const Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
  const XG_Xform objectXform =
      properties != nullptr ? properties->ObjectXform() : XG_Xform::IdentityTransformation;
  XG_SimpleArray<int> keyframeTicks;
  if (Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes()) {
    keyframes->KeyframeTicks(GUID(), keyframeTicks, true);
  }
  const XG_3dPoint origin(0.0, 0.0, 0.0);
  SamplePaths(&data, 1, ReadSampling(), keyframeTicks, [&](double tick, XG_3dPoint* points) {
    // Past the process's transform cache (which such an evaluation empties):
    // a path visits each tick once, and the hundreds of thousands of entries
    // a scene's paths would leave there slow every later lookup. Paths are
    // built after a change, when that cache was stale anyway. An entity that
    // cannot be evaluated stays at its pivot frame.
    XG_Xform pose = XG_Xform::IdentityTransformation;
    if (!entity.TransformAtTick(tick, pose, false)) pose = XG_Xform::IdentityTransformation;
    points[0] = (pose * objectXform) * origin;
    return true;
  });
  return Store(m_pathCache, id, &data, 1);
}

CMarloDisplayConduit::DrawPass::PathStyle CMarloDisplayConduit::ReadPathStyle() {
  DrawPass::PathStyle paths;
  {
    Marlo2SDK::CMarloDocument document;
    if (const Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties()) {
      paths.tickLabels = settings->PathMarkerType() == 1;
    }
  }
  const Marlo2SDK::IMarloAppSettings& appSettings = *Marlo2SDK::MarloApp().AppSettings();
  paths.pathColor = appSettings.PivotPathColor().ToXGColor();
  paths.keyframeColor = appSettings.ObjectForUiDisplayColor().ToXGColor();
  paths.markerColor = appSettings.DotsOnPathColor().ToXGColor();
  return paths;
}

void CMarloDisplayConduit::DrawObjectPath(COrvexDisplayPipeline& pipeline,
                                          const Marlo2SDK::CMarloSolidEntity& entity) {
  const COrvexDoc* doc = pipeline.Document();
  if (doc == nullptr) return;
  auto& handle = const_cast<Marlo2SDK::CMarloSolidEntity&>(entity);
  const Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
  if (properties == nullptr || !properties->ShowPivotPath()) return;

  const bool showPoints = properties->ShowPivotPathPoints();
  const DrawPass::PathStyle paths = m_pass != nullptr ? m_pass->paths : ReadPathStyle();
  const PointStyle style = MakePointStyle(pipeline, paths);
  // Taken last: nothing may empty the cache while the path is drawn.
  const CMarloPathCache::CPath& path = ObjectPath(*doc, entity);
  for (int i = 0; i < path.PathDataCount(); ++i) {
    DrawPathData(pipeline, path.PathData(i), paths.pathColor, paths.keyframeColor, showPoints,
                 style);
  }
}

void CMarloDisplayConduit::DrawViewPaths(COrvexDisplayPipeline& pipeline) {
  const COrvexDoc* doc = pipeline.Document();
  if (doc == nullptr) return;
  XG_SimpleArray<GUID> viewIds;
  {
    Marlo2SDK::CMarloDocument document;
    document.AnimatedEntities(Marlo2SDK::CMarloEntity::View, viewIds);
  }
  if (viewIds.Count() == 0) return;

  const Marlo2SDK::IMarloAppSettings& appSettings = *Marlo2SDK::MarloApp().AppSettings();
  const XG_Color cameraColor = appSettings.CameraPathColor().ToXGColor();
  const XG_Color targetColor = appSettings.TargetPathColor().ToXGColor();
  const XG_Color keyframeColor = appSettings.ViewForUiDisplayColor().ToXGColor();
  const PointStyle style =
      MakePointStyle(pipeline, m_pass != nullptr ? m_pass->paths : ReadPathStyle());

  for (int i = 0; i < viewIds.Count(); ++i) {
    const COrvexView* view = OrvexApp().LookupView(viewIds[i]);
    if (view == nullptr || view->Document() != doc) continue;
    Marlo2SDK::CMarloView handle(view);
    const Marlo2SDK::IMarloViewProperties* properties = handle.ViewProperties();
    if (properties == nullptr || !properties->Enabled()) continue;
    const bool showCamera = properties->ShowCameraPath();
    const bool showTarget = properties->ShowTargetPath();
    if (!showCamera && !showTarget) continue;

    CMarloPathCache::CPath* path = m_pathCache.FindPath(viewIds[i]);
    if (path == nullptr) path = &BuildViewPath(m_pathCache, *view, handle);
    if (showCamera) {
      DrawPathData(pipeline, path->PathData(0), cameraColor, keyframeColor,
                   properties->ShowCameraPathPoints(), style);
    }
    if (showTarget) {
      DrawPathData(pipeline, path->PathData(1), targetColor, keyframeColor,
                   properties->ShowTargetPathPoints(), style);
    }
  }
}
