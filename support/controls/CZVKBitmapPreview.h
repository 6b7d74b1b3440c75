#pragma once

// A framed child window that shows a bitmap centred and unscaled (cut at the
// frame's interior when larger), with a drawing hook for subclasses, a
// tooltip, and click notifications to its parent:
//   kLeftClickMessage (0x0800) on a left-button release,
//   kRightClickMessage (0x0801) on a right-button release,
// each with wParam the preview's control id and lParam 0. A double click
// counts as a press, so two clicks make two notifications.
//
// Everything is drawn while the background is erased; the paint cycle only
// validates.

#include <afx.h>

class CZVKBitmapPreview : public CWnd {
 public:
  static constexpr UINT kLeftClickMessage = 0x0800;
  static constexpr UINT kRightClickMessage = 0x0801;

  CZVKBitmapPreview() = default;
  // Deletes the bitmap.
  ~CZVKBitmapPreview() override;

  // A visible child titled "ZVKBitmapPreview" in a window class of its own
  // (double clicks, redrawn on any resize, arrow cursor, light grey brush).
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);

  // Takes the bitmap over (deleting the one shown before unless it is the
  // same) and redraws at once. Null shows none, deactivates the tooltip when
  // it has a tool and empties m_tooltipText.
  void SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const { return m_bitmap; }

  // Draws the interior itself; TRUE when it did, and the bitmap is then not
  // drawn. The base draws nothing.
  virtual BOOL DrawPreview(CDC* dc, const CRect& interior);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Frame around the client area: 0 sunken, 1 raised, any other value raised and flat.
  int m_borderStyle = 0;

 protected:
  // Creates the tooltip on first need, deactivated, with tips at most 400
  // pixels wide.
  void EnsureTooltip();

  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  HBITMAP m_bitmap = nullptr;
  CToolTipCtrl m_tooltip;
  int m_tooltipStyle = TTS_ALWAYSTIP;
  CString m_tooltipText;
};
