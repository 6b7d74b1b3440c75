/*
 * Gives an object a grip for each control point of its geometry, and moves selected grips by
 * replacing the object they belong to. EnableGrips reads the points and makes the grips, and
 * DropGrips retires them. TransformSelected edits a duplicate of each owner and passes it to
 * ReplaceObject with m_grip_edit set; CarryGrips reads that flag when it gives a replacement
 * object grips in the old ones' state. Throughout, a grip's index is both its place in the owner's
 * m_grips and the number of its control point, so the two must stay in step.
 */
#include "HostGrips.h"

#include <XG_Mesh.h>
#include <XG_NurbsCurve.h>
#include <XG_NurbsSurface.h>
#include <XG_Point.h>
#include <XG_PointCloud.h>
#include <XG_UUID.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "COrvexDoc.h"
#include "COrvexGripObject.h"
#include "HostEvents.h"

XG_OBJECT_IMPLEMENT(COrvexGripObject, COrvexObject, "CD9E976D-0159-41C1-94D2-E6298FF3E7B0")

namespace {

// The control points that grips stand for, in grip index order: a NURBS
// curve's control vertices, a NURBS surface's (vertex (i, j) at index
// i * CVCount(1) + j), a mesh's vertices, a point cloud's points. False for
// any other geometry.
bool ReadControlPoints(const XG_Geometry* geometry, std::vector<XG_3dPoint>& points) {
  // Emptied first, so a false return never leaves points from an earlier call.
  points.clear();
  if (const XG_NurbsCurve* curve = XG_NurbsCurve::Cast(geometry)) {
    points.resize(static_cast<std::size_t>(curve->CVCount()));
    for (int i = 0; i < curve->CVCount(); ++i) curve->GetCV(i, points[static_cast<std::size_t>(i)]);
    return true;
  }
  if (const XG_NurbsSurface* surface = XG_NurbsSurface::Cast(geometry)) {
    points.resize(static_cast<std::size_t>(surface->CVCount()));
    const int columns = surface->CVCount(1);
    for (std::size_t k = 0; k < points.size(); ++k) {
      const int index = static_cast<int>(k);
      // Undoes i * columns + j: with 4 columns, index 6 is vertex (1, 2). A surface without points
      // never gets here, so there is no division by zero columns.
      surface->GetCV(index / columns, index % columns, points[k]);
    }
    return true;
  }
  if (const XG_Mesh* mesh = XG_Mesh::Cast(geometry)) {
    for (int i = 0; i < mesh->VertexCount(); ++i) points.push_back(mesh->Vertex(i));
    return true;
  }
  if (const XG_PointCloud* cloud = XG_PointCloud::Cast(geometry)) {
    const XG_SimpleArray<XG_3dPoint>& cloud_points = cloud->Points();
    points.assign(cloud_points.Array(), cloud_points.Array() + cloud_points.Count());
    return true;
  }
  return false;
}

// Moves the control points of the indices (grip indices, see
// ReadControlPoints) by the transform. A mesh's normals follow its vertices.
bool MoveControlPoints(XG_Geometry& geometry, const std::vector<int>& indices,
                       const XG_Xform& xform) {
  if (XG_NurbsCurve* curve = XG_NurbsCurve::Cast(&geometry)) {
    // A failure part way leaves the earlier points moved. The caller therefore passes a duplicate,
    // which it can throw away.
    for (int index : indices) {
      XG_3dPoint point;
      if (!curve->GetCV(index, point) || !curve->SetCV(index, xform * point)) return false;
    }
    return true;
  }
  if (XG_NurbsSurface* surface = XG_NurbsSurface::Cast(&geometry)) {
    const int columns = surface->CVCount(1);
    for (int index : indices) {
      XG_3dPoint point;
      const int i = index / columns;
      const int j = index % columns;
      if (!surface->GetCV(i, j, point) || !surface->SetCV(i, j, xform * point)) return false;
    }
    return true;
  }
  if (XG_Mesh* mesh = XG_Mesh::Cast(&geometry)) {
    // Noted before the vertices move, so that only the kinds of normals the mesh already had are
    // computed again.
    const bool face_normals = mesh->HasFaceNormals();
    const bool vertex_normals = mesh->HasVertexNormals();
    for (int index : indices) {
      if (!mesh->SetVertex(index, xform * mesh->Vertex(index))) return false;
    }
    // Stale normals would shade the old shape: recompute them, or drop them
    // when the moved faces give none.
    if (face_normals && !mesh->ComputeFaceNormals()) mesh->m_FN.Empty();
    if (vertex_normals && !mesh->ComputeVertexNormals()) mesh->m_N.Empty();
    return true;
  }
  if (XG_PointCloud* cloud = XG_PointCloud::Cast(&geometry)) {
    XG_SimpleArray<XG_3dPoint>& points = cloud->Points();
    for (int index : indices) {
      // The array is indexed directly here, so the range is checked first.
      if (index < 0 || index >= points.Count()) return false;
      points[index] = xform * points[index];
    }
    return true;
  }
  return false;
}

}  // namespace

