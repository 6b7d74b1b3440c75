/*
 * Puts one yes/no question about the picked objects and writes the answer to their settings, with
 * a single routine shared by all the commands here. Each command is little more than a row of
 * member pointers and text ids; the base class keeps a reference to the row, so the rows must
 * outlive the commands. Execute picks the objects and builds a list, CommonState reads the default
 * from it, AskAndApply asks, and Apply writes through the same list. Nothing is written before the
 * question is answered, and the changes are committed when Execute drops the list.
 */
#include "commands/CMarloObjectFlagCmds.h"

#include <COrvexGet.h>

#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "CZVKSimpleTypeCollection.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::IMarloObjectProperties;

// The points pass of MarloShowPivotPath: its option and its setting.
constexpr int kPathPointsOptionText = 5705;

// The family, one row per setting: getter, setter; the default's texts
// (none animated, varies, all on, all off); the prompt; On, Off, Toggle.
// clang-format off
const MarloObjectFlag kLockPivot = {
    &IMarloObjectProperties::LockedToPivot, &IMarloObjectProperties::SetLockedToPivot,
    6700, 6701, 6702, 6704, 6703, 6702, 6704, 6705};
// With no animated object the default shows the all-on text, 12201, which matches the value true
// that CommonState then returns. The pivot lock row has a text of its own, 6700, for that case.
const MarloObjectFlag kTweening3d = {
    &IMarloObjectProperties::Tweening3dEnabled, &IMarloObjectProperties::SetTweening3dEnabled,
    12201, 12202, 12201, 12204, 12203, 12201, 12204, 12205};
const MarloObjectFlag kEnabled = {
    &IMarloObjectProperties::Enabled, &IMarloObjectProperties::SetEnabled,
    6900, 6901, 6900, 6903, 6902, 6900, 6903, 6904};
const MarloObjectFlag kShowPivot = {
    &IMarloObjectProperties::ShowPivot, &IMarloObjectProperties::SetShowPivot,
    5800, 5801, 5800, 5803, 5802, 5800, 5803, 5804};
const MarloObjectFlag kShowPivotPath = {
    &IMarloObjectProperties::ShowPivotPath, &IMarloObjectProperties::SetShowPivotPath,
    5700, 5701, 5700, 5703, 5702, 5700, 5703, 5704};
// Shares its texts with the path row above except for the prompt, 5706 in place of 5702, so
// rewording a shared text changes both questions.
const MarloObjectFlag kShowPivotPathPoints = {
    &IMarloObjectProperties::ShowPivotPathPoints, &IMarloObjectProperties::SetShowPivotPathPoints,
    5700, 5701, 5700, 5703, 5706, 5700, 5703, 5704};
// clang-format on

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// Null when the list gives no handle or the handle has no settings; the callers skip such an
// object and go on with the rest.
IMarloObjectProperties* Settings(CMarloObjectList& list, int index) {
  Marlo2SDK::CMarloSmartObject* handle = list.SmartObject(index);
  return handle != nullptr ? handle->ObjectProperties() : nullptr;
}

// The default of the question: the common value of the animated objects,
// varying when they differ, on when none is animated; and its text.
CQvVukVariant CommonState(CMarloObjectList& list, const MarloObjectFlag& flag, int& textId) {
  CZVKSimpleTypeCollection<bool> states;
  for (int i = 0; i < list.Count(); ++i) {
    const Marlo2SDK::CMarloSmartObject* handle = list.SmartObject(i);
    // Objects that are not animated have no say in the default but still get the answer. With an
    // animated object set to off and an unanimated one set to on, the default is off, and Enter
    // writes off to both.
    if (handle == nullptr || !handle->IsAnimated()) continue;
    if (const IMarloObjectProperties* settings = Settings(list, i))
      states.Add((settings->*flag.get)());
  }
  CQvVukVariant state(true);
  textId = flag.noneAnimatedText;
  bool first = true;
  if (!states.First(first)) return state;
  if (states.AllSame()) {
    state = CQvVukVariant(first);
    textId = first ? flag.allOnText : flag.allOffText;
  } else {
    // The value under the mark is still true, so a caller has to test Varies before it uses
    // AsBool.
    state.SetVaries();
    textId = flag.variesText;
  }
  return state;
}

// Every object of the list, animated or not, gets the value (Toggle: the
// negation of its own).
void Apply(CMarloObjectList& list, const MarloObjectFlag& flag,
           CMarloObjectFlagCommand::eChoice choice, bool value) {
  for (int i = 0; i < list.Count(); ++i) {
    IMarloObjectProperties* settings = Settings(list, i);
    if (settings == nullptr) continue;
    bool written = value;
    if (choice == CMarloObjectFlagCommand::On) written = true;
    if (choice == CMarloObjectFlagCommand::Off) written = false;
    // Read from the object itself, not from the common state, so a pair holding on and off becomes
    // off and on. The value argument counts for Nothing alone.
    if (choice == CMarloObjectFlagCommand::Toggle) written = !(settings->*flag.get)();
    (settings->*flag.set)(written);
  }
}

}  // namespace

// ---- The family

