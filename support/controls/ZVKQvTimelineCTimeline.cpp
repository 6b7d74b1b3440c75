/*
 * Holds the strips, the current tick and the displayed range of the timeline, works out its layout
 * and tells its owner of changes through hooks. A typical setter compares, stores, calls a hook
 * where there is one and asks for a redraw or a Relayout. Relayout gives the strips their rows,
 * derives the row height from the number of rows and then updates the selection rectangle, which
 * is built from marker rectangles and so depends on both. Strips can be filled before Create, as
 * the layout and redraw steps return early without a window. In scroll mode the scroll bar
 * supplies the horizontal offset.
 */
#include "ZVKQvTimelineCTimeline.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "ZVKHelpers.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKQvTimelineLayout.h"
#include "ZVKRegistryKey.h"
#include "ZVKWindowHelpers.h"
#include "win32/Unsupported.h"

namespace ZVKQvTimeline {

namespace {

// Bounds closer than this are the same bound.
constexpr int kBoundDecimals = -1;  // ZVKDoubleEquals' 1e-10

// Halves go outwards on both sides of zero: 2.5 gives 3 and -2.5 gives -3, where truncation alone
// would give 2 and -2.
int RoundHalfAwayFromZero(double value) { return ZVKTruncateToInt(std::round(value)); }

}  // namespace

CTimeline::CTimeline() {
  LOGFONT description{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  // Makes a font of the control's own from the stock font's description, so the destructor can
  // delete it without touching the stock object.
  m_font.CreateFontIndirect(&description);
}

CTimeline::~CTimeline() {
  // Nothing makes the tick entry box yet; once something does, it is freed here.
  assert(m_popUpEdit == nullptr && "the tick entry box is not built yet");
  // During this destructor a virtual call reaches this class's own hooks and not those of a
  // derived class. An owner that frees its data in an override of OnMarkerDeleting must therefore
  // call DeleteAllStrips in its own destructor.
  DeleteAllStrips();
  m_font.DeleteObject();
  // The bar is a child window of the control, so it goes before its parent.
  if (m_scrollBar.GetSafeHwnd() != nullptr) m_scrollBar.DestroyWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CTimeline::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  LPCWSTR windowClass =
      AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                          nullptr, ::LoadIconW(nullptr, IDI_APPLICATION));
  // Runs before the window exists, so the first paint already follows the stored settings.
  ReadSettings();
  // Creating the window can already send WM_SIZE, at a time when the scroll bar has no window.
  // That is why OnSize and Relayout test the bar's handle first.
  if (!CreateEx(0, windowClass, L"", style, rect, parent, id)) return FALSE;
  CRect client;
  GetClientRect(&client);
  const int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  // Created without WS_VISIBLE: the bar stays hidden until UpdateScrollBar finds the content too
  // wide for the page.
  m_scrollBar.Create(WS_CHILD | SBS_HORZ,
                     CRect(client.left, client.bottom - barHeight, client.right, client.bottom),
                     this, kScrollBarId);
  // Earlier calls to Relayout did nothing for lack of a window, so strips added before Create get
  // their rows here.
  Relayout();
  return TRUE;
}

void CTimeline::ReadSettings() {
  const CZVKString key = RegistryKeyPath();
  // A value that cannot be read is taken, and written, as its default 1.
  DWORD value = 1;
  ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, key, L"ShowFrameNumbers", value, 1);
  // Exactly 1 means on; any other stored number, such as 2, reads as off.
  m_showFrameNumbers = value == 1;
  value = 1;
  ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, key, L"SmoothSlider", value, 1);
  m_smoothSlider = value == 1;
}

