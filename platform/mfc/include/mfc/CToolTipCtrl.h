#pragma once

// The framework's tooltip over "tooltips_class32" (win32/CommCtrl.h). The
// owner relays its mouse messages with RelayEvent (or adds tools with
// TTF_SUBCLASS); the tip shows after the initial delay on the platform clock.

#include <windows.h>

#include "mfc/CWnd.h"
#include "win32/CommCtrl.h"

class ORVEX_EXPORT CToolTipCtrl : public CWnd {
 public:
  CToolTipCtrl() = default;

  // A pop-up owned by pParentWnd; registers the class first.
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

  // A tool of pWnd: the rectangle lpRectTool with id nIDTool, or the whole
  // window (TTF_IDISHWND) when lpRectTool is null and nIDTool is 0. The text
  // LPSTR_TEXTCALLBACK asks pWnd for it with TTN_NEEDTEXT.
  BOOL AddTool(CWnd* pWnd, LPCWSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
               UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  void UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  // The tool's text goes to ToolInfo.lpszText when it points at a buffer of
  // 80 characters.
  BOOL GetToolInfo(TOOLINFOW& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  void SetToolInfo(const TOOLINFOW* lpToolInfo);
  void Activate(BOOL bActivate);
  void RelayEvent(LPMSG lpMsg);
  void SetDelayTime(UINT nDelay);
  void SetDelayTime(DWORD dwDuration, int iTime);
  int GetDelayTime(DWORD dwDuration) const;
  int SetMaxTipWidth(int iWidth);
  int GetToolCount() const;
  void Pop();
  void Update();
  void SetTipBkColor(COLORREF clr);
  void SetTipTextColor(COLORREF clr);

 private:
  void FillInToolInfo(TOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};
