// The host's transform commands: Move, Drag (what a mouse drag of the
// selection runs), Copy, Rotate, Rotate3d, Scale, Scale1D, Scale2D and ScaleNU.
// Each takes the selected objects, lights included, or asks for objects when
// none is selected, then asks for what makes its transform. Every object goes
// through COrvexDoc::TransformObject, so watchers hear replace, delete and add
// for each (a copy: add), as plug-ins that follow edits expect.

#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <XG_Xform.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "BuiltInCommand.h"
#include "COrvexDoc.h"
#include "COrvexGet.h"
#include "COrvexObject.h"
#include "HostGrips.h"

namespace {

using namespace orvex_host;

bool AskPoint(const wchar_t* prompt, XG_3dPoint& point, Result& result) {
  COrvexGetPoint get;
  get.SetCommandPrompt(prompt);
  const COrvexGet::result answer = get.GetPoint();
  if (answer != COrvexGet::point) {
    result = FromGetter(answer);
    return false;
  }
  point = get.Point();
  return true;
}

// A scale factor: above 0, as 0 flattens and a negative factor mirrors.
bool AskFactor(const wchar_t* prompt, double& factor, Result& result) {
  COrvexGetNumber get;
  get.SetCommandPrompt(prompt);
  get.SetLowerLimit(0.0, false);
  const COrvexGet::result answer = get.GetNumber();
  if (answer != COrvexGet::number) {
    result = FromGetter(answer);
    return false;
  }
  factor = get.Number();
  return true;
}

// An angle typed in degrees, answered in radians.
bool AskAngle(double& radians, Result& result) {
  COrvexGetNumber get;
  get.SetCommandPrompt(L"Angle");
  const COrvexGet::result answer = get.GetNumber();
  if (answer != COrvexGet::number) {
    result = FromGetter(answer);
    return false;
  }
  radians = get.Number() * std::numbers::pi / 180.0;
  return true;
}

// The selected objects, else the ones the user names.
bool AskObjects(const wchar_t* prompt, std::vector<const COrvexObject*>& objects, Result& result) {
  COrvexGetObject get;
  get.SetCommandPrompt(prompt);
  get.EnablePreSelect(true, true);
  const COrvexGet::result answer = get.GetObjects(1, 0);
  if (answer != COrvexGet::object) {
    result = FromGetter(answer);
    return false;
  }
  for (int i = 0; i < get.ObjectCount(); ++i) objects.push_back(get.Object(i));
  return true;
}

// Transforms every object (copies them with copy); an object the document
// refuses (locked, hidden) is named and the command fails, the others stay
// transformed.
Result TransformAll(COrvexDoc& doc, const std::vector<const COrvexObject*>& objects,
                    const XG_Xform& xform, bool copy) {
  Result result = COrvexCommand::success;
  for (const COrvexObject* object : objects) {
    if (doc.TransformObject(object, xform, !copy) != nullptr) continue;
    Print(std::wstring(L"The object \"") + object->Attributes().Name().Array() +
          L"\" could not be " + (copy ? L"copied" : L"transformed") + L".\n");
    result = COrvexCommand::failure;
  }
  return result;
}

// Scaling by factor along the direction only, keeping the origin where it is:
// x' = x + (factor - 1) d (d . (x - origin)) for the unit direction d.
XG_Xform ScaleAlong(const XG_3dPoint& origin, XG_3dVector direction, double factor) {
  direction.Unitize();
  const double d[3] = {direction.x, direction.y, direction.z};
  const double o[3] = {origin.x, origin.y, origin.z};
  XG_Xform xform;
  for (int row = 0; row < 3; ++row) {
    double shift = 0.0;
    for (int column = 0; column < 3; ++column) {
      const double extra = (factor - 1.0) * d[row] * d[column];
      xform[row][column] += extra;
      shift += extra * o[column];
    }
    xform[row][3] = -shift;
  }
  return xform;
}

// Move, Drag and Copy: by the vector between two points. Selected control
// points move instead of objects (Move and Drag).
Result Translate(const COrvexCommandContext& context, bool copy) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  const bool grips = !copy && SelectedGripCount(*doc) > 0;
  std::vector<const COrvexObject*> objects;
  Result result = COrvexCommand::cancel;
  if (!grips && !AskObjects(copy ? L"Objects to copy" : L"Objects to move", objects, result)) {
    return result;
  }
  XG_3dPoint from;
  XG_3dPoint to;
  if (!AskPoint(copy ? L"Point to copy from" : L"Point to move from", from, result) ||
      !AskPoint(copy ? L"Point to copy to" : L"Point to move to", to, result)) {
    return result;
  }
  XG_Xform xform;
  xform.Translation(to - from);
  if (!grips) return TransformAll(*doc, objects, xform, copy);
  if (!TransformSelectedGrips(*doc, xform)) {
    Print(L"The control points could not be moved.\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

Result RunMove(const COrvexCommandContext& context) { return Translate(context, false); }

Result RunCopy(const COrvexCommandContext& context) { return Translate(context, true); }

// About world Z through a centre.
Result RunRotate(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::vector<const COrvexObject*> objects;
  XG_3dPoint centre;
  double angle = 0.0;
  Result result = COrvexCommand::cancel;
  if (!AskObjects(L"Objects to rotate", objects, result) ||
      !AskPoint(L"Center of rotation", centre, result) || !AskAngle(angle, result)) {
    return result;
  }
  XG_Xform xform;
  xform.Rotation(angle, XG_3dVector(0, 0, 1), centre);
  return TransformAll(*doc, objects, xform, false);
}

// About the axis from its start to its end point, right-handed.
Result RunRotate3d(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::vector<const COrvexObject*> objects;
  XG_3dPoint start;
  XG_3dPoint end;
  double angle = 0.0;
  Result result = COrvexCommand::cancel;
  if (!AskObjects(L"Objects to rotate", objects, result) ||
      !AskPoint(L"Start of rotation axis", start, result) ||
      !AskPoint(L"End of rotation axis", end, result)) {
    return result;
  }
  if (start == end) {
    Print(L"The rotation axis has no length.\n");
    return COrvexCommand::failure;
  }
  if (!AskAngle(angle, result)) return result;
  XG_Xform xform;
  xform.Rotation(angle, end - start, start);
  return TransformAll(*doc, objects, xform, false);
}

// Scale, Scale2D and ScaleNU: about an origin, by one factor (in X and Y only
// for Scale2D) or by one factor per axis.
enum class Scaling { uniform, plane, axes };

Result ScaleAbout(const COrvexCommandContext& context, Scaling scaling) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::vector<const COrvexObject*> objects;
  XG_3dPoint origin;
  double factors[3] = {1.0, 1.0, 1.0};
  Result result = COrvexCommand::cancel;
  if (!AskObjects(L"Objects to scale", objects, result) ||
      !AskPoint(L"Origin point", origin, result)) {
    return result;
  }
  if (scaling == Scaling::axes) {
    const wchar_t* prompts[3] = {L"Scale factor in X", L"Scale factor in Y", L"Scale factor in Z"};
    for (int axis = 0; axis < 3; ++axis) {
      if (!AskFactor(prompts[axis], factors[axis], result)) return result;
    }
  } else {
    if (!AskFactor(L"Scale factor", factors[0], result)) return result;
    factors[1] = factors[0];
    if (scaling == Scaling::uniform) factors[2] = factors[0];
  }
  XG_Xform xform;
  xform.Scale(origin, factors[0], factors[1], factors[2]);
  return TransformAll(*doc, objects, xform, false);
}

Result RunScale(const COrvexCommandContext& context) {
  return ScaleAbout(context, Scaling::uniform);
}

Result RunScale2D(const COrvexCommandContext& context) {
  return ScaleAbout(context, Scaling::plane);
}

Result RunScaleNU(const COrvexCommandContext& context) {
  return ScaleAbout(context, Scaling::axes);
}

// Along the direction from the origin to a point.
Result RunScale1D(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::vector<const COrvexObject*> objects;
  XG_3dPoint origin;
  XG_3dPoint toward;
  double factor = 1.0;
  Result result = COrvexCommand::cancel;
  if (!AskObjects(L"Objects to scale", objects, result) ||
      !AskPoint(L"Origin point", origin, result) || !AskFactor(L"Scale factor", factor, result) ||
      !AskPoint(L"Point in scaling direction", toward, result)) {
    return result;
  }
  if (toward == origin) {
    Print(L"The scaling direction has no length.\n");
    return COrvexCommand::failure;
  }
  return TransformAll(*doc, objects, ScaleAlong(origin, toward - origin, factor), false);
}

BuiltInCommand g_move(40, L"Move", RunMove);
BuiltInCommand g_drag(41, L"Drag", RunMove);
BuiltInCommand g_copy(42, L"Copy", RunCopy);
BuiltInCommand g_rotate(43, L"Rotate", RunRotate);
BuiltInCommand g_rotate3d(44, L"Rotate3d", RunRotate3d);
BuiltInCommand g_scale(45, L"Scale", RunScale);
BuiltInCommand g_scale1d(46, L"Scale1D", RunScale1D);
BuiltInCommand g_scale2d(47, L"Scale2D", RunScale2D);
BuiltInCommand g_scale_nu(48, L"ScaleNU", RunScaleNU);

}  // namespace
