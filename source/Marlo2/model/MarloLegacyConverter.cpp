/*
 * Carries animation data of an older engine into the current model, in the order objects, document
 * settings, views, as the flags ask. Object records sit as user data on each object's geometry,
 * while settings and views come from one document block that the entry point deletes at the end.
 * For objects and views alike, constraints are made before the keyframe values, and both passes
 * address keyframes by tick. An object's record is detached only after everything has been read
 * from it. Shared helpers hold ticks within int and rescale the tweening numbers.
 */
#include "model/MarloLegacyConverter.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLight.h>
#include <COrvexObject.h>
#include <COrvexObjectIterator.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_3dVector.h>
#include <XG_Light.h>
#include <XG_Material.h>
#include <XG_SimpleArray.h>
#include <XG_wString.h>

#include <climits>
#include <cmath>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CMarloView.h"
#include "CQvVukColor.h"
#include "CQvVukVariant.h"
#include "IMarloAnimationProperties.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "IMarloViewConstraint.h"
#include "IMarloViewConstraints.h"
#include "IMarloViewProperties.h"
#include "QvRcmInternalPropertyIds.h"
#include "base/LocalizedStrings.h"
#include "keyframes/CPyxoData.h"
#include "keyframes/CPyxoDocumentData.h"
#include "keyframes/CPyxoKeyframeGroup.h"
#include "keyframes/CPyxoViewportData.h"
#include "keyframes/CPyxoViewportKeyframe.h"
#include "keyframes/CPyxoViewportUserData.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "model/CMarloWrapperCommitScope.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using Marlo2SDK::IMarloKeyframeParameterTweening;
using Marlo2SDK::IMarloKeyframes;
namespace PropertyIds = Marlo2SDK::MarloPropertyIds;

// The undo record of the document settings.
constexpr int kConvertUndoText = 2100;
// Kochanek-Bartels spline: the older engine tweened every value so.
constexpr int kKbSplineTangent = 3;

// ---- Numbers of the older data in the current model's forms

// A tick of the older data: truncated towards zero and held within int.
// False for a value that names no tick.
bool LegacyTick(double value, int& tick) {
  // NaN has to be turned away here: it fails both comparisons below and would reach the cast,
  // whose result is then undefined.
  if (!std::isfinite(value)) return false;
  const double whole = std::trunc(value);
  // The limits are compared as doubles before the cast, because casting a double outside the range
  // of int is undefined. So 12.9 gives 12, -3.7 gives -3 and 3e9 gives INT_MAX.
  if (whole >= static_cast<double>(INT_MAX)) {
    tick = INT_MAX;
  } else if (whole <= static_cast<double>(INT_MIN)) {
    tick = INT_MIN;
  } else {
    tick = static_cast<int>(whole);
  }
  return true;
}

