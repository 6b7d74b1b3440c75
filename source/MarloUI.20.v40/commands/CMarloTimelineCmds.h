#pragma once

// The commands of the timeline: set the current tick, delete or insert a span
// of ticks (every keyframe of the document at or after a tick shifted), set
// the timeline window's displayed range, drive its play buttons, and (a test
// command) pose the scene at the timeline's tick.
//
// The ones that read or drive the timeline window fail (3) with a message
// while the UI manager has no timeline window. The tick shifts need no window:
// the timeline control's menu runs them too, through the command objects that
// TheTimelineDeleteTicksCmd and TheTimelineInsertTicksCmd answer.

#include <windows.h>

#include "commands/CMarloCommand.h"
#include "commands/CMarloEntityCommand.h"
#include "commands/CMarloLiveCommand.h"

// MarloSetCurrentTick: a tick from 0 to the timeline's last tick, or the
// previous or next tick wrapping around at both ends. Enter changes nothing.
class CMarloSetCurrentTickCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloSetCurrentTick"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 4803; }
  CZVKString HelpTopic() override {
    return L"timeline_overview.htm#MarloTimelineSetCurrentTick_command";
  }
};

// What the delete and insert commands share: shifting every keyframe at or
// after a tick by a number of ticks, over every animated entity of the
// document (kinds 1, 2, 3, 6, 4, 7, 8 in that order). Keyframes before the
// tick stay. A keyframe that would leave the ticks (below 0 or beyond
// 2147483647) is deleted after the drop question, and one that lands on a
// keyframe replaces it after the overwrite question. Every such keyframe of
// every entity is found before anything moves: each question is asked at
// most once in a run, both before any change, and a No ends the run with 1
// with every keyframe where it was. The animation limits, the displayed range
// and the current tick do not change.
class CMarloTimelineShiftTicksCmd : public CMarloCommand {
 public:
  // Shifts the handles' keyframes at or after from by delta (walking each
  // entity's ticks in the command's order); 0 done, 1 stopped by a No,
  // nothing changed.
  result ShiftKeyframes(const CMarloEntityHandles& handles, int from, int delta) const;

 protected:
  // The walking order (ascending for delete, descending for insert) and the
  // texts of the drop and overwrite questions.
  CMarloTimelineShiftTicksCmd(bool ascending, int dropQuestionText, int overwriteQuestionText);
  // Asks the tick and the count, then shifts by the count, negated when
  // negate is set; asks for a refresh.
  result AskAndShift(int fromPromptText, int countPromptText, bool negate);
  // The document's animated entities shifted; their handles commit at the end.
  result ShiftDocument(int from, int delta) const;

 private:
  bool m_ascending;
  int m_dropQuestionText;
  int m_overwriteQuestionText;
};

// MarloTimelineDeleteTicks: a span of ticks taken out at a tick; later
// keyframes move down by its length.
class CMarloTimelineDeleteTicksCmd : public CMarloTimelineShiftTicksCmd,
                                     public CMarloLiveCommand<CMarloTimelineDeleteTicksCmd> {
 public:
  CMarloTimelineDeleteTicksCmd();
  ~CMarloTimelineDeleteTicksCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloTimelineDeleteTicks"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11500; }
  CZVKString HelpTopic() override {
    return L"timeline_overview.htm#MarloTimelineDeleteTicks_command";
  }

  // Every keyframe at or after from moved by delta (minus the tick count);
  // 0 done, 1 stopped by the user. The caller refreshes the scene.
  int DeleteTicks(int from, int delta) const;
};

// MarloTimelineInsertTicks: a span of empty ticks put in at a tick; keyframes
// from there on move up by its length.
class CMarloTimelineInsertTicksCmd : public CMarloTimelineShiftTicksCmd,
                                     public CMarloLiveCommand<CMarloTimelineInsertTicksCmd> {
 public:
  CMarloTimelineInsertTicksCmd();
  ~CMarloTimelineInsertTicksCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloTimelineInsertTicks"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11400; }
  CZVKString HelpTopic() override {
    return L"timeline_overview.htm#MarloTimelineInsertTicks_command";
  }

  // Every keyframe at or after from moved by delta (the tick count), added in
  // 64 bits; 0 done, 1 stopped by the user. The caller refreshes the scene.
  int InsertTicks(int from, int delta) const;
};

// The command objects the plug-in made (the first of each kind made and
// still alive); null while there is none.
CMarloTimelineDeleteTicksCmd* TheTimelineDeleteTicksCmd();
CMarloTimelineInsertTicksCmd* TheTimelineInsertTicksCmd();

// MarloSetTimelineDisplayRange: the timeline window's displayed start and
// end, through the limits dialog when run interactively, else through
// command-line options.
class CMarloTimelineDisplayRangeCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloSetTimelineDisplayRange"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 4203; }
  CZVKString HelpTopic() override {
    return L"timeline_overview.htm#MarloSetTimelineDisplayRange_command";
  }

  // Start and End options; Enter sets the range (0), cancel gives 1.
  static result EditRangeOptions();
  // The limits dialog; OK sets the range (0), any other end gives 1.
  static result EditRangeDialog();
};

// MarloPreviewAnimation: play, stop or pause the timeline's playback, 100 ms
// after the command has ended (a one-shot thread timer), so that playback
// does not run inside the command.
class CMarloPreviewCmd : public CMarloCommand {
 public:
  // The pending action.
  enum eAction { None = 0, Play = 1, Stop = 2, Pause = 3 };

  CMarloPreviewCmd();
  ~CMarloPreviewCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloPreviewAnimation"; }
  // 0 with the action pending, 1 on Enter or cancel, 3 for any other answer
  // or without a timeline window or a timer.
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 5404; }
  CZVKString HelpTopic() override { return L"timeline_overview.htm#MarloPreviewAnimation_command"; }

  int PendingAction() const { return m_pendingAction; }
  // The pending timer's id; 0 while none is pending.
  UINT_PTR PreviewTimer() const { return m_timerId; }

  // The timer's tick: kills the timer and acts on the timeline window.
  static void CALLBACK OnPreviewTimer(HWND window, UINT message, UINT_PTR timerId, DWORD time);

 private:
  int m_pendingAction = None;
  UINT_PTR m_timerId = 0;
};

// MarloRefreshScene (a test command): the timeline control's tick written as
// the document's current tick, and the scene posed at it.
class CMarloRefreshSceneCmd : public COrvexTestCommand {
 public:
  CMarloRefreshSceneCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloRefreshScene"; }
  result Run(const COrvexCommandContext& context) override;
};
