// user32's classic drawing: 3-D edges, frame controls (check boxes, radio
// buttons, push buttons, scroll arrows, caption buttons, menu marks), state
// drawing (normal, disabled-embossed, mono) and icons.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

#include "ResourceImages.h"
#include "gdi/GdiInternal.h"
#include "gdi/GdiSurface.h"
#include "win32/Unsupported.h"

namespace orvex::gdi {

namespace {

// Draws the classic control parts in system colours and keeps icons as pairs of bitmaps.
// DrawFrameControl picks a routine by control type, and these routines share Fill, Border, Arrow
// and CheckMark; scroll and caption buttons also reuse the push-button body. Border shrinks the
// rectangle it is given, so nested edges and the interior fill depend on the order of calls.
// DrawStateW either draws straight to the target or renders on a white canvas whose dark pixels
// Emboss repaints. An Icon owns its own copies of its mask and colour bitmaps, and code that looks
// one up holds the drawing lock while using it.
struct Icon : GdiObject {
  Icon() : GdiObject(kIconObject) {}
  ~Icon() override {
    if (mask) DeleteObject(mask);
    if (color) DeleteObject(color);
  }
  HBITMAP mask = nullptr;
  HBITMAP color = nullptr;
  BOOL isIcon = TRUE;
  DWORD hotX = 0, hotY = 0;
  // Size of the visible picture, not of the mask: without a colour bitmap the mask is twice this
  // height.
  int width = 0, height = 0;
};

Icon* FindIcon(HICON h) { return Find<Icon>(reinterpret_cast<HGDIOBJ>(h), kIconObject); }

// Returns a new bitmap that the caller must delete, or null when the handle names no bitmap. A
// one-bit source is painted into a new one-bit bitmap so that the copy stays monochrome; other
// depths are rebuilt from a copied surface.
HBITMAP CopyBitmap(HBITMAP src) {
  Bitmap* b = FindBitmap(src);
  if (!b) return nullptr;
  if (b->bitsPixel == 1) {
    HBITMAP copy = CreateBitmap(b->width, b->height, 1, 1, nullptr);
    Bitmap* c = FindBitmap(copy);
    cairo_surface_t* pixels = CopyBitmapSurface(src);
    cairo_t* cr = cairo_create(c->surface);
    // SOURCE replaces the target pixels outright, where the default operator would blend them with
    // what is already there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(pixels);
    return copy;
  }
  cairo_surface_t* pixels = CopyBitmapSurface(src);
  HBITMAP copy = CreateBitmapFromSurface(pixels);
  cairo_surface_destroy(pixels);
  return copy;
}

// The right and bottom edges are excluded, so a single pixel is (x, y, x + 1, y + 1). Empty or
// inverted rectangles draw nothing, which lets callers pass computed bounds without checking them
// first.
void Fill(HDC hdc, int l, int t, int r, int b, int sysColor) {
  if (r <= l || b <= t) return;
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, GetSysColorBrush(sysColor));
}

// One border: top and left in one colour, bottom and right in the other,
// on the sides asked for; the bottom-left and top-right corners take the
// second colour.
void Border(HDC hdc, RECT& rc, int topLeft, int bottomRight, UINT flags) {
  // A negative colour means there is no such border; the rectangle is then left unshrunk as well.
  if (topLeft < 0) return;
  if (flags & BF_TOP) Fill(hdc, rc.left, rc.top, rc.right - 1, rc.top + 1, topLeft);
  if (flags & BF_LEFT) Fill(hdc, rc.left, rc.top, rc.left + 1, rc.bottom - 1, topLeft);
  if (flags & BF_BOTTOM) Fill(hdc, rc.left, rc.bottom - 1, rc.right, rc.bottom, bottomRight);
  if (flags & BF_RIGHT) Fill(hdc, rc.right - 1, rc.top, rc.right, rc.bottom, bottomRight);
  // Only the requested sides move inwards, so the next call draws just inside this border. With
  // all four sides, (0, 0, 10, 10) becomes (1, 1, 9, 9).
  if (flags & BF_LEFT) ++rc.left;
  if (flags & BF_TOP) ++rc.top;
  if (flags & BF_RIGHT) --rc.right;
  if (flags & BF_BOTTOM) --rc.bottom;
}

// A filled triangle pointing `dir` (0 up, 1 down, 2 left, 3 right) centred
// in the rectangle.
void Arrow(HDC hdc, const RECT& rc, int dir, int sysColor) {
  const int size = std::min(rc.right - rc.left, rc.bottom - rc.top);
  const int h = std::max(2, (size + 1) / 4 + 1);
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  for (int i = 0; i < h; ++i) {
    // Lines run from top to bottom or left to right, so up and left arrows start at the tip and
    // widen, while down and right arrows start at the base and narrow.
    const int half = (dir == 0 || dir == 2) ? i : h - 1 - i;
    if (dir <= 1) {
      const int y = cy - h / 2 + i;
      Fill(hdc, cx - half, y, cx + half + 1, y + 1, sysColor);
    } else {
      const int x = cx - h / 2 + i;
      Fill(hdc, x, cy - half, x + 1, cy + half + 1, sysColor);
    }
  }
}

// The classic check mark: seven columns, three pixels tall each, a short
// stroke down and a long one up.
void CheckMark(HDC hdc, int x, int y, int sysColor) {
  // Top offset of each column. The lowest column starts at 4 and is 3 tall, so the whole mark fits
  // a 7 by 7 square.
  static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int c = 0; c < 7; ++c) Fill(hdc, x + c, y + kTop[c], x + c + 1, y + kTop[c] + 3, sysColor);
}

