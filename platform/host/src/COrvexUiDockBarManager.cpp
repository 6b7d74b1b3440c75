/*
 * Keeps the application's dock bars as records, each with an id, a visible flag, a tab list with
 * an active index and, for bars built from a runtime class, a window. Creating such a bar checks
 * the request, builds the window, adds the record and then shows it. A shared layout pass stacks
 * the visible docked bars against the top and bottom of the main window. That window is borrowed
 * through an attached frame object, rechecked at each creation and released in Clear. Tab calls
 * search all bars by tab id, so AddTab can keep a tab in one bar at most.
 */
#include "COrvexUiDockBarManager.h"

#include <algorithm>

#include "COrvexApp.h"
#include <win32/Unsupported.h>

namespace {

bool IsNil(const GUID& id) { return id == GUID(); }

// The bar's windows go with it: its floating frame and its content.
void DestroyBar(COrvexUiDockBar* bar) {
  if (bar == nullptr) return;
  if (bar->GetSafeHwnd() != nullptr) bar->DestroyWindow();
  delete bar;
}

// An unknown site gives 0, which shares no bit with any docking style, so CreateOrvexDockBar
// refuses it.
DWORD AlignmentOf(UINT dock_site) {
  switch (dock_site) {
    case AFX_IDW_DOCKBAR_TOP:
      return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
      return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
      return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
      return CBRS_ALIGN_RIGHT;
    default:
      return 0;
  }
}

}  // namespace

COrvexUiDockBarManager& OrvexDockBarManager() {
  static COrvexUiDockBarManager manager;
  return manager;
}

COrvexUiDockBarManager::~COrvexUiDockBarManager() { Clear(); }

// Adds a record without a window. The list owns it until DestroyDockBar or Clear; a nil or
// duplicate id is refused.
bool COrvexUiDockBarManager::CreateDockBar(const GUID& id, const wchar_t* name) {
  if (IsNil(id) || Find(id) != nullptr) return false;
  m_bars.push_back(new COrvexDockBar(id, name != nullptr ? name : L""));
  return true;
}

bool COrvexUiDockBarManager::CreateOrvexDockBar(CRuntimeClass* pBarClass, const UUID& plugInId,
                                                bool bFloating, UINT nDockSite,
                                                DWORD dwDockStyle, const POINT* pFloatPoint,
                                                DWORD dwBarStyle) {
  if (pBarClass == nullptr || !pBarClass->IsDerivedFrom(RUNTIME_CLASS(COrvexUiDockBar)))
    return false;
  if (nDockSite == AFX_IDW_DOCKBAR_LEFT || nDockSite == AFX_IDW_DOCKBAR_RIGHT)
    OrvexUnsupported("COrvexUiDockBarManager::CreateOrvexDockBar", "docking along a side edge");
  // The bar must allow the edge it starts on: a top site with a style of CBRS_ALIGN_BOTTOM alone
  // gives 0 and is refused.
  if ((AlignmentOf(nDockSite) & dwDockStyle) == 0) return false;
  CFrameWnd* site = DockSiteFrame();
  if (site == nullptr) return false;
  auto* bar = dynamic_cast<COrvexUiDockBar*>(pBarClass->CreateObject());
  if (bar == nullptr) return false;
  // The id comes from the bar object, so a duplicate shows up only after construction and the
  // object has to be deleted again.
  const UUID id = bar->BarGuid();
  if (IsNil(id) || Find(id) != nullptr) {
    delete bar;
    return false;
  }
  // Set before CreateEx, so window creation and CreateBarContent already run with the site and
  // manager in place.
  bar->m_pDockSite = site;
  bar->m_pManager = this;
  bar->m_nDockSite = nDockSite;
  bar->m_plugInId = plugInId;
  bar->SetBarStyle(dwBarStyle);
  bar->EnableDocking(dwDockStyle);
  const CString caption = bar->BarCaption();
  const CSize size = bar->FloatingSize();
  if (!bar->CreateEx(COrvexUiDockBar::kDockedExStyle, AfxRegisterWndClass(0),
                     caption.GetString(), COrvexUiDockBar::kDockedStyle, 0, 0, size.cx, size.cy,
                     site->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nDockSite)))) {
    delete bar;
    return false;
  }
  if (!bar->CreateBarContent()) {
    DestroyBar(bar);
    return false;
  }
  // The record joins the list only after every step that can fail, yet before ShowDockBar, which
  // finds the bar by its id.
  auto* record = new COrvexDockBar(id, caption.GetString());
  record->m_bar = bar;
  m_bars.push_back(record);
  if (bFloating) {
    // Without a given point the bar floats at the top left of the main window's client area, in
    // screen coordinates.
    CPoint point(0, 0);
    if (pFloatPoint != nullptr)
      point = CPoint(pFloatPoint->x, pFloatPoint->y);
    else
      site->ClientToScreen(&point);
    site->FloatControlBar(bar, point,
                          CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (dwBarStyle & CBRS_FLOAT_MULTI));
  }
  ShowDockBar(id, true, false);
  return true;
}

