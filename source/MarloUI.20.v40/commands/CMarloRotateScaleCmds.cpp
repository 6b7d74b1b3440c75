/*
 * Turns a pick and a mouse movement or typed number into keyframes on the picked objects. Both
 * commands first make the objects animated, then open a list of handles on their ids and ask for a
 * number or a first point. A number finishes the job at once, while a point leads to a second
 * prompt that works on the same list. Changes stay with the list's handles, so a second prompt
 * that ends without a value can still drop them.
 */
#include "commands/CMarloRotateScaleCmds.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <COrvexView.h>

#include <cmath>
#include <memory>

#include "shared/CMarloDisplayConduitEnabler.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "commands/CMarloObjectList.h"
#include "commands/CMarloTransformGetters.h"
#include "panels/MarloPanelHelpers.h"
#include "shell/CMarloUI.h"

using Marlo2SDK::CMarloSmartObject;

namespace {

// A typed factor this close to 0 is no scale: the prompt asks again.
constexpr double kSmallestFactor = 1e-6;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// Writes the rest value at tick 0 for each parameter without keyframes and leaves keyed ones
// alone. If one of the three ids has keys, only the other two get the rest value. Without that
// start key, a single key at a later tick would leave nothing to move from. The source of change
// is set even when no key was needed.
void EnsureKeyed(CMarloObjectList& list, const GUID (&ids)[3], double rest) {
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    if (object == nullptr) continue;
    for (const GUID& id : ids) {
      XG_SimpleArray<int> ticks;
      // An object without a keyframe interface counts as having no keys, so its rest value is
      // written.
      if (object->Keyframes() != nullptr && object->Keyframes()->KeyframeTicks(id, ticks, false) > 0)
        continue;
      object->SetParameter(id, 0, CQvVukVariant(rest), true);
    }
    object->SetSourceOfChange(kMarloTransformSourceOfChange);
  }
}

// The picked objects made animated (each handle commits as it goes), their
// ids in pick order.
bool PickAndAnimate(int prompt, XG_SimpleArray<XG_UUID>& ids) {
  COrvexGetObject get;
  get.SetCommandPrompt(Text(prompt).AsWide());
  if (get.GetObjects(1, 0) != COrvexGet::object) return false;
  for (int i = 0; i < get.ObjectCount(); ++i) ids.Append(get.Object(i)->ModelObjectId());
  for (int i = 0; i < ids.Count(); ++i) {
    // This handle ends with each pass, so it has committed before the callers open their list on
    // the same ids.
    CMarloSmartObject handle(ids[i]);
    if (!handle.IsAnimated()) handle.Animate();
  }
  return true;
}

void RedrawActive() {
  if (COrvexDoc* doc = OrvexApp().ActiveDoc()) doc->Redraw();
}

// Reads the tick through a short-lived handle and falls back to 0 when the document has no
// properties.
int CurrentTick() {
  Marlo2SDK::CMarloDocument document;
  return document.DocumentProperties() != nullptr ? document.DocumentProperties()->CurrentTick()
                                                  : 0;
}

}  // namespace

// ---- MarloRotate

GUID CMarloRotateCmd::CommandGuid() {
  // {7436D1BD-870A-4393-9F7B-8B2421A7C426}
  return {0x7436D1BD, 0x870A, 0x4393, {0x9F, 0x7B, 0x8B, 0x24, 0x21, 0xA7, 0xC4, 0x26}};
}

COrvexCommand::result CMarloRotateCmd::Execute(const COrvexCommandContext&) {
  // Lasts to the end of the function, so the refresh request and the redraw below still happen in
  // animate mode.
  CMarloAnimationEnableScope animate;
  const result answer = RotateObjects();
  SetRefreshScene(true);
  RedrawActive();
  return answer;
}

void CMarloRotateCmd::EnsureRotationKeyed(CMarloObjectList& list) {
  EnsureKeyed(list, kMarloRotationIds, 0.0);
}

// Sets the angle itself and adds nothing to an earlier one: a typed 30 at tick 120 makes each of
// the three parameters 30 degrees there, whatever they were before.
void CMarloRotateCmd::SetRotationAll(CMarloObjectList& list, double degrees, int tick) {
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    if (object == nullptr) continue;
    for (const GUID& id : kMarloRotationIds)
      object->SetParameter(id, tick, CQvVukVariant(degrees), true);
    object->SetSourceOfChange(kMarloTransformSourceOfChange);
  }
}

