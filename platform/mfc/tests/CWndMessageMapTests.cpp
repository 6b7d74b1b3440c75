/*
 * Runs real windows and checks which message map handler each message reaches and with what
 * arguments. The handlers append a short text to the shared list g_heard, and a test clears that
 * list, sends or posts something and then compares it with what it expects. Creating or resizing a
 * window adds entries too, so a test that compares the whole list has to clear it just before the
 * step it is about. SendMessage runs the handler before it returns, while painting and mouse input
 * wait in the queue until Pump dispatches them.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> g_heard;

constexpr UINT kNotifyCode = 0x1234;
constexpr UINT kControlCode = 7;

class CCanvas : public CWnd {
 public:
  COLORREF m_fill = RGB(0, 128, 0);
  BOOL m_takeNotifyEx = FALSE;

 protected:
  // CPaintDC begins and ends the paint, which validates the window. Without it WM_PAINT would keep
  // coming and the test's count of exactly one "paint" would fail. Beginning the paint is also
  // what sends the erase message.
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBrush brush(m_fill);
    dc.FillRect(&client, &brush);
    g_heard.push_back(L"paint");
  }
  afx_msg BOOL OnEraseBkgnd(CDC*) {
    g_heard.push_back(L"erase");
    // TRUE says the background is dealt with. That holds here because OnPaint fills the whole
    // client area itself.
    return TRUE;
  }
  afx_msg void OnSize(UINT, int cx, int cy) {
    g_heard.push_back(L"size " + std::to_wstring(cx) + L"x" + std::to_wstring(cy));
  }
  afx_msg void OnLButtonDown(UINT flags, CPoint point) {
    // The " left" suffix shows that the key flags arrived along with the point: a press at 7,9
    // gives "down 7,9 left".
    g_heard.push_back(L"down " + std::to_wstring(point.x) + L"," + std::to_wstring(point.y) +
                      ((flags & MK_LBUTTON) != 0 ? L" left" : L""));
  }
  afx_msg void OnMouseMove(UINT, CPoint) {}
  void OnSave() { g_heard.push_back(L"save"); }
  void OnRange(UINT id) { g_heard.push_back(L"range " + std::to_wstring(id)); }
  // Leaves nothing in g_heard. Its effect is read from the CCmdUI object after DoUpdate.
  void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnChildChanged() { g_heard.push_back(L"changed"); }
  // What is stored in *result becomes the return value of the SendMessage that carried WM_NOTIFY,
  // so the sender sees 42.
  void OnNotifyChild(NMHDR* header, LRESULT* result) {
    g_heard.push_back(L"notify " + std::to_wstring(header->idFrom));
    *result = 42;
  }
  // The return value decides whether the search of the map goes on: FALSE passes the notification
  // to the next matching entry, TRUE ends it here.
  BOOL OnNotifyEx(UINT id, NMHDR*, LRESULT*) {
    g_heard.push_back(L"notify-ex " + std::to_wstring(id));
    return m_takeNotifyEx;
  }
  afx_msg HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT nCtlColor) {
    g_heard.push_back(L"ctlcolor " + std::to_wstring(nCtlColor) + L" " +
                      std::to_wstring(pWnd->GetDlgCtrlID()));
    // A stock brush belongs to the system, so nobody has to delete it.
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  }

  DECLARE_MESSAGE_MAP()
};

// The order of the two notify entries matters. Both match kNotifyCode from control 6, and
// ON_NOTIFY ends the search, so OnNotifyEx would not be asked if it stood second.
BEGIN_MESSAGE_MAP(CCanvas, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CTLCOLOR()
ON_COMMAND(100, &CCanvas::OnSave)
ON_UPDATE_COMMAND_UI(100, &CCanvas::OnUpdateSave)
ON_COMMAND_RANGE(200, 210, &CCanvas::OnRange)
ON_CONTROL(kControlCode, 5, &CCanvas::OnChildChanged)
ON_NOTIFY_EX(kNotifyCode, 6, &CCanvas::OnNotifyEx)
ON_NOTIFY(kNotifyCode, 6, &CCanvas::OnNotifyChild)
END_MESSAGE_MAP()

// A control that answers its own notification first.
class CReflecting : public CWnd {
 protected:
  void OnReflected() { g_heard.push_back(L"reflected"); }
  DECLARE_MESSAGE_MAP()
};

// The reflected entry is looked up in the control's own map when its parent receives the
// WM_COMMAND. As the handler returns nothing, the command counts as taken and the parent's own
// ON_CONTROL entry is not run.
BEGIN_MESSAGE_MAP(CReflecting, CWnd)
ON_CONTROL_REFLECT(kControlCode, &CReflecting::OnReflected)
END_MESSAGE_MAP()

// A control that answers the messages its parent reflects to it, and notes
// when it takes its window.
class CItemControl : public CWnd {
 public:
  // The window's procedure was still its own when PreSubclassWindow ran.
  bool m_beforeProcedure = false;

  // m_hWnd is already set at this point, but the window's procedure has not yet been exchanged for
  // AfxWndProc. Comparing the two addresses here records that order, which the test reads
  // afterwards.
  void PreSubclassWindow() override {
    g_heard.push_back(L"presubclass");
    m_beforeProcedure =
        GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc);
  }

 protected:
  // TRUE tells the parent that the message is answered, and *pResult is then what the parent's
  // SendMessage returns.
  BOOL OnChildNotify(UINT message, WPARAM, LPARAM, LRESULT* pResult) override {
    g_heard.push_back(L"child " + std::to_wstring(message));
    *pResult = 77;
    return TRUE;
  }
};

class CWndMessageMap : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is a global and outlives each test, so entries from an earlier test would otherwise
    // still be in it.
    g_heard.clear();
    orvex::input::ResetInput();
  }
  // Dispatches what is queued for this thread's windows until the queue is empty. The limit of
  // 1000 messages ends the loop even if a window keeps asking to be painted.
  static void Pump() {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Looks for one entry wherever it stands, for steps where other messages may be heard before or
  // after it.
  bool Heard(const std::wstring& what) const {
    return std::find(g_heard.begin(), g_heard.end(), what) != g_heard.end();
  }
};

TEST_F(CWndMessageMap, WindowMessagesReachTheirHandlersWithTheirArguments) {
  CCanvas canvas;
  // The rectangle runs from 10,10 to 110,60. A popup without a border has a client area of the
  // same size, hence "size 100x50", which is sent during creation and needs no Pump.
  ASSERT_TRUE(canvas.CreateEx(0, AfxRegisterWndClass(0), L"Canvas", WS_POPUP | WS_VISIBLE,
                              CRect(10, 10, 110, 60), nullptr, 0));
  EXPECT_TRUE(Heard(L"size 100x50"));
  Pump();
  EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), L"paint"), 1);
  EXPECT_TRUE(Heard(L"erase"));
  // What CPaintDC drew is in the window's picture.
  CClientDC dc(&canvas);
  // 50,25 is the middle of the 100x50 client area, so it has the fill colour only if OnPaint's
  // drawing reached the window.
  EXPECT_EQ(dc.GetPixel(50, 25), RGB(0, 128, 0));
  orvex::input::Click(orvex::input::OnWindow(canvas, 7, 9));
  Pump();
  EXPECT_TRUE(Heard(L"down 7,9 left"));
}

TEST_F(CWndMessageMap, CommandsNotificationsAndReflectionFindTheirEntries) {
  CCanvas canvas;
  ASSERT_TRUE(canvas.CreateEx(0, AfxRegisterWndClass(0), L"Canvas", WS_POPUP,
                              CRect(0, 0, 100, 100), nullptr, 0));
  // Drops what creation itself added, so that the comparison below can be exact.
  g_heard.clear();
  // The low word is the command id and the high word 0 marks a menu command. 205 lies within the
  // range 200 to 210, while 211 is one past its end and must leave no entry.
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0), 0);
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(211, 0), 0);
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"save", L"range 205"}));

  CCmdUI update;
  update.m_nID = 100;
  // DoUpdate sends the object through the canvas's map, where the entry for id 100 runs
  // OnUpdateSave. It returns true because a handler was found.
  EXPECT_TRUE(update.DoUpdate(&canvas, FALSE));
  EXPECT_FALSE(update.m_bEnabled);

  // A control made outside the framework: the parent's map hears it.
  HWND plain = CreateWindowExW(0, AfxRegisterWndClass(0), L"", WS_CHILD, 0, 0, 10, 10, canvas,
                               reinterpret_cast<HMENU>(5), nullptr, nullptr);
  g_heard.clear();
  // With a window handle in lParam this is a control's notification: id 5 in the low word,
  // kControlCode in the high word, as the ON_CONTROL entry asks.
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(5, kControlCode), reinterpret_cast<LPARAM>(plain));
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"changed"}));
  // Its colours are asked of the parent, with a temporary object for it.
  g_heard.clear();
  // In "ctlcolor 6 5" the 6 is CTLCOLOR_STATIC, worked out from the message, and the 5 is the
  // control's id, read through the CWnd passed to the handler.
  canvas.SendMessage(WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(plain));
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"ctlcolor 6 5"}));

  // A framework control takes its own notification first.
  CReflecting reflecting;
  // This child has id 5 just like the plain one, so the handle in lParam is what tells them apart.
  // If the reflection did not happen, the parent's entry would add "changed".
  ASSERT_TRUE(reflecting.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 5, 5),
                                  &canvas, 5));
  g_heard.clear();
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(5, kControlCode),
                     reinterpret_cast<LPARAM>(reflecting.GetSafeHwnd()));
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"reflected"}));

  // ON_NOTIFY_EX may decline and let the next entry have it.
  NMHDR header{plain, 6, kNotifyCode};
  g_heard.clear();
  // OnNotifyEx is asked first and returns FALSE, so OnNotifyChild runs after it and supplies the
  // 42.
  EXPECT_EQ(canvas.SendMessage(WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&header)), 42);
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"notify-ex 6", L"notify 6"}));
  canvas.m_takeNotifyEx = TRUE;
  g_heard.clear();
  canvas.SendMessage(WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"notify-ex 6"}));
  // The control id still matches, but the code is one off, so neither notify entry applies.
  header.code = kNotifyCode + 1;
  g_heard.clear();
  canvas.SendMessage(WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&header));
  EXPECT_TRUE(g_heard.empty());
}

TEST_F(CWndMessageMap, SubclassingRoutesAWindowThroughTheMapUntilLetGo) {
  CCanvas parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP,
                              CRect(0, 0, 100, 100), nullptr, 0));
  HWND plain = CreateWindowExW(0, AfxRegisterWndClass(0), L"", WS_CHILD, 0, 0, 40, 30, parent,
                               reinterpret_cast<HMENU>(9), nullptr, nullptr);
  CCanvas control;
  // Finds the child with id 9 in the parent and ties its existing window to this object. From then
  // on both handle lookups below give &control instead of a temporary object.
  ASSERT_TRUE(control.SubclassDlgItem(9, &parent));
  EXPECT_EQ(CWnd::FromHandle(plain), &control);
  EXPECT_EQ(parent.GetDlgItem(9), &control);
  g_heard.clear();
  control.MoveWindow(0, 0, 60, 20);
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"size 60x20"}));
  // Gives the window back its former procedure and returns the handle. The window itself lives on,
  // and resizing it to 61x20 is no longer heard.
  EXPECT_EQ(control.UnsubclassWindow(), plain);
  g_heard.clear();
  ::MoveWindow(plain, 0, 0, 61, 20, TRUE);
  EXPECT_TRUE(g_heard.empty());
  // Destroys the plain child as well, which by now belongs to no object.
  parent.DestroyWindow();
}

TEST_F(CWndMessageMap, ItemAndDragListMessagesReachTheControlTheyAreAbout) {
  CCanvas parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP,
                              CRect(0, 0, 100, 100), nullptr, 0));
  g_heard.clear();
  CItemControl control;
  // A class of its own procedure, which the object's replaces after the call.
  ASSERT_TRUE(control.CreateEx(0, L"Static", L"", WS_CHILD, CRect(0, 0, 20, 20), &parent, 12));
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"presubclass"}));
  EXPECT_TRUE(control.m_beforeProcedure);
  const HWND item = control.GetSafeHwnd();

  // WM_MEASUREITEM carries no window handle, so the parent can find the control only by the id 12.
  // The other structures here name the window itself.
  MEASUREITEMSTRUCT measure{ODT_LISTBOX, 12, 0, 0, 0, 0};
  DELETEITEMSTRUCT deleted{ODT_LISTBOX, 12, 0, item, 0};
  COMPAREITEMSTRUCT compared{ODT_LISTBOX, 12, item, 0, 0, 1, 0, 0};
  DRAGLISTINFO drag{DL_BEGINDRAG, item, POINT{1, 1}};
  // The number of this message is handed out at run time, so it has to be asked for before the
  // table is built.
  const UINT dragList = RegisterWindowMessageW(DRAGLISTMSGSTRING);
  // For the two key messages wParam holds the key, and lParam is the list box's handle itself
  // rather than a pointer to a structure.
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {WM_MEASUREITEM, 12, reinterpret_cast<LPARAM>(&measure)},
      {WM_DELETEITEM, 12, reinterpret_cast<LPARAM>(&deleted)},
      {WM_COMPAREITEM, 12, reinterpret_cast<LPARAM>(&compared)},
      {WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 0), reinterpret_cast<LPARAM>(item)},
      {WM_CHARTOITEM, MAKEWPARAM(L'a', 0), reinterpret_cast<LPARAM>(item)},
      {dragList, 12, reinterpret_cast<LPARAM>(&drag)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    g_heard.clear();
    // 77 is stored by OnChildNotify. Getting it back shows that the parent returned the control's
    // answer and not one of its own.
    EXPECT_EQ(parent.SendMessage(c.message, c.wParam, c.lParam), 77);
    EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"child " + std::to_wstring(c.message)}));
  }
  // A menu's item is the owner's to measure; another id is no control's.
  for (const MEASUREITEMSTRUCT& other :
       {MEASUREITEMSTRUCT{ODT_MENU, 12, 0, 0, 0, 0}, MEASUREITEMSTRUCT{ODT_LISTBOX, 13, 0, 0, 0, 0}}) {
    // The first case has the right id, 12, but the type says menu, so the id must not be looked up
    // among the controls. The second has the right type, but no child has id 13.
    g_heard.clear();
    parent.SendMessage(WM_MEASUREITEM, other.CtlID, reinterpret_cast<LPARAM>(&other));
    EXPECT_TRUE(g_heard.empty());
  }

  // Subclassing a window made elsewhere calls it too, before the procedure changes.
  HWND plain = CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, parent,
                               reinterpret_cast<HMENU>(14), nullptr, nullptr);
  CItemControl subclassed;
  g_heard.clear();
  ASSERT_TRUE(subclassed.SubclassWindow(plain));
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"presubclass"}));
  EXPECT_TRUE(subclassed.m_beforeProcedure);
  // Lets go of the window before the object ends, because a CWnd that still holds a window
  // destroys it. The plain child then goes with its parent.
  subclassed.UnsubclassWindow();
}

}  // namespace
