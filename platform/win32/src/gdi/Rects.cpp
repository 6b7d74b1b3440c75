// user32's rectangle helpers. A rectangle holds its left and top edges but
// not its right and bottom ones, so one with right <= left is empty.

#include <algorithm>

#include "win32/Gdi.h"

namespace {

// True when either axis has no extent, so inverted rectangles count as empty too.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

// Negative amounts shrink. Nothing is clamped: {0, 0, 10, 10} with dx -6 gets left 6 and right 4,
// which the other helpers treat as empty.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left -= dx;
  lprc->right += dx;
  lprc->top -= dy;
  lprc->bottom += dy;
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left += dx;
  lprc->right += dx;
  lprc->top += dy;
  lprc->bottom += dy;
  return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  // Built in a local first, so the destination may be one of the sources. Rectangles that only
  // touch do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give left 10 and right 10, which is
  // empty.
  RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
         std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
  if (Empty(*lprcSrc1) || Empty(*lprcSrc2) || Empty(r)) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  // Empty rectangles are left out, as their coordinates would stretch the result: {5, 5, 10, 10}
  // with {0, 0, 0, 0} stays {5, 5, 10, 10} and does not grow to the origin.
  const bool e1 = Empty(*lprcSrc1), e2 = Empty(*lprcSrc2);
  if (e1 && e2) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (e1) {
    *lprcDst = *lprcSrc2;
  } else if (e2) {
    *lprcDst = *lprcSrc1;
  } else {
    *lprcDst = RECT{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                    std::max(lprcSrc1->right, lprcSrc2->right),
                    std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
  }
  return TRUE;
}

// The first rectangle less the second, when what is left is a rectangle;
// otherwise the first one unchanged.
BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  RECT r = *lprcSrc1;
  RECT cut;
  if (IntersectRect(&cut, lprcSrc1, lprcSrc2)) {
    // The cut leaves a rectangle only if it spans one axis fully and touches an edge on the other.
    // From {0, 0, 10, 10}, a cut of {0, 0, 4, 10} leaves {4, 0, 10, 10}, but {3, 0, 6, 10} would
    // leave two pieces, so nothing is removed.
    const bool fullWidth = cut.left == r.left && cut.right == r.right;
    const bool fullHeight = cut.top == r.top && cut.bottom == r.bottom;
    if (fullWidth && fullHeight) {
      *lprcDst = RECT{0, 0, 0, 0};
      return FALSE;
    }
    if (fullWidth) {
      if (cut.top == r.top) r.top = cut.bottom;
      else if (cut.bottom == r.bottom) r.bottom = cut.top;
    } else if (fullHeight) {
      if (cut.left == r.left) r.left = cut.right;
      else if (cut.right == r.right) r.right = cut.left;
    }
  }
  *lprcDst = r;
  // An empty first rectangle is copied as it stands, not zeroed, and gives FALSE.
  return !Empty(r);
}

// Null counts as empty.
BOOL WINAPI IsRectEmpty(const RECT* lprc) { return !lprc || Empty(*lprc); }

// For {0, 0, 10, 10}, the point (0, 0) is inside and (10, 5) is not. An empty rectangle contains
// no point.
BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
  return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
         pt.y < lprc->bottom;
}

// Compares edges only, so two empty rectangles at different positions are not equal. Null on
// either side gives FALSE.
BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2) {
  return lprc1 && lprc2 && lprc1->left == lprc2->left && lprc1->top == lprc2->top &&
         lprc1->right == lprc2->right && lprc1->bottom == lprc2->bottom;
}
