/*
 * Copies or hands over the user data attached to objects. The Assign functions let the type's own
 * assignment run first, then have CopyAllUserData settle the attachments. CompleteUserData and
 * MoveUserData instead detach and attach item by item, deleting an item that the target does not
 * accept.
 */
#include "UserDataCopy.h"

#include <XG_Group.h>
#include <XG_Layer.h>
#include <XG_Light.h>
#include <XG_Material.h>
#include <XG_UserData.h>
#include <XG_Viewport.h>
#include <XG_kmfView.h>

#include <memory>
#include <vector>

namespace HostCopy {

void CopyAllUserData(const XG_Object& source, XG_Object& target) {
  target.CopyUserData(source, XG_Object::UserDataCopy::All);
}

void CompleteUserData(const XG_Object& source, XG_Object& target) {
  if (&source == &target) return;
  // Ids are unique on an owner: each copy the target holds is found again by
  // the id of the item it was made from.
  std::vector<std::unique_ptr<XG_UserData>> copies;
  // Emptying the target lets the loop below rebuild it in source's order: with A, B, C on source
  // and A, C here, A is reused, B duplicated, C reused.
  while (XG_UserData* u = target.FirstUserData()) {
    target.DetachUserData(u);
    copies.emplace_back(u);
  }
  for (const XG_UserData* u = source.FirstUserData(); u != nullptr; u = u->Next()) {
    std::unique_ptr<XG_UserData> copy;
    for (auto& made : copies) {
      if (made && made->UserDataId() == u->UserDataId()) {
        copy = std::move(made);
        break;
      }
    }
    // A duplicate that is null or not user data is skipped, and that item stays missing from
    // target.
    if (!copy) {
      std::unique_ptr<XG_Object> duplicate(u->DuplicateObject());
      if (XG_UserData::Cast(duplicate.get()) == nullptr) continue;
      copy.reset(static_cast<XG_UserData*>(duplicate.release()));
    }
    // Ownership passes only on success; copies left unattached or unmatched die with their
    // unique_ptr.
    if (target.AttachUserData(copy.get())) copy.release();
  }
}

void MoveUserData(XG_Object& source, XG_Object& target) {
  // Without this, the purge would destroy the very items to be moved.
  if (&source == &target) return;
  target.PurgeUserData();
  while (XG_UserData* u = source.FirstUserData()) {
    source.DetachUserData(u);
    if (!target.AttachUserData(u)) delete u;
  }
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
  // The user data carried here is that of the viewport member.
  CopyAllUserData(source.m_vp, target.m_vp);
}

}  // namespace HostCopy
