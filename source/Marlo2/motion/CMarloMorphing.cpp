#include "motion/CMarloMorphing.h"

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <XG_4dPoint.h>
#include <XG_Brep.h>
#include <XG_Curve.h>
#include <XG_Mesh.h>
#include <XG_NurbsCurve.h>
#include <XG_NurbsSurface.h>
#include <XG_PointCloud.h>
#include <XG_SimpleArray.h>
#include <XG_Surface.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CMarloObject.h"
#include "CQvVukVariant.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "ZVKQvHermiteTangentGenerators.h"
#include "ZVKQvKeyFrameList.h"
#include "ZVKScratch.h"
#include "base/LocalizedStrings.h"
#include "base/MarloMotionMath.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "keyframes/CMarloKeyframesTweening.h"
#include "model/CMarloArchive.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframes;

// "The keyframed shapes do not match": printed when snapshots cannot be read
// or do not fit together.
constexpr UINT kMismatchText = 1000;

constexpr double kWeightPlateauThreshold = 0.1;

// ---- Tangent generators copied per control point

// Every control point's list takes generators of its own and deletes them
// before the next point's list is made; they come from the fixed-size blocks
// (the thread's own free lists), so a shape of many points does not take them
// from the heap once per generator and point.

enum class GeneratorKind { None, Linear, Cardinal, KochanekBartels, Custom, Discontinuity, Other };

GeneratorKind KindOf(const IZVKQvHermiteTangentGenerator* generator) {
  if (generator == nullptr) return GeneratorKind::None;
  const std::type_info& type = typeid(*generator);
  if (type == typeid(CZVKQvLinearHermiteTangentGenerator)) return GeneratorKind::Linear;
  if (type == typeid(CZVKQvCardinalSplineHermiteTangentGenerator)) return GeneratorKind::Cardinal;
  if (type == typeid(CZVKQvKochanekBartelsSplineHermiteTangentGenerator)) {
    return GeneratorKind::KochanekBartels;
  }
  if (type == typeid(CZVKQvCustomHermiteTangentGenerator)) return GeneratorKind::Custom;
  if (type == typeid(CZVKQvDiscontinuityGenerator)) return GeneratorKind::Discontinuity;
  return GeneratorKind::Other;
}

template <class Generator>
IZVKQvHermiteTangentGenerator* CopyOf(const IZVKQvHermiteTangentGenerator* prototype) {
  return new Generator(static_cast<const Generator&>(*prototype));
}

IZVKQvHermiteTangentGenerator* CopyOf(GeneratorKind kind,
                                      const IZVKQvHermiteTangentGenerator* prototype) {
  switch (kind) {
    case GeneratorKind::Linear:
      return CopyOf<CZVKQvLinearHermiteTangentGenerator>(prototype);
    case GeneratorKind::Cardinal:
      return CopyOf<CZVKQvCardinalSplineHermiteTangentGenerator>(prototype);
    case GeneratorKind::KochanekBartels:
      return CopyOf<CZVKQvKochanekBartelsSplineHermiteTangentGenerator>(prototype);
    case GeneratorKind::Custom:
      return CopyOf<CZVKQvCustomHermiteTangentGenerator>(prototype);
    case GeneratorKind::Discontinuity:
      return CopyOf<CZVKQvDiscontinuityGenerator>(prototype);
    case GeneratorKind::None:
    case GeneratorKind::Other:
      break;
  }
  return nullptr;
}

// ---- One keyframe's part in every control point's curves

// The tweening of a keyframe, read once per evaluation: the generators serve
// as prototypes that each control point's list gets copies of.
class MorphKey {
 public:
  MorphKey(double tick, IMarloKeyframeParameter3DPointTweening* settings)
      : m_tick(tick), m_settings(settings) {
    if (m_settings == nullptr) return;
    m_tweening = PathKeyTweeningOf(*m_settings);
    IZVKQvHermiteTangentGenerator* const sides[4] = {
        m_tweening.travelIncoming, m_tweening.travelOutgoing, m_tweening.pathIncoming,
        m_tweening.pathOutgoing};
    for (int i = 0; i < 4; ++i) {
      m_kinds[i] = KindOf(sides[i]);
      if (m_kinds[i] == GeneratorKind::Other) m_copyable = false;
    }
  }
  ~MorphKey() {
    delete m_tweening.travelIncoming;
    delete m_tweening.travelOutgoing;
    delete m_tweening.pathIncoming;
    delete m_tweening.pathOutgoing;
  }
  MorphKey(const MorphKey&) = delete;
  MorphKey& operator=(const MorphKey&) = delete;

