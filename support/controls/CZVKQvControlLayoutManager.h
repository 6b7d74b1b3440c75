#pragma once

// Places one row of a resizable section's child windows across the
// section's width. The owner names the row's windows once (AddControl),
// describes their widths in a short text (AddLayout) and calls ArrangeLayout
// after every size change. The row's top and bottom come from a reference
// window of the section, so the dialog template keeps deciding the row's
// height and position.
//
// A width text lists one token per window, in AddControl order:
//   "26"         fixed width in dialog units (left-anchored)
//   "F" / "Fill" a fill: fills share what the other windows leave
//   "R40"        right-anchored, 40 dialog units
//   "30%"        a percentage of the reference width
//   "20<30%<80"  a percentage raised to 20 and then lowered to 80 units (the
//                maximum wins a conflict)
// Separators after a token: each comma leaves one horizontal dialog unit
// after the window, each apostrophe one pixel, a space nothing. So "12, 33%"
// is a 12-unit window, a one-unit gap, then a 33% window. Windows beyond the
// end of the width text keep zero width.
//
// The reference width of a pass is W = right bound - left bound + gap; the
// gap (SetGap, negative for rows of three label and value pairs) so widens or
// narrows what percentages are taken of.
//
// Nothing here owns a window: a destroyed window is skipped, the others are
// still placed.

#include <afx.h>

#include <vector>

class CZVKQvControlLayoutManager;

// One arrangement of the manager's windows, parsed from a width text.
class CZVKQvControlLayout {
 public:
  // Anchors of a window (the letter before its token).
  enum Anchor : int {
    kAnchorLeft = 0,   // "L" or no letter
    kAnchorFill = 1,   // "F"
    kAnchorRight = 2,  // "R"
  };
  // First and last fill index when there is no fill.
  static constexpr int kNoFirstFill = -1;
  static constexpr int kNoLastFill = 9999;

  // The width and place of one window in this layout.
  class CControl {
   public:
    // Width in pixels for the layout's current reference width: a fill's
    // fill width, a fixed width, or the percentage bounded by minimum (first)
    // and maximum (last).
    int Width() const;
    // Pixels left after the window: its own gap, else the layout's default.
    int GapAfter() const;

    int m_gapAfter = 0;       // pixels
    int m_position = 0;       // left edge, pixels, from the last arrangement
    int m_fixedWidth = 0;     // dialog units, used while m_percent is -1
    int m_minimum = 0;        // dialog units
    int m_maximum = 99999;    // dialog units
    int m_percent = -1;       // of the reference width; -1: fixed
    int m_fillWidth = 0;      // pixels, from the last arrangement
    int m_anchor = kAnchorLeft;
    CWnd* m_window = nullptr;               // not owned
    CZVKQvControlLayout* m_layout = nullptr;  // the owner
  };

  // One record per window the manager holds now.
  explicit CZVKQvControlLayout(CZVKQvControlLayoutManager* manager);

  CZVKQvControlLayout(const CZVKQvControlLayout&) = delete;
  CZVKQvControlLayout& operator=(const CZVKQvControlLayout&) = delete;

  // Reads the width text (UTF-8) into the records, in order; see the top
  // of this file. Unreadable numbers read 0.
  void Parse(const char* widths);

  // Places the records between the bounds (pixels, the section's client
  // coordinates) and moves their windows. Nothing without records.
  void Arrange(int left, int right, int gap);

  int ControlCount() const { return static_cast<int>(m_controls.size()); }
  CControl& Control(int index) { return m_controls[index]; }
  const CControl& Control(int index) const { return m_controls[index]; }
  int FirstFill() const { return m_firstFill; }
  int LastFill() const { return m_lastFill; }
  int FillCount() const { return m_fillCount; }
  int DefaultGap() const { return m_defaultGap; }
  // The W of the last (or running) arrangement.
  int ReferenceWidth() const { return m_referenceWidth; }

 private:
  // Counts the fills and finds the first and the last (first arrangement only).
  void ScanFills();

  int m_firstFill = kNoFirstFill;
  int m_lastFill = kNoLastFill;
  int m_fillCount = 0;
  int m_defaultGap = 0;
  std::vector<CControl> m_controls;
  CZVKQvControlLayoutManager* m_manager;
  bool m_scanFills = true;
  int m_referenceWidth = 0;
};

class CZVKQvControlLayoutManager {
 public:
  // Margins in dialog units (converted here, in the default GUI font).
  // Neither window is owned; both may get their window later.
  CZVKQvControlLayoutManager(CWnd* section, CWnd* referenceWindow, int leftMargin,
                             int rightMargin);
  // Deletes the layouts; the windows are left alone.
  virtual ~CZVKQvControlLayoutManager();

  CZVKQvControlLayoutManager(const CZVKQvControlLayoutManager&) = delete;
  CZVKQvControlLayoutManager& operator=(const CZVKQvControlLayoutManager&) = delete;

  // The gap in dialog units, stored in pixels.
  void SetGap(int dialogUnits);
  // Appends a window of the row (not owned). Layouts added before do not
  // take it.
  void AddControl(CWnd* window);
  // A layout over every window added so far, parsed from the width text
  // (UTF-8); owned by the manager.
  CZVKQvControlLayout* AddLayout(const char* widths);
  // Arranges the layout at `index` between the section's client edges less
  // the margins. Nothing for an index outside the list, when the section or
  // the reference window has no window, or when the section's client area
  // has no width.
  void ArrangeLayout(int index);

  // ---- What the layouts read
  CWnd* Section() const { return m_section; }
  CWnd* ReferenceWindow() const { return m_referenceWindow; }
  int Gap() const { return m_gap; }
  int LeftMargin() const { return m_leftMargin; }
  int RightMargin() const { return m_rightMargin; }
  int ControlCount() const { return static_cast<int>(m_windows.size()); }
  CWnd* ControlWindow(int index) const { return m_windows[index]; }
  // The rectangle the last arrangement gave the window at `index` (the
  // section's client coordinates); empty before.
  const RECT& ControlRect(int index) const { return m_rects[index]; }
  void SetControlRect(int index, const RECT& rect) { m_rects[index] = rect; }
  int LayoutCount() const { return static_cast<int>(m_layouts.size()); }
  CZVKQvControlLayout* Layout(int index) const { return m_layouts[index]; }

 private:
  int m_gap = 0;          // pixels
  int m_leftMargin;       // pixels
  int m_rightMargin;      // pixels
  CWnd* m_section;
  CWnd* m_referenceWindow;
  std::vector<CWnd*> m_windows;
  std::vector<RECT> m_rects;
  std::vector<CZVKQvControlLayout*> m_layouts;
};
