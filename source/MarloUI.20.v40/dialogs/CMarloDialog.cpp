/*
 * Gives derived dialogs a shared set-up, title-bar icon and way to their help. The Help button and
 * F1 both end in the virtual ShowHelp, so a derived dialog changes its topic by overriding that
 * alone.
 */
#include "dialogs/CMarloDialog.h"

#include <mfc/AfxModuleState.h>

#include "CMarloApp.h"

namespace {

constexpr UINT kHelpButton = 9;
constexpr UINT kSmallIcon = 14167;

}  // namespace

BEGIN_MESSAGE_MAP(CMarloDialog, COrvexUiDialog)
  ON_BN_CLICKED(kHelpButton, &CMarloDialog::OnHelpButton)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMarloDialog::CMarloDialog(UINT templateId, CWnd* parent) : COrvexUiDialog(templateId, parent) {}

CMarloDialog::~CMarloDialog() {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  DestroyIcon(m_smallIcon);
}

BOOL CMarloDialog::OnInitDialog() {
  // The host's initialisation must not see the dialog's UUID; it keeps its
  // value afterwards.
  const UUID saved = m_dialogId;
  m_dialogId = UUID{};
  COrvexUiDialog::OnInitDialog();
  m_dialogId = saved;

  // AfxGetInstanceHandle answers for the current module state, so the switch must come before the
  // icon is looked up in this module's resources.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(kSmallIcon));
  if (icon != nullptr) {
    m_smallIcon = icon;
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  return TRUE;
}

void CMarloDialog::ShowHelp() { Marlo2SDK::MarloApp().DoHelp(L"welcome.htm"); }

void CMarloDialog::OnHelpButton() { ShowHelp(); }

BOOL CMarloDialog::OnHelpInfo(HELPINFO*) {
  ShowHelp();
  return TRUE;
}
