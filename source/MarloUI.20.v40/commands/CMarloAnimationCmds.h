#pragma once

// The commands on the active document as a whole: its animate mode, its
// named animation sets and its animation limits (start and stop tick and the
// loop flag). Interactive runs of the last two open the animation sets
// dialog and the limits dialog; scripted runs offer command-line option
// menus, rebuilt after every answer.

#include <windows.h>

#include "CMarloAnimations.h"
#include "commands/CMarloCommand.h"

// MarloAnimate: the animate mode as a toggle; Enter writes it (0), cancel
// gives 1, any other answer asks again.
class CMarloAnimateButtonCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloAnimate"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 500; }
  CZVKString HelpTopic() override { return L"animation_overview.htm"; }
};

// MarloAnimationSets: the animation sets dialog, or the scripted menu of
// sub-commands on one working copy of the set list; either way the scene is
// posed again afterwards and the result is 0.
//
// The sub-commands ask for set names (compared without regard to case; the
// first set of the name is taken). A name no set has is reported with text
// 612 (duplicate, rename, activate) or ignored (delete). New names that are
// empty or taken are refused with texts 9303 and 9304 and asked again; they
// never reach the core. Cancelling a sub-command's prompt ends only it.
class CMarloAnimationCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloAnimationSets"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 600; }
  CZVKString HelpTopic() override { return L"animation_manager.htm#MarloAnimationSets_command"; }

  // The menu (List, Add, Duplicate, Delete while there are two sets or more,
  // Rename, Activate) until an answer that is no option: false for Enter,
  // true otherwise. The working copy commits when the run ends.
  static bool EditAnimationSets(const COrvexCommandContext& context);
  // The sub-commands: true when something changed.
  // Prints every set's name on a line of its own, in the set list's order.
  static void ListSets(const COrvexCommandContext& context, Marlo2SDK::CMarloAnimations& sets);
  // Enter takes the default name "<text 609> <n>" (n from the UI's running
  // counter, raised past the names in use).
  static bool AddSet(const COrvexCommandContext& context, Marlo2SDK::CMarloAnimations& sets);
  // The copy is named "<typed> - <text 9310>", then "... (k)" from k = 2.
  static bool DuplicateSet(const COrvexCommandContext& context, Marlo2SDK::CMarloAnimations& sets);
  // The core keeps the last set.
  static bool DeleteSet(const COrvexCommandContext& context, Marlo2SDK::CMarloAnimations& sets);
  // The new name may not be any set's, the renamed set's own in other
  // letter case included.
  static bool RenameSet(const COrvexCommandContext& context, Marlo2SDK::CMarloAnimations& sets);
  static bool ActivateSet(const COrvexCommandContext& context, Marlo2SDK::CMarloAnimations& sets);
};

// MarloAnimationLimits: the animation's start and stop tick and the loop
// flag, through the limits dialog (caption and group label text 707, no
// repeats, stop at most 99999999) or the Loop, Start and Stop options (start
// 0 to stop - 1, stop from start + 1). The scene is posed again afterwards.
class CMarloAnimationLimitsCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloAnimationLimits"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 700; }
  CZVKString HelpTopic() override {
    return L"timeline_overview.htm#MarloSetTimelineDisplayRange_command";
  }

  // OK writes every value not left varying (start, stop, loop flag): 0; any
  // other end gives 1.
  static result EditLimitsDialog(const COrvexCommandContext& context);
  // Enter writes start, stop and loop flag: 0; cancel gives 1.
  static result EditLimitsOptions(const COrvexCommandContext& context);
};
