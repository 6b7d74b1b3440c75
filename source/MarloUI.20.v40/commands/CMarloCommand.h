#pragma once

// The bases of every product command: CMarloCommand on the host's command,
// CMarloScriptCommand on its script command. Both add the same things: a run
// wrapper that poses the scene again after a body that succeeded and asked for
// it, the local name from the UI text table (cached), help through the core's
// compiled help and the help address the host asks for.

#include <COrvexCommand.h>
#include <COrvexGet.h>
#include <XG_wString.h>

#include "CZVKString.h"

template <class HostCommand>
class CMarloCommandBase : public HostCommand {
 public:
  using result = COrvexCommand::result;

  CMarloCommandBase() : HostCommand(false, false, nullptr) {}
  ~CMarloCommandBase() override = default;

  const wchar_t* LocalCommandName() override;
  // Runs Execute; refreshes the scene after 0 when the body set the flag.
  result Run(const COrvexCommandContext& context) override;
  void DoHelp() override;
  // "mk:@MSITStore:" + help file (blanks as "%20") + "::/" + HelpTopic; false
  // (url unchanged) when neither the UI language's nor the English help file
  // is installed.
  bool ContextHelpURL(XG_wString& url) override;

  // The command's body.
  virtual result Execute(const COrvexCommandContext& context) = 0;
  // The UI text id of the local name; -1 stands for the English name.
  virtual int LocalNameStringId() { return -1; }
  virtual CZVKString HelpTopic() { return L"command_list.htm#Command_List"; }

  void SetRefreshScene(bool refresh) { m_refreshScene = refresh; }

  // The URL prefix up to "::/"; false when no help file is installed.
  static bool HelpFilePath(CZVKString& prefix);

 private:
  CZVKString m_localName;
  bool m_refreshScene = false;
};

extern template class CMarloCommandBase<COrvexCommand>;
extern template class CMarloCommandBase<COrvexScriptCommand>;

class CMarloCommand : public CMarloCommandBase<COrvexCommand> {
 public:
  CMarloCommand();
  ~CMarloCommand() override;
};

class CMarloScriptCommand : public CMarloCommandBase<COrvexScriptCommand> {
 public:
  CMarloScriptCommand();
  ~CMarloScriptCommand() override;
};

// An option name or value whose English name is the id's English text and
// whose local name is its text in the UI language, so scripts work in every
// language.
COrvexCommandOptionName CommandOptionName(int textId);
COrvexCommandOptionValue CommandOptionValue(int textId);

// The interactive update check: prints text 901, queries the update service
// and, when there is an interactive update page, has the host's _Run open
// its address (quoted) and prints 903; true then. Otherwise prints 902;
// false.
bool RunUpdateCheck();
