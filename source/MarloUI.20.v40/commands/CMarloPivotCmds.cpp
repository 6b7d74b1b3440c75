/*
 * Changes the pivot transforms of picked objects, either interactively or in one step. Each
 * command picks objects, reaches their settings through smart object handles and writes a new
 * transform into them. Rotating and moving run through static methods that take an object list, so
 * they work on objects gathered elsewhere too. Interactive steps write to the live objects before
 * the user has confirmed, so the starting transforms are kept or the list's changes are undone
 * when a step is abandoned.
 */
#include "commands/CMarloPivotCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <XG_Plane.h>
#include <XG_UUID.h>

#include <cmath>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "commands/CMarloTransformGetters.h"
#include "shared/MarloXformUtilities.h"
#include "shell/CMarloUI.h"

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectProperties;

namespace {

// Typed angles are in degrees while the rotations take radians: 90 becomes about 1.5708.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Directions this close to parallel give no plane to align to.
constexpr double kParallel = 1e-10;
// A direction point closer than this to the origin gives no direction.
constexpr double kShortestDirection = 1e-12;
// Length of the axis line drawn by the orient command when the document has no properties to read
// the pivot size from.
constexpr int kDefaultPivotSize = 5;

// Returns the string by value, so callers hand AsWide() straight to the call that needs it instead
// of keeping the pointer.
CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// Null when the list has no handle at the index or the handle has no properties. It does not
// animate the object, so callers that need that do it first.
IMarloObjectProperties* Settings(CMarloObjectList& list, int index) {
  CMarloSmartObject* handle = list.SmartObject(index);
  return handle != nullptr ? handle->ObjectProperties() : nullptr;
}

XG_Xform Translation(const XG_3dVector& delta) {
  XG_Xform xform = XG_Xform::IdentityTransformation;
  xform.Translation(delta);
  return xform;
}

// The axis may have any length, since it is made a unit vector here. If no rotation can be built
// the result is the identity, which leaves a pivot unchanged when multiplied in. Example: 90
// degrees about Z with centre (1,0,0) takes (2,0,0) to (1,1,0).
XG_Xform RotationAbout(double radians, const XG_3dVector& axis, const XG_3dPoint& centre) {
  XG_Xform xform = XG_Xform::IdentityTransformation;
  if (!xform.Rotation(radians, axis.UnitVector(), centre)) return XG_Xform::IdentityTransformation;
  return xform;
}

// Does nothing to an object that is already animated, so the helpers can call it again after
// Execute has done so.
void EnsureAnimated(CMarloSmartObject& object) {
  if (!object.IsAnimated()) object.Animate();
}

// The rotation plane of a pick: the view's construction plane through the centre.
XG_Plane PlaneThrough(const COrvexView& view, const XG_3dPoint& centre) {
  // This is a copy, so moving its origin leaves the view's own construction plane where it was.
  XG_Plane plane = view.MainViewport().ConstructionPlane();
  plane.SetOrigin(centre);
  return plane;
}

// The user picks a direction from the origin; false for a point on the origin.
bool Direction(const XG_3dPoint& origin, int prompt, XG_3dVector& direction,
               COrvexCommand::result& result) {
  // The result is written only when the function returns false; a caller must set its own value
  // for the good case. Enter counts as a cancel here, because a direction has no default.
  COrvexGetPoint get;
  get.SetCommandPrompt(Text(prompt).AsWide());
  get.AcceptNothing(true);
  get.SetBasePoint(origin);
  get.DrawLineFromPoint(origin, true);
  const COrvexGet::result got = get.GetPoint();
  if (got == COrvexGet::cancel || got == COrvexGet::nothing) {
    result = COrvexCommand::cancel;
    return false;
  }
  if (got != COrvexGet::point) {
    result = COrvexCommand::failure;
    return false;
  }
  direction = get.Point() - origin;
  // unit(0) would write NaN into every pivot.
  if (direction.Length() < kShortestDirection) {
    OrvexApp().Print((std::wstring(Text(prompt).AsWide()) +
                      L": the point lies on the origin and gives no direction.\n")
                         .c_str());
    result = COrvexCommand::failure;
    return false;
  }
  // Unit length matters to the caller, whose parallel test compares the dot product of two
  // directions with 1.
  direction.Unitize();
  return true;
}

}  // namespace

