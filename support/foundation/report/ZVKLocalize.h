#pragma once

// Placing the texts of a language table into texts, windows, menus and text
// files: every "[n]" placeholder becomes text n of the table.

#include <windows.h>

#include "CZVKString.h"
#include "CZVKUnicodeStringTable.h"

class CMenu;

// The first "[" and the first "]" after it enclose the id: a non-zero number
// by its leading digits, or one or more "0"s alone. Every "[<id text>]" of the
// text is then replaced by the table's text for the id (its missing-text form
// when the table lacks it). True when the text changed.
bool ZVKLocalizeText(CZVKUnicodeStringTable& table, CZVKString& text);
// The window's text and each child window's text, in window order; false
// for no window.
bool ZVKLocalizeWindow(CZVKUnicodeStringTable& table, HWND window);
// The items and sub-menus of a menu, by position: the positions from 0 while
// the menu has an item there or up to 99. An item's text with a placeholder
// is replaced; its id, state and sub-menu stay. False for no menu.
bool ZVKLocalizeMenu(CZVKUnicodeStringTable& table, CMenu* menu);
bool ZVKLocalizeMenuHandle(CZVKUnicodeStringTable& table, HMENU menu);
// Writes path + "c": each CR LF-ended line of the file localised, as ANSI
// text ending in CR LF; false when either file cannot be opened.
bool ZVKLocalizeTextFile(CZVKUnicodeStringTable& table, const wchar_t* path);
