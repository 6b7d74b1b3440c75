#pragma once

// The settings of the render e-mail notice (template 14096). OK checks the
// receiver, the sender and the gateway (also while notices are off: the
// settings are kept for when they are switched on) and writes the controls
// into the notice; Cancel leaves it unchanged.

#include <afx.h>
#include <windows.h>

#include "controls/CMarloNumberEdits.h"
#include "dialogs/CMarloDialog.h"

class CMarloEmailNotification;

class CMarloEmailNotificationDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 14096;

  CMarloEmailNotificationDlg(CMarloEmailNotification& notice, CWnd* parent);
  ~CMarloEmailNotificationDlg() override;

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnEnableClicked();
  afx_msg void OnFrameNoticesClicked();
  DECLARE_MESSAGE_MAP()

 private:
  // With notices off every other control is disabled; the frame group needs
  // both notices and frame notices on.
  void ApplyEnablingRule();
  bool IsChecked(int id) const;
  // An information box over the host's main window.
  static void Inform(UINT textId);

  CMarloEmailNotification& m_notice;
  CMarloIntegerNumberEdit m_intervalEdit;
  CMarloIntegerNumberEdit m_portEdit;
};
