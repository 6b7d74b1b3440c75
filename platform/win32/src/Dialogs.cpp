#include "win32/Dialogs.h"

#include "win32/Unsupported.h"

int WINAPI MessageBoxW(HWND, LPCWSTR, LPCWSTR, UINT) {
  OrvexUnsupported("MessageBoxW", "asking the user before the user-input source exists");
}
