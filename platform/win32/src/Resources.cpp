#include "win32/Resources.h"

#include "win32/Unsupported.h"

HRSRC WINAPI FindResourceW(HMODULE, LPCWSTR, LPCWSTR) { OrvexUnsupported("FindResourceW", nullptr); }
HGLOBAL WINAPI LoadResource(HMODULE, HRSRC) { OrvexUnsupported("LoadResource", nullptr); }
LPVOID WINAPI LockResource(HGLOBAL) { OrvexUnsupported("LockResource", nullptr); }
DWORD WINAPI SizeofResource(HMODULE, HRSRC) { OrvexUnsupported("SizeofResource", nullptr); }
BOOL WINAPI FreeResource(HGLOBAL) { OrvexUnsupported("FreeResource", nullptr); }
int WINAPI LoadStringW(HINSTANCE, UINT, LPWSTR, int) { OrvexUnsupported("LoadStringW", nullptr); }
HMENU WINAPI LoadMenuW(HINSTANCE, LPCWSTR) { OrvexUnsupported("LoadMenuW", nullptr); }
HICON WINAPI LoadIconW(HINSTANCE, LPCWSTR) { OrvexUnsupported("LoadIconW", nullptr); }
HCURSOR WINAPI LoadCursorW(HINSTANCE, LPCWSTR) { OrvexUnsupported("LoadCursorW", nullptr); }
HBITMAP WINAPI LoadBitmapW(HINSTANCE, LPCWSTR) { OrvexUnsupported("LoadBitmapW", nullptr); }
HANDLE WINAPI LoadImageW(HINSTANCE, LPCWSTR, UINT, int, int, UINT) {
  OrvexUnsupported("LoadImageW", nullptr);
}
BOOL WINAPI DestroyIcon(HICON) { OrvexUnsupported("DestroyIcon", nullptr); }
BOOL WINAPI DestroyCursor(HCURSOR) { OrvexUnsupported("DestroyCursor", nullptr); }

namespace orvex {
void RegisterModuleResources(const void*, const OrvexCompiledResource*, std::size_t) {
  OrvexUnsupported("RegisterModuleResources", nullptr);
}
bool GetIconPicture(HICON, IconPicture*) { OrvexUnsupported("GetIconPicture", nullptr); }
}  // namespace orvex
