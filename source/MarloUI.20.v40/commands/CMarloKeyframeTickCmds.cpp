/*
 * Copies, deletes, moves and scales animation keyframes, which sit at integer ticks from 0 to
 * INT_MAX. Each command first asks for its entities and numbers, and only then opens handles and
 * edits the keyframe lists one entity at a time, passing over entities without animation data.
 * Moving and scaling visit the ticks in an order that keeps a shifted keyframe off one still
 * waiting to shift, and ask for consent before they destroy a keyframe. That consent is kept in
 * flags shared across the entities, so a question is not repeated for each keyframe. Keyframes,
 * loop limits and the render range are all scaled through ScaledTick, so they follow one rounding
 * rule.
 */
#include "commands/CMarloKeyframeTickCmds.h"

#include <COrvexGet.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloSmartObject.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "commands/CMarloObjectList.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloKeyframes;

// Texts: prompts, option names and questions.
constexpr int kRemovePromptText = 9801;
constexpr int kDeleteFirstText = 11001;
constexpr int kDeleteLastText = 11002;
constexpr int kDeleteAllText = 11003;
constexpr int kCopyFromText = 11101;
constexpr int kCopyToText = 11102;
constexpr int kMoveFirstText = 11201;
constexpr int kMoveLastText = 11202;
constexpr int kMoveOffsetText = 11203;
constexpr int kLeavesRangeText = 11204;
// Asked by scaling as well as by moving.
constexpr int kLandsOnKeyframeText = 11205;
constexpr int kScalePivotText = 11301;
constexpr int kScaleFactorText = 11302;
constexpr int kScaleSideText = 11303;
// ScaleTicks also asks this for a result past the last tick, because ScaledTick returns -1 for
// both ends.
constexpr int kBelowZeroText = 11304;
constexpr int kBeforeText = 11306;
constexpr int kAfterText = 11307;
constexpr int kBothText = 11308;

