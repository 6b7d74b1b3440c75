#include "mfc/CMenu.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Item {
  UINT flags = 0;
  UINT id = 0;
  std::wstring text;
  HMENU popup = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

struct Table {
  std::recursive_mutex mutex;
  std::map<HMENU, Menu> menus;
  // Wrappers that FromHandle and GetSubMenu hand out, until the menu goes.
  std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
  std::uintptr_t next = 0x1000;
};

// Never destroyed: menus of plug-ins may be destroyed during static destruction.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

HMENU NewMenu(bool popup) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  HMENU handle = reinterpret_cast<HMENU>(table.next);
  table.next += 0x10;
  table.menus[handle].popup = popup;
  return handle;
}

Menu* Find(HMENU handle) {
  Table& table = TheTable();
  auto it = table.menus.find(handle);
  return it != table.menus.end() ? &it->second : nullptr;
}

void Destroy(HMENU handle) {
  Table& table = TheTable();
  auto it = table.menus.find(handle);
  if (it == table.menus.end()) return;
  std::vector<HMENU> popups;
  for (const Item& item : it->second.items) {
    if (item.popup != nullptr) popups.push_back(item.popup);
  }
  table.menus.erase(it);
  auto wrapper = table.wrappers.find(handle);
  if (wrapper != table.wrappers.end()) {
    wrapper->second->m_hMenu = nullptr;
    table.wrappers.erase(wrapper);
  }
  for (HMENU popup : popups) Destroy(popup);
}

// The item by position or by command id (searching sub-menus too, as Windows
// does); the menu that holds it comes back in owner.
Item* Locate(HMENU handle, UINT id_or_position, UINT flags, Menu** owner = nullptr) {
  Menu* menu = Find(handle);
  if (menu == nullptr) return nullptr;
  if ((flags & MF_BYPOSITION) != 0) {
    if (id_or_position >= menu->items.size()) return nullptr;
    if (owner != nullptr) *owner = menu;
    return &menu->items[id_or_position];
  }
  for (Item& item : menu->items) {
    if (item.popup == nullptr && (item.flags & MF_SEPARATOR) == 0 && item.id == id_or_position) {
      if (owner != nullptr) *owner = menu;
      return &item;
    }
  }
  for (Item& item : menu->items) {
    if (item.popup == nullptr) continue;
    if (Item* found = Locate(item.popup, id_or_position, flags, owner)) return found;
  }
  return nullptr;
}

bool MakeItem(UINT flags, UINT_PTR id, const wchar_t* text, Item& item) {
  item.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
  if ((flags & MF_SEPARATOR) != 0) return true;
  item.text = text != nullptr ? text : L"";
  if ((flags & MF_POPUP) != 0) {
    item.popup = reinterpret_cast<HMENU>(id);
    return Find(item.popup) != nullptr;
  }
  item.id = static_cast<UINT>(id);
  return true;
}

}  // namespace

CMenu::CMenu() = default;

CMenu::~CMenu() {
  if (m_owned) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  if (Find(menu) == nullptr) return nullptr;
  std::unique_ptr<CMenu>& wrapper = table.wrappers[menu];
  if (!wrapper) {
    wrapper = std::make_unique<CMenu>();
    wrapper->m_hMenu = menu;
  }
  return wrapper.get();
}

BOOL CMenu::CreateMenu() {
  if (m_hMenu != nullptr) return FALSE;
  m_hMenu = NewMenu(false);
  m_owned = true;
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  if (m_hMenu != nullptr) return FALSE;
  m_hMenu = NewMenu(true);
  m_owned = true;
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const HMENU handle = m_hMenu;
  const bool existed = Find(handle) != nullptr;
  m_hMenu = nullptr;
  m_owned = false;
  // A menu appended to another one goes with that one; take it out first.
  for (auto& [other, menu] : table.menus) {
    for (auto it = menu.items.begin(); it != menu.items.end(); ++it) {
      if (it->popup == handle) {
        menu.items.erase(it);
        break;
      }
    }
  }
  Destroy(handle);
  return existed ? TRUE : FALSE;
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
  return InsertMenu(static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const wchar_t* text) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Menu* menu = Find(m_hMenu);
  if (menu == nullptr) return FALSE;
  Item item;
  if (!MakeItem(flags, id, text, item)) return FALSE;
  Menu* owner = menu;
  std::size_t index = menu->items.size();
  if ((flags & MF_BYPOSITION) != 0) {
    if (position < menu->items.size()) index = position;
  } else {
    Item* before = Locate(m_hMenu, position, MF_BYCOMMAND, &owner);
    if (before == nullptr) return FALSE;
    index = static_cast<std::size_t>(before - owner->items.data());
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), item);
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Menu* owner = nullptr;
  Item* item = Locate(m_hMenu, position, flags, &owner);
  if (item == nullptr) return FALSE;
  const HMENU popup = item->popup;
  owner->items.erase(owner->items.begin() + (item - owner->items.data()));
  if (popup != nullptr) Destroy(popup);
  return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Menu* owner = nullptr;
  Item* item = Locate(m_hMenu, position, flags, &owner);
  if (item == nullptr) return FALSE;
  owner->items.erase(owner->items.begin() + (item - owner->items.data()));
  return TRUE;
}

UINT CMenu::EnableMenuItem(UINT id_or_position, UINT enable) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Item* item = Locate(m_hMenu, id_or_position, enable);
  if (item == nullptr) return static_cast<UINT>(-1);
  const UINT before = item->flags & (MF_GRAYED | MF_DISABLED);
  item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return before;
}

UINT CMenu::CheckMenuItem(UINT id_or_position, UINT check) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Item* item = Locate(m_hMenu, id_or_position, check);
  if (item == nullptr) return static_cast<UINT>(-1);
  const UINT before = item->flags & MF_CHECKED;
  item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return before;
}

UINT CMenu::GetMenuState(UINT id_or_position, UINT flags) const {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Item* item = Locate(m_hMenu, id_or_position, flags);
  if (item == nullptr) return static_cast<UINT>(-1);
  UINT state = item->flags;
  // For a sub-menu Windows puts its item count in the high byte.
  if (item->popup != nullptr) {
    if (const Menu* popup = Find(item->popup)) {
      state |= static_cast<UINT>(popup->items.size()) << 8;
    }
  }
  return state;
}

int CMenu::GetMenuItemCount() const {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Menu* menu = Find(m_hMenu);
  return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Item* item =
      position < 0 ? nullptr : Locate(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
  if (item == nullptr || item->popup != nullptr) return static_cast<UINT>(-1);
  return item->id;
}

int CMenu::GetMenuString(UINT id_or_position, CString& text, UINT flags) const {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Item* item = Locate(m_hMenu, id_or_position, flags);
  text = item != nullptr ? item->text.c_str() : L"";
  return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int position) const {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Item* item =
      position < 0 ? nullptr : Locate(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
  if (item == nullptr || item->popup == nullptr) return nullptr;
  return FromHandle(item->popup);
}
