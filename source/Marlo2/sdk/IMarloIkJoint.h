#pragma once

// One joint of an inverse-kinematics chain: a host object that the solver
// may move, rotate or scale, with the joints that hang below it. Joints
// belong to their chain; a pointer handed out stays valid until the chains
// are rebuilt (any query after they were marked dirty).

#include <windows.h>

#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloIkJoint {
 public:
  virtual ~IMarloIkJoint() {}

  // The id of the host object that is this joint.
  virtual GUID EntityId() const = 0;
  // Null at the root of a chain.
  virtual IMarloIkJoint* ParentJoint() const = 0;
  // The children in the order they were attached. One cursor per joint
  // serves every enumeration of its children, so enumerations of the same
  // joint must not nest. FirstChildJoint restarts it; both answer null past
  // the last child.
  virtual IMarloIkJoint* FirstChildJoint() = 0;
  virtual IMarloIkJoint* NextChildJoint() = 0;
  // True when the joint's object is also a goal of the chain.
  virtual bool HasGoal() const = 0;
  // Extension hook; answers null.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