// Also the largest int, so a sum of a tick and an offset has to be formed in 64 bits before it is
// compared with this.
constexpr int kLastTick = INT_MAX;
constexpr double kSmallestFactor = 1e-6;
constexpr GUID kAllKeyframes = {};

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// Asks the Yes/No question unless the run has asked it already; true to go
// on. Only Yes goes on: an unanswered box is a No.
bool AskOnce(int textId, bool& asked) {
  if (asked) return true;
  // Set before the answer is known, so after a No the next call with the same flag returns true. A
  // caller must therefore stop the whole run on false and not merely skip the one keyframe.
  asked = true;
  return MarloMessageBox(Text(textId).AsWide(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A whole number from lowest to the last tick; Enter takes the default when
// there is one. False on anything but a number.
bool AskInteger(int promptId, int lowest, const int* byDefault, int& value) {
  COrvexGetInteger get;
  get.SetCommandPrompt(Text(promptId).AsWide());
  get.SetLowerLimit(lowest);
  get.SetUpperLimit(kLastTick);
  if (byDefault != nullptr) get.SetDefaultNumber(*byDefault);
  if (get.GetNumber() != COrvexGet::number) return false;
  // Written only on success; on false the caller's variable keeps its value.
  value = get.Integer();
  return true;
}

// Returns a list of its own, so callers can delete or move keyframes while they walk it. The list
// is not updated by those changes: whether a tick is occupied now has to be asked of the keyframes
// themselves.
XG_SimpleArray<int> KeyframeTicks(IMarloKeyframes& keyframes, bool sorted) {
  XG_SimpleArray<int> ticks;
  keyframes.KeyframeTicks(kAllKeyframes, ticks, sorted);
  return ticks;
}

void DeleteAllKeyframes(CMarloEntity& entity) {
  IMarloKeyframes* keyframes = entity.Keyframes();
  if (keyframes == nullptr) return;
  const XG_SimpleArray<int> ticks = KeyframeTicks(*keyframes, false);
  for (int i = 0; i < ticks.Count(); ++i) keyframes->DeleteKeyframe(ticks[i]);
}

// The keyframes the entity has from first to last, ascending: the same as
// deleting at every tick of the range, without walking up to 2^31 ticks.
void DeleteKeyframesInRange(CMarloEntity& entity, int first, int last) {
  IMarloKeyframes* keyframes = entity.Keyframes();
  if (keyframes == nullptr) return;
  const XG_SimpleArray<int> ticks = KeyframeTicks(*keyframes, true);
  for (int i = 0; i < ticks.Count(); ++i) {
    if (ticks[i] >= first && ticks[i] <= last) keyframes->DeleteKeyframe(ticks[i]);
  }
}

// The visiting order over ticks sorted ascending.
int VisitIndex(int step, int count, bool ascending) { return ascending ? step : count - 1 - step; }

// A tick range (loop or render range) scaled by the loop range's rule; the
// new ends.
void ScaleRange(int start, int stop, int pivot, double factor, int side, int& newStart,
                int& newStop) {
  // A result that is no tick counts as below 0: ScaledTick gives -1 for it.
  newStart = std::max(CMarloScaleKeyframeCmd::ScaledTick(start, pivot, factor, side), 0);
  // May be -1 when the stop leaves the tick range; the comparison below then catches it, since
  // newStart is at least 0.
  newStop = CMarloScaleKeyframeCmd::ScaledTick(stop, pivot, factor, side);
  if (newStart >= newStop) {
    // The former length; it cannot carry the stop past the last tick.
    const std::int64_t stopKeepingLength =
        static_cast<std::int64_t>(newStart) + (static_cast<std::int64_t>(stop) - start);
    // With range 10 to 20, pivot 0 and factor 0.01 on the After side, both ends round to 0, so the
    // stop becomes 0 + (20 - 10) = 10 and the range does not collapse.
    newStop = static_cast<int>(std::clamp<std::int64_t>(stopKeepingLength, 0, kLastTick));
  }
}

}  // namespace

// ---- MarloCopyKeyframe

GUID CMarloCopyKeyframeCmd::CommandGuid() {
  // {57A19B92-FC0C-460F-85B8-263CA1B49EDA}
  return {0x57A19B92, 0xFC0C, 0x460F, {0x85, 0xB8, 0x26, 0x3C, 0xA1, 0xB4, 0x9E, 0xDA}};
}

COrvexCommand::result CMarloCopyKeyframeCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  XG_SimpleArray<GUID> ids;
  if (!AskKindAndPick(context, false, kind, ids)) return cancel;
  int from = 0;
  int to = 0;
  if (!AskTick(kCopyFromText, from) || !AskTick(kCopyToText, to)) return cancel;
  // Nothing would change, so the run ends before a handle is opened or a refresh is requested.
  if (from == to) return success;
  {
    // The inner block ends the handles' lifetime before the refresh is requested; the other
    // commands that use EntityHandles do the same.
    const CMarloEntityHandles handles = EntityHandles(ids, kind);
    for (const auto& handle : handles) {
      if (!handle->IsAnimated()) continue;
      // A missing source keyframe copies nothing.
      if (IMarloKeyframes* keyframes = handle->Keyframes()) keyframes->CopyKeyframe(from, to);
    }
  }
  SetRefreshScene(true);
  return success;
}

// ---- MarloDeleteKeyframe

GUID CMarloDeleteKeyframeCmd::CommandGuid() {
  // {BA524DA5-E71D-435E-AB78-F0FD45E99D1F}
  return {0xBA524DA5, 0xE71D, 0x435E, {0xAB, 0x78, 0xF0, 0xFD, 0x45, 0xE9, 0x9D, 0x1F}};
}

COrvexCommand::result CMarloDeleteKeyframeCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  XG_SimpleArray<GUID> ids;
  if (!AskKindAndPick(context, false, kind, ids)) return cancel;

  // AskInteger treats an option answer as failure, so this prompt, which offers "all" beside a
  // number, needs its own getter.
  COrvexGetInteger get;
  get.SetCommandPrompt(Text(kDeleteFirstText).AsWide());
  get.SetLowerLimit(0);
  get.SetUpperLimit(kLastTick);
  const int all = get.AddCommandOption(CommandOptionName(kDeleteAllText));
  const COrvexGet::result answer = get.GetNumber();
  bool deleteAll = false;
  int first = 0;
  int last = 0;
  if (answer == COrvexGet::option && get.OptionIndex() == all) {
    deleteAll = true;
  } else if (answer == COrvexGet::number) {
    first = get.Integer();
    // The first tick is both the lower limit and the default, so the range cannot be reversed and
    // Enter deletes at a single tick: 30 then Enter gives 30 to 30.
    if (!AskInteger(kDeleteLastText, first, &first, last)) return cancel;
  } else {
    return cancel;
  }

  {
    const CMarloEntityHandles handles = EntityHandles(ids, kind);
    for (const auto& handle : handles) {
      // An entity without animation data has no keyframe to delete.
      if (!handle->IsAnimated()) continue;
      if (deleteAll) {
        DeleteAllKeyframes(*handle);
      } else {
        DeleteKeyframesInRange(*handle, first, last);
      }
    }
  }
  SetRefreshScene(true);
  return success;
}

