/*
 * Checks window geometry, z-order, painting, scrolling, mouse and keyboard input and monitor
 * layout by creating windows and comparing what the Win32 API reports with fixed numbers. The
 * window procedures append what they receive to global logs, and the tests read those logs, the
 * returned rectangles or a captured pixel. Sent messages are logged before the API call returns,
 * while posted ones, input and ordinary paints wait for Pump, so the places where a test clears a
 * log and pumps decide what it measures. The fixtures empty the logs and reset input before a
 * test, and teardown drains the queue so that leftovers don't reach the next one.
 */
#include <windows.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The arguments are kept raw. A pointer in lParam, such as the WINDOWPOS of WM_WINDOWPOSCHANGING,
// is valid only while that message is being handled, so read back only packed values like those of
// WM_SIZE and WM_MOVE.
struct Heard {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Filled in order of arrival by windows that use PaintingProc. Creating, showing and moving a
// window all add entries, so clear it just before the step being measured.
std::vector<Heard> g_heard;
// The colour each window fills its client area with in WM_PAINT, by window.
std::vector<std::pair<HWND, COLORREF>> g_fills;

// An empty log means that none of these kinds arrived, not that the window heard nothing. The last
// test lets through the private messages that tests post, such as WM_USER + 1.
bool Logged(UINT message) {
  return message == WM_PAINT || message == WM_ERASEBKGND || message == WM_NCPAINT ||
         message == WM_SIZE || message == WM_MOVE || message == WM_WINDOWPOSCHANGING ||
         message == WM_WINDOWPOSCHANGED || message >= WM_USER;
}

LRESULT CALLBACK PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before it is handled, so a message that the default handling sends in turn lands after
  // the one that caused it. The order expected of WM_WINDOWPOSCHANGED, WM_MOVE and WM_SIZE rests
  // on this.
  if (Logged(message)) g_heard.push_back({hwnd, message, wParam, lParam});
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint has to run even for a window without a fill: it validates the update region and
    // has the background erased if that is pending. Otherwise WM_PAINT would keep coming back.
    HDC hdc = BeginPaint(hwnd, &ps);
    for (const auto& [window, colour] : g_fills) {
      // A window listed twice is filled twice and the last colour shows; one that isn't listed
      // keeps the background from its class brush.
      if (window != hwnd) continue;
      HBRUSH brush = CreateSolidBrush(colour);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(hdc, &client, brush);
      DeleteObject(brush);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  // The property holds a plain number in a handle, so a minimum of 0 is the same as having none.
  // Changing cx in place changes the size the window gets: a request for 120 with a minimum of 150
  // gives 150.
  if (message == WM_WINDOWPOSCHANGING && GetPropW(hwnd, L"MinWidth") != nullptr) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    pos->cx = std::max(pos->cx, static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(hwnd, L"MinWidth"))));
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t kClass[] = L"OrvexPaintTestWindow";
const wchar_t kDblClkClass[] = L"OrvexPaintTestDblClk";