// Unsigned ticks and counts of the older data, held within int.
int LegacyCount(ULONG value) {
  // A plain cast would turn large values negative: 4294967295 becomes 2147483647 here instead of
  // -1.
  return value > static_cast<ULONG>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// ---- Tweening

struct LegacyTweening {
  // One set of numbers stands for both sides of a key: the older data does not tell incoming from
  // outgoing tension, bias or continuity.
  double tension;
  double bias;
  double continuity;
  // The two eases are either 0.0 or 1.0, since the older data holds only a flag for each.
  double easeIn;
  double easeOut;
};

// Smoothness, bias and continuity are whole numbers on a scale of 100.
LegacyTweening TweeningOf(const CPyxoKeyframeTweening& keyframe) {
  // Smoothness runs against tension: 100 gives tension 0.0, 25 gives 0.75 and 0 gives 1.0. Bias
  // and continuity keep their direction, so -50 gives -0.5. Dividing by 100.0 rather than 100
  // keeps the fraction of whole numbers.
  return LegacyTweening{1.0 - keyframe.GetSmoothness() / 100.0, keyframe.GetBias() / 100.0,
                        keyframe.GetContinuity() / 100.0, keyframe.GetEaseInFlag() != 0 ? 1.0 : 0.0,
                        keyframe.GetEaseOutFlag() != 0 ? 1.0 : 0.0};
}

// A point is tweened twice over, in the shape of its path and in its travel along that path; the
// older engine had one set of numbers, which goes to both. Null is accepted, so callers can pass
// the result of a dynamic_cast straight in.
void SetLegacyPointTweening(IMarloKeyframeParameter3DPointTweening* tweening,
                            const LegacyTweening& t) {
  if (tweening == nullptr) return;
  // Input and output receive the same three values below, so the match flag agrees with what is
  // stored.
  tweening->SetMatchCurvePathInputOutput(true);
  tweening->SetIncomingCurvePathTangentType(kKbSplineTangent);
  tweening->SetCurvePathInputTension(t.tension);
  tweening->SetCurvePathInputBias(t.bias);
  tweening->SetCurvePathInputContinuity(t.continuity);
  tweening->SetOutgoingCurvePathTangentType(kKbSplineTangent);
  tweening->SetCurvePathOutputTension(t.tension);
  tweening->SetCurvePathOutputBias(t.bias);
  tweening->SetCurvePathOutputContinuity(t.continuity);
  tweening->SetMatchTravelInputOutput(true);
  // Ease in and ease out come from two separate flags and may differ, for example 1.0 in and 0.0
  // out, so these sides must not be tied together.
  tweening->SetMatchTravelEaseInOut(false);
  tweening->SetIncomingTravelTangentType(kKbSplineTangent);
  tweening->SetTravelInputTension(t.tension);
  tweening->SetTravelInputBias(t.bias);
  tweening->SetTravelInputContinuity(t.continuity);
  tweening->SetTravelEaseIn(t.easeIn);
  tweening->SetOutgoingTravelTangentType(kKbSplineTangent);
  tweening->SetTravelOutputTension(t.tension);
  tweening->SetTravelOutputBias(t.bias);
  tweening->SetTravelOutputContinuity(t.continuity);
  tweening->SetTravelEaseOut(t.easeOut);
}

// The counterpart for single numbers: there is one curve over time and no path in space, so each
// value is written once for each side. Null is accepted here as well.
void SetLegacyRealTweening(IMarloKeyframeParameterRealNumberTweening* tweening,
                           const LegacyTweening& t) {
  if (tweening == nullptr) return;
  tweening->SetMatchInputOutput(true);
  // Matching stays off for the eases alone, as their two flags are independent.
  tweening->SetMatchEaseInOut(false);
  tweening->SetIncomingTangentType(kKbSplineTangent);
  tweening->SetInputTension(t.tension);
  tweening->SetInputBias(t.bias);
  tweening->SetInputContinuity(t.continuity);
  tweening->SetEaseIn(t.easeIn);
  tweening->SetOutgoingTangentType(kKbSplineTangent);
  tweening->SetOutputTension(t.tension);
  tweening->SetOutputBias(t.bias);
  tweening->SetOutputContinuity(t.continuity);
  tweening->SetEaseOut(t.easeOut);
}

// The tweening the parameter's kind takes; nothing for a parameter that is
// not tweened.
void SetLegacyTweening(IMarloKeyframeParameter& parameter, const LegacyTweening& t) {
  IMarloKeyframeParameterTweening* tweening = parameter.Tweening();
  if (tweening == nullptr) return;
  // The reported type picks the interface to ask for. Should the object not implement it, the cast
  // gives null, the setter returns at once and the parameter keeps the tweening it had.
  if (tweening->TweeningType() == IMarloKeyframeParameterTweening::RealNumber) {
    SetLegacyRealTweening(dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(tweening), t);
  } else {
    SetLegacyPointTweening(dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(tweening), t);
  }
}

// Adds the parameter with its value and tweening; a parameter the keyframe
// refuses is passed over.
IMarloKeyframeParameter* AddLegacyParameter(IMarloKeyframe& keyframe, const GUID& propertyId,
                                            const CQvVukVariant& value, const LegacyTweening& t) {
  IMarloKeyframeParameter* parameter = keyframe.AddParameter(propertyId);
  if (parameter == nullptr) return nullptr;
  parameter->SetValue(value);
  SetLegacyTweening(*parameter, t);
  return parameter;
}

// The keyframe at the group's tick; null for a group whose position names
// no tick.
IMarloKeyframe* KeyframeOfGroup(IMarloKeyframes& keyframes, const CPyxoKeyframeGroup& group) {
  int tick = 0;
  if (!LegacyTick(group.ReturnSliderPosition(), tick)) return nullptr;
  // Positions that differ only in their fraction meet at one tick: groups at 10.2 and 10.6 both
  // ask for the keyframe at tick 10.
  return keyframes.AddKeyframe(tick);
}

// ---- Objects

// The constraint type of an older object record's kind; null for kinds the
// current model has no type for.
const GUID* ObjectConstraintType(char kind) {
  // A null answer makes the caller drop the record together with the weights that the keyframes
  // hold for it. The pointers refer to shared constants, so nobody frees them.
  switch (kind) {
    case 2:
      return &kMarloConstraintLookAlong;
    case 5:
      return &kMarloConstraintToPath;
    case 6:
      return &kMarloConstraintLookAt;
    case 7:
      return &kMarloConstraintToPivot;
    default:
      return nullptr;
  }
}

// Makes one current constraint for each older record with a known kind, then walks all keyframe
// groups to write that constraint's weight and parameter at each tick. The groups are therefore
// walked once per constraint. The record cannot be const, because walking its groups moves a
// position kept inside it.
void ConvertLegacyObjectConstraints(CMarloSmartObject& object, CPyxoData& record) {
  Marlo2SDK::IMarloObjectConstraints* constraints = object.ObjectConstraints();
  IMarloKeyframes* keyframes = object.Keyframes();
  if (constraints == nullptr || keyframes == nullptr) return;
  // The keyframes' records go by the index of the object's record, kinds
  // passed over included.
  for (int i = 0; i < record.ConstraintRecordCount(); ++i) {
    // With records of kinds 2, 3 and 5, the middle one is passed over, yet the last is still read
    // from the keyframes at index 2, although it becomes only the second constraint made.
    GUID target{};
    char kind = 0;
    if (!record.ConstraintRecord(i, target, kind)) continue;
    const GUID* type = ObjectConstraintType(kind);
    if (type == nullptr) continue;
    Marlo2SDK::IMarloConstraint* constraint = constraints->AddConstraint(target, *type);
    if (constraint == nullptr) continue;
    // Keyframe parameters name their constraint by this id and not by the index i, so the
    // constraint must exist before a weight can be written for it.
    const GUID id = constraint->Id();

    // The walk's position lives in the record and stands at the end after each full pass. Without
    // this reset the second constraint would find no groups and get no weights.
    record.SetGroupEnumerationPosition(0);
    while (const CPyxoKeyframeGroup* group = record.NextKeyframeGroup()) {
      IMarloKeyframe* keyframe = KeyframeOfGroup(*keyframes, *group);
      const CPyxoPositionKeyframe* position = group->PositionKeyframe();
      // The older constraint values are stored on the position keyframe, so a group that holds,
      // say, only a rotation has none to give.
      if (keyframe == nullptr || position == nullptr) continue;
      char weight = 0;
      double parameter = 0.0;
      if (!position->ConstraintRecord(i, weight, parameter)) continue;
      Marlo2SDK::IMarloKeyframeConstraintParameter* value = keyframe->AddConstraintParameter(id);
      if (value == nullptr) continue;
      // The older keyframe record yields just a weight and a parameter; that it exists at this
      // tick is what counts as enabled.
      value->SetEnabled(true);
      value->SetParam(parameter);
      value->SetWeight(weight);
    }
  }
}

// Has to run after the constraints were converted, because their number decides below whether the
// constraint transform is stored. The other values go over one by one, with the older numeric
// flags turned into bool by comparing with 0.
void ConvertLegacyObjectProperties(CMarloSmartObject& object, const CPyxoData& record) {
  Marlo2SDK::IMarloObjectProperties* properties = object.ObjectProperties();
  if (properties == nullptr) return;
  properties->SetEnabled(record.Enabled());
  // Older data is a file: a loop it holds is kept, as in a current one.
  if (auto* stored = dynamic_cast<CMarloObjectProperties*>(properties)) {
    stored->SetParentUuidAsRead(record.ParentId());
  }
  properties->SetObjectXform(record.ObjectTransform());
  properties->SetAnimationXform(record.AnimationTransform());
  // An identity transform without constraints is what every older record
  // carried by default: the current model keeps none then.
  const Marlo2SDK::IMarloObjectConstraints* constraints = object.ObjectConstraints();
  // Either condition is enough. A constrained object keeps its transform even when that is the
  // identity, while an unconstrained one keeps it only when it differs, judged with a tolerance of
  // 0.
  const bool constrained = constraints != nullptr && constraints->ConstraintCount() > 0;
  if (constrained || !record.ConstraintTransform().IsIdentity(0.0)) {
    if (auto* stored = dynamic_cast<CMarloObjectProperties*>(properties)) {
      stored->SetConstraintXform(record.ConstraintTransform());
    }
  }
  properties->SetRotationOrder(record.RotationOrder());
  properties->SetLoopEnabled(record.LoopEnabled() != 0);
  properties->SetLoopStartTick(LegacyCount(record.LoopStartTick()));
  properties->SetLoopStopTick(LegacyCount(record.LoopStopTick()));
  properties->SetLoops(LegacyCount(record.Loops()));
  properties->SetShowPivot(record.ShowPivot());
  properties->SetLockedToPivot(record.LockedToPivot());
  properties->SetShowPivotPath(record.ShowPivotPath());
  properties->SetShowPivotPathPoints(record.ShowPivotPathPoints());
  properties->SetInheritedFromParent(record.InheritedFromParent() != 0);
  properties->SetActsOnChildsPivot(record.ActsOnChildsPivot() != 0);
  properties->SetControlsMotion(record.ControlsMotion() != 0);
  properties->SetControlsRotation(record.ControlsRotation() != 0);
  properties->SetControlsScaling(record.ControlsScaling() != 0);
  properties->SetControlsLooping(record.ControlsLooping() != 0);
  properties->SetRotateInWcs(record.RotateInWorldCoordinates());
  properties->SetScaleInWcs(record.ScaleInWorldCoordinates());
}

// The three coordinates form a single vector parameter, unlike rotation and scale, which take one
// parameter per axis. This is also the one conversion here that carries a weighting over. If the
// keyframe refuses the parameter, nothing is written.
void ConvertPositionKeyframe(IMarloKeyframe& keyframe, const CPyxoPositionKeyframe& position) {
  const CQvVukVariant value(XG_3dVector(position.GetX(), position.GetY(), position.GetZ()));
  IMarloKeyframeParameter* parameter = keyframe.AddParameter(PropertyIds::Translation);
  if (parameter == nullptr) return;
  parameter->SetValue(value);
  parameter->SetWeighting(position.GetWeighting());
  SetLegacyPointTweening(
      dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(parameter->Tweening()),
      TweeningOf(position));
}

// Serves rotation and scale alike: the caller chooses the meaning by the three property ids it
// passes. The older keyframe has one tweening for all its axes, so it is worked out once and given
// to each.
void ConvertAxisKeyframe(IMarloKeyframe& keyframe, const CPyxoTransformKeyframe& axes,
                         const GUID& x, const GUID& y, const GUID& z) {
  const LegacyTweening t = TweeningOf(axes);
  const std::pair<const GUID*, double> values[] = {
      {&x, axes.GetX()}, {&y, axes.GetY()}, {&z, axes.GetZ()}};
  for (const auto& [id, value] : values) {
    IMarloKeyframeParameter* parameter = keyframe.AddParameter(*id);
    // A refused axis does not hold back the others, so a keyframe can end up with only some of the
    // three.
    if (parameter == nullptr) continue;
    parameter->SetValue(CQvVukVariant(value));
    SetLegacyRealTweening(
        dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening()), t);
  }
}