// ---- COrvexGripObject

COrvexGripObject::COrvexGripObject() : COrvexObject(new XG_Point()) {}

// The grip refers to its owner by plain pointer and does not keep it alive; HoldsGrip checks that
// the link still stands. MakeGrips fills in the document afterwards.
COrvexGripObject::COrvexGripObject(const COrvexObject* owner, int index, const XG_3dPoint& point)
    : COrvexObject(new XG_Point(point)), m_owner(owner), m_index(index) {}

const XG_3dPoint& COrvexGripObject::Point() const {
  // Static because the function returns a reference, which has to outlive the call.
  static const XG_3dPoint unset = XG_3dPoint::UnsetPoint;
  const XG_Point* point = XG_Point::Cast(Geometry());
  return point != nullptr ? point->Point() : unset;
}

// ---- The owner's side

bool COrvexObject::GripsOn() const { return !m_grips.empty(); }

// Appends to whatever the array already holds, and returns the number of this object's grips, not
// the array's length. The object goes on owning them.
int COrvexObject::GetGrips(XG_SimpleArray<const COrvexGripObject*>& grips) const {
  for (const auto& grip : m_grips) grips.Append(grip.get());
  return static_cast<int>(m_grips.size());
}

// ---- The document's side

struct HostGripAccess {
  // Appends to the owner's list, so that list must be empty on entry: only then does grip i sit at
  // place i, where HoldsGrip looks for it. Both callers check this first.
  static void MakeGrips(COrvexDoc& doc, COrvexObject& owner,
                        const std::vector<XG_3dPoint>& points) {
    owner.m_grips.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto grip = std::make_unique<COrvexGripObject>(&owner, static_cast<int>(i), points[i]);
      grip->m_document = &doc;
      owner.m_grips.push_back(std::move(grip));
    }
  }

  static bool HasSelectedGrip(const COrvexObject& object) {
    return std::any_of(object.m_grips.begin(), object.m_grips.end(),
                       [](const auto& grip) { return grip->m_selected != 0; });
  }

  static int SelectedGripCount(const COrvexDoc& doc) {
    int count = 0;
    for (const auto& object : doc.m_objects) {
      if (!object || object->m_deleted) continue;
      for (const auto& grip : object->m_grips) count += grip->m_selected != 0 ? 1 : 0;
    }
    return count;
  }

  // Works in two passes: collect the owners with selected grips, then replace them one by one. An
  // owner that cannot be changed is passed over and the others still move, so true means at least
  // one was replaced, not that all were.
  static bool TransformSelected(COrvexDoc& doc, const XG_Xform& xform) {
    if (!xform.IsValid()) return false;
    // By id: the watchers of one replacement may change other objects.
    std::vector<GUID> owners;
    for (const auto& object : doc.m_objects) {
      if (object && !object->m_deleted && HasSelectedGrip(*object)) {
        owners.push_back(object->ModelObjectId());
      }
    }
    int moved = 0;
    for (const GUID& id : owners) {
      const COrvexObject* owner = doc.LookupObject(id);
      // Asked again for each owner, since an earlier replacement's watchers may have changed this
      // object or its grip selection after the ids were collected.
      if (!doc.CanChange(owner, false) || !HasSelectedGrip(*owner)) continue;
      std::vector<int> indices;
      for (const auto& grip : owner->m_grips) {
        if (grip->m_selected != 0) indices.push_back(grip->m_index);
      }
      // The changed object is the same thing: it keeps all its user data.
      std::unique_ptr<COrvexObject> changed(owner->DuplicateWithAllUserData());
      if (!changed || changed->ModifiableGeometry() == nullptr ||
          !MoveControlPoints(*changed->ModifiableGeometry(), indices, xform)) {
        continue;
      }
      // The replaced object's grips tell the watchers which of them this edit
      // moves; the new grips keep telling it.
      for (const auto& grip : owner->m_grips) grip->m_moved = grip->m_selected != 0;
      // Set for this one replacement only: CarryGrips then keeps the moved marks made above,
      // whereas in other replacements it clears them.
      doc.m_grip_edit = true;
      const bool replaced = doc.ReplaceObject(owner, changed.release());
      doc.m_grip_edit = false;
      if (replaced) {
        ++moved;
      } else {
        // The owner was not replaced, so its grips must not go on claiming that they moved.
        for (const auto& grip : owner->m_grips) grip->m_moved = false;
      }
    }
    return moved > 0;
  }
};