class PaintTest : public ::testing::Test {
 protected:
  // InputTest runs this again for its own suite. Registering a class name that exists fails and
  // leaves the first registration in use, and the result is not checked.
  static void SetUpTestSuite() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &PaintingProc;
    // A class may name a system colour in place of a brush, as its index plus one; the one keeps
    // index 0 from reading as a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDblClkClass;
    RegisterClassExW(&wc);
  }

  void SetUp() override {
    g_heard.clear();
    g_fills.clear();
    orvex::input::ResetInput();
  }

  void TearDown() override {
    // Children are not in the list because destroying a parent destroys them too. A test may have
    // destroyed a window itself, hence the IsWindow check.
    for (HWND hwnd : m_windows)
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    // Takes what the destroyed windows left in the queue before the input state is reset.
    Pump();
    orvex::input::ResetInput();
  }

  // For a child, the menu argument of CreateWindowExW carries the child's id, which is how id
  // travels; without a parent it would be taken as a menu handle, so leave it 0 there.
  HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD exStyle = 0,
            const wchar_t* cls = kClass, int id = 0) {
    HWND hwnd = CreateWindowExW(exStyle, cls, L"Test", style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // ASSERT_NE can't be used in a function that returns a value, so a failed creation is reported
    // and the test carries on with a null handle.
    EXPECT_NE(hwnd, nullptr);
    if (parent == nullptr) m_windows.push_back(hwnd);
    return hwnd;
  }

  // Takes every message waiting, paints included.
  static void Pump() {
    MSG msg;
    // The limit of 1000 ends the loop if a window never validates itself, since WM_PAINT is then
    // produced again each time the queue runs empty.
    for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      // Turns key messages into WM_CHAR, which goes into the queue and is taken by a later turn of
      // this same loop.
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Keeps the order of arrival, whatever the order of kinds, so comparing the result with a list
  // also checks the sequence.
  static std::vector<UINT> MessagesOf(HWND hwnd, std::initializer_list<UINT> kinds) {
    std::vector<UINT> out;
    for (const Heard& heard : g_heard)
      if (heard.hwnd == hwnd && std::find(kinds.begin(), kinds.end(), heard.message) != kinds.end())
        out.push_back(heard.message);
    return out;
  }

  static int Count(HWND hwnd, UINT message) {
    int n = 0;
    for (const Heard& heard : g_heard) n += heard.hwnd == hwnd && heard.message == message;
    return n;
  }

  // The window's picture: the colour at a point of its window rectangle.
  static COLORREF PixelOf(HWND hwnd, int x, int y) {
    // The process id in the name keeps test programs running side by side from overwriting each
    // other's picture.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("orvex_paint_" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(orvex::CaptureWindowToPng(hwnd, file.wstring()));
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    std::filesystem::remove(file);
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    // Cairo asks for a flush before the pixel data is read directly.
    cairo_surface_flush(image);
    // Rows are stepped in bytes by the stride, which may be larger than four times the width; only
    // then is x counted in 32-bit pixels. The point must lie inside the picture.
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    // Copied out here because destroying the surface frees the memory that row points into.
    const auto pixel = reinterpret_cast<const uint32_t*>(row)[x];
    cairo_surface_destroy(image);
    // Cairo keeps red in bits 16 to 23 and blue in the lowest byte, while a COLORREF has them the
    // other way round. Pure blue is read as 0x0000FF and becomes 0xFF0000.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }

  std::vector<HWND> m_windows;
};

TEST_F(PaintTest, ClientAreasLeaveOutFramesCaptionsEdgesAndScrollBars) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    RECT frame;  // left, top, right, bottom widths
  };
  // The second number of a captioned frame is the top edge plus the caption. For WS_POPUP |
  // WS_CAPTION that is 3 + 19 = 22, so a 300 by 200 window at 100,50 has a client area of 294 by
  // 175 starting at 103,72.
  const Case cases[] = {
      {WS_POPUP, 0, {0, 0, 0, 0}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
      {WS_POPUP | WS_CAPTION, 0, {3, 3 + 19, 3, 3}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 4 + 19, 4, 4}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 3 + 16, 3, 3}},
      {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
      {WS_POPUP | WS_BORDER, WS_EX_STATICEDGE, {2, 2, 2, 2}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 16, 16}},
  };
  for (const Case& c : cases) {
    // Adds the two styles in hex to a failure message, as the checks in the loop are the same for
    // every case.
    SCOPED_TRACE(testing::Message() << std::hex << c.style << " " << c.exStyle);
    HWND hwnd = Make(c.style, 100, 50, 300, 200, nullptr, c.exStyle);
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 300 - c.frame.left - c.frame.right);
    EXPECT_EQ(client.bottom, 200 - c.frame.top - c.frame.bottom);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 100 + c.frame.left);
    EXPECT_EQ(origin.y, 50 + c.frame.top);
    // AdjustWindowRectEx gives back the window rectangle (scroll bars aside).
    if ((c.style & (WS_VSCROLL | WS_HSCROLL)) == 0) {
      // Goes the other way: starts from the client area on the screen and must arrive at the
      // rectangle the window was created with, 100,50 to 400,250.
      RECT rect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
      AdjustWindowRectEx(&rect, c.style, FALSE, c.exStyle);
      EXPECT_EQ(rect.left, 100);
      EXPECT_EQ(rect.top, 50);
      EXPECT_EQ(rect.right, 400);
      EXPECT_EQ(rect.bottom, 250);
    }
    // The handle stays in m_windows, and TearDown passes over it because it is no longer a window.
    DestroyWindow(hwnd);
  }
}

