#pragma once

// The core's own phantom objects: objects it may keep in a document without
// showing them. The host makes them by class name, so both classes are
// registered with the class registry when the core is loaded.

#include <COrvexPhantomObject.h>
#include <XG_Point.h>

// The geometry of a phantom: a plain point of a class of its own.
class CMarloPhantomGeometry : public XG_Point {
  XG_OBJECT_DECLARE(CMarloPhantomGeometry);

 public:
  CMarloPhantomGeometry() = default;
  CMarloPhantomGeometry(const CMarloPhantomGeometry&) = default;
  CMarloPhantomGeometry& operator=(const CMarloPhantomGeometry&) = default;
  ~CMarloPhantomGeometry() override = default;
};

// A phantom at the origin. It keeps its point as a member and hands it to the
// host as its geometry, which the host then never deletes.
class CMarloPhantomObject : public COrvexPhantomObject {
  XG_OBJECT_DECLARE(CMarloPhantomObject);

 public:
  // Sets the host's no-show mark.
  CMarloPhantomObject();
  CMarloPhantomObject(const CMarloPhantomObject& source);
  CMarloPhantomObject& operator=(const CMarloPhantomObject& source);
  ~CMarloPhantomObject() override;

  const CMarloPhantomGeometry& PhantomGeometry() const { return m_point; }

 private:
  CMarloPhantomGeometry m_point;
};

// True when both classes are registered. Calling it also keeps their
// registration in a static link.
bool MarloPhantomClassesRegistered();