// Spreads one older keyframe over several separate properties. They share its single tweening, and
// each is added on its own, so one that the keyframe refuses leaves the rest in place.
void ConvertGeneralKeyframe(IMarloKeyframe& keyframe, const CPyxoGeneralObjectKeyframe& general) {
  const LegacyTweening t = TweeningOf(general);
  AddLegacyParameter(keyframe, QvRcmInternalPropertyIds::ObjectColor,
                     CQvVukVariant(general.GetObjectColor()), t);
  AddLegacyParameter(keyframe, QvRcmInternalPropertyIds::ObjectVisibility,
                     CQvVukVariant(general.GetVisibility()), t);
  AddLegacyParameter(keyframe, QvRcmInternalPropertyIds::ObjectMaterialDiffuseColor,
                     CQvVukVariant(general.GetMaterialColor()), t);
  AddLegacyParameter(keyframe, QvRcmInternalPropertyIds::ObjectMaterialGlossyColor,
                     CQvVukVariant(general.GetGlossColor()), t);
  AddLegacyParameter(keyframe, QvRcmInternalPropertyIds::ObjectMaterialTransparency,
                     CQvVukVariant(general.GetTransparency()), t);
  // The gloss as a share of the host's greatest shine, in whole percent.
  int finish = 0;
  // LegacyTick is used here for its finite test and its truncation, not for a tick. A quarter of
  // the greatest shine gives 25 and a third gives 33; a gloss that is not finite adds no
  // parameter.
  if (LegacyTick(general.GetGloss() / XG_Material::MaxShine * 100.0, finish)) {
    AddLegacyParameter(keyframe, QvRcmInternalPropertyIds::ObjectMaterialGlossFinish,
                       CQvVukVariant(finish), t);
  }
}

