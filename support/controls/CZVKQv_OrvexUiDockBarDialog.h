#pragma once

// The base of the plug-in's dock-bar dialogs (timeline, curve editor): erases
// its background around its child windows, not under them, so that they do
// not flicker while the bar is resized.

#include <afx.h>
#include <COrvexUiDockBarDialog.h>

class CZVKQv_OrvexUiDockBarDialog : public COrvexUiDockBarDialog {
  DECLARE_DYNAMIC(CZVKQv_OrvexUiDockBarDialog)

 public:
  CZVKQv_OrvexUiDockBarDialog() = default;
  explicit CZVKQv_OrvexUiDockBarDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
      : COrvexUiDockBarDialog(nIDTemplate, pParentWnd) {}
  ~CZVKQv_OrvexUiDockBarDialog() override = default;

  // WM_ERASEBKGND: the default erase with the visible children clipped out;
  // answers what the default answered. Subclasses may replace it.
  virtual BOOL OnEraseBkgnd(CDC* pDC);

 protected:
  DECLARE_MESSAGE_MAP()
};
