#pragma once

// The framework's dialog: a CWnd attached to a dialog window made from a
// template of the module's resources (win32/DialogBox.h).
//
// DoModal runs the dialog's modal loop (DialogBoxParamW) and answers what
// EndDialog was given: IDOK, IDCANCEL or the dialog's own result, -1 when the
// template is missing. While it runs, the loop offers each message to the
// PreTranslateMessage of the framework windows from its target up to the
// dialog (a WH_MSGFILTER hook of the thread, MSGF_DIALOGBOX), before the
// dialog's own keyboard navigation, as the framework's own loop would. The person's part is played by the user-input source,
// as for every modal dialog: a scripted button is pressed, or input events are
// played; unanswered, the dialog is cancelled (OnCancel) and the log says so.
// Create makes a modeless dialog. Both register the common controls' classes
// first (InitCommonControlsEx), so a template may name any of them. The object
// is attached before the dialog's first message (PreSubclassWindow runs
// then), so its message map hears WM_INITDIALOG (OnInitDialog) and the
// controls' notifications. IDOK and IDCANCEL commands that the message map does
// not take call OnOK and OnCancel.
//
// Data exchange (mfc/CDataExchange.h) lives here rather than in CWnd: the
// system's data exchange is in dialogs.

#include "mfc/CWnd.h"

class CDataExchange;

class ORVEX_EXPORT CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  // A modeless dialog; FALSE when the template is missing or creation failed.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

  // Ends the dialog (a modeless one is hidden, as on Windows).
  void EndDialog(int nResult);

  // Focus moves as Tab, Shift+Tab and a chosen control do.
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;

  // Loads the controls from the members (FALSE) or saves and checks them
  // (TRUE, the default). FALSE when a check failed: the person was told, and
  // the focus is on the control at fault.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  UINT m_nIDHelp = 0;

 protected:
  // The members bound to the controls: DDX_ and DDV_ calls.
  virtual void DoDataExchange(CDataExchange* pDX);
  // Loads the controls (UpdateData(FALSE)); TRUE gives the first tab stop the focus.
  virtual BOOL OnInitDialog();
  // Saves the controls and, when they are valid, ends the dialog with IDOK.
  virtual void OnOK();
  // Ends the dialog with IDCANCEL.
  virtual void OnCancel();

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  LPCWSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

 private:
  friend class CDataExchange;
  static INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam);
  // Hooks the thread so that the next window made is attached to this object.
  void HookCreation();
  void UnhookCreation();
  HHOOK m_hook = nullptr;
  HWND ParentHandle() const;
};
