#pragma once

// The pivot commands: orient one pivot axis towards a point, reset pivots to
// the box centre, rotate pivots, move pivots (to a point, to the box centre,
// or aligned by three points). A pivot is the object's pivot transform
// ("object_xform" of its object properties), the same at every tick: these
// commands change no keyframe. Orient, rotate and move make each object
// animated first; reset skips objects that are not. Pivot transforms are
// changed on the left (R x M). No command opens an undo record: each handle
// commits when the command ends, and a cancelled rotate or move drops every
// change first (ObjectListUndoModification), so the pivots stay as they were.
// Results: 0 done, 1 cancelled, 2 nothing, 3 failure (a mouse point without a
// view, or a three-point alignment whose directions are parallel or zero).

#include <XG_3dPoint.h>
#include <XG_ClassArray.h>
#include <XG_Xform.h>

#include "commands/CMarloCommand.h"
#include "commands/CMarloLiveCommand.h"

class CMarloObjectList;
class COrvexDoc;

class CMarloOrientPivotCmd : public CMarloScriptCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloOrientPivot"; }
  int LocalNameStringId() override { return 13900; }
  CZVKString HelpTopic() override { return L""; }
  // Cancel at the target prompt puts the starting pivot transform back.
  result Execute(const COrvexCommandContext& context) override;
};

class CMarloResetPivotCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloResetPivot"; }
  int LocalNameStringId() override { return 13600; }
  CZVKString HelpTopic() override { return L"object_properties.htm#MarloResetPivot_command"; }
  result Execute(const COrvexCommandContext& context) override;
};

class CMarloRotatePivotCmd : public CMarloCommand, public CMarloLiveCommand<CMarloRotatePivotCmd> {
 public:
  CMarloRotatePivotCmd();
  ~CMarloRotatePivotCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloRotatePivot"; }
  int LocalNameStringId() override { return 12500; }
  CZVKString HelpTopic() override { return L"object_properties.htm#MarloRotatePivot_command"; }
  result Execute(const COrvexCommandContext& context) override;

  // The interactive rotation for the objects. Callers outside the host's run
  // wrapper refresh the scene themselves.
  static result RunForEntities(CMarloRotatePivotCmd& command, COrvexDoc& doc,
                               CMarloObjectList& list);
  // Each pivot transform becomes xform x itself.
  static void TransformPivots(CMarloObjectList& list, const XG_Xform& xform);
  // Each pivot keeps its translation and scale, its angles become 0.
  static void ResetPivotRotation(CMarloObjectList& list);
};

class CMarloObjectMovePivotCmd : public CMarloCommand,
                                 public CMarloLiveCommand<CMarloObjectMovePivotCmd> {
 public:
  CMarloObjectMovePivotCmd();
  ~CMarloObjectMovePivotCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloMovePivot"; }
  int LocalNameStringId() override { return 6505; }
  CZVKString HelpTopic() override { return L"object_properties.htm#MarloMovePivot_command"; }
  result Execute(const COrvexCommandContext& context) override;

  static result RunForEntities(CMarloObjectMovePivotCmd& command, COrvexDoc& doc,
                               CMarloObjectList& list);
  // Each pivot moved to the point (each object made animated).
  static void MovePivotsTo(CMarloObjectList& list, const XG_3dPoint& point);
  // Each pivot moved to the centre of its host object's box.
  static void MovePivotsToBoxCentre(CMarloObjectList& list);
  // Asks an origin and points on the X and Y directions and turns every pivot
  // to those axes. 3 when a direction is parallel to the other or zero
  // long; the caller then drops every change.
  static result AlignPivotsByPoints(CMarloObjectList& list);
};

// The live command objects (null while none exists).
CMarloRotatePivotCmd* TheRotatePivotCmd();
CMarloObjectMovePivotCmd* TheObjectMovePivotCmd();
