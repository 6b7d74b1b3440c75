/*
 * Turns render events into mail. The start event clears the render state and checks the settings
 * once; when they pass, m_active lets the later frame, finish and cancel events build a body and
 * hand it to SendNotification, which opens a new connection for each message. An end event clears
 * the state again, so a second one sends nothing. Messages read the settings from the members at
 * the moment of sending, so a change made during a render shows in the next one.
 */
#include "render/CMarloEmailNotification.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <mfc/AfxModuleState.h>
#include <mfc/CWaitCursor.h>
#include <net/Smtp.h>

#include "ZVKRegistryKey.h"
#include "dialogs/CMarloEmailNotificationDlg.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

const wchar_t CMarloEmailNotification::kRegistryKey[] =
    L"Software\\Tarrow\\Marlo\\Version 2.0x64\\email";

namespace {

// These value names serve both loading and saving; changing one leaves the value already stored
// under the old name unread.
const wchar_t kSenderAddress[] = L"SenderAddress";
const wchar_t kReceiverAddress[] = L"ReceiverAddress";
const wchar_t kSubject[] = L"Subject";
const wchar_t kSmtpGateway[] = L"SmtpGateway";
const wchar_t kSmtpPort[] = L"SmtpPort";
const wchar_t kSendFrameNotification[] = L"SendFrameNotification";
const wchar_t kSendEachXFrame[] = L"SendEachXFrame";
const wchar_t kAttachRenderedFrame[] = L"AttachRenderedFrame";
const wchar_t kEnableEmailNotification[] = L"EnableEmailNotification";

constexpr int kDefaultPort = 25;
constexpr int kDefaultInterval = 1;
// Ports above this are the system's dynamic ones, never a gateway's.
constexpr int kHighestPort = 49151;

constexpr UINT kConnectFailedText = 12000;
constexpr UINT kSendFailedText = 12001;
constexpr UINT kSentText = 12002;
constexpr UINT kFirstLineText = 12003;
constexpr UINT kFrameLineText = 12004;
constexpr UINT kFileLineText = 12005;
constexpr UINT kCanceledLineText = 12006;
constexpr UINT kFinishedLineText = 12007;
// Why the notice is off for a render, and the settings' names in it.
constexpr UINT kOffForRenderText = 12008;
// Several of these are format strings whose placeholders must fit the arguments: 12010 takes the
// port number, 12011 and 12012 a setting's name, 12013 a name and the address, 12014 the gateway.
constexpr UINT kNoIntervalText = 12009;
constexpr UINT kPortText = 12010;
constexpr UINT kControlCharacterText = 12011;
constexpr UINT kMissingText = 12012;
constexpr UINT kImplausibleAddressText = 12013;
constexpr UINT kUnresolvedGatewayText = 12014;
constexpr UINT kReceiverAddressText = 12015;
constexpr UINT kSenderAddressText = 12016;
constexpr UINT kSubjectText = 12017;
constexpr UINT kSmtpGatewayText = 12018;

// Both are in milliseconds and shared by the whole process; a new value counts from the next
// message on.
DWORD g_connectTimeout = 10000;
DWORD g_stallTimeout = 30000;

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

void Print(const CZVKString& text) { OrvexApp().Print(text.AsWide()); }

bool HasControlCharacter(const CZVKString& text) {
  for (int i = 0; i < text.Length(); ++i) {
    const wchar_t c = text.GetAt(i);
    // The first test catches line feed (0x0A) and carriage return (0x0D), the second delete and
    // the range 0x80 to 0x9F.
    if (c < L' ' || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

// A value that cannot be read leaves the text as it was, so the caller's default stands.
void ReadText(const wchar_t* name, CZVKString& text) {
  CZVKString stored;
  if (ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, CMarloEmailNotification::kRegistryKey, name,
                                 stored)) {
    text = stored;
  }
}

void ReadNumber(const wchar_t* name, int& number) {
  DWORD stored = 0;
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, CMarloEmailNotification::kRegistryKey, name,
                                stored)) {
    // A stored 0xFFFFFFFF arrives as -1, which the settings check refuses as a port, and as an
    // interval while frame notices are on.
    number = static_cast<int>(stored);
  }
}

// The current flag goes in as the default, and a stored number other than 0 counts as on, so 5
// becomes 1.
void ReadFlag(const wchar_t* name, BYTE& flag) {
  int stored = flag;
  ReadNumber(name, stored);
  flag = stored != 0 ? 1 : 0;
}

void WriteText(const wchar_t* name, const CZVKString& text) {
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, CMarloEmailNotification::kRegistryKey, name, text);
}

