#pragma once

// The host dock bar that carries the timeline window: its id, caption and
// help, the window as its client, a height equal to what the window needs, a
// width of at least 560 pixels, and a re-float when the height changes while
// it floats. It tells the window when it is shown or hidden.

#include <COrvexUiDockBar.h>

class CMarloTimelineDockBar : public COrvexUiDockBar {
  DECLARE_DYNCREATE(CMarloTimelineDockBar)

 public:
  static constexpr int kMinimumWidth = 560;

  CMarloTimelineDockBar();

  // The bar's id for callers without a bar.
  static void BarGuid(UUID& id);
  // The same id; also the bar's DockBarId.
  UUID BarGuid() const override;
  static UUID DockBarId();

  CString BarCaption() const override;
  bool CreateBarContent() override;
  void OnBarHelp() override;
  void OnToggleDocking(bool docked) override;
  void OnBarShown(bool shown) override;
  CSize OnCalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize OnCalcDynamicLayout(int nLength, DWORD dwMode) override;

  // The window's ideal height changed: re-float, or lay the dock site out.
  void Relayout();
  // The borders of the current location plus the window's ideal height (85
  // without a timeline window).
  int ContentHeight() const;
  // Floats the bar again at its place, at the new height.
  void RefloatAtWidth();
};