// The older engine's light keyframes have no counterpart in the current
// model; they are left behind.
void ConvertLegacyObjectKeyframes(CMarloSmartObject& object, CPyxoData& record) {
  // Each group with a usable tick asks for one keyframe, and whichever of the four kinds it holds
  // add their parameters to that same keyframe. A group holding none of them still asks for its
  // keyframe.
  IMarloKeyframes* keyframes = object.Keyframes();
  if (keyframes == nullptr) return;
  // The constraint pass uses the same position and may have left it at the end of the groups.
  record.SetGroupEnumerationPosition(0);
  while (const CPyxoKeyframeGroup* group = record.NextKeyframeGroup()) {
    IMarloKeyframe* keyframe = KeyframeOfGroup(*keyframes, *group);
    if (keyframe == nullptr) continue;
    if (const CPyxoPositionKeyframe* position = group->PositionKeyframe()) {
      ConvertPositionKeyframe(*keyframe, *position);
    }
    if (const CPyxoRotationKeyframe* rotation = group->RotationKeyframe()) {
      ConvertAxisKeyframe(*keyframe, *rotation, PropertyIds::RotationX, PropertyIds::RotationY,
                          PropertyIds::RotationZ);
    }
    if (const CPyxoScaleKeyframe* scale = group->ScaleKeyframe()) {
      ConvertAxisKeyframe(*keyframe, *scale, PropertyIds::ScaleX, PropertyIds::ScaleY,
                          PropertyIds::ScaleZ);
    }
    if (const CPyxoGeneralObjectKeyframe* general = group->GeneralKeyframe()) {
      ConvertGeneralKeyframe(*keyframe, *general);
    }
  }
}

