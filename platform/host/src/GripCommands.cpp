// The commands that show, hide and pick control points (grips).

#include <string>
#include <vector>

#include "BuiltInCommand.h"
#include "COrvexGripObject.h"
#include "COrvexObjectIterator.h"

namespace orvex_host {
namespace {

std::wstring Quoted(const COrvexObject& object) {
  return L"\"" + std::wstring(object.Attributes().Name().Array()) + L"\"";
}

std::wstring Counted(int count, const wchar_t* one, const wchar_t* many) {
  return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

// The command's document and the objects it works on: the selected ones, or
// those the script names, until Enter. Null, with the command's result, when
// there are none.
COrvexDoc* GetObjects(const COrvexCommandContext& context, const wchar_t* prompt,
                      std::vector<const COrvexObject*>& objects, Result& result) {
  result = COrvexCommand::failure;
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return nullptr;
  return AskObjects(prompt, objects, result) ? doc : nullptr;
}

Result RunControlPointsOn(const COrvexCommandContext& context) {
  std::vector<const COrvexObject*> objects;
  Result result;
  COrvexDoc* doc = GetObjects(context, L"Objects to show control points of", objects, result);
  if (doc == nullptr) return result;
  int on = 0;
  for (const COrvexObject* object : objects) {
    if (doc->EnableGrips(object, true)) {
      ++on;
    } else {
      Print(Quoted(*object) +
            L" shows no control points: only NURBS curves and surfaces, meshes and point "
            L"clouds that are neither locked nor hidden have them.\n");
    }
  }
  Print(L"Control points on for " + Counted(on, L"object", L"objects") + L".\n");
  return on > 0 ? COrvexCommand::success : COrvexCommand::failure;
}

// Every object's control points go off: grips need not have their owner
// selected, so the selection would miss some.
Result RunControlPointsOff(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  int off = 0;
  COrvexObjectIterator it(*doc);
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (object->GripsOn() && doc->EnableGrips(object, false)) ++off;
  }
  Print(L"Control points off for " + Counted(off, L"object", L"objects") + L".\n");
  return COrvexCommand::success;
}

// Selects control points by index (see COrvexDoc::EnableGrips for the
// numbering) on each of the objects, until Enter.
Result RunSelectControlPoints(const COrvexCommandContext& context) {
  std::vector<const COrvexObject*> objects;
  Result result;
  if (GetObjects(context, L"Objects whose control points to select", objects, result) == nullptr) {
    return result;
  }
  std::vector<const COrvexObject*> owners;
  for (const COrvexObject* object : objects) {
    if (object->GripsOn()) {
      owners.push_back(object);
    } else {
      Print(Quoted(*object) + L" has its control points off.\n");
    }
  }
  if (owners.empty()) return COrvexCommand::failure;
  int selected = 0;
  for (;;) {
    COrvexGetInteger get_index;
    get_index.SetCommandPrompt(L"Index of control point to select");
    get_index.AcceptNothing(true);
    get_index.SetLowerLimit(0);
    const COrvexGet::result answer = get_index.GetNumber();
    if (answer == COrvexGet::nothing) break;
    if (answer != COrvexGet::number) return FromGetter(answer);
    const int index = get_index.Integer();
    bool found = false;
    for (const COrvexObject* owner : owners) {
      XG_SimpleArray<const COrvexGripObject*> grips;
      if (index >= owner->GetGrips(grips)) continue;
      found = true;
      if (grips[index]->Select(true)) ++selected;
    }
    if (!found) Print(L"There is no control point " + std::to_wstring(index) + L".\n");
  }
  Print(Counted(selected, L"control point", L"control points") + L" selected.\n");
  return COrvexCommand::success;
}

BuiltInCommand g_control_points_on(70, L"ControlPointsOn", RunControlPointsOn);
BuiltInCommand g_control_points_off(71, L"ControlPointsOff", RunControlPointsOff);
BuiltInCommand g_select_control_points(72, L"SelectControlPoints", RunSelectControlPoints);

}  // namespace
}  // namespace orvex_host
