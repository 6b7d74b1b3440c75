#pragma once

// The entity face of a wrapper: the user data seen as a set of animation-set
// data nodes, and the settings, keyframe, constraint and expression objects
// of the one set that the wrapper shows.

#include <windows.h>

namespace Marlo2SDK {
class IMarloConstraints;
class IMarloExpressions;
class IMarloKeyframes;
class IMarloProperties;
}  // namespace Marlo2SDK

class IMarloEntityWrapper {
 public:
  virtual ~IMarloEntityWrapper() = default;

  // The existing user data holds a data node for the set; false without
  // user data.
  virtual bool HasAnimation(const GUID& animationId) const = 0;
  // Removes the set's node from the modifiable user data; nothing (and no
  // modified copy) when the set has none.
  virtual void DeleteAnimation(const GUID& animationId) = 0;
  // Adds a node with the default children for the set; nothing when it has
  // one.
  virtual void AddAnimation(const GUID& animationId) = 0;
  // The member objects of the shown set, made on first use and owned by the
  // wrapper; they live as long as it does.
  virtual Marlo2SDK::IMarloProperties* Properties() = 0;
  virtual Marlo2SDK::IMarloKeyframes* Keyframes() = 0;
  virtual Marlo2SDK::IMarloConstraints* Constraints() = 0;
  virtual Marlo2SDK::IMarloExpressions* Expressions() = 0;
  // The shown set. A wrapper still at the nil id takes the document's active
  // set when first asked and keeps it.
  virtual GUID AnimationId() = 0;
  // Shows another set; the members are not touched.
  virtual void SetAnimationId(const GUID& animationId) = 0;
};
