#pragma once

// The view commands: they animate the camera of the active view.
//
// Five constrain the camera or its target to a curve or to an object's pivot,
// or make the camera look along a curve. Each picks one object (the
// selection ignored; Enter or cancel gives 1), adds the view constraint
// record of the target and type, and keys its constraint parameter with the
// application's default camera weight at tick 0 (param 0 for a pivot); the
// curve commands key the timeline's last tick too, running from the end of
// the curve nearer the pick to the other. The view handle commits tagged as
// this kind of change (source of change 256) as the run ends.
//
// MarloViewConstraintsManager animates the view, lets its constraints drive
// it and shows the host's view properties at the constraints section.
// MarloEnableView and MarloUseSphericalTweening switch one flag of the view
// (On, Off, Toggle, asked until Enter writes it); MarloShowViewPath shows or
// hides the camera and target paths and their points; MarloNamedViewsWizard
// runs the named-view animation dialog.
//
// Every command needs an active view: without one it gives 3 before it asks
// anything. Results: 0 done, 1 cancelled, 3 failed (no active view, a target
// that is no curve, a record the core does not store, no timeline window for
// a curve, an answer the command does not know).

#include <windows.h>

#include "commands/CMarloCommand.h"

class XG_3dPoint;
class XG_Viewport;
namespace Marlo2SDK {
class CMarloView;
}  // namespace Marlo2SDK

// The viewport's target point; without one, one unit of the camera's
// direction ahead of the camera.
XG_3dPoint ViewportTargetOrCameraAhead(const XG_Viewport& viewport);

// The base of the five constraining commands: the active view's handle,
// ConstrainView on it, and the refresh flag set whatever it gives.
class CMarloViewConstraintCmd : public CMarloCommand {
 public:
  result Execute(const COrvexCommandContext& context) override;
  // Picks the target and writes the record and its keyframes into the view.
  virtual result ConstrainView(const COrvexCommandContext& context,
                               Marlo2SDK::CMarloView& view) = 0;
};

// MarloConstrainViewportLookAlong: the camera looks along a curve; the record
// keeps the distance from the camera to the view's target.
class CMarloViewConstraintCameraLookAlongCmd : public CMarloViewConstraintCmd {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloConstrainViewportLookAlong"; }
  int LocalNameStringId() override { return 3501; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloConstrainObjectLookAlong_command";
  }
  result ConstrainView(const COrvexCommandContext& context, Marlo2SDK::CMarloView& view) override;
};

// MarloConstrainViewportCameraToPath: the camera travels along a curve.
class CMarloViewConstraintCameraToPathCmd : public CMarloViewConstraintCmd {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloConstrainViewportCameraToPath"; }
  int LocalNameStringId() override { return 3401; }
  CZVKString HelpTopic() override {
    return L"view_animation_properties.htm#MarloConstrainViewportCameraToPath_command";
  }
  result ConstrainView(const COrvexCommandContext& context, Marlo2SDK::CMarloView& view) override;
};

// MarloConstrainViewportCameraToObjectPivot: the camera follows a pivot.
class CMarloViewConstraintCameraToPivotCmd : public CMarloViewConstraintCmd {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override {
    return L"MarloConstrainViewportCameraToObjectPivot";
  }
  int LocalNameStringId() override { return 3301; }
  CZVKString HelpTopic() override {
    return L"view_animation_properties.htm#MarloConstrainViewportCameraToObjectPivot_command";
  }
  result ConstrainView(const COrvexCommandContext& context, Marlo2SDK::CMarloView& view) override;
};

// MarloConstrainViewportTargetToPath: the target travels along a curve.
class CMarloViewConstraintTargetToPathCmd : public CMarloViewConstraintCmd {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloConstrainViewportTargetToPath"; }
  int LocalNameStringId() override { return 3101; }
  CZVKString HelpTopic() override {
    return L"view_animation_properties.htm#MarloConstrainViewportTargetToPath_command";
  }
  result ConstrainView(const COrvexCommandContext& context, Marlo2SDK::CMarloView& view) override;
};

