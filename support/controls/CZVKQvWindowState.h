#pragma once

// The position and size of a top-level window, kept as REG_DWORD values
// "Left", "Top", "Width" and "Height" (screen coordinates of the window
// rectangle) under HKEY_CURRENT_USER\<key path>, and restored onto the
// monitors that exist now: a window never comes back off screen or larger
// than the screen.
//
// 999999999 is the unset marker everywhere: it is what a missing value reads
// as, so a missing value and a stored 999999999 mean the same.

#include "CZVKString.h"

class CWnd;

class CZVKQvWindowState {
 public:
  static constexpr int kUnset = 999999999;

  // Bits of m_storedValues: which values are read from and written to the registry.
  enum : int { kLeft = 1, kTop = 2, kWidth = 4, kHeight = 8 };

  // The default size is half the host main window's width and height (the
  // desktop's when the host has no main window).
  explicit CZVKQvWindowState(const wchar_t* keyPath);
  virtual ~CZVKQvWindowState() = default;

  // With the bit in m_storedValues, the stored value, or kUnset when the key
  // or the value is missing or unreadable; without it, the fallback unchanged.
  virtual int ReadValue(int bit, const wchar_t* valueName, int fallback);
  // With the bit in m_storedValues, writes the value (creating the key);
  // failures are dropped.
  virtual void WriteValue(int bit, const wchar_t* valueName, int value);

  // Computes the placement (Left() ... Height()) from the stored values, the
  // defaults and the monitors, and with move set moves the window there with
  // repainting. False only for a null pointer or a pointer that is no window.
  bool Restore(CWnd* window, bool move);
  // Writes the window rectangle. False for a null pointer or no window; a
  // minimised window writes nothing and answers true.
  bool Save(CWnd* window);

  // The placement that Restore computed last.
  int Left() const { return m_left; }
  int Top() const { return m_top; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Settings the owner may change before restoring.
  CZVKString m_keyPath;
  int m_defaultWidth = 0;
  int m_defaultHeight = 0;
  int m_preferredLeft = kUnset;  // kUnset: centre on the work area
  int m_preferredTop = kUnset;
  int m_fixedWidth = kUnset;     // overrides stored and default sizes; kUnset: none
  int m_fixedHeight = kUnset;
  int m_storedValues = kLeft | kTop | kWidth | kHeight;

 private:
  int m_left = 0;
  int m_top = 0;
  int m_width = 0;
  int m_height = 0;
};