void CTimeline::Redraw() {
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- Strips

CStrip* CTimeline::AddStrip(const UUID& uuid) {
  // The counter gives each new strip the next row key, so strips are ordered as they were added,
  // and two of them share a row once SetRowKey gives them the same key.
  CStrip* strip = new CStrip(this, uuid, m_stripCounter++);
  m_strips.Append(strip);
  Redraw();
  return strip;
}

CStrip* CTimeline::FindStrip(const UUID& uuid) const {
  for (int i = 0; i < m_strips.Count(); ++i) {
    if (::IsEqualGUID(m_strips[i]->Uuid(), uuid)) return m_strips[i];
  }
  return nullptr;
}

CStrip* CTimeline::GetStrip(int index) const {
  if (index < 0 || index >= m_strips.Count()) return nullptr;
  return m_strips[index];
}

void CTimeline::DeleteAllStrips() {
  // Emptied first, so that a hook called while a marker goes sees no strip
  // that is half destroyed.
  XG_SimpleArray<CStrip*> strips = std::move(m_strips);
  for (int i = 0; i < strips.Count(); ++i) delete strips[i];
}

// ---- Markers

CTickMarker* CTimeline::FindTickMarker(int tick, const UUID& uuid) const {
  const CStrip* strip = FindStrip(uuid);
  return strip != nullptr ? strip->FindTickMarker(tick) : nullptr;
}

bool CTimeline::GetMarkers(int filter, CMarkerArray& markers, int kinds) const {
  const int before = markers.Count();
  for (int i = 0; i < m_strips.Count(); ++i) m_strips[i]->GetMarkers(filter, markers, kinds);
  // Compares counts because the caller's array may already hold markers, which must not make the
  // answer true.
  return markers.Count() > before;
}

bool CTimeline::SelectMarker(int tick, const UUID& uuid, bool select) {
  CTickMarker* marker = FindTickMarker(tick, uuid);
  if (marker == nullptr) return false;
  // The answer tells whether the marker exists, not whether its selection changed.
  marker->Select(select);  // a disabled marker refuses and keeps its state
  return true;
}

void CTimeline::SelectMarkers(bool select, int kinds) {
  for (int i = 0; i < m_strips.Count(); ++i) m_strips[i]->SelectMarkers(select, kinds);
  UpdateSelectionRect();
}

void CTimeline::DeselectAllMarkers() {
  bool tickChanged = false;
  for (int i = 0; i < m_strips.Count(); ++i) {
    // The call stands in the condition so that it runs for each strip; joined to the flag with a
    // short-circuit it would stop after the first change.
    if (m_strips[i]->m_tickMarkers.SelectAll(false)) tickChanged = true;
  }
  bool limitChanged = false;
  for (int i = 0; i < m_strips.Count(); ++i) {
    // Two separate tests, so that the end marker is deselected even when the start marker has
    // already changed.
    if (m_strips[i]->StartLimitMarker()->Select(false)) limitChanged = true;
    if (m_strips[i]->EndLimitMarker()->Select(false)) limitChanged = true;
  }
  // The owner hears once per kind, after both kinds are deselected in all strips. It gets the full
  // list of that kind, not just the markers that changed.
  if (tickChanged) {
    CMarkerArray all;
    GetMarkers(kFilterAll, all, kTickMarkers);
    OnTickMarkerSelectionChanged(all);
  }
  if (limitChanged) {
    CMarkerArray all;
    GetMarkers(kFilterAll, all, kLimitMarkers);
    OnLimitMarkerSelectionChanged(all);
  }
}

// ---- Displayed range

void CTimeline::SetDisplayRange(double start, double end) {
  // A range that would pass the maximum is pushed back against it, keeping the current width and
  // not the requested one. With a maximum of 100 and 20 to 60 displayed, a request for 70 to 110
  // gives 60 to 100.
  if (end > m_maximumTick) {
    start = m_maximumTick - (m_displayEnd - m_displayStart);
    end = m_maximumTick;
  }
  bool changed = false;
  if (!ZVKDoubleEquals(start, m_displayStart, kBoundDecimals)) {
    m_displayStart = start;
    changed = true;
  }
  if (!ZVKDoubleEquals(end, m_displayEnd, kBoundDecimals)) {
    m_displayEnd = end;
    changed = true;
  }
  if (!changed) return;
  // Called after both bounds are stored, so the hook sees the new range as a whole, and once even
  // when both changed.
  OnDisplayRangeChanged();
  UpdateSelectionRect();
  Redraw();
  // Zooming and dragging repaint as they go, not when the gesture ends.
  ZVKPumpPaintMessages();
}

// Moves the start alone, so the width of the range changes, and does not compare it with the end.
// To move both bounds with a single report, use SetDisplayRange.
bool CTimeline::SetDisplayStart(double start) {
  if (start > m_maximumTick) start = m_maximumTick;
  if (ZVKDoubleEquals(start, m_displayStart, kBoundDecimals)) return true;
  m_displayStart = start;
  OnDisplayRangeChanged();
  UpdateSelectionRect();
  Redraw();
  return true;
}

bool CTimeline::SetDisplayEnd(double end) {
  if (end > m_maximumTick) end = m_maximumTick;
  if (ZVKDoubleEquals(end, m_displayEnd, kBoundDecimals)) return true;
  m_displayEnd = end;
  OnDisplayRangeChanged();
  UpdateSelectionRect();
  Redraw();
  return true;
}

void CTimeline::ShiftDisplayRange(int ticks) {
  // Both bounds move by the same amount, so the width stays, also when SetDisplayRange stops the
  // shift at the maximum.
  SetDisplayRange(m_displayStart + ticks, m_displayEnd + ticks);
}

void CTimeline::SnapCurrentTick() {
  const double t = m_currentTick;
  const bool movedFromPanStart = std::fabs(t - m_panStartTick) > 0.1;
  const bool inLeftHalf = m_displayEnd - t > t - m_displayStart;
  // The bias makes truncation round almost any fraction up. With 0 to 100 displayed and the pan
  // begun at 5, tick 12.3 becomes 13.25 and snaps to 13. In the right half, or when the tick has
  // hardly moved since the pan began, the fraction is just dropped: 80.9 snaps to 80.
  const double bias = movedFromPanStart && inLeftHalf ? 0.95 : 0.0;
  const int tick = ZVKTruncateToInt(t + bias);
  // Set without notifying, because the next line reports the tick with its own reason. That report
  // also comes when snapping left the tick where it was.
  SetCurrentTickExact(tick, false);
  OnCurrentTickChanged(tick, kReasonDragSnapped);
}

void CTimeline::BeginViewChange() {
  // Calls may nest: the hook runs when the count leaves 0, and inner pairs are silent. Each call
  // needs one EndViewChange.
  if (m_viewChangeCount++ == 0) OnViewChangeStarted();
}

void CTimeline::EndViewChange() {
  assert(m_viewChangeCount > 0 && "a view change ends that never began");
  // In a build without asserts an unmatched end is ignored, so the count cannot go below zero and
  // swallow a later start.
  if (m_viewChangeCount <= 0) return;
  if (--m_viewChangeCount == 0) OnViewChangeEnded();
}

// ---- Modes

void CTimeline::SetShowFrameNumbers(bool show) {
  m_showFrameNumbers = show;
  // The choice lasts beyond this control; a failed write only loses that.
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, RegistryKeyPath(), L"ShowFrameNumbers",
                             show ? 1 : 0);
  Redraw();
}

