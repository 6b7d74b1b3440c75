#pragma once

// Keeps a dialog's controls in place as the dialog changes its size. Each
// control is added with flags that name the margins it keeps to the edges of
// its parent's client area, as they were when it was added:
//   1 left, 2 right, 4 top, 8 bottom.
// Both margins of a direction stretch the control (15 grows with the dialog);
// one margin keeps the control's size and moves it with that edge (10 keeps
// the lower-right place, as OK and Cancel do); neither leaves it where it is
// in that direction, as the left or top margin alone would.
// Resize places every added control for the parent's client size now; a
// control whose window is gone is passed over, and sizes never go below 0.

#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

class CWnd;

class ORVEX_EXPORT COrvexUiDialogItemResizer {
 public:
  enum : unsigned int {
    keep_left = 1,
    keep_right = 2,
    keep_top = 4,
    keep_bottom = 8,
    stretch = keep_left | keep_right | keep_top | keep_bottom,
  };

  // False, and nothing added, for a window that is not a child window, or
  // for a child of another parent than the controls added before. A control
  // added again takes its new flags and its margins as they are now.
  bool Add(HWND item, unsigned int flags);
  // The dialog's control of that id.
  bool Add(const CWnd& dialog, int controlId, unsigned int flags);
  void Resize() const;
  int Count() const { return static_cast<int>(m_items.size()); }
  void Clear() { m_items.clear(); }

 private:
  struct Item {
    HWND window = nullptr;
    unsigned int flags = 0;
    // The control's rectangle in the parent's client area, as margins.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
  };
  std::vector<Item> m_items;
  HWND m_parent = nullptr;
};
