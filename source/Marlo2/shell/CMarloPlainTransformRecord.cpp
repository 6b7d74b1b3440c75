#include "shell/CMarloPlainTransformRecord.h"
#include "shared/MarloHostLookups.h"

#include <COrvexApp.h>

#include <algorithm>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "shared/CMarloUndoRecordScope.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloGeneralSettingsTempSwitch.h"
#include "motion/CMarloMorphing.h"

namespace {

// Undo record of what the product changes after a host command.
constexpr int kRefreshUndoText = 601;

}  // namespace

void CMarloPlainTransformRecord::Reset() {
  m_firstObject = true;
  m_objectIds.Empty();
  m_firstObjectId = GUID();
  m_startXform = XG_Xform::IdentityTransformation;
}

void CMarloPlainTransformRecord::AddObject(const COrvexObject& before, const COrvexObject& after) {
  if (m_firstObject) {
    const Marlo2SDK::CMarloSmartObject entity(&after);
    if (!entity.IsAnimated()) return;
    // The host may already have carried the stored transform along with the
    // object (and its data with it); the start is what the object held before.
    if (!CMarloEntityUserData::StoredObjectXformBeforeMove(before, after, m_startXform)) return;
    m_firstObjectId = after.ModelObjectId();
    m_firstObject = false;
  }
  m_objectIds.Append(after.ModelObjectId());
}

void CMarloPlainTransformRecord::Apply(COrvexDoc& doc) {
  if (m_firstObject) return;
  const COrvexObject* first = LookupLiveObject(doc, m_firstObjectId);
  if (first == nullptr) return;
  // Undone apart from the command, but undone: otherwise the children would
  // stay where they followed to when the command is undone.
  const CMarloUndoRecordScope record(doc, kRefreshUndoText);
  XG_Xform change;
  {
    Marlo2SDK::CMarloSmartObject entity(first);
    Marlo2SDK::IMarloObjectProperties* properties = entity.ObjectProperties();
    if (!entity.IsAnimated() || properties == nullptr) return;
    bool inverted = false;
    const XG_Xform inverseStart = m_startXform.Inverse(&inverted);
    if (!inverted) return;
    change = properties->ObjectXform() * inverseStart;
    TransformMorphKeyframes(first, entity, change);
  }
  // What the command moved itself is not carried again, even when it is
  // the child of another object it moved.
  std::vector<GUID> placed(m_objectIds.Array(), m_objectIds.Array() + m_objectIds.Count());
  for (int i = 0; i < m_objectIds.Count(); ++i) {
    if (const COrvexObject* object = LookupLiveObject(doc, m_objectIds[i])) {
      CarryChildren(doc, *object, change, placed);
    }
  }
}

void CMarloPlainTransformRecord::MoveChildren(COrvexDoc& doc, const COrvexObject& object,
                                              const XG_Xform& xform) {
  std::vector<GUID> placed{object.ModelObjectId()};
  CarryChildren(doc, object, xform, placed);
}

void CMarloPlainTransformRecord::CarryChildren(COrvexDoc& doc, const COrvexObject& object,
                                               const XG_Xform& xform, std::vector<GUID>& placed) {
  const GUID objectId = object.ModelObjectId();
  {
    const Marlo2SDK::CMarloSmartObject entity(&object);
    if (!entity.IsAnimated()) return;
  }
  XG_SimpleArray<GUID> animated;
  Marlo2SDK::CMarloDocument document;
  document.AnimatedEntities(Marlo2SDK::CMarloEntity::Object, animated);
  for (int i = 0; i < animated.Count(); ++i) {
    // Parent links that loop lead back to an object placed already.
    if (std::find(placed.begin(), placed.end(), animated[i]) != placed.end()) continue;
    const COrvexObject* child = LookupLiveObject(doc, animated[i]);
    if (child == nullptr || child->IsSelected()) continue;
    {
      Marlo2SDK::CMarloSmartObject entity(child);
      Marlo2SDK::IMarloObjectProperties* properties = entity.ObjectProperties();
      if (properties == nullptr || properties->ParentUuid() != objectId) continue;
    }
    placed.push_back(animated[i]);
    CarryChildren(doc, *child, xform, placed);
    // The host would otherwise carry the child's own children along as well.
    CMarloGeneralSettingsTempSwitch childrenStayPut;
    doc.TransformObject(child, xform, true, false, false);
  }
}
