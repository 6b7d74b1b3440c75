#pragma once

// The render e-mail notice: hears the core's render events and mails the
// user through an SMTP gateway (no authentication) once when the render
// ends, once when it is cancelled and, when wished, for every Xth frame
// written, the frame attached. The UI manager makes one at its
// initialisation and deletes it at its end.
//
// Settings live under HKEY_CURRENT_USER "...\Version 2.0x64\email"; they are
// read by the constructor and written back only by the destructor, so what
// the dialog changes reaches the registry when the manager ends.
//
// Sending is synchronous on the main thread and blocks the render until the
// exchange ends (a gateway that stalls costs at most the kit's timeout).
// Failures print one line (texts 12000, 12001) and the render goes on; they
// are not retried.

#include <windows.h>

#include "CMarloEventSink.h"
#include "CZVKString.h"

class CMarloEmailNotification : public Marlo2SDK::CMarloEventSink {
 public:
  // The registry key of the settings.
  static const wchar_t kRegistryKey[];

  // Loads the settings and registers with the core's events.
  CMarloEmailNotification();
  // Unregisters, then saves every setting.
  ~CMarloEmailNotification() override;
  CMarloEmailNotification(const CMarloEmailNotification&) = delete;
  CMarloEmailNotification& operator=(const CMarloEmailNotification&) = delete;

  // ---- Settings (plain members; the registry is written at the end)
  const CZVKString& SenderAddress() const { return m_senderAddress; }
  void SetSenderAddress(const CZVKString& text) { m_senderAddress = text; }
  const CZVKString& ReceiverAddress() const { return m_receiverAddress; }
  void SetReceiverAddress(const CZVKString& text) { m_receiverAddress = text; }
  const wchar_t* Subject() const { return m_subject.AsWide(); }
  void SetSubject(const CZVKString& text) { m_subject = text; }
  const wchar_t* SmtpGateway() const { return m_smtpGateway.AsWide(); }
  void SetSmtpGateway(const CZVKString& text) { m_smtpGateway = text; }
  bool SendFrameNotification() const { return m_sendFrameNotification != 0; }
  void SetSendFrameNotification(bool on) { m_sendFrameNotification = on ? 1 : 0; }
  // Whether frame notices carry the frame's image.
  bool AttachRenderedFrame() const { return m_attachRenderedFrame != 0; }
  void SetAttachRenderedFrame(bool on) { m_attachRenderedFrame = on ? 1 : 0; }
  bool EnableEmailNotification() const { return m_enableEmailNotification != 0; }
  void SetEnableEmailNotification(bool on) { m_enableEmailNotification = on ? 1 : 0; }
  int SendEachXFrame() const { return m_sendEachXFrame; }
  void SetSendEachXFrame(int interval) { m_sendEachXFrame = interval; }
  int SmtpPort() const { return m_smtpPort; }
  void SetSmtpPort(int port) { m_smtpPort = port; }

  // ---- State of the running render
  bool IsActive() const { return m_active != 0; }
  bool IsFirstFramePending() const { return m_firstFramePending != 0; }
  int NextFrame() const { return m_nextFrame; }

  // Whether the settings allow sending: a positive interval when frame
  // notices are on, a port within 0-49151, plausible receiver and sender
  // addresses, a gateway that resolves, and no control character in the
  // addresses, subject or gateway (a line break there would add headers or
  // recipients).
  bool AreSettingsUsable() const;
  // Why they do not, in words (the first reason, in the order above, naming
  // the setting); empty when they do. At render start, with notices turned
  // on, this is printed on one line (text 12008) and nothing is sent for that
  // render.
  CZVKString WhySettingsAreUnusable() const;

  // Sends one message to the receiver; the attachment when the path is not
  // empty. Prints what happened; true when the gateway took the message.
  bool SendNotification(const CZVKString& body, const CZVKString& attachment);

  // ---- Core events
  void OnRenderAnimationWillStart() override;
  void OnAnimationFrameWritten(const wchar_t* fileName, const int& frame,
                               const double& time) override;
  void OnRenderAnimationFinished() override;
  void OnRenderAnimationCanceled() override;

  // Milliseconds the SMTP kit allows for connecting and for a stall of the
  // exchange (10 s and 30 s); tests shorten them.
  static void SetSmtpTimeouts(DWORD connectMilliseconds, DWORD stallMilliseconds);

 private:
  void LoadSettings();
  void SaveSettings() const;
  // Not active, first frame pending, nothing due.
  void ResetRenderState();
  // The finished and cancelled notices: text 12003, a line break and the
  // text formatted with the active document's title.
  void SendEndNotice(UINT textId);

  CZVKString m_senderAddress;
  CZVKString m_receiverAddress;
  CZVKString m_subject;
  CZVKString m_smtpGateway;
  BYTE m_sendFrameNotification = 0;
  BYTE m_enableEmailNotification = 0;
  BYTE m_attachRenderedFrame = 0;
  int m_sendEachXFrame = 1;
  int m_smtpPort = 25;
  BYTE m_active = 0;
  BYTE m_firstFramePending = 1;
  int m_nextFrame = 0;
};

// Runs the settings dialog modally over the host's main window under the
// plug-in's module state; true when it ended with OK.
bool RunEmailNotificationDialog(CMarloEmailNotification& notice);
