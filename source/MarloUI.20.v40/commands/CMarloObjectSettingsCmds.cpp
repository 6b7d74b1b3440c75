/*
 * Edits the loop and the rotation order of picked objects and copies animation data from one
 * object to others. The two editing commands follow one path: reduce the values of the animated
 * objects to a common value or a varying mark, let the person edit it in a dialogue or, in a
 * scripted run, through command options, then write the result to every picked object that has
 * settings. A value left varying is not written, so each object keeps its own. Writes go through
 * object handles, which commit as they are released, so the scope of a list or handle decides when
 * a change takes effect.
 */
#include "commands/CMarloObjectSettingsCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexGet.h>
#include <mfc/AfxModuleState.h>

#include <climits>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "CZVKSimpleTypeCollection.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "dialogs/CMarloAnimationLimitsDlg.h"
#include "dialogs/CMarloValueDlgs.h"
#include "shared/MarloCommandHelpers.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectProperties;

// Texts of MarloLooping.
constexpr int kLoopObjectPromptText = 1901;
constexpr int kLoopOptionPromptText = 1902;
constexpr int kRepeatsText = 1903;
constexpr int kLoopingText = 1904;
constexpr int kLoopingOffText = 1905;
constexpr int kLoopingOnText = 1906;
constexpr int kStartText = 1907;
constexpr int kStopText = 1908;
constexpr int kLoopCaptionText = 1909;
// Texts of MarloMatchAnimationProperties.
constexpr int kMatchSourcePromptText = 7200;
constexpr int kMatchTargetPromptText = 7201;
// Texts of MarloChangeRotationOrder: the prompt, the varying value, the
// option, and the six orders from 0 to 5.
constexpr int kOrderPromptText = 6000;
constexpr int kOrderVariesText = 6001;
constexpr int kOrderOptionText = 6002;
constexpr int kFirstOrderText = 6003;

// Orders run from 0 to 5, which leaves 6, one past the last, free to stand for the varying entry
// in the option list.
constexpr int kOrderCount = 6;
// The script's index of the varying order.
constexpr int kOrderVaries = 6;
constexpr int kMostRepeats = 500;
// The script's stop has no other bound than the tick's range.
constexpr int kLastTick = INT_MAX;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

CWnd* MainWindow() { return CWnd::FromHandle(OrvexApp().MainWnd()); }

IMarloObjectProperties* Settings(CMarloObjectList& list, int index) {
  CMarloSmartObject* handle = list.SmartObject(index);
  return handle != nullptr ? handle->ObjectProperties() : nullptr;
}

bool IsAnimated(CMarloObjectList& list, int index) {
  const CMarloSmartObject* handle = list.SmartObject(index);
  return handle != nullptr && handle->IsAnimated();
}

// ---- Looping

// The loop as edited, and which of its values are written.
struct LoopEdit {
  bool enabled = false;
  int start = 0;
  int stop = 0;
  int repeats = 0;
  // The write flags are separate from the values because a varying value still needs a number to
  // show and to bound the other field. That number reaches the objects only when its flag is set.
  bool writeEnabled = false;
  bool writeStart = false;
  bool writeStop = false;
  bool writeRepeats = false;
};

// Reduces the collection into the variant: the common value, or varying
// (taking the largest or smallest value as asked). Empty leaves it.
enum class Varying { KeepsValue, TakesLargest, TakesSmallest };
void Reduce(const CZVKSimpleTypeCollection<CQvVukVariant>& values, CQvVukVariant& variant,
            Varying varying) {
  CQvVukVariant common;
  // With no animated object there is nothing to reduce, and the caller's default stays, not marked
  // as varying.
  if (!values.First(common)) return;
  if (values.AllSame()) {
    variant = common;
    return;
  }
  // Starts of 0, 10 and 20 reduce to 20 and stops of 50 and 40 to 40, so the range shown, 20 to
  // 40, is the part that all the loops share. The values are compared as integers, so these two
  // modes are for ticks; the on/off flag and the repeats keep the caller's default instead.
  if (varying != Varying::KeepsValue) {
    int chosen = values.Element(0).AsInteger();
    for (int i = 1; i < values.Count(); ++i) {
      const int value = values.Element(i).AsInteger();
      if (varying == Varying::TakesLargest ? value > chosen : value < chosen) chosen = value;
    }
    variant = CQvVukVariant(chosen);
  }
  // Marked last, because the assignment above replaces the whole variant and would lose a mark set
  // before it.
  variant.SetVaries();
}

