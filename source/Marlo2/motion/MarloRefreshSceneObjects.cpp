#include "motion/MarloRefreshSceneObjects.h"

#include <COrvexDoc.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexObject.h>
#include <XG_Geometry.h>
#include <XG_Xform.h>

#include <memory>
#include <vector>

#include "ZVKNumbers.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"
#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"
#include "model/CMarloEntityUserData.h"
#include "motion/CMarloCalculateXform.h"

namespace {

using namespace MarloStoredNames;

// A member carries the id of a document object, and handles share their
// wrapper by id: a handle made for the member could show the document
// object's data. The member's own stored data decides instead.
struct MemberAnimation {
  bool enabled = false;
  XG_Xform animationXform = XG_Xform::IdentityTransformation;
};

CMarloEntityUserData* EntityDataOf(const COrvexObject& object) {
  return CMarloEntityUserData::Cast(
      object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
}

// False when the object is not animated in the active set.
bool ReadMemberAnimation(const COrvexObject& member, MemberAnimation& animation) {
  const CZVK_XMLNode* set = CMarloEntityUserData::ActiveAnimationNode(member);
  if (set == nullptr) return false;
  const CZVK_XMLNode* properties = set->GetNamedChild(kProperties);
  // As the settings read them: enabled unless stored otherwise, no animation
  // transform without one.
  const CZVKVariant* enabled =
      ElementText(properties != nullptr ? properties->GetNamedChild(kEnabled) : nullptr);
  animation.enabled = enabled == nullptr || enabled->AsBool();
  const CZVKVariant* xform =
      ElementText(properties != nullptr ? properties->GetNamedChild(kAnimationXform) : nullptr);
  double values[16];
  if (xform != nullptr && xform->GetMatrix(values)) animation.animationXform = XG_Xform(values);
  return true;
}

// A copy of the member moved to its pose at the tick; null when the member
// stays as it is.
std::unique_ptr<COrvexObject> PosedMember(const COrvexObject& member, double tick) {
  MemberAnimation animation;
  if (!ReadMemberAnimation(member, animation) || !animation.enabled) return nullptr;

  XG_Xform pose = XG_Xform::IdentityTransformation;
  {
    CMarloCalculateXform evaluator(member.ModelObjectId(), true, false);
    if (!evaluator.Calculate(tick, pose)) return nullptr;
  }
  const XG_Xform& a = animation.animationXform;
  if (XformsEqualWithinTolerance(pose, a)) return nullptr;
  bool inverted = false;
  const XG_Xform inverse = a.Inverse(&inverted);
  // A transform that cannot be undone would scatter the geometry.
  if (!inverted) return nullptr;
  const XG_Xform move = pose * inverse;

  // Copied only once it moves. Every user data comes along, not only what
  // copies take: the copy replaces the member for good.
  std::unique_ptr<COrvexObject> duplicate(member.DuplicateWithAllUserData());
  CMarloEntityUserData* data = duplicate != nullptr ? EntityDataOf(*duplicate) : nullptr;
  if (data == nullptr || duplicate->ModifiableGeometry() == nullptr ||
      !duplicate->ModifiableGeometry()->Transform(move)) {
    return nullptr;
  }
  // Marked as moved by the animation, the data takes the move into its
  // stored transforms, so that they describe the posed geometry.
  data->SetForceTransform(true);
  data->Transform(move);
  data->SetForceTransform(false);
  return duplicate;
}

}  // namespace

void RefreshSceneObjects(COrvexDoc& doc, const XG_SimpleArray<GUID>& blockDefinitionIds,
                         double tick) {
  // The posed members replace the definition's geometry, which the entity
  // event watcher would take for the user's edits.
  const CMarloEntityEventWatcherTempSwitch watcherOff;
  COrvexInstanceDefinitionTable& table = doc.InstanceDefinitionTable();
  for (int i = 0; i < blockDefinitionIds.Count(); ++i) {
    const int index = table.FindInstanceDefinition(blockDefinitionIds[i], true);
    const COrvexInstanceDefinition* definition = table[index];
    if (definition == nullptr) continue;
    XG_SimpleArray<const COrvexObject*> members;
    definition->GetObjects(members);
    // The definition copies the list it is given; the posed copies go after.
    std::vector<std::unique_ptr<COrvexObject>> posed;
    for (int m = 0; m < members.Count(); ++m) {
      if (members[m] == nullptr) continue;
      std::unique_ptr<COrvexObject> duplicate = PosedMember(*members[m], tick);
      if (duplicate == nullptr) continue;
      members[m] = duplicate.get();
      posed.push_back(std::move(duplicate));
    }
    if (!posed.empty()) table.ModifyInstanceDefinitionGeometry(index, members, false);
  }
}
