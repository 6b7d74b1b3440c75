#pragma once

// A group box that draws its own etched frame and caption on the parent's
// static-control background, and sends itself to the bottom of the Z order
// at its first paint so that the controls inside it paint over it.
//
// It answers the support library's group-box query (kQueryMessage) with 1:
// dialog painting then keeps the box's frame lines, besides its caption, out
// of the area it paints.

#include <afx.h>

class CZVKGroupBox : public CButton {
 public:
  static constexpr UINT kQueryMessage = 0x8301;

  CZVKGroupBox() = default;

  // True until the first paint has sent the box to the bottom.
  bool m_firstPaint = true;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg LRESULT OnGroupBoxQuery(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
