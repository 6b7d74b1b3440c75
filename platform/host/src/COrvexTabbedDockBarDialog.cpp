/*
 * Gathers dialog pages of registered classes into one tabbed bar. Register only records a class;
 * the bar and its pages are made when IsTabVisible or ShowDockbarTab calls Bar, which then adds a
 * page for any class still without one. The bar owns the page dialogs, while the dock bar manager
 * knows them by tab id. Clicks and ShowDockbarTab both reach Activate, which sets m_active, and
 * ShowActive then shows that page and hides the others. Unregister takes the record away first and
 * then the page.
 */
#include "COrvexTabbedDockBarDialog.h"

#include <algorithm>
#include <vector>

#include "COrvexUiDockBar.h"
#include "COrvexUiDockBarManager.h"

IMPLEMENT_DYNAMIC(COrvexTabbedDockBarDialog, COrvexUiDockBarDialog)

// {6B0C8E2A-41D5-4C7E-9A63-0F5B2D9E7A14}
const GUID COrvexTabbedDockBarDialog::kTabbedDockBarId = {
    0x6B0C8E2A, 0x41D5, 0x4C7E, {0x9A, 0x63, 0x0F, 0x5B, 0x2D, 0x9E, 0x7A, 0x14}};

COrvexTabbedDockBarDialog::~COrvexTabbedDockBarDialog() = default;

namespace {

bool IsNil(const GUID& id) { return id == GUID(); }

// The class pointer refers to a static object in the page's module, so Unregister has to run
// before that module unloads.
struct Registration {
  CRuntimeClass* pageClass = nullptr;
  UINT templateId = 0;
  AFX_MODULE_STATE* moduleState = nullptr;
};

// The registered page classes in their order; the host's main thread only.
std::vector<Registration>& Registrations() {
  // Built on the first call, so a Register made from another unit's static initialiser finds a
  // working list.
  static std::vector<Registration> registrations;
  return registrations;
}

// Horizontal room around a tab's icon and text.
constexpr int kTabPadding = 6;

// The host's tabbed bar: the pages are child windows below a strip of tabs.
class COrvexTabbedDockBar : public COrvexUiDockBar {
  DECLARE_DYNCREATE(COrvexTabbedDockBar)

 public:
  COrvexTabbedDockBar() { SetInitialSizeFloating(CSize(300, 340)); }
  ~COrvexTabbedDockBar() override { DestroyPages(); }

  UUID BarGuid() const override { return COrvexTabbedDockBarDialog::kTabbedDockBarId; }
  CString BarCaption() const override {
    const Page* page = Active();
    return page != nullptr ? page->caption : CString(L"Tabs");
  }
  bool CreateBarContent() override { return true; }
  void OnBarShown(bool shown) override {
    if (!shown) return;
    if (Page* page = Active()) page->dialog->OnBarShown();
  }
  void OnToggleDocking(bool docked) override {
    for (Page& page : m_pages) page.dialog->OnToggleDocking(docked);
  }

  // Makes the page of every registration that has none yet.
  void MakePages() {
    // Pages are matched by class, so repeated calls add nothing for a class that has its page,
    // while one whose creation failed is tried again.
    for (const Registration& registration : Registrations()) {
      const bool made = std::any_of(m_pages.begin(), m_pages.end(), [&](const Page& page) {
        return page.pageClass == registration.pageClass;
      });
      if (!made) MakePage(registration);
    }
    ShowActive();
  }

