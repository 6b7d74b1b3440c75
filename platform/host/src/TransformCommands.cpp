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
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "BuiltInCommand.h"
#include "COrvexDoc.h"
#include "COrvexGet.h"
#include "COrvexLight.h"
#include "COrvexLightTable.h"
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

// A number; a factor must be above 0, as 0 flattens and a negative factor
// mirrors.
bool AskNumber(const wchar_t* prompt, bool factor, double& number, Result& result) {
  COrvexGetNumber get;
  get.SetCommandPrompt(prompt);
  if (factor) get.SetLowerLimit(0.0, false);
  const COrvexGet::result answer = get.GetNumber();
  if (answer != COrvexGet::number) {
    result = FromGetter(answer);
    return false;
  }
  number = get.Number();
  return true;
}

bool AskFactor(const wchar_t* prompt, double& factor, Result& result) {
  return AskNumber(prompt, true, factor, result);
}

// An angle typed in degrees, answered in radians.
bool AskAngle(double& radians, Result& result) {
  double degrees = 0.0;
  if (!AskNumber(L"Angle", false, degrees, result)) return false;
  radians = degrees * std::numbers::pi / 180.0;
  return true;
}

// The document moves a light however it is asked to transform it: a light to
// copy is first copied into the light table (a new id), and the copy moves.
// Other objects are answered as they are; null when the light may not be
// transformed (deleted, locked, hidden) or the copy fails.
const COrvexObject* CopyOfLight(COrvexDoc& doc, const COrvexObject* object) {
  const COrvexLight* light = COrvexLight::Cast(object);
  if (light == nullptr) return object;
  if (light->IsDeleted() || !light->IsNormal()) return nullptr;
  COrvexLightTable& lights = doc.LightTable();
  const int index = lights.AddLight(light->Light(), &light->Attributes());
  return index >= 0 ? &lights[index] : nullptr;
}

// Transforms every object (copies them with copy); an object the document
// refuses (locked, hidden) is named and the command fails, the others stay
// transformed.
Result TransformAll(COrvexDoc& doc, const std::vector<const COrvexObject*>& objects,
                    const XG_Xform& xform, bool copy) {
  Result result = COrvexCommand::success;
  // Watchers may replace objects of the list while earlier ones move: each
  // is looked up again by its id when its turn comes.
  std::vector<GUID> ids;
  for (const COrvexObject* object : objects) ids.push_back(object->ModelObjectId());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const COrvexObject* object = doc.LookupObject(ids[i]);
    if (object == nullptr) object = objects[i];
    if (copy) object = CopyOfLight(doc, object);
    if (object != nullptr && doc.TransformObject(object, xform, !copy) != nullptr) continue;
    object = objects[i];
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

// What a command asks for after the objects, as a transform; false (result
// set) when it makes none.
using AskTransform = std::function<bool(XG_Xform& xform, Result& result)>;

Result TransformObjects(const COrvexCommandContext& context, const wchar_t* prompt,
                        const AskTransform& ask, bool copy = false) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::vector<const COrvexObject*> objects;
  XG_Xform xform;
  Result result = COrvexCommand::cancel;
  if (!AskObjects(prompt, objects, result) || !ask(xform, result)) return result;
  return TransformAll(*doc, objects, xform, copy);
}

// By the vector between two points.
AskTransform AskTranslation(const wchar_t* from_prompt, const wchar_t* to_prompt) {
  return [=](XG_Xform& xform, Result& result) {
    XG_3dPoint from;
    XG_3dPoint to;
    if (!AskPoint(from_prompt, from, result) || !AskPoint(to_prompt, to, result)) return false;
    xform.Translation(to - from);
    return true;
  };
}