void CTimeline::SetCompactMode(bool compact) {
  if (compact == m_compact) return;
  m_compact = compact;
  // The hook runs with the new mode stored but the rows and row height still old, as Relayout
  // comes after it. An override that needs the new height should ask GetIdealHeight, which works
  // from the flags.
  OnLayoutChanged();
  Relayout();
}

void CTimeline::SetLoopMode(bool loop) {
  if (loop == m_loopMode) return;
  m_loopMode = loop;
  OnLayoutChanged();
  Relayout();
}

// ---- Layout

int CTimeline::AssignStripRows(bool store) {
  std::vector<Layout::RowSlot> slots;
  slots.reserve(m_strips.Count());
  for (int i = 0; i < m_strips.Count(); ++i) {
    const CStrip* strip = m_strips[i];
    Layout::RowSlot slot;
    slot.rowKey = strip->RowKey();
    // A strip with nothing to draw takes no row.
    slot.takesPart = strip->IsVisible() &&
                     (strip->TickMarkers().Count() > 0 || strip->StartLimitMarker()->IsVisible() ||
                      strip->EndLimitMarker()->IsVisible());
    slot.rowIndex = strip->RowIndex();
    slots.push_back(slot);
  }
  // Works on the copies in slots, so the strips keep their rows unless store is set. Slot i
  // belongs to strip i, and the loop below relies on that order.
  const int rows = Layout::AssignRows(slots);
  if (store) {
    for (int i = 0; i < m_strips.Count(); ++i) m_strips[i]->SetRowIndex(slots[i].rowIndex);
  }
  return rows;
}

