/*
 * Puts look-at, look-along, path and pivot constraints on picked objects, sets or removes the
 * heading direction of objects, and switches objects over to constrained transforms. The four
 * constraining commands differ only in the data they pass to one shared routine, which asks for
 * the objects, optionally runs the heading command, asks for the target, and only then adds a
 * record to each object and keys it. Curve targets are keyed at tick 0 and at the timeline's last
 * tick, the others at tick 0 alone. The look-along command also keeps its type in a member that
 * the objects prompt reads and writes, and its Execute resets that member after each run.
 */
#include "commands/CMarloObjectConstraintCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <XG_Curve.h>
#include <XG_Object.h>
#include <XG_SimpleArray.h>

#include <vector>

#include "CMarloApp.h"
#include "CMarloSmartObject.h"
#include "IMarloAppSettings.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "commands/CMarloTransformGetters.h"
#include "shared/MarloCommandHelpers.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloConstraint;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeConstraintParameter;
using Marlo2SDK::IMarloKeyframes;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

// Texts of MarloChangeConstraintHeading: the point prompt, its three options,
// the object-axis menu's prompt and its three axes, and the refusal of a
// point on the base point.
constexpr int kHeadingPromptText = 2001;
constexpr int kHeadingLeaveText = 2002;
constexpr int kHeadingObjectAxisText = 2003;
constexpr int kHeadingAxisPromptText = 2004;
constexpr int kHeadingFirstAxisText = 2005;
// The first of three consecutive texts: the axis number 0 to 2 is added to it, giving 2005, 2006
// and 2007, so these must stay together and in axis order.
constexpr int kHeadingRemoveText = 2008;
constexpr int kHeadingZeroText = 2010;
// Text of MarloConstrainObjectToPivot's objects prompt.
constexpr int kToPivotObjectsPromptText = 7300;

constexpr unsigned int kCurveFilter = XG_CurveObject;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// What tells the four constraint commands apart.
struct ConstraintKind {
  // Applies unless the look options carry a type pointer; then the type found there wins.
  GUID type;
  // The target is a curve; the timeline's last tick is keyed too.
  bool curve;
  // The objects prompt's text; 0 for the host's own.
  int objectsPrompt;
  int targetPrompt;
  // Printed when the picked target is itself one of the objects to constrain.
  int selfTargetMessage;
};

// What the look commands' objects prompt offers; null for the others.
struct LookOptions {
  int headingToggle;
  int headingOff;
  int headingOn;
  // The type list; 0 without one.
  int typeList = 0;
  // The two list entries use this text and the one after it: with 7707, look along is 7707 and
  // look along normal is 7708.
  int firstType = 0;
  // Read to preset the type list and written once objects are picked. It must outlive the prompt,
  // and null means that the type is fixed.
  GUID* type = nullptr;
};

// The objects to constrain, picked with the selection answering. The look
// commands ask again after each option; the others take Enter as cancel.
bool PickObjectsToConstrain(const ConstraintKind& kind, const LookOptions* look, bool& runHeading,
                            XG_SimpleArray<GUID>& ids) {
  // Look commands start with the heading question switched on. The toggle writes straight into
  // this variable, so its state carries over from one round of the loop to the next.
  runHeading = look != nullptr;
  int typeIndex = 0;
  // Any type other than look along shows as the second entry.
  if (look != nullptr && look->type != nullptr)
    typeIndex = IsEqualGUID(*look->type, kMarloConstraintLookAlong) ? 0 : 1;
  for (;;) {
    // A new getter is built each round, so its options are added again with the values last
    // chosen.
    COrvexGetObject get;
    get.EnablePreSelect(true, true);
    if (kind.objectsPrompt != 0) get.SetCommandPrompt(Text(kind.objectsPrompt).AsWide());
    if (look == nullptr) {
      get.AcceptNothing(true);
    } else {
      get.AddCommandOptionToggle(CommandOptionName(look->headingToggle),
                                 CommandOptionValue(look->headingOff),
                                 CommandOptionValue(look->headingOn), runHeading, &runHeading);
      if (look->typeList != 0) {
        const std::vector<COrvexCommandOptionValue> types = {
            CommandOptionValue(look->firstType), CommandOptionValue(look->firstType + 1)};
        get.AddCommandOptionList(CommandOptionName(look->typeList), types, typeIndex, &typeIndex);
      }
    }
    const COrvexGet::result answer = get.GetObjects(1, 0);
    if (answer == COrvexGet::option && look != nullptr) continue;
    // Leaves before the type is written back, so a cancelled prompt does not change the caller's
    // type.
    if (answer != COrvexGet::object) return false;
    for (int i = 0; i < get.ObjectCount(); ++i) {
      if (const COrvexObject* object = get.Object(i)) ids.Append(object->ModelObjectId());
    }
    if (look != nullptr && look->type != nullptr)
      *look->type = typeIndex == 0 ? kMarloConstraintLookAlong : kMarloConstraintLookAlongNormal;
    return ids.Count() > 0;
  }
}

