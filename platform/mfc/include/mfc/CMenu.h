#pragma once

// Menus without a screen: a process-wide table of menus, each a list of items
// (a command id with its text, a separator, or a sub-menu) with grey and check
// states. A CMenu owns the menu it created until DestroyMenu or its
// destructor; a sub-menu appended to another menu is destroyed with it, as on
// Windows. FromHandle and GetSubMenu give wrappers that do not own the menu.

#include <win32/BaseTypes.h>
#include <win32/OrvexExport.h>

#include "mfc/CString.h"

struct HMENU__;
typedef HMENU__* HMENU;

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

 private:
  bool m_owned = false;
};
