#include "shell/CMarloMoveEntityHandler.h"
#include "shared/CMarloUndoRecordScope.h"

#include <COrvexApp.h>
#include <COrvexObjectIterator.h>
#include <COrvexPointObject.h>
#include <XG_Curve.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloParentChildTree.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloPlainTransformRecord.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

// A constraint weight when no keyframe holds one yet.
constexpr int kFullWeight = 100;
// The core's text naming the proxy drag's undo record.
constexpr int kRefreshUndoText = 601;

XG_Xform TranslationTo(const XG_3dPoint& point) {
  XG_Xform xform;
  xform.Translation(point - XG_3dPoint(0.0, 0.0, 0.0));
  return xform;
}

// The path constraints follow the pivot along their curve; constraints to a
// target's pivot have no parameter to follow.
bool HasCurveParameter(const GUID& constraintType) {
  return constraintType != kMarloConstraintToPivot && constraintType != kMarloConstraintLookAt;
}

}  // namespace

CMarloMoveEntityHandler::CMarloMoveEntityHandler() { Reset(); }

CMarloMoveEntityHandler::~CMarloMoveEntityHandler() { Reset(); }

void CMarloMoveEntityHandler::Reset() {
  m_mode = kNoMode;
  m_moveVector = XG_3dVector(0.0, 0.0, 0.0);
  m_smartDragList.Empty();
  for (int i = 0; i < m_proxyRecords.Count(); ++i) delete m_proxyRecords[i];
  m_proxyRecords.Empty();
}

void CMarloMoveEntityHandler::Classify(COrvexDoc& doc) {
  Reset();
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
  if (settings == nullptr || !settings->AnimateMode()) {
    m_mode = kNotAnimating;
    return;
  }

  XG_SimpleArray<const COrvexObject*> animated;
  XG_SimpleArray<const COrvexObject*> unanimated;
  COrvexObjectIterator it(doc);
  it.IncludeLights();
  it.EnableSelectedFilter();
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    const Marlo2SDK::CMarloSmartObject entity(object);
    (entity.IsAnimated() ? animated : unanimated).Append(object);
  }

  const int selected = animated.Count() + unanimated.Count();
  if (selected == 0) {
    m_mode = kKeyUnselected;
  } else if (selected == 1) {
    m_mode = kKeyEach;
  } else if (animated.Count() > 0) {
    m_mode = settings->UseSmartObjectDragging() ? kSmartDrag : kKeyEach;
  } else {
    m_mode = settings->UseProxyForObjectAnimation() ? kProxy : kKeyEach;
  }
  if (m_mode != kSmartDrag) return;

  CMarloParentChildTree tree;
  tree.ReduceSelection(animated, m_smartDragList);
  if (m_smartDragList.Count() == 0) {
    m_mode = kKeyEach;
    return;
  }
  for (int i = 0; i < unanimated.Count(); ++i)
    m_smartDragList.Append(unanimated[i]->ModelObjectId());
}

void CMarloMoveEntityHandler::OnMoved(Marlo2SDK::CMarloEntity& entity, COrvexDoc& doc,
                                      const COrvexObject& before, const COrvexObject& after) {
  if (m_moveVector.IsZero()) {
    m_moveVector = after.TightBoundingBox().Center() - before.TightBoundingBox().Center();
  }
  switch (m_mode) {
    case kNotAnimating:
      return;
    case kProxy:
      RecordProxyData(doc, before, after);
      return;
    case kSmartDrag:
      if (TakeFromList(doc, before, after)) KeyMove(entity, doc, before, after);
      return;
    default:
      KeyMove(entity, doc, before, after);
  }
}

void CMarloMoveEntityHandler::KeyMove(Marlo2SDK::CMarloEntity& entity, COrvexDoc& doc,
                                      const COrvexObject& before, const COrvexObject& after) {
  auto* solid = dynamic_cast<Marlo2SDK::CMarloSolidEntity*>(&entity);
  if (solid == nullptr) return;
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
  if (settings == nullptr) return;
  const int tick = settings->CurrentTick();
  XG_3dVector v = m_moveVector;
  // The host may already have carried the stored pivot along with the
  // object (and its data with it), so the moved pivot is taken from where it
  // stood before; read before the keys below commit a copy of the data.
  XG_Xform pivotFrame;
  const XG_3dPoint pivotBefore =
      CMarloEntityUserData::StoredObjectXformBeforeMove(before, after, pivotFrame)
          ? pivotFrame * XG_3dPoint(0.0, 0.0, 0.0)
          : before.TightBoundingBox().Center();

  if (!entity.IsAnimated()) {
    if (!entity.Animate()) return;
    Marlo2SDK::IMarloObjectProperties* properties = solid->ObjectProperties();
    if (properties == nullptr) return;
    // The rest pose is where the entity stood before the move. The object
    // transform is the pivot where the entity's geometry stands now and the
    // animation transform carries the geometry there from the rest pose, so
    // that posing it at this tick leaves it in place and tick 0 shows it
    // unmoved. The host has already moved the geometry of a moved object or
    // light (after is the entity itself); a proxy still stands at the start.
    const XG_Xform b = TranslationTo(before.TightBoundingBox().Center());
    const XG_Xform now = after.ModelObjectId() == entity.EntityId()
                             ? TranslationTo(after.TightBoundingBox().Center())
                             : b;
    properties->SetAnimationXform(now * b.Inverse());
    properties->SetObjectXform(now);
  }

  // The translation key is in the parent's frame.
  if (Marlo2SDK::IMarloObjectProperties* properties = solid->ObjectProperties()) {
    const GUID parentId = properties->ParentUuid();
    if (parentId != GUID() && LookupLiveObject(doc, parentId) != nullptr) {
      Marlo2SDK::CMarloSmartObject parent(parentId);
      Marlo2SDK::IMarloObjectProperties* parentProperties =
          parent.IsAnimated() ? parent.ObjectProperties() : nullptr;
      if (parentProperties != nullptr) v = parentProperties->InverseAnimationXform() * v;
    }
  }

  XG_3dVector w(0.0, 0.0, 0.0);
  if (Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes()) {
    bool ok = false;
    const XG_3dVector tweened = keyframes->TweenedValue(tick, Ids::Translation).AsVector3d(&ok);
    if (ok) w = tweened;
  }
  entity.SetParameter(Ids::Translation, tick, CQvVukVariant(v + w), true);

  KeyCurveParameters(*solid, doc, tick, pivotBefore + m_moveVector);
}

