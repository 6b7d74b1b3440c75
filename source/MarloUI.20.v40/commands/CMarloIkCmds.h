#pragma once

// The inverse-kinematics commands: the document's IK switches
// (MarloIkProperties), the IK settings of picked objects
// (MarloObjectIkProperties), the IK pose forgotten (MarloObjectResetIk) and
// the IK solution cache rebuilt once (MarloPreCalculateIk). The two property
// commands hand over to the host's property pages when run interactively and
// ask nested option menus when run from a script; every menu is asked again
// after each option answer, Enter ends it, Escape cancels it. None opens an
// undo record of its own: the objects' handles commit as the run ends, and a
// cancelled object menu drops every change first.
// Results: 0 done, 1 cancelled, 3 an answer a menu does not take.

#include "commands/CMarloCommand.h"

class CMarloObjectList;
class COrvexGetObject;

// MarloIkProperties: IK enabled, pre-calculate IK, the sample count (1 and
// up) and the IK tag. Interactive: the host's document properties page at
// "Marlo" (1 when the host does not run it). Script: the menu; Enter writes
// all four, resetting the IK cache first when pre-calculation or, with it
// unchanged, the sample count changed, then refreshes the scene.
class CMarloIkPropertiesCmd : public CMarloScriptCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloIkProperties"; }
  int LocalNameStringId() override { return 10900; }
  CZVKString HelpTopic() override { return L"inversekinematics.htm"; }
  result Execute(const COrvexCommandContext& context) override;

  // The scripted menu: 0 written, 1 cancelled (nothing written), 3 any other
  // answer (nothing written).
  result EditDocumentIkSettings();
};

// MarloObjectIkProperties: the transform type, the joint (axes, limits,
// bounds switch, priority) and the global constraint (target type, target,
// relaxed axes) of the picked objects. Interactive: the host's object
// properties page at "Marlo" on the picked objects. Script: the menus below,
// which write as they are answered; only the top menu's cancel takes every
// change back. Where the objects differ the common value cannot be shown:
// each menu says below what it shows instead, and a value the person did not
// choose is not written.
class CMarloObjectIKPropertiesCmd : public CMarloScriptCommand {
 public:
  // The kinds of the axis and limit menus.
  enum { kTranslation = 0, kRotation = 1, kScaling = 2 };

  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloObjectIkProperties"; }
  int LocalNameStringId() override { return 6800; }
  CZVKString HelpTopic() override { return L"inversekinematics.htm#MarloIkProperties_command"; }
  // 0 when the page or the menus ended well, else 1 (no object picked too).
  result Execute(const COrvexCommandContext& context) override;

  // The top menu over the getter's objects: the transform type list (shown
  // at type 1 while the objects differ; written at once), the joint menu and
  // the global-constraint menu. Enter asks for a refresh and answers true;
  // cancel drops every change of the run and answers false, as does an
  // option the menu does not know.
  bool EditObjects(const COrvexGetObject& get);

  // The joint: the kind menus, the bounds switch (off while the objects
  // differ) and the priority list (entries 0, 50, 100: shown as entry 1
  // below 26, 2 below 76, else 3; 0 while the objects differ). Enter writes
  // the switch and the priority only when they were chosen at least once.
  static bool EditJoint(CMarloObjectList& objects);
  // The global constraint: the target type (2 while the objects differ;
  // written at once), the target (picked without the selection; written at
  // once, nil for Enter and for a picked object that is one of the edited
  // ones), and the relaxed-axis menus.
  static bool EditGlobalConstraint(CMarloObjectList& objects);
  // The joint axis flags of the kind (off where the objects differ). Enter
  // writes each flag that was chosen, keeping each object's others.
  static bool EditJointAxes(CMarloObjectList& objects, int kind);
  // The six limits of the kind. Where the objects differ a minimum shows the
  // largest minimum and a maximum the smallest maximum: the range every
  // object allows. A minimum cannot pass its maximum nor a maximum its
  // minimum. Enter writes each limit that was chosen, keeping each object's
  // others.
  static bool EditJointLimits(CMarloObjectList& objects, int kind);
  // The global constraint's relaxed-axis flags of the kind, as EditJointAxes.
  static bool EditGlobalConstraintAxes(CMarloObjectList& objects, int kind);

  // What the menus show for the objects, by the rules above: the transform
  // type's list index (-1, no entry, for type 0), the priority entry (0 to
  // 2), the target type (0 to 3; 0 is no entry) and the kind's six limits
  // (all 0 for no objects or a kind out of range).
  static int ShownTransformTypeIndex(CMarloObjectList& objects);
  static int ShownPriorityEntry(CMarloObjectList& objects);
  static int ShownTargetType(CMarloObjectList& objects);
  static void ShownJointLimits(CMarloObjectList& objects, int kind, double limits[6]);
};

// MarloObjectResetIk: every animated light's and object's IK translation and
// rotation become (0, 0, 0) and its IK scaling (1, 1, 1); the IK cache is
// reset and the scene refreshed. Always 0.
class CMarloObjectResetIKCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloObjectResetIk"; }
  int LocalNameStringId() override { return 9900; }
  CZVKString HelpTopic() override { return L"inversekinematics.htm#MarloObjectResetIK_command"; }
  result Execute(const COrvexCommandContext& context) override;
};

// MarloPreCalculateIk: rebuilds the IK solution cache once, by one refresh of
// the scene with pre-calculation switched on for it (and off again after
// when it was off). Asks for no second refresh. Always 0.
class CMarloPreCalculateIk : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloPreCalculateIk"; }
  int LocalNameStringId() override { return 10100; }
  CZVKString HelpTopic() override { return L"inversekinematics.htm#MarloPrecalculateIK_command"; }
  result Execute(const COrvexCommandContext& context) override;
};
