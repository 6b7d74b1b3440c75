/*
 * Keeps menus as plain data in one process-wide table and implements the Windows menu calls on it.
 * A handle is a key into that table, not a pointer, and sub-menus are items that hold another
 * menu's handle. Calls lock the table, find a menu or item, then read or change it. Listeners,
 * window messages and the pick itself run with the table unlocked, since they lead into code
 * outside this table. Tracking a pop-up menu takes the pick from the screen or from the user-input
 * source and reports it to the window.
 */
#include "win32/Menu.h"

#include "PopupMenuWindow.h"
#include "display/Display.h"
#include "win32/Errors.h"
#include "win32/Messages.h"
#include "win32/UserInput.h"
#include "win32/Window.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A command, a separator or a sub-menu. A non-null popup marks a sub-menu, whose id stays 0; a
// separator keeps neither id nor text.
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

// The mutex guards all the other fields. It is recursive because GetMenuDefaultItem calls itself
// for a sub-menu while holding it. The map keeps a Menu at a fixed address while other menus come
// and go, so a pointer from Find survives those changes.
struct Table {
  std::recursive_mutex mutex;
  std::map<HMENU, Menu> menus;
  std::vector<orvex::MenuDestroyedListener> listeners;
  std::uintptr_t next = 0x1000;
};

// Never destroyed: menus of plug-ins may be destroyed during static destruction.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

// The state bits an item stores from the caller's flags; MakeItem drops lookup bits such as
// MF_BYPOSITION.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT;

HMENU NewMenu(bool popup) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  HMENU handle = reinterpret_cast<HMENU>(table.next);
  // Handles count up from 0x1000 (0x1000, 0x1010, ...) and are not given out again, so a stale
  // handle finds nothing instead of a newer menu.
  table.next += 0x10;
  table.menus[handle].popup = popup;
  return handle;
}

// The caller holds the table's mutex and may use the result only while it does, and only until
// that menu is erased.
Menu* Find(HMENU handle) {
  Table& table = TheTable();
  auto it = table.menus.find(handle);
  return it != table.menus.end() ? &it->second : nullptr;
}

// Destroys the menu and its sub-menus; the destroyed handles are added to gone.
void Destroy(HMENU handle, std::vector<HMENU>& gone) {
  Table& table = TheTable();
  auto it = table.menus.find(handle);
  if (it == table.menus.end()) return;
  // The sub-menu handles are copied first, because erasing the menu frees its items. Erasing
  // before the recursion also means a handle met a second time is no longer found, so it enters
  // gone once and the recursion ends.
  std::vector<HMENU> popups;
  for (const Item& item : it->second.items) {
    if (item.popup != nullptr) popups.push_back(item.popup);
  }
  table.menus.erase(it);
  gone.push_back(handle);
  for (HMENU popup : popups) Destroy(popup, gone);
}

// Call this after releasing the table's mutex. The listeners run on a copy of the list, without
// the lock, so they may call menu functions or add another listener. By then the handles are
// already invalid.
void Tell(const std::vector<HMENU>& gone) {
  std::vector<orvex::MenuDestroyedListener> listeners;
  {
    Table& table = TheTable();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    listeners = table.listeners;
  }
  for (HMENU menu : gone) {
    for (orvex::MenuDestroyedListener listener : listeners) listener(menu);
  }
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
  // This menu's own commands come before those of its sub-menus, so the nearest of duplicate ids
  // wins. Sub-menu items and separators never match by id.
  for (Item& item : menu->items) {
    if (item.popup == nullptr && (item.flags & MF_SEPARATOR) == 0 && item.id == id_or_position) {
      if (owner != nullptr) *owner = menu;
      return &item;
    }
  }
  for (Item& item : menu->items) {
    if (item.popup == nullptr) continue;
    // The recursive call sets owner to the sub-menu that directly holds the item. The returned
    // pointer points into that menu's vector and is void after an insert or erase there.
    if (Item* found = Locate(item.popup, id_or_position, flags, owner)) return found;
  }
  return nullptr;
}

// Fills item from the arguments of the insert and modify calls. With MF_POPUP, id carries a menu
// handle instead of a command id. It fails only when that handle is not in the table, so the
// caller must hold the mutex.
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