CMarloRotatePivotCmd* TheRotatePivotCmd() { return CMarloRotatePivotCmd::Live(); }
CMarloObjectMovePivotCmd* TheObjectMovePivotCmd() { return CMarloObjectMovePivotCmd::Live(); }

// ---- MarloOrientPivot

GUID CMarloOrientPivotCmd::CommandGuid() {
  // {767FFDF1-89BC-4159-93D0-2CB68B6757B7}
  return {0x767FFDF1, 0x89BC, 0x4159, {0x93, 0xD0, 0x2C, 0xB6, 0x8B, 0x67, 0x57, 0xB7}};
}

// Works on exactly one object: pick it, choose an axis by option, then pick a target. The getter
// turns the target into a transform that is applied on the left of the starting one.
COrvexCommand::result CMarloOrientPivotCmd::Execute(const COrvexCommandContext&) {
  COrvexGetObject pick;
  pick.EnablePreSelect(true);
  if (pick.GetObjects(1, 1) != COrvexGet::object) return cancel;
  const XG_UUID id = pick.Object(0)->ModelObjectId();

  COrvexGetOption axisGet;
  axisGet.SetCommandPrompt(Text(13901).AsWide());
  // The option index is compared with 1, 2 and 3 below to select X, Y or Z, so the order of these
  // ids decides which axis is turned.
  for (int text : {13903, 13904, 13905}) axisGet.AddCommandOption(CommandOptionName(text));
  if (axisGet.GetOption() != COrvexGet::option) return cancel;
  const int axis = axisGet.OptionIndex();

  COrvexDoc* doc = OrvexApp().ActiveDoc();
  CMarloSmartObject object(id);
  EnsureAnimated(object);
  IMarloObjectProperties* settings = object.ObjectProperties();
  if (doc == nullptr || settings == nullptr) return failure;
  const XG_3dPoint pivot = object.Pivot();
  // Kept by value because the preview overwrites the object's transform while the mouse moves.
  const XG_Xform start = settings->ObjectXform();
  Marlo2SDK::CMarloDocument document;
  const int size = document.DocumentProperties() != nullptr
                       ? document.DocumentProperties()->PivotSize()
                       : kDefaultPivotSize;
  XG_3dVector direction(axis == 1 ? 1 : 0, axis == 2 ? 1 : 0, axis == 3 ? 1 : 0);
  // Gives the chosen axis as the pivot now holds it. Taking the unit vector removes any scale in
  // the transform, so the line is as long as the pivot size. Example: axis 2 is (0,1,0); a pivot
  // turned 90 degrees about Z makes it (-1,0,0), and size 5 makes it (-5,0,0).
  direction = (start * direction).UnitVector() * static_cast<double>(size);

  CGetOrientXform get;
  get.SetCommandPrompt(Text(13902).AsWide());
  get.AcceptNothing(true);
  get.SetBasePoint(pivot);
  get.DrawLineFromPoint(pivot, true);
  get.AppendObject(doc->LookupObject(id));
  get.SetAxisLine(XG_Line(pivot, pivot + direction));
  // The getter receives the address of the local handle. The handle is declared earlier and so is
  // destroyed after the getter.
  get.SetSmartObject(&object);
  get.SetStartingPivotTransform(start);
  get.SetDocument(doc);
  get.SetCursor(COrvexGetPoint::rotate_cursor);
  const COrvexGet::result got = get.GetXform(nullptr);
  result answer = success;
  if (got == COrvexGet::point) {
    COrvexView* view = get.View();
    XG_Xform xform;
    if (view == nullptr) {
      // Nothing of the mouse's preview stays on a failure.
      settings->SetObjectXform(start);
      answer = failure;
    } else if (get.ComputeXform(view->ActiveViewport(), get.Point(), xform)) {
      // Applied to the start, not to the current transform, which already contains the last
      // preview and would be turned twice.
      settings->SetObjectXform(xform * start);
    }
  } else if (got != COrvexGet::nothing) {
    // Every mouse move wrote its preview: cancel puts the start back.
    settings->SetObjectXform(start);
    answer = cancel;
  }
  doc->Redraw();
  return answer;
}

