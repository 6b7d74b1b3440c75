#pragma once

// The editor and the browse button a list lays over one of its items while
// the person edits it. Neither changes any data: each reports keys, clicks
// and focus changes to its owner (the parent it was created with) by sending
// the registered message "ipc_CtrlMsg" (wParam 0, lParam the notice's
// address) and hides itself when the owner's answer is non-zero.

#include <afx.h>

// What a notice is about.
constexpr int kZVKInPlaceKey = 1;
constexpr int kZVKInPlaceBrowse = 2;
constexpr int kZVKInPlaceFocus = 3;

struct ZVKInPlaceNotice {
  HWND sender;      // the editor; null from the browse button's click and focus notices
  int code;         // kZVKInPlaceKey, kZVKInPlaceBrowse or kZVKInPlaceFocus
  INT_PTR value;    // the key (VK_RETURN, VK_ESCAPE), the button's id, or the window taking the focus
  POINT point;      // cursor position of the message behind the notice
};

// The registered message the notices come with.
UINT ZVKInPlaceMessage();

class CInPlaceEdit : public CEdit {
 public:
  CInPlaceEdit() = default;

  // Shows the editor over the rectangle with all its text selected and the
  // focus; nothing when it is visible already or the rectangle is empty.
  void ShowAt(const RECT& rect);
  // Hides the editor; the focus goes back to the owner when the editor had it.
  void Hide();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  HWND m_owner = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()
};

class CInPlaceButton : public CButton {
 public:
  CInPlaceButton() = default;

  void ShowAt(const RECT& rect);
  void Hide();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  HWND m_owner = nullptr;
  bool m_inClick = false;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg BOOL OnBrowseClicked();
  DECLARE_MESSAGE_MAP()
};
