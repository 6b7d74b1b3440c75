#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win32/DroppedFiles.h"
#include "win32/InputEvents.h"

namespace {

// What a window heard of one drop: the names it read, the point and whether
// it fell outside the client area.
struct Drop {
  HWND window = nullptr;
  std::vector<std::wstring> names;
  POINT point{};
  BOOL nonClient = FALSE;
};

std::vector<Drop>& Drops() {
  static std::vector<Drop> drops;
  return drops;
}

// Reads the names the way a receiver does, then finishes the drop.
LRESULT CALLBACK Receiver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DROPFILES) return DefWindowProcW(hwnd, message, wParam, lParam);
  HDROP hDrop = reinterpret_cast<HDROP>(wParam);
  Drop drop;
  drop.window = hwnd;
  const UINT count = DragQueryFileW(hDrop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring name(DragQueryFileW(hDrop, i, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(hDrop, i, name.data(), static_cast<UINT>(name.size())));
    drop.names.push_back(name);
  }
  const auto* header = static_cast<const DROPFILES*>(GlobalLock(reinterpret_cast<HGLOBAL>(hDrop)));
  drop.point = header->pt;
  drop.nonClient = header->fNC;
  GlobalUnlock(reinterpret_cast<HGLOBAL>(hDrop));
  DragFinish(hDrop);
  Drops().push_back(drop);
  return 0;
}

void Pump() {
  for (int round = 0; round < 8; ++round)
    if (orvex::PumpPendingMessages() == 0) break;
}

// A top-level window at (200, 200), 300 x 200, with a child panel at
// (10, 10) of 100 x 50 client units.
class DroppedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Receiver;
    wc.lpszClassName = L"DropReceiver";
    RegisterClassExW(&wc);
    orvex::input::ResetInput();
    Drops().clear();
    top_ = CreateWindowExW(0, L"DropReceiver", L"Drops", WS_POPUP | WS_VISIBLE, 200, 200, 300,
                           200, nullptr, nullptr, nullptr, nullptr);
    panel_ = CreateWindowExW(0, L"DropReceiver", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, top_,
                             nullptr, nullptr, nullptr);
    Pump();
  }
  void TearDown() override {
    DestroyWindow(top_);
    orvex::input::ResetInput();
    Pump();
  }
  void DropOnPanel(const std::vector<std::wstring>& files) {
    orvex::input::DropFiles(orvex::input::OnWindow(panel_, 5, 6), files);
    Pump();
  }
  HWND top_ = nullptr;
  HWND panel_ = nullptr;
};

TEST_F(DroppedFiles, GoToTheNearestWindowThatAcceptsThem) {
  DropOnPanel({L"/tmp/a.avi"});
  EXPECT_TRUE(Drops().empty()) << "no window accepts files yet";

  DragAcceptFiles(top_, TRUE);
  EXPECT_NE(GetWindowLongPtrW(top_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  DropOnPanel({L"/tmp/a.avi", L"/tmp/b c.png"});
  ASSERT_EQ(Drops().size(), 1u);
  EXPECT_EQ(Drops()[0].window, top_);
  EXPECT_EQ(Drops()[0].names, (std::vector<std::wstring>{L"/tmp/a.avi", L"/tmp/b c.png"}));
  // The point is the accepting window's: the panel's (5, 6) is its (15, 16).
  EXPECT_EQ(Drops()[0].point.x, 15);
  EXPECT_EQ(Drops()[0].point.y, 16);
  EXPECT_FALSE(Drops()[0].nonClient);

  DragAcceptFiles(panel_, TRUE);
  DropOnPanel({L"/tmp/\u00e9t\u00e9.ogv"});
  ASSERT_EQ(Drops().size(), 2u);
  EXPECT_EQ(Drops()[1].window, panel_);
  EXPECT_EQ(Drops()[1].names, (std::vector<std::wstring>{L"/tmp/\u00e9t\u00e9.ogv"}));

  DragAcceptFiles(panel_, FALSE);
  DragAcceptFiles(top_, FALSE);
  EXPECT_EQ(GetWindowLongPtrW(top_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  DropOnPanel({L"/tmp/a.avi"});
  EXPECT_EQ(Drops().size(), 2u);
}

// A block made by hand, as another program hands one over: narrow (UTF-8)
// names, read back with the answers of DragQueryFileW.
HDROP NarrowBlock(const std::string& names) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() + 1);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  auto* header = reinterpret_cast<DROPFILES*>(bytes);
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  std::memcpy(bytes + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(block);
  return reinterpret_cast<HDROP>(block);
}

TEST(DragQueryFileW, CountsLengthsCutsAndRefuses) {
  static const char kNames[] = "/x/clip.avi\0/x/\xc3\xa9.png\0";
  HDROP hDrop = NarrowBlock(std::string(kNames, sizeof kNames));
  wchar_t buffer[16];
  std::wmemset(buffer, L'#', 16);
  struct Case {
    UINT index;
    wchar_t* buffer;
    UINT size;
    UINT answer;
    const wchar_t* copied;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, nullptr, 0, 2, nullptr},     // the count
      {0, nullptr, 0, 11, nullptr},              // the length without the end mark
      {1, nullptr, 0, 8, nullptr},               // "/x/é.png": the UTF-8 pair is one character
      {1, buffer, 16, 8, L"/x/\u00e9.png"},     // fits
      {0, buffer, 5, 4, L"/x/c"},                // cut to size - 1 and ended
      {0, buffer, 0, 11, nullptr},               // no room: the length
      {2, buffer, 16, 0, nullptr},               // beyond the last name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << ", size " << c.size);
    EXPECT_EQ(DragQueryFileW(hDrop, c.index, c.buffer, c.size), c.answer);
    if (c.copied != nullptr) {
      EXPECT_STREQ(buffer, c.copied);
    }
  }
  DragFinish(hDrop);
  // A finished block is gone: nothing is read from it.
  EXPECT_EQ(DragQueryFileW(hDrop, 0xFFFFFFFFu, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);
}

}  // namespace
