#pragma once

// Whole entities in and out of animation: MarloAnimateEntity makes the picked
// entities animated or not in the active animation set, and
// MarloRemoveAllEntityAnimation removes every animation set's data of them.

#include "commands/CMarloEntityCommand.h"

// Asks one toggle, Animated, that starts at the first picked entity's state
// (the prompt says Mixed when the others differ); Enter or the toggle applies
// it to every picked entity. 1 for no pick, 3 when the first id has no
// entity, else 0, also when the toggle is cancelled.
class CMarloAnimateEntityCmd : public CMarloEntityCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloAnimateEntity"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 13700; }
  CZVKString HelpTopic() override { return L"IDH_MarloAbout_command.htm"; }
};

// Removes all animation data, of every set, from the picked entities. 1 for
// no pick, else 0.
class CMarloEntityDestroyDataCmd : public CMarloEntityCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloRemoveAllEntityAnimation"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 13800; }
  CZVKString HelpTopic() override { return L"IDH_MarloAbout_command.htm"; }
};