// ---- MarloMoveKeyframe

GUID CMarloMoveKeyframeCmd::CommandGuid() {
  // {8E3A2DD5-5E46-4359-83B0-B6B463ED5DA6}
  return {0x8E3A2DD5, 0x5E46, 0x4359, {0x83, 0xB0, 0xB6, 0xB4, 0x63, 0xED, 0x5D, 0xA6}};
}

COrvexCommand::result CMarloMoveKeyframeCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  XG_SimpleArray<GUID> ids;
  if (!AskKindAndPick(context, false, kind, ids)) return cancel;
  int first = 0;
  int last = 0;
  int offset = 0;
  if (!AskInteger(kMoveFirstText, 0, nullptr, first)) return cancel;
  if (!AskInteger(kMoveLastText, first, &first, last)) return cancel;
  // No keyframe of the range can be moved below tick 0.
  if (!AskInteger(kMoveOffsetText, -first, nullptr, offset)) return cancel;
  result moved = success;
  {
    const CMarloEntityHandles handles = EntityHandles(ids, kind);
    moved = MoveTicks(handles, first, last, offset);
  }
  // Requested even after a No, because keyframes handled before the question may already have
  // moved or gone.
  SetRefreshScene(true);
  return moved;
}

// Shifts the keyframes from first to last, both included, by the offset. Both consent flags live
// for the whole call, so one Yes covers all handles. A No returns cancel at once, and this method
// does not put back what it has already changed.
COrvexCommand::result CMarloMoveKeyframeCmd::MoveTicks(const CMarloEntityHandles& handles,
                                                       int first, int last, int offset) {
  bool leavesRangeAsked = false;
  bool landsOnKeyframeAsked = false;
  // Moving down starts at the lowest tick and moving up at the highest. With keyframes at 10 and
  // 20 and offset 10, 20 goes to 30 first and 10 then finds 20 free; the other way round, 10 would
  // land on the keyframe at 20 before it had moved.
  const bool ascending = offset < 0;
  for (const auto& handle : handles) {
    if (!handle->IsAnimated()) continue;
    IMarloKeyframes* keyframes = handle->Keyframes();
    if (keyframes == nullptr) continue;
    const XG_SimpleArray<int> ticks = KeyframeTicks(*keyframes, true);
    for (int step = 0; step < ticks.Count(); ++step) {
      const int tick = ticks[VisitIndex(step, ticks.Count(), ascending)];
      if (tick < first || tick > last) continue;
      // Widened first, because a tick near INT_MAX plus a positive offset would overflow int,
      // which is undefined.
      const std::int64_t target = static_cast<std::int64_t>(tick) + offset;
      if (target < 0 || target > kLastTick) {
        if (!AskOnce(kLeavesRangeText, leavesRangeAsked)) return cancel;
        keyframes->DeleteKeyframe(tick);
        continue;
      }
      const int to = static_cast<int>(target);
      // Looks at the current keyframes, not at the tick list, so a place vacated earlier in this
      // loop counts as free. A hit is typically a keyframe outside the chosen range.
      if (keyframes->Keyframe(to) != nullptr &&
          !AskOnce(kLandsOnKeyframeText, landsOnKeyframeAsked)) {
        return cancel;
      }
      keyframes->MoveKeyframe(tick, to);
    }
  }
  return success;
}

// ---- MarloRemoveKeyframes

GUID CMarloObjectRemoveAnimationCmd::CommandGuid() {
  // {AFB2DEC5-890F-4725-8164-8A0BF8261822}
  return {0xAFB2DEC5, 0x890F, 0x4725, {0x81, 0x64, 0x8A, 0x0B, 0xF8, 0x26, 0x18, 0x22}};
}

// Takes objects only and asks for no kind, so it goes through CMarloObjectList where the other
// commands use EntityHandles. Objects that are not animated are passed over, and the run succeeds
// even if none had a keyframe.
COrvexCommand::result CMarloObjectRemoveAnimationCmd::Execute(const COrvexCommandContext&) {
  COrvexGetObject get;
  get.SetCommandPrompt(Text(kRemovePromptText).AsWide());
  get.EnablePreSelect(true, true);
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;
  CMarloObjectList list(get);
  for (int i = 0; i < list.Count(); ++i) {
    Marlo2SDK::CMarloSmartObject* handle = list.SmartObject(i);
    if (handle->IsAnimated()) DeleteAllKeyframes(*handle);
  }
  return success;
}

// ---- MarloScaleKeyframes