// Every picked object, animated or not, gets the values to write.
void WriteLoop(const COrvexGetObject& get, const LoopEdit& edit) {
  // A new list, as the one that GatherLoopValues read from is gone by now. The changes are
  // committed when this one goes at the end of the function.
  CMarloObjectList list(get);
  for (int i = 0; i < list.Count(); ++i) {
    IMarloObjectProperties* settings = Settings(list, i);
    if (settings == nullptr) continue;
    if (edit.writeEnabled) settings->SetLoopEnabled(edit.enabled);
    if (edit.writeStart) settings->SetLoopStartTick(edit.start);
    if (edit.writeStop) settings->SetLoopStopTick(edit.stop);
    if (edit.writeRepeats) settings->SetLoops(edit.repeats);
  }
}

COrvexCommand::result EditLoopInDialog(LoopEdit& edit, bool enabledVaries, bool startVaries,
                                       bool stopVaries, bool repeatsVaries) {
  int lastTick = 0;
  {
    Marlo2SDK::CMarloDocument document;
    // The document object lives only for this read and is released before the modal dialogue
    // opens.
    lastTick = document.DocumentProperties()->AnimationStopTick();
  }
  // Makes MFC look for the dialogue's resources in this module instead of the host's; the former
  // state returns at the end of the scope. It has to come before the dialogue is built.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloAnimationLimitsDlg dialog(kLoopCaptionText, MainWindow());
  // The two ranges keep the start at least one tick before the stop: with a start of 20 and a stop
  // of 40, the start may go up to 39 and the stop down to 21.
  dialog.SetStart(edit.start, 0, edit.stop - 1, startVaries);
  dialog.SetStop(edit.stop, edit.start + 1, lastTick, stopVaries);
  dialog.SetEnable(edit.enabled, enabledVaries);
  dialog.SetRepeats(edit.repeats, 0, kMostRepeats, repeatsVaries);
  if (dialog.DoModal() != IDOK) return COrvexCommand::cancel;
  // A field that still varies at OK was not given a single value, so its flag stays off and the
  // objects keep what they have.
  edit.writeEnabled = !dialog.EnableVaries();
  edit.writeStart = !dialog.StartVaries();
  edit.writeStop = !dialog.StopVaries();
  edit.writeRepeats = !dialog.RepeatsVaries();
  edit.enabled = dialog.Enable();
  edit.start = dialog.Start();
  edit.stop = dialog.Stop();
  edit.repeats = dialog.Repeats();
  return COrvexCommand::success;
}

COrvexCommand::result EditLoopInOptions(LoopEdit& edit, bool enabledVaries, bool startVaries,
                                        bool stopVaries, bool repeatsVaries) {
  // A value is written when it did not vary or the person set its option.
  edit.writeEnabled = !enabledVaries;
  edit.writeStart = !startVaries;
  edit.writeStop = !stopVaries;
  edit.writeRepeats = !repeatsVaries;
  const CZVKString startPrompt = Text(kStartText);
  const CZVKString stopPrompt = Text(kStopText);
  const CZVKString repeatsPrompt = Text(kRepeatsText);
  // The options are built anew on each pass because the bounds depend on the values: once the stop
  // is set to 30, the next prompt takes a start of up to 29.
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kLoopOptionPromptText).AsWide());
    get.AcceptNothing(true);
    // The option calls get pointers into edit, so a picked option has already changed its value
    // when GetOption returns; only the write flag is left to set.
    const int looping = get.AddCommandOptionToggle(
        CommandOptionName(kLoopingText), CommandOptionValue(kLoopingOffText),
        CommandOptionValue(kLoopingOnText), edit.enabled, &edit.enabled);
    const int start = get.AddCommandOptionInteger(CommandOptionName(kStartText), &edit.start,
                                                  startPrompt.AsWide(), 0, edit.stop - 1);
    const int stop = get.AddCommandOptionInteger(CommandOptionName(kStopText), &edit.stop,
                                                 stopPrompt.AsWide(), edit.start + 1, kLastTick);
    const int repeats = get.AddCommandOptionInteger(CommandOptionName(kRepeatsText), &edit.repeats,
                                                    repeatsPrompt.AsWide(), 0, kMostRepeats);
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::nothing) return COrvexCommand::success;
    // Values edited so far are dropped, since the caller runs WriteLoop only after success.
    if (answer != COrvexGet::option) return COrvexCommand::cancel;
    const int picked = get.OptionIndex();
    // Picking an option is enough to have it written, even if its value stays the same. That is
    // how a varying value can be made common at the number shown.
    if (picked == looping) edit.writeEnabled = true;
    if (picked == start) edit.writeStart = true;
    if (picked == stop) edit.writeStop = true;
    if (picked == repeats) edit.writeRepeats = true;
  }
}

// ---- Rotation order

void WriteRotationOrder(CMarloObjectList& list, int order) {
  for (int i = 0; i < list.Count(); ++i) {
    if (IMarloObjectProperties* settings = Settings(list, i)) settings->SetRotationOrder(order);
  }
}

