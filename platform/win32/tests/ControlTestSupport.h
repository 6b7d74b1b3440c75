#pragma once

// A visible top-level window that hosts the controls under test and records
// what they tell it (WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL).

#include <windows.h>

#include <string>
#include <vector>

#include "win32/InputEvents.h"

namespace controls_test {

struct Heard {
  UINT message;
  int id;
  UINT code;   // the notification code (or the scroll code)
  int item;    // the item of a list view notification, the scroll position
  int subItem;
  UINT newState;
  UINT oldState;
  UINT changed;
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND Child(LPCWSTR cls, DWORD style, int x, int y, int cx, int cy, int id,
             LPCWSTR text = L"", DWORD exStyle = 0);

  // What the host heard, in order; Clear forgets it.
  std::vector<Heard>& heard() { return heard_; }
  void Clear() { heard_.clear(); }
  int Count(UINT message, UINT code) const;
  // An answer the host gives to WM_NOTIFY of that code.
  void Answer(UINT code, LRESULT answer) { answers_.push_back({code, answer}); }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  HWND hwnd_ = nullptr;
  std::vector<Heard> heard_;
  std::vector<std::pair<UINT, LRESULT>> answers_;
};

// Handles what the input posted.
void Pump();
// The colour at a client point of a window, after it painted.
COLORREF PixelOf(HWND hwnd, int x, int y);

}  // namespace controls_test
