/*
 * Edits the animation state of the active document through option menus on the command line, or
 * through dialogs when a run for the sets or the limits is interactive. Answers gather in local
 * variables or in one working copy of the set list. They reach the document late: on Enter or OK
 * for the animate mode and the limits, at the end of the run for the sets. A set is found by its
 * typed name first and then handled by its GUID. Where a command poses the scene again, the object
 * that held its edits is gone before that.
 */
#include "commands/CMarloAnimationCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexGet.h>
#include <mfc/AfxModuleState.h>

#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "dialogs/CMarloAnimationLimitsDlg.h"
#include "dialogs/CMarloAnimationsDlg.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiDocument.h"

namespace {

using Marlo2SDK::CMarloAnimations;
using Marlo2SDK::CMarloDocument;
using Marlo2SDK::IMarloDocumentProperties;

// MarloAnimate.
constexpr int kAnimatePromptText = 504;
constexpr int kAnimateModeText = 505;
constexpr int kOnText = 501;
constexpr int kOffText = 502;
// MarloAnimationSets.
constexpr int kSetsPromptText = 601;
constexpr int kAddText = 602;
constexpr int kDuplicateText = 603;
constexpr int kDeleteText = 604;
constexpr int kRenameText = 605;
constexpr int kActivateText = 606;
constexpr int kListText = 607;
constexpr int kAddPromptText = 608;
constexpr int kDeletePromptText = 610;
constexpr int kDuplicatePromptText = 611;
constexpr int kNoSuchSetText = 612;
constexpr int kRenamePromptText = 613;
constexpr int kActivatePromptText = 614;
constexpr int kNewNamePromptText = 615;
constexpr int kEmptyNameText = 9303;
constexpr int kNameTakenText = 9304;
// MarloAnimationLimits.
constexpr int kLimitsPromptText = 701;
constexpr int kStartText = 702;
constexpr int kStopText = 703;
constexpr int kYesText = 704;
constexpr int kNoText = 705;
constexpr int kLoopText = 706;
constexpr int kLimitsCaptionText = 707;

// The limits dialog's stop field goes no higher.
constexpr int kHighestStopTick = 99999999;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// The text of the id and a line end on the command line.
void PrintLine(int id) {
  CZVKString line = Text(id);
  line += L"\n";
  OrvexApp().Print(line.AsWide());
}

// A set name typed at a prompt; false for any other answer.
bool AskName(int promptText, CZVKString& name) {
  COrvexGetString get;
  get.SetCommandPrompt(Text(promptText).AsWide());
  if (get.GetString() != COrvexGet::string) return false;
  name = get.String();
  return true;
}

// How the question for a new set name ended.
enum class NewName { typed, enter, other };

// A new set name, asked with the default shown until the typed name is
// neither empty nor any set's (each refusal printed). Enter answers enter;
// cancel and other answers other.
NewName AskNewName(int promptText, const CZVKString& shown, CMarloAnimations& sets,
                   CZVKString& name) {
  // Each round builds a new getter and looks the name up afresh. A refused text stays in name, so
  // only typed makes name usable. For example, a taken name followed by Enter returns enter with
  // the taken name still in it, which is why AddSet then puts its own default there.
  for (;;) {
    COrvexGetString get;
    get.SetCommandPrompt(Text(promptText).AsWide());
    get.SetCommandPromptDefault(shown.AsWide());
    // Enter on its own then arrives as nothing, apart from a typed string, and the caller decides
    // what it stands for.
    get.AcceptNothing(true);
    const COrvexGet::result answer = get.GetString();
    if (answer == COrvexGet::nothing) return NewName::enter;
    if (answer != COrvexGet::string) return NewName::other;
    name = get.String();
    // The lookup hands back the id of the set it finds; here only its yes or no counts.
    GUID taken = GUID();
    if (name.Length() == 0) {
      PrintLine(kEmptyNameText);
    } else if (FindAnimationSetByName(sets, name.AsWide(), taken)) {
      PrintLine(kNameTakenText);
    } else {
      return NewName::typed;
    }
  }
}

// Counts by walking the enumerator, whose position is kept in sets itself. The walk leaves that
// position at the end, so calling this in the middle of another walk over the same object would
// cut that walk short.
int CountSets(CMarloAnimations& sets) {
  int count = 0;
  sets.ResetAnimationEnumerator();
  GUID id = GUID();
  CZVKString name;
  while (sets.GetNextAnimation(id, name)) ++count;
  return count;
}

// The animation limits as the commands read and write them.
struct Limits {
  int start = 0;
  int stop = 0;
  bool loop = false;
};

// The document handle lives only inside this function. Callers hold plain copies while a dialog or
// a prompt waits, and open a new handle when they write.
Limits ReadLimits() {
  CMarloDocument document;
  IMarloDocumentProperties* properties = document.DocumentProperties();
  Limits limits;
  limits.start = properties->AnimationProperties()->StartTick();
  limits.stop = properties->AnimationProperties()->StopTick();
  limits.loop = properties->LoopEnabled();
  return limits;
}

}  // namespace