COrvexCommand::result EditOrderInDialog(CMarloObjectList& list, int common) {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloRotationOrderDlg dialog(MainWindow());
  // A common order of -1 means that the orders differ and corresponds to no checked radio button.
  dialog.SetRotationOrder(common);
  if (dialog.DoModal() != IDOK) return COrvexCommand::cancel;
  // No radio checked: the objects keep their orders.
  if (dialog.RotationOrder() != -1) WriteRotationOrder(list, dialog.RotationOrder());
  return COrvexCommand::success;
}

COrvexCommand::result EditOrderInOptions(CMarloObjectList& list, int common) {
  // The option list needs an index to one of its entries, so -1 becomes 6 here; the orders 0 to 5
  // are their own indexes.
  int index = common == -1 ? kOrderVaries : common;
  for (;;) {
    // The texts of the orders are consecutive: order 2 reads 6003 + 2 = 6005.
    const CZVKString current =
        Text(index == kOrderVaries ? kOrderVariesText : kFirstOrderText + index);
    const CZVKString prompt = Text(kOrderPromptText) + L" <" + current + L">";
    COrvexGetOption get;
    get.SetCommandPrompt(prompt.AsWide());
    get.AcceptNothing(true);
    std::vector<COrvexCommandOptionValue> values;
    for (int order = 0; order < kOrderCount; ++order)
      values.push_back(CommandOptionValue(kFirstOrderText + order));
    // The varying value is offered only while the order varies; an empty
    // value keeps the list's length and cannot be picked.
    values.push_back(index == kOrderVaries ? CommandOptionValue(kOrderVariesText)
                                           : COrvexCommandOptionValue(L""));
    // The list writes the picked entry to index, and the next pass shows it in the prompt. Once an
    // order is picked the varying text is no longer offered, so the choice can be changed but not
    // taken back except by cancelling.
    get.AddCommandOptionList(CommandOptionName(kOrderOptionText), values, index, &index);
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::option) continue;
    if (answer == COrvexGet::cancel) return COrvexCommand::cancel;
    if (answer != COrvexGet::nothing) return COrvexCommand::failure;
    // Enter while the order still varies succeeds without a write, and the objects keep their
    // different orders.
    if (index != kOrderVaries) WriteRotationOrder(list, index);
    return COrvexCommand::success;
  }
}

}  // namespace

// ---- MarloLooping

GUID CMarloObjectAnimationLimitsCmd::CommandGuid() {
  // {A1E3376A-113F-4C9E-9BD5-BBAF8A68C61E}
  return {0xA1E3376A, 0x113F, 0x4C9E, {0x9B, 0xD5, 0xBB, 0xAF, 0x8A, 0x68, 0xC6, 0x1E}};
}

void CMarloObjectAnimationLimitsCmd::GatherLoopValues(const COrvexGetObject& get,
                                                      CQvVukVariant& enabled, CQvVukVariant& start,
                                                      CQvVukVariant& stop, CQvVukVariant& repeats) {
  CZVKSimpleTypeCollection<CQvVukVariant> enabledValues;
  CZVKSimpleTypeCollection<CQvVukVariant> startValues;
  CZVKSimpleTypeCollection<CQvVukVariant> stopValues;
  CZVKSimpleTypeCollection<CQvVukVariant> repeatsValues;
  CMarloObjectList list(get);
  for (int i = 0; i < list.Count(); ++i) {
    // Objects that are not animated are left out of the values shown, yet WriteLoop later writes
    // to them too.
    if (!IsAnimated(list, i)) continue;
    const IMarloObjectProperties* settings = Settings(list, i);
    if (settings == nullptr) continue;
    enabledValues.Add(CQvVukVariant(settings->LoopEnabled()));
    startValues.Add(CQvVukVariant(settings->LoopStartTick()));
    stopValues.Add(CQvVukVariant(settings->LoopStopTick()));
    repeatsValues.Add(CQvVukVariant(settings->Loops()));
  }
  // The start takes the largest value and the stop the smallest, which gives the narrowest range;
  // the other two have no such bound and keep the defaults passed in.
  Reduce(enabledValues, enabled, Varying::KeepsValue);
  Reduce(startValues, start, Varying::TakesLargest);
  Reduce(stopValues, stop, Varying::TakesSmallest);
  Reduce(repeatsValues, repeats, Varying::KeepsValue);
}

