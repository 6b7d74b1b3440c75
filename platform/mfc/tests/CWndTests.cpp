/*
 * Checks the life of a window and its object: creation, the path of messages through the maps, the
 * default procedure, destruction and the module state in which handlers run. CTickWnd and the
 * class derived from it write what they hear to g_heard, which the tests clear and compare. Two
 * static members of CTickWnd keep results that must be readable without the object. The fixture
 * runs on a virtual clock, so a timer is heard after the test has advanced the clock and
 * dispatched the queue. The last test is about the order of sibling windows and uses plain CWnd
 * objects.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The number is handed out at run time, so it cannot be a constexpr like kPrivate and needs
// ON_REGISTERED_MESSAGE in the map.
const UINT s_registered = RegisterWindowMessageW(L"Orvex.CWndTests.Registered");
constexpr UINT kPrivate = WM_APP + 1;

// What the windows' handlers heard, in order.
std::vector<std::wstring> g_heard;

class CTickWnd : public CWnd {
 public:
  // Returned from WM_CREATE: 0 lets the creation go on, -1 makes it fail.
  int m_createAnswer = 0;
  bool m_deleteAtEnd = false;
  // Static because the object no longer exists when the test asks whether it was deleted.
  static bool s_deleted;
  static AFX_MODULE_STATE* s_timerState;

 protected:
  // The title goes straight into a wstring and so must not be null. That is why windows without a
  // title are made with an empty string here.
  afx_msg int OnCreate(LPCREATESTRUCT create) {
    g_heard.push_back(L"create " + std::wstring(create->lpszName));
    return m_createAnswer;
  }
  afx_msg void OnTimer(UINT_PTR id) {
    g_heard.push_back(L"timer " + std::to_wstring(id));
    // Taken while the handler runs, since the state may be switched back as soon as the message
    // has been handled.
    s_timerState = AfxGetModuleState();
  }
  afx_msg void OnDestroy() {
    g_heard.push_back(L"destroy");
    CWnd::OnDestroy();
  }
  LRESULT OnPrivate(WPARAM wParam, LPARAM) {
    g_heard.push_back(L"private " + std::to_wstring(wParam));
    return 10;
  }
  // Returning the sum shows that both parameters arrived: 3 and 4 give 7.
  LRESULT OnRegistered(WPARAM wParam, LPARAM lParam) {
    g_heard.push_back(L"registered");
    return static_cast<LRESULT>(wParam) + lParam;
  }
  // The last call for a window, made after WM_DESTROY has been heard. With m_deleteAtEnd set the
  // object must come from new, and nothing may use a member after the delete.
  void PostNcDestroy() override {
    g_heard.push_back(L"post");
    if (m_deleteAtEnd) {
      s_deleted = true;
      delete this;
    }
  }

  DECLARE_MESSAGE_MAP()
};
bool CTickWnd::s_deleted = false;
AFX_MODULE_STATE* CTickWnd::s_timerState = nullptr;

BEGIN_MESSAGE_MAP(CTickWnd, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(kPrivate, &CTickWnd::OnPrivate)
ON_REGISTERED_MESSAGE(s_registered, &CTickWnd::OnRegistered)
END_MESSAGE_MAP()

// A derived map comes first; what it does not list, the base's map handles.
class CDerivedWnd : public CTickWnd {
 protected:
  LRESULT OnOwnPrivate(WPARAM, LPARAM) {
    g_heard.push_back(L"derived private");
    return 20;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CTickWnd)
ON_MESSAGE(kPrivate, &CDerivedWnd::OnOwnPrivate)
END_MESSAGE_MAP()

// Makes a child window while its own window is made.
class CParentWnd : public CWnd {
 public:
  CTickWnd m_child;

 protected:
  // The child is made while the parent's own creation is still under way, so two windows are
  // waiting for their objects at once. If the child cannot be made, -1 refuses the parent too.
  afx_msg int OnCreate(LPCREATESTRUCT) {
    const RECT empty{0, 0, 0, 0};
    return m_child.CreateEx(0, AfxRegisterWndClass(0), L"child", WS_CHILD, empty, this, 5) ? 0 : -1;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_heard.clear();
    CTickWnd::s_deleted = false;
  }
  // Runs until the queue is empty. There is no TranslateMessage because these tests send no keys.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  // A hidden window as the core's message window is made: the framework's
  // class with the redraw styles, the desktop as parent, control id 81.
  static BOOL Create(CWnd& wnd, const wchar_t* title = L"") {
    const RECT empty{0, 0, 0, 0};
    return wnd.CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), title, 0, empty,
                        CWnd::GetDesktopWindow(), 81);
  }
  // Built anew for each test before SetUp, so a test starts at time 0 and time moves only as it
  // asks.
  orvex::VirtualClockScope clock_{0};
};

TEST_F(CWndTest, MessageMapHearsCreationTimersAndPrivateMessages) {
  CTickWnd wnd;
  ASSERT_TRUE(Create(wnd, L"hidden"));
  ASSERT_NE(nullptr, wnd.m_hWnd);
  EXPECT_EQ(&wnd, CWnd::FromHandle(wnd.m_hWnd));
  EXPECT_EQ(std::vector<std::wstring>{L"create hidden"}, g_heard);
  EXPECT_FALSE(wnd.IsWindowVisible());

  g_heard.clear();
  EXPECT_EQ(8021975u, wnd.SetTimer(8021975, 300, nullptr));
  orvex::Clock::Advance(300);
  // The timer is already due when this message is posted, yet "private 4" is heard first: WM_TIMER
  // is handed out only when no posted message is waiting.
  ASSERT_TRUE(wnd.PostMessage(kPrivate, 4));
  Pump();
  EXPECT_EQ((std::vector<std::wstring>{L"private 4", L"timer 8021975"}), g_heard);

  EXPECT_EQ(7, wnd.SendMessage(s_registered, 3, 4));
  EXPECT_EQ(10, wnd.SendMessage(kPrivate, 0, 0));
  // What no entry takes goes to the default procedure.
  wnd.SetWindowText(L"renamed");
  CString title;
  wnd.GetWindowText(title);
  EXPECT_STREQ(L"renamed", title);
  EXPECT_TRUE(wnd.KillTimer(8021975));
}

TEST_F(CWndTest, DerivedMapComesBeforeTheBaseMap) {
  CDerivedWnd wnd;
  ASSERT_TRUE(Create(wnd));
  g_heard.clear();
  // Both maps list kPrivate. The search starts with the derived one and ends at its entry, so 20
  // comes back and not the base's 10. The registered message is absent there and goes on to
  // CTickWnd.
  EXPECT_EQ(20, wnd.SendMessage(kPrivate));
  EXPECT_EQ(5, wnd.SendMessage(s_registered, 5, 0));
  EXPECT_EQ((std::vector<std::wstring>{L"derived private", L"registered"}), g_heard);
}

TEST_F(CWndTest, WindowMadeWhileAnotherIsMadeGetsItsOwnObject) {
  CParentWnd parent;
  ASSERT_TRUE(Create(parent));
  ASSERT_NE(nullptr, parent.m_child.m_hWnd);
  // CParentWnd writes nothing itself, so the one entry comes from the child. Had the two objects
  // been mixed up, the checks below on the handles would fail.
  EXPECT_EQ(std::vector<std::wstring>{L"create child"}, g_heard);
  EXPECT_EQ(&parent, CWnd::FromHandle(parent.m_hWnd));
  EXPECT_EQ(&parent.m_child, CWnd::FromHandle(parent.m_child.m_hWnd));
  EXPECT_EQ(&parent, parent.m_child.GetParent());
  EXPECT_EQ(5, parent.m_child.GetDlgCtrlID());
  // The creation hooks are gone: a window made outside the framework has no object.
  HWND plain = CreateWindowExW(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               AfxGetInstanceHandle(), nullptr);
  ASSERT_NE(nullptr, plain);
  // FromHandlePermanent only looks up existing objects. FromHandle would make a temporary one for
  // this window, and the check would prove nothing.
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(plain));
  DestroyWindow(plain);
}

TEST_F(CWndTest, DestructionLetsGoOfTheWindow) {
  {
    CTickWnd wnd;
    ASSERT_TRUE(Create(wnd));
    // Kept aside because m_hWnd is null once the window is gone.
    HWND hwnd = wnd.m_hWnd;
    g_heard.clear();
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ((std::vector<std::wstring>{L"destroy", L"post"}), g_heard);
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    // There is no window left to destroy, so a second call reports failure.
    EXPECT_FALSE(wnd.DestroyWindow());
  }
  {
    // An object destroyed with its window still there destroys the window.
    HWND hwnd = nullptr;
    {
      CTickWnd wnd;
      ASSERT_TRUE(Create(wnd));
      hwnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
  }
  {
    // A window object that deletes itself when its window is gone.
    auto* wnd = new CTickWnd;
    wnd->m_deleteAtEnd = true;
    ASSERT_TRUE(Create(*wnd));
    // Sending WM_CLOSE destroys the window by default and with it the object, so wnd must not be
    // used after that. The saved handle and the static flag are what is left to check.
    HWND hwnd = wnd->m_hWnd;
    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(CTickWnd::s_deleted);
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

TEST_F(CWndTest, RefusedCreationLeavesTheObjectWithoutWindow) {
  CTickWnd wnd;
  // The refusal comes from OnCreate, at a time when the window already exists and is tied to the
  // object, so that tie has to be undone again.
  wnd.m_createAnswer = -1;
  EXPECT_FALSE(Create(wnd));
  EXPECT_EQ(nullptr, wnd.m_hWnd);
  // The object can make its window later.
  wnd.m_createAnswer = 0;
  EXPECT_TRUE(Create(wnd));
  // A class that does not exist.
  CTickWnd other;
  EXPECT_FALSE(other.CreateEx(0, L"NoSuchClass", L"", 0, 0, 0, 0, 0, nullptr, nullptr));
  EXPECT_EQ(nullptr, other.m_hWnd);
}

std::vector<UINT> g_classProc;
// Notes messages from WM_USER upwards, which leaves out the many system messages of creation. It
// gives an answer of its own only to WM_USER + 9.
LRESULT CALLBACK ClassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) g_classProc.push_back(message);
  return message == WM_USER + 9 ? 99 : DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(CWndTest, ClassProcedureIsTheDefaultProcedureOfItsWindows) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ClassProcedure;
  wc.hInstance = AfxGetInstanceHandle();
  wc.lpszClassName = L"OrvexCWndTestsClass";
  ASSERT_NE(0, RegisterClassExW(&wc));
  {
    // The inner scope destroys the window before the class is unregistered, which fails while a
    // window of that class exists.
    CTickWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, wc.lpszClassName, L"own class", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr));
    EXPECT_EQ(std::vector<std::wstring>{L"create own class"}, g_heard);
    g_classProc.clear();
    EXPECT_EQ(10, wnd.SendMessage(kPrivate));     // the map takes it
    EXPECT_EQ(99, wnd.SendMessage(WM_USER + 9));  // the class procedure does
    // kPrivate is above WM_USER too, so it would be listed here had it gone past the map to the
    // class procedure.
    EXPECT_EQ(std::vector<UINT>{WM_USER + 9}, g_classProc);
  }
  EXPECT_TRUE(UnregisterClassW(wc.lpszClassName, wc.hInstance));
}

TEST(AfxModuleState, ManageStateSwitchesForAScopeAndTheProgramHasTheAppState) {
  // In the program, the module's own state is the application's.
  EXPECT_EQ(AfxGetAppModuleState(), AfxGetStaticModuleState());
  EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
  // The handle belongs to no loaded module. It only has to be recognised when AfxGetInstanceHandle
  // returns it.
  AFX_MODULE_STATE other(TRUE, reinterpret_cast<HINSTANCE>(0x1234));
  {
    // Leaves a guard in this scope that puts the former state back at the closing brace. The
    // nested use below shows that it goes back to the state before it, not always to the
    // application's.
    AFX_MANAGE_STATE(&other);
    EXPECT_EQ(&other, AfxGetModuleState());
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(0x1234), AfxGetInstanceHandle());
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
    }
    EXPECT_EQ(&other, AfxGetModuleState());
  }
  EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());

  // A window's messages run in the state of the module that made it.
  {
    // This test does not use the fixture, so it needs a virtual clock of its own for the timer.
    orvex::VirtualClockScope clock(0);
    CTickWnd wnd;
    {
      // The state is switched only while the window is made. By the time the timer is dispatched
      // the application's state is current again, so what OnTimer sees must come from the window.
      AFX_MANAGE_STATE(&other);
      ASSERT_TRUE(
          wnd.CreateEx(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
    }
    wnd.SetTimer(1, 100, nullptr);
    orvex::Clock::Advance(100);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);
    EXPECT_EQ(&other, CTickWnd::s_timerState);
    // The switch lasts only for the handling of the message.
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
  }

  // The program's application object, named after the program by default.
  EXPECT_EQ(nullptr, AfxGetApp());
  {
    // The constructor makes the object known to AfxGetApp and the destructor takes it back, as the
    // null checks before and after this scope show.
    CWinApp app;
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_STREQ(L"mfc_tests", app.m_pszAppName);
  }
  EXPECT_EQ(nullptr, AfxGetApp());
}

}  // namespace

namespace {

TEST(CWndOrderTest, OrderPlacesMoveAWindowAmongItsSiblings) {
  CWnd parent;
  const RECT box{0, 0, 100, 100};
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, box, nullptr, 0));
  CWnd first;
  CWnd second;
  ASSERT_TRUE(first.CreateEx(0, L"Static", L"", WS_CHILD, box, &parent, 1));
  ASSERT_TRUE(second.CreateEx(0, L"Static", L"", WS_CHILD, box, &parent, 2));
  // New children go to the bottom: the first made is on top.
  ASSERT_EQ(::GetWindow(parent, GW_CHILD), first.m_hWnd);
  // Position and size are left alone, so the zeros passed below are ignored. Without SWP_NOZORDER
  // the order is what changes.
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  // A child window does not become topmost over the desktop. Here the place simply puts it above
  // its siblings.
  EXPECT_TRUE(second.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, keep));
  EXPECT_EQ(::GetWindow(parent, GW_CHILD), second.m_hWnd);
  EXPECT_TRUE(second.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, keep));
  EXPECT_EQ(::GetWindow(parent, GW_CHILD), first.m_hWnd);
  EXPECT_TRUE(second.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, keep));
  EXPECT_EQ(::GetWindow(parent, GW_CHILD), second.m_hWnd);
  // The places are no windows of the table.
  EXPECT_FALSE(::IsWindow(CWnd::wndTopMost));
  // These places are special handle values. They convert to an HWND like a real window, but no
  // object is recorded for them.
  EXPECT_EQ(CWnd::FromHandlePermanent(CWnd::wndNoTopMost), nullptr);
}

}  // namespace
