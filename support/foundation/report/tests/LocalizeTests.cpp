/*
 * Checks the replacement of "[number]" placeholders by texts of a string table, first in plain
 * strings, then in windows, text files and menus. Each test builds its own MemoryTable, so a text
 * replaced in one does not reach another. The later tests rely on the placeholder rules the first
 * one sets out and mainly check what surrounds the text: child windows, line ends, menu states and
 * handles.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ScopedTempFolder.h"
#include "mfc/CMenu.h"
#include "report/ZVKLocalize.h"

namespace {

// A language table whose texts come from the test, not from a file.
class MemoryTable : public CZVKUnicodeStringTable {
 public:
  MemoryTable() : CZVKUnicodeStringTable(L"", 100000, 0) {}
  // The tests do not call this themselves: the base class does so after construction, since a
  // virtual call from its constructor would not reach this override.
  bool Load(const wchar_t*) override {
    // With a text stored under 0, "[ab]" and "[]" show that a failed number is not taken for 0:
    // they stay as they are instead of becoming "zero".
    StoreString(0, L"zero");
    StoreString(12600, L"Marlo System Report");
    StoreString(12601, L"OK");
    StoreString(7, L"seven");
    return true;
  }
};

TEST(Localize, PlaceholdersInTexts) {
  // The first placeholder fixes the text to look for, and each copy of that same text is replaced.
  // In "] before [7]" the closing bracket is searched for after the opening one, so the stray one
  // in front does no harm.
  const struct {
    const wchar_t* text;
    const wchar_t* localized;
  } cases[] = {
      {L"[12600]", L"Marlo System Report"},
      {L"Press [12601] now", L"Press OK now"},
      {L"[12601] and [12601]", L"OK and OK"},   // every occurrence
      {L"[7] then [12601]", L"seven then [12601]"},  // only the first placeholder counts
      {L"[0]", L"zero"},
      {L"[000]", L"zero"},
      {L"[007]", L"seven"},
      {L"[7x]", L"seven"},  // leading digits
      {L"[ab]", L"[ab]"},
      {L"[]", L"[]"},
      {L"[-0]", L"[-0]"},
      {L"no placeholder", L"no placeholder"},
      {L"open [12600", L"open [12600"},
      {L"] before [7]", L"] before seven"},
      {L"[99]", L"??? [99]"},  // the table's missing-text form
  };
  MemoryTable table;
  for (const auto& c : cases) {
    CZVKString text(c.text);
    ZVKLocalizeText(table, text);
    EXPECT_STREQ(text.AsWide(), c.localized) << c.text;
  }
  CString out;
  EXPECT_TRUE(table.GetStringCString(12601, out));
  EXPECT_STREQ(out.GetString(), L"OK");
  EXPECT_FALSE(table.GetStringCString(5, out));
  EXPECT_STREQ(out.GetString(), L"??? [5]");
  table.StoreString(12601, L"Okay");  // in place of the old text
  EXPECT_TRUE(table.GetStringCString(12601, out));
  EXPECT_STREQ(out.GetString(), L"Okay");
}

TEST(Localize, WindowsAndTheirChildren) {
  MemoryTable table;
  HWND dialog = CreateWindowExW(0, L"Static", L"[12600]", WS_POPUP, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  HWND ok = CreateWindowExW(0, L"Button", L"[12601]", WS_CHILD, 0, 0, 50, 20, dialog, nullptr,
                            nullptr, nullptr);
  HWND plain = CreateWindowExW(0, L"Static", L"as it is", WS_CHILD, 0, 30, 50, 20, dialog, nullptr,
                               nullptr, nullptr);
  // One call on the parent must reach the children too.
  EXPECT_TRUE(ZVKLocalizeWindow(table, dialog));
  wchar_t text[64];
  GetWindowTextW(dialog, text, 64);
  EXPECT_STREQ(text, L"Marlo System Report");
  GetWindowTextW(ok, text, 64);
  EXPECT_STREQ(text, L"OK");
  GetWindowTextW(plain, text, 64);
  EXPECT_STREQ(text, L"as it is");
  EXPECT_FALSE(ZVKLocalizeWindow(table, nullptr));
  // Destroying the parent destroys both child windows with it.
  DestroyWindow(dialog);
}

TEST(Localize, TextFiles) {
  orvex::testing::ScopedTempFolder folder;
  const std::wstring path = folder.Wide("notes.txt");
  // A lone LF is dropped, a line ends at CR LF, bytes after the last CR LF are lost.
  orvex::testing::WriteFileBytes(path, "Title [12600]\r\nline\nnext\r\n[7] Fl\xC3\xBCgel\r\ntail");
  MemoryTable table;
  ASSERT_TRUE(ZVKLocalizeTextFile(table, path.c_str()));
  // The result goes to the source path with "c" appended. "line\nnext" joins to "linenext", "tail"
  // has no CR LF and is lost, and the two UTF-8 bytes in the last line come through unchanged.
  EXPECT_EQ(orvex::testing::ReadFileBytes(path + L"c"),
            "Title Marlo System Report\r\nlinenext\r\nseven Fl\xC3\xBCgel\r\n");
  EXPECT_FALSE(ZVKLocalizeTextFile(table, folder.Wide("missing.txt").c_str()));
  // Refused at once, not waited on for a writer; nothing is written for it.
  ASSERT_EQ(0, ::mkfifo((folder.Path() / "fifo.txt").c_str(), 0600));
  // A blocking open would hang the test run here, as nothing ever opens the pipe for writing.
  EXPECT_FALSE(ZVKLocalizeTextFile(table, folder.Wide("fifo.txt").c_str()));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "fifo.txtc"));
}

TEST(Localize, MenusAndTheirSubMenus) {
  MemoryTable table;
  HMENU menu = CreateMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING | MF_CHECKED, 31, L"[7] inside");
  AppendMenuW(sub, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 30, L"[12601]");
  // MF_POPUP hands sub over to menu, so the single DestroyMenu at the end frees both.
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"&[12600]");
  AppendMenuW(menu, MF_STRING, 32, L"plain");
  CMenu wrapper;
  wrapper.Attach(menu);
  EXPECT_TRUE(ZVKLocalizeMenu(table, &wrapper));
  // Detached because the CMenu destructor destroys a menu it still holds, and the test goes on
  // using this one and destroys it itself.
  wrapper.Detach();
  wchar_t text[64];
  const struct {
    HMENU menu;
    int position;
    const wchar_t* text;
  } cases[] = {{menu, 0, L"OK"}, {menu, 1, L"&Marlo System Report"}, {menu, 2, L"plain"},
               {sub, 0, L"seven inside"}};
  for (const auto& c : cases) {
    GetMenuStringW(c.menu, static_cast<UINT>(c.position), text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, c.text);
  }
  // Changing the text must leave the rest of an item alone: its command, its grayed or checked
  // state and its submenu handle.
  EXPECT_EQ(GetMenuItemID(menu, 0), 30u);
  EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(GetSubMenu(menu, 1), sub);
  EXPECT_EQ(GetMenuItemID(sub, 0), 31u);
  EXPECT_TRUE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(ZVKLocalizeMenuHandle(table, nullptr));
  DestroyMenu(menu);
}

}  // namespace
