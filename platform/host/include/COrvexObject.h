#pragma once

// An object of a document: geometry with attributes, owned by the document
// once added. The document never changes a live object's geometry: it replaces
// the object by a new one with the same id, so a pointer to the old object
// keeps seeing the state it had.

#include <XG_BoundingBox.h>
#include <XG_Geometry.h>
#include <XG_Mesh.h>
#include <XG_Object.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "COrvexObjectAttributes.h"

class COrvexDoc;
class COrvexGripObject;

// Object type codes beyond the toolkit's (XG_ObjectType).
inline constexpr XG_ObjectType ORVEX_INSTANCE_REFERENCE_OBJECT = static_cast<XG_ObjectType>(0x1000);
inline constexpr XG_ObjectType ORVEX_PHANTOM_OBJECT = static_cast<XG_ObjectType>(0x10000000);
// A control point shown as an object (COrvexGripObject).
inline constexpr XG_ObjectType ORVEX_GRIP_OBJECT = static_cast<XG_ObjectType>(16384);

class ORVEX_EXPORT COrvexObject : public XG_Object {
  XG_OBJECT_DECLARE(COrvexObject);

 public:
  // A process-wide mark that phantom objects set; the host only keeps it.
  static int m_no_show_mark;

  COrvexObject();
  // Takes ownership of the geometry (may be null).
  explicit COrvexObject(XG_Geometry* geometry);
  COrvexObject(XG_Geometry* geometry, const COrvexObjectAttributes& attributes);
  // A copy outside any document: geometry and attributes (user data as the copy
  // counts say), same id, not selected, not deleted, no dynamic transform.
  COrvexObject(const COrvexObject& source);
  COrvexObject& operator=(const COrvexObject& source);
  ~COrvexObject() override;

  // Like Duplicate, but every user data of geometry and attributes comes along
  // whatever its copy count: the form undo keeps.
  COrvexObject* DuplicateWithAllUserData() const;

  const GUID& ModelObjectId() const { return m_attributes.ObjectId(); }
  const COrvexObjectAttributes& Attributes() const { return m_attributes; }
  // For objects outside a document; a document changes attributes through
  // COrvexDoc::ModifyObjectAttributes.
  COrvexObjectAttributes& ModifiableAttributes() { return m_attributes; }
  void SetAttributes(const COrvexObjectAttributes& attributes) { m_attributes = attributes; }

  const XG_Geometry* Geometry() const { return m_geometry; }
  // Drops the render cache: the caller may be about to change the geometry.
  XG_Geometry* ModifiableGeometry();
  // Takes ownership; deletes the geometry held before when the object owned it.
  void SetGeometry(XG_Geometry* geometry);

  // The geometry's toolkit type code, or one of the host's own codes.
  XG_ObjectType ObjectType() const override;
  bool IsValid() const override;

  // The document that holds the object; null outside one.
  COrvexDoc* Document() const { return m_document; }

  bool IsDeleted() const { return m_deleted; }
  // Objects merged from a file as reference geometry.
  bool IsReference() const { return m_reference; }
  // Not deleted, not hidden, and its layer (when the document has it) visible.
  bool IsVisible() const;
  bool IsHidden() const { return m_attributes.Mode() == COrvexObjectAttributes::hidden_object; }
  bool IsLocked() const { return m_attributes.Mode() == COrvexObjectAttributes::locked_object; }
  bool IsNormal() const { return m_attributes.Mode() == COrvexObjectAttributes::normal_object; }

  // 0 not selected, 1 selected, 2 selected persistently.
  int IsSelected() const { return m_selected; }
  // Deleted, hidden and locked objects cannot be selected. In a document the
  // selection watchers hear of the change. Answers whether the state changed.
  bool Select(bool on = true, bool sync_highlight = true, bool persistent = true,
              bool ignore_grips = false) const;

  // The geometry's box (an instance: the definition's box moved by its
  // transform); the tight box is the same here.
  virtual XG_BoundingBox BoundingBox() const;
  XG_BoundingBox TightBoundingBox() const { return BoundingBox(); }

