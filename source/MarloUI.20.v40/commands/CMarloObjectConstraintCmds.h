#pragma once

// The object constraint commands: objects look at another object, look along
// a curve, travel along a curve or follow another object's pivot; the heading
// that the look-at and look-along constraints turn towards the target; and a
// manager that shows the object properties page for constraints.
//
// The four constraint commands pick the objects (the selection answers),
// then the target without the selection. A target that is one of the objects
// is refused with the command's message before anything is written. Each
// object gets the constraint record of the target and type (the record it
// has already, when one exists) and a constraint parameter keyed at tick 0
// with the application's default object weight; the curve commands key the
// timeline's last tick too, with the parameters running from the picked end
// of the curve to the other. The handles commit tagged as this kind of change
// (source of change 256) as the run ends. None opens an undo record.
// Results: 0 done, 1 cancelled, 3 refused (a self target, a target that is no
// curve, a record the core does not store, no timeline window for a curve).

#include <windows.h>

#include "IMarloObjectConstraints.h"
#include "commands/CMarloCommand.h"
#include "commands/CMarloLiveCommand.h"

class COrvexGetObject;
class CMarloObjectList;
namespace Marlo2SDK {
class IMarloKeyframes;
}

// MarloChangeConstraintHeading: from the mean of the objects' pivots, a point
// gives the heading in world space; the object-axis menu gives each object's
// own X, Y or Z axis (through its pivot transform); the options also leave
// the heading or remove it. A point on the base point gives no direction: it
// is refused and asked again.
class CMarloObjectConstraintHeadingCmd
    : public CMarloCommand,
      public CMarloLiveCommand<CMarloObjectConstraintHeadingCmd> {
 public:
  CMarloObjectConstraintHeadingCmd();
  ~CMarloObjectConstraintHeadingCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloChangeConstraintHeading"; }
  int LocalNameStringId() override { return 2000; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloChangeConstraintHeading_command";
  }
  // Picks the objects (the selection answers), then RunForEntities.
  result Execute(const COrvexCommandContext& context) override;

  // The heading dialogue for the objects: 0 written, removed or left as it
  // was, 1 cancelled. Sets the refresh flag when it wrote or removed; a
  // caller outside the host's run refreshes the scene itself.
  result RunForEntities(CMarloObjectList& list);
};

// MarloConstrainObjectLookAlong: the objects turn along a curve. Options of
// the objects prompt: whether to run MarloChangeConstraintHeading first (on
// at each run) and which of the two look-along types to write. The type
// starts at the one the command holds, which is the first type after every
// run; the object properties page sets the second before running the
// command for it.
class CMarloObjectConstraintLookAlongCmd
    : public CMarloCommand,
      public CMarloLiveCommand<CMarloObjectConstraintLookAlongCmd> {
 public:
  CMarloObjectConstraintLookAlongCmd();
  ~CMarloObjectConstraintLookAlongCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloConstrainObjectLookAlong"; }
  int LocalNameStringId() override { return 7705; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloConstrainObjectLookAlong_command";
  }
  // ConstrainObjects, then the type goes back to the first look-along type.
  result Execute(const COrvexCommandContext& context) override;
  result ConstrainObjects(const COrvexCommandContext& context);

  // The look-along type of the next run.
  const GUID& ConstraintType() const { return m_constraintType; }
  void SetConstraintType(const GUID& type) { m_constraintType = type; }

 private:
  GUID m_constraintType = kMarloConstraintLookAlong;
};

// MarloConstrainObjectLookAt: the objects turn towards another object. The
// objects prompt has the option to run MarloChangeConstraintHeading first
// (on at each run).
class CMarloObjectConstraintLookAtCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloConstrainObjectLookAt"; }
  int LocalNameStringId() override { return 7605; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloConstrainObjectLookAt_command";
  }
  result Execute(const COrvexCommandContext& context) override;
};

// MarloConstrainObjectToPath: the objects travel along a curve over the
// timeline.
class CMarloObjectConstraintToPathCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloConstrainObjectToPath"; }
  int LocalNameStringId() override { return 7402; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloConstrainObjectToPath_command";
  }
  result Execute(const COrvexCommandContext& context) override;
};

// MarloConstrainObjectToPivot: the objects follow another object's pivot.
class CMarloObjectConstraintToPivotCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloConstrainObjectToPivot"; }
  int LocalNameStringId() override { return 7303; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloConstrainObjectToPivot_command";
  }
  result Execute(const COrvexCommandContext& context) override;
};

// MarloObjectConstraintsManager: the picked objects are animated and driven
// by their constraints (transform type 2), then the host's object properties
// page is shown at "Marlo". 0 whatever the page's script answers; 1 when no
// object is picked.
class CMarloObjectConstraintManagerCmd : public CMarloScriptCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloObjectConstraintsManager"; }
  int LocalNameStringId() override { return 9700; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloObjectConstraintsManager_command";
  }
  result Execute(const COrvexCommandContext& context) override;
};

// For a curve target that the getter picked (its first object): the param of
// the first tick (1 when the pick lies past the middle of the curve's length,
// else 0; a curve picked without a point is picked at its start) and the
// timeline's last tick. False for an object that is no curve, and, with the
// command's message on the command line, when the timeline window is not
// there.
[[nodiscard]] bool CurveTravelFromPick(CMarloCommand& command, const COrvexGetObject& get,
                                       double& startParam, int& lastTick);

// Keys the constraint record's param and weight at the tick (the keyframe
// made when missing); a keyframe or parameter the core does not give is
// skipped, as are null keyframes.
void KeyConstraint(Marlo2SDK::IMarloKeyframes* keyframes, int tick, const GUID& recordId,
                   double param, int weight);

// The live command objects (null while none exists).
CMarloObjectConstraintHeadingCmd* TheObjectConstraintHeadingCmd();
CMarloObjectConstraintLookAlongCmd* TheObjectConstraintLookAlongCmd();
