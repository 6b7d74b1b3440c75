#pragma once

// A parent link written into an object's stored data for the document's
// active set, as a model file may hold it: past the setter, which refuses a
// link that closes a loop. The object must be animated in that set.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_Object.h>

#include <memory>

#include "model/CMarloEntityUserData.h"
#include "model/MarloDocumentState.h"

namespace marlo_testing {

inline void StoreParentLink(COrvexDoc& doc, const GUID& childId, const GUID& parentId) {
  const COrvexObject* child = doc.LookupObject(childId);
  ASSERT_NE(nullptr, child);
  const CMarloEntityUserData* held = CMarloEntityUserData::Cast(
      child->Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
  ASSERT_NE(nullptr, held);
  auto data = std::make_unique<CMarloEntityUserData>(*held);
  CZVK_XMLNode* animation = data->FindAnimation(MarloActiveAnimationId());
  ASSERT_NE(nullptr, animation);
  animation->NodeAtPath(L"properties/parent_uuid", true)
      ->GetDefaultProperty()
      ->SetValue(CZVKVariant(parentId));

  COrvexObjectAttributes attributes = child->Attributes();
  attributes.CopyUserData(child->Attributes(), XG_Object::UserDataCopy::All);
  if (XG_UserData* old = attributes.GetUserData(CMarloEntityUserData::kUserDataId)) {
    attributes.DetachUserData(old);
    delete old;
  }
  ASSERT_TRUE(attributes.AttachUserData(data.release()));
  ASSERT_TRUE(doc.ModifyObjectAttributes(child, attributes));
}

// The parent the object's stored data names for the active set; nil when
// none (or the object is not animated there).
inline GUID StoredParent(const COrvexDoc& doc, const GUID& childId) {
  const COrvexObject* child = doc.LookupObject(childId);
  const CZVK_XMLNode* animation =
      child != nullptr ? CMarloEntityUserData::ActiveAnimationNode(*child) : nullptr;
  return animation != nullptr ? CMarloEntityUserData::StoredParentUuid(*animation) : GUID();
}

}  // namespace marlo_testing
