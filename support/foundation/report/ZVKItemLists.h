#pragma once

// Item-identifier-list helpers over the shell's item-list functions, which
// the shell library exports by ordinal only.

#include <windows.h>

// The number of items; 0 for null or the desktop.
int ZVKItemListCount(PCIDLIST_ABSOLUTE list);
// A new list of all but the last item (the desktop's for one item).
PIDLIST_ABSOLUTE ZVKItemListParent(PCIDLIST_ABSOLUTE list);
// A new list holding only the n-th item (from 0); null when there is none.
PIDLIST_ABSOLUTE ZVKItemListItem(PCIDLIST_ABSOLUTE list, int n);
// A new empty list: the desktop.
PIDLIST_ABSOLUTE ZVKDesktopItemList();
bool ZVKIsDesktopItemList(PCIDLIST_ABSOLUTE list);
// A new list for a path; null when it names nothing.
PIDLIST_ABSOLUTE ZVKParseDisplayName(const wchar_t* name);
// The attributes of the list's last item (every bit asked); 0 when unknown.
SFGAOF ZVKItemListAttributes(PCIDLIST_ABSOLUTE list);
// Frees a list these helpers made.
void ZVKFreeItemList(PIDLIST_ABSOLUTE list);