// ---- MarloResetPivot

GUID CMarloResetPivotCmd::CommandGuid() {
  // {212E134C-4F05-421D-AB6B-44F5565038FA}
  return {0x212E134C, 0x4F05, 0x421D, {0xAB, 0x6B, 0x44, 0xF5, 0x56, 0x50, 0x38, 0xFA}};
}

COrvexCommand::result CMarloResetPivotCmd::Execute(const COrvexCommandContext&) {
  COrvexGetObject pick;
  pick.SetCommandPrompt(Text(13601).AsWide());
  if (pick.GetObjects(0, 0) != COrvexGet::object) return cancel;
  CMarloObjectList list(pick);
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    const COrvexObject* host = list.HostObject(i);
    if (object == nullptr || host == nullptr || !object->IsAnimated()) continue;
    // The old transform is replaced, not multiplied, so rotation and scale are lost along with the
    // old position. Example: a box from (0,0,0) to (4,2,2) gives a plain translation by (2,1,1).
    if (IMarloObjectProperties* settings = object->ObjectProperties())
      settings->SetObjectXform(Translation(host->TightBoundingBox().Center() - XG_3dPoint(0, 0, 0)));
  }
  SetRefreshScene(true);
  return success;
}

// ---- MarloRotatePivot

CMarloRotatePivotCmd::CMarloRotatePivotCmd() = default;

CMarloRotatePivotCmd::~CMarloRotatePivotCmd() = default;

GUID CMarloRotatePivotCmd::CommandGuid() {
  // {4B00820B-D7C6-419C-BB37-93254731A29C}
  return {0x4B00820B, 0xD7C6, 0x419C, {0xBB, 0x37, 0x93, 0x25, 0x47, 0x31, 0xA2, 0x9C}};
}

COrvexCommand::result CMarloRotatePivotCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetObject pick;
  pick.SetCommandPrompt(Text(5000).AsWide());
  if (pick.GetObjects(1, 0) != COrvexGet::object) return cancel;
  XG_SimpleArray<XG_UUID> ids;
  // The ids are copied out so that the objects can be animated through short-lived handles before
  // the working list is built from the same ids.
  for (int i = 0; i < pick.ObjectCount(); ++i) ids.Append(pick.Object(i)->ModelObjectId());
  for (int i = 0; i < ids.Count(); ++i) {
    CMarloSmartObject handle(ids[i]);
    EnsureAnimated(handle);
  }
  COrvexDoc* doc = context.Document() != nullptr ? context.Document() : OrvexApp().ActiveDoc();
  if (doc == nullptr) return failure;
  result answer = cancel;
  {
    // The list lives only in this block, so its handles are gone before the IK is worked out again
    // below.
    CMarloObjectList list(ids);
    answer = RunForEntities(*this, *doc, list);
  }
  if (answer == success) {
    // Joints follow the turned pivots only with their IK worked out again.
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
    // Precalculation is switched on only around the cache reset and the refresh, then off again if
    // it was off before. Without document properties the reset and refresh still run.
    const bool was = properties != nullptr && properties->PrecalculateIk();
    if (properties != nullptr && !was) properties->SetPrecalculateIk(true);
    document.ResetIkChache();
    document.RefreshScene();
    if (properties != nullptr && !was) properties->SetPrecalculateIk(false);
  }
  return answer;
}

// One transform serves the whole list, so a rotation about a shared centre also carries along the
// pivots that do not lie on its axis.
void CMarloRotatePivotCmd::TransformPivots(CMarloObjectList& list, const XG_Xform& xform) {
  for (int i = 0; i < list.Count(); ++i) {
    if (IMarloObjectProperties* settings = Settings(list, i))
      settings->SetObjectXform(xform * settings->ObjectXform());
  }
}