bool COrvexDoc::EnableGrips(const COrvexObject* object, bool on) {
  if (!Holds(object) || object->IsDeleted()) return false;
  // Holds found it in the document's own lists.
  COrvexObject& live = *const_cast<COrvexObject*>(object);
  // Turning grips off comes before the IsNormal test, so it also works for an object that could
  // not have them turned on, and it succeeds when there are none.
  if (!on) {
    DropGrips(live);
    return true;
  }
  if (!live.IsNormal()) return false;
  // Grips already on are left as they are, which keeps their selection and any pointers to them
  // valid.
  if (!live.m_grips.empty()) return true;
  std::vector<XG_3dPoint> points;
  if (!ReadControlPoints(live.Geometry(), points) || points.empty()) return false;
  HostGripAccess::MakeGrips(*this, live, points);
  return true;
}

// Checks the link from both ends. Holds is asked about the owner before the owner is read, and the
// owner's list must have this very grip at its index. After grips are turned off and on again, an
// old grip fails that last comparison, although a new one has the same owner and index.
bool COrvexDoc::HoldsGrip(const COrvexObject* object) const {
  const COrvexGripObject* grip = COrvexGripObject::Cast(object);
  if (grip == nullptr || grip->m_document != this) return false;
  const COrvexObject* owner = grip->m_owner;
  if (!Holds(owner) || owner->IsDeleted()) return false;
  const auto index = static_cast<std::size_t>(grip->m_index);
  return grip->m_index >= 0 && index < owner->m_grips.size() &&
         owner->m_grips[index].get() == grip;
}

void COrvexDoc::CarryGrips(COrvexObject& old_object, COrvexObject& new_object) {
  // Moved marks left by an earlier grip edit would otherwise pass to the new object and report a
  // move that this replacement did not make.
  if (!m_grip_edit) {
    for (const auto& grip : old_object.m_grips) grip->m_moved = false;
  }
  // A new object that already has grips keeps them and their state.
  if (old_object.m_grips.empty() || !new_object.m_grips.empty() || !new_object.IsNormal()) return;
  std::vector<XG_3dPoint> points;
  if (!ReadControlPoints(new_object.Geometry(), points) || points.empty()) return;
  HostGripAccess::MakeGrips(*this, new_object, points);
  // The edit may have changed the number of points. From 10 grips to 6, the first 6 pass on their
  // state by index; from 6 to 10, the last 4 stay as MakeGrips made them.
  const std::size_t common = std::min(old_object.m_grips.size(), new_object.m_grips.size());
  for (std::size_t i = 0; i < common; ++i) {
    new_object.m_grips[i]->m_selected = old_object.m_grips[i]->m_selected;
    new_object.m_grips[i]->m_moved = old_object.m_grips[i]->m_moved;
  }
}

void COrvexDoc::DropGrips(COrvexObject& object) {
  if (object.m_grips.empty()) return;
  XG_SimpleArray<const COrvexObject*> selected;
  XG_SimpleArray<const COrvexObject*> unselected;
  // Taken out of the object before anything else, so that GripsOn is already false when the
  // watchers hear of the change.
  std::vector<std::unique_ptr<COrvexGripObject>> grips = std::move(object.m_grips);
  object.m_grips.clear();
  for (auto& grip : grips) {
    if (grip->m_selected != 0) {
      grip->m_selected = 0;
      unselected.Append(grip.get());
    }
    // Callers may still hold a grip, as they may a replaced object.
    Retire(std::shared_ptr<COrvexObject>(grip.release()));
  }
  // Sent once for all the grips, after the loop has cleared their selection. Dropping grips of
  // which none was selected sends nothing.
  if (unselected.Count() > 0) HostEvents::SelectionChanged(*this, selected, unselected);
}

// ---- What the transform commands call

namespace orvex_host {

int SelectedGripCount(const COrvexDoc& doc) { return HostGripAccess::SelectedGripCount(doc); }

bool TransformSelectedGrips(COrvexDoc& doc, const XG_Xform& xform) {
  return HostGripAccess::TransformSelected(doc, xform);
}

}  // namespace orvex_host
