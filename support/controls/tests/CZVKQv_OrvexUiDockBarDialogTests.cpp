// The dock-bar dialog base erases its background around its children, and
// its subclasses may replace the erase.

#include <afx.h>
#include <gtest/gtest.h>

#include "CZVKQv_OrvexUiDockBarDialog.h"

// Dialog 300 of resources/ButtonTests.orc: a child dialog with one black
// rectangle (3001) in its middle.

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

class ParentWindow : public CWnd {
 public:
  ParentWindow() {
    CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr,
             nullptr);
  }
  ~ParentWindow() override { DestroyWindow(); }
};

// Counts the erases that reach it and then lets the base erase.
class CountingDialog : public CZVKQv_OrvexUiDockBarDialog {
 public:
  BOOL OnEraseBkgnd(CDC* pDC) override {
    ++erases;
    return CZVKQv_OrvexUiDockBarDialog::OnEraseBkgnd(pDC);
  }
  int erases = 0;
};

TEST(DockBarDialogBase, EraseSparesTheChildWindowsAndRemovesTheClipAfterwards) {
  ParentWindow parent;
  CountingDialog dialog;
  ASSERT_TRUE(dialog.Create(300, &parent));
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(COrvexUiDockBarDialog)));
  CWnd* child = dialog.GetDlgItem(3001);
  ASSERT_NE(nullptr, child);
  CRect inChild;
  child->GetWindowRect(&inChild);
  dialog.ScreenToClient(&inChild);
  const CPoint childMiddle = inChild.CenterPoint();

  HDC dc = ::GetDC(dialog.m_hWnd);
  CRect client;
  dialog.GetClientRect(&client);
  ::SetBkColor(dc, kMagenta);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
  const int before = dialog.erases;
  EXPECT_NE(0, dialog.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)));
  EXPECT_EQ(before + 1, dialog.erases);
  // Erased around the child, not under it.
  EXPECT_NE(kMagenta, ::GetPixel(dc, 2, 2));
  EXPECT_EQ(kMagenta, ::GetPixel(dc, childMiddle.x, childMiddle.y));
  // The clip region is gone again.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(0, ::GetClipRgn(dc, region));
  ::DeleteObject(region);
  ::ReleaseDC(dialog.m_hWnd, dc);
  dialog.DestroyWindow();
}

}  // namespace