  // A transform shown instead of the real placement (preview); it changes no
  // geometry.
  bool HasDynamicTransform() const { return m_has_dynamic_transform; }
  bool GetDynamicTransform(XG_Xform& xform) const;
  void SetDynamicTransform(const XG_Xform& xform) const;
  void RemoveDynamicTransform() const;

  // ---- Control points (grips); see COrvexDoc::EnableGrips
  bool GripsOn() const;
  // Appends the object's grips in index order; answers how many.
  int GetGrips(XG_SimpleArray<const COrvexGripObject*>& grips) const;

  // True for the member objects of a block definition.
  bool IsInstanceDefinitionGeometry() const { return m_idef_geometry; }

  // ---- Render meshes
  // What the display and the renderer draw, made from the geometry on first
  // request and cached with the object. The geometry is in world coordinates
  // already (objects carry no placement of their own); a dynamic transform is
  // not applied. The cache goes when the geometry does: SetGeometry,
  // ModifiableGeometry (the caller may change the geometry through it, so ask
  // for the pointer again, or call CreateMeshes, after changing it later) and
  // assignment drop it. The document never changes a live object's geometry:
  // replacing, transforming and undo put a new object in place, which makes
  // its own. Not safe to call from two threads at once.

  // The shaded geometry with one unit normal per vertex: a mesh as it is
  // (normals computed when it has none), a surface or brep tessellated by
  // XG_MeshMaker with its default tolerance. Null for curves, points, point
  // clouds, lights, block instances and geometry that cannot be meshed (an
  // invalid or degenerate surface); a failure is cached too, not retried.
  // Owned by the object; valid until the cache is dropped.
  const XG_Mesh* RenderMesh() const;
  // A curve's polyline within the same relative tolerance (see
  // XG_CurvePolyline.h); null for every other geometry and for a curve that
  // cannot be sampled. Owned and cached like RenderMesh.
  const XG_SimpleArray<XG_3dPoint>* RenderPolyline() const;
  // How often RenderMesh or RenderPolyline had to build (cache misses).
  int RenderMeshBuildCount() const { return m_render_build_count; }

  // Rebuilds the render mesh now (mesh_type and parameters are not used: the
  // host keeps one render mesh, meshed with its own tolerance) and answers the
  // number of meshes made: 1, or 0 when the geometry gives none. Every call is
  // counted.
  int CreateMeshes(int mesh_type, const void* parameters, bool ignore_custom = false) const;
  int CreateMeshesCount() const { return m_create_meshes_count; }

  // A number of its own for every object made, so replacements can be told apart.
  unsigned int RuntimeSerialNumber() const { return m_serial; }

 protected:
  // Uses a geometry that the derived object keeps as its own member (a phantom
  // hands its point to the host so): the host never deletes it. Copies of the
  // object get a geometry of their own.
  void SetGeometryReference(XG_Geometry* geometry);

 private:
  friend class COrvexDoc;
  friend class COrvexDocUndo;
  friend class COrvexInstanceDefinitionTable;
  friend class COrvexLightTable;
  friend struct HostGripAccess;

  XG_Geometry* m_geometry = nullptr;
  bool m_owns_geometry = true;
  COrvexObjectAttributes m_attributes;
  COrvexDoc* m_document = nullptr;
  bool m_deleted = false;
  bool m_reference = false;
  bool m_idef_geometry = false;
  mutable int m_selected = 0;
  mutable bool m_has_dynamic_transform = false;
  mutable XG_Xform m_dynamic_transform;
  mutable int m_create_meshes_count = 0;
  // The render cache: built once (m_render_built), empty pointers when the
  // geometry gave nothing to draw.
  void DropRenderCache() const;
  void BuildRenderCache() const;
  mutable bool m_render_built = false;
  mutable std::unique_ptr<XG_Mesh> m_render_mesh;
  mutable std::unique_ptr<XG_SimpleArray<XG_3dPoint>> m_render_polyline;
  mutable int m_render_build_count = 0;
  unsigned int m_serial;
  // Its grips while they are on, in index order; the document manages them
  // (HostGrips.cpp). Never copied: a copy starts with its grips off.
  std::vector<std::unique_ptr<COrvexGripObject>> m_grips;
};