void CMarloRotatePivotCmd::ResetPivotRotation(CMarloObjectList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    if (object == nullptr) continue;
    EnsureAnimated(*object);
    IMarloObjectProperties* settings = object->ObjectProperties();
    if (settings == nullptr) continue;
    XG_3dVector scale;
    XG_3dVector angles;
    XG_3dVector translation;
    // The transform is split into scale, angles and translation and rebuilt with zero angles, so
    // the other two parts survive.
    DecomposeXform(settings->ObjectXform(), scale, angles, translation);
    settings->SetObjectXform(ComposeXform(scale, XG_3dVector(0, 0, 0), translation));
  }
}

// Asks twice. The first answer is a reference point, a typed angle or the reset option, and the
// last two finish at once. After a reference point, the second answer gives the angle measured
// from it. Enter yields nothing, while a lost view yields failure.
COrvexCommand::result CMarloRotatePivotCmd::RunForEntities(CMarloRotatePivotCmd& command,
                                                           COrvexDoc& doc,
                                                           CMarloObjectList& list) {
  XG_ClassArray<XG_Xform> starts;
  XG_ClassArray<XG_3dPoint> pivots;
  XG_3dVector sum(0, 0, 0);
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    if (object == nullptr) continue;
    EnsureAnimated(*object);
    const XG_3dPoint pivot = object->Pivot();
    sum = sum + (pivot - XG_3dPoint(0, 0, 0));
    pivots.Append(pivot);
    // A handle without properties still gets an identity entry, which keeps the starts and pivots
    // the same length.
    starts.Append(object->ObjectProperties() != nullptr ? object->ObjectProperties()->ObjectXform()
                                                        : XG_Xform::IdentityTransformation);
  }
  // Also protects the division below from a count of zero.
  if (pivots.Count() == 0) return nothing;
  // The mean of the pivots: (0,0,0) and (4,2,0) give (2,1,0).
  const XG_3dPoint centre = XG_3dPoint(0, 0, 0) + sum * (1.0 / pivots.Count());
  doc.Redraw();

  CMarloGetRotationPoint first;
  first.SetCommandPrompt(Text(5001).AsWide());
  first.AddCommandOption(CommandOptionName(12501));
  first.SetBasePoint(centre);
  first.ConstrainToConstructionPlane();
  first.AcceptNumber(true);
  first.AcceptNothing(true);
  first.SetDefaultNumber(0);
  switch (first.GetPoint(nullptr)) {
    case COrvexGet::number: {
      // A typed angle has no pick: the active view's plane stands for it.
      const COrvexView* view = first.View() != nullptr ? first.View() : OrvexApp().ActiveView();
      if (view == nullptr) return failure;
      const XG_Plane plane = PlaneThrough(*view, centre);
      TransformPivots(list, RotationAbout(first.Number() * kRadiansPerDegree, plane.Normal(), centre));
      doc.Redraw();
      return success;
    }
    // Only one option was added, so its index needs no check.
    case COrvexGet::option:
      ResetPivotRotation(list);
      command.SetRefreshScene(true);
      return success;
    case COrvexGet::nothing:
      return nothing;
    case COrvexGet::point:
      break;
    default:
      return cancel;
  }
  const COrvexView* view = first.View();
  if (view == nullptr) return failure;
  const XG_Plane plane = PlaneThrough(*view, centre);
  // Dropping the pick onto the plane makes its distance from the centre the in-plane radius that
  // the second pick is held to. Example: with the plane z = 0 and centre at the origin, (3,4,7)
  // becomes (3,4,0) and the radius is 5.
  const XG_3dPoint reference = plane.ClosestPointTo(first.Point());

  Marlo2SDK::CMarloDocument document;
  result answer = cancel;
  {
    CMarloGetRotationPiviotXform get(document, list);
    // The getter is given the address of the array, which therefore has to outlive it; it is
    // declared outside this block.
    get.SetStartingTransforms(&starts);
    for (int i = 0; i < pivots.Count(); ++i) get.AppendPivot(pivots[i]);
    get.SetCommandPrompt(Text(5002).AsWide());
    get.AcceptNothing(true);
    get.AcceptNumber(true);
    get.Constrain(plane);
    get.SetBasePoint(centre, true);
    get.SetRotationNormal(plane.Normal());
    get.SetRotationPlane(plane);
    get.SetReferencePoint(reference);
    get.ConstrainDistanceFromBasePoint(reference.DistanceTo(centre));
    get.SetDefaultNumber(0);
    get.SetCursor(COrvexGetPoint::rotate_cursor);
    const COrvexGet::result got = get.GetXform(nullptr);
    if (got == COrvexGet::point || got == COrvexGet::number) {
      const double radians =
          got == COrvexGet::point ? get.CurrentAngle() : get.Number() * kRadiansPerDegree;
      for (int i = 0; i < list.Count() && i < starts.Count(); ++i) {
        // Each pivot turns about its own point and so stays in place. Building on the saved start
        // keeps the final angle from being added to whatever a preview has left.
        if (IMarloObjectProperties* settings = Settings(list, i))
          settings->SetObjectXform(RotationAbout(radians, plane.Normal(), pivots[i]) * starts[i]);
      }
      doc.Redraw();
      answer = success;
    } else {
      // Enter and cancel both drop the changes and differ only in the result returned. This must
      // happen while the list still holds its handles.
      ObjectListUndoModification(list);
      answer = got == COrvexGet::nothing ? nothing : cancel;
    }
  }
  return answer;
}