// Every question and the self-target test come before the first constraint is added, so a cancel
// up to there leaves no object constrained. A heading set on the way stays, since that command
// does its own work.
COrvexCommand::result ConstrainObjects(CMarloCommand& command, const COrvexCommandContext& context,
                                       const ConstraintKind& kind, const LookOptions* look) {
  bool runHeading = false;
  XG_SimpleArray<GUID> ids;
  if (!PickObjectsToConstrain(kind, look, runHeading, ids)) return COrvexCommand::cancel;
  // Its own answer does not matter: the constraint is wanted either way.
  if (runHeading) (void)RunCommandByEnglishName(L"MarloChangeConstraintHeading", context);

  COrvexGetObject target;
  target.SetCommandPrompt(Text(kind.targetPrompt).AsWide());
  target.AcceptNothing(true);
  // Objects may still be selected from the first prompt; with preselection on they could answer
  // this one, so the target has to be picked afresh.
  target.EnablePreSelect(false);
  if (kind.curve) {
    target.SetGeometryFilter(kCurveFilter);
    // The constraint names its target by object id, so a whole curve is needed and not a part of
    // another object.
    target.EnableSubObjectSelect(false);
  }
  if (target.GetObjects(1, 1) != COrvexGet::object || target.Object(0) == nullptr)
    return COrvexCommand::cancel;
  const COrvexObject* targetObject = target.Object(0);
  const GUID targetId = targetObject->ModelObjectId();

  // Tests the whole list before anything is changed, so a target that is the last of several
  // objects still stops the run with none of them constrained.
  for (int i = 0; i < ids.Count(); ++i) {
    if (IsEqualGUID(ids[i], targetId)) {
      const CZVKString message = Text(kind.selfTargetMessage) + L"\n";
      OrvexApp().Print(message.AsWide());
      return COrvexCommand::failure;
    }
  }

  // The first tick's param: the end of the curve nearer the pick is where
  // the objects start.
  double startParam = 0.0;
  // For a target that is no curve both values stay 0, and the single key at tick 0 gets param 0.0.
  int lastTick = 0;
  if (kind.curve && !CurveTravelFromPick(command, target, startParam, lastTick))
    return COrvexCommand::failure;

  const GUID type = look != nullptr && look->type != nullptr ? *look->type : kind.type;
  const int weight = Marlo2SDK::MarloApp().AppSettings()->ObjectDefaultWeight();
  for (int i = 0; i < ids.Count(); ++i) {
    // The handle commits as it goes: objects handled before a refusal keep
    // their constraint.
    CMarloSmartObject object(ids[i]);
    IMarloObjectConstraints* constraints = object.ObjectConstraints();
    IMarloConstraint* record =
        constraints != nullptr ? constraints->AddConstraint(targetId, type) : nullptr;
    if (record == nullptr) return COrvexCommand::failure;
    // The keys refer to the record by this id, so the record has to exist before anything is
    // keyed.
    const GUID recordId = record->Id();
    IMarloKeyframes* keyframes = object.Keyframes();
    KeyConstraint(keyframes, 0, recordId, startParam, weight);
    // The far key takes the opposite end. A pick near the curve's end gives 1.0 at tick 0 and 1.0
    // - 1.0 = 0.0 at the last tick, so the object runs backwards along the curve; a pick near the
    // start gives 0.0, then 1.0.
    if (kind.curve) KeyConstraint(keyframes, lastTick, recordId, 1.0 - startParam, weight);
    object.SetSourceOfChange(kMarloTransformSourceOfChange);
  }
  command.SetRefreshScene(true);
  return COrvexCommand::success;
}

// The heading's point: the base point's own is refused (it gives no
// direction) and asked again.
enum class HeadingAnswer { cancel, leave, remove, objectAxis, point };

