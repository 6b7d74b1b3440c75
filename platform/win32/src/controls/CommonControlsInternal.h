#pragma once

// What the common controls share inside the library.

#include <cairo.h>

#include <windows.h>

#include "win32/CommCtrl.h"

namespace orvex::controls {

void RegisterProgressClass();
void RegisterTrackbarClass();
void RegisterTooltipClass();
void RegisterListViewClass();
void RegisterDragImageClass();

// ---- Image lists

bool IsImageList(HIMAGELIST himl);
// Draws image i (valid) of the list, as ImageList_DrawEx does.
void DrawImage(HIMAGELIST himl, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF rgbBk,
               COLORREF rgbFg, UINT fStyle);
// The image's own surface (not a copy); null for a bad list or index.
cairo_surface_t* ImageSurface(HIMAGELIST himl, int i);
// A new list of one image: a copy of the surface, at its size.
HIMAGELIST ImageListFromSurface(cairo_surface_t* surface, UINT flags);

}  // namespace orvex::controls