BOOL NoMenu() {
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return FALSE;
}

// An item text as a person reads it: no '&', no shortcut after a tab.
std::wstring Plain(const std::wstring& text) {
  std::wstring plain;
  for (wchar_t c : text) {
    // "&Open\tCtrl+O" reads as "Open".
    if (c == L'\t') break;
    if (c != L'&') plain += c;
  }
  return plain;
}

// The command items a person can pick, depth first.
void Pickable(HMENU handle, std::vector<int>& ids, std::vector<std::wstring>& texts) {
  const Menu* menu = Find(handle);
  if (menu == nullptr) return;
  for (const Item& item : menu->items) {
    // A disabled sub-menu is skipped with everything below it, even commands that are enabled
    // themselves.
    if ((item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) != 0) continue;
    if (item.popup != nullptr) {
      Pickable(item.popup, ids, texts);
      continue;
    }
    // Both vectors grow together, so an id and its text share an index.
    ids.push_back(static_cast<int>(item.id));
    texts.push_back(Plain(item.text));
  }
}

// The pick asked of the user-input source: a question whose choices are the
// items a person can pick, and 0 for dismissing the menu.
int AskForPick(HMENU hMenu, HWND hwnd) {
  orvex::UserQuestion question;
  question.kind = orvex::UserQuestionKind::PopupMenu;
  const int captionLength = GetWindowTextLengthW(hwnd);
  // One extra character leaves room for the terminator; the resize below then cuts the string to
  // the length really copied.
  std::wstring caption(static_cast<std::size_t>(captionLength) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, caption.data(), captionLength + 1)));
  question.caption = caption;
  // Choice 0 with an empty text is the dismissal. It takes index 0, which is why the loop that
  // builds the question starts at 1.
  question.choices.push_back(0);
  question.choiceTexts.push_back(L"");
  {
    // The lock covers only the reading of the items; waiting for the answer while holding it would
    // block menu calls from other threads.
    Table& table = TheTable();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    Pickable(hMenu, question.choices, question.choiceTexts);
  }
  for (std::size_t i = 1; i < question.choices.size(); ++i) {
    if (i > 1) question.text += L" | ";
    // Two commands give a text such as "Open (101) | Close (102)".
    question.text += question.choiceTexts[i] + L" (" + std::to_wstring(question.choices[i]) + L")";
  }
  question.cancel = 0;
  return orvex::AskUser(question);
}

}  // namespace

extern "C" {

HMENU WINAPI CreateMenu(void) { return NewMenu(false); }

HMENU WINAPI CreatePopupMenu(void) { return NewMenu(true); }

BOOL WINAPI DestroyMenu(HMENU hMenu) {
  std::vector<HMENU> gone;
  {
    Table& table = TheTable();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    if (Find(hMenu) == nullptr) return NoMenu();
    // A menu appended to another one goes with that one; take it out first.
    for (auto& [other, menu] : table.menus) {
      for (auto it = menu.items.begin(); it != menu.items.end(); ++it) {
        if (it->popup == hMenu) {
          menu.items.erase(it);
          // The erase invalidates the iterator, so the search of this menu must stop here.
          break;
        }
      }
    }
    Destroy(hMenu, gone);
  }
  // Outside the block above, because Tell needs the mutex released.
  Tell(gone);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU hMenu) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  return Find(hMenu) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  // The position -1 becomes the largest UINT, which lies past the end of the list, so InsertMenuW
  // appends.
  return InsertMenuW(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL WINAPI InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                        LPCWSTR lpNewItem) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Menu* menu = Find(hMenu);
  if (menu == nullptr) return NoMenu();
  Item item;
  if (!MakeItem(uFlags, uIDNewItem, lpNewItem, item)) return NoMenu();
  Menu* owner = menu;
  // By position, an index past the end means append. By command, the new item goes before the one
  // found, in the menu that holds it, which may be a sub-menu of hMenu.
  std::size_t index = menu->items.size();
  if ((uFlags & MF_BYPOSITION) != 0) {
    if (uPosition < menu->items.size()) index = uPosition;
  } else {
    Item* before = Locate(hMenu, uPosition, MF_BYCOMMAND, &owner);
    if (before == nullptr) return FALSE;
    index = static_cast<std::size_t>(before - owner->items.data());
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), item);
  return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  std::vector<HMENU> gone;
  {
    Table& table = TheTable();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    Menu* owner = nullptr;
    Item* item = Locate(hMenu, uPosition, uFlags, &owner);
    if (item == nullptr) return FALSE;
    // Read before the erase, which leaves item dangling. Unlike RemoveMenu, this call destroys the
    // sub-menu too.
    const HMENU popup = item->popup;
    owner->items.erase(owner->items.begin() + (item - owner->items.data()));
    if (popup != nullptr) Destroy(popup, gone);
  }
  Tell(gone);
  return TRUE;
}