// The vector is meaningful only with the answers point and objectAxis. A refused point has already
// overwritten it, so after any other answer it must not be used. For point it is a unit vector in
// world space, for objectAxis a unit axis still to be turned by each object's own pivot.
HeadingAnswer AskHeading(const XG_3dPoint& base, XG_3dVector& heading) {
  for (;;) {
    COrvexGetPoint get;
    get.SetCommandPrompt(Text(kHeadingPromptText).AsWide());
    const int leave = get.AddCommandOption(CommandOptionName(kHeadingLeaveText));
    const int objectAxis = get.AddCommandOption(CommandOptionName(kHeadingObjectAxisText));
    const int remove = get.AddCommandOption(CommandOptionName(kHeadingRemoveText));
    get.SetBasePoint(base);
    get.DrawLineFromPoint(base);
    const COrvexGet::result answer = get.GetPoint();
    if (answer == COrvexGet::cancel) return HeadingAnswer::cancel;
    if (answer == COrvexGet::point) {
      // A point on the base point (within the toolkit's zero tolerance)
      // gives no direction to make a unit vector of.
      heading = get.Point() - base;
      // With the base at (2,0,0) and a pick at (2,0,5), the difference (0,0,5) becomes (0,0,1).
      if (!heading.IsTiny() && heading.Unitize()) return HeadingAnswer::point;
      OrvexApp().Print((Text(kHeadingZeroText) + L"\n").AsWide());
      continue;
    }
    if (answer != COrvexGet::option) continue;
    if (get.OptionIndex() == leave) return HeadingAnswer::leave;
    if (get.OptionIndex() == remove) return HeadingAnswer::remove;
    if (get.OptionIndex() != objectAxis) continue;
    COrvexGetOption axes;
    axes.SetCommandPrompt(Text(kHeadingAxisPromptText).AsWide());
    // Enter here only leaves the axis menu and brings back the point prompt; it does not end the
    // command.
    axes.AcceptNothing(true);
    for (int axis = 0; axis < 3; ++axis)
      axes.AddCommandOption(CommandOptionName(kHeadingFirstAxisText + axis));
    // Any answer but an axis goes back to the point.
    if (axes.GetOption() != COrvexGet::option) continue;
    // The options were added in x, y, z order and are numbered from 1, so index 2 gives (0,1,0).
    const int axis = axes.OptionIndex();
    if (axis < 1 || axis > 3) continue;
    heading = XG_3dVector(axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0, axis == 3 ? 1.0 : 0.0);
    return HeadingAnswer::objectAxis;
  }
}

}  // namespace

// Needs a picked curve and the timeline window, which supplies the last tick. Both outputs are
// written only on the way to true; on false they keep the caller's values.
bool CurveTravelFromPick(CMarloCommand& command, const COrvexGetObject& get, double& startParam,
                         int& lastTick) {
  const COrvexObject* curve = get.Object(0);
  if (curve == nullptr || XG_Curve::Cast(curve->Geometry()) == nullptr) return false;
  CMarloTimelineDlg* timeline = MarloUI().TimelineDlg();
  if (timeline == nullptr) {
    const CZVKString message =
        CZVKString(command.EnglishCommandName()) + L": the timeline window is not there.\n";
    OrvexApp().Print(message.AsWide());
    return false;
  }
  lastTick = timeline->LastTick();
  // A curve picked without a point is picked at its start.
  XG_3dPoint picked;
  // The fraction is asked for only when there is a pick point, as the point is unset otherwise. A
  // fraction of 0.8 starts at 1.0 and one of 0.3 at 0.0; exactly 0.5 counts as the start.
  startParam =
      get.PickPoint(0, picked) && CurveLengthFractionAtPoint(curve, picked, false) > 0.5 ? 1.0
                                                                                         : 0.0;
  return true;
}

// The record id must belong to a constraint of the same object whose keyframes are passed. A null
// at any step ends the call quietly, and the caller is not told.
void KeyConstraint(IMarloKeyframes* keyframes, int tick, const GUID& recordId, double param,
                   int weight) {
  if (keyframes == nullptr) return;
  IMarloKeyframe* keyframe = keyframes->AddKeyframe(tick);
  if (keyframe == nullptr) return;
  IMarloKeyframeConstraintParameter* parameter = keyframe->AddConstraintParameter(recordId);
  if (parameter == nullptr) return;
  parameter->SetParam(param);
  parameter->SetWeight(weight);
}