void WriteNumber(const wchar_t* name, int number) {
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, CMarloEmailNotification::kRegistryKey, name,
                             static_cast<DWORD>(number));
}

}  // namespace

CMarloEmailNotification::CMarloEmailNotification() {
  LoadSettings();
  // Registering comes after loading, so the first event already finds the stored settings; the
  // destructor takes the reverse order.
  RegisterSink(true);
}

CMarloEmailNotification::~CMarloEmailNotification() {
  RegisterSink(false);
  SaveSettings();
}

void CMarloEmailNotification::SetSmtpTimeouts(DWORD connectMilliseconds, DWORD stallMilliseconds) {
  g_connectTimeout = connectMilliseconds;
  g_stallTimeout = stallMilliseconds;
}

void CMarloEmailNotification::LoadSettings() {
  ReadText(kSenderAddress, m_senderAddress);
  ReadText(kReceiverAddress, m_receiverAddress);
  ReadText(kSubject, m_subject);
  ReadText(kSmtpGateway, m_smtpGateway);
  // The default has to be set before the read, which changes nothing when the value is missing.
  m_smtpPort = kDefaultPort;
  ReadNumber(kSmtpPort, m_smtpPort);
  ReadFlag(kSendFrameNotification, m_sendFrameNotification);
  m_sendEachXFrame = kDefaultInterval;
  ReadNumber(kSendEachXFrame, m_sendEachXFrame);
  ReadFlag(kAttachRenderedFrame, m_attachRenderedFrame);
  ReadFlag(kEnableEmailNotification, m_enableEmailNotification);
}

void CMarloEmailNotification::SaveSettings() const {
  WriteText(kSenderAddress, m_senderAddress);
  WriteText(kReceiverAddress, m_receiverAddress);
  WriteText(kSubject, m_subject);
  WriteText(kSmtpGateway, m_smtpGateway);
  WriteNumber(kSmtpPort, m_smtpPort);
  WriteNumber(kSendFrameNotification, m_sendFrameNotification);
  WriteNumber(kSendEachXFrame, m_sendEachXFrame);
  WriteNumber(kAttachRenderedFrame, m_attachRenderedFrame);
  WriteNumber(kEnableEmailNotification, m_enableEmailNotification);
}

void CMarloEmailNotification::ResetRenderState() {
  m_active = 0;
  m_firstFramePending = 1;
  m_nextFrame = 0;
}

bool CMarloEmailNotification::AreSettingsUsable() const {
  return WhySettingsAreUnusable().Length() == 0;
}

CZVKString CMarloEmailNotification::WhySettingsAreUnusable() const {
  CZVKString why;
  // An interval of 0 is accepted while frame notices are off, because only they use it.
  if (m_sendFrameNotification != 0 && m_sendEachXFrame < 1) return Text(kNoIntervalText);
  // 49151 still passes; 49152 is refused.
  if (m_smtpPort < 0 || m_smtpPort > kHighestPort) {
    why.Format(Text(kPortText).AsWide(), m_smtpPort);
    return why;
  }
  // The order decides which setting is named first, and the address checks below count on the two
  // addresses being the first two entries.
  const struct {
    const CZVKString* text;
    UINT name;
  } fields[] = {{&m_receiverAddress, kReceiverAddressText},
                {&m_senderAddress, kSenderAddressText},
                {&m_subject, kSubjectText},
                {&m_smtpGateway, kSmtpGatewayText}};
  // Named, never shown: a line break in it would break the line too.
  for (const auto& field : fields) {
    if (HasControlCharacter(*field.text)) {
      why.Format(Text(kControlCharacterText).AsWide(), Text(field.name).AsWide());
      return why;
    }
  }
  for (const auto& address : {fields[0], fields[1]}) {
    if (address.text->Length() == 0) {
      why.Format(Text(kMissingText).AsWide(), Text(address.name).AsWide());
      return why;
    }
    // The address can be shown in this reason because the loop above has already ruled out control
    // characters in it.
    if (!IsPlausibleMailAddress(address.text->AsWide())) {
      why.Format(Text(kImplausibleAddressText).AsWide(), Text(address.name).AsWide(),
                 address.text->AsWide());
      return why;
    }
  }
  if (m_smtpGateway.Length() == 0) {
    why.Format(Text(kMissingText).AsWide(), Text(kSmtpGatewayText).AsWide());
    return why;
  }
  // This comes last, so the gateway is looked up only once every other setting has passed.
  if (!IsResolvableHostName(m_smtpGateway.AsWide())) {
    why.Format(Text(kUnresolvedGatewayText).AsWide(), m_smtpGateway.AsWide());
    return why;
  }
  return why;
}