  double Tick() const { return m_tick; }
  // Only keyframes tweened as 3-D points take part in the curves.
  bool Tweened() const { return m_settings != nullptr; }
  double EaseIn() const { return m_tweening.easeIn; }
  double EaseOut() const { return m_tweening.easeOut; }
  bool Plateau() const { return m_tweening.plateau; }

  // The key of a control point at this keyframe.
  void AddKey(ZVKQvKeyFrameList& list, const XG_4dPoint& point) const {
    if (!m_copyable) {
      // Generators of a kind that cannot be copied are made anew.
      const PathKeyTweening fresh = PathKeyTweeningOf(*m_settings);
      list.AddKey(m_tick, point.x, point.y, point.z, fresh.travelIncoming, fresh.travelOutgoing,
                  fresh.pathIncoming, fresh.pathOutgoing, fresh.easeIn, fresh.easeOut,
                  fresh.plateau);
      return;
    }
    list.AddKey(m_tick, point.x, point.y, point.z, CopyOf(m_kinds[0], m_tweening.travelIncoming),
                CopyOf(m_kinds[1], m_tweening.travelOutgoing),
                CopyOf(m_kinds[2], m_tweening.pathIncoming),
                CopyOf(m_kinds[3], m_tweening.pathOutgoing), m_tweening.easeIn, m_tweening.easeOut,
                m_tweening.plateau);
  }

 private:
  double m_tick;
  IMarloKeyframeParameter3DPointTweening* m_settings;
  PathKeyTweening m_tweening;
  GeneratorKind m_kinds[4] = {};
  bool m_copyable = true;
};

// The keys' coincidence rule of the key-frame list: keys that it would merge
// into one path point.
bool Coincident(const XG_4dPoint& a, const XG_4dPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double t = kListCoincidenceTolerance;
  return std::fabs(dx) <= t && std::fabs(dy) <= t && std::fabs(dz) <= t &&
         dx * dx + dy * dy + dz * dz <= t * t;
}

// The curves of one control point: cleared and refilled for every point, so
// that a shape of many points takes their room from the heap once. Borrowed
// per evaluation (CZVKScratch); nothing in them outlives the point.
struct ControlPointCurves {
  ControlPointCurves()
      : path(kListPlateauThreshold, kListCoincidenceTolerance),
        weight(0.0, 0.0, CZVKQv2dHermiteInterpolator::kUnboundedMin,
               CZVKQv2dHermiteInterpolator::kUnboundedMax) {}
  ZVKQvKeyFrameList path;
  CZVKQv2dHermiteInterpolator weight;
};

