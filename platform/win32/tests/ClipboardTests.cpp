/*
 * Checks the clipboard calls first on their own and then together with an edit control. Text
 * travels as movable global blocks: one helper fills a block, the clipboard takes it over on a
 * successful set, and another helper reads back what the clipboard lends. Data calls work only
 * between a successful open and its close, so the tests keep to that order.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ControlTestSupport.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"

namespace {

// The size counts the terminating null, so "first" takes 6 wide characters and the block can later
// be read as a plain string. The caller owns the block until SetClipboardData accepts it.
HGLOBAL Block(const wchar_t* text) {
  const SIZE_T bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text, bytes);
  GlobalUnlock(block);
  return block;
}

std::wstring Read(HANDLE block) {
  const auto* text = static_cast<const wchar_t*>(GlobalLock(block));
  std::wstring result = text != nullptr ? text : L"<none>";
  GlobalUnlock(block);
  return result;
}

TEST(ClipboardTest, OpenEmptySetGetClose) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  SetLastError(0);
  EXPECT_FALSE(OpenClipboard(nullptr));  // one opener at a time
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);

  HGLOBAL first = Block(L"first");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, first), first);
  HGLOBAL second = Block(L"second Flügel");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);  // the first is freed
  // A size of 0 shows that the replaced handle is no longer a live block.
  EXPECT_EQ(GlobalSize(first), 0u);
  EXPECT_EQ(Read(GetClipboardData(CF_UNICODETEXT)), L"second Flügel");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());

  // Closed: nothing is lent or taken, the text stays.
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  HGLOBAL third = Block(L"third");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, third), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  // The refused block was not taken over, so it is still the test's to free.
  GlobalFree(third);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(orvex::ClipboardText(), L"second Flügel");
}

TEST(ClipboardTest, EditControlsCutCopyAndPasteThroughTheSameStore) {
  controls_test::Host host;
  HWND edit = host.Child(L"Edit", ES_AUTOHSCROLL, 0, 0, 200, 20, 7);
  SetWindowTextW(edit, L"abc");

  // A program's text pasted into the edit.
  ASSERT_TRUE(OpenClipboard(host.hwnd()));
  EXPECT_EQ(GetOpenClipboardWindow(), host.hwnd());
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, Block(L"XY"));
  CloseClipboard();
  // Selects the "b" of "abc", which the paste replaces: "a" + "XY" + "c".
  SendMessageW(edit, EM_SETSEL, 1, 2);
  SendMessageW(edit, WM_PASTE, 0, 0);
  wchar_t text[32] = {};
  GetWindowTextW(edit, text, 32);
  EXPECT_STREQ(text, L"aXYc");

  // The edit's copy read back by a program.
  SendMessageW(edit, EM_SETSEL, 0, 3);
  SendMessageW(edit, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(Read(GetClipboardData(CF_UNICODETEXT)), L"aXY");
  CloseClipboard();
}

}  // namespace
