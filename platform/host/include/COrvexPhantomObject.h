#pragma once

// The base of objects that plug-ins keep in a document without showing them.
// Derived classes register with the toolkit's class registry under their class
// name with the base name "COrvexPhantomObject", so the host can make them by
// name.

#include "COrvexObject.h"

class ORVEX_EXPORT COrvexPhantomObject : public COrvexObject {
  XG_OBJECT_DECLARE(COrvexPhantomObject);

 public:
  COrvexPhantomObject() = default;
  explicit COrvexPhantomObject(XG_Geometry* geometry) : COrvexObject(geometry) {}
  COrvexPhantomObject(const COrvexPhantomObject&) = default;
  COrvexPhantomObject& operator=(const COrvexPhantomObject&) = default;
  ~COrvexPhantomObject() override = default;

  XG_ObjectType ObjectType() const override { return ORVEX_PHANTOM_OBJECT; }

  // A new object of the registered class of that name, when that class derives
  // from COrvexPhantomObject; null otherwise. The caller owns it.
  static COrvexPhantomObject* CreateByClassName(const char* class_name);
};