// Null before a command object is built and again after it is destroyed, so callers should test
// the result and not hold on to it.
CMarloObjectConstraintHeadingCmd* TheObjectConstraintHeadingCmd() {
  return CMarloObjectConstraintHeadingCmd::Live();
}
CMarloObjectConstraintLookAlongCmd* TheObjectConstraintLookAlongCmd() {
  return CMarloObjectConstraintLookAlongCmd::Live();
}

// ---- MarloChangeConstraintHeading

CMarloObjectConstraintHeadingCmd::CMarloObjectConstraintHeadingCmd() = default;

CMarloObjectConstraintHeadingCmd::~CMarloObjectConstraintHeadingCmd() = default;

GUID CMarloObjectConstraintHeadingCmd::CommandGuid() {
  // {53D6797C-BD92-4ADF-BB5D-A7A45BB1F124}
  return {0x53D6797C, 0xBD92, 0x4ADF, {0xBB, 0x5D, 0xA7, 0xA4, 0x5B, 0xB1, 0xF1, 0x24}};
}

COrvexCommand::result CMarloObjectConstraintHeadingCmd::Execute(const COrvexCommandContext&) {
  COrvexGetObject get;
  get.EnablePreSelect(true, true);
  get.AcceptNothing(true);
  // Enter is accepted by the prompt but is no object answer, so it ends as a cancel.
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;
  CMarloObjectList list(get);
  return RunForEntities(list);
}

// Asks one time for the whole list, with the mean of the pivots as base point, and then applies
// the answer to each object that has properties. It does no picking itself, so it works on any
// list already filled.
COrvexCommand::result CMarloObjectConstraintHeadingCmd::RunForEntities(CMarloObjectList& list) {
  XG_3dVector heading(1, 0, 0);
  switch (AskHeading(ObjectListMeanPivot(list), heading)) {
    case HeadingAnswer::cancel:
      return cancel;
    case HeadingAnswer::leave:
      // Nothing was changed, so no refresh is asked for.
      return success;
    case HeadingAnswer::remove:
      for (int i = 0; i < list.Count(); ++i) {
        if (IMarloObjectProperties* settings = list.SmartObject(i)->ObjectProperties())
          settings->RemoveConstraintHeading();
      }
      SetRefreshScene(true);
      return success;
    case HeadingAnswer::objectAxis:
      for (int i = 0; i < list.Count(); ++i) {
        // The same local axis can give each object a different direction: x, for an object whose
        // pivot is turned 90 degrees counterclockwise about z, becomes (0,1,0).
        IMarloObjectProperties* settings = list.SmartObject(i)->ObjectProperties();
        if (settings == nullptr) continue;
        // The axis of the object's own pivot, wherever the pivot turns it.
        settings->SetConstraintHeading(settings->ObjectXform() * heading);
      }
      SetRefreshScene(true);
      return success;
    case HeadingAnswer::point:
      for (int i = 0; i < list.Count(); ++i) {
        if (IMarloObjectProperties* settings = list.SmartObject(i)->ObjectProperties())
          settings->SetConstraintHeading(heading);
      }
      SetRefreshScene(true);
      return success;
  }
  // Every case above returns; this only gives the function a value should the answer be none of
  // them.
  return cancel;
}

// ---- MarloConstrainObjectLookAlong

CMarloObjectConstraintLookAlongCmd::CMarloObjectConstraintLookAlongCmd() = default;

CMarloObjectConstraintLookAlongCmd::~CMarloObjectConstraintLookAlongCmd() = default;

GUID CMarloObjectConstraintLookAlongCmd::CommandGuid() {
  // {FB99B90B-23DE-4FA2-B505-36E9407F63E0}
  return {0xFB99B90B, 0x23DE, 0x4FA2, {0xB5, 0x05, 0x36, 0xE9, 0x40, 0x7F, 0x63, 0xE0}};
}

// The prompt starts from whatever type the member holds on entry. It is set back on success,
// cancel and failure alike, so one run's choice does not carry into the next.
COrvexCommand::result CMarloObjectConstraintLookAlongCmd::Execute(
    const COrvexCommandContext& context) {
  const result answer = ConstrainObjects(context);
  m_constraintType = kMarloConstraintLookAlong;
  return answer;
}