COrvexCommand::result CMarloRotateCmd::RotateObjects() {
  XG_SimpleArray<XG_UUID> ids;
  if (!PickAndAnimate(5000, ids)) return cancel;
  const int tick = CurrentTick();
  CMarloObjectList list(ids);
  const XG_3dPoint centre = ObjectListMeanPivot(list);
  RedrawActive();
  CMarloDisplayConduitEnabler conduit;

  CMarloGetRotationPoint first;
  first.SetCommandPrompt(Text(5001).AsWide());
  first.SetBasePoint(centre);
  first.ConstrainToConstructionPlane();
  first.AcceptNumber(true, true);
  first.AcceptNothing(true);
  switch (first.GetPoint(nullptr)) {
    case COrvexGet::number:
      // The rest keys have to come first. Once SetRotationAll has written its keys, EnsureKeyed
      // would find the parameters keyed and skip the start at tick 0.
      EnsureRotationKeyed(list);
      SetRotationAll(list, first.Number(), tick);
      return success;
    case COrvexGet::nothing:
      // The list holds no keys yet, so there is nothing to undo here, unlike at the second prompt.
      return nothing;
    case COrvexGet::point:
      break;
    default:
      return cancel;
  }
  COrvexView* view = first.View();
  // The rotation plane comes from the view's viewport, so a point without a view cannot be used
  // further.
  if (view == nullptr) {
    OrvexApp().Print((std::wstring(Text(5001).AsWide()) + L": a point picked in a view is needed.\n").c_str());
    return failure;
  }
  XG_Plane plane = view->MainViewport().ConstructionPlane();
  // Moves the copied construction plane through the centre and drops the picked point onto it.
  // With a horizontal plane and the centre at (0,0,5), a pick at (10,0,0) gives the reference
  // (10,0,5).
  plane.SetOrigin(centre);
  const XG_3dPoint reference = plane.ClosestPointTo(first.Point());

  EnsureRotationKeyed(list);
  Marlo2SDK::CMarloDocument document;
  result answer = cancel;
  {
    // Its end turns preview mode off and refreshes the scene, on every path.
    CMarloGetRotationXform get(document, list);
    get.SetCommandPrompt(Text(5002).AsWide());
    get.AcceptNothing(true);
    get.AcceptNumber(true);
    get.Constrain(plane);
    get.SetBasePoint(centre, true);
    get.SetBasePoint(centre, true);
    get.SetRotationNormal(plane.Normal());
    get.SetRotationPlane(plane);
    get.SetReferencePoint(reference);
    switch (get.GetXform(nullptr)) {
      // A picked point needs no SetRotationAll call; only a typed angle is set from here.
      case COrvexGet::point:
        answer = success;
        break;
      case COrvexGet::number:
        SetRotationAll(list, get.Number(), tick);
        answer = success;
        break;
      case COrvexGet::nothing:
        // Also takes back the rest keys that EnsureRotationKeyed put on the list before the
        // prompt.
        ObjectListUndoModification(list);
        answer = nothing;
        break;
      default:
        ObjectListUndoModification(list);
        answer = cancel;
        break;
    }
  }
  return answer;
}

// ---- MarloScale

GUID CMarloScaleCmd::CommandGuid() {
  // {B57EC0D0-A336-4AA8-AF5B-6C18815D4D36}
  return {0xB57EC0D0, 0xA336, 0x4AA8, {0xAF, 0x5B, 0x6C, 0x18, 0x81, 0x5D, 0x4D, 0x36}};
}

COrvexCommand::result CMarloScaleCmd::Execute(const COrvexCommandContext&) {
  // Covers the refresh and redraw too, which follow whatever result ScaleObjects gives.
  CMarloAnimationEnableScope animate;
  const result answer = ScaleObjects();
  SetRefreshScene(true);
  RedrawActive();
  return answer;
}

void CMarloScaleCmd::EnsureScaleKeyed(CMarloObjectList& list) {
  EnsureKeyed(list, kMarloScaleIds, 1.0);
}

COrvexCommand::result CMarloScaleCmd::ScaleObjects() {
  XG_SimpleArray<XG_UUID> ids;
  if (!PickAndAnimate(4900, ids)) return cancel;
  CMarloObjectList list(ids);
  const XG_3dPoint centre = ObjectListMeanPivot(list);
  RedrawActive();
  const int tick = CurrentTick();
  CMarloDisplayConduitEnabler conduit;

  COrvexGetPoint first;
  first.SetCommandPrompt(Text(4901).AsWide());
  first.SetBasePoint(centre);
  first.DrawLineFromPoint(centre, true);
  first.ConstrainToConstructionPlane();
  first.AcceptNumber(true);
  for (;;) {
    const COrvexGet::result got = first.GetPoint();
    if (got == COrvexGet::number) {
      // The sign is ignored: -2 passes and scales by 2, while 0 or 0.0000005 brings the prompt
      // back.
      if (std::fabs(first.Number()) < kSmallestFactor) continue;
      // No prompt is run on this getter; it serves only to apply the typed factor to the list
      // about the centre.
      CGetScaleXform scale(list, tick);
      scale.SetBasePoint(centre, false);
      scale.ApplyScale(std::fabs(first.Number()));
      EnsureScaleKeyed(list);
      SetRefreshScene(true);
      return success;
    }
    if (got != COrvexGet::point) return cancel;
    break;
  }
  // As in the rotation, a first point must belong to a view before the mouse prompt can follow.
  if (first.View() == nullptr) {
    OrvexApp().Print((std::wstring(Text(4901).AsWide()) + L": a point picked in a view is needed.\n").c_str());
    return failure;
  }
  EnsureScaleKeyed(list);
  CGetScaleXform get(list, tick);
  get.SetCommandPrompt(Text(4903).AsWide());
  get.SetBasePoint(centre, false);
  get.DrawLineFromPoint(centre, true);
  get.ConstrainToConstructionPlane();
  get.SetReferencePoint(first.Point());
  get.AcceptNumber(true);
  for (;;) {
    const COrvexGet::result got = get.GetXform(nullptr);
    if (got == COrvexGet::point) break;
    if (got == COrvexGet::number) {
      if (std::fabs(get.Number()) < kSmallestFactor) continue;
      // On top of what the mouse reached.
      get.ApplyScale(std::fabs(get.Number()));
      break;
    }
    // Drops the rest keys from EnsureScaleKeyed with whatever else the handles have not committed.
    // Execute still asks for the refresh afterwards.
    ObjectListUndoModification(list);
    return cancel;
  }
  SetRefreshScene(true);
  return success;
}