// Child positions count from the parent's client area, not from its window corner, so each border
// and edge on the way adds to the sum. The point 1,2 in the grandchild is 119,231 on the screen
// and 18,30 in the top window.
TEST_F(PaintTest, PointsMapThroughNestedClientAreas) {
  HWND top = Make(WS_POPUP | WS_BORDER, 100, 200, 400, 300);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 20, 100, 100, top, WS_EX_CLIENTEDGE);
  HWND grandchild = Make(WS_CHILD | WS_VISIBLE, 5, 6, 50, 50, child);
  POINT point{1, 2};
  ASSERT_TRUE(ClientToScreen(grandchild, &point));
  // border 1, child at 10,20 with a client edge of 2, grandchild at 5,6.
  EXPECT_EQ(point.x, 100 + 1 + 10 + 2 + 5 + 1);
  EXPECT_EQ(point.y, 200 + 1 + 20 + 2 + 6 + 2);
  ASSERT_TRUE(ScreenToClient(top, &point));
  EXPECT_EQ(point.x, 10 + 2 + 5 + 1);
  EXPECT_EQ(point.y, 20 + 2 + 6 + 2);
  POINT points[2] = {{0, 0}, {3, 4}};
  // The grandchild's client origin lies at 10 + 2 + 5 = 17 across and 20 + 2 + 6 = 28 down in the
  // top window's client area, so 3,4 becomes 20,32.
  MapWindowPoints(grandchild, top, points, 2);
  EXPECT_EQ(points[1].x, 3 + 17);
  EXPECT_EQ(points[1].y, 4 + 28);
  RECT rect;
  GetWindowRect(grandchild, &rect);
  EXPECT_EQ(rect.left, 100 + 1 + 10 + 2 + 5);
  EXPECT_EQ(rect.right - rect.left, 50);
}

TEST_F(PaintTest, SetWindowPosAsksThenTellsTheNewSizeAndPlace) {
  HWND top = Make(WS_POPUP | WS_BORDER, 0, 0, 100, 100);
  SetPropW(top, L"MinWidth", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(150)));
  // Creation has already logged size and position messages, which would spoil the exact sequence
  // expected below.
  g_heard.clear();
  ASSERT_TRUE(SetWindowPos(top, nullptr, 30, 40, 120, 80, SWP_NOZORDER));
  // The default handling of WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE, so a procedure that
  // swallowed it would hear neither.
  EXPECT_EQ(MessagesOf(top, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  RECT rect;
  GetWindowRect(top, &rect);
  // The window widened itself while it was asked.
  EXPECT_EQ(rect.right - rect.left, 150);
  for (const Heard& heard : g_heard) {
    if (heard.message == WM_SIZE) {
      // WM_SIZE carries the client size: 150 and 80, less a border of 1 on both sides, give 148
      // and 78.
      EXPECT_EQ(LOWORD(heard.lParam), 148);
      EXPECT_EQ(HIWORD(heard.lParam), 78);
    }
    if (heard.message == WM_MOVE) {
      // WM_MOVE carries the client origin, so the border moves 30,40 to 31,41.
      EXPECT_EQ(LOWORD(heard.lParam), 31);
      EXPECT_EQ(HIWORD(heard.lParam), 41);
    }
  }
  // Nothing moved or sized: nothing to tell.
  g_heard.clear();
  // Asks for 150, the width the window ended up with, and not the 120 requested earlier.
  // WM_WINDOWPOSCHANGING may still arrive; only size and move are counted.
  MoveWindow(top, 30, 40, 150, 80, TRUE);
  EXPECT_EQ(Count(top, WM_SIZE) + Count(top, WM_MOVE), 0);
}

// Returning TRUE keeps the enumeration going. lParam must point to a vector that outlives the
// EnumChildWindows call.
BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

TEST_F(PaintTest, ChildrenKeepCreationOrderUntilReordered) {
  HWND top = Make(WS_POPUP, 0, 0, 100, 100);
  HWND a = Make(WS_CHILD, 0, 0, 10, 10, top, 0, kClass, 1);
  HWND b = Make(WS_CHILD, 0, 0, 10, 10, top, 0, kClass, 2);
  HWND a1 = Make(WS_CHILD, 0, 0, 10, 10, a, 0, kClass, 3);
  HWND c = Make(WS_CHILD, 0, 0, 10, 10, top, 0, kClass, 4);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), a);
  std::vector<HWND> all;
  EnumChildWindows(top, &Collect, reinterpret_cast<LPARAM>(&all));
  // The walk goes down before it goes on: a1 follows its parent a although it was created after b.
  EXPECT_EQ(all, (std::vector<HWND>{a, a1, b, c}));
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  // The second argument names the window to be placed behind, so the order goes from c, a, b to a,
  // b, c.
  SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);
  // A child may change parents; it goes to the top of its new siblings.
  EXPECT_EQ(SetParent(c, a), top);
  EXPECT_EQ(GetParent(c), a);
  EXPECT_EQ(GetWindow(a, GW_CHILD), c);
}

