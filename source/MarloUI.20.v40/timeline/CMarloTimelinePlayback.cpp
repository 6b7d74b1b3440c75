// Playback of the timeline window: one play, from its start to a pause or a
// stop, is one edit transaction (undo text 4106) in preview mode. The steps
// come from the timer of the modal pop-up over the play button.

#include <mfc/CMenu.h>

#include <cmath>

#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"
#include "timeline/CMarloTimelineModalFakeDlg.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::IMarloDocumentProperties;

constexpr UINT kPlaybackText = 4106;
constexpr UINT kPlayTip = 4100;
constexpr UINT kPauseTip = 4107;
constexpr UINT kForwardText = 4137;
constexpr UINT kBackwardText = 4138;
constexpr UINT kPingPongText = 4139;
constexpr UINT kDirectionText = 4140;

// These values are compared with AnimationMode() and passed to SetAnimationMode(), so they have to
// agree with what the document holds.
enum PlayMode { kForward = 0, kBackward = 1, kPingPong = 2 };
enum PingPongDirection { kMovingForward = 0, kMovingBackward = 1 };

// A step moves the tick only when more than this many milliseconds passed
// since the last step that moved it.
constexpr DWORD kMinimumStepTime = 66;

// A looping tick past the stop comes in again from the start, past the start
// from the stop, however many times the step spans the range.
double WrapForward(double x, double start, double stop) {
  const double range = stop - start;
  // An empty or reversed range has no remainder to take: fmod by 0 would give NaN as the tick.
  if (!(range > 0)) return start;
  // With a range of 0 to 100, x = 130 gives 30, and x = 250 gives fmod(150, 100) = 50.
  return start + std::fmod(x - stop, range);
}

double WrapBackward(double x, double start, double stop) {
  const double range = stop - start;
  if (!(range > 0)) return stop;
  // With a range of 0 to 100, x = -30 gives 100 - 30 = 70.
  return stop - std::fmod(start - x, range);
}

// Whether the clock stands at or before `then`; the counter wraps after
// 49.7 days, so the difference decides, not the values.
bool NotLaterThan(DWORD now, DWORD then) { return static_cast<LONG>(now - then) <= 0; }

// Ends playback at a bound: the tick stays there.
bool EndAt(CMarloDocument& document, double tick) {
  // The false lets PlayStep return this call directly as its sign that playback is over. The
  // transaction stays open here.
  document.DocumentProperties()->SetCurrentTickAsDouble(tick);
  document.RefreshScene();
  return false;
}

}  // namespace

void CMarloTimelineDlg::OnControl1193Clicked() {
  // The button has toggled itself already.
  if (m_playButton.GetCheck() != 0) {
    StartPlayback();
  } else {
    PausePlayback();
  }
}

void CMarloTimelineDlg::CheckPlayButton() {
  // A button already down means playback has been started; starting again would close its
  // transaction in the middle.
  if (m_playButton.GetCheck() != 0) return;
  m_playButton.SetCheck(1, TRUE);
  StartPlayback();
}

void CMarloTimelineDlg::UncheckPlayButton() {
  if (m_playButton.GetCheck() == 0) return;
  m_playButton.SetCheck(0, TRUE);
  PausePlayback();
}

void CMarloTimelineDlg::OnStopButton() { StopPlayback(); }

