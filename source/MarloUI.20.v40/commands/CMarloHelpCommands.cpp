#include "commands/CMarloHelpCommands.h"

#include <OrvexSdk.h>
#include <mfc/AfxModuleState.h>

#include "CMarloApp.h"
#include "dialogs/CMarloSplashDlg.h"
#include "shared/MarloMaker.h"
#include "shared/MarloTextTests.h"
#include "shell/CMarloUI.h"

namespace {

// The maker's pages: the main one, and a language's own under its code as
// the first host-name label.
const wchar_t kWebScheme[] = MARLO_WEB_SCHEME;
const wchar_t kWebPage[] = MARLO_WEB_PAGE;

}  // namespace

GUID CMarloAboutCmd::CommandGuid() {
  // {03F9413E-469D-47A9-B211-44361DBC6421}
  return {0x03F9413E, 0x469D, 0x47A9, {0xB2, 0x11, 0x44, 0x36, 0x1D, 0xBC, 0x64, 0x21}};
}

COrvexCommand::result CMarloAboutCmd::Execute(const COrvexCommandContext&) {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloSplashDlg about(CWnd::FromHandle(OrvexApp().MainWnd()));
  about.DoModal();
  return success;
}

GUID CMarloHelpCmd::CommandGuid() {
  // {40577E08-B3F5-4A93-9653-3BC53804D934}
  return {0x40577E08, 0xB3F5, 0x4A93, {0x96, 0x53, 0x3B, 0xC5, 0x38, 0x04, 0xD9, 0x34}};
}

COrvexCommand::result CMarloHelpCmd::Execute(const COrvexCommandContext&) {
  Marlo2SDK::MarloApp().DoHelp(L"welcome.htm");
  return success;
}

GUID CMarloPlayDeadCmd::CommandGuid() {
  // {9FC8DF9D-4ED9-4C1A-B22F-641EA5D13D24}
  return {0x9FC8DF9D, 0x4ED9, 0x4C1A, {0xB2, 0x2F, 0x64, 0x1E, 0xA5, 0xD1, 0x3D, 0x24}};
}

COrvexCommand::result CMarloPlayDeadCmd::Execute(const COrvexCommandContext&) {
  MarloUI().Sleep();
  return success;
}

GUID CMarloWebPageCmd::CommandGuid() {
  // {2D0A58FC-E22C-4600-ADD3-55D64829120C}
  return {0x2D0A58FC, 0xE22C, 0x4600, {0xAD, 0xD3, 0x55, 0xD6, 0x48, 0x29, 0x12, 0x0C}};
}

CZVKString CMarloWebPageCmd::WebPageAddress(int languageId) {
  const CZVKString code = LanguageCodeFromLcid(languageId);
  if (code.Length() == 0) return CZVKString(kWebScheme) + kWebPage;
  return CZVKString(kWebScheme) + code + L"." + kWebPage;
}

COrvexCommand::result CMarloWebPageCmd::Execute(const COrvexCommandContext&) {
  COrvexGetOption get;
  get.SetCommandPrompt(MarloUI().LocalizedString(2100).AsWide());
  get.AddCommandOption(CommandOptionName(2101));
  if (get.GetOption() != COrvexGet::option) return cancel;
  const CZVKString address =
      WebPageAddress(static_cast<int>(Marlo2SDK::MarloApp().LanguageId()));
  // One quoted argument: _Run takes the address as one word and refuses
  // anything but a plain web address, so nothing in it reads as a command.
  const CZVKString script = CZVKString(L"_Run \"") + address + L"\"";
  OrvexApp().RunScript(script.AsWide(), 0);
  return success;
}