// ---- MarloMovePivot

CMarloObjectMovePivotCmd::CMarloObjectMovePivotCmd() = default;

CMarloObjectMovePivotCmd::~CMarloObjectMovePivotCmd() = default;

GUID CMarloObjectMovePivotCmd::CommandGuid() {
  // {740B9DB1-A508-4016-A941-E411DE59421E}
  return {0x740B9DB1, 0xA508, 0x4016, {0xA9, 0x41, 0xE4, 0x11, 0xDE, 0x59, 0x42, 0x1E}};
}

COrvexCommand::result CMarloObjectMovePivotCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetObject pick;
  pick.EnablePreSelect(true);
  if (pick.GetObjects(1, 0) != COrvexGet::object) return cancel;
  COrvexDoc* doc = context.Document() != nullptr ? context.Document() : OrvexApp().ActiveDoc();
  if (doc == nullptr) return failure;
  CMarloObjectList list(pick);
  return RunForEntities(*this, *doc, list);
}

void CMarloObjectMovePivotCmd::MovePivotsTo(CMarloObjectList& list, const XG_3dPoint& point) {
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    if (object == nullptr) continue;
    EnsureAnimated(*object);
    // Multiplying on the left shifts the pivot in world space and keeps its rotation and scale.
    // Example: a pivot at (1,2,0) sent to (4,2,0) is translated by (3,0,0).
    if (IMarloObjectProperties* settings = object->ObjectProperties())
      settings->SetObjectXform(Translation(point - object->Pivot()) * settings->ObjectXform());
  }
}

void CMarloObjectMovePivotCmd::MovePivotsToBoxCentre(CMarloObjectList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    const COrvexObject* host = list.HostObject(i);
    // The box comes from the host object, so an entry without one is skipped before it is
    // animated.
    if (object == nullptr || host == nullptr) continue;
    EnsureAnimated(*object);
    if (IMarloObjectProperties* settings = object->ObjectProperties()) {
      const XG_3dPoint centre = host->TightBoundingBox().Center();
      settings->SetObjectXform(Translation(centre - object->Pivot()) * settings->ObjectXform());
    }
  }
}