// Sets the window up for playing, then stays inside DoModal until the pop-up closes. The play
// state is a local of this call, so the pop-up's pointer to it is good only that long.
void CMarloTimelineDlg::StartPlayback() {
  // A length of 0 or less would play at no finite speed: nothing starts and
  // nothing is recorded.
  {
    CMarloDocument document;
    if (document.DocumentProperties()->AnimationLength() <= 0) {
      m_playButton.SetCheck(0, TRUE);
      return;
    }
  }

  // Closes an edit still open, so that playback gets a transaction and undo step of its own.
  EndTransaction();
  BeginTransaction(kPlaybackText);
  CMarloDocument& document = *m_transactionDocument;
  IMarloDocumentProperties& properties = *document.DocumentProperties();
  properties.SetPreviewMode(true);

  ExtendDisplayRangeToLimits();
  EnablePlaybackLockedButtons(false);
  if (m_timeline != nullptr) {
    m_timeline->m_playing = true;
    m_timeline->Invalidate();
  }
  m_playButton.SetTooltipText(MarloUI().LocalizedString(kPauseTip).AsWide());
  m_playButton.ActivateTooltip(FALSE);
  m_stopButton.ActivateTooltip(FALSE);

  const int mode = properties.AnimationMode();
  Marlo2SDK::IMarloAnimationProperties& animation = *properties.AnimationProperties();
  const double start = animation.StartTick();
  const double stop = animation.StopTick();
  double length = properties.AnimationLength();
  double tick = properties.CurrentTick();
  const bool looping = properties.AnimationContinuous();
  // Ping-pong plays the range twice in the length.
  if (mode == kPingPong) length *= 0.5;

  // Without looping, a play that begins at its final bound would end at the first step that moves.
  // Forward and backward therefore begin again from the opposite bound; ping-pong, which ends at
  // the start on its way back, only turns round.
  if (!looping) {
    if (mode == kForward && tick == stop) {
      tick = start;
      properties.SetCurrentTickAsDouble(start);
      document.RefreshScene();
    } else if (mode == kBackward && tick == start) {
      tick = stop;
      properties.SetCurrentTickAsDouble(stop);
      document.RefreshScene();
    } else if (mode == kPingPong && m_pingPongDirection == kMovingBackward && tick == start) {
      m_pingPongDirection = kMovingForward;
    }
  }

  CMarloPlayState state;
  // Ticks per second: 0 to 100 in a length of 10 gives 10, and in ping-pong, with the length
  // halved to 5, gives 20.
  state.speed = std::fabs(stop - start) / length;
  state.mode = mode;
  state.currentTick = tick;
  state.startTick = start;
  state.stopTick = stop;
  state.lastStepTime = GetTickCount();
  state.lastEndTime = state.lastStepTime;

  CMarloTimelineModalFakeDlg popUp(&state, this, &m_playButton);
  // A result other than IDOK counts as a stop and takes the tick back to the start; IDOK leaves
  // the tick where it is.
  if (popUp.DoModal() != IDOK) StopPlayback();

  m_playButton.ActivateTooltip(TRUE);
  m_stopButton.ActivateTooltip(TRUE);
}

// Moves the tick by the time passed since the last move, not by a fixed amount per call, so late
// calls do not slow playback down. True means go on, false that playback has ended.
bool CMarloTimelineDlg::PlayStep(CMarloPlayState& state) {
  if (m_transactionDocument == nullptr) return false;
  CMarloDocument& document = *m_transactionDocument;
  IMarloDocumentProperties& properties = *document.DocumentProperties();
  // The core left preview mode by itself: playback ends.
  if (!properties.PreviewMode()) return false;

  const DWORD now = GetTickCount();
  // Passes over a call that comes no later than the end of the previous step.
  if (NotLaterThan(now, state.lastEndTime)) return true;
  // Unsigned subtraction stays right across the counter's wrap: from 0xFFFFFFF0 to 0x40 is 80 ms.
  const DWORD elapsed = now - state.lastStepTime;
  // lastStepTime stays as it was, so short waits add up: with calls 30 ms apart, 30 and 60 are
  // passed over and the third moves the tick by 90 ms.
  if (elapsed <= kMinimumStepTime) {
    state.lastEndTime = GetTickCount();
    return true;
  }
  state.lastStepTime = now;
  // A speed of 10 ticks per second over 90 ms gives 0.9 tick, which is why the state keeps the
  // tick as a double.
  const double delta = state.speed * static_cast<double>(elapsed) / 1000.0;

  const double c = state.currentTick;
  const double start = state.startTick;
  const double stop = state.stopTick;
  // Read anew at each step, so switching looping during play takes effect at once; mode, range and
  // speed stay as they were at the start.
  const bool looping = properties.AnimationContinuous();
  double x = c;
  switch (state.mode) {
    case kForward:
      x = c + delta;
      // Landing exactly on the stop does not end playback yet; the next move past it does.
      if (x > stop) {
        if (!looping) return EndAt(document, stop);
        x = WrapForward(x, start, stop);
      }
      break;
    case kBackward:
      x = c - delta;
      if (x < start) {
        if (!looping) return EndAt(document, start);
        x = WrapBackward(x, start, stop);
      }
      break;
    case kPingPong:
      if (m_pingPongDirection == kMovingForward) {
        x = c + delta;
        // The overshoot is dropped and the bound itself is shown: from 99.5 a move of 0.9 gives
        // 100, the next one 99.1. This turn never ends playback, looping or not.
        if (x > stop) {
          x = stop;
          m_pingPongDirection = kMovingBackward;
        }
      } else if (m_pingPongDirection == kMovingBackward) {
        x = c - delta;
        if (x < start) {
          // The direction stays backward here, the case StartPlayback turns round when play begins
          // again at the start.
          if (!looping) return EndAt(document, start);
          x = start;
          m_pingPongDirection = kMovingForward;
        }
      }
      break;
    default:
      break;
  }

  properties.SetCurrentTickAsDouble(x);
  document.RefreshScene();
  state.currentTick = x;
  // Taken after the redraw, while lastStepTime dates from before it, so the time spent drawing
  // counts into the next move.
  state.lastEndTime = GetTickCount();
  return true;
}

