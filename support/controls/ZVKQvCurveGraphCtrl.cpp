/*
 * Sets up and tears down the graph's window with its fonts, scroll bar and splitter, and turns the
 * graph model's notifications into repaints. Changes to the curves invalidate the plot, the list
 * pane or both, while content changes only mark the list's metrics as stale. The plot rectangle
 * comes from the cached client size and the splitter's position. The remaining virtual methods are
 * neutral defaults for a subclass to override.
 */
#include "ZVKQvCurveGraphCtrl.h"

#include "ZVKWindowHelpers.h"

namespace ZVKQvCurveCtrl {

// ---- The list splitter

CSplitter::CSplitter(CGraphCtrl* owner) : CZVKSplitter(1), m_owner(owner) {}

void CSplitter::OnPositionChanged(int /*position*/) {
  m_owner->ListSplitterMoved();
}

// Asked of the owner on each call, so a subclass's override of the cursor takes effect.
HCURSOR CSplitter::GetBarCursor() { return m_owner->GetSplitterCursor(); }

// ---- Creation

CGraphCtrl::CGraphCtrl() : m_listSplitter(this) {}

// Subclass overrides no longer run at this point; messages sent while the windows are destroyed
// reach this class's versions.
CGraphCtrl::~CGraphCtrl() {
  // The window parts go first; the graph's destructor then deletes the
  // curves, whose notifications find no window any more.
  m_dragPoint = nullptr;
  if (m_listSplitter.GetSafeHwnd() != nullptr) m_listSplitter.DestroyWindow();
  if (m_scrollBar.GetSafeHwnd() != nullptr) m_scrollBar.DestroyWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  m_normalFont.DeleteObject();
  m_boldFont.DeleteObject();
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back in first.
  if (m_paintBitmap != nullptr) {
    ::SelectObject(m_paintDc.GetSafeHdc(), m_paintOldBitmap);
    ::DeleteObject(m_paintBitmap);
  }
  if (m_paintClip != nullptr) ::DeleteObject(m_paintClip);
  if (m_paintArea != nullptr) ::DeleteObject(m_paintArea);
}

// When the window cannot be made, this returns before any font or child exists. Afterwards the
// children come before LayoutList, which arranges the list around them.
BOOL CGraphCtrl::Create(CWnd* parent, DWORD style, DWORD exStyle, const RECT& rect, UINT id) {
  LPCWSTR windowClass =
      AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  if (!CreateEx(exStyle, windowClass, L"", style, rect, parent, id)) return FALSE;
  GetClientRect(&m_clientRect);
  m_lastClientWidth = m_clientRect.Width();
  m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, kScrollBarId);

