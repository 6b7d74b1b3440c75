#pragma once

// What the combo box and its list ("ComboLBox") ask of each other. The list
// is made with the combo box as its creation parameter.

#include <windows.h>

namespace orvex::controls {

void RegisterListBoxClasses();
void RegisterComboBoxClass();
void RegisterScrollBarClass();

// ---- The list, for its combo box

// The item at a point of the list's client area, -1 outside the items.
int ComboListItemAt(HWND list, POINT clientPoint);
// Selects the item under the pointer while the list is dropped.
void ComboListHover(HWND list, int index);
// The height of as many whole items as fit in maxHeight (one at least).
int ComboListPreferredHeight(HWND list, int maxHeight);

// ---- The combo box, for its list

// A list notification (LBN_*) of the combo box's list.
void ComboListNotify(HWND combo, int code);
// Mouse messages of the dropped list: the combo box tracks them.
LRESULT ComboListMouse(HWND combo, HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// Keys that reach the list while it has the focus.
LRESULT ComboListKey(HWND combo, int vk);

}  // namespace orvex::controls
