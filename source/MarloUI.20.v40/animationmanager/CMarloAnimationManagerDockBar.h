#pragma once

// A host dock bar that holds the animation manager page as its client. The
// host makes it from its run-time class; nothing makes it at load (the page
// lives in the host's tabbed bar), and the UI manager's sleep and wake ask
// about it by its id.

#include <COrvexUiDockBar.h>
#include <afx.h>

class CMarloAnimationManagerDockBar : public COrvexUiDockBar {
  DECLARE_DYNCREATE(CMarloAnimationManagerDockBar)

 public:
  // {4DA54EDC-CFD2-4579-98FB-D7CA92309B61}
  static const GUID kBarGuid;

  CMarloAnimationManagerDockBar() = default;
  ~CMarloAnimationManagerDockBar() override = default;

  UUID BarGuid() const override { return kBarGuid; }
  // UI text 9500.
  CString BarCaption() const override;
  // The page from template 124 as the client, with caption button 3; false
  // when the client is not made or is no animation manager page.
  bool CreateBarContent() override;
  // "animation_manager.htm".
  void OnBarHelp() override;
  // The page shows or hides with the bar.
  void OnBarShown(bool shown) override;
};
