/*
 * Implements the document object: geometry and attributes under one roof, with a render mesh or
 * polyline built on first request and dropped whenever the geometry is replaced or handed out for
 * editing. Geometry is either owned and deleted here or merely referenced, as decided by the
 * setter last used. Points and lights keep their data in that geometry, while instances hold a
 * definition id and a transform and take their box from the definition's members. Selection and
 * layer visibility involve the owning document when there is one.
 */
#include "COrvexObject.h"

#include <XG_Curve.h>
#include <XG_CurvePolyline.h>
#include <XG_Mesh.h>
#include <XG_MeshMaker.h>
#include <XG_UUID.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "COrvexDoc.h"
#include "COrvexGripObject.h"
#include "COrvexInstanceDefinition.h"
#include "COrvexInstanceDefinitionTable.h"
#include "COrvexInstanceObject.h"
#include "COrvexLight.h"
#include "COrvexPhantomObject.h"
#include "COrvexPointObject.h"
#include "UserDataCopy.h"

XG_OBJECT_IMPLEMENT(COrvexObject, XG_Object, "2DC0E222-C134-446A-9368-5E9A989567E1")
XG_OBJECT_IMPLEMENT(COrvexPointObject, COrvexObject, "A2F64A9C-12D0-42C7-9EF9-BB88BF563A63")
XG_OBJECT_IMPLEMENT(COrvexLight, COrvexObject, "99EBD5FF-E040-4F0E-99D0-DDAD173DDDE9")
XG_OBJECT_IMPLEMENT(COrvexInstanceObject, COrvexObject, "62E2C84F-7E6A-4D4F-9A48-F524476B97FA")
XG_OBJECT_IMPLEMENT(COrvexPhantomObject, COrvexObject, "F33C953B-04AA-4902-BE49-515C66D9F93C")

int COrvexObject::m_no_show_mark = 0;

namespace {

// Serials start at 1, and the atomic counter keeps them distinct when objects are made on several
// threads at once.
unsigned int NextObjectSerial() {
  static std::atomic<unsigned int> serial{0};
  return ++serial;
}

// The caller owns the result. A duplicate that turns out not to be geometry is deleted rather than
// leaked, and null is returned as it is for null input.
XG_Geometry* CopyGeometry(const XG_Geometry* geometry) {
  if (geometry == nullptr) return nullptr;
  XG_Object* copy = geometry->DuplicateObject();
  XG_Geometry* typed = XG_Geometry::Cast(copy);
  if (typed == nullptr) delete copy;
  return typed;
}

}  // namespace

bool COrvexObjectAttributes::SetMode(int mode) {
  // Values outside the three modes are refused before the cast, leaving the present mode
  // unchanged.
  if (mode != normal_object && mode != hidden_object && mode != locked_object) return false;
  m_mode = static_cast<object_mode>(mode);
  return true;
}

COrvexObject::COrvexObject() : m_serial(NextObjectSerial()) {}

COrvexObject::COrvexObject(XG_Geometry* geometry)
    : m_geometry(geometry), m_serial(NextObjectSerial()) {}

COrvexObject::COrvexObject(XG_Geometry* geometry, const COrvexObjectAttributes& attributes)
    : m_geometry(geometry), m_attributes(attributes), m_serial(NextObjectSerial()) {}

// The copy gets its own geometry and a new serial. Document, selection and render cache are not
// taken over, so it starts outside any document.
COrvexObject::COrvexObject(const COrvexObject& source)
    : XG_Object(source),
      m_geometry(CopyGeometry(source.m_geometry)),
      m_attributes(source.m_attributes),
      m_serial(NextObjectSerial()) {}

// Assignment replaces geometry and attributes but leaves the serial, document and selection of the
// target alone.
COrvexObject& COrvexObject::operator=(const COrvexObject& source) {
  if (this == &source) return *this;
  XG_Object::operator=(source);
  SetGeometry(CopyGeometry(source.m_geometry));
  m_attributes = source.m_attributes;
  return *this;
}

COrvexObject::~COrvexObject() {
  if (m_owns_geometry) delete m_geometry;
}

COrvexObject* COrvexObject::DuplicateWithAllUserData() const {
  COrvexObject* copy = Duplicate();
  if (copy == nullptr) return nullptr;
  // The copy already holds the user data that copies carry: only the rest is
  // added, so no item is copied twice (animation data is large).
  if (m_geometry != nullptr && copy->m_geometry != nullptr) {
    HostCopy::CompleteUserData(*m_geometry, *copy->m_geometry);
  }
  HostCopy::CompleteUserData(m_attributes, copy->m_attributes);
  HostCopy::CompleteUserData(*this, *copy);
  return copy;
}

// The cache is dropped before the caller edits, not after. Code that keeps the pointer and edits
// again after something has been rendered must call this again, or the old mesh stays in use.
XG_Geometry* COrvexObject::ModifiableGeometry() {
  DropRenderCache();
  return m_geometry;
}