BOOL WINAPI ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                        LPCWSTR lpNewItem) {
  std::vector<HMENU> gone;
  {
    Table& table = TheTable();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    Item* item = Locate(hMnu, uPosition, uFlags);
    if (item == nullptr) return FALSE;
    Item changed;
    if (!MakeItem(uFlags & ~MF_BYPOSITION, uIDNewItem, lpNewItem, changed)) return NoMenu();
    const HMENU old = item->popup;
    *item = changed;
    // The replaced sub-menu goes with its item, unless the new item names the same handle and so
    // still uses it.
    if (old != nullptr && old != changed.popup) Destroy(old, gone);
  }
  Tell(gone);
  return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Menu* owner = nullptr;
  Item* item = Locate(hMenu, uPosition, uFlags, &owner);
  if (item == nullptr) return FALSE;
  // Only the item goes. A sub-menu it held stays in the table, and its handle remains valid until
  // DestroyMenu.
  owner->items.erase(owner->items.begin() + (item - owner->items.data()));
  return TRUE;
}

// uEnable carries both the lookup mode and the new state; with neither MF_GRAYED nor MF_DISABLED
// the item becomes enabled. The result is the previous state, where 0 means it was enabled, so a
// missing item is reported as -1.
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Item* item = Locate(hMenu, uIDEnableItem, uEnable);
  if (item == nullptr) return -1;
  const UINT before = item->flags & (MF_GRAYED | MF_DISABLED);
  item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(before);
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Item* item = Locate(hMenu, uIDCheckItem, uCheck);
  if (item == nullptr) return static_cast<DWORD>(-1);
  const UINT before = item->flags & MF_CHECKED;
  // Only the check bit changes, and without MF_CHECKED in uCheck it is cleared. The old bit is
  // returned.
  item->flags = (item->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return before;
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Item* item = Locate(hMenu, uId, uFlags);
  if (item == nullptr) return static_cast<UINT>(-1);
  UINT state = item->flags;
  // For a sub-menu Windows puts its item count in the high byte.
  if (item->popup != nullptr) {
    // A sub-menu of 3 items whose only flag is MF_POPUP (0x10) gives 0x0310.
    if (const Menu* popup = Find(item->popup)) state |= static_cast<UINT>(popup->items.size()) << 8;
  }
  return state;
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Menu* menu = Find(hMenu);
  if (menu == nullptr) {
    NoMenu();
    return -1;
  }
  return static_cast<int>(menu->items.size());
}

UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  // A negative position is refused before the cast to unsigned. Sub-menus give -1, as they have no
  // command id, and separators give 0.
  const Item* item = nPos < 0 ? nullptr : Locate(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
  if (item == nullptr || item->popup != nullptr) return static_cast<UINT>(-1);
  return item->id;
}

int WINAPI GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Item* item = Locate(hMenu, uIDItem, flags);
  if (item == nullptr) {
    if (lpString != nullptr && cchMax > 0) lpString[0] = L'\0';
    return 0;
  }
  // A null buffer asks for the length, without the terminator.
  if (lpString == nullptr) return static_cast<int>(item->text.size());
  if (cchMax <= 0) return 0;
  // One place is kept for the terminator: "Copy" with cchMax 4 is stored as "Cop" and returns 3.
  const std::size_t copied = std::min(item->text.size(), static_cast<std::size_t>(cchMax - 1));
  std::copy_n(item->text.begin(), copied, lpString);
  lpString[copied] = L'\0';
  return static_cast<int>(copied);
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Item* item = nPos < 0 ? nullptr : Locate(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
  return item != nullptr ? item->popup : nullptr;
}

