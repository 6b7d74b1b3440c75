/*
 * Wraps menu handles, some owned and some borrowed. CreateMenu, CreatePopupMenu and Attach mark
 * the handle as owned, and the destructor then destroys it; FromHandle and GetSubMenu instead hand
 * out shared wrappers kept in one map, which callers must not delete. A listener removes a wrapper
 * from that map when its menu is destroyed, so a pointer to it is good no longer than the menu.
 */
#include "mfc/CMenu.h"

#include "mfc/CWnd.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Wrappers that FromHandle and GetSubMenu hand out, until the menu goes.
struct Wrappers {
  std::mutex mutex;
  std::map<HMENU, std::unique_ptr<CMenu>> byMenu;
};

void Forget(HMENU menu);

// Never destroyed: menus of plug-ins may be destroyed during static destruction.
Wrappers& TheWrappers() {
  static Wrappers* wrappers = [] {
    // The static's initializer runs once, so the listener is added a single time.
    orvex::AddMenuDestroyedListener(&Forget);
    return new Wrappers;
  }();
  return *wrappers;
}

void Forget(HMENU menu) {
  // Declared outside the locked block so that the wrapper is deleted after the mutex is released.
  std::unique_ptr<CMenu> gone;
  {
    Wrappers& wrappers = TheWrappers();
    std::lock_guard<std::mutex> lock(wrappers.mutex);
    auto it = wrappers.byMenu.find(menu);
    if (it == wrappers.byMenu.end()) return;
    gone = std::move(it->second);
    wrappers.byMenu.erase(it);
  }
  // Cleared first, so the wrapper's destructor cannot destroy a handle that is already going.
  gone->m_hMenu = nullptr;
}

}  // namespace

// Makes sure the listener is in place before this object can make a menu.
CMenu::CMenu() { TheWrappers(); }

CMenu::~CMenu() {
  if (m_owned) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!::IsMenu(menu)) return nullptr;
  Wrappers& wrappers = TheWrappers();
  std::lock_guard<std::mutex> lock(wrappers.mutex);
  // A new handle gets an empty pointer here, which the next lines fill. The CMenu constructor
  // calls TheWrappers but takes no lock, so making one while the mutex is held cannot deadlock.
  std::unique_ptr<CMenu>& wrapper = wrappers.byMenu[menu];
  if (!wrapper) {
    wrapper = std::make_unique<CMenu>();
    wrapper->m_hMenu = menu;
  }
  return wrapper.get();
}

BOOL CMenu::CreateMenu() {
  if (m_hMenu != nullptr) return FALSE;
  m_hMenu = ::CreateMenu();
  m_owned = true;
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  if (m_hMenu != nullptr) return FALSE;
  m_hMenu = ::CreatePopupMenu();
  m_owned = true;
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Works from a copy and touches no member after the call: if this object is one of the map's
  // wrappers, destroying the menu can lead to Forget, which deletes it.
  const HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  m_owned = false;
  return ::DestroyMenu(menu);
}

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu != nullptr || menu == nullptr) return FALSE;
  m_hMenu = menu;
  m_owned = true;
  return TRUE;
}

HMENU CMenu::Detach() {
  const HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  m_owned = false;
  return menu;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text) {
  return ::AppendMenuW(m_hMenu, flags, id, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const wchar_t* text) {
  return ::InsertMenuW(m_hMenu, position, flags, id, text);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }

// Unlike DeleteMenu, this leaves a submenu of the item alive, so its handle can be used again.
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }

UINT CMenu::EnableMenuItem(UINT id_or_position, UINT enable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, id_or_position, enable));
}

UINT CMenu::CheckMenuItem(UINT id_or_position, UINT check) {
  return ::CheckMenuItem(m_hMenu, id_or_position, check);
}

UINT CMenu::GetMenuState(UINT id_or_position, UINT flags) const {
  return ::GetMenuState(m_hMenu, id_or_position, flags);
}

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }

UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }

int CMenu::GetMenuString(UINT id_or_position, CString& text, UINT flags) const {
  // With no buffer the call returns the length alone; the extra character below is for the
  // terminating null.
  const int length = ::GetMenuStringW(m_hMenu, id_or_position, nullptr, 0, flags);
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
  ::GetMenuStringW(m_hMenu, id_or_position, buffer.data(), length + 1, flags);
  text = buffer.data();
  return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int position) const {
  const HMENU sub = ::GetSubMenu(m_hMenu, position);
  return sub != nullptr ? FromHandle(sub) : nullptr;
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) {
  return ::SetMenuDefaultItem(m_hMenu, item, byPosition);
}

UINT CMenu::GetDefaultItem(UINT flags, BOOL byPosition) {
  return ::GetMenuDefaultItem(m_hMenu, byPosition, flags);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner != nullptr ? owner->GetSafeHwnd() : nullptr,
                          rect);
}

BOOL CMenu::TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, LPTPMPARAMS params) {
  return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner != nullptr ? owner->GetSafeHwnd() : nullptr,
                            params);
}
