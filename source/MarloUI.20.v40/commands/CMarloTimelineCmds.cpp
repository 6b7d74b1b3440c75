#include "commands/CMarloTimelineCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexGet.h>
#include <mfc/AfxModuleState.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "dialogs/CMarloAnimationLimitsDlg.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloKeyframes;

// Texts: prompts, option names and questions.
constexpr int kCurrentTickPromptText = 4800;
constexpr int kPreviousTickText = 4801;
constexpr int kNextTickText = 4802;
constexpr int kRangePromptText = 4200;
constexpr int kRangeStartText = 4201;
constexpr int kRangeEndText = 4202;
constexpr int kRangeCaptionText = 4204;
constexpr int kPreviewPromptText = 5400;
constexpr int kPlayText = 5401;
constexpr int kStopText = 5402;
constexpr int kPauseText = 5403;
constexpr int kInsertFromText = 11401;
constexpr int kInsertCountText = 11402;
constexpr int kInsertDropText = 11403;
constexpr int kInsertOverwriteText = 11404;
constexpr int kDeleteFromText = 11501;
constexpr int kDeleteCountText = 11502;
constexpr int kDeleteDropText = 11503;
constexpr int kDeleteOverwriteText = 11504;

constexpr int kLastTick = INT_MAX;
// The dialog's stop field goes no higher.
constexpr int kHighestDisplayedEnd = 99999999;
constexpr GUID kAllKeyframes = {};

// The preview's one-shot timer as requested; the system may give another id,
// which is the one kept.
constexpr UINT_PTR kPreviewTimerRequest = 195521;
constexpr UINT kPreviewTimerDelay = 100;

// Entity kinds the tick shift visits, in order.
constexpr int kShiftedKinds[] = {CMarloEntity::Object,   CMarloEntity::View,  3,
                                 CMarloEntity::Document, CMarloEntity::Layer, CMarloEntity::Light,
                                 CMarloEntity::Content};

// The preview command whose timer is pending.
CMarloPreviewCmd* g_previewTimerOwner = nullptr;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// The window these commands read and drive; null, with the failure on the
// command line, while the UI manager has none.
CMarloTimelineDlg* TimelineWindow(const wchar_t* command) {
  CMarloTimelineDlg* timeline = MarloUI().TimelineDlg();
  if (timeline == nullptr) {
    const CZVKString message = CZVKString(command) + L": the timeline window is not there.\n";
    OrvexApp().Print(message.AsWide());
  }
  return timeline;
}

int RoundedTick(double tick) { return static_cast<int>(tick + 0.5); }

