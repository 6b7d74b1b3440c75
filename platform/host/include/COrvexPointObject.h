#pragma once

// A point object; usable on its own, outside any document (handles bind to
// such temporary points).

#include <XG_Point.h>

#include "COrvexObject.h"

class ORVEX_EXPORT COrvexPointObject : public COrvexObject {
  XG_OBJECT_DECLARE(COrvexPointObject);

 public:
  COrvexPointObject();
  explicit COrvexPointObject(const XG_3dPoint& point);
  COrvexPointObject(const XG_3dPoint& point, const COrvexObjectAttributes& attributes);
  COrvexPointObject(const COrvexPointObject&) = default;
  COrvexPointObject& operator=(const COrvexPointObject&) = default;
  ~COrvexPointObject() override = default;

  const XG_3dPoint& Point() const;
  void SetPoint(const XG_3dPoint& point);
};