GUID CMarloScaleKeyframeCmd::CommandGuid() {
  // {7410A8D4-84B5-4BA6-B789-2C2C2A115BFC}
  return {0x7410A8D4, 0x84B5, 0x4BA6, {0xB7, 0x89, 0x2C, 0x2C, 0x2A, 0x11, 0x5B, 0xFC}};
}

// The one command here that handles kAllEntities: the picked ids are then not used, the animated
// entities of six kinds are gathered from the document, and the loop limits and render range are
// scaled along with the keyframes.
COrvexCommand::result CMarloScaleKeyframeCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  XG_SimpleArray<GUID> ids;
  if (!AskKindAndPick(context, true, kind, ids)) return cancel;
  int pivot = 0;
  double factor = 1.0;
  int side = Both;
  if (!AskScaleParameters(pivot, factor, side)) return cancel;

  result scaled = success;
  {
    // Declared before the handles, so it is destroyed after them.
    CMarloDocument document;
    CMarloEntityHandles handles;
    if (kind == kAllEntities) {
      for (const CMarloEntity::eEntityType animatedKind :
           {CMarloEntity::Object, CMarloEntity::View, CMarloEntity::Document, CMarloEntity::Layer,
            CMarloEntity::Light, CMarloEntity::Content}) {
        XG_SimpleArray<GUID> animated;
        document.AnimatedEntities(animatedKind, animated);
        for (auto& handle : EntityHandles(animated, animatedKind))
          handles.push_back(std::move(handle));
      }
    } else {
      handles = EntityHandles(ids, kind);
    }
    // Both sides: before first; a No there leaves the other side alone.
    bool collisionAsked = false;
    // A keyframe is scaled by at most one of the two passes: Before leaves a tick at or below the
    // pivot, and After touches only ticks above it.
    for (const int oneSide : {Before, After}) {
      if ((side & oneSide) == 0) continue;
      scaled = ScaleTicks(handles, pivot, factor, oneSide, collisionAsked);
      // The break matters because AskOnce has already set collisionAsked: another pass would read
      // the No as consent. It also leaves this side's loop limits and render range unscaled.
      if (scaled != success) break;
      if (kind == kAllEntities) {
        ScaleLoopLimits(handles, pivot, factor, oneSide);
        ScaleRenderRange(document, pivot, factor, oneSide);
      }
    }
  }
  SetRefreshScene(true);
  return scaled;
}

// Asks for pivot, factor and side in turn. The outputs are written together at the end, so a
// cancel at a later question leaves the caller's values untouched.
bool CMarloScaleKeyframeCmd::AskScaleParameters(int& pivot, double& factor, int& side) {
  const int pivotDefault = 0;
  int pivotTick = 0;
  if (!AskInteger(kScalePivotText, 0, &pivotDefault, pivotTick)) return false;

  double scale = 1.0;
  for (;;) {
    COrvexGetNumber get;
    get.SetCommandPrompt(Text(kScaleFactorText).AsWide());
    get.SetDefaultNumber(1.0);
    get.SetLowerLimit(kSmallestFactor);
    if (get.GetNumber() != COrvexGet::number) return false;
    scale = get.Number();
    if (std::fabs(scale) >= kSmallestFactor) break;
  }

  COrvexGetOption get;
  get.SetCommandPrompt(Text(kScaleSideText).AsWide());
  get.AcceptNothing(true);
  const int before = get.AddCommandOption(CommandOptionName(kBeforeText));
  const int after = get.AddCommandOption(CommandOptionName(kAfterText));
  const int both = get.AddCommandOption(CommandOptionName(kBothText));
  const COrvexGet::result answer = get.GetOption();
  int chosen = Both;
  if (answer == COrvexGet::option && get.OptionIndex() == before) {
    chosen = Before;
  } else if (answer == COrvexGet::option && get.OptionIndex() == after) {
    chosen = After;
  } else if (answer == COrvexGet::option && get.OptionIndex() == both) {
    chosen = Both;
  } else if (answer != COrvexGet::nothing) {
    // Enter gives the answer "nothing" and keeps Both; other answers that match no option cancel.
    return false;
  }
  pivot = pivotTick;
  factor = scale;
  side = chosen;
  return true;
}

