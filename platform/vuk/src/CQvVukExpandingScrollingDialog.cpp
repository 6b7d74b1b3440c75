/*
 * Shows a vertical stack of sections in a scrolling window, each with a header that can be clicked
 * to expand or collapse its body. The stack state is the section entries plus the scroll offset
 * m_scroll; changes to either end in LayoutSections, which places the body windows, caches the
 * header button rectangles, rebuilds the tips and asks for a repaint. Painting and hit testing
 * then work out header positions from the same state, so they agree with the layout only while
 * entry heights are computed alike everywhere.
 */
#include "CQvVukExpandingScrollingDialog.h"

#include <afx.h>

#include <algorithm>

#include "CQvVukExpandingSection.h"
#include "IQvVukHeaderButtonHandler.h"

namespace {

// Lines one notch of the wheel scrolls.
constexpr int kWheelLines = 3;
// The expand glyph: a box of this size, this far from the header's left edge.
constexpr int kGlyphSize = 9;
constexpr int kGlyphLeft = 6;
// 6 + 9 + 6 = 21 pixels from the left, whether or not a glyph is drawn, so captions line up.
constexpr int kCaptionLeft = kGlyphLeft + kGlyphSize + 6;
// Tool ids of the header buttons' tips: section index x this + button + 1.
constexpr UINT_PTR kToolsPerSection = 256;

COLORREF SysColor(int index) { return ::GetSysColor(index); }

// The box with a minus (expanded) or a plus (collapsed), centred on the header's height.
void DrawExpandGlyph(CDC& dc, const RECT& header, bool expanded) {
  const int top = header.top + (header.bottom - header.top - kGlyphSize) / 2;
  const CRect box(header.left + kGlyphLeft, top, header.left + kGlyphLeft + kGlyphSize,
                  top + kGlyphSize);
  dc.FillSolidRect(&box, SysColor(COLOR_WINDOW));
  dc.Draw3dRect(&box, SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNSHADOW));
  const COLORREF ink = SysColor(COLOR_BTNTEXT);
  // In a box of 9 the middle pixel is at offset 4, and each stroke is 5 long, which leaves 2
  // pixels free at both ends.
  const int middleY = box.top + kGlyphSize / 2;
  const int middleX = box.left + kGlyphSize / 2;
  dc.FillSolidRect(box.left + 2, middleY, kGlyphSize - 4, 1, ink);
  if (!expanded) dc.FillSolidRect(middleX, box.top + 2, 1, kGlyphSize - 4, ink);
}

// Height of a section's body as the stack shows it: its window's, while expanded.
int ShownBodyHeight(const CQvVukExpandingSection* section, bool expanded) {
  if (!expanded || section == nullptr || section->GetSafeHwnd() == nullptr) return 0;
  CRect body;
  section->GetWindowRect(&body);
  return body.Height();
}

// Room the entry takes in the stack: nothing while it is hidden.
int EntryHeight(const CQvVukExpandingSection* section, bool expanded, bool shown) {
  if (!shown) return 0;
  return CQvVukExpandingScrollingDialog::HeaderHeight + CQvVukExpandingScrollingDialog::SectionGap +
         ShownBodyHeight(section, expanded);
}

// The tips learn where the pointer is (and that a button went down, which hides them).
void RelayToToolTip(CToolTipCtrl* tip, HWND window, UINT message, UINT flags, CPoint point) {
  if (tip == nullptr || tip->GetSafeHwnd() == nullptr) return;
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = flags;
  msg.lParam = MAKELPARAM(point.x, point.y);
  tip->RelayEvent(&msg);
}

}  // namespace

IMPLEMENT_DYNAMIC(CQvVukExpandingScrollingDialog, CWnd)