void CTimeline::Relayout() {
  if (GetSafeHwnd() == nullptr) return;
  // The rows come first, because the row height is worked out from their number. The selection
  // rectangle comes last, because marker rectangles use both.
  const int rows = AssignStripRows(true);
  const bool barShown =
      m_scrollBar.GetSafeHwnd() != nullptr && (m_scrollBar.GetStyle() & WS_VISIBLE) != 0;
  // The bar's height is passed in only while the bar has its visible style. The style bit is the
  // bar's own, so a hidden parent window does not change the result.
  m_rowHeight = Layout::RowHeight(GetMarkerAreaRect().Height(), rows, GetLayoutFlags(),
                                  barShown ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
  UpdateSelectionRect();
}

int CTimeline::GetIdealHeight(int width) {
  int clientWidth = width;
  if (GetSafeHwnd() != nullptr) {
    CRect window;
    GetWindowRect(&window);
    // The width asked for is that of the window, so the frame is taken off: with a window of 300
    // and a client area of 296, a width of 500 leaves 496. Without a window the width is taken as
    // the client width.
    clientWidth = width - (window.Width() - GetClientRectOfLayout().Width());
  }
  // Counts the rows without storing them, so asking for a height does not move any strip.
  const int rows = AssignStripRows(false);
  const LayoutFlags flags = GetLayoutFlags();
  int labelHeight = 0;
  int scrollBar = 0;
  if (m_scrollMode && !m_compact) {
    double textWidth = 0.0;
    double textHeight = 0.0;
    const bool measured = Layout::MeasureLabelText(Layout::kLabelHeightText, textWidth, textHeight);
    assert(measured && "the timeline's label font cannot be measured");
    (void)measured;
    labelHeight = ZVKTruncateToInt(textHeight);
    // This is more than a question: it shows, hides, sizes and places the real bar for the width
    // asked about.
    if (UpdateScrollBar(clientWidth)) scrollBar = ::GetSystemMetrics(SM_CYHSCROLL);
  }
  return Layout::IdealHeight(rows, flags, labelHeight, scrollBar);
}

LayoutFlags CTimeline::GetLayoutFlags() const {
  LayoutFlags flags;
  flags.sliderShown = m_sliderShown;
  flags.rulerShown = m_rulerShown;
  flags.scrollMode = m_scrollMode;
  flags.compact = m_compact;
  return flags;
}

CRect CTimeline::GetClientRectOfLayout() const {
  assert(GetSafeHwnd() != nullptr && "the timeline's geometry needs its window (Create)");
  CRect client;
  GetClientRect(&client);
  return client;
}

CRect CTimeline::GetMarkerAreaRect() const {
  return Layout::GetMarkerAreaRect(GetClientRectOfLayout(), GetLayoutFlags());
}

int CTimeline::TickToX(double tick) const {
  return Layout::TickToX(tick, GetDisplayRangeOfLayout(), GetClientRectOfLayout().Width());
}

double CTimeline::XToTick(double x) const {
  return Layout::XToTick(x, GetDisplayRangeOfLayout(), GetClientRectOfLayout().Width());
}

void CTimeline::GetContentRect(CRect& rect) const {
  // An empty rectangle adds nothing to a union, so the result does not reach to the corner at 0, 0
  // and stays empty when no marker counts.
  rect.SetRectEmpty();
  CMarkerArray markers;
  GetMarkers(kFilterAll, markers, kAllMarkers);
  for (int i = 0; i < markers.Count(); ++i) {
    const CMarker* marker = markers[i];
    if (!marker->IsVisible() || !marker->IsEnabled()) continue;
    CRect markerRect;
    marker->GetRectAt(markerRect, marker->Tick());
    rect.UnionRect(&rect, &markerRect);
  }
}

bool CTimeline::UpdateScrollBar(int pageWidth) {
  if (!m_scrollMode || m_scrollBar.GetSafeHwnd() == nullptr) return false;
  CRect content;
  GetContentRect(content);
  if (!Layout::NeedsScrollBar(pageWidth, content)) {
    m_scrollBar.ShowWindow(SW_HIDE);
    m_scrollBar.SetScrollPos(0);
    return false;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  // The position is left out of the mask, so a new range or page does not send the thumb back to
  // the start.
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = content.Width();
  info.nPage = static_cast<UINT>(pageWidth);
  m_scrollBar.SetScrollInfo(&info);
  const CRect client = GetClientRectOfLayout();
  const int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  m_scrollBar.MoveWindow(client.left, client.bottom - barHeight, pageWidth, barHeight);
  // Shows the bar without activating it, so the focus stays where it is.
  m_scrollBar.ShowWindow(SW_SHOWNA);
  return true;
}

void CTimeline::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_scrollMode && m_scrollBar.GetSafeHwnd() != nullptr) {
    // The bar's position is the source here; the offset for painting is brought into line with it
    // on each resize.
    m_scrollOffset = m_scrollBar.GetScrollPos();
    UpdateScrollBar(cx);
  }
  // After the bar is updated, since the row height depends on whether the bar shows.
  Relayout();
}