// Asks the Yes/No question; true to go on. Only Yes goes on: an unanswered
// box is a No.
bool AskToGoOn(int textId) {
  return MarloMessageBox(Text(textId).AsWide(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A whole number from lowest up; false on anything but a number.
bool AskInteger(int promptId, int lowest, int& value) {
  COrvexGetInteger get;
  get.SetCommandPrompt(Text(promptId).AsWide());
  get.SetLowerLimit(lowest);
  get.SetUpperLimit(kLastTick);
  if (get.GetNumber() != COrvexGet::number) return false;
  value = get.Integer();
  return true;
}

}  // namespace

// ---- MarloSetCurrentTick

GUID CMarloSetCurrentTickCmd::CommandGuid() {
  // {8F624D0B-AD27-427A-9FBB-84D7EDC45106}
  return {0x8F624D0B, 0xAD27, 0x427A, {0x9F, 0xBB, 0x84, 0xD7, 0xED, 0xC4, 0x51, 0x06}};
}

COrvexCommand::result CMarloSetCurrentTickCmd::Execute(const COrvexCommandContext&) {
  CMarloTimelineDlg* timeline = TimelineWindow(EnglishCommandName());
  if (timeline == nullptr) return failure;
  int current = 0;
  {
    CMarloDocument document;
    current = document.DocumentProperties()->CurrentTick();
  }
  const int last = timeline->LastTick();
  for (;;) {
    COrvexGetInteger get;
    get.SetCommandPrompt(Text(kCurrentTickPromptText).AsWide());
    get.AcceptNothing(true);
    get.SetDefaultNumber(current);
    get.SetLowerLimit(0);
    get.SetUpperLimit(last);
    const int previous = get.AddCommandOption(CommandOptionName(kPreviousTickText));
    const int next = get.AddCommandOption(CommandOptionName(kNextTickText));
    const COrvexGet::result answer = get.GetNumber();
    if (answer == COrvexGet::cancel) return cancel;
    if (answer == COrvexGet::nothing) return success;
    int tick = 0;
    if (answer == COrvexGet::number) {
      tick = std::clamp(get.Integer(), 0, last);
    } else if (answer == COrvexGet::option && get.OptionIndex() == previous) {
      tick = current - 1 < 0 ? last : current - 1;
    } else if (answer == COrvexGet::option && get.OptionIndex() == next) {
      tick = current + 1 > last ? 0 : current + 1;
    } else {
      continue;
    }
    {
      CMarloDocument document;
      document.DocumentProperties()->SetCurrentTick(tick);
    }
    // Setting the tick raises no event, so the window reads it again at its
    // next refresh; else its slider stayed at the old tick.
    timeline->SetDirty(true, CMarloTimelineDlg::kDirtyFromDocument);
    SetRefreshScene(true);
    return success;
  }
}

// ---- The tick shift of MarloTimelineDeleteTicks and MarloTimelineInsertTicks

CMarloTimelineShiftTicksCmd::CMarloTimelineShiftTicksCmd(bool ascending, int dropQuestionText,
                                                         int overwriteQuestionText)
    : m_ascending(ascending),
      m_dropQuestionText(dropQuestionText),
      m_overwriteQuestionText(overwriteQuestionText) {}

COrvexCommand::result CMarloTimelineShiftTicksCmd::AskAndShift(int fromPromptText,
                                                               int countPromptText, bool negate) {
  int from = 0;
  int count = 0;
  if (!AskInteger(fromPromptText, 0, from) || !AskInteger(countPromptText, 1, count)) return cancel;
  const result shifted = ShiftDocument(from, negate ? -count : count);
  SetRefreshScene(true);
  return shifted;
}

COrvexCommand::result CMarloTimelineShiftTicksCmd::ShiftDocument(int from, int delta) const {
  CMarloEntityHandles handles;
  for (const int kind : kShiftedKinds) {
    XG_SimpleArray<GUID> animated;
    CMarloDocument().AnimatedEntities(static_cast<CMarloEntity::eEntityType>(kind), animated);
    // Named views (3) give no handle by id; they are left as they are.
    for (auto& handle : CMarloEntityCommand::EntityHandles(animated, kind))
      handles.push_back(std::move(handle));
  }
  // The handles go at the end of the scope, each committing its entity.
  return ShiftKeyframes(handles, from, delta);
}

COrvexCommand::result CMarloTimelineShiftTicksCmd::ShiftKeyframes(
    const CMarloEntityHandles& handles, int from, int delta) const {
  // No shift moves nothing (and would take each keyframe as landing on itself).
  if (delta == 0) return success;
  // The whole shift is planned first, on a copy of each entity's ticks, so
  // that both questions come before anything changes and a No leaves every
  // entity as it was.
  struct Step {
    CMarloEntity* entity;
    int tick;
    int to;
    bool drop;
  };
  std::vector<Step> steps;
  bool drops = false;
  bool overwrites = false;
  for (const auto& handle : handles) {
    if (!handle->IsAnimated()) continue;
    IMarloKeyframes* keyframes = handle->Keyframes();
    if (keyframes == nullptr) continue;
    XG_SimpleArray<int> ticks;
    keyframes->KeyframeTicks(kAllKeyframes, ticks, true);
    const int count = ticks.Count();
    std::set<int> held;
    for (int i = 0; i < count; ++i) held.insert(ticks[i]);
    for (int step = 0; step < count; ++step) {
      const int tick = ticks[m_ascending ? step : count - 1 - step];
      if (tick < from) continue;
      held.erase(tick);
      // In 64 bits: a tick near the last one plus the count would overflow.
      const std::int64_t target = static_cast<std::int64_t>(tick) + delta;
      if (target < 0 || target > kLastTick) {
        drops = true;
        steps.push_back({handle.get(), tick, 0, true});
        continue;
      }
      const int to = static_cast<int>(target);
      if (!held.insert(to).second) overwrites = true;
      steps.push_back({handle.get(), tick, to, false});
    }
  }
  if (drops && !AskToGoOn(m_dropQuestionText)) return cancel;
  if (overwrites && !AskToGoOn(m_overwriteQuestionText)) return cancel;
  for (const Step& step : steps) {
    IMarloKeyframes* keyframes = step.entity->Keyframes();
    if (step.drop)
      keyframes->DeleteKeyframe(step.tick);
    else
      keyframes->MoveKeyframe(step.tick, step.to);  // replaces a keyframe at the target
  }
  return success;
}

// ---- MarloTimelineDeleteTicks

CMarloTimelineDeleteTicksCmd::CMarloTimelineDeleteTicksCmd()
    : CMarloTimelineShiftTicksCmd(true, kDeleteDropText, kDeleteOverwriteText) {}

CMarloTimelineDeleteTicksCmd::~CMarloTimelineDeleteTicksCmd() = default;

GUID CMarloTimelineDeleteTicksCmd::CommandGuid() {
  // {1A834658-1D32-4094-A6DF-DD3105F2939D}
  return {0x1A834658, 0x1D32, 0x4094, {0xA6, 0xDF, 0xDD, 0x31, 0x05, 0xF2, 0x93, 0x9D}};
}

COrvexCommand::result CMarloTimelineDeleteTicksCmd::Execute(const COrvexCommandContext&) {
  return AskAndShift(kDeleteFromText, kDeleteCountText, true);
}

int CMarloTimelineDeleteTicksCmd::DeleteTicks(int from, int delta) const {
  return ShiftDocument(from, delta);
}

CMarloTimelineDeleteTicksCmd* TheTimelineDeleteTicksCmd() {
  return CMarloTimelineDeleteTicksCmd::Live();
}

// ---- MarloTimelineInsertTicks

CMarloTimelineInsertTicksCmd::CMarloTimelineInsertTicksCmd()
    : CMarloTimelineShiftTicksCmd(false, kInsertDropText, kInsertOverwriteText) {}

CMarloTimelineInsertTicksCmd::~CMarloTimelineInsertTicksCmd() = default;

GUID CMarloTimelineInsertTicksCmd::CommandGuid() {
  // {C4E88F0F-9649-4CB4-BC43-49C469E3E55E}
  return {0xC4E88F0F, 0x9649, 0x4CB4, {0xBC, 0x43, 0x49, 0xC4, 0x69, 0xE3, 0xE5, 0x5E}};
}

COrvexCommand::result CMarloTimelineInsertTicksCmd::Execute(const COrvexCommandContext&) {
  return AskAndShift(kInsertFromText, kInsertCountText, false);
}

int CMarloTimelineInsertTicksCmd::InsertTicks(int from, int delta) const {
  return ShiftDocument(from, delta);
}

CMarloTimelineInsertTicksCmd* TheTimelineInsertTicksCmd() {
  return CMarloTimelineInsertTicksCmd::Live();
}

// ---- MarloSetTimelineDisplayRange

GUID CMarloTimelineDisplayRangeCmd::CommandGuid() {
  // {F86872D0-0850-49AA-90A3-0326474827E8}
  return {0xF86872D0, 0x0850, 0x49AA, {0x90, 0xA3, 0x03, 0x26, 0x47, 0x48, 0x27, 0xE8}};
}

COrvexCommand::result CMarloTimelineDisplayRangeCmd::Execute(const COrvexCommandContext& context) {
  if (TimelineWindow(EnglishCommandName()) == nullptr) return failure;
  const result edited = context.IsInteractive() ? EditRangeDialog() : EditRangeOptions();
  SetRefreshScene(true);
  return edited;
}

COrvexCommand::result CMarloTimelineDisplayRangeCmd::EditRangeOptions() {
  CMarloTimelineDlg* timeline = MarloUI().TimelineDlg();
  if (timeline == nullptr) return failure;
  double shownStart = 0.0;
  double shownEnd = 0.0;
  timeline->GetDisplayRange(shownStart, shownEnd);
  int start = RoundedTick(shownStart);
  int end = RoundedTick(shownEnd);
  const CZVKString startPrompt = Text(kRangeStartText);
  const CZVKString endPrompt = Text(kRangeEndText);
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kRangePromptText).AsWide());
    get.AcceptNothing(true);
    get.AddCommandOptionInteger(CommandOptionName(kRangeStartText), &start, startPrompt.AsWide(), 0,
                                timeline->LastTick());
    get.AddCommandOptionInteger(CommandOptionName(kRangeEndText), &end, endPrompt.AsWide(),
                                start + 1);
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::cancel) return cancel;
    if (answer == COrvexGet::nothing) {
      // A start moved up to or past the end is no range: the menu stays, as
      // the dialog's OK does.
      if (start >= end) continue;
      timeline->SetDisplayRange(start, end);
      return success;
    }
  }
}

