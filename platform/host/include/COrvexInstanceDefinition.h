#pragma once

// A block definition: a named set of member objects that instances place.

#include <XG_SimpleArray.h>
#include <XG_wString.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "COrvexObject.h"

class ORVEX_EXPORT COrvexInstanceDefinition {
 public:
  COrvexInstanceDefinition();
  ~COrvexInstanceDefinition();
  COrvexInstanceDefinition(const COrvexInstanceDefinition&) = delete;
  COrvexInstanceDefinition& operator=(const COrvexInstanceDefinition&) = delete;

  const GUID& Id() const { return m_id; }
  const XG_wString& Name() const { return m_name; }
  int Index() const { return m_index; }
  bool IsDeleted() const { return m_deleted; }

  int ObjectCount() const { return static_cast<int>(m_objects.size()); }
  // Null outside the range.
  const COrvexObject* Object(int index) const;
  // Appends the member objects; answers their count.
  int GetObjects(XG_SimpleArray<const COrvexObject*>& objects) const;
  // The union of the members' boxes.
  XG_BoundingBox BoundingBox() const;

 private:
  friend class COrvexInstanceDefinitionTable;
  friend class COrvexDocUndo;
  GUID m_id;
  XG_wString m_name;
  int m_index = -1;
  bool m_deleted = false;
  std::vector<std::unique_ptr<COrvexObject>> m_objects;
};