void CTimeline::OnHScroll(UINT code, UINT position, CScrollBar* scrollBar) {
  if (m_scrollBar.GetSafeHwnd() != nullptr) {
    SCROLLINFO info{};
    // Fetches range, page and position together, as the cases below step by the page and jump to
    // the ends of the range.
    m_scrollBar.GetScrollInfo(&info, SIF_RANGE | SIF_PAGE | SIF_POS);
    const int old = info.nPos;
    int pos = old;
    switch (code) {
      case SB_LINELEFT:
        pos -= 1;
        break;
      case SB_LINERIGHT:
        pos += 1;
        break;
      case SB_PAGELEFT:
        pos -= static_cast<int>(info.nPage);
        break;
      case SB_PAGERIGHT:
        pos += static_cast<int>(info.nPage);
        break;
      case SB_LEFT:
        pos = info.nMin;
        break;
      case SB_RIGHT:
        pos = info.nMax;
        break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK:
        pos = static_cast<int>(position);
        break;
      default:
        break;
    }
    // The last position is the maximum less the page plus 1: for a range of 0 to 800 and a page of
    // 300 it is 501, and SB_RIGHT, which asks for 800, lands there. The outer max wins when the
    // page is larger than the range, giving the minimum.
    pos = std::max(info.nMin, std::min(pos, info.nMax - static_cast<int>(info.nPage) + 1));
    m_scrollBar.SetScrollPos(pos, TRUE);
    if (pos != old) {
      CRect client = GetClientRectOfLayout();
      CRect scrolled(client.left + 1, client.top + 1, client.right - 1,
                     client.bottom - ::GetSystemMetrics(SM_CYHSCROLL));
      // Moves the pixels already drawn against the scroll direction: from 40 to 60 they go 20 to
      // the left. The rectangle leaves out a one pixel border and the bar, and the part laid bare
      // is invalidated.
      ScrollWindow(old - pos, 0, &scrolled, &scrolled);
      // Must be done before UpdateWindow, which paints the newly exposed part at once with this
      // offset.
      m_scrollOffset += pos - old;
      UpdateSelectionRect();
      UpdateWindow();
    }
  }
  CWnd::OnHScroll(code, position, scrollBar);
}

// ---- Messages

BEGIN_MESSAGE_MAP(CTimeline, CWnd)
// Painting and layout (ZVKQvTimelinePaint.cpp, the layout above).
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

void CTimeline::UpdateSelectionRect() {
  // In scroll mode the rectangle is left as it was and no redraw is asked for.
  if (m_scrollMode) return;
  if (GetSafeHwnd() == nullptr) {
    // Marker rectangles need the window's client area, so without a window there is nothing to
    // measure.
    m_selectionRect.SetRectEmpty();
    return;
  }
  CMarkerArray selected;
  GetMarkers(kFilterSelected, selected, kAllMarkers);
  CRect bounds(0, 0, 0, 0);
  for (int i = 0; i < selected.Count(); ++i) {
    const CMarker* marker = selected[i];
    if (!marker->IsVisible() || !marker->IsEnabled()) continue;
    CRect rect;
    // A marker being dragged is framed where it is drawn, not at its stored tick, so the frame
    // follows the drag.
    marker->GetRectAt(rect, marker->IsMoving() ? marker->DrawnTick() : marker->Tick());
    bounds.UnionRect(&bounds, &rect);
  }
  // The margin is added only to a real frame. Without the test an empty selection would grow from
  // nothing to a box from -3 to 3.
  if (!bounds.IsRectNull()) bounds.InflateRect(3, 3);
  m_selectionRect = bounds;
  Redraw();
}

// ---- Virtual operations

int CTimeline::CurrentTickInt() { return ZVKTruncateToInt(m_currentTick); }

