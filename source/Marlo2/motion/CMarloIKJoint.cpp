/*
 * Keeps the joint tree through raw owning pointers: children are appended, walked with one cursor
 * stored in the joint, and deleted with it, while the goal is made on first demand.
 */
#include "motion/CMarloIKJoint.h"

#include "motion/CMarloIKGoal.h"

CMarloIKJoint::CMarloIKJoint(const GUID& objectId) : m_objectId(objectId) {}

// A child does not take itself off its parent's list, so delete a tree from its root; otherwise
// the parent would delete that child again.
CMarloIKJoint::~CMarloIKJoint() {
  for (int i = 0; i < m_children.Count(); ++i) delete m_children[i];
  m_children.Empty();
  delete m_goal;
  m_goal = nullptr;
  m_parent = nullptr;
}

void* CMarloIKJoint::EVF(const wchar_t* functionName, void* data) {
  (void)functionName;
  (void)data;
  return nullptr;
}

void CMarloIKJoint::AppendChild(CMarloIKJoint* child) {
  if (child != nullptr) m_children.Append(child);
}

CMarloIKJoint* CMarloIKJoint::FirstChild() {
  m_childCursor = 0;
  return m_children.Count() > 0 ? m_children[0] : nullptr;
}

// Steps before it reads, so FirstChild must come first: with two children it gives index 1, then
// null until FirstChild restarts the walk.
CMarloIKJoint* CMarloIKJoint::NextChild() {
  ++m_childCursor;
  return m_childCursor < m_children.Count() ? m_children[m_childCursor] : nullptr;
}

CMarloIKGoal& CMarloIKJoint::EnsureGoal() {
  if (m_goal == nullptr) m_goal = new CMarloIKGoal(m_objectId);
  return *m_goal;
}

void CMarloIKJoint::SetTranslationAxis(bool x, bool y, bool z) {
  m_translationAxis[0] = x;
  m_translationAxis[1] = y;
  m_translationAxis[2] = z;
}

void CMarloIKJoint::SetRotationAxis(bool x, bool y, bool z) {
  m_rotationAxis[0] = x;
  m_rotationAxis[1] = y;
  m_rotationAxis[2] = z;
}

void CMarloIKJoint::SetScalingAxis(bool x, bool y, bool z) {
  m_scalingAxis[0] = x;
  m_scalingAxis[1] = y;
  m_scalingAxis[2] = z;
}

void CMarloIKJoint::SetReferences(const XG_3dPoint& translation, const XG_3dPoint& rotation,
                                  const XG_3dPoint& scaling) {
  m_referenceTranslation = translation;
  m_referenceRotation = rotation;
  m_referenceScaling = scaling;
}
