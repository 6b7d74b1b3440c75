/*
 * Drives the control wrappers through live controls and checks that what is set can be read back,
 * that values out of range are limited and that handles change owner properly. Most tests first
 * make a ParentWindow and then the controls as its children. As locals end in reverse order, the
 * controls go before their parent. Two small subclasses stand in for owner-drawn controls and
 * record the calls they get, and the drag list test feeds in mouse input and pumps the queue
 * itself.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A plain parent window for the controls, with the framework's procedure.
class ParentWindow : public CWnd {
 public:
  // The window exists as soon as the object does, so a control can be given &parent straight away.
  ParentWindow() {
    CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300,
             nullptr, nullptr);
  }
};

TEST(ControlWrappersTest, AListControlKeepsColumnsItemsTextDataAndState) {
  ParentWindow parent;
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 5));
  EXPECT_EQ(list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120), 0);
  EXPECT_EQ(list.InsertColumn(1, L"Value", LVCFMT_RIGHT, 80), 1);
  EXPECT_EQ(list.InsertItem(0, L"first"), 0);
  EXPECT_EQ(list.InsertItem(1, L"second"), 1);
  // Column 1 of item 1, the Value column. Column 0 is the text given to InsertItem.
  EXPECT_TRUE(list.SetItemText(1, 1, L"2.5"));
  EXPECT_TRUE(list.SetItemData(1, 42));
  EXPECT_EQ(list.GetItemText(1, 0), CString(L"second"));
  EXPECT_EQ(list.GetItemText(1, 1), CString(L"2.5"));
  EXPECT_EQ(list.GetItemData(1), 42u);
  EXPECT_EQ(list.GetColumnWidth(1), 80);
  // The third argument is the mask of the bits to change. The second gives their new values, so
  // both bits are switched on.
  EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
  // -1 starts the search before the first item. Item 0 is not selected, so the answer is 1.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  CRect bounds;
  EXPECT_TRUE(list.GetItemRect(1, &bounds, LVIR_BOUNDS));
  // In report view the bounds cover the item's whole row, so a point in their middle has to lead
  // back to the same item.
  EXPECT_EQ(list.HitTest(bounds.CenterPoint()), 1);
  // CreateDragImage returns a new image list that belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CImageList> drag(list.CreateDragImage(1, nullptr));
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->GetImageCount(), 1);
}

TEST(ControlWrappersTest, AComboBoxReadsItsItemsIntoStrings) {
  ParentWindow parent;
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 150, 100), &parent, 6));
  combo.AddString(L"alpha");
  combo.AddString(L"beta");
  EXPECT_EQ(combo.SetCurSel(1), 1);
  CString text;
  combo.GetLBText(combo.GetCurSel(), text);
  EXPECT_EQ(text, CString(L"beta"));
  // There are only two items, so index 7 is out of range. The string comes back empty instead of
  // keeping "beta".
  combo.GetLBText(7, text);
  EXPECT_TRUE(text.IsEmpty());
  // -1 searches from the start of the list. The match needs the whole text but ignores case.
  EXPECT_EQ(combo.FindStringExact(-1, L"ALPHA"), 0);
}

TEST(ControlWrappersTest, ProgressSliderAndScrollBarWrapTheirMessages) {
  ParentWindow parent;
  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 7));
  progress.SetRange32(0, 10);
  progress.SetStep(3);
  // One step of 3 from the start at 0.
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 3);
  int low = -1;
  int high = -1;
  progress.GetRange(low, high);
  EXPECT_EQ(high, 10);

  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 200, 60), &parent, 8));
  slider.SetRange(-5, 5, TRUE);
  // 9 is above the range of -5 to 5, so the slider stops at 5.
  slider.SetPos(9);
  EXPECT_EQ(slider.GetPos(), 5);
  EXPECT_EQ(slider.GetRangeMin(), -5);

  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(300, 0, 317, 200), &parent, 9));
  bar.SetScrollRange(0, 50, FALSE);
  // 60 is past the end of the range and is cut to 50.
  bar.SetScrollPos(60, FALSE);
  EXPECT_EQ(bar.GetScrollPos(), 50);
  EXPECT_EQ(bar.GetScrollLimit(), 50);
}

TEST(ControlWrappersTest, AnImageListOwnsItsHandle) {
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  HIMAGELIST handle = images.GetSafeHandle();
  ASSERT_NE(handle, nullptr);
  CImageList other;
  EXPECT_FALSE(other.Attach(nullptr));
  // Detach hands over the handle and leaves images empty, so only one of the two objects will
  // destroy the list.
  EXPECT_TRUE(other.Attach(images.Detach()));
  EXPECT_EQ(other.GetSafeHandle(), handle);
  EXPECT_EQ(images.GetSafeHandle(), nullptr);
  EXPECT_TRUE(other.DeleteImageList());
  // The local still holds the old value, but it no longer names an image list, so the count is 0.
  EXPECT_EQ(ImageList_GetImageCount(handle), 0) << "the handle is gone";
}

TEST(ControlWrappersTest, ATooltipCountsTheToolsOfItsOwner) {
  ParentWindow parent;
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&parent));
  RECT area{0, 0, 40, 40};
  // A tool is known by its window and id together. Both tools have the same window and area, so
  // the id alone tells them apart.
  EXPECT_TRUE(tip.AddTool(&parent, L"first", &area, 1));
  EXPECT_TRUE(tip.AddTool(&parent, L"second", &area, 2));
  EXPECT_EQ(tip.GetToolCount(), 2);
  TOOLINFOW info{};
  wchar_t text[80] = {};
  // GetToolInfo writes the tool's text into this buffer, so the pointer has to be set before the
  // call.
  info.lpszText = text;
  ASSERT_TRUE(tip.GetToolInfo(info, &parent, 2));
  EXPECT_STREQ(text, L"second");
  tip.DelTool(&parent, 1);
  EXPECT_EQ(tip.GetToolCount(), 1);
}

// The parent hands the drag list's messages to the framework's drag list
// box, which moves the dragged item where it is dropped.
TEST(ControlWrappersTest, ADragListBoxMovesTheItemDraggedOntoAnother) {
  orvex::input::ResetInput();
  ParentWindow parent;
  CDragListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(10, 10, 150, 150), &parent, 11));
  for (const wchar_t* text : {L"a", L"b", L"c", L"d"}) list.AddString(text);
  // The data shows that the item itself was moved: it has to turn up at the new place along with
  // the text.
  list.SetItemData(0, 100);
  CRect first;
  CRect third;
  list.GetItemRect(0, &first);
  list.GetItemRect(2, &third);
  // Drags from the row of "a" to two pixels below the top of the row of "c". The item goes in
  // before "c", and as its old place closes up the order becomes b, a, c, d, with "a" at index 1.
  orvex::input::Drag(orvex::input::OnWindow(list, 10, first.top + 2),
                     orvex::input::OnWindow(list, 10, third.top + 2));
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  CString text;
  list.GetText(1, text);
  EXPECT_EQ(text, CString(L"a")) << "dropped before the third item";
  EXPECT_EQ(list.GetItemData(1), 100u);
  list.GetText(0, text);
  EXPECT_EQ(text, CString(L"b"));
  EXPECT_EQ(list.GetCurSel(), 1);
  orvex::input::ResetInput();
}

// A dialog made through the framework may name common controls without the
// program registering their classes first.
TEST(ControlWrappersTest, ADialogRegistersTheCommonControlsItsTemplateNames) {
  CDialog dialog;
  // The number is the id of the dialog template, from which the controls are made during this
  // call.
  ASSERT_TRUE(dialog.Create(200u));
  EXPECT_NE(dialog.GetDlgItem(2005), nullptr) << "the list control";
  EXPECT_NE(dialog.GetDlgItem(2007), nullptr) << "the progress bar";
  dialog.DestroyWindow();
}

// An owner-drawn list box measures its items itself: its parent hands it
// WM_MEASUREITEM, even the one sent while the list box is being made.
class CMeasuringList : public CListBox {
 public:
  // Counts calls, including those made while Create is still running.
  int m_measured = 0;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override {
    ++m_measured;
    item->itemHeight = 23;
  }
  // The drawing plays no part here. The test looks only at the measured height.
  void DrawItem(LPDRAWITEMSTRUCT) override {}
};

TEST(ControlWrappersTest, AnOwnerDrawnListBoxMeasuresItsOwnItems) {
  ParentWindow parent;
  CMeasuringList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                          CRect(0, 0, 150, 120), &parent, 12));
  list.AddString(L"one");
  EXPECT_GT(list.m_measured, 0);
  EXPECT_EQ(list.GetItemHeight(0), 23);
}

TEST(ControlWrappersTest, AnOwnerDrawnButtonDrawsItselfWithItsState) {
  // Paints red while pressed and blue otherwise, and keeps the state of each call, so the test can
  // check both the picture and the flags.
  struct PaintedButton : CButton {
    void DrawItem(LPDRAWITEMSTRUCT item) override {
      states.push_back(item->itemState);
      HBRUSH brush = ::CreateSolidBrush((item->itemState & ODS_SELECTED) ? RGB(200, 0, 0)
                                                                          : RGB(0, 0, 200));
      ::FillRect(item->hDC, &item->rcItem, brush);
      ::DeleteObject(brush);
    }
    std::vector<UINT> states;
  };
  ParentWindow parent;
  PaintedButton button;
  ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 30, 20),
                            &parent, 7));
  // RDW_UPDATENOW makes the button paint before the call returns, so no message loop is needed.
  // 15,10 is the middle of the 30x20 button.
  auto pixel = [&button] {
    button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(button.m_hWnd);
    const COLORREF c = ::GetPixel(dc, 15, 10);
    ::ReleaseDC(button.m_hWnd, dc);
    return c;
  };
  EXPECT_EQ(RGB(0, 0, 200), pixel());
  // Sets the pressed look without a mouse. The next paint then carries ODS_SELECTED and turns red.
  button.SetState(TRUE);
  EXPECT_EQ(RGB(200, 0, 0), pixel());
  ASSERT_FALSE(button.states.empty());
  EXPECT_NE(0u, button.states.back() & ODS_SELECTED);
}

}  // namespace