// Moves the pivots to the origin before the directions are asked for, so a later cancel or failure
// leaves them already changed. The caller has to undo the list on any result but success.
COrvexCommand::result CMarloObjectMovePivotCmd::AlignPivotsByPoints(CMarloObjectList& list) {
  // The mean pivot is the default origin: Enter at the prompt keeps it.
  XG_3dPoint origin = ObjectListMeanPivot(list);
  {
    COrvexGetPoint get;
    get.SetCommandPrompt(Text(6502).AsWide());
    get.AcceptNothing(true);
    get.DrawLineFromPoint(origin, true);
    const COrvexGet::result got = get.GetPoint();
    if (got == COrvexGet::point) {
      origin = get.Point();
    } else if (got != COrvexGet::nothing) {
      return cancel;
    }
  }
  MovePivotsTo(list, origin);
  origin = ObjectListMeanPivot(list);
  XG_3dVector x;
  XG_3dVector y;
  result answer = success;
  // The Y prompt is reached only when X was given, and the answer holds the reason of whichever
  // prompt failed.
  if (!Direction(origin, 6503, x, answer) || !Direction(origin, 6504, y, answer)) return answer;
  // Unit vectors have a dot product of 1 when they agree and -1 when they are opposite, so the
  // outer difference is 0 in both cases. Perpendicular ones give 1 and pass. Y need not be
  // perpendicular to X, only not parallel.
  if (std::fabs(std::fabs(XG_DotProduct(x, y)) - 1.0) <= kParallel) {
    OrvexApp().Print((std::wstring(Text(6504).AsWide()) +
                      L": the Y direction runs along the X direction.\n")
                         .c_str());
    return failure;
  }
  const XG_Plane target(origin, x, y);
  for (int i = 0; i < list.Count(); ++i) {
    IMarloObjectProperties* settings = Settings(list, i);
    if (settings == nullptr) continue;
    const XG_Xform& pivot = settings->ObjectXform();
    // Both planes share the same origin, so the mapping is a pure turn about that point. The axes
    // are made unit length so that scale in the pivot does not affect the plane.
    const XG_Plane current(origin, (pivot * XG_3dVector(1, 0, 0)).UnitVector(),
                           (pivot * XG_3dVector(0, 1, 0)).UnitVector());
    XG_Xform turn;
    // Leaving here can follow changes to earlier objects in the list, another reason the caller
    // undoes the whole list.
    if (!current.IsValid() || !target.IsValid() || !turn.PlaneToPlane(current, target))
      return failure;
    settings->SetObjectXform(turn * pivot);
  }
  return success;
}

// Enter cancels at this prompt, unlike the origin prompt of the three-point alignment. Each
// success asks the command for a scene refresh; other results do not.
COrvexCommand::result CMarloObjectMovePivotCmd::RunForEntities(CMarloObjectMovePivotCmd& command,
                                                               COrvexDoc&,
                                                               CMarloObjectList& list) {
  const XG_3dPoint centre = ObjectListMeanPivot(list);
  COrvexGetPoint get;
  get.SetCommandPrompt(Text(6500).AsWide());
  get.AcceptNothing(true);
  const int boxCentre = get.AddCommandOption(CommandOptionName(6506));
  const int threePoints = get.AddCommandOption(CommandOptionName(6501));
  get.DrawLineFromPoint(centre, true);
  for (;;) {
    const COrvexGet::result got = get.GetPoint();
    if (got == COrvexGet::cancel || got == COrvexGet::nothing) return cancel;
    if (got == COrvexGet::point) {
      MovePivotsTo(list, get.Point());
      command.SetRefreshScene(true);
      return success;
    }
    // Any other kind of answer asks again with the same getter.
    if (got != COrvexGet::option) continue;
    if (get.OptionIndex() == boxCentre) {
      MovePivotsToBoxCentre(list);
      command.SetRefreshScene(true);
      return success;
    }
    if (get.OptionIndex() != threePoints) return cancel;
    const result aligned = AlignPivotsByPoints(list);
    if (aligned == success) {
      command.SetRefreshScene(true);
      return success;
    }
    // The alignment may already have moved or turned pivots, so they are put back before its
    // result is passed on.
    ObjectListUndoModification(list);
    return aligned;
  }
}
