#pragma once

// The host's dialogs for plug-ins, both MFC dialogs made from a template of the
// plug-in's resources.
//
// COrvexDialog is the plain one. Its handlers are the host's and a subclass's
// message map may name them (ON_WM_CREATE, ON_WM_DESTROY, ON_WM_PAINT,
// ON_WM_HELPINFO): creation answers -1 when the framework's fails, painting
// validates the window (drawing is the subclass's, in its erase-background
// handler or before calling the host's), and F1 is taken by the dialog: the
// host has no help of its own to show for a plug-in's dialog.
//
// COrvexUiDialog is the one the host's tools and the plug-ins' dialogs build on.
// It carries an id (m_dialogId): at initialisation a dialog with an id takes
// the place on the screen where the last dialog of that id was destroyed in
// this run; a dialog with the nil id stays where its template puts it.
// SetAllowEscapeAndEnter(false) keeps the Escape and Enter keys from ending
// the dialog (the Cancel and OK buttons still do); allowed by default.
// A resizable dialog adds its controls to the item resizer (m_Resize) and may
// set a minimum window size; the host's sizing (OnSize, which a subclass that
// handles WM_SIZE calls first) places the added controls for the new size, and
// no size change makes the window smaller than the minimum.
// A modeless dialog takes its keys as a dialog does (PreTranslateMessage: Tab,
// the arrows, Enter and Escape through the dialog manager), for the message
// loop that asks the windows from the key's target upwards.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "COrvexUiDialogItemResizer.h"

class ORVEX_EXPORT COrvexDialog : public CDialog {
  DECLARE_DYNAMIC(COrvexDialog)

 public:
  COrvexDialog() = default;
  explicit COrvexDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~COrvexDialog() override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()
};

class ORVEX_EXPORT COrvexUiDialog : public CDialog {
  DECLARE_DYNAMIC(COrvexUiDialog)

 public:
  COrvexUiDialog() = default;
  explicit COrvexUiDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~COrvexUiDialog() override;

  void SetAllowEscapeAndEnter(bool allow) { m_allowEscapeAndEnter = allow; }
  bool AllowEscapeAndEnter() const { return m_allowEscapeAndEnter; }

  // The window size below which sizing does not go; {0, 0} for none.
  void SetMinimumSize(SIZE size) { m_minimumSize = size; }
  SIZE MinimumSize() const { return m_minimumSize; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The dialog's id for the host's remembered placement; nil for none.
  UUID m_dialogId{};
  // The controls that follow the dialog's size.
  COrvexUiDialogItemResizer m_Resize;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_allowEscapeAndEnter = true;
  SIZE m_minimumSize{0, 0};
};
