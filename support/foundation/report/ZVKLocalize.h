#pragma once

// Placing the texts of a language table into texts, windows, menus and text
// files: every "[n]" placeholder becomes text n of the table.

#include <windows.h>

#include "CZVKString.h"
#include "CZVKUnicodeStringTable.h"

// The first "[" and the first "]" after it enclose the id: a non-zero number
// by its leading digits, or one or more "0"s alone. Every "[<id text>]" of the
// text is then replaced by the table's text for the id (its missing-text form
// when the table lacks it). True when the text changed.
bool ZVKLocalizeText(CZVKUnicodeStringTable& table, CZVKString& text);
// The window's text and each child window's text, in window order; false
// for no window.
bool ZVKLocalizeWindow(CZVKUnicodeStringTable& table, HWND window);
// Writes path + "c": each CR LF-ended line of the file localised, as ANSI
// text ending in CR LF; false when either file cannot be opened.
bool ZVKLocalizeTextFile(CZVKUnicodeStringTable& table, const wchar_t* path);
