#pragma once

// The framework's menu object over a menu of the Win32 menu table
// (win32/Menu.h). A CMenu owns the menu it created until DestroyMenu or its
// destructor; a sub-menu appended to another menu is destroyed with it, as on
// Windows. FromHandle and GetSubMenu give wrappers that do not own the menu,
// kept until the menu is destroyed. TrackPopupMenu asks the user-input source
// as win32/Menu.h describes.

#include <windows.h>

#include "mfc/CString.h"

class CWnd;

class ORVEX_EXPORT CMenu {
 public:
  CMenu();
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }  // NOLINT: as MFC converts

  // A wrapper of the menu that does not own it, kept until the menu is
  // destroyed; null for a handle that names no menu.
  static CMenu* FromHandle(HMENU menu);

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // Destroys the menu and its sub-menus.
  BOOL DestroyMenu();
  // Takes the menu without owning it, or gives it up.
  BOOL Attach(HMENU menu);
  HMENU Detach();

  // flags: MF_STRING, MF_SEPARATOR or MF_POPUP (id is then the sub-menu's
  // HMENU), with MF_GRAYED/MF_DISABLED and MF_CHECKED.
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr);
  // Before the item at the position (MF_BYPOSITION) or with the id; a
  // position of -1 or past the end appends.
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr);
  // Takes the item out; a sub-menu is destroyed (DeleteMenu) or kept (RemoveMenu).
  BOOL DeleteMenu(UINT position, UINT flags);
  BOOL RemoveMenu(UINT position, UINT flags);

  // Answer the state before, or -1 (0xFFFFFFFF) for an item that is not there.
  UINT EnableMenuItem(UINT id_or_position, UINT enable);
  UINT CheckMenuItem(UINT id_or_position, UINT check);
  // The item's MF_ flags, or -1 (0xFFFFFFFF).
  UINT GetMenuState(UINT id_or_position, UINT flags) const;

  int GetMenuItemCount() const;
  // The command id; -1 for a sub-menu or a position out of range, 0 for a separator.
  UINT GetMenuItemID(int position) const;
  int GetMenuString(UINT id_or_position, CString& text, UINT flags) const;
  // The sub-menu at the position; null when the item is none.
  CMenu* GetSubMenu(int position) const;
  BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
  UINT GetDefaultItem(UINT flags, BOOL byPosition = FALSE);

  // With TPM_RETURNCMD the picked id (0 when dismissed); otherwise TRUE, and
  // the owner gets WM_COMMAND with the picked id.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
  BOOL TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, LPTPMPARAMS params);

 private:
  bool m_owned = false;
};
