#pragma once

// The splash picture with the build date and the installation language in
// its upper right part. Modeless for two seconds when the plug-in loads (the
// loader sets m_modeless to 1 before Create; the object deletes itself when
// its window is gone), modal as the about box. A click closes it.
//
// When an update service is set up (UpdateService, see CMarloUpdateCheck)
// the update label slides in from the right edge, and a click on it runs
// the update check before the window closes.

#include <COrvexDialog.h>
#include <mfc/CBrush.h>
#include <mfc/CStatic.h>
#include <windows.h>

#include "CZVKString.h"

class CBitmap;

class CMarloSplashDlg : public COrvexDialog {
 public:
  explicit CMarloSplashDlg(CWnd* parent);
  ~CMarloSplashDlg() override;

  // 1 for the splash shown at load, which closes itself after 2 s.
  int m_modeless = 0;

  int BitmapWidth() const { return m_bitmapWidth; }
  int BitmapHeight() const { return m_bitmapHeight; }
  // The build date, a line feed and the installation language.
  const CZVKString& TextBlock() const { return m_textBlock; }
  // Whether the update label is offered.
  bool OffersUpdate() const { return m_updateLabel != 0; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void Close();
  // One step of the update label's slide into view; the last one stops it.
  void SlideLabel();

  // The update offer: set when an update service is set up.
  BYTE m_updateLabel = 0;
  double m_labelSlide = 0.0;
  CBrush m_labelBrush;
  CStatic m_label;
  int m_bitmapWidth = 0;
  int m_bitmapHeight = 0;
  CZVKString m_textBlock;
  CBitmap* m_bitmap = nullptr;
};
