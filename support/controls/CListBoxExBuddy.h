#pragma once

// A thin bar above a CListBoxEx: its caption on the left and four small
// image buttons on the right (new, delete, move up, move down) with
// tooltips; a button acts when the left button is released over the same
// button it went down on.

#include <afx.h>

class CListBoxEx;

class CListBoxExBuddy : public CWnd {
 public:
  // Loads the strip of the four button images.
  CListBoxExBuddy();
  ~CListBoxExBuddy() override;

  // The tooltip of button 0 to 3 into a buffer of 80 characters; nothing
  // for another index.
  virtual void GetTooltipText(int button, wchar_t* text);

  // The button (0 to 3) whose rectangle holds the client point; 4 for none.
  int ButtonAt(CPoint point) const;
  // Runs the button's action on the list, after ending an edit that runs
  // (as Enter ends it).
  void RunButton(int button);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PreSubclassWindow() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  CListBoxEx* m_listBox = nullptr;
  CBitmap m_toolBitmap;
  int m_hotButton = 4;
  bool m_pressedState = false;
  CRect m_buttonRects[4];
  bool m_captured = false;
  CToolTipCtrl m_tooltip;

 protected:
  void CreateTooltip();
  void LayOut(int cx, int cy);
  void RepaintButton(int button);
  void SetHot(int button);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_creating = false;
};
