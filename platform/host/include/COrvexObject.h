#pragma once

// An object of a document: geometry with attributes, owned by the document
// once added. The document never changes a live object's geometry: it replaces
// the object by a new one with the same id, so a pointer to the old object
// keeps seeing the state it had.

#include <XG_BoundingBox.h>
#include <XG_Geometry.h>
#include <XG_Object.h>
#include <XG_Xform.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "COrvexObjectAttributes.h"

class COrvexDoc;

// Object type codes beyond the toolkit's (XG_ObjectType).
inline constexpr XG_ObjectType ORVEX_INSTANCE_REFERENCE_OBJECT = static_cast<XG_ObjectType>(0x1000);
inline constexpr XG_ObjectType ORVEX_PHANTOM_OBJECT = static_cast<XG_ObjectType>(0x10000000);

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
  XG_Geometry* ModifiableGeometry() { return m_geometry; }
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

  // True for the member objects of a block definition.
  bool IsInstanceDefinitionGeometry() const { return m_idef_geometry; }

  // Render meshes belong to the display pipeline, which the host does not
  // have; it counts the requests and answers 0 meshes made.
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
  unsigned int m_serial;
};