bool CTimeline::SetCurrentTick(int tick, bool notify) {
  if (tick < 0) tick = 0;
  // The owner is notified here, before the displayed range follows, so a hook that reads the range
  // still sees the old one.
  SetCurrentTickExact(tick, notify);
  // The unclamped tick: a tick past the maximum still brings the range's end there.
  if (m_displayStart > tick) ShiftDisplayRange(ZVKTruncateToInt(tick - m_displayStart - 0.99999));
  // Adding almost a whole tick makes truncation go up to the next whole step. With 10.5 to 50.5
  // displayed, tick 60 is 9.5 past the end; 10.49999 truncates to 10 and the range becomes 20.5 to
  // 60.5. The line above does the same downwards with a negative shift: from 10.5, tick 4 gives -7
  // and a start of 3.5.
  if (tick > m_displayEnd) ShiftDisplayRange(ZVKTruncateToInt(tick - m_displayEnd + 0.99999));
  return true;
}

double CTimeline::CurrentTick() { return m_currentTick; }

bool CTimeline::SetCurrentTickExact(double tick, bool notify) {
  if (tick < 0) tick = 0;
  if (tick > m_maximumTick) tick = m_maximumTick;
  // Compared after clamping, so a tick beyond a bound the control already stands at changes and
  // reports nothing.
  if (tick == m_currentTick) return true;
  m_currentTick = tick;
  Redraw();
  // The hook gets the tick without its fraction, so a move from 12.2 to 12.7 reports 12.
  if (notify) OnCurrentTickChanged(ZVKTruncateToInt(tick), kReasonSet);
  return true;
}

int CTimeline::DisplayStartInt() { return RoundHalfAwayFromZero(m_displayStart); }

bool CTimeline::SetDisplayStartInt(int start) { return SetDisplayStart(start); }

int CTimeline::DisplayEndInt() { return RoundHalfAwayFromZero(m_displayEnd); }

bool CTimeline::SetDisplayEndInt(int end) { return SetDisplayEnd(end); }

double CTimeline::DisplayWidth() { return m_displayEnd - m_displayStart; }

int CTimeline::LimitEnd() { return m_limitEnd; }

bool CTimeline::IsAnimateMode() { return m_animateMode; }

void CTimeline::SetAnimateMode(bool animate) {
  m_animateMode = animate;
  Redraw();
}

void CTimeline::GetLimits(int& start, int& end) {
  start = m_limitStart;
  end = m_limitEnd;
}

// These are the control's own limits, apart from the limit markers of the strips: no marker moves
// and no hook is called. As with a strip, equal limits are refused.
bool CTimeline::SetLimits(int start, int end) {
  if (start >= end) return false;
  if (start == m_limitStart && end == m_limitEnd) return true;
  m_limitStart = start;
  m_limitEnd = end;
  Redraw();
  return true;
}

bool CTimeline::ShowsSelectionTicks() { return m_selectionTicksShown; }

void CTimeline::SetShowSelectionTicks(bool show) {
  if (show == m_selectionTicksShown) return;
  m_selectionTicksShown = show;
  Redraw();
}

bool CTimeline::ShowsRuler() { return m_rulerShown; }

void CTimeline::SetShowRuler(bool show) {
  if (show == m_rulerShown) return;
  m_rulerShown = show;
  OnLayoutChanged();
  Relayout();
}

bool CTimeline::ShowsSlider() { return m_sliderShown; }

void CTimeline::SetShowSlider(bool show) {
  if (show == m_sliderShown) return;
  m_sliderShown = show;
  OnLayoutChanged();
  Relayout();
}

bool CTimeline::IsScrollMode() { return m_scrollMode; }

// Stores the flag alone; rows and scroll bar take the mode into account when Relayout and
// UpdateScrollBar next run.
void CTimeline::SetScrollMode(bool scrollMode) { m_scrollMode = scrollMode; }

int CTimeline::ScrollOffset() { return m_scrollOffset; }

void CTimeline::SetScrollOffset(int offset) {
  // Offsets below zero become 0; there is no upper bound here.
  if (offset < 0) offset = 0;
  if (offset == m_scrollOffset) return;
  m_scrollOffset = offset;
  UpdateSelectionRect();
}

CZVKString CTimeline::OptionsMenuText(int index) {
  // An ampersand marks the letter after it as the item's access key in a Windows menu.
  switch (index) {
    case 0:
      return CZVKString(L"Show Frame &Numbers");
    case 1:
      return CZVKString(L"&Smooth Scrubbing");
    case 2:
      return CZVKString(L"&Reset Horizontal Position");
    default:
      return CZVKString(L"??Timeline??");
  }
}

bool CTimeline::AppendOptionsMenu(CMenu*, int, int, int) {
  OrvexUnsupported("ZVKQvTimeline::CTimeline::AppendOptionsMenu",
                   "the options menu (the timeline's input handling)");
}