// ---- MarloAnimate

GUID CMarloAnimateButtonCmd::CommandGuid() {
  // {28A6510A-84EE-45A4-8E8B-26DD6F16BBF2}
  return {0x28A6510A, 0x84EE, 0x45A4, {0x8E, 0x8B, 0x26, 0xDD, 0x6F, 0x16, 0xBB, 0xF2}};
}

COrvexCommand::result CMarloAnimateButtonCmd::Execute(const COrvexCommandContext&) {
  // The current mode only seeds this local, and the toggle flips the local through its pointer.
  // However often it is flipped, cancel leaves the document as it was.
  bool animate = CMarloDocument().DocumentProperties()->AnimateMode();
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kAnimatePromptText).AsWide());
    get.AcceptNothing(true);
    get.AddCommandOptionToggle(CommandOptionName(kAnimateModeText), CommandOptionValue(kOffText),
                               CommandOptionValue(kOnText), animate, &animate);
    // A toggle answer is neither cancel nor nothing, so the loop goes round and the next menu
    // starts from the flipped value.
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::cancel) return cancel;
    if (answer == COrvexGet::nothing) {
      // The setter wakes a sleeping core first.
      CMarloDocument().DocumentProperties()->SetAnimateMode(animate);
      return success;
    }
  }
}

// ---- MarloAnimationSets

GUID CMarloAnimationCmd::CommandGuid() {
  // {FA92FBE5-BCF1-49D7-B04F-017BDD822CA5}
  return {0xFA92FBE5, 0xBCF1, 0x49D7, {0xB0, 0x4F, 0x01, 0x7B, 0xDD, 0x82, 0x2C, 0xA5}};
}

// Both branches end the object that holds the edits before the scene is posed: the dialog with its
// block, the working copy inside EditAnimationSets. The refresh is called here directly and not
// through the flag Run looks at, so it happens whether or not a set changed.
COrvexCommand::result CMarloAnimationCmd::Execute(const COrvexCommandContext& context) {
  if (context.IsInteractive()) {
    // Makes this module's MFC state current until the block ends, so the dialog's resources are
    // looked up in this module and not in the host's.
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    // The working copy commits when the dialog object goes.
    CMarloAnimationsDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
    dialog.DoModal();
  } else {
    EditAnimationSets(context);
  }
  CMarloDocument().RefreshScene();
  return success;
}

bool CMarloAnimationCmd::EditAnimationSets(const COrvexCommandContext& context) {
  // One working copy serves all rounds, so a set added in one round can be renamed or activated in
  // the next. Cancel at the menu does not undo earlier sub-commands, as no path here discards the
  // copy.
  CMarloAnimations sets;
  for (;;) {
    // Taken anew each round, because Add, Duplicate and Delete change it and the menu below
    // depends on it.
    const int count = CountSets(sets);
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kSetsPromptText).AsWide());
    get.AcceptNothing(true);
    const int list = get.AddCommandOption(CommandOptionName(kListText));
    const int add = get.AddCommandOption(CommandOptionName(kAddText));
    const int duplicate = get.AddCommandOption(CommandOptionName(kDuplicateText));
    // With fewer than two sets Delete is left out and its index is -1, which no answer has, as
    // option indexes count from 1. The later options then move up: with one set Rename is 4 and
    // Activate 5, with two sets they are 5 and 6. Answers must therefore be compared with the
    // returned indexes, not with fixed numbers.
    const int remove = count >= 2 ? get.AddCommandOption(CommandOptionName(kDeleteText)) : -1;
    const int rename = get.AddCommandOption(CommandOptionName(kRenameText));
    const int activate = get.AddCommandOption(CommandOptionName(kActivateText));
    const COrvexGet::result answer = get.GetOption();
    if (answer != COrvexGet::option) return answer != COrvexGet::nothing;
    const int chosen = get.OptionIndex();
    if (chosen == list) {
      ListSets(context, sets);
    } else if (chosen == add) {
      AddSet(context, sets);
    } else if (chosen == duplicate) {
      DuplicateSet(context, sets);
    } else if (chosen == remove) {
      DeleteSet(context, sets);
    } else if (chosen == rename) {
      RenameSet(context, sets);
    } else if (chosen == activate) {
      ActivateSet(context, sets);
    }
  }
}