COrvexCommand::result CMarloTimelineDisplayRangeCmd::EditRangeDialog() {
  CMarloTimelineDlg* timeline = MarloUI().TimelineDlg();
  if (timeline == nullptr) return failure;
  double shownStart = 0.0;
  double shownEnd = 0.0;
  timeline->GetDisplayRange(shownStart, shownEnd);
  int start = RoundedTick(shownStart);
  int end = RoundedTick(shownEnd);

  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloAnimationLimitsDlg dialog(kRangeCaptionText, CWnd::FromHandle(OrvexApp().MainWnd()));
  dialog.SetGroupLabel(Text(kRangePromptText));
  dialog.SetStart(start, 0, end - 1, false);
  dialog.SetStop(end, start + 1, kHighestDisplayedEnd, false);
  dialog.HideEnableCheck();
  dialog.HideRepeats();
  if (dialog.DoModal() != IDOK) return cancel;
  if (!dialog.StartVaries()) start = dialog.Start();
  if (!dialog.StopVaries()) end = dialog.Stop();
  timeline->SetDisplayRange(start, end);
  return success;
}

// ---- MarloPreviewAnimation

CMarloPreviewCmd::CMarloPreviewCmd() = default;

CMarloPreviewCmd::~CMarloPreviewCmd() {
  // Its timer must not tick into a command that is gone.
  if (m_timerId != 0) KillTimer(nullptr, m_timerId);
  if (g_previewTimerOwner == this) g_previewTimerOwner = nullptr;
}