// The older record on the thing's geometry; null when it carries none.
CPyxoData* LegacyRecordOf(const COrvexObject& object) {
  // The pointer still belongs to the geometry and is good only as long as that object is. It is
  // not const even though the object is, which lets the converters move the record's walk
  // position.
  const XG_Geometry* geometry = object.Geometry();
  if (geometry == nullptr) return nullptr;
  return CPyxoData::Cast(geometry->GetUserData(CPyxoData::kUserDataId));
}

// Puts the object in the document again without its older record. Lights
// keep theirs on the light table's record, other objects on their geometry.
void DetachLegacyRecord(COrvexDoc& doc, const GUID& id) {
  const COrvexObject* object = doc.LookupObject(id);
  // Leaving before the scope is made means that an object with nothing to detach causes no commit
  // and no rebinding.
  if (object == nullptr || object->IsDeleted() || LegacyRecordOf(*object) == nullptr) return;
  // A handle of the object that outlives the conversion must follow the
  // replaced object rather than read the one retired here.
  CMarloSmartObject handle(object);
  // The scope is declared after the handle and so is destroyed before it, while the wrapper it
  // refers to is still held. Its destructor runs on every return below, including those that
  // replace nothing.
  const CMarloWrapperCommitScope scope(CMarloSolidEntityWrapper::Of(handle).HostFace());
  // The commit in the scope's constructor may itself have put a new object in the document, so the
  // pointer found above can no longer be relied on.
  object = doc.LookupObject(id);
  if (object == nullptr) return;
  if (const COrvexLight* light = COrvexLight::Cast(object)) {
    COrvexLightTable& table = doc.LightTable();
    const int index = table.FindLight(id);
    if (index < 0) return;
    // The edit is made on a local copy holding all the user data. The light in the document stays
    // as it is until ModifyLight receives the copy, so the early returns below leave it unchanged.
    XG_Light record = light->Light();
    record.CopyUserData(light->Light(), XG_Object::UserDataCopy::All);
    XG_UserData* older = record.GetUserData(CPyxoData::kUserDataId);
    if (older == nullptr || !record.DetachUserData(older)) return;
    // A successful detach hands the data to this function, which then has to free it. Deleting it
    // while still attached would leave the copy with a dangling pointer.
    delete older;
    table.ModifyLight(record, index, true, true);
    return;
  }
  // Duplicating with all user data keeps the data of others on the object; only the older record
  // is then taken off the copy.
  COrvexObject* copy = object->DuplicateWithAllUserData();
  if (copy == nullptr) return;
  XG_Geometry* geometry = copy->ModifiableGeometry();
  XG_UserData* older =
      geometry != nullptr ? geometry->GetUserData(CPyxoData::kUserDataId) : nullptr;
  // Without geometry the older pointer is null too, so the first test also protects the call on
  // geometry. The copy has not been handed to the document yet, which is why this exit deletes it.
  if (older == nullptr || !geometry->DetachUserData(older)) {
    delete copy;
    return;
  }
  delete older;
  // The document owns the copy from here, also when it refuses it.
  doc.ReplaceObject(object, copy);
}

void ConvertLegacyObjects() {
  // Works in two passes: the first only collects the ids of objects that carry an older record,
  // the second converts and detaches them one at a time.
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // Ids first: converting and detaching replace objects as the walk goes.
  std::vector<GUID> ids;
  {
    COrvexObjectIterator objects(*doc, COrvexObjectIterator::undeleted_objects,
                                 COrvexObjectIterator::active_objects);
    // Lights can carry the older record as well and have their own branch when it is detached.
    objects.IncludeLights(true);
    objects.IncludePhantoms(false);
    for (const COrvexObject* object = objects.First(); object != nullptr; object = objects.Next()) {
      if (LegacyRecordOf(*object) != nullptr) ids.push_back(object->ModelObjectId());
    }
  }
  for (const GUID& id : ids) {
    {
      // Looked up afresh, because work on an earlier object may have replaced this one since its
      // id was collected. An object that is gone, or no longer has a record, is passed over.
      const COrvexObject* object = doc->LookupObject(id);
      CPyxoData* record = object != nullptr ? LegacyRecordOf(*object) : nullptr;
      if (record == nullptr) continue;
      CMarloSmartObject handle(object);
      handle.Animate();
      // The order matters: the property step asks how many constraints exist. All three steps read
      // the same record, so none of them may detach it.
      ConvertLegacyObjectConstraints(handle, *record);
      ConvertLegacyObjectProperties(handle, *record);
      ConvertLegacyObjectKeyframes(handle, *record);
    }
    // Called after the inner block has closed, so the handle is gone and nobody uses the record
    // pointer any more when the record is deleted.
    DetachLegacyRecord(*doc, id);
  }
}

// ---- Document settings