void CMarloAnimationCmd::ListSets(const COrvexCommandContext&, CMarloAnimations& sets) {
  // The menu's CountSets has left the enumerator at its end, so without this reset the list would
  // print nothing.
  sets.ResetAnimationEnumerator();
  GUID id = GUID();
  CZVKString name;
  while (sets.GetNextAnimation(id, name)) {
    CZVKString line;
    line.Format(L"%ls\n", name.AsWide());
    OrvexApp().Print(line.AsWide());
  }
}

bool CMarloAnimationCmd::AddSet(const COrvexCommandContext&, CMarloAnimations& sets) {
  int number = 0;
  {
    // The running counter lives with the UI's data of the active document.
    CMarloUiDocument uiDocument;
    number = uiDocument.NextAnimationSetNumber();
  }
  // Worked out before the question, because it is both the default shown and the name Enter gives;
  // the name on the prompt is then exactly the one added.
  const CZVKString defaultName = FreeDefaultAnimationSetName(sets, number);
  CZVKString name;
  switch (AskNewName(kAddPromptText, defaultName, sets, name)) {
    case NewName::enter:
      name = defaultName;
      break;
    case NewName::typed:
      break;
    case NewName::other:
      return false;
  }
  sets.AddAnimation(name.AsWide(), GUID());
  return true;
}

// The source is looked up before anything is added, so an unknown name leaves the list alone. A
// new set is added first and then filled from the source by id. The copy's name builds on the text
// as typed, not on the source's own spelling: typing walk for a set named Walk gives a name that
// starts with walk.
bool CMarloAnimationCmd::DuplicateSet(const COrvexCommandContext&, CMarloAnimations& sets) {
  CZVKString typed;
  if (!AskName(kDuplicatePromptText, typed)) return false;
  GUID source = GUID();
  if (!FindAnimationSetByName(sets, typed.AsWide(), source)) {
    PrintLine(kNoSuchSetText);
    return false;
  }
  const CZVKString name = FreeCopyAnimationSetName(sets, typed);
  const GUID copy = sets.AddAnimation(name.AsWide(), GUID());
  return sets.DuplicateAnimation(source, copy);
}

bool CMarloAnimationCmd::DeleteSet(const COrvexCommandContext&, CMarloAnimations& sets) {
  CZVKString typed;
  if (!AskName(kDeletePromptText, typed)) return false;
  GUID id = GUID();
  // The lookup must come first, as it fills the id; when it fails, the deletion is not tried.
  return FindAnimationSetByName(sets, typed.AsWide(), id) && sets.DeleteAnimation(id);
}

bool CMarloAnimationCmd::RenameSet(const COrvexCommandContext&, CMarloAnimations& sets) {
  CZVKString oldName;
  if (!AskName(kRenamePromptText, oldName)) return false;
  // The set is held by its id from here on, so the question for the new name cannot change which
  // set is renamed.
  GUID id = GUID();
  if (!FindAnimationSetByName(sets, oldName.AsWide(), id)) {
    PrintLine(kNoSuchSetText);
    return false;
  }
  CZVKString name;
  // Enter means keeping the old name, so everything but a typed and free name ends without a
  // change.
  if (AskNewName(kNewNamePromptText, oldName, sets, name) != NewName::typed) return false;
  return sets.RenameAnimation(id, name.AsWide());
}