BOOL WINAPI SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Menu* menu = Find(hMenu);
  if (menu == nullptr) return NoMenu();
  Item* chosen = nullptr;
  // The value -1 chooses no item, which just clears the default. Otherwise the item is looked up
  // before any flag changes, so a failed call leaves the old default in place.
  if (uItem != static_cast<UINT>(-1)) {
    Menu* owner = nullptr;
    chosen = Locate(hMenu, uItem, fByPos != 0 ? MF_BYPOSITION : MF_BYCOMMAND, &owner);
    // The default item is one of this menu's own.
    if (chosen == nullptr || owner != menu) return FALSE;
  }
  // Clearing them all first keeps at most one default item in the menu.
  for (Item& item : menu->items) item.flags &= ~MF_DEFAULT;
  if (chosen != nullptr) chosen->flags |= MF_DEFAULT;
  return TRUE;
}

UINT WINAPI GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const Menu* menu = Find(hMenu);
  if (menu == nullptr) {
    NoMenu();
    return static_cast<UINT>(-1);
  }
  // The first item marked as default decides. If it is disabled, the answer is -1 unless
  // GMDI_USEDISABLED is given.
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const Item& item = menu->items[i];
    if ((item.flags & MF_DEFAULT) == 0) continue;
    if ((item.flags & (MF_GRAYED | MF_DISABLED)) != 0 && (gmdiFlags & GMDI_USEDISABLED) == 0)
      return static_cast<UINT>(-1);
    if ((gmdiFlags & GMDI_GOINTOPOPUPS) != 0 && item.popup != nullptr) {
      // The sub-menu's own default wins when it has one; otherwise the answer falls back to this
      // item. A sub-menu item can be reported by position only, so by id it gives -1.
      const UINT inner = GetMenuDefaultItem(item.popup, fByPos, gmdiFlags);
      if (inner != static_cast<UINT>(-1)) return inner;
    }
    return fByPos != 0 ? static_cast<UINT>(i) : (item.popup != nullptr ? static_cast<UINT>(-1) : item.id);
  }
  return static_cast<UINT>(-1);
}

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS) {
  if (!IsMenu(hMenu)) return NoMenu();
  if (hwnd == nullptr || !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // TPM_NONOTIFY suppresses the menu messages as well as the final WM_COMMAND.
  const bool notify = (uFlags & TPM_NONOTIFY) == 0;
  if (notify) {
    SendMessageW(hwnd, WM_ENTERMENULOOP, TRUE, 0);
    // Sent before the items are read and without the lock, so the window can still fill or change
    // the menu in its handler.
    SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
  }
  // A person at the display picks from the menu on the screen; a scripted
  // answer, when one waits, still answers it.
  const int picked = orvex::display::ServesThisThread() && orvex::QueuedUserAnswerCount() == 0
                         ? orvex::menuinternal::TrackOnScreen(hMenu, uFlags, POINT{x, y}, hwnd, notify)
                         : AskForPick(hMenu, hwnd);
  if (notify) SendMessageW(hwnd, WM_EXITMENULOOP, TRUE, 0);
  // With TPM_RETURNCMD the caller gets the command id itself, 0 for a dismissed menu, and no
  // WM_COMMAND is posted.
  if ((uFlags & TPM_RETURNCMD) != 0) return picked;
  if (picked != 0 && notify)
    PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(picked)), 0);
  return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

}  // extern "C"

namespace orvex {

namespace menuinternal {

// Returns copies, so the caller can use them without the lock; later changes to the menu don't
// show in them. An unknown handle gives an empty list.
std::vector<ItemView> ItemsOf(HMENU menu) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  std::vector<ItemView> items;
  if (const Menu* found = Find(menu)) {
    for (const Item& item : found->items) items.push_back({item.flags, item.id, item.text, item.popup});
  }
  return items;
}

}  // namespace menuinternal

// The listener is called once for each destroyed menu, sub-menus included, with the parent's
// handle before those of its sub-menus. Adding it twice makes it run twice.
void AddMenuDestroyedListener(MenuDestroyedListener listener) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  table.listeners.push_back(listener);
}

}  // namespace orvex