void ConvertLegacyDocumentSettings(const CPyxoDocumentData& block) {
  // Copies the block's values into the active document's settings under one undo record. The block
  // is only read; the entry point frees it later.
  COrvexDoc* active = OrvexApp().ActiveDoc();
  if (active == nullptr) return;
  // The document is kept by serial number rather than by pointer, and is looked up again before
  // its undo record is closed. If it is gone by then, nothing is closed.
  const unsigned int serial = active->RuntimeSerialNumber();
  const unsigned int record =
      active->BeginUndoRecordEx(LocalizedStrings().LookupString(kConvertUndoText).AsWide());
  {
    Marlo2SDK::CMarloDocument document;
    if (Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties()) {
      // The older block's render range fills three ranges of the current model: the document's
      // animation range, its loop and the range of the renderer settings.
      const int start = LegacyCount(block.RenderStartTick());
      const int stop = LegacyCount(block.RenderStopTick());
      settings->SetCurrentTick(block.CurrentTick());
      settings->SetLoopEnabled(block.LoopEnabled() != 0);
      settings->SetAnimationStartTick(start);
      settings->SetAnimationStopTick(stop);
      settings->SetAnimationMode(block.AnimationMode());
      settings->SetAnimationLength(block.AnimationLength());
      settings->SetActsOnChildsPivot(block.ActsOnChildsPivot() != 0);
      settings->SetControlsMotion(block.ControlsMotion() != 0);
      settings->SetControlsRotation(block.ControlsRotation() != 0);
      settings->SetControlsScaling(block.ControlsScaling() != 0);
      settings->SetControlsLooping(block.ControlsLooping() != 0);
      settings->SetAnimateInsideBlocks(block.AnimateInsideBlocks() != 0);
      settings->SetShowReticleInAnimatedViewport(block.ShowReticle() != 0);
      settings->SetShowParentChildLinks(block.ShowParentChildLinks() != 0);
      settings->SetShowPivot(block.ShowPivot() != 0);
      settings->SetShowPivotsForAllObjects(block.ShowPivotsForAllObjects() != 0);
      int pivotSize = 0;
      // A size of 4.8 becomes 4; one that is not finite leaves the current pivot size as it is.
      if (LegacyTick(block.PivotSize(), pivotSize)) settings->SetPivotSize(pivotSize);
      settings->SetShowPivotAndViewPath(block.ShowPivotAndViewPath() != 0);
      settings->SetPathMarkerType(block.PathMarkerType());
      settings->SetPathMarkerGap(block.PathMarkerGap());
      settings->SetLoopStartTick(start);
      settings->SetLoopStopTick(stop);

      if (Marlo2SDK::IMarloAnimationProperties* render = settings->AnimationProperties()) {
        render->SetStartTick(start);
        render->SetStopTick(stop);
        render->SetTargetView(block.TargetView());
        render->SetRenderer(block.Renderer());
        render->SetHeight(block.Height());
        render->SetWidth(block.Width());
        render->SetFramesToRender(block.FramesToRender());
        render->SetFramesPerSecond(block.FramesPerSecond());
        // Without a frame rate the frames take no time.
        int seconds = 0;
        if (block.FramesPerSecond() > 0) {
          // Whole seconds only, with the rest cut off: 100 frames at 30 per second give 3, and 20
          // frames give 0. The test above also keeps a rate of 0 out of the division.
          LegacyTick(static_cast<double>(block.FramesToRender()) / block.FramesPerSecond(),
                     seconds);
        }
        render->SetLengthInSeconds(seconds);
        render->SetFilename(XG_wString(block.FileName().AsWide()));
        render->SetOutputPath(XG_wString(block.OutputPath().AsWide()));
        // The block stores the image type as a number and the current settings as a name: 4
        // becomes PNG, and a number without a name of its own becomes BMP.
        render->SetImageTypeString(XG_wString(LegacyImageTypeName(block.ImageType())));
        render->SetFrameSuffix(block.FrameSuffix());
        render->SetOverwriteFiles(block.OverwriteFiles() != 0);
        render->SetCreateVideo(block.CreateVideo() != 0);
        render->SetVideoType(block.VideoType());
        render->SetDeleteFrames(block.DeleteFrames() != 0);
        render->SetLoopable(block.Loopable() != 0);
      }
      settings->SetUseProxyForObjectAnimation(block.UseProxyForObjectAnimation() != 0);
    }
    // The handle goes inside the record: the document data's undo step lands
    // in it, so one undo takes every setting back.
  }
  // Zero is taken to mean that no record was opened here, so there is none to close.
  if (record == 0) return;
  if (COrvexDoc* doc = OrvexApp().GetDocument(serial)) doc->EndUndoRecord(record);
}

// ---- Views

// The constraint type of an older view record's kind; null for kinds the
// current model has no type for.
const GUID* ViewConstraintType(char kind) {
  // The numbering is separate from that of objects. Kind 2 is a look-along constraint in both, but
  // 0, 1, 3 and 4 are known only for views, and 5, 6 and 7 only for objects.
  switch (kind) {
    case 0:
      return &kMarloViewTargetToPivot;
    case 1:
      return &kMarloViewCameraToPivot;
    case 2:
      return &kMarloViewLookAlongPath;
    case 3:
      return &kMarloViewCameraToPath;
    case 4:
      return &kMarloViewTargetToPath;
    default:
      return nullptr;
  }
}

