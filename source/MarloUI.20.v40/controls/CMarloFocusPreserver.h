#pragma once

// Gives the keyboard focus back, when it goes out of scope, to the window
// that had it when it was made: editors hold one while they rebuild, so that
// a rebuild never takes the focus from the window the user types in.

#include <windows.h>

class CMarloFocusPreserver {
 public:
  CMarloFocusPreserver();
  virtual ~CMarloFocusPreserver();
  CMarloFocusPreserver(const CMarloFocusPreserver&) = delete;
  CMarloFocusPreserver& operator=(const CMarloFocusPreserver&) = delete;

  HWND FocusWindow() const { return m_focus; }

 private:
  // The window with the focus at construction; may be none.
  HWND m_focus;
};
