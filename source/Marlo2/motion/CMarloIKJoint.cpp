#include "motion/CMarloIKJoint.h"

#include "motion/CMarloIKGoal.h"

namespace {

void Assign(bool (&flags)[3], bool x, bool y, bool z) {
  flags[0] = x;
  flags[1] = y;
  flags[2] = z;
}

}  // namespace

CMarloIKJoint::CMarloIKJoint(const GUID& objectId) : m_objectId(objectId) {}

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

CMarloIKJoint* CMarloIKJoint::NextChild() {
  ++m_childCursor;
  return m_childCursor < m_children.Count() ? m_children[m_childCursor] : nullptr;
}

CMarloIKGoal& CMarloIKJoint::EnsureGoal() {
  if (m_goal == nullptr) m_goal = new CMarloIKGoal(m_objectId);
  return *m_goal;
}

void CMarloIKJoint::SetTranslationAxis(bool x, bool y, bool z) { Assign(m_translationAxis, x, y, z); }

void CMarloIKJoint::SetRotationAxis(bool x, bool y, bool z) { Assign(m_rotationAxis, x, y, z); }

void CMarloIKJoint::SetScalingAxis(bool x, bool y, bool z) { Assign(m_scalingAxis, x, y, z); }

void CMarloIKJoint::SetReferences(const XG_3dPoint& translation, const XG_3dPoint& rotation,
                                  const XG_3dPoint& scaling) {
  m_referenceTranslation = translation;
  m_referenceRotation = rotation;
  m_referenceScaling = scaling;
}
