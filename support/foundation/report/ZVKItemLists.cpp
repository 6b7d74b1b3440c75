/*
 * Takes shell item lists apart and builds new ones, treating a list as wide path text ended by a
 * null. The shell functions are looked up by ordinal on first use and kept in one table that the
 * helpers share. Helpers that cut a list work on a clone, so the caller's list stays as it was. A
 * returned list belongs to the caller, who releases it with ZVKFreeItemList.
 */
#include "report/ZVKItemLists.h"

#include <cstring>
#include <cwchar>

#include "win32/Unsupported.h"

namespace {

struct Shell {
  UINT(WINAPI* getSize)(PCIDLIST_ABSOLUTE) = nullptr;
  ITEMIDLIST*(WINAPI* findLast)(PCIDLIST_ABSOLUTE) = nullptr;
  PIDLIST_ABSOLUTE(WINAPI* combine)(PCIDLIST_ABSOLUTE, PCIDLIST_ABSOLUTE) = nullptr;
  void(WINAPI* free)(PIDLIST_ABSOLUTE) = nullptr;
  PIDLIST_ABSOLUTE(WINAPI* clone)(PCIDLIST_ABSOLUTE) = nullptr;
  ITEMIDLIST*(WINAPI* next)(PCIDLIST_ABSOLUTE) = nullptr;
};

template <typename Procedure>
void Bind(HMODULE library, WORD ordinal, Procedure& procedure) {
  procedure = reinterpret_cast<Procedure>(
      GetProcAddress(library, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(ordinal))));
  // A failed lookup is reported here because the helpers call through the pointers without a null
  // test.
  if (procedure == nullptr) OrvexUnsupported("shell32.dll", "an item-list function by ordinal");
}

// Loaded once and kept for the process, as the shell library stays loaded.
const Shell& TheShell() {
  static const Shell shell = [] {
    Shell s;
    HMODULE library = LoadLibraryW(L"shell32.dll");
    if (library == nullptr) OrvexUnsupported("shell32.dll", "loading the shell library");
    Bind(library, 152, s.getSize);
    Bind(library, 16, s.findLast);
    Bind(library, 25, s.combine);
    Bind(library, 155, s.free);
    Bind(library, 18, s.clone);
    Bind(library, 153, s.next);
    return s;
  }();
  return shell;
}

}  // namespace

int ZVKItemListCount(PCIDLIST_ABSOLUTE list) {
  if (ZVKIsDesktopItemList(list)) return 0;
  int count = 0;
  // A null list skips the loop and counts as 0, since the desktop test above is false for null.
  for (PCIDLIST_ABSOLUTE item = list; item != nullptr; item = TheShell().next(item)) ++count;
  return count;
}

PIDLIST_ABSOLUTE ZVKItemListParent(PCIDLIST_ABSOLUTE list) {
  if (list == nullptr) return nullptr;
  PIDLIST_ABSOLUTE parent = TheShell().clone(list);
  if (parent == nullptr) return nullptr;
  // The last item starts where it starts in the original list.
  const auto* start = reinterpret_cast<const char*>(list);
  // With "/a/b" and the last item at character 3, the cut moves back over the separator to 2 and
  // leaves "/a". With "/a" it moves back to 0 and then on to 1, leaving "/". A lone "a" is cut at
  // 0 and becomes the empty list.
  const auto* last = reinterpret_cast<const char*>(TheShell().findLast(list));
  auto* cut = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(parent) + (last - start));
  // Without the separator before the last item, unless that is all of it.
  if (cut > reinterpret_cast<wchar_t*>(parent) && (cut[-1] == L'/' || cut[-1] == L'\\')) --cut;
  if (cut == reinterpret_cast<wchar_t*>(parent) && last != start) ++cut;  // keep "/"
  *cut = 0;
  return parent;
}

PIDLIST_ABSOLUTE ZVKItemListItem(PCIDLIST_ABSOLUTE list, int n) {
  if (n < 0 || ZVKIsDesktopItemList(list)) return nullptr;
  PCIDLIST_ABSOLUTE item = list;
  for (int i = 0; i < n && item != nullptr; ++i) item = TheShell().next(item);
  if (item == nullptr) return nullptr;
  // The clone also holds the items after the n-th, so it is cut before them: for "a/b/c" and n = 1
  // it starts as "b/c" and ends as "b".
  PIDLIST_ABSOLUTE copy = TheShell().clone(item);
  if (PCIDLIST_ABSOLUTE after = TheShell().next(copy)) {
    auto* end = reinterpret_cast<wchar_t*>(const_cast<ITEMIDLIST*>(after));
    while (end > reinterpret_cast<wchar_t*>(copy) && (end[-1] == L'/' || end[-1] == L'\\')) --end;
    *end = 0;
  }
  return copy;
}

PIDLIST_ABSOLUTE ZVKDesktopItemList() {
  return TheShell().clone(reinterpret_cast<PCIDLIST_ABSOLUTE>(L""));
}

bool ZVKIsDesktopItemList(PCIDLIST_ABSOLUTE list) {
  return list != nullptr && TheShell().getSize(list) <= sizeof(wchar_t);
}

PIDLIST_ABSOLUTE ZVKParseDisplayName(const wchar_t* name) {
  PIDLIST_ABSOLUTE list = nullptr;
  return SHParseDisplayName(name, nullptr, &list, 0, nullptr) == S_OK ? list : nullptr;
}

SFGAOF ZVKItemListAttributes(PCIDLIST_ABSOLUTE list) {
  if (list == nullptr) return 0;
  wchar_t path[MAX_PATH] = {};
  if (!SHGetPathFromIDListW(list, path)) return 0;
  PIDLIST_ABSOLUTE parsed = nullptr;
  SFGAOF attributes = 0;
  // Parsing the path again is what yields the attributes; the list it makes is a by-product and is
  // freed.
  if (SHParseDisplayName(path, nullptr, &parsed, ~SFGAOF{0}, &attributes) != S_OK) return 0;
  TheShell().free(parsed);
  return attributes;
}

void ZVKFreeItemList(PIDLIST_ABSOLUTE list) {
  if (list != nullptr) TheShell().free(list);
}
