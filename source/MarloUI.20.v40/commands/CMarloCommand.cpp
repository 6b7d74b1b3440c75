/*
 * Wraps a command's body in the steps the product's commands share, and turns text ids into option
 * names and values for the host. Run calls the derived class's Execute and then poses the scene
 * when the body asked for it. The local name is looked up once and kept, while help addresses are
 * put together on each call from the install folder, the language and the command's topic.
 */
#include "commands/CMarloCommand.h"

#include <COrvexApp.h>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUpdateCheck.h"

// The pointer returned reaches into m_localName, so it holds only while the command object lives
// and the cached text stays unchanged.
template <class HostCommand>
const wchar_t* CMarloCommandBase<HostCommand>::LocalCommandName() {
  if (m_localName.Length() > 0) return m_localName.AsWide();
  const int id = LocalNameStringId();
  if (id == -1)
    m_localName = this->EnglishCommandName();
  else
    m_localName = MarloUI().LocalizedString(static_cast<UINT>(id));
  // An empty text stays uncached, so the next call looks again.
  return m_localName.AsWide();
}

template <class HostCommand>
COrvexCommand::result CMarloCommandBase<HostCommand>::Run(const COrvexCommandContext& context) {
  // The flag belongs to the object and not to one run, so a request left from an earlier run must
  // be cleared before the body starts.
  m_refreshScene = false;
  const result outcome = Execute(context);
  if (outcome == COrvexCommand::success && m_refreshScene) {
    // The body's handles are gone by now, so its changes are committed.
    Marlo2SDK::CMarloDocument document;
    document.RefreshScene();
  }
  return outcome;
}

template <class HostCommand>
void CMarloCommandBase<HostCommand>::DoHelp() {
  Marlo2SDK::MarloApp().DoHelp(HelpTopic().AsWide());
}

template <class HostCommand>
bool CMarloCommandBase<HostCommand>::HelpFilePath(CZVKString& prefix) {
  const Marlo2SDK::CMarloApp& app = Marlo2SDK::MarloApp();
  const CZVKString folder = app.InstallPath();
  CZVKString path;
  path.Format(L"%S\\Languages\\marlo.20.%d.chm", folder.AsWide(),
              static_cast<int>(app.LanguageId()));
  if (!path.IsExistingFile()) {
    path.Format(L"%S\\Languages\\marlo.20.1033.chm", folder.AsWide());
    if (!path.IsExistingFile()) return false;
  }
  // Escaped only after the file checks, since the escaped path no longer names the file on disk: a
  // folder Program Files becomes Program%20Files.
  path.Replace(L" ", L"%20");
  prefix = CZVKString(L"mk:@MSITStore:") + path + L"::/";
  return true;
}

template <class HostCommand>
bool CMarloCommandBase<HostCommand>::ContextHelpURL(XG_wString& url) {
  CZVKString prefix;
  if (!HelpFilePath(prefix)) return false;
  // The topic may hold blanks of its own; only the path's are escaped.
  url = (prefix + HelpTopic()).AsWide();
  return true;
}

// The template's member bodies are in this source only, so a base on another host class needs its
// own line here and in the header.
template class CMarloCommandBase<COrvexCommand>;
template class CMarloCommandBase<COrvexScriptCommand>;

CMarloCommand::CMarloCommand() = default;
CMarloCommand::~CMarloCommand() = default;

CMarloScriptCommand::CMarloScriptCommand() = default;
CMarloScriptCommand::~CMarloScriptCommand() = default;

COrvexCommandOptionName CommandOptionName(int textId) {
  CMarloUI& ui = MarloUI();
  // With true the table gives the English text whatever the UI language is.
  const CZVKString english = ui.LocalizedString(static_cast<UINT>(textId), true);
  const CZVKString local = ui.LocalizedString(static_cast<UINT>(textId));
  return COrvexCommandOptionName(english.AsWide(), local.AsWide());
}

COrvexCommandOptionValue CommandOptionValue(int textId) {
  CMarloUI& ui = MarloUI();
  const CZVKString english = ui.LocalizedString(static_cast<UINT>(textId), true);
  const CZVKString local = ui.LocalizedString(static_cast<UINT>(textId));
  return COrvexCommandOptionValue(english.AsWide(), local.AsWide());
}

bool RunUpdateCheck() {
  CMarloUI& ui = MarloUI();
  OrvexApp().Print((ui.LocalizedString(901) + L"\n").AsWide());
  CMarloUpdateCheck check;
  check.Query();
  CZVKString url;
  if (!check.InteractiveUrl(url)) {
    OrvexApp().Print((ui.LocalizedString(902) + L"\n").AsWide());
    return false;
  }
  // The address is the service's own with escaped values: no quote, blank
  // or control character can end the argument.
  CZVKString script;
  // The quotes keep the address together as one argument of the command.
  script.Format(L"_Run \"%S\"", url.AsWide());
  OrvexApp().RunScript(script.AsWide(), 0);
  OrvexApp().Print((ui.LocalizedString(903) + L"\n").AsWide());
  return true;
}
