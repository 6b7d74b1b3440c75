#pragma once

// The base of the plug-in's own dialogs: the plug-in's small icon in the
// title bar, help from the Help button (9) or F1, and the host dialog's
// initialisation run with its UUID blanked.

#include <COrvexDialog.h>
#include <windows.h>

class CMarloDialog : public COrvexUiDialog {
 public:
  CMarloDialog(UINT templateId, CWnd* parent);
  ~CMarloDialog() override;

  // Opens the dialog's help topic; the base's is "welcome.htm".
  virtual void ShowHelp();

  // The small icon the title bar shows; null before initialisation or when
  // the module lacks it.
  HICON SmallIcon() const { return m_smallIcon; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnHelpButton();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  HICON m_smallIcon = nullptr;
};