BEGIN_MESSAGE_MAP(CQvVukExpandingScrollingDialog, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CQvVukExpandingScrollingDialog::CQvVukExpandingScrollingDialog() = default;

// The tip window goes first, while the window it was created for still exists. The main window is
// then destroyed here rather than left to the base class, so that its closing messages still reach
// this class.
CQvVukExpandingScrollingDialog::~CQvVukExpandingScrollingDialog() {
  if (m_toolTip != nullptr) {
    if (m_toolTip->GetSafeHwnd() != nullptr) m_toolTip->DestroyWindow();
    delete m_toolTip;
  }
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// Fails without a live parent or when the window already exists. The window starts with an empty
// rectangle, so nothing shows until it is given a size, which runs the layout through OnSize.
BOOL CQvVukExpandingScrollingDialog::Create(CWnd* parent, UINT id) {
  if (parent == nullptr || parent->GetSafeHwnd() == nullptr || GetSafeHwnd() != nullptr)
    return FALSE;
  LPCWSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
  if (!CreateEx(WS_EX_CONTROLPARENT, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                CRect(0, 0, 0, 0), parent, id))
    return FALSE;
  m_toolTip = new CToolTipCtrl;
  // Tips are optional: without them creation still succeeds and m_toolTip stays null, which the
  // code that uses it checks for.
  if (!m_toolTip->Create(this)) {
    delete m_toolTip;
    m_toolTip = nullptr;
  }
  return TRUE;
}

// ---- Sections

CQvVukExpandingSection* CQvVukExpandingScrollingDialog::SectionAt(int index) const {
  if (index < 0 || index >= SectionCount()) return nullptr;
  return m_sections[index].section;
}

int CQvVukExpandingScrollingDialog::SectionIndex(const CQvVukExpandingSection* section) const {
  if (section == nullptr) return -1;
  for (int i = 0; i < SectionCount(); ++i)
    if (m_sections[i].section == section) return i;
  return -1;
}

bool CQvVukExpandingScrollingDialog::IsSectionExpanded(int index) const {
  if (index < 0 || index >= SectionCount()) return false;
  return m_sections[index].expanded;
}

// Sets the state without asking IsCollapsable; that rule is applied only to clicks, in
// OnLButtonDown. The layout runs even when the state is unchanged.
bool CQvVukExpandingScrollingDialog::ExpandSection(int index, bool expand) {
  if (index < 0 || index >= SectionCount()) return false;
  m_sections[index].expanded = expand;
  LayoutSections();
  return true;
}

// The expanded flag is left alone, so a section shown again comes back as it was, open or closed.
bool CQvVukExpandingScrollingDialog::ShowSection(int index, bool show) {
  if (index < 0 || index >= SectionCount()) return false;
  if (m_sections[index].shown == show) return true;
  m_sections[index].shown = show;
  LayoutSections();
  return true;
}

bool CQvVukExpandingScrollingDialog::IsSectionShown(int index) const {
  if (index < 0 || index >= SectionCount()) return false;
  return m_sections[index].shown;
}

// Marks the section and scrolls it into view. Before the window exists the index is just
// remembered and the result is still true.
bool CQvVukExpandingScrollingDialog::SetCurrentSection(int index) {
  if (index < 0 || index >= SectionCount()) return false;
  m_current = index;
  if (GetSafeHwnd() == nullptr) return true;
  CRect client;
  GetClientRect(&client);
  // A window not placed yet has nothing to scroll into.
  if (client.Height() <= 0) {
    Invalidate();
    return true;
  }
  RECT header;
  GetHeaderRect(index, header);
  const Entry& entry = m_sections[index];
  // In a window 300 high, a header from 250 to 270 with a body of 100 ends at 370, so the stack
  // scrolls by 70 and the header lands at 180. With a body of 400 it scrolls by 370, which puts
  // the header at -120, and the second step scrolls back 120 to bring it to 0.
  const int bottom = header.bottom + ShownBodyHeight(entry.section, entry.expanded);
  // The header first: a section taller than the window shows from its top.
  if (bottom > client.bottom) ScrollTo(m_scroll + (bottom - client.bottom));
  // Read again because the scroll above may have moved the header.
  GetHeaderRect(index, header);
  if (header.top < 0) ScrollTo(m_scroll + header.top);
  Invalidate();
  return true;
}

void CQvVukExpandingScrollingDialog::SetTextWhenBlank(const wchar_t* text) {
  m_blankText = text != nullptr ? text : L"";
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- Geometry

bool CQvVukExpandingScrollingDialog::GetHeaderRect(int index, RECT& header) const {
  if (index < 0 || index >= SectionCount()) return false;
  CRect client(0, 0, 0, 0);
  if (GetSafeHwnd() != nullptr) GetClientRect(&client);
  // The rectangle is in client coordinates, so a header scrolled off the top has a negative y. It
  // is computed afresh on each call and needs no earlier layout.
  int y = -m_scroll;
  for (int i = 0; i < index; ++i) {
    const Entry& entry = m_sections[i];
    y += EntryHeight(entry.section, entry.expanded, entry.shown);
  }
  // A hidden section's header has no height.
  header = {0, y, client.Width(), y + (m_sections[index].shown ? HeaderHeight : 0)};
  return true;
}

// Returns the rectangle cached by the last layout. Until the window exists there are none, and on
// failure rect is left as it was.
bool CQvVukExpandingScrollingDialog::GetHeaderButtonRect(int index, int button, RECT& rect) const {
  if (index < 0 || index >= SectionCount()) return false;
  const std::vector<RECT>& buttons = m_sections[index].buttonRects;
  if (button < 0 || button >= static_cast<int>(buttons.size())) return false;
  rect = buttons[button];
  return true;
}

int CQvVukExpandingScrollingDialog::HeaderButtonCount(int index) const {
  if (index < 0 || index >= SectionCount()) return 0;
  return static_cast<int>(m_sections[index].buttonRects.size());
}

int CQvVukExpandingScrollingDialog::StackHeight() const {
  int height = 0;
  for (const Entry& entry : m_sections)
    height += EntryHeight(entry.section, entry.expanded, entry.shown);
  return height;
}

// Takes any wanted offset and clamps it, so callers need not check the ends. With a stack of 500
// in a window of 300 the limit is 200, and a request for 260 gives 200. An unchanged offset skips
// the layout.
void CQvVukExpandingScrollingDialog::ScrollTo(int y) {
  CRect client(0, 0, 0, 0);
  if (GetSafeHwnd() != nullptr) GetClientRect(&client);
  const int limit = std::max(0, StackHeight() - client.Height());
  const int clamped = std::clamp(y, 0, limit);
  if (clamped == m_scroll) return;
  m_scroll = clamped;
  LayoutSections();
}

// Has to run after any change to the entries, their flags, the scroll offset or the window size.
// Without a window it does nothing, and the state set so far takes effect once the window is
// sized.
void CQvVukExpandingScrollingDialog::LayoutSections() {
  if (GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  const int stack = StackHeight();
  const bool needBar = stack > client.Height() && client.Height() > 0;
  // The flag is set before the bar is switched because that call can send WM_SIZE and so run this
  // method again from OnSize. The inner run then finds the flag already right and does not switch
  // the bar a second time.
  if (needBar != m_scrollBarShown) {
    // Showing or hiding the bar changes the client width: the stack below is
    // laid out for the width as it now is.
    m_scrollBarShown = needBar;
    ::ShowScrollBar(m_hWnd, SB_VERT, needBar ? TRUE : FALSE);
    GetClientRect(&client);
  }
  // Collapsing or hiding a section can leave the old offset past the end. If the stack shrinks
  // from 500 to 350 in a window of 300, an offset of 200 comes back to 50.
  m_scroll = std::clamp(m_scroll, 0, std::max(0, stack - client.Height()));
  if (m_scrollBarShown) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // Windows lets the thumb reach nMax - nPage + 1. For a stack of 500 and a page of 300 that is
    // 499 - 300 + 1 = 200, the same limit ScrollTo uses.
    info.nMax = stack - 1;
    info.nPage = static_cast<UINT>(client.Height());
    info.nPos = m_scroll;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  }

  const int width = client.Width();
  int y = -m_scroll;
  for (Entry& entry : m_sections) {
    const RECT header{0, y, width, y + HeaderHeight};
    entry.buttonRects.clear();
    CQvVukExpandingSection* section = entry.section;
    if (!entry.shown) {
      // A hidden section takes no room and has no buttons to click.
      if (section != nullptr && section->GetSafeHwnd() != nullptr && section->IsWindowVisible())
        section->ShowWindow(SW_HIDE);
      continue;
    }
    if (IQvVukHeaderButtonHandler* handler = HandlerOf(entry)) {
      HICON icon = nullptr;
      CString tip;
      // The handler sets the number of buttons: they are asked for by rising index until it
      // returns false, so it must do so at some point. Icon and tip are not kept here; painting
      // and tips ask again.
      for (int b = 0; handler->GetButtonInfo(b, icon, tip); ++b) {
        RECT button{};
        handler->GetButtonRect(b, header, button);
        entry.buttonRects.push_back(button);
      }
    }
    y += HeaderHeight;
    if (section != nullptr && section->GetSafeHwnd() != nullptr) {
      CRect body;
      // The height is read from the window and handed back unchanged; only position and width are
      // imposed.
      section->GetWindowRect(&body);
      const int height = body.Height();
      if (entry.expanded) {
        section->SetWindowPos(nullptr, 0, y, width, height,
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        y += height;
      } else {
        // A collapsed body is hidden but keeps its height, so that it opens at the same size.
        // Since y is not advanced, the next header follows directly after the gap.
        section->SetWindowPos(nullptr, 0, y, width, height,
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
      }
    }
    y += SectionGap;
  }
  // Comes after the loop because the tips take their areas from the rectangles just cached.
  UpdateToolTips();
  Invalidate();
}

// ---- Header buttons

IQvVukHeaderButtonHandler* CQvVukExpandingScrollingDialog::HandlerOf(const Entry& entry) const {
  // A handler held by the entry itself wins over the one the section offers. Null means that the
  // header has no buttons.
  if (entry.ownedHandler != nullptr) return entry.ownedHandler;
  return entry.section != nullptr ? entry.section->HeaderButtonHandler() : nullptr;
}

void CQvVukExpandingScrollingDialog::UpdateToolTips() {
  if (m_toolTip == nullptr || m_toolTip->GetSafeHwnd() == nullptr) return;
  // Tools are made again from the stack: sections come and go, and the
  // number of tools of the stack before is not known here.
  for (int n = m_toolTip->GetToolCount(); n > 0; n = m_toolTip->GetToolCount()) {
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    if (!::SendMessageW(m_toolTip->GetSafeHwnd(), TTM_ENUMTOOLSW, 0,
                        reinterpret_cast<LPARAM>(&info)))
      break;
    m_toolTip->DelTool(this, info.uId);
  }
  for (int i = 0; i < SectionCount(); ++i) {
    const Entry& entry = m_sections[i];
    IQvVukHeaderButtonHandler* handler = HandlerOf(entry);
    if (handler == nullptr) continue;
    for (int b = 0; b < static_cast<int>(entry.buttonRects.size()); ++b) {
      HICON icon = nullptr;
      CString tip;
      // The rectangles date from the last layout while the handler is asked now, so it may report
      // fewer buttons than there are rectangles.
      if (!handler->GetButtonInfo(b, icon, tip)) break;
      // Button 0 of section 2 gets id 2 * 256 + 0 + 1 = 513. Ids stay distinct as long as a header
      // has no more than 256 buttons.
      m_toolTip->AddTool(this, tip, &entry.buttonRects[b],
                         static_cast<UINT_PTR>(i) * kToolsPerSection + b + 1);
    }
  }
}

// ---- Painting

BOOL CQvVukExpandingScrollingDialog::OnEraseBkgnd(CDC*) {
  // OnPaint covers every pixel.
  return TRUE;
}

// Fills the background first and then draws headers and closing lines over it. WS_CLIPCHILDREN
// keeps the fill off the visible body windows. Both ways out must put the old font back into the
// device context.
void CQvVukExpandingScrollingDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(
      static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  dc.SetBkMode(TRANSPARENT);

  if (m_sections.empty()) {
    dc.FillSolidRect(&client, SysColor(COLOR_BTNFACE));
    if (!m_blankText.IsEmpty()) {
      // Word-wrapped, centred both ways.
      CRect area = client;
      area.DeflateRect(8, 8);
      CRect measured = area;
      // This call only measures, because DT_VCENTER does not work on wrapped text. In an area 84
      // high, text of 30 starts 27 below the top; text taller than the area starts at the top.
      dc.DrawText(m_blankText, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
      const int top = area.top + std::max(0, (area.Height() - measured.Height()) / 2);
      CRect text(area.left, top, area.right, top + measured.Height());
      dc.SetTextColor(SysColor(COLOR_GRAYTEXT));
      dc.DrawText(m_blankText, &text, DT_CENTER | DT_WORDBREAK);
    }
    dc.SelectObject(oldFont);
    return;
  }

  // The bodies paint themselves; a shadow line closes each section.
  dc.FillSolidRect(&client, SysColor(COLOR_BTNFACE));
  for (int i = 0; i < SectionCount(); ++i) {
    const Entry& entry = m_sections[i];
    if (!entry.shown) continue;
    RECT header;
    GetHeaderRect(i, header);
    const int end = header.bottom + ShownBodyHeight(entry.section, entry.expanded);
    dc.FillSolidRect(0, end, client.Width(), SectionGap, SysColor(COLOR_BTNSHADOW));
    // The test comes after the closing line is drawn, since the end of a section can be in view
    // while its header is scrolled out.
    if (header.bottom < client.top || header.top > client.bottom) continue;
    CRect box(header);
    dc.FillSolidRect(&box, SysColor(COLOR_BTNFACE));
    dc.DrawEdge(&box, EDGE_RAISED, BF_RECT);
    if (entry.section == nullptr || entry.section->IsCollapsable())
      DrawExpandGlyph(dc, header, entry.expanded);

    // The caption runs up to the first button.
    CRect caption(header.left + kCaptionLeft, header.top, header.right - 4, header.bottom);
    // The leftmost button decides, whatever order the handler places them in: one starting at 180
    // ends the caption at 176. If no room is left, the text is not drawn.
    for (const RECT& button : entry.buttonRects)
      caption.right = std::min<int>(caption.right, button.left - 4);
    const CString text = entry.section != nullptr ? entry.section->Caption() : CString();
    dc.SetTextColor(SysColor(COLOR_BTNTEXT));
    if (caption.right > caption.left)
      dc.DrawText(text, &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (i == m_current) {
      // The current section's caption is underlined, the way a focused header shows.
      CRect measured = caption;
      dc.DrawText(text, &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
      // A caption cut short by the ellipsis is underlined only as far as it shows.
      const int width = std::min<int>(measured.Width(), caption.Width());
      if (width > 0)
        dc.FillSolidRect(caption.left, header.bottom - 5, width, 1, SysColor(COLOR_BTNTEXT));
    }

    if (IQvVukHeaderButtonHandler* handler = HandlerOf(entry)) {
      for (int b = 0; b < static_cast<int>(entry.buttonRects.size()); ++b) {
        HICON icon = nullptr;
        CString tip;
        if (!handler->GetButtonInfo(b, icon, tip)) break;
        // A button without an icon leaves its place empty but still takes clicks.
        if (icon == nullptr) continue;
        const RECT& r = entry.buttonRects[b];
        // Centres the 16-pixel icon; a button 20 wide leaves 2 pixels on either side.
        const int x = r.left + (r.right - r.left - 16) / 2;
        const int y = r.top + (r.bottom - r.top - 16) / 2;
        ::DrawIconEx(dc.GetSafeHdc(), x, y, icon, 16, 16, 0, nullptr, DI_NORMAL);
      }
    }
  }
  dc.SelectObject(oldFont);
}

// ---- Input

void CQvVukExpandingScrollingDialog::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // While minimised the last layout stays, rather than fitting the bodies to an empty client area.
  if (nType != SIZE_MINIMIZED) LayoutSections();
}

// Finds the header under the pointer, then tries its buttons before treating the click as one on
// the header. A button rectangle that reaches outside its header gets no clicks there.
void CQvVukExpandingScrollingDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  RelayToToolTip(m_toolTip, m_hWnd, WM_LBUTTONDOWN, nFlags, point);
  // The wheel goes to the focus window.
  SetFocus();
  for (int i = 0; i < SectionCount(); ++i) {
    if (!m_sections[i].shown) continue;
    RECT header;
    GetHeaderRect(i, header);
    if (!::PtInRect(&header, point)) continue;
    const std::vector<RECT> buttons = m_sections[i].buttonRects;
    for (int b = 0; b < static_cast<int>(buttons.size()); ++b) {
      if (!::PtInRect(&buttons[b], point)) continue;
      if (IQvVukHeaderButtonHandler* handler = HandlerOf(m_sections[i]))
        handler->OnButtonClicked(b);
      // Leaves at once, so a button click neither toggles the section nor makes it current, and
      // the entries are not touched after the handler has run, which may have changed them.
      return;
    }
    // A section that is not collapsible can still be opened by a click, but not closed.
    if (m_sections[i].section == nullptr || m_sections[i].section->IsCollapsable() ||
        !m_sections[i].expanded)
      ExpandSection(i, !m_sections[i].expanded);
    // Comes after the toggle so that scrolling into view counts the body at its new height.
    SetCurrentSection(i);
    return;
  }
}

void CQvVukExpandingScrollingDialog::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  (void)pScrollBar;
  CRect client;
  GetClientRect(&client);
  switch (static_cast<int>(nSBCode)) {
    case SB_LINEUP:
      ScrollTo(m_scroll - ScrollLine);
      break;
    case SB_LINEDOWN:
      ScrollTo(m_scroll + ScrollLine);
      break;
    case SB_PAGEUP:
      ScrollTo(m_scroll - client.Height());
      break;
    case SB_PAGEDOWN:
      ScrollTo(m_scroll + client.Height());
      break;
    // Following the thumb while it is dragged moves the sections live, not just on release.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      ScrollTo(static_cast<int>(nPos));
      break;
    case SB_TOP:
      ScrollTo(0);
      break;
    case SB_BOTTOM:
      // Deliberately past the end; ScrollTo cuts it back to the last valid offset.
      ScrollTo(StackHeight());
      break;
    default:
      break;
  }
}

// One notch is a delta of 120 and moves 3 * ScrollLine; a finer wheel sending 60 moves half of
// that, with any fraction dropped by the integer division.
BOOL CQvVukExpandingScrollingDialog::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  (void)nFlags;
  (void)pt;
  // With nothing to scroll the message is reported as not handled, so default processing can pass
  // it on to the parent.
  if (!m_scrollBarShown) return FALSE;
  // Turning away from the person scrolls up, towards the top of the stack.
  ScrollTo(m_scroll - zDelta * kWheelLines * ScrollLine / WHEEL_DELTA);
  return TRUE;
}

void CQvVukExpandingScrollingDialog::OnMouseMove(UINT nFlags, CPoint point) {
  CWnd::OnMouseMove(nFlags, point);
  RelayToToolTip(m_toolTip, m_hWnd, WM_MOUSEMOVE, nFlags, point);
}