bool CMarloAnimationCmd::ActivateSet(const COrvexCommandContext&, CMarloAnimations& sets) {
  CZVKString typed;
  if (!AskName(kActivatePromptText, typed)) return false;
  GUID id = GUID();
  if (!FindAnimationSetByName(sets, typed.AsWide(), id)) {
    PrintLine(kNoSuchSetText);
    return false;
  }
  // Compared before the call below, because afterwards the chosen set would already be the active
  // one and no change could be told.
  const bool change = !IsEqualGUID(id, sets.ActiveAnimation());
  sets.SetActiveAnimation(id);
  return change;
}

// ---- MarloAnimationLimits

GUID CMarloAnimationLimitsCmd::CommandGuid() {
  // {CD9FEFD7-611B-4B74-B433-F17BFBCE698C}
  return {0xCD9FEFD7, 0x611B, 0x4B74, {0xB4, 0x33, 0xF1, 0x7B, 0xFB, 0xCE, 0x69, 0x8C}};
}

COrvexCommand::result CMarloAnimationLimitsCmd::Execute(const COrvexCommandContext& context) {
  const result edited =
      context.IsInteractive() ? EditLimitsDialog(context) : EditLimitsOptions(context);
  // Set after a cancel too, which does no harm: Run looks at the flag only when the result is
  // success.
  SetRefreshScene(true);
  return edited;
}

COrvexCommand::result CMarloAnimationLimitsCmd::EditLimitsDialog(const COrvexCommandContext&) {
  const Limits limits = ReadLimits();
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloAnimationLimitsDlg dialog(kLimitsCaptionText, CWnd::FromHandle(OrvexApp().MainWnd()));
  dialog.SetGroupLabel(Text(kLimitsCaptionText));
  dialog.SetStart(limits.start, 0, limits.stop, false);
  // The stop's range begins one tick above the start read on opening: with a start of 40 it runs
  // from 41 to 99999999.
  dialog.SetStop(limits.stop, limits.start + 1, kHighestStopTick, false);
  dialog.SetEnable(limits.loop, false);
  dialog.HideRepeats();
  // Nothing has been written up to here, so an end other than OK has nothing to undo.
  if (dialog.DoModal() != IDOK) return cancel;
  CMarloDocument document;
  IMarloDocumentProperties* properties = document.DocumentProperties();
  // A value left varying gives no single number to write, so the document keeps its own.
  if (!dialog.StartVaries()) properties->AnimationProperties()->SetStartTick(dialog.Start());
  if (!dialog.StopVaries()) properties->AnimationProperties()->SetStopTick(dialog.Stop());
  if (!dialog.EnableVaries()) properties->SetLoopEnabled(dialog.Enable());
  return success;
}

COrvexCommand::result CMarloAnimationLimitsCmd::EditLimitsOptions(const COrvexCommandContext&) {
  Limits limits = ReadLimits();
  const CZVKString startPrompt = Text(kStartText);
  const CZVKString stopPrompt = Text(kStopText);
  for (;;) {
    // The getter is rebuilt each round because the bounds go in as numbers worked out at that
    // moment, while the values change through pointers. With start 10 and stop 50, Start takes 0
    // to 49 and Stop takes 11 or more; once Start is 30, the next menu takes Stop from 31. A
    // getter kept over the rounds would hold the old bounds and could let start pass stop.
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kLimitsPromptText).AsWide());
    get.AcceptNothing(true);
    get.AddCommandOptionToggle(CommandOptionName(kLoopText), CommandOptionValue(kNoText),
                               CommandOptionValue(kYesText), limits.loop, &limits.loop);
    // The limits follow the values shown when the menu is built.
    get.AddCommandOptionInteger(CommandOptionName(kStartText), &limits.start, startPrompt.AsWide(),
                                0, limits.stop - 1);
    get.AddCommandOptionInteger(CommandOptionName(kStopText), &limits.stop, stopPrompt.AsWide(),
                                limits.start + 1);
    const COrvexGet::result answer = get.GetOption();
    // The edits so far are only in the local limits, so returning here drops them all.
    if (answer == COrvexGet::cancel) return cancel;
    if (answer == COrvexGet::nothing) {
      CMarloDocument document;
      IMarloDocumentProperties* properties = document.DocumentProperties();
      properties->AnimationProperties()->SetStartTick(limits.start);
      properties->AnimationProperties()->SetStopTick(limits.stop);
      properties->SetLoopEnabled(limits.loop);
      return success;
    }
  }
}