// A control point at the tick from its place in every snapshot (homogeneous
// for weighted forms). False when no keyframe takes part.
bool TweenControlPoint(const std::vector<std::unique_ptr<MorphKey>>& keys,
                       const std::vector<XG_4dPoint>& places, double tick, bool weighted,
                       ControlPointCurves& curves, XG_4dPoint& result) {
  int first = -1;
  bool still = true;
  bool oneWeight = true;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!keys[k]->Tweened()) continue;
    if (first < 0) {
      first = static_cast<int>(k);
      continue;
    }
    if (still && !Coincident(places[first], places[k])) still = false;
    if (places[k].w != places[first].w) oneWeight = false;
  }
  if (first < 0) return false;

  // A point that stands still keeps its place: its path has no length to
  // travel along.
  if (still) {
    result.x = places[first].x;
    result.y = places[first].y;
    result.z = places[first].z;
  } else {
    ZVKQvKeyFrameList& list = curves.path;
    list.Clear();
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (keys[k]->Tweened()) keys[k]->AddKey(list, places[k]);
    }
    const XG_3dPoint point = list.Evaluate3dPoint(tick);
    result.x = point.x;
    result.y = point.y;
    result.z = point.z;
  }

  if (!weighted || oneWeight) {
    result.w = places[first].w;
    return true;
  }
  CZVKQv2dHermiteInterpolator& weight = curves.weight;
  weight.Reset(keys.front()->Tick(), keys.back()->Tick(),
               CZVKQv2dHermiteInterpolator::kUnboundedMin,
               CZVKQv2dHermiteInterpolator::kUnboundedMax);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const MorphKey& key = *keys[k];
    if (!key.Tweened()) continue;
    weight.AddPoint(key.Tick(), places[k].w, new CZVKQvLinearHermiteTangentGenerator,
                    new CZVKQvLinearHermiteTangentGenerator, key.EaseIn(), key.EaseOut(),
                    key.Plateau(), kWeightPlateauThreshold);
  }
  result.w = weight.Evaluate(tick);
  return true;
}

// ---- The kinds of geometry and their control points

// The form whose control points move: the object's own geometry for point
// clouds and meshes, the NURBS form of curves and surfaces, and of a brep's
// single face.
class ControlPoints {
 public:
  virtual ~ControlPoints() = default;
  virtual int Count(const XG_Geometry& form) const = 0;
  // Homogeneous (x·w, y·w, z·w, w); w is 1 for forms without weights.
  virtual XG_4dPoint Get(const XG_Geometry& form, int index) const = 0;
  virtual void Set(XG_Geometry& form, int index, const XG_4dPoint& point) const = 0;
  virtual bool Weighted() const = 0;
  // The forms agree in everything but their control points' places.
  virtual bool Compatible(const XG_Geometry& a, const XG_Geometry& b) const = 0;
};

class CloudPoints final : public ControlPoints {
 public:
  int Count(const XG_Geometry& form) const override { return Cloud(form).PointCount(); }
  XG_4dPoint Get(const XG_Geometry& form, int index) const override {
    const XG_3dPoint& p = Cloud(form).Points()[index];
    return XG_4dPoint(p.x, p.y, p.z, 1.0);
  }
  void Set(XG_Geometry& form, int index, const XG_4dPoint& point) const override {
    static_cast<XG_PointCloud&>(form).Points()[index] = XG_3dPoint(point.x, point.y, point.z);
  }
  bool Weighted() const override { return false; }
  bool Compatible(const XG_Geometry& a, const XG_Geometry& b) const override {
    return Cloud(a).Dimension() == Cloud(b).Dimension() &&
           Cloud(a).PointCount() == Cloud(b).PointCount();
  }

 private:
  static const XG_PointCloud& Cloud(const XG_Geometry& form) {
    return static_cast<const XG_PointCloud&>(form);
  }
};

class CurvePoints final : public ControlPoints {
 public:
  int Count(const XG_Geometry& form) const override { return Curve(form).CVCount(); }
  XG_4dPoint Get(const XG_Geometry& form, int index) const override {
    XG_4dPoint point;
    Curve(form).GetCV(index, point);
    return point;
  }
  void Set(XG_Geometry& form, int index, const XG_4dPoint& point) const override {
    XG_NurbsCurve& curve = static_cast<XG_NurbsCurve&>(form);
    double* cv = curve.CV(index);
    const int dimension = curve.Dimension();
    cv[0] = point.x;
    cv[1] = point.y;
    if (dimension == 3) cv[2] = point.z;
    if (curve.IsRational()) cv[dimension] = point.w;
  }
  bool Weighted() const override { return true; }
  bool Compatible(const XG_Geometry& a, const XG_Geometry& b) const override {
    const XG_NurbsCurve& x = Curve(a);
    const XG_NurbsCurve& y = Curve(b);
    return x.Dimension() == y.Dimension() && x.CVSize() == y.CVSize() && x.Order() == y.Order() &&
           x.CVCount() == y.CVCount();
  }