// Move and Drag; selected control points move instead of objects.
Result RunMove(const COrvexCommandContext& context) {
  const AskTransform ask = AskTranslation(L"Point to move from", L"Point to move to");
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr || SelectedGripCount(*doc) == 0) {
    return TransformObjects(context, L"Objects to move", ask);
  }
  XG_Xform xform;
  Result result = COrvexCommand::cancel;
  if (!ask(xform, result)) return result;
  if (!TransformSelectedGrips(*doc, xform)) {
    Print(L"The control points could not be moved.\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

Result RunCopy(const COrvexCommandContext& context) {
  return TransformObjects(context, L"Objects to copy",
                          AskTranslation(L"Point to copy from", L"Point to copy to"), true);
}

// About world Z through a centre.
bool AskRotation(XG_Xform& xform, Result& result) {
  XG_3dPoint centre;
  double angle = 0.0;
  if (!AskPoint(L"Center of rotation", centre, result) || !AskAngle(angle, result)) return false;
  xform.Rotation(angle, XG_3dVector(0, 0, 1), centre);
  return true;
}

// About the axis from its start to its end point, right-handed.
bool AskRotation3d(XG_Xform& xform, Result& result) {
  XG_3dPoint start;
  XG_3dPoint end;
  double angle = 0.0;
  if (!AskPoint(L"Start of rotation axis", start, result) ||
      !AskPoint(L"End of rotation axis", end, result)) {
    return false;
  }
  if (start == end) {
    Print(L"The rotation axis has no length.\n");
    result = COrvexCommand::failure;
    return false;
  }
  if (!AskAngle(angle, result)) return false;
  xform.Rotation(angle, end - start, start);
  return true;
}

// About an origin: by one factor (Scale), by one factor in X and Y only
// (Scale2D) or by one factor per axis (ScaleNU).
enum class Scaling { uniform, plane, axes };

AskTransform AskScaling(Scaling scaling) {
  return [scaling](XG_Xform& xform, Result& result) {
    XG_3dPoint origin;
    double factors[3] = {1.0, 1.0, 1.0};
    if (!AskPoint(L"Origin point", origin, result)) return false;
    if (scaling == Scaling::axes) {
      const wchar_t* prompts[3] = {L"Scale factor in X", L"Scale factor in Y",
                                   L"Scale factor in Z"};
      for (int axis = 0; axis < 3; ++axis) {
        if (!AskFactor(prompts[axis], factors[axis], result)) return false;
      }
    } else {
      if (!AskFactor(L"Scale factor", factors[0], result)) return false;
      factors[1] = factors[0];
      if (scaling == Scaling::uniform) factors[2] = factors[0];
    }
    xform.Scale(origin, factors[0], factors[1], factors[2]);
    return true;
  };
}

// Along the direction from the origin to a point.
bool AskScaling1D(XG_Xform& xform, Result& result) {
  XG_3dPoint origin;
  XG_3dPoint toward;
  double factor = 1.0;
  if (!AskPoint(L"Origin point", origin, result) || !AskFactor(L"Scale factor", factor, result) ||
      !AskPoint(L"Point in scaling direction", toward, result)) {
    return false;
  }
  if (toward == origin) {
    Print(L"The scaling direction has no length.\n");
    result = COrvexCommand::failure;
    return false;
  }
  xform = ScaleAlong(origin, toward - origin, factor);
  return true;
}

Result RunRotate(const COrvexCommandContext& context) {
  return TransformObjects(context, L"Objects to rotate", AskRotation);
}

Result RunRotate3d(const COrvexCommandContext& context) {
  return TransformObjects(context, L"Objects to rotate", AskRotation3d);
}

Result RunScale(const COrvexCommandContext& context) {
  return TransformObjects(context, L"Objects to scale", AskScaling(Scaling::uniform));
}

Result RunScale1D(const COrvexCommandContext& context) {
  return TransformObjects(context, L"Objects to scale", AskScaling1D);
}

Result RunScale2D(const COrvexCommandContext& context) {
  return TransformObjects(context, L"Objects to scale", AskScaling(Scaling::plane));
}

Result RunScaleNU(const COrvexCommandContext& context) {
  return TransformObjects(context, L"Objects to scale", AskScaling(Scaling::axes));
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
