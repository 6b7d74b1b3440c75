#pragma once

// The commands that change where whole keyframes sit on the timeline, never
// what they hold: copy one keyframe to another tick, delete a range of
// keyframes (or all), move a range by an offset, remove every keyframe of
// picked objects, and scale keyframe ticks about a pivot tick.
//
// Ticks run from 0 to 2147483647; no keyframe is ever moved outside that
// range. A keyframe that would leave it is deleted instead, and a keyframe
// that would land on another replaces it; each of the two is asked once per
// run, and No ends the run with 1, keeping what was done before it.
//
// The handles a run makes are deleted at its end, which commits each changed
// entity (one undo record each).

#include <windows.h>

#include <memory>
#include <vector>

#include "commands/CMarloCommand.h"
#include "commands/CMarloEntityCommand.h"

namespace Marlo2SDK {
class CMarloDocument;
class CMarloEntity;
}  // namespace Marlo2SDK

// MarloCopyKeyframe: the keyframe at one tick copied onto another of every
// picked animated entity (a keyframe already there takes the copy). The
// same tick twice changes nothing and asks for no refresh.
class CMarloCopyKeyframeCmd : public CMarloEntityCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloCopyKeyframe"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11100; }
  CZVKString HelpTopic() override { return L"keyframes.htm#MarloCopyKeyframe_command"; }
};

// MarloDeleteKeyframe: the keyframes from a first to a last tick (both
// included), or all keyframes, of the picked entities.
class CMarloDeleteKeyframeCmd : public CMarloEntityCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloDeleteKeyframe"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11000; }
  CZVKString HelpTopic() override { return L"keyframes.htm#MarloDeleteKeyframe_command"; }
};

// MarloMoveKeyframe: the keyframes from a first to a last tick moved by an
// offset on every picked animated entity.
class CMarloMoveKeyframeCmd : public CMarloEntityCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloMoveKeyframe"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11200; }
  CZVKString HelpTopic() override { return L"keyframes.htm#MarloMoveKeyframe_command"; }

  // Moves the animated handles' keyframes from first to last by the offset.
  // Ascending for a negative offset, descending otherwise, so a keyframe of
  // the range never lands on one of the range that has not moved yet. A
  // target beyond the tick range deletes the keyframe after question 11204,
  // a target that holds a keyframe replaces it after question 11205; each is
  // asked at most once in the call. success, or cancel on a No (what was done
  // stays).
  static result MoveTicks(const CMarloEntityHandles& handles, int first, int last, int offset);
};

// MarloRemoveKeyframes: every keyframe of the picked (or selected) objects.
// Asks for no refresh.
class CMarloObjectRemoveAnimationCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloRemoveKeyframes"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 9800; }
  CZVKString HelpTopic() override { return L"object_properties.htm#MarloRemoveKeyframes_command"; }
};

// MarloScaleKeyframes: keyframe ticks before, after or on both sides of a
// pivot tick scaled by a factor, for picked entities or for every animated
// entity of the document; for all of them also each entity's loop range and
// the document's render range.
class CMarloScaleKeyframeCmd : public CMarloEntityCommand {
 public:
  // The side of the pivot whose ticks are scaled; Both does Before, then
  // After.
  enum eSide { Before = 1, After = 2, Both = 3 };

  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloScaleKeyframes"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11300; }
  CZVKString HelpTopic() override { return L"timeline_overview.htm#MarloScaleKeyframes_command"; }

  // Pivot tick (default 0), factor (default 1, at least 1e-6) and side
  // (Enter: Both). False, with the outputs untouched, on any other answer.
  static bool AskScaleParameters(int& pivot, double& factor, int& side);

  // The tick scaled about the pivot when it lies on the side (Before or
  // After): p - (p - x) * f before, (x - p) * f + p after, in double, then
  // + 0.5 and truncated toward zero. A tick on the pivot or the other side
  // stays. -1 when the result is no tick (below 0 or beyond 2147483647).
  static int ScaledTick(int tick, int pivot, double factor, int side);

  // Scales the animated handles' keyframe ticks on one side (Before or
  // After), visited so that a keyframe never lands on one that has yet to
  // move. A result below 0 or beyond the range deletes the keyframe after
  // question 11304, asked at most once in the call; a result that holds a
  // keyframe replaces it after question 11205, asked at most once in the run
  // (collisionAsked carries that across calls). success, or cancel on a No
  // (what was done stays).
  static result ScaleTicks(const CMarloEntityHandles& handles, int pivot, double factor, int side,
                           bool& collisionAsked);
  // Each animated handle's loop range scaled on the side; a start that
  // would lie below 0 starts at 0, and a range that collapses keeps its
  // former length.
  static void ScaleLoopLimits(const CMarloEntityHandles& handles, int pivot, double factor,
                              int side);
  // The document's render range, by the loop range's rule.
  static void ScaleRenderRange(Marlo2SDK::CMarloDocument& document, int pivot, double factor,
                               int side);
};