 private:
  static const XG_NurbsCurve& Curve(const XG_Geometry& form) {
    return static_cast<const XG_NurbsCurve&>(form);
  }
};

class SurfacePoints final : public ControlPoints {
 public:
  int Count(const XG_Geometry& form) const override { return Surface(form).CVCount(); }
  XG_4dPoint Get(const XG_Geometry& form, int index) const override {
    const XG_NurbsSurface& surface = Surface(form);
    XG_4dPoint point;
    surface.GetCV(index / surface.CVCount(1), index % surface.CVCount(1), point);
    return point;
  }
  void Set(XG_Geometry& form, int index, const XG_4dPoint& point) const override {
    XG_NurbsSurface& surface = static_cast<XG_NurbsSurface&>(form);
    double* cv = surface.CV(index / surface.CVCount(1), index % surface.CVCount(1));
    const int dimension = surface.Dimension();
    cv[0] = point.x;
    cv[1] = point.y;
    if (dimension == 3) cv[2] = point.z;
    if (surface.IsRational()) cv[dimension] = point.w;
  }
  bool Weighted() const override { return true; }
  bool Compatible(const XG_Geometry& a, const XG_Geometry& b) const override {
    const XG_NurbsSurface& x = Surface(a);
    const XG_NurbsSurface& y = Surface(b);
    return x.CVSize() == y.CVSize() && x.Order(0) == y.Order(0) && x.Order(1) == y.Order(1) &&
           x.CVCount(0) == y.CVCount(0) && x.CVCount(1) == y.CVCount(1) &&
           x.CVCount() == y.CVCount();
  }

 private:
  static const XG_NurbsSurface& Surface(const XG_Geometry& form) {
    return static_cast<const XG_NurbsSurface&>(form);
  }
};

class MeshPoints final : public ControlPoints {
 public:
  int Count(const XG_Geometry& form) const override { return Mesh(form).VertexCount(); }
  XG_4dPoint Get(const XG_Geometry& form, int index) const override {
    const XG_3fPoint& v = Mesh(form).m_V[index];
    return XG_4dPoint(v.x, v.y, v.z, 1.0);
  }
  void Set(XG_Geometry& form, int index, const XG_4dPoint& point) const override {
    // Meshes keep their vertices in single precision.
    static_cast<XG_Mesh&>(form).m_V[index] = {
        static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)};
  }
  bool Weighted() const override { return false; }
  bool Compatible(const XG_Geometry& a, const XG_Geometry& b) const override {
    return Mesh(a).Dimension() == Mesh(b).Dimension() &&
           Mesh(a).VertexCount() == Mesh(b).VertexCount();
  }

 private:
  static const XG_Mesh& Mesh(const XG_Geometry& form) { return static_cast<const XG_Mesh&>(form); }
};

const ControlPoints* ControlPointsOf(XG_ObjectType kind) {
  static const CloudPoints cloud;
  static const CurvePoints curve;
  static const SurfacePoints surface;
  static const MeshPoints mesh;
  switch (kind) {
    case XG_PointCloudObject:
      return &cloud;
    case XG_CurveObject:
      return &curve;
    case XG_SurfaceObject:
    case XG_PolysurfaceObject:
      return &surface;
    case XG_MeshObject:
      return &mesh;
    default:
      return nullptr;
  }
}

const XG_Brep* SingleFaceBrep(const XG_Geometry* geometry) {
  const XG_Brep* brep = XG_Brep::Cast(geometry);
  return brep != nullptr && brep->IsSurface() && brep->Face(0) != nullptr ? brep : nullptr;
}

