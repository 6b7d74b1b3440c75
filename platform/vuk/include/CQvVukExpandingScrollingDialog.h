#pragma once

// The window that stacks expanding sections: each section is a header
// (caption, expand glyph, header buttons) over its body, the sections one
// under the other in the order they were added, as wide as the window. A
// vertical scroll bar appears while the stack is taller than the window. With
// no section, the blank text is drawn in the middle of the window.
//
// A click on a header (outside its buttons) expands a collapsed section or
// collapses an expanded one, and makes it the current section. A click on a
// header button goes to the section's header-button handler, by index.
//
// Indexes count the sections from 0, top to bottom. The sections are owned
// by the holder (CQvVukExpandingSectionHolder), which adds and removes them.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

class CQvVukExpandingSection;
class IQvVukHeaderButtonHandler;
class CToolTipCtrl;

class ORVEX_EXPORT CQvVukExpandingScrollingDialog : public CWnd {
  DECLARE_DYNAMIC(CQvVukExpandingScrollingDialog)

 public:
  // Height of a section header, and width of the gap below each section (pixels).
  static constexpr int HeaderHeight = 22;
  static constexpr int SectionGap = 2;
  // Pixels one line of the scroll bar moves; a notch of the wheel moves three lines.
  static constexpr int ScrollLine = 16;

  CQvVukExpandingScrollingDialog();
  ~CQvVukExpandingScrollingDialog() override;

  // A child window of `parent` with that id; FALSE when it could not be made.
  BOOL Create(CWnd* parent, UINT id);

  // ---- Sections
  int SectionCount() const { return static_cast<int>(m_sections.size()); }
  // The section at `index`, or null.
  CQvVukExpandingSection* SectionAt(int index) const;
  // The index of the section, or -1.
  int SectionIndex(const CQvVukExpandingSection* section) const;
  // False for an index outside the stack.
  bool IsSectionExpanded(int index) const;
  // Shows (true) or hides the body of the section at `index` and lays the
  // stack out again; false for an index outside the stack.
  bool ExpandSection(int index, bool expand);
  // Shows (true) or hides the section at `index`, header and body, and lays
  // the stack out again; false for an index outside the stack. A hidden
  // section keeps its place in the stack, its key and its expanded flag;
  // it takes no room and cannot be clicked. Sections are shown when added.
  bool ShowSection(int index, bool show);
  // Whether the section at `index` is shown; false for an index outside the stack.
  bool IsSectionShown(int index) const;
  // The index of the current section (the one last clicked or made current),
  // or -1 when there is none.
  int CurrentSection() const { return m_current; }
  // Makes the section at `index` current and scrolls it into view; false,
  // nothing changed, for an index outside the stack.
  bool SetCurrentSection(int index);

  // ---- Text shown when there is no section
  void SetTextWhenBlank(const wchar_t* text);
  const CString& TextWhenBlank() const { return m_blankText; }

  // ---- Geometry (client coordinates of this window)
  // The header of the section at `index` as it lies now (scrolled); no
  // height while the section is hidden.
  bool GetHeaderRect(int index, RECT& header) const;
  // Button `button` of that header, as its handler placed it.
  bool GetHeaderButtonRect(int index, int button, RECT& rect) const;
  int HeaderButtonCount(int index) const;
  // Height of the whole stack, and how far it is scrolled (0 at the top).
  int StackHeight() const;
  int ScrollPosition() const { return m_scroll; }
  // Scrolls to y, kept within 0 and the stack height minus the window height.
  void ScrollTo(int y);
  bool HasScrollBar() const { return m_scrollBarShown; }

  // Places the sections for the window's size and scroll position; the
  // holder calls it after each change of the stack.
  void LayoutSections();

 protected:
  struct Entry {
    CQvVukExpandingSection* section = nullptr;  // owned by the holder
    bool expanded = false;
    bool shown = true;
    bool hasKey = false;
    int key = 0;
    // A handler given for this section by "SetHeaderButtonHandler": it
    // deletes itself (EVF "DeleteThis") when the section goes.
    IQvVukHeaderButtonHandler* ownedHandler = nullptr;
    std::vector<RECT> buttonRects;
  };
  // The handler of the entry's header: its own one, else the section's.
  IQvVukHeaderButtonHandler* HandlerOf(const Entry& entry) const;
  void UpdateToolTips();

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  std::vector<Entry> m_sections;
  int m_current = -1;
  int m_scroll = 0;
  bool m_scrollBarShown = false;
  CString m_blankText;
  CToolTipCtrl* m_toolTip = nullptr;
};
