/*
 * Collects host objects once, in a constructor, and wraps them in handles on demand. After
 * construction m_objects does not change, so m_handles, filled in one pass, stays parallel to it
 * and one index serves both. The free functions at the end go through SmartObject and so make the
 * handles if no call has done so yet.
 */
#include "commands/CMarloObjectList.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObjectIterator.h>

#include "CMarloSmartObject.h"
#include "shared/MarloHostLookups.h"

using Marlo2SDK::CMarloSmartObject;

CMarloObjectList::CMarloObjectList() {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  COrvexObjectIterator objects(*doc, static_cast<COrvexObjectIterator::object_state>(7),
                               COrvexObjectIterator::active_objects);
  objects.IncludeLights(true);
  objects.IncludePhantoms(false);
  objects.EnableSelectedFilter(true, false);
  objects.EnableVisibilityFilter(true);
  for (const COrvexObject* object = objects.First(); object != nullptr; object = objects.Next())
    m_objects.Append(object);
}

CMarloObjectList::CMarloObjectList(const XG_SimpleArray<XG_UUID>& ids) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (const COrvexObject* object = LookupObjectById(ids[i])) m_objects.Append(object);
  }
}

CMarloObjectList::CMarloObjectList(const COrvexGetObject& get) {
  for (int i = 0; i < get.ObjectCount(); ++i) {
    if (const COrvexObject* object = get.Object(i)) m_objects.Append(object);
  }
}

CMarloObjectList::~CMarloObjectList() {
  for (int i = 0; i < m_handles.Count(); ++i) delete m_handles[i];
}

const COrvexObject* CMarloObjectList::HostObject(int index) const {
  // Only the upper end is checked; the index must not be negative.
  return index < m_objects.Count() ? m_objects[index] : nullptr;
}

CMarloSmartObject* CMarloObjectList::SmartObject(int index) {
  if (!m_handlesMade) {
    m_handlesMade = true;
    for (int i = 0; i < m_objects.Count(); ++i) m_handles.Append(new CMarloSmartObject(m_objects[i]));
  }
  // No range check here, unlike HostObject: the index must be below Count().
  return m_handles[index];
}

XG_3dPoint ObjectListMeanPivot(CMarloObjectList& list) {
  const int count = list.Count();
  // Keeps the division below from running with a count of zero.
  if (count == 0) return XG_3dPoint(0, 0, 0);
  XG_3dPoint sum(0, 0, 0);
  for (int i = 0; i < count; ++i) sum += list.SmartObject(i)->Pivot();
  // Pivots at x 0, 2 and 7 give 9 / 3 = 3.
  return XG_3dPoint(sum.x / count, sum.y / count, sum.z / count);
}

int ObjectListUndoModification(CMarloObjectList& list) {
  const int count = list.Count();
  for (int i = 0; i < count; ++i) list.SmartObject(i)->UndoModification();
  return count;
}
