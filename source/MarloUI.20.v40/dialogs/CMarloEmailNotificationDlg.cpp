/*
 * Edits the settings of an email notice: who receives and sends it, the subject, the mail gateway
 * and port, and whether notices also go out at frame intervals. OnInitDialog copies the notice's
 * values into the controls, and ApplyEnablingRule then greys out what the two governing check
 * boxes switch off. OnOK checks the addresses and the gateway before it writes anything to
 * m_notice, so a refused entry, like a cancel, leaves the notice as it was.
 */
#include "dialogs/CMarloEmailNotificationDlg.h"

#include <COrvexApp.h>
#include <mfc/CDataExchange.h>

#include "CMarloApp.h"
#include "CZVKString.h"
#include "render/CMarloEmailNotification.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

namespace {

constexpr int kEnable = 1250;
constexpr int kFrameNotices = 1251;
constexpr int kFrameGroup = 1252;
constexpr int kIntervalLabel = 1253;
constexpr int kInterval = 1254;
constexpr int kAttach = 1255;
constexpr int kPortLabel = 1256;
constexpr int kPort = 1257;
constexpr int kDetailsGroup = 1258;
constexpr int kToLabel = 1242;
constexpr int kTo = 1243;
constexpr int kFromLabel = 1244;
constexpr int kFrom = 1245;
constexpr int kSubjectLabel = 1246;
constexpr int kSubject = 1247;
constexpr int kGatewayLabel = 1248;
constexpr int kGateway = 1249;

// What "Enable email notifications" governs, and what needs frame notices
// too.
constexpr int kNoticeControls[] = {kFrameNotices, kDetailsGroup, kToLabel,      kTo,
                                   kFromLabel,    kFrom,         kSubjectLabel, kSubject,
                                   kGatewayLabel, kGateway,      kPortLabel,    kPort};
// The frame notices check box itself belongs to kNoticeControls: listed here, it would disable
// itself once cleared and could not be ticked again.
constexpr int kFrameControls[] = {kFrameGroup, kIntervalLabel, kInterval, kAttach};

constexpr UINT kBadReceiverText = 11900;
constexpr UINT kBadSenderText = 11901;
constexpr UINT kBadGatewayText = 11902;

constexpr int kHighestPort = 49151;

CZVKString ItemText(const CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return CZVKString(text);
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CMarloEmailNotificationDlg, CMarloDialog)
  ON_BN_CLICKED(kEnable, &CMarloEmailNotificationDlg::OnEnableClicked)
  ON_BN_CLICKED(kFrameNotices, &CMarloEmailNotificationDlg::OnFrameNoticesClicked)
END_MESSAGE_MAP()
// clang-format on

CMarloEmailNotificationDlg::CMarloEmailNotificationDlg(CMarloEmailNotification& notice,
                                                       CWnd* parent)
    : CMarloDialog(kTemplateId, parent), m_notice(notice) {}

CMarloEmailNotificationDlg::~CMarloEmailNotificationDlg() = default;

void CMarloEmailNotificationDlg::ShowHelp() {
  Marlo2SDK::MarloApp().DoHelp(L"command_list.htm#Command_List");
}

void CMarloEmailNotificationDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  // Only the two number edits are bound to members; no values travel through the exchange.
  // OnInitDialog and OnOK move them by hand, so a new field needs a line in each.
  DDX_Control(pDX, kInterval, m_intervalEdit);
  DDX_Control(pDX, kPort, m_portEdit);
}

