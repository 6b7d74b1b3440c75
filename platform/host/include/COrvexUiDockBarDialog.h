#pragma once

// The host's dialog that fills a dock bar (COrvexUiDockBar::
// CreateDockBarClientDialog makes it): a child of the bar, sized with the
// bar's client area.

#include "COrvexDialog.h"

class COrvexUiDockBar;

class ORVEX_EXPORT COrvexUiDockBarDialog : public COrvexUiDialog {
  DECLARE_DYNAMIC(COrvexUiDockBarDialog)

 public:
  COrvexUiDockBarDialog() = default;
  explicit COrvexUiDockBarDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
      : COrvexUiDialog(nIDTemplate, pParentWnd) {}
  ~COrvexUiDockBarDialog() override;

  // The bar the dialog sits in; null for a dialog that is in none.
  COrvexUiDockBar* GetOrvexDockBar() const { return m_pDockBar; }

 private:
  friend class COrvexUiDockBar;
  COrvexUiDockBar* m_pDockBar = nullptr;
};