TEST_F(PaintTest, PropertiesTextAndFontsAreKeptPerWindow) {
  HWND top = Make(WS_POPUP, 0, 0, 10, 10);
  EXPECT_TRUE(SetPropW(top, L"Thing", reinterpret_cast<HANDLE>(7)));
  // Property names are compared without regard to case: set as Thing, found as THING and removed
  // as thing.
  EXPECT_EQ(GetPropW(top, L"THING"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(RemovePropW(top, L"thing"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetPropW(top, L"Thing"), nullptr);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(top, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(top, WM_GETFONT, 0, 0)), font);
  SendMessageW(top, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Title"));
  wchar_t buffer[16];
  EXPECT_EQ(SendMessageW(top, WM_GETTEXTLENGTH, 0, 0), 5);
  // The count of 3 includes the terminating null, so two characters are copied and 2 is returned.
  EXPECT_EQ(SendMessageW(top, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 2);
  EXPECT_STREQ(buffer, L"Ti");
  wchar_t name[64];
  EXPECT_EQ(GetClassNameW(top, name, 64), static_cast<int>(wcslen(kClass)));
}

TEST_F(PaintTest, PaintComesAfterPostedMessagesOncePerWindowParentsFirst) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top);
  // Takes the first paints of the newly shown windows, so that the log below holds only what the
  // invalidations cause.
  Pump();
  g_heard.clear();
  InvalidateRect(top, nullptr, TRUE);
  RECT part{0, 0, 5, 5};
  // Adds to the region already waiting. The wish to erase from the first call survives the FALSE
  // here, which is why one paint and one erase are expected.
  InvalidateRect(top, &part, FALSE);
  // Posted after the invalidation but heard before the paint, because WM_PAINT is made only when
  // no posted message is waiting.
  PostMessageW(top, WM_USER + 1, 0, 0);
  PostMessageW(top, WM_USER + 2, 0, 0);
  Pump();
  std::vector<std::pair<HWND, UINT>> order;
  for (const Heard& heard : g_heard)
    if (heard.message == WM_PAINT || heard.message >= WM_USER) order.emplace_back(heard.hwnd, heard.message);
  // The parent without WS_CLIPCHILDREN painted over its child, so the child paints after it.
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                       {top, WM_USER + 1}, {top, WM_USER + 2}, {top, WM_PAINT}, {child, WM_PAINT}}));
  EXPECT_EQ(Count(top, WM_ERASEBKGND), 1);
  // Nothing left: no more paints.
  g_heard.clear();
  Pump();
  EXPECT_TRUE(g_heard.empty());
  // A parent that clips its children leaves them alone.
  SetWindowLongPtrW(top, GWL_STYLE, GetWindowLongPtrW(top, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Count(top, WM_PAINT), 1);
  EXPECT_EQ(Count(child, WM_PAINT), 0);
  // Validated before the queue is pumped: nothing to paint.
  g_heard.clear();
  InvalidateRect(top, nullptr, TRUE);
  // Takes the whole client area out of the update region again, and with it the reason for a
  // WM_PAINT.
  ValidateRect(top, nullptr);
  Pump();
  EXPECT_EQ(Count(top, WM_PAINT), 0);
}