bool CTimeline::OnOptionsCommand(int command, int, int) {
  switch (command) {
    case kShowFrameNumbersCommand:
      SetShowFrameNumbers(!m_showFrameNumbers);
      return true;
    case kSmoothScrubbingCommand:
      m_smoothSlider = !m_smoothSlider;
      // Unlike the frame numbers, this choice is not written to the registry here.
      return true;
    case kResetHorizontalPositionCommand:
      m_scrollOffset = 0;
      UpdateSelectionRect();
      return true;
    default:
      // Tells the caller that the command is not one of these, so it can be handled elsewhere.
      return false;
  }
}

// Returning the tick unchanged means no strip draws a slider indicator of its own; an override
// that answers another tick makes one appear there.
double CTimeline::VirtualSliderPosition(CStrip*, double tick) { return tick; }

CZVKString CTimeline::RegistryKeyPath() {
  return CZVKString(L"Software\\Tarrow\\Marlo\\Version 2.0");
}

// Hooks: nothing in the control itself.
void CTimeline::OnTickMarkersMoveStarted(const CMarkerArray&) {}
void CTimeline::OnTickMarkersMoving(const CMarkerArray&) {}
void CTimeline::OnTickMarkersMoved(const CMarkerArray&) {}
void CTimeline::OnTickMarkersDeleted(const CMarkerArray&) {}
void CTimeline::OnTickMarkerSelectionChanged(const CMarkerArray&) {}
void CTimeline::OnTickMarkersContextMenu(const CMarkerArray&) {}
void CTimeline::OnTickMarkersDoubleClicked(const CMarkerArray&) {}
void CTimeline::OnTickMarkersCopied(const CMarkerArray&, const CMarkerArray&) {}
// The marker may already be out of its strip's list by now, so a hook should use the pointer it is
// given and not search for it.
void CTimeline::OnMarkerDeleting(CMarker*) {}

// Marker and strip setters rely on this for their repaint, so an override must call it or redraw
// by itself.
void CTimeline::OnStripChanged(CStrip*) { Redraw(); }

void CTimeline::OnStripAdded(CStrip*) { Relayout(); }
void CTimeline::OnStripRemoved(CStrip*) { Relayout(); }
void CTimeline::OnStripRowChanged(CStrip*) { Relayout(); }
// Called when a strip loses all its tick markers. An override that leaves out the Relayout would
// keep a row for a strip that may have nothing left to draw.
void CTimeline::OnStripCleared(CStrip*) { Relayout(); }
void CTimeline::OnStripShown(CStrip*) { Relayout(); }

void CTimeline::OnLimitMarkersShown(CStrip*, bool) {}
void CTimeline::OnLimitMarkersMoveStarted(const CMarkerArray&) {}
void CTimeline::OnLimitMarkersMoving(const CMarkerArray&) {}
void CTimeline::OnLimitMarkersMoved(const CMarkerArray&) {}
void CTimeline::OnLimitMarkerSelectionChanged(const CMarkerArray&) {}
void CTimeline::OnLimitMarkersContextMenu(const CMarkerArray&) {}
void CTimeline::OnLimitMarkersDoubleClicked(const CMarkerArray&) {}
void CTimeline::OnLimitRangeDoubleClicked() {}
void CTimeline::OnLimitDoubleClicked(int, int) {}
void CTimeline::OnLimitChanged(int, int, int) {}
void CTimeline::OnLimitRangeContextMenu() {}
void CTimeline::OnLimitContextMenu(int, int) {}
void CTimeline::OnSliderDragStarted(double) {}
void CTimeline::OnSliderDragged(double) {}
void CTimeline::OnSliderDragEnded() {}
// The second argument tells the cause: kReasonSet from SetCurrentTickExact, kReasonDragSnapped
// from SnapCurrentTick.
void CTimeline::OnCurrentTickChanged(int, int) {}
void CTimeline::OnEmptyDoubleClick() {}
void CTimeline::OnViewChangeStarted() {}
void CTimeline::OnDisplayRangeChanged() {}
void CTimeline::OnViewChangeEnded() {}
void CTimeline::OnLayoutChanged() {}
HCURSOR CTimeline::PanCursor() { return nullptr; }
HCURSOR CTimeline::ZoomCursor() { return nullptr; }

}  // namespace ZVKQvTimeline