  LOGFONT description{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  m_normalFont.CreateFontIndirect(&description);
  // The bold font reuses the normal one's description with only the weight changed, so face and
  // height match.
  description.lfWeight = FW_SEMIBOLD;
  m_boldFont.CreateFontIndirect(&description);
  // The legend's height enters every transform through the margins: measured
  // once here rather than on each of them.
  m_legendTextHeight =
      ZVKDialogTextExtent(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", true).cy;

  m_listSplitter.Create(this, kSplitterId);
  m_listSplitter.ShowWindow(SW_HIDE);
  m_listSplitter.SetBarWidth(6);
  m_listSplitter.SetMinPosition(100);
  m_listSplitter.SetTrailingEdgeColor(0xAEAEAE);
  LayoutList();
  OnRedraw(false);
  return TRUE;
}

// ---- The graph's notifications

void CGraphCtrl::OnRedraw(bool pumpMessages) {
  // The model can notify before Create or after the window is gone; there is nothing to repaint
  // then.
  if (GetSafeHwnd() == nullptr) return;
  RECT plot;
  GetPlotRect(&plot);
  InvalidateRect(&plot, TRUE);
  if (pumpMessages) ZVKPumpPaintMessages();
}

// The plot rectangle leaves out the list pane while that shows, so the pane is invalidated
// separately.
void CGraphCtrl::OnCurvesChanged() {
  OnRedraw(false);
  InvalidateListPane();
}

// Nothing is measured here, so a run of changes costs no more than setting a flag.
void CGraphCtrl::OnContentChanged() { m_listMetricsStale = true; }

void CGraphCtrl::GetPlotRect(RECT* rect) const {
  *rect = m_clientRect;
  // With a client width of 1000 and the splitter at 800, the plot ends at x 800 and the pane takes
  // the rest; without the list the plot has the full width.
  if (m_listShown) rect->right = m_listSplitter.GetPosition();
}

CBasePoint* CGraphCtrl::GetDragPoint() const { return m_dragPoint; }

// Paint messages are pumped whether or not the range changed, and the base's answer is passed on.
bool CGraphCtrl::SetRangeFromPixels(int x1, int x2) {
  const bool changed = CGraph::SetRangeFromPixels(x1, x2);
  if (GetSafeHwnd() != nullptr) ZVKPumpPaintMessages();
  return changed;
}

bool CGraphCtrl::HasWindow() const { return GetSafeHwnd() != nullptr; }

// The handles are members of the key and die with it, so their addresses are compared too. A drag
// point left behind would dangle on the next mouse move.
void CGraphCtrl::OnPointRemoving(CCurvePoint* key) {
  if (m_dragPoint != nullptr &&
      (m_dragPoint == key || m_dragPoint == &key->m_inHandle || m_dragPoint == &key->m_outHandle)) {
    m_dragPoint = nullptr;
  }
}

// ---- Hooks and texts: what the control does without an owner

HCURSOR CGraphCtrl::GetPanCursor() { return nullptr; }
HCURSOR CGraphCtrl::GetZoomCursor() { return nullptr; }
HCURSOR CGraphCtrl::GetSplitterCursor() { return ::LoadCursorW(nullptr, IDC_SIZEWE); }
// With three curves this default reads "Curves (3)".
CZVKString CGraphCtrl::GetListHeaderFormat() { return CZVKString(L"Curves (%u)"); }
CZVKString CGraphCtrl::GetListLinkText() { return CZVKString(L"Detailed list..."); }
CZVKString CGraphCtrl::GetOnePointFormat() { return CZVKString(L"%S, %u point"); }
CZVKString CGraphCtrl::GetOnePointSelectedFormat() {
  return CZVKString(L"%S, %u point (%u selected)");
}
// Singular and plural are separate texts so that each can be translated whole, as in "Lead, 1
// point" and "Lead, 5 points".
CZVKString CGraphCtrl::GetPointsFormat() { return CZVKString(L"%S, %u points"); }
CZVKString CGraphCtrl::GetPointsSelectedFormat() {
  return CZVKString(L"%S, %u points (%u selected)");
}
// The hooks from here on do nothing, so a subclass overrides just the gestures it cares about.
void CGraphCtrl::OnBeginPointDrag() {}
void CGraphCtrl::OnEndPointDrag() {}
void CGraphCtrl::OnBeginPositionDrag() {}
void CGraphCtrl::OnPositionChanged(double /*oldPosition*/, double /*newPosition*/) {}
void CGraphCtrl::OnEndPositionDrag(double /*position*/) {}
void CGraphCtrl::OnPointDoubleClicked(CBasePoint* /*point*/) {}
void CGraphCtrl::OnBeforeDragStep() {}
void CGraphCtrl::OnAfterDragStep() {}
void CGraphCtrl::OnContextClick(POINT* /*clientPoint*/) {}
// Both permissions are refused until a subclass grants them.
bool CGraphCtrl::CanInsertPoint() { return false; }
bool CGraphCtrl::CanDeletePoints() { return false; }

// ---- Messages

BEGIN_MESSAGE_MAP(CGraphCtrl, CWnd)
// Painting (ZVKQvCurveGraphPaint.cpp).
ON_WM_PAINT()
ON_WM_ERASEBKGND()
// The list's layout, metrics, scrolling and link (ZVKQvCurveList.cpp).
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_VSCROLL()
ON_WM_MOUSELEAVE()
// Mouse, wheel and keys (ZVKQvCurveGraphInput.cpp).
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

BOOL CGraphCtrl::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

}  // namespace ZVKQvCurveCtrl
