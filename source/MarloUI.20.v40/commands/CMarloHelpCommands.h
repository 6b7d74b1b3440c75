#pragma once

// The about box, the help, sleep and web page commands.

#include "commands/CMarloCommand.h"

// Shows the splash dialog as the about box; 0 however it closes.
class CMarloAboutCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloAbout"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 200; }
  CZVKString HelpTopic() override { return L"welcome.htm"; }
};

// Opens the compiled help at its welcome page.
class CMarloHelpCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloHelp"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 1400; }
  CZVKString HelpTopic() override { return L"command_list.htm"; }
};

// Puts the core and the UI to sleep until a later product command ends.
class CMarloPlayDeadCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloPlayDead"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 10000; }
  CZVKString HelpTopic() override { return L"animation_overview.htm#MarloPlayDead_command"; }
};

// Opens the product's web page in the UI language (the main page for English
// and languages without a page of their own).
class CMarloWebPageCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloWebPage"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 2103; }

  // The page's address for a UI language id.
  static CZVKString WebPageAddress(int languageId);
};
