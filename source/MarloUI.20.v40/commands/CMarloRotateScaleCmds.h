#pragma once

// MarloRotate and MarloScale: rotate or scale the picked objects by mouse or
// by a typed number, as animation. The objects' rotation (degrees) or scale
// parameters are keyed at the document's current tick; the scene refresh
// then moves the host geometry. Both run with animate mode forced on and the
// core's display conduit enabled, and always ask for a refresh. Neither opens
// an undo record: the object list's handles commit when the run ends, and a
// cancelled point prompt drops what the run keyed (the objects stay animated).
// Results: 0 done, 1 cancelled, 2 nothing at a rotate prompt, 3 a mouse
// point without a view.

#include <XG_SimpleArray.h>
#include <XG_UUID.h>

#include "commands/CMarloCommand.h"

class CMarloObjectList;

class CMarloRotateCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloRotate"; }
  int LocalNameStringId() override { return 5003; }
  CZVKString HelpTopic() override { return L"timeline_overview.htm#MarloRotate_command"; }
  result Execute(const COrvexCommandContext& context) override;

  // Keys 0.0 at tick 0 for each rotation parameter no keyframe holds yet, so
  // the animation starts from the rest pose; tags every object.
  static void EnsureRotationKeyed(CMarloObjectList& list);
  // All three rotation parameters of every object become the angle at the tick.
  static void SetRotationAll(CMarloObjectList& list, double degrees, int tick);

 private:
  result RotateObjects();
};

class CMarloScaleCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloScale"; }
  int LocalNameStringId() override { return 4902; }
  CZVKString HelpTopic() override { return L"timeline_overview.htm#MarloScale_command"; }
  result Execute(const COrvexCommandContext& context) override;

  // Keys 1.0 at tick 0 for each scale parameter no keyframe holds yet.
  static void EnsureScaleKeyed(CMarloObjectList& list);

 private:
  result ScaleObjects();
};