GUID CMarloPreviewCmd::CommandGuid() {
  // {2D930C35-9121-47D4-B5F0-067C99564437}
  return {0x2D930C35, 0x9121, 0x47D4, {0xB5, 0xF0, 0x06, 0x7C, 0x99, 0x56, 0x44, 0x37}};
}

COrvexCommand::result CMarloPreviewCmd::Execute(const COrvexCommandContext&) {
  m_pendingAction = None;
  if (TimelineWindow(EnglishCommandName()) == nullptr) return failure;
  COrvexGetOption get;
  get.SetCommandPrompt(Text(kPreviewPromptText).AsWide());
  get.AcceptNothing(true);
  const int play = get.AddCommandOption(CommandOptionName(kPlayText));
  const int stop = get.AddCommandOption(CommandOptionName(kStopText));
  const int pause = get.AddCommandOption(CommandOptionName(kPauseText));
  const COrvexGet::result answer = get.GetOption();
  if (answer == COrvexGet::cancel || answer == COrvexGet::nothing) return cancel;
  if (answer != COrvexGet::option) return failure;
  const int chosen = get.OptionIndex();
  if (chosen == play) {
    m_pendingAction = Play;
  } else if (chosen == stop) {
    m_pendingAction = Stop;
  } else if (chosen == pause) {
    m_pendingAction = Pause;
  } else {
    return failure;
  }
  // A later preview replaces a pending one: its timer goes, so one action
  // follows.
  if (g_previewTimerOwner != nullptr && g_previewTimerOwner->m_timerId != 0) {
    KillTimer(nullptr, g_previewTimerOwner->m_timerId);
    g_previewTimerOwner->m_timerId = 0;
    if (g_previewTimerOwner != this) g_previewTimerOwner->m_pendingAction = None;
  }
  m_timerId = SetTimer(nullptr, kPreviewTimerRequest, kPreviewTimerDelay, &OnPreviewTimer);
  if (m_timerId == 0) {
    m_pendingAction = None;
    return failure;
  }
  g_previewTimerOwner = this;
  return success;
}

void CALLBACK CMarloPreviewCmd::OnPreviewTimer(HWND, UINT, UINT_PTR timerId, DWORD) {
  KillTimer(nullptr, timerId);
  CMarloPreviewCmd* command = g_previewTimerOwner;
  // A tick of a replaced timer that was already on its way does nothing.
  if (command == nullptr || timerId != command->m_timerId) return;
  command->m_timerId = 0;
  g_previewTimerOwner = nullptr;
  // Called from the host's message loop: the play pop-up's template is found
  // under the plug-in's module state.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  // The window may have gone since the command ran.
  if (CMarloTimelineDlg* timeline = MarloUI().TimelineDlg()) {
    switch (command->m_pendingAction) {
      case Play:
        timeline->CheckPlayButton();
        break;
      case Stop:
        timeline->OnStopButton();
        break;
      case Pause:
        timeline->UncheckPlayButton();
        break;
      default:
        break;
    }
  }
  command->m_pendingAction = None;
}

// ---- MarloRefreshScene

CMarloRefreshSceneCmd::CMarloRefreshSceneCmd() : COrvexTestCommand(false, false, nullptr) {
  EnableRepeat(false);
}

GUID CMarloRefreshSceneCmd::CommandGuid() {
  // {6453D629-EB15-444A-97C7-219693D8E6F8}
  return {0x6453D629, 0xEB15, 0x444A, {0x97, 0xC7, 0x21, 0x96, 0x93, 0xD8, 0xE6, 0xF8}};
}

COrvexCommand::result CMarloRefreshSceneCmd::Run(const COrvexCommandContext&) {
  CMarloTimelineDlg* timeline = TimelineWindow(EnglishCommandName());
  if (timeline == nullptr) return failure;
  {
    CMarloDocument document;
    document.DocumentProperties()->SetCurrentTickAsDouble(timeline->CurrentTick());
  }
  CMarloDocument().RefreshScene();
  return success;
}
