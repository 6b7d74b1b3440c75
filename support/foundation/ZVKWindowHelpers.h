#pragma once

// Window and drawing helpers of the support library: window texts, the paint
// pump, text extents and dialog units, background colours of controls, and
// clip regions that keep a dialog's background painting off its child
// controls.

#include <afx.h>

#include "CZVKString.h"

// The private message that asks a group box about its frame (no
// parameters): 0 for a box that does not know it, non-zero for a box whose
// frame lines are kept clear, 2 for a box that also carries a check square.
constexpr UINT ZVK_WM_GROUPBOX_QUERY = 0x8301;

// ---- Window texts

// The window's text, at most n - 2 characters (the window is given room for
// n - 1 units with the terminator); empty when the handle is not a window.
CZVKString ZVKWindowText(HWND hwnd, int n);
// The same for a window object, which may be null.
CZVKString ZVKCWndText(const CWnd* wnd, int n);

// ---- Painting

// Removes and dispatches the calling thread's pending WM_PAINT messages, at
// most 999, so that windows repaint while a drag runs.
void ZVKPumpPaintMessages();

// ---- Measuring

// The size of the text in the font, measured on a memory device context
// compatible with the screen; a null font measures in that context's own.
CSize ZVKTextExtent(const wchar_t* text, HFONT font);
// The size of the text in the default GUI font, or, with the flag off, in
// the status-bar font of the system's non-client metrics.
CSize ZVKDialogTextExtent(const wchar_t* text, bool useGuiFont);
// Dialog units in pixels of the same font: horizontally from the average
// width of the letters, vertically from their height.
int ZVKDialogUnitsToPixelsX(int units, bool useGuiFont);
int ZVKDialogUnitsToPixelsY(int units, bool useGuiFont);

// ---- Background colours

// The host's button-face colour (the flag passed on to its paint manager)
// when the window's parent or one of its ancestors is a control bar, else the
// system's button face.
COLORREF ZVKButtonFaceColor(HWND hwnd, bool flag);
// The colour of the brush the window's parent answers to WM_CTLCOLORDLG,
// asked with a device context of the parent's own; ZVKButtonFaceColor (flag
// off) when there is no parent, no context or no brush.
COLORREF ZVKParentBackgroundColor(HWND hwnd);

// ---- Clipping

// Before a dialog paints its own background: removes the rectangles of the
// dialog's visible child windows from the context's clip region, group boxes
// (class "Button", style BS_GROUPBOX) only by their caption and, when they
// answer ZVK_WM_GROUPBOX_QUERY, their frame lines and check square. Nothing
// for a missing dialog or context, or a dialog that is not visible.
void ZVKExcludeChildrenFromClip(HWND dialog, HDC dc);
// One group box's part of that; the box's rectangle is taken in the dialog's
// client coordinates.
void ZVKExcludeGroupBoxFromClip(HWND box, HWND dialog, HDC dc);