COrvexCommand::result CMarloObjectAnimationLimitsCmd::Execute(const COrvexCommandContext& context) {
  // Whatever the end: the loop changes the pose of the scene.
  SetRefreshScene(true);
  COrvexGetObject get;
  get.SetCommandPrompt(Text(kLoopObjectPromptText).AsWide());
  get.EnablePreSelect(true, true);
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;

  int lastTick = 0;
  {
    Marlo2SDK::CMarloDocument document;
    lastTick = document.DocumentProperties()->AnimationStopTick();
  }
  // These defaults hold when no picked object is animated: loop off, from tick 0 to the timeline's
  // last tick, no repeats. The varying flag and repeats fall back on them as well.
  CQvVukVariant enabled(false);
  CQvVukVariant start(0);
  CQvVukVariant stop(lastTick);
  CQvVukVariant repeats(0);
  GatherLoopValues(get, enabled, start, stop, repeats);

  LoopEdit edit;
  edit.enabled = enabled.AsBool();
  edit.start = start.AsInteger();
  edit.stop = stop.AsInteger();
  edit.repeats = repeats.AsInteger();
  // The varying marks are passed beside the plain values because LoopEdit has no place for them.
  const result edited = context.IsInteractive()
                            ? EditLoopInDialog(edit, enabled.Varies(), start.Varies(),
                                               stop.Varies(), repeats.Varies())
                            : EditLoopInOptions(edit, enabled.Varies(), start.Varies(),
                                                stop.Varies(), repeats.Varies());
  // Nothing has been written up to here, so a cancelled edit leaves the objects untouched.
  if (edited != success) return edited;
  WriteLoop(get, edit);
  return success;
}

// ---- MarloMatchAnimationProperties

GUID CMarloObjectCopyDataCmd::CommandGuid() {
  // {4C3D8709-EC70-4821-8558-BD320FA641EA}
  return {0x4C3D8709, 0xEC70, 0x4821, {0x85, 0x58, 0xBD, 0x32, 0x0F, 0xA6, 0x41, 0xEA}};
}

COrvexCommand::result CMarloObjectCopyDataCmd::Execute(const COrvexCommandContext&) {
  COrvexGetObject targets;
  targets.SetCommandPrompt(Text(kMatchTargetPromptText).AsWide());
  targets.AcceptNothing(true);
  targets.EnablePreSelect(true, true);
  if (targets.GetObjects(1, 0) != COrvexGet::object) return cancel;

  COrvexGetObject source;
  source.SetCommandPrompt(Text(kMatchSourcePromptText).AsWide());
  source.AcceptNothing(true);
  // The selection has already answered for the targets; with preselection on it could answer for
  // the source as well.
  source.EnablePreSelect(false);
  if (source.GetObjects(1, 1) != COrvexGet::object || source.Object(0) == nullptr) {
    // The picked targets are selected again on this way out too, so a cancelled run leaves them
    // ready for another try.
    ReselectGotObjects(targets);
    return cancel;
  }

  bool copied = false;
  {
    // Opened once and kept for the whole loop, then released with the block, before the scene is
    // refreshed.
    CMarloSmartObject from(source.Object(0));
    // A source that is not animated has nothing to copy: the targets stay as they are, no refresh
    // is made and the command still reports success.
    if (from.IsAnimated()) {
      for (int i = 0; i < targets.ObjectCount(); ++i) {
        // Each target's handle commits its copy as it goes.
        CMarloSmartObject to(targets.Object(i));
        to.CopyFrom(from);
      }
      copied = true;
    }
  }
  ReselectGotObjects(targets);
  // Comes after the block above, so the target handles have committed their copies before the
  // scene is drawn from them.
  if (copied) Marlo2SDK::CMarloDocument().RefreshScene();
  return success;
}

// ---- MarloChangeRotationOrder

GUID CMarloObjectRotationOrderCmd::CommandGuid() {
  // {D9952ECF-41A0-462B-AB42-D8055D22ECBB}
  return {0xD9952ECF, 0x41A0, 0x462B, {0xAB, 0x42, 0xD8, 0x05, 0x5D, 0x22, 0xEC, 0xBB}};
}

// Orders 2 and 2 give 2, while 2 and 5 give -1. With no animated object the answer is 0, the same
// as for a common order of 0, so the callers cannot tell those two cases apart.
int CMarloObjectRotationOrderCmd::CommonRotationOrder(CMarloObjectList& list) {
  CZVKSimpleTypeCollection<int> orders;
  for (int i = 0; i < list.Count(); ++i) {
    if (!IsAnimated(list, i)) continue;
    if (const IMarloObjectProperties* settings = Settings(list, i))
      orders.Add(settings->RotationOrder());
  }
  int common = 0;
  if (!orders.First(common)) return 0;
  return orders.AllSame() ? common : -1;
}

COrvexCommand::result CMarloObjectRotationOrderCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetObject get;
  get.EnablePreSelect(true, true);
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;
  // The handles commit the new order when the list goes.
  CMarloObjectList list(get);
  // Read through the same list that is written later, so the handles made here stay open while the
  // person chooses. On cancel they go without a new order set.
  const int common = CommonRotationOrder(list);
  return context.IsInteractive() ? EditOrderInDialog(list, common)
                                 : EditOrderInOptions(list, common);
}
