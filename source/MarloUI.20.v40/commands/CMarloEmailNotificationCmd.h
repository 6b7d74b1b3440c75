#pragma once

// MarloEmailNotification: opens the settings dialog of the UI manager's
// render e-mail notice.

#include <windows.h>

#include "commands/CMarloCommand.h"

class CMarloEmailNotificationCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloEmailNotification"; }
  // 0 when the dialog ended with OK, else 1; 3 when the manager has no
  // notice (the UI is not initialised).
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11800; }
  CZVKString HelpTopic() override { return L"command_list.htm"; }
};