void COrvexObject::SetGeometry(XG_Geometry* geometry) {
  DropRenderCache();
  // Passing the pointer already held only takes over ownership, for instance after
  // SetGeometryReference. Deleting it first would leave the object with freed memory.
  if (geometry == m_geometry) {
    m_owns_geometry = true;
    return;
  }
  if (m_owns_geometry) delete m_geometry;
  m_geometry = geometry;
  m_owns_geometry = true;
}

// The geometry stays the caller's and must outlive its use here. If it is the pointer this object
// owned until now, it is released to the caller without being deleted.
void COrvexObject::SetGeometryReference(XG_Geometry* geometry) {
  DropRenderCache();
  if (geometry != m_geometry && m_owns_geometry) delete m_geometry;
  m_geometry = geometry;
  m_owns_geometry = false;
}

XG_ObjectType COrvexObject::ObjectType() const {
  return m_geometry != nullptr ? m_geometry->ObjectType() : XG_UnknownObject;
}

bool COrvexObject::IsValid() const { return m_geometry != nullptr && m_geometry->IsValid(); }

bool COrvexObject::IsVisible() const {
  if (m_deleted || IsHidden() || !m_attributes.IsVisible()) return false;
  if (m_document != nullptr) {
    const COrvexLayerTable& layers = m_document->LayerTable();
    const int index = m_attributes.LayerIndex();
    // A layer index outside the table does not hide the object; only a layer that is found and
    // switched off does.
    if (index >= 0 && index < layers.LayerCount() && !layers[index].IsVisible()) return false;
  }
  return true;
}

bool COrvexObject::Select(bool on, bool /*sync_highlight*/, bool persistent,
                          bool /*ignore_grips*/) const {
  // State 2 is a persistent selection, 1 an ordinary one and 0 none. Deselecting works in any
  // mode, but selecting needs an object that is normal and not deleted.
  const int state = on ? (persistent ? 2 : 1) : 0;
  if (on && (m_deleted || !IsNormal())) return false;
  if (m_document != nullptr) return m_document->SetSelection(this, state);
  // Without a document the state is kept here alone, and the result tells whether it changed:
  // selecting twice the same way gives true, then false.
  if (m_selected == state) return false;
  m_selected = state;
  return true;
}

XG_BoundingBox COrvexObject::BoundingBox() const {
  return m_geometry != nullptr ? m_geometry->BoundingBox() : XG_BoundingBox();
}

bool COrvexObject::GetDynamicTransform(XG_Xform& xform) const {
  // When no transform is set, xform is left as the caller passed it.
  if (!m_has_dynamic_transform) return false;
  xform = m_dynamic_transform;
  return true;
}

void COrvexObject::SetDynamicTransform(const XG_Xform& xform) const {
  m_dynamic_transform = xform;
  m_has_dynamic_transform = true;
}

void COrvexObject::RemoveDynamicTransform() const {
  m_has_dynamic_transform = false;
  m_dynamic_transform = XG_Xform::IdentityTransformation;
}

// Always rebuilds, even if a cache exists. The result is 1 if there is a mesh afterwards and 0
// otherwise, so a curve gives 0 although its polyline was built.
int COrvexObject::CreateMeshes(int /*mesh_type*/, const void* /*parameters*/,
                               bool /*ignore_custom*/) const {
  ++m_create_meshes_count;
  DropRenderCache();
  return RenderMesh() != nullptr ? 1 : 0;
}

const XG_Mesh* COrvexObject::RenderMesh() const {
  if (!m_render_built) BuildRenderCache();
  return m_render_mesh.get();
}

const XG_SimpleArray<XG_3dPoint>* COrvexObject::RenderPolyline() const {
  if (!m_render_built) BuildRenderCache();
  return m_render_polyline.get();
}

void COrvexObject::DropRenderCache() const {
  m_render_built = false;
  m_render_mesh.reset();
  m_render_polyline.reset();
}

void COrvexObject::BuildRenderCache() const {
  DropRenderCache();
  // Set before the work starts, so that a failed build also counts as done. Otherwise each request
  // for the mesh of unmeshable geometry would try again; a new attempt needs DropRenderCache.
  m_render_built = true;
  ++m_render_build_count;
  if (m_geometry == nullptr) return;
  // Curves get only a polyline and everything else only a mesh, so at most one of the two is ever
  // filled.
  if (const XG_Curve* curve = XG_Curve::Cast(m_geometry)) {
    auto polyline = std::make_unique<XG_SimpleArray<XG_3dPoint>>();
    if (XG_MakeCurvePolyline(*curve, *polyline)) m_render_polyline = std::move(polyline);
    return;
  }
  auto mesh = std::make_unique<XG_Mesh>();
  if (XG_MeshMaker().MeshGeometry(*m_geometry, *mesh)) m_render_mesh = std::move(mesh);
}

// ---- COrvexPointObject

COrvexPointObject::COrvexPointObject() : COrvexObject(new XG_Point()) {}

COrvexPointObject::COrvexPointObject(const XG_3dPoint& point) : COrvexObject(new XG_Point(point)) {}

COrvexPointObject::COrvexPointObject(const XG_3dPoint& point,
                                     const COrvexObjectAttributes& attributes)
    : COrvexObject(new XG_Point(point), attributes) {}