// The same scales as for object keyframes: smoothness 75 gives tension 0.25. A view keyframe holds
// several of these sets, one each for camera location, target, lens and angle, so the caller picks
// which to convert.
LegacyTweening TweeningOf(const CPyxoViewportKeyframe::Tweening& keyframe) {
  return LegacyTweening{1.0 - keyframe.smoothness / 100.0, keyframe.bias / 100.0,
                        keyframe.continuity / 100.0, keyframe.ease_in != 0 ? 1.0 : 0.0,
                        keyframe.ease_out != 0 ? 1.0 : 0.0};
}

// The keyframe at the older keyframe's time; null for a time that names no
// tick.
IMarloKeyframe* KeyframeAtTime(IMarloKeyframes& keyframes, const CPyxoViewportKeyframe& older) {
  // Times are cut to whole ticks just as object groups are, so 24.9 lands on tick 24.
  int tick = 0;
  if (!LegacyTick(older.Time(), tick)) return nullptr;
  return keyframes.AddKeyframe(tick);
}

// The view side of the constraint conversion, with the same pattern of one constraint and then its
// values at every keyframe. The older view keyframes are reached by index, so there is no walk
// position to reset and the data can stay const.
void ConvertLegacyViewConstraints(Marlo2SDK::CMarloView& view, const CPyxoViewportUserData& data) {
  Marlo2SDK::IMarloViewConstraints* constraints = view.ViewConstraints();
  IMarloKeyframes* keyframes = view.Keyframes();
  if (constraints == nullptr || keyframes == nullptr) return;
  const std::vector<CONSTRAINT_DATA>& records = data.ConstraintRecords();
  // The keyframes' records go by the index of the view's record, kinds
  // passed over included.
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    const CONSTRAINT_DATA& record = records[static_cast<std::size_t>(i)];
    const GUID* type = ViewConstraintType(record.kind);
    if (type == nullptr) continue;
    Marlo2SDK::IMarloViewConstraint* constraint =
        constraints->AddViewConstraint(record.target, *type);
    if (constraint == nullptr) continue;
    const GUID id = constraint->Id();
    // This length belongs to the constraint as a whole and not to a tick. For the other kinds the
    // record's own parameter is not read.
    if (*type == kMarloViewLookAlongPath) constraint->SetLookAlongLength(record.parameter);
    for (int k = 0; k < data.KeyframeCount(); ++k) {
      const CPyxoViewportKeyframe* older = data.Keyframe(k);
      if (older == nullptr) continue;
      // The keyframe is asked for before it is known whether the older one has a value for this
      // constraint. The keyframe pass asks for the same ticks later in any case.
      IMarloKeyframe* keyframe = KeyframeAtTime(*keyframes, *older);
      char weight = 0;
      double parameter = 0.0;
      // Weight and parameter are used only when the older keyframe has a record at this index;
      // otherwise this tick gets no value for the constraint.
      if (keyframe == nullptr || !older->ConstraintRecord(i, weight, parameter)) continue;
      Marlo2SDK::IMarloKeyframeConstraintParameter* value = keyframe->AddConstraintParameter(id);
      if (value == nullptr) continue;
      value->SetEnabled(true);
      value->SetParam(parameter);
      value->SetWeight(weight);
    }
  }
}

// Sets the value and leaves the tweening to the caller, since view properties differ in the kind
// they take. A refused parameter comes back as null, which the two tweening helpers below accept.
IMarloKeyframeParameter* AddViewParameter(IMarloKeyframe& keyframe, const GUID& propertyId,
                                          const CQvVukVariant& value) {
  IMarloKeyframeParameter* parameter = keyframe.AddParameter(propertyId);
  if (parameter != nullptr) parameter->SetValue(value);
  return parameter;
}

// Takes the result of AddViewParameter as it comes. A parameter without point tweening makes the
// cast give null and keeps its own settings.
void SetPointTweeningOf(IMarloKeyframeParameter* parameter, const LegacyTweening& t) {
  if (parameter == nullptr) return;
  SetLegacyPointTweening(
      dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(parameter->Tweening()), t);
}

// The same for properties that are a single number, here the lens length and the camera angle.
void SetRealTweeningOf(IMarloKeyframeParameter* parameter, const LegacyTweening& t) {
  if (parameter == nullptr) return;
  SetLegacyRealTweening(
      dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening()), t);
}

XG_3dVector Vector(const XG_3dPoint& point) { return XG_3dVector(point.x, point.y, point.z); }