BOOL CMarloEmailNotificationDlg::OnInitDialog() {
  // Must come first: the base initialisation runs DoDataExchange, which binds the number edits
  // used right below.
  CMarloDialog::OnInitDialog();
  m_portEdit.SetValue(m_notice.SmtpPort());
  m_portEdit.SetLimits(0, kHighestPort);
  m_portEdit.SetStep(1);
  m_portEdit.ShowSpinButtons(true);
  m_intervalEdit.SetValue(m_notice.SendEachXFrame());
  m_intervalEdit.SetMinimum(1);
  m_intervalEdit.SetStep(1);
  m_intervalEdit.ShowSpinButtons(true);
  SetDlgItemText(kTo, m_notice.ReceiverAddress().AsWide());
  SetDlgItemText(kFrom, m_notice.SenderAddress().AsWide());
  SetDlgItemText(kSubject, m_notice.Subject());
  SetDlgItemText(kGateway, m_notice.SmtpGateway());
  CheckDlgButton(GetSafeHwnd(), kAttach, m_notice.AttachRenderedFrame() ? BST_CHECKED : 0);
  CheckDlgButton(GetSafeHwnd(), kFrameNotices, m_notice.SendFrameNotification() ? BST_CHECKED : 0);
  CheckDlgButton(GetSafeHwnd(), kEnable, m_notice.EnableEmailNotification() ? BST_CHECKED : 0);
  // Has to follow the check box calls above, as the rule reads the boxes on screen and not the
  // notice.
  ApplyEnablingRule();
  return TRUE;
}

bool CMarloEmailNotificationDlg::IsChecked(int id) const {
  return IsDlgButtonChecked(GetSafeHwnd(), id) == BST_CHECKED;
}

// Works out the whole state afresh from the two boxes, so the click handlers and OnInitDialog can
// share it. With "Enable" cleared and frame notices ticked, both lists are disabled, but the tick
// stays; ticking "Enable" again brings the frame controls back.
void CMarloEmailNotificationDlg::ApplyEnablingRule() {
  const bool enabled = IsChecked(kEnable);
  for (const int id : kNoticeControls)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enabled);
  const bool frames = enabled && IsChecked(kFrameNotices);
  for (const int id : kFrameControls)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(frames);
}

void CMarloEmailNotificationDlg::OnEnableClicked() { ApplyEnablingRule(); }

void CMarloEmailNotificationDlg::OnFrameNoticesClicked() { ApplyEnablingRule(); }

void CMarloEmailNotificationDlg::Inform(UINT textId) {
  MarloMessageBox(MarloUI().LocalizedString(textId).AsWide(), MB_ICONINFORMATION | MB_OK);
}

// The checks run in the order receiver, sender, gateway, and the first failure shows its message
// and returns. EndDialog is then not reached, so the dialog stays open with what was typed.
void CMarloEmailNotificationDlg::OnOK() {
  const CZVKString receiver = ItemText(*this, kTo);
  const CZVKString sender = ItemText(*this, kFrom);
  const CZVKString gateway = ItemText(*this, kGateway);
  if (!IsPlausibleMailAddress(receiver.AsWide())) {
    Inform(kBadReceiverText);
    return;
  }
  if (sender.Length() == 0 || !IsPlausibleMailAddress(sender.AsWide())) {
    Inform(kBadSenderText);
    return;
  }
  // An empty gateway is refused by the length test alone, without asking for the host name to be
  // resolved.
  if (gateway.Length() == 0 || !IsResolvableHostName(gateway.AsWide())) {
    Inform(kBadGatewayText);
    return;
  }
  // The notice is written only from here on, after the last return, so it never holds half of a
  // refused entry.
  m_notice.SetReceiverAddress(receiver);
  m_notice.SetSenderAddress(sender);
  m_notice.SetSmtpGateway(gateway);
  m_notice.SetSubject(ItemText(*this, kSubject));
  m_notice.SetAttachRenderedFrame(IsChecked(kAttach));
  m_notice.SetSendFrameNotification(IsChecked(kFrameNotices));
  m_notice.SetEnableEmailNotification(IsChecked(kEnable));
  // An edit without a defined value keeps the notice's present number, for the interval as for the
  // port; the other fields are still saved.
  if (!m_intervalEdit.IsUndefined()) m_notice.SetSendEachXFrame(m_intervalEdit.GetIntegerValue());
  if (!m_portEdit.IsUndefined()) m_notice.SetSmtpPort(m_portEdit.GetIntegerValue());
  EndDialog(IDOK);
}
