#pragma once

// Resources of a module: dialog templates, menus, string tables, icons,
// cursors and bitmaps.
//
// A module writes its resources in a readable text file (the form is described
// in platform/win32/tools/orvex_rc.py) and the build compiles it into the module
// with the CMake function orvex_add_resources(<target> <file>). The compiled
// resources register themselves with this layer when the module is loaded, under
// the module's handle as win32/Module.h gives it (GetModuleHandleExW from an
// address in the module), so FindResourceW(hInstance, id, type) finds them; a
// null hInstance names the program itself.
//
// The compiled forms are those of Windows where the system's code may read
// them: a dialog is an extended dialog template (DLGTEMPLATEEX), a string table
// is a block of 16 counted strings, a menu is a menu template. Where Windows
// keeps a bare device-independent bitmap or icon directory, this layer keeps the
// image file itself (BMP or PNG), and LoadImageW reads it through OpenImageIO.
//
// Icons, cursors and bitmaps loaded here are images held by this layer: an
// HICON or HCURSOR names a picture with its hot spot, an HBITMAP a GDI bitmap
// (win32/Gdi.h). The stock cursors and icons (IDC_ARROW, IDI_APPLICATION, ...)
// are small pictures of this layer with the classic sizes (32 x 32).

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

// Defined by win32/Gdi.h; declared here so that this header stands alone.
struct HBITMAP__;
typedef struct HBITMAP__* HBITMAP;

ORVEX_DECLARE_HANDLE(HRSRC);
typedef HANDLE HGLOBAL;

// Integer resource names and types.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEW(i)
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

// Stock cursors (LoadCursorW with a null instance).
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
// Stock icons (LoadIconW with a null instance).
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// LoadImageW types and flags.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x00000000;
constexpr UINT LR_MONOCHROME = 0x00000001;
constexpr UINT LR_LOADFROMFILE = 0x00000010;
constexpr UINT LR_LOADTRANSPARENT = 0x00000020;
constexpr UINT LR_DEFAULTSIZE = 0x00000040;
constexpr UINT LR_LOADMAP3DCOLORS = 0x00001000;
constexpr UINT LR_CREATEDIBSECTION = 0x00002000;
constexpr UINT LR_SHARED = 0x00008000;

constexpr LONG ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// One compiled resource, as the build's generated code lists them.
struct OrvexCompiledResource {
  // Integer type (RT_*) and id; names are not used by the system's resources.
  WORD type;
  WORD id;
  const BYTE* data;
  DWORD size;
};

extern "C" {

// ---- Raw resources

// Null with ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
// Names are integer resources (MAKEINTRESOURCEW) or "#<number>" texts.
ORVEX_EXPORT HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
ORVEX_EXPORT HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
// The compiled bytes; they stay for the life of the process.
ORVEX_EXPORT LPVOID WINAPI LockResource(HGLOBAL hResData);
ORVEX_EXPORT DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
ORVEX_EXPORT BOOL WINAPI FreeResource(HGLOBAL hResData);

// ---- Strings, menus, pictures

// The string's length, copied and terminated (truncated to cchBufferMax - 1);
// with cchBufferMax 0, *lpBuffer gets a read-only pointer to the string itself
// (not terminated) and the result is its length. 0 when there is no such
// string (ERROR_RESOURCE_NAME_NOT_FOUND).
ORVEX_EXPORT int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer,
                                    int cchBufferMax);
// A new menu made from the template (win32 menu functions); null when missing.
ORVEX_EXPORT HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName);
ORVEX_EXPORT HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
ORVEX_EXPORT HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);
ORVEX_EXPORT HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
// From the module's resources, or with LR_LOADFROMFILE from a BMP or PNG file
// (hInst null, name a path). cx, cy 0 keep the picture's size (or with
// LR_DEFAULTSIZE the system's icon size); others scale it.
ORVEX_EXPORT HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy,
                                      UINT fuLoad);
// DestroyIcon is one of the drawing functions (win32/Gdi.h).
ORVEX_EXPORT BOOL WINAPI DestroyCursor(HCURSOR hCursor);

}  // extern "C"

inline HRSRC FindResource(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  return FindResourceW(hModule, lpName, lpType);
}
inline int LoadString(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  return LoadStringW(hInstance, uID, lpBuffer, cchBufferMax);
}
inline HMENU LoadMenu(HINSTANCE hInstance, LPCWSTR lpMenuName) {
  return LoadMenuW(hInstance, lpMenuName);
}
inline HICON LoadIcon(HINSTANCE hInstance, LPCWSTR lpIconName) {
  return LoadIconW(hInstance, lpIconName);
}
inline HCURSOR LoadCursor(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  return LoadCursorW(hInstance, lpCursorName);
}
inline HBITMAP LoadBitmap(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  return LoadBitmapW(hInstance, lpBitmapName);
}
inline HANDLE LoadImage(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  return LoadImageW(hInst, name, type, cx, cy, fuLoad);
}

namespace orvex {

// Called by the build's generated code when a module is loaded: registers the
// module's resources under the module that holds `addressInModule`. The list
// and its bytes must live as long as the module.
ORVEX_EXPORT void RegisterModuleResources(const void* addressInModule,
                                          const OrvexCompiledResource* resources,
                                          std::size_t count);

// The picture behind an icon or cursor handle (for drawing it): 32-bit
// premultiplied BGRA rows, top row first, as Cairo keeps them; false for a
// handle that is no picture of this layer.
struct IconPicture {
  int width = 0;
  int height = 0;
  POINT hotSpot{0, 0};
  const std::uint32_t* pixels = nullptr;
};
ORVEX_EXPORT bool GetIconPicture(HICON icon, IconPicture* picture);

}  // namespace orvex