// The form whose control points move, made from a geometry of the kind;
// null when the geometry is not of the kind or has no such form.
std::unique_ptr<XG_Geometry> MorphFormOf(const XG_Geometry* geometry, XG_ObjectType kind) {
  if (geometry == nullptr) return nullptr;
  switch (kind) {
    case XG_PointCloudObject: {
      const XG_PointCloud* cloud = XG_PointCloud::Cast(geometry);
      return std::unique_ptr<XG_Geometry>(cloud != nullptr ? cloud->Duplicate() : nullptr);
    }
    case XG_CurveObject: {
      const XG_Curve* curve = XG_Curve::Cast(geometry);
      return std::unique_ptr<XG_Geometry>(curve != nullptr ? curve->NurbsCurve() : nullptr);
    }
    case XG_SurfaceObject: {
      const XG_Surface* surface = XG_Surface::Cast(geometry);
      return std::unique_ptr<XG_Geometry>(surface != nullptr ? surface->NurbsSurface() : nullptr);
    }
    case XG_PolysurfaceObject: {
      const XG_Brep* brep = SingleFaceBrep(geometry);
      return std::unique_ptr<XG_Geometry>(brep != nullptr ? brep->Face(0)->NurbsSurface()
                                                          : nullptr);
    }
    case XG_MeshObject: {
      const XG_Mesh* mesh = XG_Mesh::Cast(geometry);
      return std::unique_ptr<XG_Geometry>(mesh != nullptr ? mesh->Duplicate() : nullptr);
    }
    default:
      return nullptr;
  }
}

// What a snapshot is read for: morphing takes only a polysurface of one
// face; a transform moves a polysurface of any number of faces.
enum class SnapshotUse { Morph, Transform };

// The stored class of a snapshot of the kind: curves are kept as NURBS.
bool IsStoredClassOf(const XG_Object& object, XG_ObjectType kind, SnapshotUse use) {
  switch (kind) {
    case XG_PointCloudObject:
      return XG_PointCloud::Cast(&object) != nullptr;
    case XG_CurveObject:
      return XG_NurbsCurve::Cast(&object) != nullptr;
    case XG_SurfaceObject:
      return XG_NurbsSurface::Cast(&object) != nullptr;
    case XG_PolysurfaceObject:
      return use == SnapshotUse::Transform ? XG_Brep::Cast(&object) != nullptr
                                           : SingleFaceBrep(XG_Brep::Cast(&object)) != nullptr;
    case XG_MeshObject:
      return XG_Mesh::Cast(&object) != nullptr;
    default:
      return false;
  }
}

// A snapshot of the kind read from the variant's bytes, and no further; null
// for a value without bytes, bytes that do not read, or another kind.
std::unique_ptr<XG_Geometry> ReadSnapshot(const CQvVukVariant& value, XG_ObjectType kind,
                                          SnapshotUse use = SnapshotUse::Morph) {
  std::size_t count = 0;
  const void* bytes = value.AsBuffer(&count);
  if (bytes == nullptr || count == 0) return nullptr;
  CMarloArchive archive(XG_ArchiveRead, bytes, count);
  XG_Object* read = nullptr;
  const bool readable = archive.ReadObject(read);
  std::unique_ptr<XG_Object> object(read);
  if (!readable || object == nullptr || !IsStoredClassOf(*object, kind, use)) return nullptr;
  return std::unique_ptr<XG_Geometry>(static_cast<XG_Geometry*>(object.release()));
}

// `expectedBytes`: about what the snapshot will take (0 if unknown), so that
// the archive takes its room at once rather than in steps.
bool WriteSnapshot(const XG_Geometry& geometry, CQvVukVariant& value,
                   std::size_t expectedBytes = 0) {
  CMarloArchive archive(XG_ArchiveWrite);
  archive.Reserve(expectedBytes);
  if (!archive.WriteObject(geometry)) return false;
  archive.ToVariant(value);
  return true;
}

IMarloKeyframeParameter* GeometryParameter(IMarloKeyframe& keyframe) {
  return keyframe.Parameter(Ids::Geometry);
}

// The keyframe's stored snapshot, as it is.
bool StoredSnapshot(IMarloKeyframe& keyframe, CQvVukVariant& geometry) {
  IMarloKeyframeParameter* parameter = GeometryParameter(keyframe);
  if (parameter == nullptr) return false;
  CQvVukVariant value = parameter->Value();
  if (value.IsNull()) return false;
  geometry = value;
  return true;
}

bool Fail() {
  OrvexApp().Print(LocalizedStrings().LookupString(kMismatchText).AsWide());
  return false;
}

