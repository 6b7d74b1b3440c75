#pragma once

// Menus without a screen: a process-wide table of menus, each a list of items
// (a command id with its text, a separator, or a sub-menu) with grey, check
// and default states. A sub-menu appended to another menu is destroyed with
// it, as on Windows; a sub-menu destroyed on its own leaves the menu it was on.
//
// Pop-up menus (TrackPopupMenu, TrackPopupMenuEx) ask the user-input source
// (win32/UserInput.h) instead of showing themselves: a question of kind
// PopupMenu whose choices are the command items that are not grey, in the
// menu and its sub-menus, and 0 for dismissing the menu. A scripted answer
// names an item by its id or by its text (without '&' and the shortcut after
// a tab, any case); unanswered, the menu is dismissed. Before asking, unless
// TPM_NONOTIFY is given, the owner gets WM_ENTERMENULOOP and WM_INITMENUPOPUP
// for the menu (so it can fill or update it), and WM_EXITMENULOOP after. With
// TPM_RETURNCMD the call answers the picked id (0 when dismissed); without,
// it answers TRUE and posts WM_COMMAND with the id to the owner (nothing when
// dismissed or with TPM_NONOTIFY).
//
// On an X display (win32/Display.h), called on the thread that serves it with
// no scripted answer queued, the menu shows instead at the screen point, placed
// by the alignment flags and kept on the monitor, for the person: the mouse
// resting on a sub-menu's item opens it beside it (the owner gets
// WM_INITMENUPOPUP for it), a click on a command item picks it, and Escape, a
// press outside the menu (anywhere on the screen) or the owner going away
// dismisses it; the arrow keys, Enter and an item's '&' letter work as at
// home. Off a display the position and alignment flags play no part.

#include "win32/BaseTypes.h"
#include "win32/Messages.h"
#include "win32/OrvexExport.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// GetMenuDefaultItem flags.
constexpr UINT GMDI_USEDISABLED = 0x0001;
constexpr UINT GMDI_GOINTOPOPUPS = 0x0002;

constexpr LONG ERROR_INVALID_MENU_HANDLE = 1401;

typedef struct tagTPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

extern "C" {

ORVEX_EXPORT HMENU WINAPI CreateMenu(void);
ORVEX_EXPORT HMENU WINAPI CreatePopupMenu(void);
// Destroys the menu and its sub-menus; FALSE with ERROR_INVALID_MENU_HANDLE.
ORVEX_EXPORT BOOL WINAPI DestroyMenu(HMENU hMenu);
ORVEX_EXPORT BOOL WINAPI IsMenu(HMENU hMenu);

// uFlags: MF_STRING, MF_SEPARATOR or MF_POPUP (uIDNewItem is then the
// sub-menu's HMENU), with MF_GRAYED/MF_DISABLED and MF_CHECKED.
ORVEX_EXPORT BOOL WINAPI AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem,
                                     LPCWSTR lpNewItem);
// Before the item at the position (MF_BYPOSITION) or with the id (searched
// in sub-menus too); a position past the end appends.
ORVEX_EXPORT BOOL WINAPI InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags,
                                     UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
// Replaces the item at the position (MF_BYPOSITION) or with the id by the one
// the flags, id and text describe; a sub-menu the item had is destroyed unless
// the new item keeps it (MF_POPUP with the same handle).
ORVEX_EXPORT BOOL WINAPI ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                                     LPCWSTR lpNewItem);
// Takes the item out; a sub-menu is destroyed (DeleteMenu) or kept (RemoveMenu).
ORVEX_EXPORT BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
ORVEX_EXPORT BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);

// The state before (MF_GRAYED/MF_DISABLED, MF_CHECKED), or -1 for an item
// that is not there.
ORVEX_EXPORT BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
ORVEX_EXPORT DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
// The item's MF_ flags (MF_DEFAULT for the default item; a sub-menu's item
// count in the high byte), or -1.
ORVEX_EXPORT UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
// -1 for a handle that names no menu.
ORVEX_EXPORT int WINAPI GetMenuItemCount(HMENU hMenu);
// The command id; -1 for a sub-menu or a position out of range, 0 for a separator.
ORVEX_EXPORT UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
// Copies the text (cut to cchMax - 1 characters) and answers its length; with
// a null buffer answers the length only; 0 for an item that is not there.
ORVEX_EXPORT int WINAPI GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax,
                                       UINT flags);
ORVEX_EXPORT HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
// One default item per menu; uItem -1 clears it.
ORVEX_EXPORT BOOL WINAPI SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);
// The default item's id or position, or -1 when there is none (or it is grey,
// unless GMDI_USEDISABLED).
ORVEX_EXPORT UINT WINAPI GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags);

ORVEX_EXPORT BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved,
                                        HWND hWnd, const RECT* prcRect);
ORVEX_EXPORT BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd,
                                          LPTPMPARAMS lptpm);

}  // extern "C"

inline BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  return AppendMenuW(hMenu, uFlags, uIDNewItem, lpNewItem);
}
inline BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                       LPCWSTR lpNewItem) {
  return InsertMenuW(hMenu, uPosition, uFlags, uIDNewItem, lpNewItem);
}
inline BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                       LPCWSTR lpNewItem) {
  return ModifyMenuW(hMnu, uPosition, uFlags, uIDNewItem, lpNewItem);
}
inline int GetMenuString(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  return GetMenuStringW(hMenu, uIDItem, lpString, cchMax, flags);
}

namespace orvex {

// Called with each menu the table destroys, after it is gone (the framework
// drops its wrapper objects of it). The listener stays for the process.
typedef void (*MenuDestroyedListener)(HMENU menu);
ORVEX_EXPORT void AddMenuDestroyedListener(MenuDestroyedListener listener);

}  // namespace orvex