// Scales the distance to the pivot, for ticks strictly on the given side; the pivot and the other
// side come back unchanged. Before with tick 10, pivot 20 and factor 1.5 gives 20 - 15 = 5; After
// with tick 25, pivot 20 and factor 0.5 gives 22.5, rounded to 23. Tick 5 with pivot 20 and factor
// 2 on the Before side gives -10, reported as -1. The side must be Before or After: Both matches
// neither branch and returns the tick as it is.
int CMarloScaleKeyframeCmd::ScaledTick(int tick, int pivot, double factor, int side) {
  double scaled = 0.0;
  if (side == Before && tick < pivot) {
    scaled = pivot - (static_cast<double>(pivot) - tick) * factor;
  } else if (side == After && tick > pivot) {
    scaled = (static_cast<double>(tick) - pivot) * factor + pivot;
  } else {
    return tick;
  }
  // Rounds half up for ticks; toward zero below it, so -0.3 still lands on 0.
  const double rounded = std::trunc(scaled + 0.5);
  // Checked before the conversion, which is undefined outside the int range
  // (and for NaN).
  if (!(rounded >= 0.0 && rounded <= static_cast<double>(kLastTick))) return -1;
  return static_cast<int>(rounded);
}

// Scales one side's keyframes on all handles. The caller owns collisionAsked so that a Yes carries
// over from the Before pass to the After pass, while the question about leaving the tick range
// starts afresh with each call.
COrvexCommand::result CMarloScaleKeyframeCmd::ScaleTicks(const CMarloEntityHandles& handles,
                                                         int pivot, double factor, int side,
                                                         bool& collisionAsked) {
  bool outsideAsked = false;
  // Ticks that move toward tick 0 go first from the lowest, ticks that move
  // up first from the highest, so none lands on one that has yet to move.
  const bool ascending = (side == Before && factor >= 1.0) || (side == After && factor < 1.0);
  for (const auto& handle : handles) {
    if (!handle->IsAnimated()) continue;
    IMarloKeyframes* keyframes = handle->Keyframes();
    if (keyframes == nullptr) continue;
    const XG_SimpleArray<int> ticks = KeyframeTicks(*keyframes, true);
    for (int step = 0; step < ticks.Count(); ++step) {
      const int tick = ticks[VisitIndex(step, ticks.Count(), ascending)];
      const int scaled = ScaledTick(tick, pivot, factor, side);
      // Without this, a keyframe that stays put would find itself at its target and raise the
      // collision question.
      if (scaled == tick) continue;
      if (scaled < 0) {
        if (!AskOnce(kBelowZeroText, outsideAsked)) return cancel;
        keyframes->DeleteKeyframe(tick);
        continue;
      }
      // A factor below 1 can crowd keyframes onto one tick: replacing one
      // destroys it, which is asked as moving does.
      if (keyframes->Keyframe(scaled) != nullptr &&
          !AskOnce(kLandsOnKeyframeText, collisionAsked)) {
        return cancel;
      }
      // Two keyframes may still meet through rounding: with pivot 0 and factor 0.1 on the After
      // side, 10 and 12 both become 1, and the second replaces the first once the person has
      // agreed.
      keyframes->MoveKeyframe(tick, scaled);
    }
  }
  return success;
}

// Scales each animated entity's loop range through ScaleRange. A limit is written only if it
// changed, so ranges wholly on the other side of the pivot are not touched. In a two-sided run the
// After pass reads the limits the Before pass wrote.
void CMarloScaleKeyframeCmd::ScaleLoopLimits(const CMarloEntityHandles& handles, int pivot,
                                             double factor, int side) {
  for (const auto& handle : handles) {
    if (!handle->IsAnimated()) continue;
    Marlo2SDK::IMarloProperties* settings = handle->Properties();
    if (settings == nullptr) continue;
    const int start = settings->LoopStartTick();
    const int stop = settings->LoopStopTick();
    int newStart = start;
    int newStop = stop;
    ScaleRange(start, stop, pivot, factor, side, newStart, newStop);
    if (newStart != start) settings->SetLoopStartTick(newStart);
    if (newStop != stop) settings->SetLoopStopTick(newStop);
  }
}

// Applies the loop limits' rule to the document's animation start and stop ticks, again writing
// only the ends that changed. It runs once per side, outside the loop over entities; once per
// entity would compound the factor.
void CMarloScaleKeyframeCmd::ScaleRenderRange(CMarloDocument& document, int pivot, double factor,
                                              int side) {
  Marlo2SDK::IMarloAnimationProperties* render =
      document.DocumentProperties()->AnimationProperties();
  const int start = render->StartTick();
  const int stop = render->StopTick();
  int newStart = start;
  int newStop = stop;
  ScaleRange(start, stop, pivot, factor, side, newStart, newStop);
  if (newStart != start) render->SetStartTick(newStart);
  if (newStop != stop) render->SetStopTick(newStop);
}