// MarloConstrainViewportTargetToObjectPivot: the target follows a pivot.
class CMarloViewConstraintTargetToPivotCmd : public CMarloViewConstraintCmd {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override {
    return L"MarloConstrainViewportTargetToObjectPivot";
  }
  int LocalNameStringId() override { return 3001; }
  CZVKString HelpTopic() override {
    return L"view_animation_properties.htm#MarloConstrainViewportCameraToObjectPivot_command";
  }
  result ConstrainView(const COrvexCommandContext& context, Marlo2SDK::CMarloView& view) override;
};

// MarloViewConstraintsManager: the active view is animated and driven by its
// constraints (transform type 2), then the host shows its view properties at
// the constraints section: host version 4 the view dock bar; version 5 its
// ViewPropertiesPage command when it has one, else the Properties command.
// 0 whatever that script answers.
class CMarloViewConstraintsManagerCmd : public CMarloScriptCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloViewConstraintsManager"; }
  int LocalNameStringId() override { return 10600; }
  CZVKString HelpTopic() override {
    return L"view_animation_properties.htm#MarloViewConstraintsManager_command";
  }
  result Execute(const COrvexCommandContext& context) override;
};

// The twins over one flag of the active view's settings. The flag is read
// once; a list option (entry 1 sets it on, 2 off, 3 flips it; the list shows
// entry 1 while it is on) changes only the working flag and asks again;
// Enter writes it (0), cancel writes nothing (1), anything else gives 3.
class CMarloViewFlagCmd : public CMarloCommand {
 public:
  result Execute(const COrvexCommandContext& context) override;

 protected:
  // The texts: the prompt, the list's name and its first entry (the next
  // two follow it).
  struct Texts {
    int prompt;
    int list;
    int firstEntry;
  };
  virtual Texts FlagTexts() const = 0;
  virtual bool Flag(Marlo2SDK::CMarloView& view) const = 0;
  virtual void SetFlag(Marlo2SDK::CMarloView& view, bool on) const = 0;
};

// MarloEnableView: the view's animation enabled.
class CMarloViewEnableCmd : public CMarloViewFlagCmd {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloEnableView"; }
  int LocalNameStringId() override { return 2705; }
  CZVKString HelpTopic() override { return L"view_animation_properties.htm"; }

 protected:
  Texts FlagTexts() const override { return {2703, 2704, 2700}; }
  bool Flag(Marlo2SDK::CMarloView& view) const override;
  void SetFlag(Marlo2SDK::CMarloView& view, bool on) const override;
};

// MarloUseSphericalTweening: the camera tweened on a sphere.
class CMarloViewSphericalTweeningCmd : public CMarloViewFlagCmd {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloUseSphericalTweening"; }
  int LocalNameStringId() override { return 2204; }
  CZVKString HelpTopic() override {
    return L"view_animation_properties.htm#MarloUseSphericalTweening_command";
  }

 protected:
  Texts FlagTexts() const override { return {2203, 2205, 2200}; }
  bool Flag(Marlo2SDK::CMarloView& view) const override;
  void SetFlag(Marlo2SDK::CMarloView& view, bool on) const override;
};

// MarloShowViewPath: which path the toggles show (camera or target), its
// path and its points; Enter writes all four display flags (0), cancel
// nothing (1).
class CMarloViewShowPathCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloShowViewPath"; }
  int LocalNameStringId() override { return 2308; }
  CZVKString HelpTopic() override {
    return L"document_properties.htm#MarloShowViewPath_command";
  }
  result Execute(const COrvexCommandContext& context) override;
};

// MarloNamedViewsWizard: the named-view animation dialog on the command's
// document; OK refreshes the scene (0), any other close gives 1.
class CMarloNamedViewsAnimationCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloNamedViewsWizard"; }
  int LocalNameStringId() override { return 1700; }
  CZVKString HelpTopic() override {
    return L"view_animation_properties.htm#MarloNamedViewsAnimation_command";
  }
  result Execute(const COrvexCommandContext& context) override;
};