void CMarloEmailNotification::OnRenderAnimationWillStart() {
  // The reset precedes the enable test, so a render with notices off also drops what an earlier
  // render left behind.
  ResetRenderState();
  if (m_enableEmailNotification == 0) return;
  const CZVKString why = WhySettingsAreUnusable();
  if (why.Length() == 0) {
    m_active = 1;
    return;
  }
  // Notices the person turned on that do not come would otherwise go unnoticed.
  CZVKString line;
  line.Format(Text(kOffForRenderText).AsWide(), why.AsWide());
  Print(line + L"\n");
}

void CMarloEmailNotification::OnAnimationFrameWritten(const wchar_t* fileName, const int& frame,
                                                      const double&) {
  if (m_active == 0 || m_sendFrameNotification == 0) return;
  // Counting starts at the first frame written, not at 0: a render from frame 10 with interval 5
  // mails frames 10, 15 and 20.
  if (m_firstFramePending != 0) {
    m_nextFrame = frame;
    m_firstFramePending = 0;
  }
  // The interval can be set to 0 after the start check; no frame is due then.
  if (m_sendEachXFrame == 0 || frame != m_nextFrame) return;
  // The next due frame is set before sending, so a failed message does not hold up the later ones.
  m_nextFrame += m_sendEachXFrame;

  CZVKString frameLine;
  frameLine.Format(Text(kFrameLineText).AsWide(), frame);
  CZVKString fileLine;
  // Without a file name the line is formatted with an empty text and the message goes out with no
  // attachment.
  fileLine.Format(Text(kFileLineText).AsWide(), fileName != nullptr ? fileName : L"");
  const CZVKString body = Text(kFirstLineText) + L"\n" + frameLine + L"\n" + fileLine;
  SendNotification(body, m_attachRenderedFrame != 0 && fileName != nullptr ? CZVKString(fileName)
                                                                           : CZVKString());
}

void CMarloEmailNotification::OnRenderAnimationFinished() {
  if (m_active == 0) return;
  // The state is cleared before the mail goes out, so the render counts as over even when sending
  // fails.
  ResetRenderState();
  SendEndNotice(kFinishedLineText);
}

void CMarloEmailNotification::OnRenderAnimationCanceled() {
  if (m_active == 0) return;
  ResetRenderState();
  SendEndNotice(kCanceledLineText);
}

void CMarloEmailNotification::SendEndNotice(UINT textId) {
  CZVKString title;
  // With no active document the title stays empty and the notice is still sent.
  if (const COrvexDoc* doc = OrvexApp().ActiveDoc()) title = doc->GetTitle();
  CZVKString line;
  line.Format(Text(textId).AsWide(), title.AsWide());
  SendNotification(Text(kFirstLineText) + L"\n" + line, CZVKString());
}

bool CMarloEmailNotification::SendNotification(const CZVKString& body,
                                               const CZVKString& attachment) {
  const CWaitCursor wait;
  CSMTPMessage message;
  message.AddRecipient(CSMTPAddress(CString(m_receiverAddress.AsWide())));
  // This method does not run the settings check itself, so an empty subject, body, attachment or
  // sender is left out of the message.
  if (m_subject.Length() > 0) message.m_sSubject = m_subject.AsWide();
  if (body.Length() > 0) message.AddTextBody(body.AsWide());
  if (attachment.Length() > 0) message.AddAttachment(attachment.AsWide());
  if (m_senderAddress.Length() > 0)
    message.m_From = CSMTPAddress(CString(m_senderAddress.AsWide()));

  CSMTPConnection connection;
  // The timeouts must be set before Connect, since the first of them limits the connecting itself.
  connection.SetTimeouts(g_connectTimeout, g_stallTimeout);
  if (!connection.Connect(m_smtpGateway.AsWide(), m_smtpPort)) {
    Print(Text(kConnectFailedText));
    return false;
  }
  if (!connection.SendMessage(message)) {
    CZVKString line;
    line.Format(Text(kSendFailedText).AsWide(), static_cast<int>(GetLastError()));
    Print(line + L"\n");
    return false;
  }
  connection.Disconnect();
  CZVKString line;
  line.Format(Text(kSentText).AsWide(), m_subject.AsWide());
  Print(line + L"\n");
  return true;
}

bool RunEmailNotificationDialog(CMarloEmailNotification& notice) {
  // The module state must be switched before the dialog is built, so that MFC looks for its
  // template in the plug-in's resources and not the host's; it is restored on return.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloEmailNotificationDlg dialog(notice, CWnd::FromHandle(OrvexApp().MainWnd()));
  return dialog.DoModal() == IDOK;
}
