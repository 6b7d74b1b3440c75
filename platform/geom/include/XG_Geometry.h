#pragma once

// The base of every geometric class: a bounding box and a transform that also
// reaches the attached user data.

#include <win32/OrvexExport.h>

#include "XG_BoundingBox.h"
#include "XG_Object.h"
#include "XG_Xform.h"

class ORVEX_EXPORT XG_Geometry : public XG_Object {
  XG_OBJECT_DECLARE(XG_Geometry);

 public:
  XG_Geometry() = default;
  XG_Geometry(const XG_Geometry&) = default;
  XG_Geometry& operator=(const XG_Geometry&) = default;
  ~XG_Geometry() override = default;

  // The box of the geometry; the base answers an empty (invalid) box.
  virtual XG_BoundingBox BoundingBox() const;

  // Transforms the geometry (TransformGeometry) and, when that succeeds, hands
  // the same transform to every attached user data. Derived classes override
  // TransformGeometry, never this.
  bool Transform(const XG_Xform& xform);

 protected:
  // The geometry's own part of Transform; the base has nothing to move.
  virtual bool TransformGeometry(const XG_Xform& xform);
};
