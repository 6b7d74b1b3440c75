#pragma once

// GDI+ of the platform layer, as the system's code includes it: namespace
// Gdiplus over the same Cairo surfaces that GDI draws on.

#include <windows.h>

#include "gdiplus/GdiplusBitmap.h"
#include "gdiplus/GdiplusBrush.h"
#include "gdiplus/GdiplusColor.h"
#include "gdiplus/GdiplusFont.h"
#include "gdiplus/GdiplusGraphics.h"
#include "gdiplus/GdiplusPen.h"
#include "gdiplus/GdiplusTypes.h"