void CMarloTimelineDlg::PausePlayback() {
  // No open transaction means there is nothing to pause.
  if (m_transactionDocument == nullptr) return;
  CMarloDocument& document = *m_transactionDocument;
  IMarloDocumentProperties& properties = *document.DocumentProperties();
  // Also ends the stepping: PlayStep returns false once preview mode is off.
  properties.SetPreviewMode(false);
  EnablePlaybackLockedButtons(true);
  if (m_timeline != nullptr) {
    m_timeline->m_playing = false;
    m_timeline->Invalidate();
  }
  m_playButton.SetCheck(0, TRUE);
  m_playButton.SetTooltipText(MarloUI().LocalizedString(kPlayTip).AsWide());
  // A pause rests on a whole tick.
  properties.SetCurrentTick(properties.CurrentTick());
  document.RefreshScene();
  // Last, because the references above belong to the transaction's document. The ping-pong
  // direction is kept, so the next play goes on the same way; only a stop resets it.
  EndTransaction();
}

void CMarloTimelineDlg::StopPlayback() {
  // Stop works, and is undoable, also while nothing plays.
  if (m_transactionDocument == nullptr) BeginTransaction(kPlaybackText);
  CMarloDocument& document = *m_transactionDocument;
  IMarloDocumentProperties& properties = *document.DocumentProperties();
  m_pingPongDirection = kMovingForward;
  properties.SetPreviewMode(false);

  m_playButton.SetCheck(0, FALSE);
  m_playButton.SetTooltipText(MarloUI().LocalizedString(kPlayTip).AsWide(), TRUE);
  m_playButton.Repaint();

  const int start = properties.AnimationProperties()->StartTick();
  properties.SetCurrentTick(start);
  document.RefreshScene();

  EnablePlaybackLockedButtons(true);
  if (m_timeline != nullptr) {
    m_timeline->m_playing = false;
    m_timeline->Invalidate();
    m_timeline->SetCurrentTick(start, false);
  }
  EndTransaction();
}

LRESULT CMarloTimelineDlg::OnMessage900(WPARAM, LPARAM) {
  // Declared first, so the record is still open when the mode is set and closes after the document
  // handle is gone.
  CMarloUndoRecordScope record(kDirectionText);
  CMarloDocument document;
  IMarloDocumentProperties& properties = *document.DocumentProperties();
  const int mode = properties.AnimationMode();

  CMenu menu;
  menu.CreatePopupMenu();
  const struct {
    UINT id;
    UINT text;
    int mode;
  } items[] = {{1, kForwardText, kForward},
               {2, kBackwardText, kBackward},
               {3, kPingPongText, kPingPong}};
  for (const auto& item : items) {
    menu.AppendMenu(MF_STRING | (mode == item.mode ? MF_CHECKED : 0), item.id,
                    MarloUI().LocalizedString(item.text).AsWide());
  }
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  // TPM_RETURNCMD returns the chosen id instead of sending a command. A dismissed menu gives 0,
  // which matches no item as the ids begin at 1, and the mode stays.
  const UINT chosen =
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, this);
  for (const auto& item : items) {
    if (chosen == item.id) {
      properties.SetAnimationMode(item.mode);
      return 1;
    }
  }
  return 0;
}

void CMarloTimelineDlg::ExtendDisplayRangeToLimits() {
  if (m_timeline == nullptr) return;
  int limitStart = 0;
  int limitEnd = 0;
  m_timeline->GetLimits(limitStart, limitEnd);
  double start = 0;
  double end = 0;
  m_timeline->GetDisplayRange(start, end);
  // Only widens the range: limits of 0 to 100 with 20 to 120 on display give 0 to 120.
  if (limitStart < start) m_timeline->SetDisplayStart(limitStart);
  if (limitEnd > end) m_timeline->SetDisplayEnd(limitEnd);
  if (m_ticksEdit.GetSafeHwnd() != nullptr) {
    // The count includes both end ticks: a width of 100 shows as 101.
    m_ticksEdit.SetValue(static_cast<int>(std::lround(m_timeline->DisplayWidth())) + 1);
  }
}

void CMarloTimelineDlg::EnablePlaybackLockedButtons(bool enable) {
  for (CWnd* button : {static_cast<CWnd*>(&m_ikButton), static_cast<CWnd*>(&m_fitButton),
                       static_cast<CWnd*>(&m_animateButton)}) {
    if (button->GetSafeHwnd() != nullptr) button->EnableWindow(enable ? TRUE : FALSE);
  }
}
