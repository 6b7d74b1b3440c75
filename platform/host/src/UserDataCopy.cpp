#include "UserDataCopy.h"

#include <XG_Group.h>
#include <XG_Layer.h>
#include <XG_Light.h>
#include <XG_Material.h>
#include <XG_UserData.h>
#include <XG_Viewport.h>
#include <XG_kmfView.h>

namespace HostCopy {

void CopyAllUserData(const XG_Object& source, XG_Object& target) {
  target.CopyUserData(source, XG_Object::UserDataCopy::All);
}

void AssignLayer(XG_Layer& target, const XG_Layer& source) {
  if (&target == &source) return;
  target = source;
  CopyAllUserData(source, target);
}

void AssignLight(XG_Light& target, const XG_Light& source) {
  if (&target == &source) return;
  target = source;
  CopyAllUserData(source, target);
}

void AssignMaterial(XG_Material& target, const XG_Material& source) {
  if (&target == &source) return;
  target = source;
  CopyAllUserData(source, target);
}

void AssignGroup(XG_Group& target, const XG_Group& source) {
  if (&target == &source) return;
  target = source;
  CopyAllUserData(source, target);
}

void AssignViewport(XG_Viewport& target, const XG_Viewport& source) {
  if (&target == &source) return;
  target = source;
  CopyAllUserData(source, target);
}

void AssignNamedView(XG_kmfView& target, const XG_kmfView& source) {
  if (&target == &source) return;
  target = source;
  CopyAllUserData(source.m_vp, target.m_vp);
}

}  // namespace HostCopy