// Output of the interpolated form: valid geometry only, meshes with normals
// that fit their new vertices, a brep's face in a new brep.
// The snapshots' own size is a fair guess at the output's (same kind and
// counts); a little more leaves room for what they may lack.
bool WriteMorphed(XG_Geometry& form, XG_ObjectType kind, std::size_t snapshotBytes,
                  CQvVukVariant& geometry) {
  const std::size_t expected = snapshotBytes + snapshotBytes / 8;
  if (kind == XG_PolysurfaceObject) {
    XG_Brep brep;
    if (!brep.Create(static_cast<const XG_Surface&>(form)) || !brep.IsValid()) return false;
    return WriteSnapshot(brep, geometry, expected);
  }
  if (!form.IsValid()) return false;
  if (kind == XG_MeshObject) {
    XG_Mesh& mesh = static_cast<XG_Mesh&>(form);
    // Face normals of the template's vertices would not fit the new ones.
    if (mesh.HasFaceNormals() && !mesh.ComputeFaceNormals()) return false;
    if (!mesh.ComputeVertexNormals() && !ComputeMeshVertexNormals(mesh)) return false;
  }
  return WriteSnapshot(form, geometry, expected);
}

bool Morph(const COrvexObject& object, const XG_SimpleArray<IMarloKeyframe*>& keyframes,
           double tick, CQvVukVariant& geometry) {
  const XG_ObjectType kind = object.ObjectType();
  const ControlPoints* points = ControlPointsOf(kind);
  if (points == nullptr) return false;
  if (kind == XG_PolysurfaceObject && SingleFaceBrep(object.Geometry()) == nullptr) return false;
  std::unique_ptr<XG_Geometry> form = MorphFormOf(object.Geometry(), kind);
  if (form == nullptr) return false;

  // The snapshots in the form whose control points move. A curve keyframe
  // without a value is passed over; any other snapshot must read.
  std::vector<std::unique_ptr<XG_Geometry>> snapshots;
  std::vector<std::unique_ptr<MorphKey>> keys;
  std::size_t snapshotBytes = 0;
  snapshots.reserve(keyframes.Count());
  keys.reserve(keyframes.Count());
  for (int i = 0; i < keyframes.Count(); ++i) {
    IMarloKeyframeParameter* parameter = GeometryParameter(*keyframes[i]);
    if (parameter == nullptr) return Fail();
    const CQvVukVariant value = parameter->Value();
    if (kind == XG_CurveObject && value.IsNull()) continue;
    snapshotBytes = std::max(snapshotBytes, value.BufferSize());
    std::unique_ptr<XG_Geometry> snapshot = ReadSnapshot(value, kind);
    if (snapshot != nullptr && kind == XG_PolysurfaceObject) {
      snapshot = MorphFormOf(snapshot.get(), kind);
    }
    if (snapshot == nullptr) return Fail();
    snapshots.push_back(std::move(snapshot));
    keys.push_back(std::make_unique<MorphKey>(
        keyframes[i]->Tick(),
        dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(parameter->Tweening())));
  }

  // Every snapshot and the object's own form must fit the first: the
  // control points are walked by the form's count.
  if (!snapshots.empty()) {
    for (const auto& snapshot : snapshots) {
      if (!points->Compatible(*snapshots.front(), *snapshot)) return Fail();
    }
    if (!points->Compatible(*snapshots.front(), *form)) return Fail();
  }

  if (static_cast<int>(snapshots.size()) == keyframes.Count()) {
    const int count = points->Count(*form);
    const bool weighted = points->Weighted();
    std::vector<XG_4dPoint> places(snapshots.size());
    const CZVKScratch<ControlPointCurves> curves;
    for (int i = 0; i < count; ++i) {
      for (std::size_t k = 0; k < snapshots.size(); ++k) places[k] = points->Get(*snapshots[k], i);
      XG_4dPoint point;
      if (!TweenControlPoint(keys, places, tick, weighted, *curves, point)) return false;
      points->Set(*form, i, point);
    }
  }
  return WriteMorphed(*form, kind, snapshotBytes, geometry);
}

}  // namespace

