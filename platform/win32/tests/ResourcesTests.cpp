/*
 * Checks the Win32 resource calls against two sets of resources: the program's own, reached
 * through a null module, and those of a test module which the tests that need it load and free
 * themselves. Raw lookups come first, then strings, menus, icons, cursors and bitmaps, compared by
 * text, item state or single pixels. Further tests load pictures from files and draw loaded ones
 * with GDI. The tests share small helpers but no variables, so they can run in any order.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <ScopedTempFolder.h>

#include <fstream>

#include <cstring>
#include <string>

// The test program's resources: tests/resources/Test.orc.

namespace {

// The caller owns the reference and gives it back with FreeLibrary once nothing from the module is
// in use. A failed load comes back as null, which the tests assert on first.
HMODULE LoadTestModule() {
  const std::string path = WIN32_TEST_MODULE_PATH;
  // Each char is widened on its own, with no code page conversion, so the path has to be plain
  // ASCII.
  return LoadLibraryW(std::wstring(path.begin(), path.end()).c_str());
}

// The returned length sets the size of the result, so a missing string (length 0) gives an empty
// one and the unfilled buffer is not read. Text beyond 63 characters would be cut, as the
// terminator takes the last place.
std::wstring String(HINSTANCE module, UINT id) {
  wchar_t buffer[64];
  const int length = LoadStringW(module, id, buffer, 64);
  return std::wstring(buffer, length);
}

TEST(Resources, FindResourceFindsTheProgramsDialogInItsCompiledTemplate) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(100), RT_DIALOG);
  ASSERT_NE(nullptr, found);
  // The pointer leads straight into the loaded program's data, so there is nothing to free.
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(nullptr, bytes);
  // An extended template: version 1, signature 0xFFFF, then help id, extended
  // style, style and the number of controls.
  DWORD style = 0;
  WORD count = 0;
  // The fields are packed without regard to C++ types, hence memcpy at fixed offsets: version 2 +
  // signature 2 + help id 4 + extended style 4 puts the style at 12, and its 4 bytes put the
  // control count at 16.
  std::memcpy(&style, bytes + 12, 4);
  std::memcpy(&count, bytes + 16, 2);
  EXPECT_EQ(1, bytes[0]);
  EXPECT_EQ(0xFF, bytes[2]);
  EXPECT_EQ(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, style);
  EXPECT_EQ(11, count);
  EXPECT_GT(SizeofResource(nullptr, found), 200u);
  // A name of the form "#100" stands for the integer id 100, so both spellings must reach the same
  // resource.
  EXPECT_EQ(found, FindResourceW(nullptr, L"#100", RT_DIALOG));
}

// The error tells a missing name from a missing type: 999 fails within the dialogs that exist,
// while the program has no menus for 100 to be sought in. "#12x" is not a whole decimal number,
// and it is reported as a name that was not found.
TEST(Resources, MissingResourcesNameTheirFault) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    LONG error;
  } cases[] = {
      {MAKEINTRESOURCEW(999), RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(100), RT_MENU, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {L"NAMED", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
      {L"#12x", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Neighbouring cases expect the same code, so without the reset an error left by the case
    // before could pass for this one's.
    SetLastError(0);
    EXPECT_EQ(nullptr, FindResourceW(nullptr, c.name, c.type));
    EXPECT_EQ(c.error, GetLastError());
  }
}

TEST(Resources, StringsComeFromTheirModule) {
  EXPECT_EQ(L"First", String(nullptr, 1));
  EXPECT_EQ(L"Seventeen\twith tab", String(nullptr, 17));
  EXPECT_EQ(L"Fl\u00fcgel \"quoted\"", String(nullptr, 6200));

  HMODULE module = LoadTestModule();
  ASSERT_NE(nullptr, module);
  EXPECT_EQ(L"Module's first", String(module, 1));
  // Both modules have a string 1. Asking the program again after the module shows that loading the
  // module did not replace or hide the program's strings.
  EXPECT_EQ(L"First", String(nullptr, 1));
  FreeLibrary(module);
}

// Looks items up by position because an item that opens a sub-menu has no command id to go by. The
// zeroed buffer makes a failed call read as empty text.
std::wstring MenuText(HMENU menu, UINT position) {
  wchar_t text[64] = {};
  GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
  return text;
}

// The module's menu template becomes a menu of the menu functions, sub-menus,
// separators and item states included.
TEST(Resources, LoadMenuMakesTheTemplatesMenu) {
  HMODULE module = LoadTestModule();
  ASSERT_NE(nullptr, module);
  HMENU bar = LoadMenuW(module, MAKEINTRESOURCEW(400));
  ASSERT_NE(nullptr, bar);
  ASSERT_EQ(2, GetMenuItemCount(bar));
  EXPECT_EQ(L"&File", MenuText(bar, 0));
  EXPECT_EQ(403u, GetMenuItemID(bar, 1));
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(4, GetMenuItemCount(file));
  EXPECT_EQ(L"&Open\tCtrl+O", MenuText(file, 0));
  EXPECT_EQ(401u, GetMenuItemID(file, 0));
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  // Item 402 lies in the File menu, yet it is asked for on the bar: a search by command goes down
  // into sub-menus, a search by position does not.
  EXPECT_TRUE(GetMenuState(bar, 402, MF_BYCOMMAND) & MF_GRAYED) << "found through the sub-menu";
  HMENU recent = GetSubMenu(file, 3);
  ASSERT_NE(nullptr, recent);
  EXPECT_EQ(L"Fl\u00fcgel", MenuText(recent, 0));
  EXPECT_TRUE(GetMenuState(recent, 411, MF_BYCOMMAND) & MF_CHECKED);
  // Each load is a menu of its own.
  HMENU again = LoadMenuW(module, MAKEINTRESOURCEW(400));
  EXPECT_NE(bar, again);
  EXPECT_TRUE(DestroyMenu(again));
  // Destroying the second copy must leave the first one's sub-menus alive, which proves that the
  // two loads share no handles.
  EXPECT_TRUE(IsMenu(file));
  EXPECT_TRUE(DestroyMenu(bar));
  // This menu is two levels below the bar, so its end shows that destruction goes all the way
  // down. From here the handles file and recent are dead too.
  EXPECT_FALSE(IsMenu(recent)) << "sub-menus go with their menu";

  SetLastError(0);
  EXPECT_EQ(nullptr, LoadMenuW(module, MAKEINTRESOURCEW(499)));
  EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, LoadMenuW(nullptr, MAKEINTRESOURCEW(400))) << "not the program's";
  FreeLibrary(module);
}

TEST(Resources, LoadStringTruncatesOrHandsOutTheStringItself) {
  // Filled with x so that the terminator can be seen to be written: "First" in 4 places becomes
  // "Fir" plus a null, and the result 3 leaves the null out.
  wchar_t small[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(3, LoadStringW(nullptr, 1, small, 4));
  EXPECT_STREQ(L"Fir", small);

  const wchar_t* itself = nullptr;
  // With a size of 0 the buffer argument is taken as the address of a pointer, which receives the
  // place of the string in the resource itself.
  EXPECT_EQ(5, LoadStringW(nullptr, 1, reinterpret_cast<LPWSTR>(&itself), 0));
  ASSERT_NE(nullptr, itself);
  // Resource strings carry a length rather than a terminator, so the returned 5 has to bound the
  // copy.
  EXPECT_EQ(L"First", std::wstring(itself, 5));

  // A missing string, in a block that exists and in one that does not.
  for (UINT id : {2u, 40u}) {
    // Strings are stored in blocks of 16 ids: 2 shares the block of ids 0 to 15 with string 1,
    // while 40 belongs to the block of 32 to 47. The leading x shows that a failed load still
    // empties the buffer.
    wchar_t buffer[8] = {L'x'};
    SetLastError(0);
    EXPECT_EQ(0, LoadStringW(nullptr, id, buffer, 8)) << id;
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(ERROR_RESOURCE_NAME_NOT_FOUND, GetLastError());
  }
}

// The pixel at (x, y) as 0xAARRGGBB, premultiplied.
std::uint32_t Pixel(const orvex::IconPicture& picture, int x, int y) {
  // Rows lie one after another without padding, top row first: in a picture 16 wide, (12, 3) is
  // element 3 * 16 + 12 = 60. The caller keeps x and y inside the picture.
  return picture.pixels[y * picture.width + x];
}

TEST(Resources, IconsAndCursorsCarryTheirPictureAndHotSpot) {
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(300));
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(icon, LoadIconW(nullptr, MAKEINTRESOURCEW(300)));  // shared
  orvex::IconPicture picture;
  ASSERT_TRUE(orvex::GetIconPicture(icon, &picture));
  EXPECT_EQ(16, picture.width);
  EXPECT_EQ(16, picture.height);
  EXPECT_EQ(0xFFFF0000u, Pixel(picture, 0, 0));
  // Premultiplied colours shrink with alpha, so a fully transparent pixel is zero in its colour
  // parts as well.
  EXPECT_EQ(0x00000000u, Pixel(picture, 12, 3));
  EXPECT_EQ(0xFF0000FFu, Pixel(picture, 15, 15));

  HCURSOR cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(301));
  ASSERT_TRUE(orvex::GetIconPicture(cursor, &picture));
  EXPECT_EQ(3, picture.hotSpot.x);
  EXPECT_EQ(5, picture.hotSpot.y);

  // Stock pictures, and a scaled copy that is the caller's to destroy.
  for (LPCWSTR id : {IDC_ARROW, IDC_IBEAM, IDC_SIZEWE, IDC_HAND})
    EXPECT_TRUE(orvex::GetIconPicture(LoadCursorW(nullptr, id), &picture));
  // Stands after the loop and so measures the last cursor loaded, IDC_HAND.
  EXPECT_EQ(32, picture.width);
  EXPECT_TRUE(orvex::GetIconPicture(LoadIconW(nullptr, IDI_APPLICATION), &picture));
  auto scaled = static_cast<HICON>(
      LoadImageW(nullptr, MAKEINTRESOURCEW(300), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  ASSERT_TRUE(orvex::GetIconPicture(scaled, &picture));
  EXPECT_EQ(32, picture.width);
  // Doubling 16 to 32 puts the source's blue corner (15, 15) at (31, 31).
  EXPECT_EQ(0xFF0000FFu, Pixel(picture, 31, 31));
  EXPECT_TRUE(DestroyCursor(scaled));
  // A copy made without LR_SHARED really goes when destroyed, unlike the shared icon below, for
  // which the call succeeds but changes nothing.
  EXPECT_FALSE(orvex::GetIconPicture(scaled, &picture));
  EXPECT_TRUE(DestroyCursor(icon));  // shared: stays
  EXPECT_TRUE(orvex::GetIconPicture(icon, &picture));
}

// LR_SHARED hands out one icon per resource, size and picture flags, and
// DestroyIcon leaves it alive; without the flag every call is a new icon.
TEST(Resources, LoadImageSharesIconsAskedForWithLrShared) {
  auto load = [](int size, UINT flags) {
    return static_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(300), IMAGE_ICON, size, size, flags));
  };
  HICON shared = load(16, LR_SHARED);
  ASSERT_NE(nullptr, shared);
  EXPECT_EQ(shared, load(16, LR_SHARED));
  // Size and flags are part of what identifies a shared icon, so a change in either gives another
  // handle.
  EXPECT_NE(shared, load(32, LR_SHARED));
  EXPECT_NE(shared, load(16, LR_SHARED | LR_LOADMAP3DCOLORS));
  HICON own = load(16, 0);
  EXPECT_NE(shared, own);
  HICON another = load(16, 0);
  EXPECT_NE(own, another);
  EXPECT_TRUE(DestroyIcon(another));
  orvex::IconPicture picture;
  EXPECT_TRUE(DestroyIcon(shared));
  EXPECT_TRUE(orvex::GetIconPicture(shared, &picture));
  EXPECT_EQ(16, picture.width);
  EXPECT_TRUE(DestroyIcon(own));
  EXPECT_FALSE(orvex::GetIconPicture(own, &picture));
}

TEST(Resources, LoadImageReadsPngAndBmpFiles) {
  const std::string folder = WIN32_TEST_RESOURCES;
  const std::wstring png = std::wstring(folder.begin(), folder.end()) + L"/Mark.png";
  // With LR_LOADFROMFILE the name is a path, and a size of 0 by 0 without LR_DEFAULTSIZE keeps the
  // picture's own size.
  auto icon = static_cast<HICON>(LoadImageW(nullptr, png.c_str(), IMAGE_ICON, 0, 0,
                                            LR_LOADFROMFILE));
  orvex::IconPicture picture;
  ASSERT_TRUE(orvex::GetIconPicture(icon, &picture));
  EXPECT_EQ(0xFFFF0000u, Pixel(picture, 1, 1));
  DestroyCursor(icon);

  const std::wstring bmp = std::wstring(folder.begin(), folder.end()) + L"/Strip.bmp";
  icon = static_cast<HICON>(LoadImageW(nullptr, bmp.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_TRUE(orvex::GetIconPicture(icon, &picture));
  EXPECT_EQ(4, picture.width);
  EXPECT_EQ(0xFF00FF00u, Pixel(picture, 0, 0));  // the top row of a bottom-up file
  EXPECT_EQ(0xFFFFFFFFu, Pixel(picture, 3, 1));
  DestroyCursor(icon);

  SetLastError(0);
  EXPECT_EQ(nullptr, LoadImageW(nullptr, L"/no/such/file.png", IMAGE_ICON, 0, 0,
                                LR_LOADFROMFILE));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

}  // namespace

namespace {

TEST(Resources, LoadedBitmapsAndIconsDrawWithGdi) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP strip = LoadBitmapW(nullptr, MAKEINTRESOURCEW(302));
  ASSERT_NE(nullptr, strip);
  HGDIOBJ old = SelectObject(dc, strip);
  EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 0, 0));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 3, 1));
  // The bitmap has to leave the device context before it is deleted, since GDI does not delete one
  // that is still selected.
  SelectObject(dc, old);
  DeleteObject(strip);

  // The icon over white: its red half, and white where it is transparent.
  HBITMAP canvas = CreateBitmap(20, 20, 1, 32, nullptr);
  old = SelectObject(dc, canvas);
  RECT all{0, 0, 20, 20};
  // A bitmap created without bits has undefined contents, and the transparent part of the icon
  // lets the background show, so the white has to be laid down first.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(DrawIconEx(dc, 2, 2, LoadIconW(nullptr, MAKEINTRESOURCEW(300)), 0, 0, 0, nullptr,
                         DI_NORMAL));
  // The icon starts at (2, 2), so these points are its pixels (1, 1), (12, 3) and (15, 15): red,
  // transparent and blue.
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 3, 3));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 14, 5));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 17, 17));
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
}

}  // namespace

namespace {

// A 24-bit BMP of three pixels in the classic greys.
void WriteGreys(const std::string& path) {
  const unsigned char greys[3] = {128, 192, 223};
  // 14 bytes of file header, 40 of info header and one row. Three pixels take 9 bytes, padded to
  // 12 because BMP rows end on a multiple of 4. Fields not set below stay zero, which also means
  // no compression.
  unsigned char file[14 + 40 + 12] = {'B', 'M'};
  // Copies in the machine's byte order, which matches the format on little-endian machines.
  auto put32 = [&](int at, std::uint32_t value) { std::memcpy(&file[at], &value, 4); };
  put32(2, sizeof file);
  put32(10, 14 + 40);
  put32(14, 40);
  put32(18, 3);  // width
  put32(22, 1);  // height
  file[26] = 1;  // planes
  file[28] = 24;  // bits per pixel
  // Pixels start at 54, 57 and 60. Blue, green and red are equal in a grey, so their order does
  // not matter.
  for (int i = 0; i < 3; ++i) std::memset(&file[54 + 3 * i], greys[i], 3);
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
}

TEST(Resources, ThreeDColourMappingGivesTheGreysTheSystemColours) {
  orvex::testing::ScopedTempFolder folder;
  const std::string path = (folder.Path() / "greys.bmp").string();
  WriteGreys(path);
  const std::wstring wide(path.begin(), path.end());
  HDC dc = CreateCompatibleDC(nullptr);
  // The plain pass shows that the greys arrive unchanged without the flag; the mapped pass then
  // expects shadow, face and light colours for 128, 192 and 223.
  for (const bool mapped : {false, true}) {
    const UINT flags = LR_LOADFROMFILE | (mapped ? LR_LOADMAP3DCOLORS : 0);
    auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, flags));
    ASSERT_NE(nullptr, bitmap);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(mapped ? GetSysColor(COLOR_3DSHADOW) : RGB(128, 128, 128), GetPixel(dc, 0, 0));
    EXPECT_EQ(mapped ? GetSysColor(COLOR_3DFACE) : RGB(192, 192, 192), GetPixel(dc, 1, 0));
    EXPECT_EQ(mapped ? GetSysColor(COLOR_3DLIGHT) : RGB(223, 223, 223), GetPixel(dc, 2, 0));
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
}

}  // namespace