const XG_3dPoint& COrvexPointObject::Point() const {
  static const XG_3dPoint unset = XG_3dPoint::UnsetPoint;
  const XG_Point* point = XG_Point::Cast(Geometry());
  return point != nullptr ? point->Point() : unset;
}

void COrvexPointObject::SetPoint(const XG_3dPoint& point) {
  // Asking for modifiable geometry also drops the render cache, so the moved point is not drawn
  // from old data. If the geometry is no point, it is replaced by one.
  XG_Point* geometry = XG_Point::Cast(ModifiableGeometry());
  if (geometry != nullptr) {
    geometry->SetPoint(point);
  } else {
    SetGeometry(new XG_Point(point));
  }
}

// ---- COrvexLight

COrvexLight::COrvexLight() : COrvexObject(new XG_Light()) {}

COrvexLight::COrvexLight(const XG_Light& light) : COrvexObject(nullptr) { SetLight(light); }

const XG_Light& COrvexLight::Light() const {
  static const XG_Light empty;
  const XG_Light* light = XG_Light::Cast(Geometry());
  return light != nullptr ? *light : empty;
}

// Stores a separate copy of the light, then mirrors its id and name into the attributes, so the
// object and its light answer to the same ones.
void COrvexLight::SetLight(const XG_Light& light) {
  XG_Light* copy = new XG_Light();
  HostCopy::AssignLight(*copy, light);
  SetGeometry(copy);
  ModifiableAttributes().SetObjectId(light.Id());
  ModifiableAttributes().SetName(light.Name());
}

// ---- COrvexInstanceObject

COrvexInstanceObject::COrvexInstanceObject(const GUID& definition_id, const XG_Xform& xform)
    : m_definition_id(definition_id), m_xform(xform) {}

bool COrvexInstanceObject::IsValid() const {
  return XG_UuidIsNotNil(m_definition_id) && m_xform.IsValid();
}

const COrvexInstanceDefinition* COrvexInstanceObject::InstanceDefinition() const {
  const COrvexDoc* doc = Document();
  // The definition is known only by id and is looked up in the document's table, so an instance
  // outside a document has none.
  if (doc == nullptr) return nullptr;
  const COrvexInstanceDefinitionTable& table = doc->InstanceDefinitionTable();
  return table[table.FindInstanceDefinition(m_definition_id, true)];
}

namespace {

// The box of the definition's members placed by the transform, nested
// instances' contents included. Their definitions are looked up in the
// document of the outermost instance: members belong to no document of their
// own. open holds the definitions being walked; a definition met again inside
// itself (it contains itself, directly or through others) adds nothing more.
XG_BoundingBox PlacedDefinitionBox(const COrvexDoc& doc, const GUID& definition_id,
                                   const XG_Xform& xform, std::vector<GUID>& open) {
  if (std::find(open.begin(), open.end(), definition_id) != open.end()) return XG_BoundingBox();
  const COrvexInstanceDefinitionTable& table = doc.InstanceDefinitionTable();
  const COrvexInstanceDefinition* definition =
      table[table.FindInstanceDefinition(definition_id, true)];
  if (definition == nullptr) return XG_BoundingBox();
  open.push_back(definition_id);
  XG_BoundingBox box;
  for (int i = 0; i < definition->ObjectCount(); ++i) {
    const COrvexObject* member = definition->Object(i);
    if (member == nullptr) continue;
    const COrvexInstanceObject* nested = COrvexInstanceObject::Cast(member);
    box.Grow(nested != nullptr ? PlacedDefinitionBox(doc, nested->InstanceDefinitionId(),
                                                     nested->InstanceXform(), open)
                               : member->BoundingBox());
  }
  // The list holds only the path from the outermost definition down to here. Removing the entry
  // lets a definition placed twice side by side count both times, while one nested in itself is
  // still stopped.
  open.pop_back();
  // Nested boxes arrive already placed by their own transform, so this one goes on top. A member
  // spanning 0 to 1 in x, moved by 10 in a nested instance and by 5 in the outer one, ends at 15
  // to 16.
  if (box.IsValid() && !box.Transform(xform)) return XG_BoundingBox();
  return box;
}

}  // namespace

XG_BoundingBox COrvexInstanceObject::BoundingBox() const {
  const COrvexDoc* doc = Document();
  if (doc == nullptr) return XG_BoundingBox();
  std::vector<GUID> open;
  return PlacedDefinitionBox(*doc, m_definition_id, m_xform, open);
}

// ---- COrvexPhantomObject

COrvexPhantomObject* COrvexPhantomObject::CreateByClassName(const char* class_name) {
  if (class_name == nullptr) return nullptr;
  const XG_ClassId* class_id = XG_ClassId::ClassId(class_name);
  // The class is tested before anything is created, so a name belonging to some other kind of
  // object never gets an instance built. The caller owns the phantom returned.
  if (class_id == nullptr || !class_id->IsDerivedFrom(&COrvexPhantomObject::m_class_id)) {
    return nullptr;
  }
  XG_Object* object = class_id->Create();
  COrvexPhantomObject* phantom = COrvexPhantomObject::Cast(object);
  if (phantom == nullptr) delete object;
  return phantom;
}