TEST_F(PaintTest, UpdateWindowAndRedrawWindowPaintAtOnce) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top);
  g_heard.clear();
  // Shown but not yet pumped: UpdateWindow paints the window and its child now.
  UpdateWindow(top);
  EXPECT_EQ(Count(top, WM_PAINT), 1);
  EXPECT_EQ(Count(child, WM_PAINT), 1);
  EXPECT_EQ(Count(top, WM_NCPAINT), 1);
  RECT update;
  // FALSE means that no update region is left after the immediate paint.
  EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
  g_heard.clear();
  // Overlaps the child, which covers 10,10 to 30,30, so the child's empty update region shows that
  // RDW_NOCHILDREN was obeyed.
  RECT part{5, 5, 15, 25};
  RedrawWindow(top, &part, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update.left, 5);
  EXPECT_EQ(update.bottom, 25);
  EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
  // Paints what is already waiting and invalidates nothing more. As the earlier call left out
  // RDW_ERASE, no WM_ERASEBKGND is expected.
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW);
  EXPECT_EQ(Count(top, WM_PAINT), 1);
  EXPECT_EQ(Count(top, WM_ERASEBKGND), 0);
  EXPECT_EQ(Count(child, WM_PAINT), 0);
}

TEST_F(PaintTest, ScrollingMovesThePixelsAndInvalidatesWhatWasUncovered) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  g_fills = {{top, RGB(255, 0, 0)}};
  Pump();
  // The red is on the window by now; without an entry a later paint would no longer fill it red.
  g_fills.clear();
  HDC hdc = GetDC(top);
  RECT blue{0, 0, 100, 10};
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  // Drawn straight to the window outside WM_PAINT, which leaves the update region untouched.
  FillRect(hdc, &blue, brush);
  DeleteObject(brush);
  ReleaseDC(top, hdc);
  // Moves rows 0 to 10 down to 20 to 30, so row 25 is blue and row 35 still red. Rows 0 to 20 have
  // no source and become the update region.
  ScrollWindow(top, 0, 20, nullptr, nullptr);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.bottom, 20);
  EXPECT_EQ(update.right, 100);
  // The blue band moved down by 20 before anything repainted.
  ValidateRect(top, nullptr);
  EXPECT_EQ(PixelOf(top, 50, 25), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(top, 50, 35), RGB(255, 0, 0));
}