bool COrvexUiDockBarManager::DestroyDockBar(const GUID& id) {
  COrvexDockBar* bar = Find(id);
  if (bar == nullptr) return false;
  // The record leaves the list before its window is destroyed, so lookups made during the teardown
  // no longer find it.
  m_bars.erase(std::find(m_bars.begin(), m_bars.end(), bar));
  DestroyBar(bar->m_bar);
  delete bar;
  LayoutDockSites();
  return true;
}

const COrvexDockBar* COrvexUiDockBarManager::FindDockBar(const GUID& id) const { return Find(id); }

// The flag is stored even when the bar has no window, and that still counts as success. A floating
// bar's own frame is shown or hidden along with it, and OnBarShown runs only on a real change,
// after the layout.
bool COrvexUiDockBarManager::ShowDockBar(const GUID& id, bool show, bool /*delay*/) {
  COrvexDockBar* bar = Find(id);
  if (bar == nullptr) return false;
  const bool changed = bar->m_visible != show;
  bar->m_visible = show;
  COrvexUiDockBar* window = bar->m_bar;
  if (window == nullptr || window->GetSafeHwnd() == nullptr) return true;
  window->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  if (CFrameWnd* floating = window->IsFloating() ? window->GetDockingFrame() : nullptr)
    floating->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  LayoutDockSites();
  if (changed) window->OnBarShown(show);
  return true;
}