void CMarloMoveEntityHandler::KeyCurveParameters(Marlo2SDK::CMarloSolidEntity& entity,
                                                 COrvexDoc& doc, int tick,
                                                 const XG_3dPoint& pivot) {
  Marlo2SDK::IMarloObjectConstraints* constraints = entity.ObjectConstraints();
  Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
  if (constraints == nullptr || keyframes == nullptr || constraints->ConstraintCount() == 0) return;

  constraints->ResetConstraintEnumerator();
  while (Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint()) {
    if (!HasCurveParameter(constraint->Type())) continue;
    const COrvexObject* target = LookupLiveObject(doc, constraint->Target());
    if (target == nullptr || XG_Curve::Cast(target->Geometry()) == nullptr) continue;
    const GUID constraintId = constraint->Id();
    int weight = kFullWeight;
    double param = 0.0;
    entity.TweenedConstraint(tick, constraintId, weight, param);
    Marlo2SDK::IMarloKeyframe* keyframe = keyframes->AddKeyframe(tick);
    if (keyframe == nullptr) continue;
    Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
        keyframe->ConstraintParameter(constraintId);
    if (parameter == nullptr) parameter = keyframe->AddConstraintParameter(constraintId);
    if (parameter == nullptr) continue;
    parameter->SetParam(CurveLengthFractionAtPoint(target, pivot, false));
    parameter->SetWeight(weight);
  }
}

bool CMarloMoveEntityHandler::RecordProxyData(COrvexDoc&, const COrvexObject& before,
                                              const COrvexObject& after) {
  auto* record = new CDataProxy;
  record->before = before.TightBoundingBox();
  record->after = after.TightBoundingBox();
  record->id = after.ModelObjectId();
  m_proxyRecords.Append(record);
  return true;
}

bool CMarloMoveEntityHandler::TakeFromList(COrvexDoc&, const COrvexObject&,
                                           const COrvexObject& after) {
  const GUID id = after.ModelObjectId();
  for (int i = 0; i < m_smartDragList.Count(); ++i) {
    if (m_smartDragList[i] != id) continue;
    m_smartDragList.Remove(i);
    return true;
  }
  return false;
}

void CMarloMoveEntityHandler::CreateProxy() {
  if (m_proxyRecords.Count() == 0) return;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;

  constexpr double kMax = std::numeric_limits<double>::max();
  // The unions start inside out, so that the first record sets them.
  XG_BoundingBox before;
  before.m_min = XG_3dPoint(kMax, kMax, kMax);
  before.m_max = XG_3dPoint(-kMax, -kMax, -kMax);
  XG_BoundingBox after = before;
  XG_SimpleArray<GUID> ids;
  for (int i = 0; i < m_proxyRecords.Count(); ++i) {
    const CDataProxy& record = *m_proxyRecords[i];
    for (int axis = 0; axis < 3; ++axis) {
      before.m_min[axis] = std::min(before.m_min[axis], record.before.m_min[axis]);
      before.m_max[axis] = std::max(before.m_max[axis], record.before.m_max[axis]);
      after.m_min[axis] = std::min(after.m_min[axis], record.after.m_min[axis]);
      after.m_max[axis] = std::max(after.m_max[axis], record.after.m_max[axis]);
    }
    ids.Append(record.id);
  }

  // The proxy, its keys and its children are one undo step with the refresh
  // that places them.
  const CMarloUndoRecordScope record(*doc, kRefreshUndoText);
  const COrvexPointObject moved(after.Center());
  auto* proxy = new COrvexPointObject(before.Center());
  Marlo2SDK::CMarloDocument document;
  proxy->ModifiableAttributes().SetName(document.NextProxyName());
  if (doc->AddObject(proxy)) {
    Marlo2SDK::CMarloSmartObject entity(proxy);
    KeyMove(entity, *doc, *proxy, moved);
    entity.AddChildren(ids, false);
  }
  document.RefreshScene();
}

void CMarloMoveEntityHandler::KeyRemaining() {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // Keying may not change the list, but it is copied so that it cannot.
  XG_SimpleArray<GUID> remaining = m_smartDragList;
  for (int i = 0; i < remaining.Count(); ++i) {
    const COrvexObject* object = LookupLiveObject(*doc, remaining[i]);
    if (object == nullptr) continue;
    Marlo2SDK::CMarloSmartObject entity(object);
    KeyMove(entity, *doc, *object, *object);
  }
}
