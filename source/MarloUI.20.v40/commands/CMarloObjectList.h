#pragma once

// Host objects in a fixed order with one entity handle each, made together on
// the first request. The list owns the handles: releasing it commits every
// change made through them. Lives for one command run or one panel update.

#include <XG_3dPoint.h>
#include <XG_SimpleArray.h>
#include <XG_UUID.h>

class COrvexGetObject;
class COrvexObject;
namespace Marlo2SDK {
class CMarloSmartObject;
}

class CMarloObjectList {
 public:
  // The selected, visible objects of the active document, lights included,
  // phantoms left out; empty without an active document.
  CMarloObjectList();
  // The active document's objects with the ids, in order; ids that name no
  // object are dropped.
  explicit CMarloObjectList(const XG_SimpleArray<XG_UUID>& ids);
  // The objects a getter picked, in pick order.
  explicit CMarloObjectList(const COrvexGetObject& get);
  // Deletes the handles made (each commits its entity's changes).
  ~CMarloObjectList();
  CMarloObjectList(const CMarloObjectList&) = delete;
  CMarloObjectList& operator=(const CMarloObjectList&) = delete;

  int Count() const { return m_objects.Count(); }
  // Null at or past the count.
  const COrvexObject* HostObject(int index) const;
  // The handle of the object at the index (0 to Count() - 1); the first call
  // makes the handles of all objects.
  Marlo2SDK::CMarloSmartObject* SmartObject(int index);

 private:
  XG_SimpleArray<const COrvexObject*> m_objects;
  XG_SimpleArray<Marlo2SDK::CMarloSmartObject*> m_handles;
  bool m_handlesMade = false;
};

// The mean of the objects' pivots; the origin for an empty list.
XG_3dPoint ObjectListMeanPivot(CMarloObjectList& list);
// Drops the changes not yet committed through every handle; the count.
int ObjectListUndoModification(CMarloObjectList& list);