// Writes camera location, target, direction, lens length and angle at each older keyframe's tick.
// Unlike an object's general keyframe, every tweened value here has a tweening set of its own in
// the older data.
void ConvertLegacyViewKeyframes(Marlo2SDK::CMarloView& view, const CPyxoViewportUserData& data) {
  IMarloKeyframes* keyframes = view.Keyframes();
  if (keyframes == nullptr) return;
  // The angle needs the host's view; the entity's id finds it.
  const bool hostViewFound = OrvexApp().LookupView(view.EntityId()) != nullptr;
  for (int k = 0; k < data.KeyframeCount(); ++k) {
    const CPyxoViewportKeyframe* older = data.Keyframe(k);
    if (older == nullptr) continue;
    IMarloKeyframe* keyframe = KeyframeAtTime(*keyframes, *older);
    if (keyframe == nullptr) continue;
    SetPointTweeningOf(AddViewParameter(*keyframe, PropertyIds::CameraLocation,
                                        CQvVukVariant(Vector(older->CameraLocation()))),
                       TweeningOf(older->CameraLocationTweening()));
    SetPointTweeningOf(
        AddViewParameter(*keyframe, PropertyIds::Target, CQvVukVariant(Vector(older->Target()))),
        TweeningOf(older->TargetTweening()));
    // The direction is carried over by value alone; no older tweening is applied to it.
    AddViewParameter(*keyframe, PropertyIds::CameraDirection,
                     CQvVukVariant(Vector(older->CameraDirection())));
    SetRealTweeningOf(
        AddViewParameter(*keyframe, PropertyIds::LensLength, CQvVukVariant(older->LensLength())),
        TweeningOf(older->LensTweening()));
    IMarloKeyframeParameter* angle = keyframe->AddParameter(PropertyIds::CameraAngle);
    // The parameter has been added by now either way. Without the host's view it keeps the value
    // and tweening it was created with.
    if (angle != nullptr && hostViewFound) {
      angle->SetValue(CQvVukVariant(older->Angle()));
      SetRealTweeningOf(angle, TweeningOf(older->AngleTweening()));
    }
  }
}

// For each older view with a matching host view, writes the settings, then the constraints, then
// the keyframes through one handle that lives for a single turn of the loop.
void ConvertLegacyViews(const CPyxoDocumentData& block) {
  const CPyxoViewportData& views = block.ViewportData();
  for (int i = 0; i < views.Count(); ++i) {
    const CPyxoViewportUserData* data = views.View(i);
    if (data == nullptr) continue;
    // The name is the only link between the older data and a view, so a view renamed since then is
    // not found and its older animation is not converted.
    const COrvexView* host = FindViewByName(data->ViewName().AsWide());
    if (host == nullptr) continue;
    Marlo2SDK::CMarloView view(host);
    view.Animate();
    if (Marlo2SDK::IMarloViewProperties* properties = view.ViewProperties()) {
      properties->SetEnabled(data->Enabled());
      properties->SetSpherical(data->Spherical());
      properties->SetShowCameraPath(data->ShowCameraPath());
      properties->SetShowCameraPathPoints(data->ShowCameraPathPoints());
      properties->SetShowTargetPath(data->ShowTargetPath());
      properties->SetShowTargetPathPoints(data->ShowTargetPathPoints());
    }
    ConvertLegacyViewConstraints(view, *data);
    ConvertLegacyViewKeyframes(view, *data);
  }
}

}  // namespace

// Takes the block over whatever the flags say: it is deleted and the caller's pointer set to null,
// so a step left out of the flags cannot be made up from it later. Objects need no block and are
// converted even when holder is null. The result is true in every case.
bool ConvertLegacyAnimationData(CPyxoDocumentData*& holder, int flags) {
  if ((flags & kConvertLegacyObjects) != 0) ConvertLegacyObjects();
  if (holder != nullptr) {
    if ((flags & kConvertLegacyDocumentSettings) != 0) ConvertLegacyDocumentSettings(*holder);
    if ((flags & kConvertLegacyViews) != 0) ConvertLegacyViews(*holder);
  }
  // Deleting null does nothing, so a call without a block needs no test here.
  delete holder;
  holder = nullptr;
  return true;
}

// Searches the active document and returns the first view in list order whose main viewport has
// the name. Null comes back without a document, without a name or without a match. The view still
// belongs to the document.
const COrvexView* FindViewByName(const wchar_t* name) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || name == nullptr) return nullptr;
  XG_SimpleArray<COrvexView*> views;
  doc->GetViewList(views, true, true);
  for (int i = 0; i < views.Count(); ++i) {
    // Case is ignored, so "TOP" finds "Top". Entries are tested for null before their viewport is
    // asked.
    if (views[i] != nullptr && views[i]->MainViewport().Name().EqualsNoCase(name)) return views[i];
  }
  return nullptr;
}

// Never returns null: 0, negative and unknown numbers all give BMP. The names are string literals,
// so the pointer stays valid and must not be freed.
const wchar_t* LegacyImageTypeName(int imageType) {
  switch (imageType) {
    case 1:
      return L"JPG";
    case 2:
      return L"TIF";
    case 3:
      return L"TGA";
    case 4:
      return L"PNG";
    default:
      return L"BMP";
  }
}