// Draws push buttons, check boxes and radio buttons. The rectangle is changed only for a push
// button with DFCS_ADJUSTRECT, where it becomes the interior; FrameScroll and FrameCaption use
// that to place their glyphs.
BOOL FrameButton(HDC hdc, RECT& rc, UINT state) {
  const UINT kind = state & 0x1F;
  const bool inactive = state & DFCS_INACTIVE;
  if (kind == DFCS_BUTTONPUSH) {
    RECT r = rc;
    // Pushed and checked take precedence over flat. Each Border call shrinks r, so the second
    // frame lands inside the first and the face fill below covers only what remains.
    if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
      Border(hdc, r, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, BF_RECT);
      Border(hdc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW, BF_RECT);
    } else if (state & DFCS_FLAT) {
      Border(hdc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW, BF_RECT);
    } else {
      DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    if (!(state & DFCS_TRANSPARENT)) Fill(hdc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
    if (state & DFCS_ADJUSTRECT) rc = r;
    return TRUE;
  }
  // Check boxes and radio buttons are 13 pixels square, centred.
  const int size =
      std::min({13, static_cast<int>(rc.right - rc.left), static_cast<int>(rc.bottom - rc.top)});
  const int x = rc.left + (rc.right - rc.left - size) / 2;
  const int y = rc.top + (rc.bottom - rc.top - size) / 2;
  const int inside = (inactive || (state & DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW;
  if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
    HDC dc = hdc;
    // Draws one circle as two arcs. Arc runs counterclockwise by default, so going from the
    // top-right corner to the bottom-left covers the upper-left half, and the reverse covers the
    // lower-right half in the other colour.
    auto ring = [&](int inset, int topLeft, int bottomRight) {
      const int l = x + inset, t = y + inset, r = x + size - inset, b = y + size - inset;
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(topLeft));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Arc(dc, l, t, r, b, r, t, l, b);
      HPEN pen2 = CreatePen(PS_SOLID, 1, GetSysColor(bottomRight));
      SelectObject(dc, pen2);
      Arc(dc, l, t, r, b, l, b, r, t);
      // The old pen goes back first because GDI does not delete a pen that is still selected in a
      // device context.
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(pen);
      DeleteObject(pen2);
    };
    HBRUSH fill = GetSysColorBrush(inside);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    // The null pen keeps Ellipse from drawing its own outline; the two rings supply it afterwards,
    // on top of the fill.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, x + 1, y + 1, x + size, y + size);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    ring(0, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    ring(1, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    if (state & DFCS_CHECKED) {
      const int c = inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
      const int mx = x + size / 2, my = y + size / 2;
      // Two crossing bars, 2 by 4 and 4 by 2, make a 4 pixel dot with its corners missing.
      Fill(hdc, mx - 1, my - 2, mx + 1, my + 2, c);
      Fill(hdc, mx - 2, my - 1, mx + 2, my + 1, c);
    }
    return TRUE;
  }
  RECT box{x, y, x + size, y + size};
  if (state & DFCS_FLAT) {
    Border(hdc, box, COLOR_BTNSHADOW, COLOR_BTNSHADOW, BF_RECT);
  } else {
    DrawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  // A checked three-state box shows the third state: button-face background and a grey mark, even
  // when the control is active.
  const bool indeterminate = (kind & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
  Fill(hdc, box.left, box.top, box.right, box.bottom, indeterminate ? COLOR_BTNFACE : inside);
  if (state & DFCS_CHECKED) {
    // The sunken edge takes two pixels from each side, so a 13 pixel box leaves 9 inside and the 7
    // pixel mark gets a one pixel margin.
    CheckMark(hdc, box.left + 1, box.top + 1,
              (inactive || indeterminate) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  }
  return TRUE;
}

BOOL FrameScroll(HDC hdc, RECT& rc, UINT state) {
  const UINT kind = state & 0x1F;
  if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
    Fill(hdc, rc.left, rc.top, rc.right, rc.bottom, COLOR_BTNFACE);
    // Three pairs of diagonal lines towards the bottom-right corner.
    const int size = std::min(rc.right - rc.left, rc.bottom - rc.top);
    for (int k = 0; k < 3; ++k) {
      for (int d = 0; d < 2; ++d) {
        // Distance of a line's lower end from the left of the grip square. For size 16 the pairs
        // start at 13 and 14, 9 and 10, 5 and 6, with the shadow line one pixel nearer the corner
        // than its highlight.
        const int off = size - 4 * k - 3 + d;
        const int color = d == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
        // Each step goes one pixel right and one up, and the second test stops the line at the
        // right edge.
        for (int i = 0; i < size - off + 1 && off + i < size; ++i) {
          const int px = rc.right - size + off + i, py = rc.bottom - 1 - i;
          Fill(hdc, px, py, px + 1, py + 1, color);
        }
      }
    }
    return TRUE;
  }
  RECT r = rc;
  // Only the pushed and flat bits are passed on, since the inactive look is drawn with the arrow
  // below. DFCS_ADJUSTRECT turns r, a local copy, into the interior that the arrow is centred in.
  FrameButton(hdc, r, DFCS_BUTTONPUSH | (state & (DFCS_PUSHED | DFCS_FLAT)) | DFCS_ADJUSTRECT);
  // Any kind not named here gets a down arrow.
  const int dir = kind == DFCS_SCROLLUP      ? 0
                  : kind == DFCS_SCROLLLEFT  ? 2
                  : kind == DFCS_SCROLLRIGHT ? 3
                                             : 1;
  if (state & DFCS_PUSHED) OffsetRect(&r, 1, 1);
  if (state & DFCS_INACTIVE) {
    RECT shadow = r;
    // The highlight copy sits one pixel down and right and must be drawn first, so that the
    // shadow-coloured arrow covers it and leaves only a bright rim.
    OffsetRect(&shadow, 1, 1);
    Arrow(hdc, shadow, dir, COLOR_BTNHIGHLIGHT);
    Arrow(hdc, r, dir, COLOR_BTNSHADOW);
  } else {
    Arrow(hdc, r, dir, COLOR_BTNTEXT);
  }
  return TRUE;
}

BOOL FrameCaption(HDC hdc, RECT& rc, UINT state) {
  RECT r = rc;
  FrameButton(hdc, r, DFCS_BUTTONPUSH | (state & (DFCS_PUSHED | DFCS_FLAT)) | DFCS_ADJUSTRECT);
  const int color = (state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Glyphs start a quarter of the way in and span half the shorter side. An interior of 16 by 14
  // gives offsets 4 and 3 and a span of 7.
  const int l = r.left + w / 4, t = r.top + h / 4, s = std::min(w, h) / 2;
  switch (state & 0x1F) {
    case DFCS_CAPTIONCLOSE:
      // Each row holds one two-pixel piece of each diagonal. With a span of 7 they start six
      // columns apart and meet in row 3.
      for (int i = 0; i < s; ++i) {
        Fill(hdc, l + i, t + i, l + i + 2, t + i + 1, color);
        Fill(hdc, l + s - 1 - i, t + i, l + s + 1 - i, t + i + 1, color);
      }
      break;
    case DFCS_CAPTIONMIN:
      Fill(hdc, l, t + s - 2, l + s, t + s, color);
      break;
    case DFCS_CAPTIONMAX:
      Fill(hdc, l, t, l + s, t + 2, color);
      Fill(hdc, l, t, l + 1, t + s, color);
      Fill(hdc, l + s - 1, t, l + s, t + s, color);
      Fill(hdc, l, t + s - 1, l + s, t + s, color);
      break;
    case DFCS_CAPTIONRESTORE:
      // The window behind shows only its thick top bar, shifted two pixels right; the window in
      // front is a full outline starting three rows lower.
      Fill(hdc, l + 2, t, l + s, t + 2, color);
      Fill(hdc, l, t + 3, l + s - 2, t + 5, color);
      Fill(hdc, l, t + 3, l + 1, t + s, color);
      Fill(hdc, l, t + s - 1, l + s - 2, t + s, color);
      Fill(hdc, l + s - 3, t + 3, l + s - 2, t + s, color);
      break;
    case DFCS_CAPTIONHELP: {
      // Text mode and colour belong to the caller's device context, so both are saved here and put
      // back after drawing.
      const int old = SetBkMode(hdc, TRANSPARENT);
      const COLORREF oldColor = SetTextColor(hdc, GetSysColor(color));
      DrawTextW(hdc, L"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SetTextColor(hdc, oldColor);
      SetBkMode(hdc, old);
      break;
    }
    default:
      OrvexUnsupported("DrawFrameControl", "this caption button");
  }
  return TRUE;
}

// Menu marks are drawn black on white, to be used as masks.
BOOL FrameMenu(HDC hdc, RECT& rc, UINT state) {
  FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Fill takes a system colour index rather than an RGB value, so the marks are drawn in the
  // window frame colour.
  const int black = COLOR_WINDOWFRAME;
  switch (state & 0x1F) {
    case DFCS_MENUARROW:
      Arrow(hdc, rc, 3, black);
      break;
    // Despite its name this mark points left, for menus laid out from right to left.
    case DFCS_MENUARROWRIGHT:
      Arrow(hdc, rc, 2, black);
      break;
    case DFCS_MENUCHECK:
      // The vertical term works out to centring a mark 7 pixels tall: in a 13 pixel square both
      // offsets are 3.
      CheckMark(hdc, rc.left + (rc.right - rc.left - 7) / 2,
                rc.top + (rc.bottom - rc.top - 5) / 2 - 1, black);
      break;
    case DFCS_MENUBULLET: {
      const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
      Fill(hdc, cx - 2, cy - 1, cx + 2, cy + 2, black);
      Fill(hdc, cx - 1, cy - 2, cx + 1, cy + 3, black);
      break;
    }
    default:
      OrvexUnsupported("DrawFrameControl", "this menu mark");
  }
  return TRUE;
}

// Pixels of a picture (on white) that count as ink for the embossed look.
void Emboss(HDC hdc, int x, int y, cairo_surface_t* picture, HBRUSH mono) {
  // Cairo needs pending drawing flushed before the pixel memory is read directly.
  cairo_surface_flush(picture);
  const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
  auto ink = [&](int px, int py) {
    const uint32_t p = reinterpret_cast<const uint32_t*>(
        cairo_image_surface_get_data(picture) + py * cairo_image_surface_get_stride(picture))[px];
    // Weighted brightness from 0 to 255; anything below 192 is ink. Pure red gives 76 and is
    // painted, while pure yellow gives 226 and is dropped like the white background.
    const int lum = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
    return lum < 192;
  };
  auto paint = [&](int dx, int dy, HBRUSH brush) {
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px)
        if (ink(px, py)) {
          // Each ink pixel is a separate one-unit FillRect, so the cost grows with the dark area
          // of the picture.
          RECT r{x + px + dx, y + py + dy, x + px + dx + 1, y + py + dy + 1};
          FillRect(hdc, &r, brush);
        }
  };
  // With a brush the ink is painted once, in place, and there is no embossing.
  if (mono) {
    paint(0, 0, mono);
    return;
  }
  // The highlight goes down first, offset by one, so that the shadow pass covers it wherever the
  // two overlap.
  paint(1, 1, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  paint(0, 0, GetSysColorBrush(COLOR_BTNSHADOW));
}

}  // namespace

}  // namespace orvex::gdi

using namespace orvex::gdi;

// ---- Edges and frame controls

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  if (!qrc) return FALSE;
  if (grfFlags & BF_DIAGONAL) OrvexUnsupported("DrawEdge", "diagonal edges");
  RECT rc = *qrc;
  const UINT sides = grfFlags & BF_RECT;
  // Minus one marks an edge that was not asked for, which Border skips without shrinking the
  // rectangle.
  int outerTL = -1, outerBR = -1, innerTL = -1, innerBR = -1;
  // BF_MONO wins over BF_FLAT, and either one ignores whether the edge is raised or sunken. In the
  // last branch raised wins if both bits are set.
  if (grfFlags & BF_MONO) {
    if (edge & BDR_OUTER) outerTL = outerBR = COLOR_WINDOWFRAME;
    if (edge & BDR_INNER) innerTL = innerBR = COLOR_WINDOW;
  } else if (grfFlags & BF_FLAT) {
    if (edge & BDR_OUTER) outerTL = outerBR = COLOR_BTNSHADOW;
    if (edge & BDR_INNER) innerTL = innerBR = COLOR_BTNFACE;
  } else {
    if (edge & BDR_RAISEDOUTER) {
      outerTL = (grfFlags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT;
      outerBR = COLOR_3DDKSHADOW;
    } else if (edge & BDR_SUNKENOUTER) {
      outerTL = COLOR_BTNSHADOW;
      outerBR = COLOR_BTNHIGHLIGHT;
    }
    if (edge & BDR_RAISEDINNER) {
      innerTL = (grfFlags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT;
      innerBR = COLOR_BTNSHADOW;
    } else if (edge & BDR_SUNKENINNER) {
      innerTL = COLOR_3DDKSHADOW;
      innerBR = COLOR_3DLIGHT;
    }
  }
  // The outer border must come first because the inner one is drawn in the rectangle it leaves.
  // With EDGE_RAISED on all sides, (0, 0, 20, 20) ends as (2, 2, 18, 18), which is also what
  // BF_MIDDLE fills and BF_ADJUST returns.
  Border(hdc, rc, outerTL, outerBR, sides);
  Border(hdc, rc, innerTL, innerBR, sides);
  if (grfFlags & BF_MIDDLE)
    Fill(hdc, rc.left, rc.top, rc.right, rc.bottom,
         (grfFlags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
  if (grfFlags & BF_ADJUST) *qrc = rc;
  return TRUE;
}

// Passes the caller's rectangle by reference, so a push button with DFCS_ADJUSTRECT changes it. A
// null rectangle or unknown type returns FALSE with nothing drawn.
BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  if (!lprc) return FALSE;
  switch (uType) {
    case DFC_BUTTON:
      return FrameButton(hdc, *lprc, uState);
    case DFC_SCROLL:
      return FrameScroll(hdc, *lprc, uState);
    case DFC_CAPTION:
      return FrameCaption(hdc, *lprc, uState);
    case DFC_MENU:
    case DFC_POPUPMENU:
      return FrameMenu(hdc, *lprc, uState);
    default:
      return FALSE;
  }
}

BOOL WINAPI DrawStateW(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData,
                       WPARAM wData, int x, int y, int cx, int cy, UINT uFlags) {
  // The low four bits say what the picture is; the remaining bits say how it should look.
  const UINT kind = uFlags & 0x0F;
  const UINT look = uFlags & ~0x0Fu;
  if (look & (DSS_UNION | DSS_RIGHT)) OrvexUnsupported("DrawStateW", "DSS_UNION and DSS_RIGHT");
  std::wstring text;
  if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
    const auto* s = reinterpret_cast<const wchar_t*>(lData);
    if (!s) return FALSE;
    // A zero length means the string is null-terminated. The copy also gives later draws a fixed
    // length to work with.
    text.assign(s, wData ? wData : std::wcslen(s));
    // Only a missing dimension is filled in; one given by the caller is kept.
    if (cx == 0 || cy == 0) {
      RECT m{0, 0, 0, 0};
      DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &m,
                DT_CALCRECT | DT_SINGLELINE | (kind == DST_TEXT ? DT_NOPREFIX : 0));
      if (cx == 0) cx = m.right;
      if (cy == 0) cy = m.bottom;
    }
  } else if (kind == DST_BITMAP || kind == DST_ICON) {
    if (cx == 0 || cy == 0) {
      int w = 0, h = 0;
      if (kind == DST_BITMAP) {
        BITMAP bm{};
        if (!GetObjectW(reinterpret_cast<HGDIOBJ>(lData), sizeof bm, &bm)) return FALSE;
        w = bm.bmWidth, h = bm.bmHeight;
      } else {
        // The lock covers just the size lookup and is released at the end of this block, before
        // any drawing.
        DrawingLock lock(DrawingMutex());
        Icon* icon = FindIcon(reinterpret_cast<HICON>(lData));
        if (!icon) return FALSE;
        w = icon->width, h = icon->height;
      }
      if (cx == 0) cx = w;
      if (cy == 0) cy = h;
    }
  }
  // Draws the picture at (px, py) on `target`.
  auto draw = [&](HDC target, int px, int py) -> BOOL {
    switch (kind) {
      case DST_TEXT:
      case DST_PREFIXTEXT: {
        RECT r{px, py, px + cx, py + cy};
        const int mode = SetBkMode(target, TRANSPARENT);
        const BOOL ok = DrawTextW(target, text.c_str(), static_cast<int>(text.size()), &r,
                                  DT_SINGLELINE | DT_NOCLIP | (kind == DST_TEXT ? DT_NOPREFIX : 0) |
                                      ((look & DSS_HIDEPREFIX) ? DT_HIDEPREFIX : 0) |
                                      ((look & DSS_PREFIXONLY) ? DT_PREFIXONLY : 0)) != 0;
        SetBkMode(target, mode);
        return ok;
      }
      case DST_BITMAP: {
        HDC mem = CreateCompatibleDC(target);
        HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(lData));
        // BitBlt does not scale, so cx and cy select how much of the bitmap is copied. Nothing is
        // copied if the bitmap could not be selected.
        const BOOL ok = old && BitBlt(target, px, py, cx, cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return ok;
      }
      case DST_ICON:
        return DrawIconEx(target, px, py, reinterpret_cast<HICON>(lData), cx, cy, 0, nullptr,
                          DI_NORMAL);
      case DST_COMPLEX: {
        if (!qfnCallBack) return FALSE;
        POINT old;
        // Moving the origin lets the callback draw from (0, 0) wherever the picture belongs; the
        // old origin is restored afterwards.
        OffsetViewportOrgEx(target, px, py, &old);
        const BOOL ok = qfnCallBack(target, lData, wData, cx, cy);
        SetViewportOrgEx(target, old.x, old.y, nullptr);
        return ok;
      }
      default:
        return FALSE;
    }
  };
  if (!(look & (DSS_DISABLED | DSS_MONO))) return draw(hdc, x, y);
  // Disabled and mono looks: the picture drawn black on white first, then
  // its ink painted embossed or in the given brush.
  HDC mem = CreateCompatibleDC(hdc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // A bitmap needs at least one pixel each way, so zero sizes are raised to 1. The negative height
  // below makes the rows run from the top down.
  info.bmiHeader.biWidth = std::max(cx, 1);
  info.bmiHeader.biHeight = -std::max(cy, 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HBITMAP canvas = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, canvas);
  // White counts as background in Emboss, so whatever the picture leaves untouched is not painted.
  PatBlt(mem, 0, 0, cx, cy, WHITENESS);
  // A new memory context starts with the default font. Without the caller's font the text would
  // not match the size measured earlier.
  SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
  SetTextColor(mem, RGB(0, 0, 0));
  const BOOL ok = draw(mem, 0, 0);
  SelectObject(mem, old);
  DeleteDC(mem);
  cairo_surface_t* picture = CopyBitmapSurface(canvas);
  DeleteObject(canvas);
  HBRUSH mono = nullptr;
  // DSS_MONO takes precedence over DSS_DISABLED, because a non-null brush makes Emboss skip its
  // embossed passes. A null foreground brush means black.
  if (look & DSS_MONO) mono = hbrFore ? hbrFore : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  Emboss(hdc, x, y, picture, mono);
  cairo_surface_destroy(picture);
  return ok;
}

// ---- Icons

HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) {
  DrawingLock lock(DrawingMutex());
  if (!piconinfo || !FindBitmap(piconinfo->hbmMask)) return nullptr;
  auto icon = std::make_unique<Icon>();
  icon->mask = CopyBitmap(piconinfo->hbmMask);
  icon->color = piconinfo->hbmColor ? CopyBitmap(piconinfo->hbmColor) : nullptr;
  icon->isIcon = piconinfo->fIcon;
  icon->hotX = piconinfo->xHotspot;
  icon->hotY = piconinfo->yHotspot;
  // Sizes come from the copied mask. A 32 by 64 mask without a colour bitmap describes a 32 by 32
  // icon.
  Bitmap* mask = FindBitmap(icon->mask);
  icon->width = mask->width;
  // A monochrome icon holds its AND and XOR halves in one mask of double height.
  icon->height = icon->color ? mask->height : mask->height / 2;
  return reinterpret_cast<HICON>(AddObject(std::move(icon)));
}

// Hands out fresh copies that the caller must delete. For a monochrome icon hbmColor is null and
// hbmMask keeps its double height.
BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
  DrawingLock lock(DrawingMutex());
  Icon* icon = FindIcon(hIcon);
  if (!icon || !piconinfo) return FALSE;
  piconinfo->fIcon = icon->isIcon;
  piconinfo->xHotspot = icon->hotX;
  piconinfo->yHotspot = icon->hotY;
  piconinfo->hbmMask = CopyBitmap(icon->mask);
  piconinfo->hbmColor = icon->color ? CopyBitmap(icon->color) : nullptr;
  return TRUE;
}

HICON WINAPI CopyIcon(HICON hIcon) {
  DrawingLock lock(DrawingMutex());
  Icon* icon = FindIcon(hIcon);
  if (!icon) return nullptr;
  // This structure only borrows the icon's bitmaps, as CreateIconIndirect makes its own copies.
  // That call takes the drawing lock again, so the mutex must allow one thread to lock it twice.
  ICONINFO info{icon->isIcon, icon->hotX, icon->hotY, icon->mask, icon->color};
  return CreateIconIndirect(&info);
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
  // A shared icon stays, as on the home platform: its other users still
  // draw it.
  if (orvex::win32::IsSharedPicture(hIcon)) return TRUE;
  DrawingLock lock(DrawingMutex());
  // Checking the kind first keeps a handle to some other object from being erased through this
  // call.
  if (!FindIcon(hIcon)) return FALSE;
  EraseObject(reinterpret_cast<HGDIOBJ>(hIcon));
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  // Zero sizes together with DI_DEFAULTSIZE select the system icon size instead of the icon's own.
  return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// Draws in one of two ways: a colour picture with usable alpha is blended pixel by pixel, and
// anything else goes through the mask and raster operations. Blending is tried only when both
// DI_IMAGE and DI_MASK are set.
BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
  DrawingLock lock(DrawingMutex());
  Icon* icon = FindIcon(hIcon);
  if (!icon || !FindDc(hdc)) return FALSE;
  if (hbrFlickerFreeDraw) OrvexUnsupported("DrawIconEx", "flicker-free drawing with a brush");
  int w = cxWidth, h = cyWidth;
  if (w == 0) w = (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : icon->width;
  if (h == 0) h = (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : icon->height;
  // A colour picture with alpha is blended and its mask ignored.
  if (icon->color && (diFlags & DI_IMAGE) && (diFlags & DI_MASK)) {
    cairo_surface_t* pixels = CopyBitmapSurface(icon->color);
    bool alpha = false;
    Bitmap* c = FindBitmap(icon->color);
    const int iw = c->width, ih = c->height;
    // One pixel with alpha strictly between 0 and 255 is enough to choose blending, and the scan
    // stops after that row.
    for (int y = 0; y < ih && !alpha; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          cairo_image_surface_get_data(pixels) + y * cairo_image_surface_get_stride(pixels));
      for (int x = 0; x < iw; ++x)
        if ((row[x] >> 24) != 0 && (row[x] >> 24) != 0xFF) alpha = true;
    }
    // A picture whose alpha is all 0 or all 255 but not uniform 0 also blends.
    if (!alpha && FindBitmap(icon->color)->dib) {
      // Only a mix of 0 and 255 sets both flags and blends. If every pixel has the same alpha,
      // either 0 or 255, the picture falls through to the mask.
      bool any = false, zero = false;
      for (int y = 0; y < ih; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(pixels) + y * cairo_image_surface_get_stride(pixels));
        for (int x = 0; x < iw; ++x) ((row[x] >> 24) ? any : zero) = true;
      }
      alpha = any && zero;
    }
    if (alpha) {
      Dc* dc = FindDc(hdc);
      Target t(*dc);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const POINT p = ToDevicePoint(dc->state, xLeft + x, yTop + y);
          if (!t.ContainsDevice(p.x, p.y)) continue;
          // Walks the destination and picks the nearest source pixel by truncation, so the index
          // stays below the source size. Drawing 32 columns into 16 maps column 5 to column 10.
          const int sx = x * iw / w, sy = y * ih / h;
          const uint32_t s =
              reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pixels) +
                                                sy * cairo_image_surface_get_stride(pixels))[sx];
          const uint32_t a = s >> 24;
          uint32_t* d = t.Row(p.y + t.Origin().y) + p.x + t.Origin().x;
          uint32_t out = 0xFF000000u;
          for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sc = (s >> shift) & 0xFF, dcv = (*d >> shift) & 0xFF;
            // The source colour is multiplied by its alpha here, so it is taken as not
            // premultiplied. Adding 127 rounds the division: source 200 over 100 with alpha 128
            // gives 38427 / 255 = 150. The result is stored fully opaque.
            out |= ((sc * a + dcv * (255 - a) + 127) / 255) << shift;
          }
          *d = out;
        }
      }
      // The pixels were written directly to memory, so the target has to be told that they
      // changed.
      t.MarkDirty();
      cairo_surface_destroy(pixels);
      return TRUE;
    }
    cairo_surface_destroy(pixels);
  }
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, icon->mask);
  // Blitting a one-bit bitmap turns 0 bits into the text colour and 1 bits into the background
  // colour. Black and white make the mask work with SRCAND: 1 keeps the screen and 0 clears it to
  // black.
  const COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
  const COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
  if (diFlags & DI_MASK)
    StretchBlt(hdc, xLeft, yTop, w, h, mem, 0, 0, icon->width, icon->height, SRCAND);
  if (diFlags & DI_IMAGE) {
    // The XOR relies on the mask having already blackened the icon's shape, so the mask blit must
    // come first. Without the mask the picture is simply copied.
    const DWORD rop = (diFlags & DI_MASK) ? SRCINVERT : SRCCOPY;
    if (icon->color) {
      SelectObject(mem, icon->color);
      StretchBlt(hdc, xLeft, yTop, w, h, mem, 0, 0, icon->width, icon->height, rop);
    } else {
      // The XOR half lies below the AND half in the same mask; for a 32 by 64 mask it starts at
      // row 32.
      StretchBlt(hdc, xLeft, yTop, w, h, mem, 0, icon->height, icon->width, icon->height, rop);
    }
  }
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBk);
  // Takes the icon's bitmap out of the temporary context before that is deleted, since the icon
  // still owns it.
  SelectObject(mem, old);
  DeleteDC(mem);
  return TRUE;
}