CMarloObjectFlagCommand::eChoice CMarloObjectFlagCommand::AskAndApply(CMarloObjectList& list,
                                                                      const MarloObjectFlag& flag,
                                                                      int extraOptionText) {
  int defaultText = 0;
  const CQvVukVariant state = CommonState(list, flag, defaultText);
  COrvexGetOption get;
  get.AcceptNothing(true);
  get.SetCommandPrompt(Text(flag.promptText).AsWide());
  get.SetCommandPromptDefault(Text(defaultText).AsWide());
  const int on = get.AddCommandOption(CommandOptionName(flag.onText));
  const int off = get.AddCommandOption(CommandOptionName(flag.offText));
  const int toggle = get.AddCommandOption(CommandOptionName(flag.toggleText));
  const int extra =
      extraOptionText != 0 ? get.AddCommandOption(CommandOptionName(extraOptionText)) : -1;
  const COrvexGet::result answer = get.GetOption();
  if (answer == COrvexGet::nothing) {
    // A default that varies stands for each object's own value.
    if (!state.Varies()) Apply(list, flag, Nothing, state.AsBool());
    return Nothing;
  }
  if (answer != COrvexGet::option) return Cancelled;
  const int picked = get.OptionIndex();
  // Stays Cancelled for an index that matches no option, and then nothing is written.
  eChoice choice = Cancelled;
  if (picked == on) choice = On;
  if (picked == off) choice = Off;
  if (picked == toggle) choice = Toggle;
  // Leaves before Apply, so the first setting stays as it was and the caller decides what follows.
  if (picked == extra) return Extra;
  if (choice != Cancelled) Apply(list, flag, choice, false);
  return choice;
}

COrvexCommand::result CMarloObjectFlagCommand::Execute(const COrvexCommandContext&) {
  COrvexGetObject get;
  get.EnablePreSelect(true, true);
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;
  // The handles commit the changes when the list goes.
  CMarloObjectList list(get);
  const eChoice choice = AskAndApply(list, m_flag, ExtraOptionText());
  if (choice == Cancelled) return cancel;
  // Runs while the list is alive, so the second question works through the same handles and its
  // changes are committed with them. Its answer is not passed back: the command reports success
  // even when that question is cancelled.
  if (choice == Extra) OnExtraOption(list);
  return success;
}

// ---- MarloPivotLock

CMarloObjectLockPivotCmd::CMarloObjectLockPivotCmd() : CMarloObjectFlagCommand(kLockPivot) {}

GUID CMarloObjectLockPivotCmd::CommandGuid() {
  // {9048FA39-01A3-47CA-9207-45451C4FAD05}
  return {0x9048FA39, 0x01A3, 0x47CA, {0x92, 0x07, 0x45, 0x45, 0x1C, 0x4F, 0xAD, 0x05}};
}

// ---- MarloObjectEnable3dTweening

CMarloObjectEnable3dTweeningCmd::CMarloObjectEnable3dTweeningCmd()
    : CMarloObjectFlagCommand(kTweening3d) {}

GUID CMarloObjectEnable3dTweeningCmd::CommandGuid() {
  // {5B2269B1-4246-44F6-849D-687C879646C2}
  return {0x5B2269B1, 0x4246, 0x44F6, {0x84, 0x9D, 0x68, 0x7C, 0x87, 0x96, 0x46, 0xC2}};
}

// ---- MarloEnableObject

CMarloObjectEnableCmd::CMarloObjectEnableCmd() : CMarloObjectFlagCommand(kEnabled) {}

GUID CMarloObjectEnableCmd::CommandGuid() {
  // {90D8F9B8-8FF9-4F7D-8879-62ACCB640CA9}
  return {0x90D8F9B8, 0x8FF9, 0x4F7D, {0x88, 0x79, 0x62, 0xAC, 0xCB, 0x64, 0x0C, 0xA9}};
}

// ---- MarloPivotDisplay

CMarloObjectShowPivotCmd::CMarloObjectShowPivotCmd() : CMarloObjectFlagCommand(kShowPivot) {}

GUID CMarloObjectShowPivotCmd::CommandGuid() {
  // {95CB220B-8BC0-41D9-8B12-299D486524C0}
  return {0x95CB220B, 0x8BC0, 0x41D9, {0x8B, 0x12, 0x29, 0x9D, 0x48, 0x65, 0x24, 0xC0}};
}

// ---- MarloShowPivotPath

CMarloObjectShowPivotPathCmd::CMarloObjectShowPivotPathCmd()
    : CMarloObjectFlagCommand(kShowPivotPath) {}

GUID CMarloObjectShowPivotPathCmd::CommandGuid() {
  // {725054F6-215C-48D7-83B9-DC824A673BAF}
  return {0x725054F6, 0x215C, 0x48D7, {0x83, 0xB9, 0xDC, 0x82, 0x4A, 0x67, 0x3B, 0xAF}};
}

int CMarloObjectShowPivotPathCmd::ExtraOptionText() const { return kPathPointsOptionText; }

void CMarloObjectShowPivotPathCmd::PathPointsPass(CMarloObjectList& list) {
  // No extra text is passed, so this question has three options and cannot lead to itself again.
  AskAndApply(list, kShowPivotPathPoints);
}
