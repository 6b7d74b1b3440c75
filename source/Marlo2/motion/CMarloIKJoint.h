#pragma once

// One joint of an IK chain: a host object whose free axes the solver may
// change, its place in the chain's tree, and its state at tick 0 when the
// chains were built. A joint owns its children and its goal; deleting it
// deletes its children (recursively), then its goal, and clears its parent
// link. The joint limits are not kept here: the solver reads them from the
// object whenever it builds its parameters.

#include <windows.h>

#include <XG_3dPoint.h>
#include <XG_SimpleArray.h>

#include "CMarloSdkBase.h"
#include "IMarloIkJoint.h"

class CMarloIKGoal;

class CMarloIKJoint : public Marlo2SDK::CMarloSdkBase, public Marlo2SDK::IMarloIkJoint {
 public:
  // Every axis free, joint role on, references at rest, priority 0, no
  // goal, no parent.
  explicit CMarloIKJoint(const GUID& objectId);
  ~CMarloIKJoint() override;
  CMarloIKJoint(const CMarloIKJoint&) = delete;
  CMarloIKJoint& operator=(const CMarloIKJoint&) = delete;

  // ---- IMarloIkJoint -------------------------------------------------------
  GUID EntityId() const override { return m_objectId; }
  IMarloIkJoint* ParentJoint() const override { return m_parent; }
  IMarloIkJoint* FirstChildJoint() override { return FirstChild(); }
  IMarloIkJoint* NextChildJoint() override { return NextChild(); }
  bool HasGoal() const override { return m_goal != nullptr; }
  // Answers null.
  void* EVF(const wchar_t* functionName, void* data) override;

  const GUID& ObjectId() const { return m_objectId; }

  // ---- Tree ----------------------------------------------------------------
  CMarloIKJoint* Parent() const { return m_parent; }
  // Only the link: the parent's list of children is the caller's to keep.
  void SetParent(CMarloIKJoint* parent) { m_parent = parent; }
  // Takes ownership; the child goes after the ones attached before. The
  // child's parent link is the caller's to set.
  void AppendChild(CMarloIKJoint* child);
  int ChildCount() const { return m_children.Count(); }
  // Indexed access for walks that nest; 0 <= i < ChildCount().
  CMarloIKJoint* Child(int i) const { return m_children[i]; }
  // The shared child cursor (see IMarloIkJoint): restart, or advance; null
  // past the last child.
  CMarloIKJoint* FirstChild();
  CMarloIKJoint* NextChild();
  // 0 at the root, parent's + 1 below; set by every rebuild.
  int Depth() const { return m_depth; }
  void SetDepth(int depth) { m_depth = depth; }

  // ---- Goal ----------------------------------------------------------------
  // Null when the joint's object has no goal role.
  CMarloIKGoal* Goal() const { return m_goal; }
  // Made once, for the joint's object, and kept.
  CMarloIKGoal& EnsureGoal();

  // ---- Role and free axes --------------------------------------------------
  // False for an object that is only a goal: the solver moves none of its
  // axes.
  bool IsJointRole() const { return m_jointRole; }
  void SetJointRole(bool joint) { m_jointRole = joint; }
  // True = the axis (0 x, 1 y, 2 z) is a free parameter of the solver.
  bool TranslationAxis(int axis) const { return m_translationAxis[axis]; }
  bool RotationAxis(int axis) const { return m_rotationAxis[axis]; }
  bool ScalingAxis(int axis) const { return m_scalingAxis[axis]; }
  void SetTranslationAxis(bool x, bool y, bool z);
  void SetRotationAxis(bool x, bool y, bool z);
  void SetScalingAxis(bool x, bool y, bool z);

  // ---- State at tick 0 when built (rotation in degrees) --------------------
  const XG_3dPoint& ReferenceTranslation() const { return m_referenceTranslation; }
  const XG_3dPoint& ReferenceRotation() const { return m_referenceRotation; }
  const XG_3dPoint& ReferenceScaling() const { return m_referenceScaling; }
  void SetReferences(const XG_3dPoint& translation, const XG_3dPoint& rotation,
                     const XG_3dPoint& scaling);

  // "joint_priority" of the object: the solver's level for this joint.
  int Priority() const { return m_priority; }
  void SetPriority(int priority) { m_priority = priority; }

 private:
  GUID m_objectId;
  CMarloIKGoal* m_goal = nullptr;
  CMarloIKJoint* m_parent = nullptr;
  XG_SimpleArray<CMarloIKJoint*> m_children;
  int m_childCursor = 0;
  int m_depth = 0;
  bool m_jointRole = true;
  bool m_translationAxis[3] = {true, true, true};
  bool m_rotationAxis[3] = {true, true, true};
  bool m_scalingAxis[3] = {true, true, true};
  XG_3dPoint m_referenceTranslation{0.0, 0.0, 0.0};
  XG_3dPoint m_referenceRotation{0.0, 0.0, 0.0};
  XG_3dPoint m_referenceScaling{1.0, 1.0, 1.0};
  int m_priority = 0;
};