CMarloMorphing::CMarloMorphing(const COrvexObject* object) : CMarloMorphing(object, nullptr) {}

CMarloMorphing::CMarloMorphing(const COrvexObject* object, IMarloKeyframes* keyframes)
    : m_object(object), m_keyframes(keyframes) {}

CMarloMorphing::~CMarloMorphing() = default;

bool CMarloMorphing::TweenedGeometry(double tick, CQvVukVariant& geometry) {
  if (m_object == nullptr) return false;
  std::optional<Marlo2SDK::CMarloObject> handle;
  IMarloKeyframes* keyframes = m_keyframes;
  if (keyframes == nullptr) {
    handle.emplace(m_object);
    keyframes = handle->Keyframes();
  }
  if (keyframes == nullptr) return false;

  XG_SimpleArray<IMarloKeyframe*> list;
  const int count = keyframes->KeyframeList(Ids::Geometry, list, true);
  if (count <= 0) return false;
  if (count == 1) return StoredSnapshot(*list[0], geometry);
  // On a keyframe the stored shape is the shape.
  if (IsWholeTick(tick) && std::fabs(tick) <= static_cast<double>(INT_MAX)) {
    const int whole = static_cast<int>(std::trunc(tick));
    for (int i = 0; i < list.Count(); ++i) {
      if (list[i]->Tick() != whole) continue;
      if (StoredSnapshot(*list[i], geometry)) return true;
      break;
    }
  }
  return Morph(*m_object, list, tick, geometry);
}

void TransformMorphKeyframes(const COrvexObject* object, Marlo2SDK::CMarloEntity& entity,
                             const XG_Xform& xform) {
  if (object == nullptr || !xform.IsValid()) return;
  const XG_ObjectType kind = object->ObjectType();
  if (ControlPointsOf(kind) == nullptr) return;
  IMarloKeyframes* keyframes = entity.Keyframes();
  if (keyframes == nullptr) return;
  XG_SimpleArray<IMarloKeyframe*> list;
  keyframes->KeyframeList(Ids::Geometry, list, false);
  for (int i = 0; i < list.Count(); ++i) {
    IMarloKeyframeParameter* parameter = GeometryParameter(*list[i]);
    if (parameter == nullptr) continue;
    // Shapes that do not morph are still shown as stored at their keyframes'
    // ticks, so they move too.
    std::unique_ptr<XG_Geometry> snapshot =
        ReadSnapshot(parameter->Value(), kind, SnapshotUse::Transform);
    if (snapshot == nullptr || !snapshot->Transform(xform)) continue;
    CQvVukVariant moved;
    if (WriteSnapshot(*snapshot, moved)) parameter->SetValue(moved);
  }
}

bool ComputeMeshVertexNormals(XG_Mesh& mesh) {
  const int vertexCount = mesh.VertexCount();
  const int faceCount = mesh.FaceCount();
  if (vertexCount == 0 || faceCount == 0) return false;
  if (!mesh.HasFaceNormals() && !mesh.ComputeFaceNormals()) return false;

  std::vector<XG_3dVector> sums(vertexCount, XG_3dVector(0.0, 0.0, 0.0));
  for (int f = 0; f < faceCount; ++f) {
    const XG_MeshFace& face = mesh.m_F[f];
    if (!face.IsValid(vertexCount)) continue;
    const XG_3fVector& n = mesh.m_FN[f];
    const XG_3dVector normal(n.x, n.y, n.z);
    const int corners = face.IsQuad() ? 4 : 3;
    for (int c = 0; c < corners; ++c) sums[face.vi[c]] += normal;
  }
  XG_SimpleArray<XG_3fVector> normals(vertexCount);
  for (XG_3dVector& sum : sums) {
    // A vertex that only degenerate faces use has no direction of its own.
    if (!sum.Unitize()) sum = XG_3dVector(0.0, 0.0, 1.0);
    normals.Append(
        {static_cast<float>(sum.x), static_cast<float>(sum.y), static_cast<float>(sum.z)});
  }
  mesh.m_N = std::move(normals);
  return true;
}