COrvexCommand::result CMarloObjectConstraintLookAlongCmd::ConstrainObjects(
    const COrvexCommandContext& context) {
  const LookOptions look{7700, 7701, 7702, 7706, 7707, &m_constraintType};
  // The type is the member's as the objects prompt leaves it.
  const ConstraintKind kind{kMarloConstraintLookAlong, true, 0, 7703, 7704};
  // The leading colons are needed: inside this class the plain name finds the member function,
  // which hides the shared routine.
  return ::ConstrainObjects(*this, context, kind, &look);
}

// ---- MarloConstrainObjectLookAt

GUID CMarloObjectConstraintLookAtCmd::CommandGuid() {
  // {DC3C5F99-47B0-4AAB-BAF4-C26A8A64A3B0}
  return {0xDC3C5F99, 0x47B0, 0x4AAB, {0xBA, 0xF4, 0xC2, 0x6A, 0x8A, 0x64, 0xA3, 0xB0}};
}

COrvexCommand::result CMarloObjectConstraintLookAtCmd::Execute(
    const COrvexCommandContext& context) {
  // The type list and type pointer keep their defaults, so only the heading toggle is offered and
  // the kind's type is used.
  const LookOptions look{7600, 7601, 7602};
  const ConstraintKind kind{kMarloConstraintLookAt, false, 0, 7603, 7604};
  return ConstrainObjects(*this, context, kind, &look);
}

// ---- MarloConstrainObjectToPath

GUID CMarloObjectConstraintToPathCmd::CommandGuid() {
  // {8C3C2A0F-E3EA-45F7-9979-3BACAA33E08A}
  return {0x8C3C2A0F, 0xE3EA, 0x45F7, {0x99, 0x79, 0x3B, 0xAC, 0xAA, 0x33, 0xE0, 0x8A}};
}

COrvexCommand::result CMarloObjectConstraintToPathCmd::Execute(
    const COrvexCommandContext& context) {
  const ConstraintKind kind{kMarloConstraintToPath, true, 0, 7400, 7401};
  // Without look options there is no heading question, and Enter at the objects prompt cancels.
  return ConstrainObjects(*this, context, kind, nullptr);
}

// ---- MarloConstrainObjectToPivot

GUID CMarloObjectConstraintToPivotCmd::CommandGuid() {
  // {7701CBAE-5F8C-4278-B15D-ADCCA6CFAE9E}
  return {0x7701CBAE, 0x5F8C, 0x4278, {0xB1, 0x5D, 0xAD, 0xCC, 0xA6, 0xCF, 0xAE, 0x9E}};
}

COrvexCommand::result CMarloObjectConstraintToPivotCmd::Execute(
    const COrvexCommandContext& context) {
  // Not a curve, so any object can be the target and only tick 0 is keyed.
  const ConstraintKind kind{kMarloConstraintToPivot, false, kToPivotObjectsPromptText, 7301, 7302};
  return ConstrainObjects(*this, context, kind, nullptr);
}

// ---- MarloObjectConstraintsManager

GUID CMarloObjectConstraintManagerCmd::CommandGuid() {
  // {BF142CCE-2C85-46EF-8E54-C76978246520}
  return {0xBF142CCE, 0x2C85, 0x46EF, {0x8E, 0x54, 0xC7, 0x69, 0x78, 0x24, 0x65, 0x20}};
}

COrvexCommand::result CMarloObjectConstraintManagerCmd::Execute(const COrvexCommandContext&) {
  COrvexGetObject get;
  get.AcceptNothing(true);
  get.EnablePreSelect(true, true);
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;
  {
    // The inner block ends the list's life, and with it the handles, before the page is opened.
    // Opening the page inside the block would show the objects as they were before the commit.
    CMarloObjectList list(get);
    for (int i = 0; i < list.Count(); ++i) {
      CMarloSmartObject* object = list.SmartObject(i);
      // Done for each object, also for one without properties, which then just keeps its transform
      // type.
      object->Animate();
      if (IMarloObjectProperties* settings = object->ObjectProperties())
        settings->SetTransformType(IMarloObjectProperties::TransformConstrained);
    }
  }
  // The page shows what the handles committed; its own answer is the page's.
  (void)OrvexApp().RunScript(L"-_PropertiesPage _Marlo _Enter", 0);
  return success;
}
