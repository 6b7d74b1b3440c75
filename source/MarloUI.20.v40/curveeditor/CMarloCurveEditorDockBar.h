#pragma once

// The host dock bar that carries the curve editor window: its id (which also
// names the window's registry key), caption and help, the window as its
// client, a size of at least 500 × 60 pixels. It tells the window when it is
// shown or hidden.

#include <COrvexUiDockBar.h>

class CMarloCurveEditorDockBar : public COrvexUiDockBar {
  DECLARE_DYNCREATE(CMarloCurveEditorDockBar)

 public:
  static constexpr int kMinimumWidth = 500;
  static constexpr int kMinimumHeight = 60;
  // Room for the five buttons and a graph one can work in, floating or
  // docked (a docked bar keeps this height).
  static constexpr int kInitialFloatingWidth = 760;
  static constexpr int kInitialFloatingHeight = 300;
  static constexpr UINT kCaptionText = 8700;

  CMarloCurveEditorDockBar();

  // {C10CB558-FF37-4FD4-BC1A-19567874392C}
  UUID BarGuid() const override;
  // The same id, for callers without a bar.
  static UUID DockBarId();

  CString BarCaption() const override;
  // The window of template 102 as the client; false when it was not made or
  // is of another class.
  bool CreateBarContent() override;
  void OnBarHelp() override;
  void OnBarShown(bool shown) override;
  CSize OnCalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize OnCalcDynamicLayout(int nLength, DWORD dwMode) override;
};