  void DestroyPageOf(CRuntimeClass* pageClass) {
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      if (m_pages[i].pageClass != pageClass) continue;
      // The manager lets go of the tab id while the page still exists; only then are the window,
      // the dialog and the entry removed.
      OrvexDockBarManager().RemoveTab(m_pages[i].tabId);
      DestroyPage(m_pages[i]);
      m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(i));
      if (m_active >= static_cast<int>(m_pages.size()) || m_active == static_cast<int>(i))
        m_active = m_pages.empty() ? -1 : 0;
      else if (m_active > static_cast<int>(i))
        --m_active;
      ShowActive();
      return;
    }
  }

  // Returns false for a tab that is not a page of this bar, which ShowDockbarTab takes as the sign
  // to select it through the manager instead.
  bool Activate(const UUID& tabId) {
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      if (m_pages[i].tabId != tabId) continue;
      // Taken before m_active changes, so a click on the tab already active does not call the
      // page's OnBarShown again.
      const bool changed = m_active != static_cast<int>(i);
      m_active = static_cast<int>(i);
      OrvexDockBarManager().SelectTab(tabId);
      ShowActive();
      // A page brought up in a bar that shows already hears it as the bar's
      // showing; a hidden bar tells its page when it shows.
      if (changed && OrvexDockBarManager().IsDockBarVisible(BarGuid()))
        m_pages[i].dialog->OnBarShown();
      return true;
    }
    return false;
  }

  COrvexTabbedDockBarDialog* PageOf(const UUID& tabId) const {
    for (const Page& page : m_pages) {
      if (page.tabId == tabId) return page.dialog;
    }
    return nullptr;
  }

 protected:
  // Only the active page follows the new size; the others are fitted by ShowActive when their turn
  // comes.
  afx_msg void OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    PlaceActive();
  }

  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect strip(0, 0, client.Width(), COrvexTabbedDockBarDialog::kTabStripHeight);
    ::FillRect(dc.GetSafeHdc(), &strip, ::GetSysColorBrush(COLOR_BTNFACE));
    // TabRect measures captions in the selected font, so this must be the font OnLButtonDown
    // selects; otherwise clicks would miss the drawn tabs.
    const HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      const CRect tab = TabRect(dc.GetSafeHdc(), i);
      const bool active = static_cast<int>(i) == m_active;
      ::FillRect(dc.GetSafeHdc(), &tab,
                 ::GetSysColorBrush(active ? COLOR_WINDOW : COLOR_BTNSHADOW));
      const CSize icon = COrvexTabbedDockBarDialog::IconSize();
      int x = tab.left + kTabPadding;
      if (m_pages[i].icon != nullptr) {
        ::DrawIconEx(dc.GetSafeHdc(), x, tab.top + (tab.Height() - icon.cy) / 2, m_pages[i].icon,
                     icon.cx, icon.cy, 0, nullptr, DI_NORMAL);
        x += icon.cx + 4;
      }
      RECT text{x, tab.top, tab.right - kTabPadding, tab.bottom};
      ::SetTextColor(dc.GetSafeHdc(), ::GetSysColor(COLOR_WINDOWTEXT));
      ::DrawTextW(dc.GetSafeHdc(), m_pages[i].caption.GetString(), -1, &text,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    ::SelectObject(dc.GetSafeHdc(), oldFont);
  }

  afx_msg void OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    if (point.y >= COrvexTabbedDockBarDialog::kTabStripHeight) return;
    CClientDC dc(this);
    const HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      if (TabRect(dc.GetSafeHdc(), i).PtInRect(point)) {
        ::SelectObject(dc.GetSafeHdc(), oldFont);
        Activate(m_pages[i].tabId);
        return;
      }
    }
    ::SelectObject(dc.GetSafeHdc(), oldFont);
  }

  DECLARE_MESSAGE_MAP()

 private:
  // Copies of a Page share the raw dialog pointer, so nothing is freed when the vector moves or
  // drops an entry; DestroyPage does that. Caption and icon are read once, when the page is made.
  struct Page {
    CRuntimeClass* pageClass = nullptr;
    COrvexTabbedDockBarDialog* dialog = nullptr;
    UUID tabId{};
    CString caption;
    HICON icon = nullptr;
  };

  Page* Active() {
    return m_active >= 0 && m_active < static_cast<int>(m_pages.size()) ? &m_pages[m_active]
                                                                         : nullptr;
  }
  const Page* Active() const {
    return m_active >= 0 && m_active < static_cast<int>(m_pages.size()) ? &m_pages[m_active]
                                                                         : nullptr;
  }

  // An entry reaches m_pages only after the window exists and the manager has accepted the tab; a
  // failure before that leaves no page behind.
  void MakePage(const Registration& registration) {
    if (m_hWnd == nullptr) return;
    AFX_MODULE_STATE* state =
        registration.moduleState != nullptr ? registration.moduleState : AfxGetModuleState();
    // Makes the page's module current until the function returns, so that the dialog's creation
    // and the calls on it run in that module's state.
    AFX_MANAGE_STATE(state);
    auto* dialog =
        dynamic_cast<COrvexTabbedDockBarDialog*>(registration.pageClass->CreateObject());
    if (dialog == nullptr) return;
    // The template comes from the page's module.
    const HINSTANCE previous = state->m_hCurrentResourceHandle;
    state->m_hCurrentResourceHandle =
        AfxFindResourceHandle(MAKEINTRESOURCEW(registration.templateId), RT_DIALOG);
    const BOOL made = dialog->Create(registration.templateId, this);
    // Restored before the result is looked at, so a failed creation does not leave the module on
    // the wrong resources.
    state->m_hCurrentResourceHandle = previous;
    if (!made) {
      delete dialog;
      return;
    }
    Page page;
    page.pageClass = registration.pageClass;
    page.dialog = dialog;
    page.tabId = dialog->TabId();
    // A nil id is turned down before the manager is asked. The dialog is already created here, so
    // DestroyPage has to remove its window as well.
    if (IsNil(page.tabId) || !OrvexDockBarManager().AddTab(BarGuid(), page.tabId)) {
      DestroyPage(page);
      return;
    }
    page.caption = dialog->Caption();
    page.icon = dialog->Icon(COrvexTabbedDockBarDialog::IconSize());
    // SetParent leaves WS_POPUP and WS_CHILD as they are, so the styles are changed first.
    dialog->ModifyStyle(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, WS_CHILD,
                        SWP_FRAMECHANGED);
    if (dialog->GetParent() != this) dialog->SetParent(this);
    dialog->ShowWindow(SW_HIDE);
    m_pages.push_back(page);
    if (m_active < 0) m_active = 0;
  }

  // The window may already be gone, since Windows destroys children with their parent; then only
  // the object is deleted. Clearing the pointer makes a second call do nothing.
  static void DestroyPage(Page& page) {
    if (page.dialog == nullptr) return;
    if (page.dialog->GetSafeHwnd() != nullptr) page.dialog->DestroyWindow();
    delete page.dialog;
    page.dialog = nullptr;
  }

  void DestroyPages() {
    for (Page& page : m_pages) DestroyPage(page);
    m_pages.clear();
    m_active = -1;
  }

  // Shows the active page alone, fitted below the strip, and takes its caption.
  void ShowActive() {
    if (m_hWnd == nullptr) return;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      if (static_cast<int>(i) != m_active) m_pages[i].dialog->ShowWindow(SW_HIDE);
    }
    // Fitted before it is shown, so the page does not appear at an old size. SW_SHOWNA then shows
    // it without activating it.
    PlaceActive();
    if (Page* page = Active()) page->dialog->ShowWindow(SW_SHOWNA);
    SetWindowText(BarCaption());
    Invalidate();
  }

  void PlaceActive() {
    Page* page = Active();
    if (page == nullptr || page->dialog->GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int top = COrvexTabbedDockBarDialog::kTabStripHeight;
    page->dialog->SetWindowPos(nullptr, 0, top, client.Width(),
                               std::max(0, static_cast<int>(client.Height()) - top),
                               SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The tab's rectangle in the strip, in the font selected into the context.
  CRect TabRect(HDC dc, std::size_t index) const {
    // Tabs are laid out from the left with gaps of 2. Without icons, captions 40 and 30 wide take
    // 6 + 40 + 6 = 52 and 6 + 30 + 6 = 42, so the first tab spans 2 to 54 and the second 56 to 98.
    int x = 2;
    for (std::size_t i = 0; i <= index; ++i) {
      SIZE extent{0, 0};
      const CString& caption = m_pages[i].caption;
      ::GetTextExtentPoint32W(dc, caption.GetString(), caption.GetLength(), &extent);
      const int iconWidth = m_pages[i].icon != nullptr ? IconSizeWidth() + 4 : 0;
      const int width = kTabPadding + iconWidth + extent.cx + kTabPadding;
      if (i == index) return CRect(x, 2, x + width, COrvexTabbedDockBarDialog::kTabStripHeight);
      x += width + 2;
    }
    return CRect();
  }
  static int IconSizeWidth() { return COrvexTabbedDockBarDialog::IconSize().cx; }

  std::vector<Page> m_pages;
  int m_active = -1;
};

IMPLEMENT_DYNCREATE(COrvexTabbedDockBar, COrvexUiDockBar)

BEGIN_MESSAGE_MAP(COrvexTabbedDockBar, COrvexUiDockBar)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

COrvexTabbedDockBar* ExistingBar() {
  const COrvexDockBar* record =
      OrvexDockBarManager().FindDockBar(COrvexTabbedDockBarDialog::kTabbedDockBarId);
  return record != nullptr ? dynamic_cast<COrvexTabbedDockBar*>(record->UiDockBar()) : nullptr;
}

// The bar with a page of every registered class; made hidden on first need.
// Null without registrations or without a main frame.
COrvexTabbedDockBar* Bar() {
  COrvexTabbedDockBar* bar = ExistingBar();
  if (bar == nullptr) {
    if (Registrations().empty()) return nullptr;
    COrvexUiDockBarManager& bars = OrvexDockBarManager();
    if (!bars.CreateOrvexDockBar(RUNTIME_CLASS(COrvexTabbedDockBar), GUID(), false,
                                 AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
                                 nullptr, 0x1434))
      return nullptr;
    // Made on being asked about: it shows only when a tab is shown.
    bars.ShowDockBar(COrvexTabbedDockBarDialog::kTabbedDockBarId, false);
    bar = ExistingBar();
    if (bar == nullptr) return nullptr;
  }
  // Run on each call, so a class registered after the bar was made gets its page at the next
  // request.
  bar->MakePages();
  return bar;
}

}  // namespace

bool COrvexTabbedDockBarDialog::Register(CRuntimeClass* pPageClass, UINT nIDTemplate,
                                         AFX_MODULE_STATE* pModuleState) {
  // A class declared without DYNCREATE has no creation function, and MakePage could not make an
  // object of it.
  if (pPageClass == nullptr || pPageClass->m_pfnCreateObject == nullptr ||
      !pPageClass->IsDerivedFrom(RUNTIME_CLASS(COrvexTabbedDockBarDialog)))
    return false;
  std::vector<Registration>& registrations = Registrations();
  for (const Registration& registration : registrations) {
    if (registration.pageClass == pPageClass) return false;
  }
  registrations.push_back({pPageClass, nIDTemplate, pModuleState});
  return true;
}

bool COrvexTabbedDockBarDialog::Unregister(CRuntimeClass* pPageClass) {
  std::vector<Registration>& registrations = Registrations();
  const auto found = std::find_if(registrations.begin(), registrations.end(),
                                  [&](const Registration& r) { return r.pageClass == pPageClass; });
  if (found == registrations.end()) return false;
  registrations.erase(found);
  if (COrvexTabbedDockBar* bar = ExistingBar()) bar->DestroyPageOf(pPageClass);
  return true;
}

bool COrvexTabbedDockBarDialog::IsTabVisible(const UUID& tabId) {
  // Called for its effect: it makes missing pages and so adds their tabs to the manager before the
  // question.
  Bar();
  return OrvexDockBarManager().IsTabVisible(tabId);
}

bool COrvexTabbedDockBarDialog::ShowDockbarTab(const UUID& tabId, bool show) {
  // Runs before the lookup for the same reason as in IsTabVisible. Null is no failure, as the tab
  // may belong to another bar.
  COrvexTabbedDockBar* bar = Bar();
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  const COrvexDockBar* record = bars.FindDockBarOfTab(tabId);
  if (record == nullptr) return false;
  const GUID barId = record->DockBarID();
  if (show) {
    // A page of the host's bar is brought up in its window; a tab of a bar
    // kept by id alone is only selected.
    if (bar == nullptr || barId != kTabbedDockBarId || !bar->Activate(tabId))
      bars.SelectTab(tabId);
    return bars.ShowDockBar(barId, true, false);
  }
  // Hiding works on the whole bar, so it is done only if this tab is the visible one; a tab behind
  // another counts as hidden already.
  if (bars.IsTabVisible(tabId)) return bars.ShowDockBar(barId, false, false);
  return true;
}

COrvexTabbedDockBarDialog* COrvexTabbedDockBarDialog::FindPage(const UUID& tabId) {
  // Makes neither bar nor pages, so a registered class gives null until something has called Bar.
  COrvexTabbedDockBar* bar = ExistingBar();
  return bar != nullptr ? bar->PageOf(tabId) : nullptr;
}