// Bars take their places in list order, from the edges inwards. With a client height of 600, top
// bars of 30 and 20 land at y 0 and 30, and a bottom bar of 40 at 560; the next bottom bar goes
// above that one.
void COrvexUiDockBarManager::LayoutDockSites() {
  if (m_site.GetSafeHwnd() == nullptr || !::IsWindow(m_site.GetSafeHwnd())) return;
  CRect client;
  m_site.GetClientRect(&client);
  int top = client.top, bottom = client.bottom;
  for (COrvexDockBar* record : m_bars) {
    COrvexUiDockBar* bar = record->m_bar;
    if (bar == nullptr || bar->GetSafeHwnd() == nullptr || !record->m_visible ||
        bar->IsFloating() || bar->m_pDockSite != &m_site)
      continue;
    const CSize borders = bar->CalculateNCBorderSize(bar->DockLocation());
    const CSize size =
        bar->CalcDynamicLayout(client.Width() - borders.cx, LM_HORZ | LM_HORZDOCK);
    const int height = std::max(0, static_cast<int>(size.cy));
    int y;
    if (bar->DockLocation() == AFX_IDW_DOCKBAR_TOP) {
      y = top;
      top += height;
    } else {
      bottom -= height;
      y = bottom;
    }
    bar->SetWindowPos(nullptr, client.left, y, client.Width(), height,
                      SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void COrvexUiDockBarManager::DockBarAtSite(COrvexUiDockBar* bar) {
  if (bar == nullptr || !bar->IsFloating()) return;
  bar->m_pDockSite->DockControlBar(bar, bar->m_nDockSite);
  // Puts the docked window style back; SWP_FRAMECHANGED makes Windows recompute the border for it.
  bar->ModifyStyle(0, COrvexUiDockBar::kDockedStyle, SWP_FRAMECHANGED);
  LayoutDockSites();
}

CFrameWnd* COrvexUiDockBarManager::DockSiteFrame() {
  const HWND main = OrvexApp().MainWnd();
  HWND attached = m_site.GetSafeHwnd();
  // Detach only drops the handle, without destroying the window. It is done when the main window
  // has changed or is gone, so that the current one can be attached below.
  if (attached != nullptr && (attached != main || !::IsWindow(attached))) m_site.Detach();
  if (main == nullptr || !::IsWindow(main)) return nullptr;
  if (m_site.GetSafeHwnd() == nullptr && !m_site.Attach(main)) return nullptr;
  return &m_site;
}

bool COrvexUiDockBarManager::IsDockBarVisible(const GUID& id) const {
  const COrvexDockBar* bar = Find(id);
  return bar != nullptr && bar->m_visible;
}

bool COrvexUiDockBarManager::AddTab(const GUID& bar_id, const GUID& tab_id) {
  COrvexDockBar* bar = Find(bar_id);
  if (bar == nullptr || IsNil(tab_id) || BarOfTab(tab_id, nullptr) != nullptr) return false;
  bar->m_tabs.push_back(tab_id);
  // The first tab becomes the active one; an index below 0 means that no tab is active.
  if (bar->m_activeTab < 0) bar->m_activeTab = 0;
  return true;
}

bool COrvexUiDockBarManager::SelectTab(const GUID& tab_id) {
  int index = -1;
  COrvexDockBar* bar = BarOfTab(tab_id, &index);
  if (bar == nullptr) return false;
  bar->m_activeTab = index;
  return true;
}

bool COrvexUiDockBarManager::RemoveTab(const GUID& tab_id) {
  int index = -1;
  COrvexDockBar* bar = BarOfTab(tab_id, &index);
  if (bar == nullptr) return false;
  bar->m_tabs.erase(bar->m_tabs.begin() + index);
  // Whichever tab goes, the first remaining one becomes active: with A, B, C and C active,
  // removing A activates B.
  bar->m_activeTab = bar->m_tabs.empty() ? -1 : 0;
  return true;
}

bool COrvexUiDockBarManager::IsTabVisible(const GUID& tab_id) const {
  int index = -1;
  const COrvexDockBar* bar = BarOfTab(tab_id, &index);
  return bar != nullptr && bar->m_visible && bar->m_activeTab == index;
}

const COrvexDockBar* COrvexUiDockBarManager::FindDockBarOfTab(const GUID& tab_id) const {
  return BarOfTab(tab_id, nullptr);
}

void COrvexUiDockBarManager::Clear() {
  for (COrvexDockBar* bar : m_bars) {
    DestroyBar(bar->m_bar);
    delete bar;
  }
  m_bars.clear();
  // Bars hold a pointer to m_site, so they go first. Detaching keeps the frame object's destructor
  // from destroying the main window.
  if (m_site.GetSafeHwnd() != nullptr) m_site.Detach();
}

COrvexDockBar* COrvexUiDockBarManager::Find(const GUID& id) const {
  for (COrvexDockBar* bar : m_bars) {
    if (bar->m_id == id) return bar;
  }
  return nullptr;
}

// The index is written only on a match, so callers preset it to -1.
COrvexDockBar* COrvexUiDockBarManager::BarOfTab(const GUID& tab_id, int* index) const {
  for (COrvexDockBar* bar : m_bars) {
    for (std::size_t i = 0; i < bar->m_tabs.size(); ++i) {
      if (bar->m_tabs[i] == tab_id) {
        if (index != nullptr) *index = static_cast<int>(i);
        return bar;
      }
    }
  }
  return nullptr;
}
