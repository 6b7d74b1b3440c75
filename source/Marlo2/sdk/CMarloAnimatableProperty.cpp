/*
 * Describes one animatable property by its id: type, tweening, default, limits, units, names, and
 * the value it has on a host thing without animation. Each answer is looked up afresh, in the
 * table of built-in properties or in the render kit's registry, so a handle holds nothing but its
 * id. Type, source and name ask the built-in table first, while default, units, category and the
 * un-animated value ask the registry first; the order matters only for an id found in both.
 * Tweening and expression support are derived from the value type. An id found in neither place
 * yields null variants, no units, no tweening and a placeholder name.
 */
#include "CMarloAnimatableProperty.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <COrvexViewport.h>

#include <win32/Unsupported.h>

#include <cmath>
#include <memory>
#include <new>

#include "CMarloSolidEntity.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "CZVKFixAlloc.h"
#include "IMarloObjectProperties.h"
#include "XG_3dVector.h"
#include "base/LocalizedStrings.h"
#include "base/MarloMotionMath.h"
#include "model/CMarloArchive.h"
#include "model/MarloRegisteredPosing.h"
#include "shared/MarloHostLookups.h"

namespace Marlo2SDK {

namespace {

// The default values of the built-in properties. The view defaults are those
// of a new host viewport, so they follow the host's own defaults.
enum class DefaultKind {
  // Used for the geometry: it has no default, and BuiltInDefault answers a null variant for it.
  Null,
  ZeroDouble,
  OneDouble,
  ZeroVector,
  OneVector,
  CameraLocation,
  Target,
  CameraDirection,
  LensLength,
  EmptyText,
};

// One row of the built-in table. A row holds only constants, so the table needs no host object to
// exist when it is set up.
struct BuiltInProperty {
  const GUID* id;
  // Id of the localized string that NameOf looks up.
  int nameId;
  // 0: no category.
  int categoryId;
  // Decides the tweening type, whether expressions are supported, and whether a transform value is
  // a vector or a single number.
  CQvVukVariant::Types valueType;
  // A kind rather than a value, because the camera defaults can only be read from a host viewport
  // at the time of the call.
  DefaultKind defaultKind;
  CMarloAnimatableProperty::eParamUnits units;
  // Expressions on the value take a space (the translation components).
  bool expressionSpace;
};

// The kind code of a named view, which shares the view's values.
constexpr int kNamedViewKind = 3;

using CQV = CQvVukVariant;
using Units = CMarloAnimatableProperty;
namespace Ids = MarloPropertyIds;

// Ids are unique here, so the order of the rows has no effect on look-ups. A category id is the
// name id of the combined property: TranslationX has category 102, which is the name of
// Translation. The combined rotation and scale are in the category of their own name, while the
// combined translation has none. Both camera locations share the name 116.
const BuiltInProperty kBuiltIn[] = {
    {&Ids::Translation, 102, 0, CQV::vtVector3d, DefaultKind::ZeroVector, Units::NoUnits, false},
    {&Ids::TranslationX, 117, 102, CQV::vtDouble, DefaultKind::ZeroDouble, Units::NoUnits, true},
    {&Ids::TranslationY, 118, 102, CQV::vtDouble, DefaultKind::ZeroDouble, Units::NoUnits, true},
    {&Ids::TranslationZ, 119, 102, CQV::vtDouble, DefaultKind::ZeroDouble, Units::NoUnits, true},
    {&Ids::Rotation, 100, 100, CQV::vtVector3d, DefaultKind::ZeroVector, Units::Degrees, false},
    {&Ids::RotationX, 104, 100, CQV::vtDouble, DefaultKind::ZeroDouble, Units::Degrees, false},
    {&Ids::RotationY, 105, 100, CQV::vtDouble, DefaultKind::ZeroDouble, Units::Degrees, false},
    {&Ids::RotationZ, 106, 100, CQV::vtDouble, DefaultKind::ZeroDouble, Units::Degrees, false},
    {&Ids::Scale, 101, 101, CQV::vtVector3d, DefaultKind::OneVector, Units::NoUnits, false},
    {&Ids::ScaleX, 107, 101, CQV::vtDouble, DefaultKind::OneDouble, Units::NoUnits, false},
    {&Ids::ScaleY, 108, 101, CQV::vtDouble, DefaultKind::OneDouble, Units::NoUnits, false},
    {&Ids::ScaleZ, 109, 101, CQV::vtDouble, DefaultKind::OneDouble, Units::NoUnits, false},
    {&Ids::Geometry, 110, 0, CQV::vtBuffer, DefaultKind::Null, Units::NoUnits, false},
    {&Ids::CameraLocation, 116, 0, CQV::vtVector3d, DefaultKind::CameraLocation, Units::NoUnits,
     false},
    {&Ids::SphericalCameraLocation, 116, 0, CQV::vtVector3d, DefaultKind::CameraLocation,
     Units::NoUnits, false},
    {&Ids::Target, 111, 0, CQV::vtVector3d, DefaultKind::Target, Units::NoUnits, false},
    {&Ids::CameraDirection, 112, 0, CQV::vtVector3d, DefaultKind::CameraDirection, Units::NoUnits,
     false},
    {&Ids::LensLength, 114, 0, CQV::vtDouble, DefaultKind::LensLength, Units::NoUnits, false},
    {&Ids::CameraAngle, 113, 0, CQV::vtDouble, DefaultKind::ZeroDouble, Units::Degrees, false},
    {&Ids::NamedView, 115, 0, CQV::vtString, DefaultKind::EmptyText, Units::NoUnits, false},
};

// A linear scan of the table. The result points into static storage, so callers may keep it; null
// means the id is not built-in.
const BuiltInProperty* FindBuiltIn(const GUID& id) {
  for (const BuiltInProperty& property : kBuiltIn) {
    if (*property.id == id) return &property;
  }
  return nullptr;
}

CQvVukRegisteredProperty* FindRegistered(const GUID& id) {
  return QvVukRegisteredPropertiesManager().FindProperty(id);
}

// Covers the single factors only; the combined scale vector is not among them.
bool IsScaleFactor(const GUID& id) {
  return id == Ids::ScaleX || id == Ids::ScaleY || id == Ids::ScaleZ;
}

// The value of a registered property on the thing of an entity kind; null for
// a property registered for another kind.
CQvVukVariant RegisteredValue(const CQvVukRegisteredProperty& property, const COrvexDoc& doc,
                              const GUID& entityId, CMarloEntity::eEntityType type) {
  // A kind without a render kit category cannot carry registered values, so it answers null before
  // the property is examined.
  const DWORD category = MarloRegisteredCategoryOf(type);
  if (category == 0) return CQvVukVariant();
  if (property.Category() != category) return CQvVukVariant();
  return MarloRegisteredValue(property, doc, entityId);
}

// An object's or light's transform without animation: no move, no turn,
// scale 1, as a vector or a single component by the property's type.
CQvVukVariant UnAnimatedTransformValue(const GUID& id) {
  // The table row is needed for its value type, which picks the vector or the single number below.
  const BuiltInProperty* builtIn = FindBuiltIn(id);
  if (builtIn == nullptr) return CQvVukVariant();
  const bool scale = id == Ids::Scale || IsScaleFactor(id);
  const bool moveOrTurn = id == Ids::Translation || id == Ids::TranslationX ||
                          id == Ids::TranslationY || id == Ids::TranslationZ ||
                          id == Ids::Rotation || id == Ids::RotationX || id == Ids::RotationY ||
                          id == Ids::RotationZ;
  // Geometry and camera ids are in the table too, but they have no transform value and answer
  // null.
  if (!scale && !moveOrTurn) return CQvVukVariant();
  // Scale gives (1, 1, 1), ScaleX gives 1.0, Rotation gives (0, 0, 0) and TranslationY gives 0.0.
  const double value = scale ? 1.0 : 0.0;
  if (builtIn->valueType == CQvVukVariant::vtVector3d) {
    return CQvVukVariant(XG_3dVector(value, value, value));
  }
  return CQvVukVariant(value);
}

// The object's geometry as it is without its animation: a snapshot taken
// through the inverse of the animation transform, as a buffer. Null for a
// missing object or geometry the snapshot does not take (lights among them).
CQvVukVariant UnAnimatedGeometry(CMarloEntity& entity) {
  // The entity supplies the animation transform and the host object supplies the geometry; without
  // both there is nothing to take a snapshot of.
  auto* solid = dynamic_cast<CMarloSolidEntity*>(&entity);
  const COrvexObject* object = LookupObjectById(entity.EntityId());
  if (solid == nullptr || object == nullptr) return CQvVukVariant();
  const IMarloObjectProperties* properties = solid->ObjectProperties();
  if (properties == nullptr) return CQvVukVariant();
  CMarloArchive archive(XG_ArchiveWrite);
  // The snapshot is written to an archive in memory, and a failed write drops the partial archive
  // instead of returning it.
  if (!WriteObjectGeometry(object, archive, properties->InverseAnimationXform())) {
    return CQvVukVariant();
  }
  CQvVukVariant snapshot;
  archive.ToVariant(snapshot);
  return snapshot;
}

// Copies the coordinates, because the variants for camera positions hold vectors and not points.
XG_3dVector AsVector(const XG_3dPoint& point) { return XG_3dVector(point.x, point.y, point.z); }

// Turns a table kind into a value. The camera cases build a temporary viewport, which lives until
// the end of the full expression, so the value is taken from it before it goes away.
CQvVukVariant BuiltInDefault(DefaultKind kind) {
  switch (kind) {
    case DefaultKind::Null:
      break;
    case DefaultKind::ZeroDouble:
      return CQvVukVariant(0.0);
    case DefaultKind::OneDouble:
      return CQvVukVariant(1.0);
    case DefaultKind::ZeroVector:
      return CQvVukVariant(XG_3dVector(0.0, 0.0, 0.0));
    case DefaultKind::OneVector:
      return CQvVukVariant(XG_3dVector(1.0, 1.0, 1.0));
    case DefaultKind::CameraLocation:
      return CQvVukVariant(AsVector(COrvexViewport().VP().CameraLocation()));
    case DefaultKind::Target:
      return CQvVukVariant(AsVector(COrvexViewport().VP().TargetPoint()));
    case DefaultKind::CameraDirection:
      return CQvVukVariant(COrvexViewport().VP().CameraDirection());
    case DefaultKind::LensLength:
      return CQvVukVariant(ViewportLensLength(COrvexViewport().VP()));
    case DefaultKind::EmptyText:
      return CQvVukVariant(L"");
  }
  return CQvVukVariant();
}

// A built-in value of the camera of the host view with the id; null without
// such a view, and for ids that are not camera values.
CQvVukVariant UnAnimatedCameraValue(const GUID& propertyId, const GUID& viewId) {
  const COrvexView* view = OrvexApp().LookupView(viewId);
  if (view == nullptr) return CQvVukVariant();
  // The camera is read from the view's main viewport.
  const XG_Viewport& vp = view->MainViewport().VP();
  if (propertyId == Ids::CameraLocation || propertyId == Ids::SphericalCameraLocation) {
    return CQvVukVariant(AsVector(vp.CameraLocation()));
  }
  if (propertyId == Ids::Target) return CQvVukVariant(AsVector(ViewportTargetPoint(vp)));
  if (propertyId == Ids::CameraDirection) return CQvVukVariant(vp.CameraDirection());
  if (propertyId == Ids::LensLength) return CQvVukVariant(ViewportLensLength(vp));
  // The camera angle and the named view are not read from the viewport; they answer the same
  // values as their defaults in BuiltInDefault.
  if (propertyId == Ids::CameraAngle) return CQvVukVariant(0.0);
  if (propertyId == Ids::NamedView) return CQvVukVariant(L"");
  return CQvVukVariant();
}

// Property handles are made at every evaluation: their ids come from the
// fixed-size blocks rather than the heap.
GUID* NewId(const GUID& id) { return new (CZVKFixAlloc::Alloc(sizeof(GUID))) GUID(id); }

}  // namespace

// The handle owns the block that m_id points to from here until its destructor.
CMarloAnimatableProperty::CMarloAnimatableProperty(const GUID& id) : m_id(NewId(id)) {}

// A copy takes a block of its own, since two handles sharing one would both free it.
CMarloAnimatableProperty::CMarloAnimatableProperty(const CMarloAnimatableProperty& other)
    : CMarloSdkBase(other), m_id(NewId(*other.m_id)) {}

// Overwrites the id in the block this handle already owns, so nothing is allocated or freed and
// assigning a handle to itself leaves the id unchanged.
CMarloAnimatableProperty& CMarloAnimatableProperty::operator=(
    const CMarloAnimatableProperty& other) {
  CMarloSdkBase::operator=(other);
  *m_id = *other.m_id;
  return *this;
}

// The block came from CZVKFixAlloc through placement new, so it has to go back there and not to
// delete. A GUID has no destructor that would need to run first.
CMarloAnimatableProperty::~CMarloAnimatableProperty() { CZVKFixAlloc::Free(m_id); }

GUID CMarloAnimatableProperty::Id() const { return *m_id; }

CMarloAnimatableProperty::eParamSource CMarloAnimatableProperty::ParamSource() const {
  if (FindBuiltIn(*m_id) != nullptr) return BuiltIn;
  if (FindRegistered(*m_id) != nullptr) return Registered;
  return UnknownSource;
}

// Tweening and expression support rest on this answer; an unknown id gives vtNull, which makes
// both of them refuse it.
CQvVukVariant::Types CMarloAnimatableProperty::ValueType() const {
  if (const BuiltInProperty* builtIn = FindBuiltIn(*m_id)) return builtIn->valueType;
  if (const CQvVukRegisteredProperty* registered = FindRegistered(*m_id)) {
    return registered->ValueType();
  }
  return CQvVukVariant::vtNull;
}

// Derived from the value type, apart from the spherical camera location. Its type is vtVector3d,
// which would otherwise select Point3d.
IMarloKeyframeParameterTweening::eTweeningType CMarloAnimatableProperty::TweeningType() const {
  // The spherical camera location is tweened as angles on its sphere.
  if (*m_id == MarloPropertyIds::SphericalCameraLocation) {
    return IMarloKeyframeParameterTweening::RealNumber;
  }
  switch (ValueType()) {
    case CQvVukVariant::vtBool:
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble:
    case CQvVukVariant::vtUuid:
    case CQvVukVariant::vtTime:
      return IMarloKeyframeParameterTweening::RealNumber;
    case CQvVukVariant::vtColor:
    case CQvVukVariant::vtVector3d:
    // Buffers are in this group so that the geometry snapshot counts as tweenable.
    case CQvVukVariant::vtBuffer:
      return IMarloKeyframeParameterTweening::Point3d;
    // Strings and null types end here, so the named view property and unknown ids have no
    // tweening.
    default:
      return IMarloKeyframeParameterTweening::NoTweening;
  }
}

// LensLength, a double, is supported; NamedView, a string, is not.
bool CMarloAnimatableProperty::IsSupported() const {
  return TweeningType() != IMarloKeyframeParameterTweening::NoTweening;
}

// The registry is asked first, so a registered property answers with its own default even when
// that is null.
CQvVukVariant CMarloAnimatableProperty::DefaultValue() const {
  if (const CQvVukRegisteredProperty* registered = FindRegistered(*m_id)) {
    return registered->DefaultValue();
  }
  if (const BuiltInProperty* builtIn = FindBuiltIn(*m_id)) {
    return BuiltInDefault(builtIn->defaultKind);
  }
  return CQvVukVariant();
}

CQvVukVariant CMarloAnimatableProperty::MinValue() const {
  // Tested before the registry, so the lens length keeps the lower limit of 1.0 whatever is
  // registered. It is the only built-in property with a limit here.
  if (*m_id == MarloPropertyIds::LensLength) return CQvVukVariant(1.0);
  if (const CQvVukRegisteredProperty* registered = FindRegistered(*m_id)) {
    return registered->MinValue();
  }
  return CQvVukVariant();
}

// Only registered properties can have an upper limit; built-in ones answer null, which
// IsValueValid takes as unlimited.
CQvVukVariant CMarloAnimatableProperty::MaxValue() const {
  if (const CQvVukRegisteredProperty* registered = FindRegistered(*m_id)) {
    return registered->MaxValue();
  }
  return CQvVukVariant();
}

// Limits are inclusive and compared as doubles, and a null limit is not checked. For LensLength
// 1.0 passes and 0.5 fails; for ScaleX -2.0 passes, because the test for zero uses the absolute
// value, while 0.0000005 fails.
bool CMarloAnimatableProperty::IsValueValid(const CQvVukVariant& value) const {
  // A scale factor of 0 would collapse the object beyond recovery.
  if (IsScaleFactor(*m_id) && std::fabs(value.AsDouble()) < 1e-6) return false;
  const CQvVukVariant maximum = MaxValue();
  if (!maximum.IsNull() && value.AsDouble() > maximum.AsDouble()) return false;
  const CQvVukVariant minimum = MinValue();
  if (!minimum.IsNull() && value.AsDouble() < minimum.AsDouble()) return false;
  return true;
}

// For a registered property the host's unit kind alone decides, and unit kinds without a case
// below count as having no unit. Degrees can only come from the built-in table.
CMarloAnimatableProperty::eParamUnits CMarloAnimatableProperty::ParamUnits() const {
  if (const CQvVukRegisteredProperty* registered = FindRegistered(*m_id)) {
    // The host's unit kinds of angles and of fractions.
    switch (registered->UnitKind()) {
      case 6:
        return Radians;
      case 10:
        return Percent;
      default:
        return NoUnits;
    }
  }
  if (const BuiltInProperty* builtIn = FindBuiltIn(*m_id)) return builtIn->units;
  return NoUnits;
}

bool CMarloAnimatableProperty::SupportsExpressions(bool* spaceFlag) const {
  // The flag is written whenever a pointer is given, also when the method returns false, so
  // callers need not initialize it.
  if (spaceFlag != nullptr) {
    const BuiltInProperty* builtIn = FindBuiltIn(*m_id);
    *spaceFlag = builtIn != nullptr && builtIn->expressionSpace;
  }
  // Narrower than the tweening test: colors, vectors, buffers and uuids can be tweened but not
  // driven by an expression. So TranslationX accepts expressions and the combined Translation does
  // not.
  switch (ValueType()) {
    case CQvVukVariant::vtBool:
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble:
    case CQvVukVariant::vtTime:
      return true;
    default:
      return false;
  }
}

// Views are answered first, straight from the host view. Other kinds must first yield an entity
// handle; after that a registered property is read from the document, and a built-in one is worked
// out from the object or from the fixed transform values.
CQvVukVariant CMarloAnimatableProperty::CurrentUnAnimatedValue(
    const GUID& entityId, CMarloEntity::eEntityType type) const {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  // The check comes before the switch because registered values of views, as well as of other
  // kinds, are read through the document.
  if (doc == nullptr) return CQvVukVariant();
  switch (static_cast<int>(type)) {
    case CMarloEntity::View:
    case kNamedViewKind:
      // A named view has no handle by id: both kinds read the host view of
      // the id, without making one.
      if (const CQvVukRegisteredProperty* registered = FindRegistered(*m_id)) {
        return RegisteredValue(*registered, *doc, entityId, type);
      }
      return UnAnimatedCameraValue(*m_id, entityId);
    case CMarloEntity::Document:
      // This call stops the process, so control does not run on into the default case.
      OrvexUnsupported("CMarloAnimatableProperty::CurrentUnAnimatedValue",
                       "the un-animated value of the document (the document handle)");
    default:
      break;
  }
  // The handle is made as the other callers make it, so that an id each kind
  // cannot bind answers null here too.
  struct Deleter {
    void operator()(CMarloEntity* entity) const { delete entity; }
  };
  // The holder deletes the handle on each of the return paths below.
  const std::unique_ptr<CMarloEntity, Deleter> entity(Marlo2SDK::Entity(entityId, type));
  if (entity == nullptr) return CQvVukVariant();

  // The handle is not passed on here, but it has already served as the check that the id can be
  // bound to this kind.
  if (const CQvVukRegisteredProperty* registered = FindRegistered(*m_id)) {
    return RegisteredValue(*registered, *doc, entityId, type);
  }
  switch (static_cast<int>(type)) {
    case CMarloEntity::Object:
    case CMarloEntity::Light:
      // Geometry has to be caught before the transform values, which answer null for it. The ids
      // of the views also end as null there, since they are no part of a transform.
      if (*m_id == Ids::Geometry) return UnAnimatedGeometry(*entity);
      return UnAnimatedTransformValue(*m_id);
    default:
      // Layers and contents have no built-in values.
      return CQvVukVariant();
  }
}

CZVKString CMarloAnimatableProperty::Name(bool english) const {
  CZVKString name;
  NameOf(*m_id, english, name);
  return name;
}

// Static, so a caller that goes through many ids can look up names without making a handle for
// each, and can pass the same string every time.
void CMarloAnimatableProperty::NameOf(const GUID& id, bool english, CZVKString& name) {
  if (const BuiltInProperty* builtIn = FindBuiltIn(id)) {
    // The string table writes straight into the caller's string, in English or in the current
    // language as the flag says.
    LocalizedStrings().LookupStringInto(builtIn->nameId, name, english);
    return;
  }
  if (CQvVukRegisteredProperty* registered = FindRegistered(id)) {
    if (english) {
      // The hook returns an untyped pointer, and the cast relies on the property answering with a
      // wide string. The text is copied into the name at once.
      const auto* englishName = static_cast<const wchar_t*>(
          registered->EVF(CQvVukRegisteredProperty::EnglishNameFunction, nullptr));
      // A property that does not answer the hook has only the one name.
      if (englishName != nullptr) {
        name = englishName;
        return;
      }
    }
    // Reached when the English name was not asked for, and also when the hook gave none, so an
    // English request can still return the ordinary name.
    name = registered->Name().GetString();
    return;
  }
  name = L"???";
}

// A registered property names its own category. A built-in one goes through the string table:
// ScaleY has category 101, which is also the name of the combined scale, whereas Geometry has 0
// and so gets an empty string.
CZVKString CMarloAnimatableProperty::Category() const {
  if (const CQvVukRegisteredProperty* registered = FindRegistered(*m_id)) {
    return CZVKString(registered->CategoryName());
  }
  if (const BuiltInProperty* builtIn = FindBuiltIn(*m_id)) {
    if (builtIn->categoryId != 0) return LocalizedStrings().LookupString(builtIn->categoryId);
  }
  return CZVKString();
}

}  // namespace Marlo2SDK
