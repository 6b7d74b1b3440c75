#pragma once

// A control point of a document object shown as an object of its own, so it
// can be selected and moved. Grips belong to the document: they are not in
// the object list, are never saved and are not met by object iterators.

#include <XG_Point.h>

#include "COrvexObject.h"

class ORVEX_EXPORT COrvexGripObject : public COrvexObject {
  XG_OBJECT_DECLARE(COrvexGripObject);

 public:
  COrvexGripObject();
  COrvexGripObject(const COrvexObject* owner, int index, const XG_3dPoint& point);
  COrvexGripObject(const COrvexGripObject&) = default;
  COrvexGripObject& operator=(const COrvexGripObject&) = default;
  ~COrvexGripObject() override = default;

  XG_ObjectType ObjectType() const override { return ORVEX_GRIP_OBJECT; }

  // The object whose control point this is. A replaced object keeps its
  // grips until the outermost command ends; they can no longer be selected.
  const COrvexObject* Owner() const { return m_owner; }
  // The control point's index in the owner's geometry (see COrvexDoc::EnableGrips).
  int GripIndex() const { return m_index; }
  // Where the grip is.
  const XG_3dPoint& Point() const;
  // Whether the last edit moved this grip: at the owner's replacement, the
  // edit being made; afterwards, the edit that made the owner. Only moving
  // selected grips moves grips (orvex_host::TransformSelectedGrips); any
  // other replacement, undo included, reports none moved.
  bool GripMoved() const { return m_moved; }

 private:
  friend class COrvexDoc;
  friend struct HostGripAccess;

  const COrvexObject* m_owner = nullptr;
  int m_index = -1;
  bool m_moved = false;
};
