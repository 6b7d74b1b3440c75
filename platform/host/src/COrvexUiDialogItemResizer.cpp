/*
 * Keeps dialog items in place when their parent changes size. Add measures an item's distances to
 * the parent's four edges and its size; Resize later works out the new rectangle from those
 * numbers and the flags, each direction on its own through Place. The distances stay as measured,
 * so repeated resizing adds up no error, and Add has to run while the layout is still the intended
 * one.
 */
#include "COrvexUiDialogItemResizer.h"

#include <afx.h>

#include <algorithm>

namespace {

// The item's rectangle in its parent's client coordinates.
bool ItemRect(HWND item, HWND parent, RECT& rect) {
  if (!::GetWindowRect(item, &rect)) return false;
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
  return true;
}

// One direction: where the item starts and how long it is, for the parent's
// length now.
void Place(bool keepNear, bool keepFar, int nearMargin, int farMargin, int length, int parentLength,
           int& start, int& size) {
  // With margins 10 and 20 in a parent 300 long, keeping both gives start 10 and size 270. Keeping
  // only the far one, an item 50 long starts at 300 - 20 - 50 = 230. The size stops at 0 when the
  // parent is shorter than both margins.
  if (keepNear && keepFar) {
    start = nearMargin;
    size = std::max(0, parentLength - nearMargin - farMargin);
  } else if (keepFar) {
    start = parentLength - farMargin - length;
    size = length;
  } else {
    start = nearMargin;
    size = length;
  }
}

}  // namespace

bool COrvexUiDialogItemResizer::Add(HWND item, unsigned int flags) {
  if (!::IsWindow(item) || (::GetWindowLongPtrW(item, GWL_STYLE) & WS_CHILD) == 0) return false;
  HWND parent = ::GetParent(item);
  // One resizer serves one parent; another is accepted only after the first window is gone.
  if (parent == nullptr || (m_parent != nullptr && ::IsWindow(m_parent) && parent != m_parent))
    return false;
  RECT rect{};
  RECT client{};
  if (!ItemRect(item, parent, rect) || !::GetClientRect(parent, &client)) return false;
  m_parent = parent;
  Item added;
  added.window = item;
  added.flags = flags;
  added.left = rect.left;
  added.top = rect.top;
  added.right = client.right - rect.right;
  added.bottom = client.bottom - rect.bottom;
  added.width = rect.right - rect.left;
  added.height = rect.bottom - rect.top;
  const auto same = std::find_if(m_items.begin(), m_items.end(),
                                 [item](const Item& known) { return known.window == item; });
  // Adding a known window again replaces its flags and measurements.
  if (same != m_items.end())
    *same = added;
  else
    m_items.push_back(added);
  return true;
}

bool COrvexUiDialogItemResizer::Add(const CWnd& dialog, int controlId, unsigned int flags) {
  HWND item = ::GetDlgItem(dialog.GetSafeHwnd(), controlId);
  return item != nullptr && Add(item, flags);
}

void COrvexUiDialogItemResizer::Resize() const {
  RECT client{};
  if (m_parent == nullptr || !::IsWindow(m_parent) || !::GetClientRect(m_parent, &client)) return;
  for (const Item& item : m_items) {
    if (!::IsWindow(item.window)) continue;
    int x = 0, y = 0, cx = 0, cy = 0;
    Place((item.flags & keep_left) != 0, (item.flags & keep_right) != 0, item.left, item.right,
          item.width, client.right, x, cx);
    Place((item.flags & keep_top) != 0, (item.flags & keep_bottom) != 0, item.top, item.bottom,
          item.height, client.bottom, y, cy);
    ::SetWindowPos(item.window, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}