TEST_F(PaintTest, PicturesShowClassBrushesChildrenAndFrames) {
  // With a border of 1, client point p is at p + 1 in the picture. In client coordinates the first
  // child covers 10 to 50 and the second 30 to 70: 15 lies in the first alone, 40 in both and 60
  // in the second alone.
  HWND top = Make(WS_POPUP | WS_BORDER | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 80);
  HWND low = Make(WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, top);
  HWND high = Make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 30, 40, 40, top);
  g_fills = {{low, RGB(255, 0, 0)}, {high, RGB(0, 0, 255)}};
  // WS_CLIPSIBLINGS leaves out the siblings above: put the blue one beneath.
  SetWindowPos(high, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_EQ(PixelOf(top, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  // Client point 4,4 lies outside both children, so it shows the class brush alone.
  EXPECT_EQ(PixelOf(top, 5, 5), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(PixelOf(top, 1 + 15, 1 + 15), RGB(255, 0, 0));
  // Where they overlap, the red one on top shows; the blue one shows elsewhere.
  EXPECT_EQ(PixelOf(top, 1 + 40, 1 + 40), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(top, 1 + 60, 1 + 60), RGB(0, 0, 255));
  // A child's own picture starts at its window's corner.
  EXPECT_EQ(PixelOf(low, 0, 0), RGB(255, 0, 0));
  // Hiding the red one uncovers the blue one and the parent's face.
  ShowWindow(low, SW_HIDE);
  Pump();
  EXPECT_EQ(PixelOf(top, 1 + 40, 1 + 40), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(top, 1 + 15, 1 + 15), GetSysColor(COLOR_3DFACE));
}

TEST_F(PaintTest, CaptionsShowTheirColoursAndPicturesOfHiddenWindowsAreTaken) {
  HWND top = Make(WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
  // Makes the caption take the active colour, which the first check reads at row 10, inside the
  // caption band below the 4 pixel frame.
  SetActiveWindow(top);
  // Hidden, it is still pictured as it would show.
  EXPECT_EQ(PixelOf(top, 60, 10), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(PixelOf(top, 100, 60), GetSysColor(COLOR_3DFACE));
  EXPECT_FALSE(orvex::CaptureWindowToPng(reinterpret_cast<HWND>(0x12345), L"/tmp/none.png"));
  // Has to follow the failed call directly, since other API calls may overwrite the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// ---- Input

// What mouse and key messages a window heard, with GetKeyState(VK_SHIFT) at each.
struct InputHeard {
  HWND hwnd;
  UINT message;
  LPARAM lParam;
  WPARAM wParam;
  bool shift;
};
std::vector<InputHeard> g_input;

// Records first and acts afterwards, so the WM_CAPTURECHANGED that ReleaseCapture sends comes
// after WM_LBUTTONUP in the log. Passing everything on to the default handling matters too: that
// is what turns a right button release into WM_CONTEXTMENU and hands it to the parent.
LRESULT CALLBACK InputProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Ranges include both ends. WM_MOUSELEAVE lies outside the mouse range and is named separately.
  if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
      (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) ||
      (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_MOUSELEAVE ||
      message == WM_CAPTURECHANGED || message == WM_SETFOCUS || message == WM_KILLFOCUS ||
      message == WM_CONTEXTMENU)
    g_input.push_back({hwnd, message, lParam, wParam, (GetKeyState(VK_SHIFT) & 0x8000) != 0});
  if (message == WM_LBUTTONDOWN && GetPropW(hwnd, L"Capture") != nullptr) SetCapture(hwnd);
  // Releases only this window's own capture, so a click on a window without the Capture property
  // leaves another's alone.
  if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Windows from MakeInput write to g_input, whereas windows from Make still write to g_heard.
class InputTest : public PaintTest {
 protected:
  static void SetUpTestSuite() {
    // The static function here hides the one in the base class, so the painting classes are
    // registered only if it is called by name.
    PaintTest::SetUpTestSuite();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &InputProc;
    wc.lpszClassName = L"OrvexInputTestWindow";
    RegisterClassExW(&wc);
  }
  void SetUp() override {
    PaintTest::SetUp();
    g_input.clear();
  }
  HWND MakeInput(DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    return Make(style, x, y, w, h, parent, 0, L"OrvexInputTestWindow");
  }
  // Both ends of the range count, and so does whatever number lies between them. Inside this
  // fixture the name hides the struct Heard.
  static std::vector<UINT> Heard(HWND hwnd, UINT first, UINT last) {
    std::vector<UINT> out;
    for (const InputHeard& heard : g_input)
      if (heard.hwnd == hwnd && heard.message >= first && heard.message <= last)
        out.push_back(heard.message);
    return out;
  }
};

TEST_F(InputTest, ClicksGoToTheDeepestEnabledChildAndActivate) {
  HWND top = MakeInput(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND child = MakeInput(WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top);
  HWND inner = MakeInput(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, child);
  Pump();
  // The inner window's client area starts at 100 + 10 + 10 = 120 in both directions, so this is
  // 125,126 on the screen, and the click must come back as 5,6.
  const POINT point = orvex::input::OnWindow(inner, 5, 6);
  orvex::input::Click(point);
  Pump();
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(Heard(inner, WM_LBUTTONDOWN, WM_LBUTTONUP),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_TRUE(Heard(child, WM_LBUTTONDOWN, WM_LBUTTONUP).empty());
  EXPECT_EQ(GET_X_LPARAM(g_input.back().lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(g_input.back().lParam), 6);
  EXPECT_EQ(WindowFromPoint(point), inner);
  // A disabled child lets its parent have the point.
  EnableWindow(inner, FALSE);
  EXPECT_EQ(WindowFromPoint(point), child);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
  // On the frame, the non-client message with the hit-test code.
  SetWindowLongPtrW(top, GWL_STYLE, GetWindowLongPtrW(top, GWL_STYLE) | WS_CAPTION);
  // SWP_FRAMECHANGED makes the window work out its frame again; a changed style alone doesn't move
  // the client area. The other flags keep place, size and order.
  SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  g_input.clear();
  // Ten rows below the window's top, which is within the caption: after an edge of 3 it takes up
  // the next 19 rows.
  orvex::input::Click(POINT{150, 110});
  Pump();
  ASSERT_FALSE(g_input.empty());
  EXPECT_EQ(g_input.back().message, WM_NCLBUTTONUP);
  EXPECT_EQ(static_cast<LRESULT>(g_input.back().wParam), HTCAPTION);
}

TEST_F(InputTest, ARightButtonReleaseAsksForTheContextMenuUpTheParents) {
  HWND top = MakeInput(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND child = MakeInput(WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top);
  Pump();
  const POINT point = orvex::input::OnWindow(child, 5, 6);
  orvex::input::Click(point, orvex::input::MouseButton::Right);
  Pump();
  EXPECT_EQ(Heard(child, WM_RBUTTONDOWN, WM_RBUTTONUP),
            (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
  EXPECT_EQ(Heard(child, WM_CONTEXTMENU, WM_CONTEXTMENU).size(), 1u);
  // The parent hears it from the child's default handling, with the same
  // arguments: the window clicked and the point on the screen.
  ASSERT_EQ(Heard(top, WM_CONTEXTMENU, WM_CONTEXTMENU).size(), 1u);
  // The child logs the message before its default handling passes it on, so the parent's entry is
  // the last one. Its point is in screen coordinates, unlike that of the button messages.
  const InputHeard& heard = g_input.back();
  EXPECT_EQ(heard.hwnd, top);
  EXPECT_EQ(reinterpret_cast<HWND>(heard.wParam), child);
  EXPECT_EQ(GET_X_LPARAM(heard.lParam), point.x);
  EXPECT_EQ(GET_Y_LPARAM(heard.lParam), point.y);
}

TEST_F(InputTest, ADragWithCaptureHearsMovesOutsideTheWindow) {
  HWND top = MakeInput(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND child = MakeInput(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  SetPropW(child, L"Capture", reinterpret_cast<HANDLE>(1));
  Pump();
  orvex::input::Drag(orvex::input::OnWindow(child, 5, 5), POINT{200, 220});
  Pump();
  // One move to the starting point comes before the press, and four more lead to the end before
  // the release.
  EXPECT_EQ(Heard(child, WM_MOUSEMOVE, WM_MOUSELAST),
            (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE,
                               WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONUP}));
  // The last move, far outside, in the child's client coordinates.
  const InputHeard& last = g_input[g_input.size() - 3];
  // The log ends with this move, the release and then WM_CAPTURECHANGED, hence the third entry
  // from the end.
  EXPECT_EQ(last.message, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(last.lParam), 200 - 10);
  EXPECT_EQ(GET_Y_LPARAM(last.lParam), 220 - 10);
  EXPECT_EQ(last.wParam & MK_LBUTTON, MK_LBUTTON);
  // The drag ends over the top window, so without capture it would have heard moves of its own.
  EXPECT_EQ(Heard(top, WM_MOUSEMOVE, WM_MOUSELAST), std::vector<UINT>{});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Heard(child, WM_CAPTURECHANGED, WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(InputTest, TheWheelAndKeysGoToTheFocusWindowWithTheirKeyState) {
  HWND top = MakeInput(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND a = MakeInput(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
  HWND b = MakeInput(WS_CHILD | WS_VISIBLE, 100, 100, 50, 50, top);
  SetFocus(b);
  EXPECT_EQ(GetActiveWindow(), top);
  // Puts the pointer over a while b has the focus, so the two possible targets of the wheel can be
  // told apart.
  orvex::input::MoveMouse(orvex::input::CentreOf(a));
  orvex::input::TurnWheel(-WHEEL_DELTA);
  orvex::input::TypeText(L"aB");
  // The keys are already up here although no message has been taken: the asynchronous state
  // follows the input as it is sent.
  EXPECT_NE(GetAsyncKeyState('B') & 0x8000, 0x8000);
  Pump();
  EXPECT_EQ(Heard(b, WM_MOUSEWHEEL, WM_MOUSEWHEEL).size(), 1u);
  EXPECT_EQ(Heard(a, WM_MOUSEWHEEL, WM_MOUSEWHEEL).size(), 0u);
  std::wstring typed;
  std::vector<bool> shiftAtChar;
  for (const InputHeard& heard : g_input) {
    if (heard.hwnd == b && heard.message == WM_MOUSEWHEEL) {
      EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(heard.wParam), -WHEEL_DELTA);
    }
    if (heard.hwnd == b && heard.message == WM_CHAR) {
      typed += static_cast<wchar_t>(heard.wParam);
      shiftAtChar.push_back(heard.shift);
    }
  }
  EXPECT_EQ(typed, L"aB");
  // GetKeyState follows the events as they are taken, not as they were sent.
  EXPECT_EQ(shiftAtChar, (std::vector<bool>{false, true}));
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  // Focus moves with its messages.
  g_input.clear();
  // The focus messages are sent and not posted, so they are in the log without a Pump.
  SetFocus(a);
  EXPECT_EQ(Heard(b, WM_KILLFOCUS, WM_KILLFOCUS).size(), 1u);
  EXPECT_EQ(Heard(a, WM_SETFOCUS, WM_SETFOCUS).size(), 1u);
}

TEST_F(InputTest, WithCtrlHeldLettersGiveControlCodesAndSpaceASpace) {
  HWND top = MakeInput(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(top);
  orvex::input::TypeKey('A', false, true);
  orvex::input::TypeKey(VK_SPACE, false, true);
  orvex::input::TypeKey('1', false, true);
  Pump();
  std::wstring typed;
  for (const InputHeard& heard : g_input)
    if (heard.hwnd == top && heard.message == WM_CHAR) typed += static_cast<wchar_t>(heard.wParam);
  // Three keys give two characters: A becomes code 1, the first letter's control code, the space
  // stays a space, and the digit gives no WM_CHAR.
  EXPECT_EQ(typed, (std::wstring{L'\x01', L' '}));
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndTheTime) {
  HWND top = MakeInput(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND plain = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  Pump();
  orvex::input::DoubleClick(POINT{50, 50});
  Pump();
  EXPECT_EQ(Heard(top, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  g_heard.clear();
  orvex::input::DoubleClick(POINT{250, 50});
  Pump();
  EXPECT_EQ(Count(plain, WM_LBUTTONDBLCLK), 0);
}

TEST_F(InputTest, LeavingATrackedWindowPostsMouseLeave) {
  HWND top = MakeInput(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  orvex::input::MoveMouse(POINT{50, 50});
  // One request covers one leave. The move to 60,60 stays inside, the first move to 500,500 uses
  // the request up, and the second exit finds no tracking left.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, top, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&track));
  orvex::input::MoveMouse(POINT{60, 60});
  orvex::input::MoveMouse(POINT{500, 500});
  orvex::input::MoveMouse(POINT{50, 50});
  orvex::input::MoveMouse(POINT{500, 500});
  Pump();
  // Once: tracking ends with the leave.
  EXPECT_EQ(Heard(top, WM_MOUSELEAVE, WM_MOUSELEAVE).size(), 1u);
}

// ---- Monitors

TEST(Monitors, TheVirtualScreenDecidesWhereWindowsAre) {
  MONITORINFOEXW info{};
  // The size tells GetMonitorInfoW which structure it was given; the larger one also receives the
  // device name.
  info.cbSize = sizeof info;
  // The point is off the screen, so the nearest monitor is returned here, while
  // MONITOR_DEFAULTTONULL gives null further down.
  HMONITOR primary = MonitorFromPoint(POINT{-100, -100}, MONITOR_DEFAULTTONEAREST);
  ASSERT_TRUE(GetMonitorInfoW(primary, &info));
  EXPECT_EQ(info.rcMonitor.right, 1920);
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_STREQ(info.szDevice, L"\\\\.\\DISPLAY1");
  EXPECT_EQ(MonitorFromPoint(POINT{-100, -100}, MONITOR_DEFAULTTONULL), nullptr);

  orvex::SetVirtualScreen({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  // 120 columns lie on the first monitor and 280 on the second, and the larger share decides.
  RECT mostlyRight{1800, 10, 2200, 100};
  HMONITOR second = MonitorFromRect(&mostlyRight, MONITOR_DEFAULTTONULL);
  MONITORINFO small{};
  small.cbSize = sizeof small;
  ASSERT_TRUE(GetMonitorInfoW(second, &small));
  EXPECT_EQ(small.rcMonitor.left, 1920);
  EXPECT_EQ(small.dwFlags, 0u);
  int seen = 0;
  RECT clip{1900, 0, 1950, 10};
  // The callback gets the part of each monitor inside clip: 1900 to 1920 on the first and 1920 to
  // 1950 on the second, 20 + 30 = 50.
  EnumDisplayMonitors(
      nullptr, &clip,
      [](HMONITOR, HDC, LPRECT part, LPARAM data) -> BOOL {
        *reinterpret_cast<int*>(data) += part->right - part->left;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, 50);
  // An empty list brings back the single monitor. The layout outlives this test and no fixture
  // restores it, so leaving this out would change the screen for tests that run later.
  orvex::SetVirtualScreen({});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
}

}  // namespace
