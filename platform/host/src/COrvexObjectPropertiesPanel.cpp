// The host's object properties panel: a floating dock bar with a strip of page
// titles over a page area, holding the pages the plug-ins give it; and the
// commands that show it.

#include <XG_SimpleArray.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuiltInCommand.h"
#include "COrvexObjectPropertiesDialogPageEx.h"
#include "COrvexPlugIn.h"
#include "COrvexPlugInManager.h"
#include "COrvexUiDockBar.h"
#include "COrvexUiDockBarManager.h"
#include "HostPageStrip.h"

IMPLEMENT_DYNAMIC(COrvexStackedDialogPage, COrvexUiDialog)
IMPLEMENT_DYNAMIC(COrvexObjectPropertiesDialogPageEx, COrvexStackedDialogPage)

// {3F6A2C91-8D4B-4E27-B5C0-7A19E3D64F02}
const GUID COrvexObjectPropertiesDialogPageEx::kPanelId = {
    0x3F6A2C91, 0x8D4B, 0x4E27, {0xB5, 0xC0, 0x7A, 0x19, 0xE3, 0xD6, 0x4F, 0x02}};

namespace {

using Page = COrvexObjectPropertiesDialogPageEx;

// The panel: the strip of titles is painted by the bar; the pages are
// children of the page area below it.
class PropertiesPanelBar : public COrvexUiDockBar {
  DECLARE_DYNCREATE(PropertiesPanelBar)

 public:
  PropertiesPanelBar() = default;
  ~PropertiesPanelBar() override {
    // The pages stay their plug-ins'; only their windows go.
    for (Page* page : m_pages) {
      if (page->GetSafeHwnd() != nullptr) page->DestroyWindow();
    }
    m_pages.clear();
  }

  UUID BarGuid() const override { return Page::kPanelId; }
  CString BarCaption() const override { return Page::kPanelCaption; }

  // The page area, then the plug-ins' pages, in their order.
  bool CreateBarContent() override {
    // The first size is the panel's inside; the floating frame adds its own.
    SetInitialSizeFloating(CSize(Page::kInitialWidth, Page::kInitialHeight) +
                           CalculateNCBorderSize(AFX_IDW_DOCKBAR_FLOAT));
    if (!m_area.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                         CRect(0, 0, 0, 0), this, 1))
      return false;
    XG_SimpleArray<Page*> given;
    COrvexPlugInManager& plugIns = OrvexApp().PlugInManager();
    for (int i = 0; i < plugIns.PlugInCount(); ++i) {
      COrvexPlugIn* plugIn = plugIns.PlugIn(i);
      if (plugIn != nullptr && plugIn->IsLoaded()) plugIn->AddPagesToObjectPropertiesDialog(given);
    }
    for (int i = 0; i < given.Count(); ++i) {
      if (given[i] != nullptr && std::find(m_pages.begin(), m_pages.end(), given[i]) == m_pages.end())
        m_pages.push_back(given[i]);
    }
    std::stable_sort(m_pages.begin(), m_pages.end(),
                     [](Page* a, Page* b) { return a->PageOrder() < b->PageOrder(); });
    PlaceArea();
    return true;
  }

  void OnBarShown(bool shown) override {
    Page* page = Current();
    if (page == nullptr || page->GetSafeHwnd() == nullptr) return;
    // The page hears its panel go and come as its own hiding and showing.
    page->ShowWindow(shown ? SW_SHOWNA : SW_HIDE);
    if (shown) {
      page->OnActivate(TRUE);
      page->MovePage();
    }
  }

  const std::vector<Page*>& Pages() const { return m_pages; }
  Page* Current() const {
    return m_current >= 0 && m_current < static_cast<int>(m_pages.size()) ? m_pages[m_current]
                                                                          : nullptr;
  }

  // The index of the page with the English title (blanks and case aside), or
  // for an empty title the current page, else the first offered; -1 when none.
  int IndexOf(const std::wstring& title) const {
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      if (!Offered(m_pages[i])) continue;
      if (title.empty() ? static_cast<int>(i) == m_current || m_current < 0
                        : orvex_host::SamePageName(
                              orvex_host::PageOptionName(m_pages[i]->EnglishPageTitle()), title))
        return static_cast<int>(i);
    }
    return -1;
  }

  // Makes the page at the index the current one (its window made on first
  // need); the page shown before is deactivated and hidden.
  bool Select(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return false;
    Page* page = m_pages[index];
    if (page->GetSafeHwnd() == nullptr && !page->CreatePageWindow(&m_area)) return false;
    Page* before = Current();
    if (before != nullptr && before != page && before->GetSafeHwnd() != nullptr) {
      before->OnActivate(FALSE);
      before->ShowWindow(SW_HIDE);
    }
    m_current = index;
    Invalidate();
    return true;
  }

  // Selects the page and shows it; it hears its activation and placement.
  bool ShowPage(int index) {
    if (!Select(index)) return false;
    Page* page = Current();
    page->ShowWindow(SW_SHOWNA);
    page->OnActivate(TRUE);
    page->MovePage();
    return true;
  }

  // A page leaves the panel (its plug-in deletes it).
  void Forget(Page* page) {
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found == m_pages.end()) return;
    const int index = static_cast<int>(found - m_pages.begin());
    m_pages.erase(found);
    if (m_current == index) m_current = -1;
    else if (m_current > index) --m_current;
    Invalidate();
  }

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy) {
    COrvexUiDockBar::OnSize(nType, cx, cy);
    PlaceArea();
    if (Page* page = Current(); page != nullptr && page->GetSafeHwnd() != nullptr) page->MovePage();
  }

  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    orvex_host::PaintPageStrip(dc.GetSafeHdc(),
                               CRect(0, 0, client.Width(), Page::kTitleStripHeight), Titles(),
                               m_current, Page::TitleIconSize());
  }

  afx_msg void OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    const int hit = orvex_host::PageStripHit(m_hWnd, Titles(), Page::TitleIconSize(),
                                             Page::kTitleStripHeight, point);
    if (hit >= 0 && hit != m_current) ShowPage(hit);
  }

  DECLARE_MESSAGE_MAP()

 private:
  static bool Offered(Page* page) { return page->ShowForSelection() != 0; }

  void PlaceArea() {
    if (m_area.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int top = Page::kTitleStripHeight;
    m_area.SetWindowPos(nullptr, 0, top, client.Width(),
                        std::max(0, static_cast<int>(client.Height()) - top),
                        SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The strip's titles: each page's with its icon, in the panel's order.
  std::vector<orvex_host::PageStripTitle> Titles() const {
    std::vector<orvex_host::PageStripTitle> titles;
    for (Page* page : m_pages)
      titles.push_back(
          {page->LocalPageTitle(), page->PageIcon(Page::TitleIconSize()), Offered(page)});
    return titles;
  }

  CWnd m_area;
  std::vector<Page*> m_pages;
  int m_current = -1;
};

IMPLEMENT_DYNCREATE(PropertiesPanelBar, COrvexUiDockBar)

BEGIN_MESSAGE_MAP(PropertiesPanelBar, COrvexUiDockBar)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

PropertiesPanelBar* ExistingPanel() {
  const COrvexDockBar* record = OrvexDockBarManager().FindDockBar(Page::kPanelId);
  return record != nullptr ? dynamic_cast<PropertiesPanelBar*>(record->UiDockBar()) : nullptr;
}

// The panel, made (floating, at the frame's top-left corner) on first need;
// null without a main frame. A panel whose window went with its frame is
// made again.
PropertiesPanelBar* Panel() {
  PropertiesPanelBar* panel = ExistingPanel();
  if (panel != nullptr && panel->GetSafeHwnd() != nullptr) return panel;
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  if (panel != nullptr || bars.FindDockBar(Page::kPanelId) != nullptr)
    bars.DestroyDockBar(Page::kPanelId);
  if (!bars.CreateOrvexDockBar(RUNTIME_CLASS(PropertiesPanelBar), GUID(), true,
                               AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, nullptr,
                               CBRS_SIZE_DYNAMIC))
    return nullptr;
  return ExistingPanel();
}

// ---- Commands

using namespace orvex_host;

Result Show(const std::wstring& title) {
  if (!Page::ShowPanel(title.c_str())) {
    Print(title.empty() ? L"There is no properties page to show.\n"
                        : L"There is no properties page " + title + L".\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

Result RunProperties(const COrvexCommandContext&) { return Show(L""); }

// One option per offered page, by its English title without blanks; Enter:
// the first page.
Result RunPropertiesPage(const COrvexCommandContext&) {
  PropertiesPanelBar* panel = Panel();
  if (panel == nullptr) return Show(L"");
  std::vector<std::wstring> names;
  COrvexGetOption get;
  get.SetCommandPrompt(L"Page to show");
  get.AcceptNothing(true);
  std::vector<int> indexes;
  for (Page* page : panel->Pages()) {
    if (page->ShowForSelection() == 0) continue;
    const std::wstring english = orvex_host::PageOptionName(page->EnglishPageTitle());
    const std::wstring local = orvex_host::PageOptionName(page->LocalPageTitle());
    indexes.push_back(get.AddCommandOption(COrvexCommandOptionName(english.c_str(), local.c_str())));
    names.push_back(english);
  }
  const COrvexGet::result answer = get.GetOption();
  if (answer == COrvexGet::nothing) {
    if (names.empty()) return Show(L"");
    return Show(names.front());
  }
  if (answer != COrvexGet::option) return FromGetter(answer);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (indexes[i] == get.OptionIndex()) return Show(names[i]);
  }
  return COrvexCommand::failure;
}

BuiltInCommand g_properties(74, L"Properties", RunProperties);
BuiltInCommand g_properties_page(75, L"PropertiesPage", RunPropertiesPage);

}  // namespace

// ---- Pages

COrvexStackedDialogPage::COrvexStackedDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : COrvexUiDialog(nIDTemplate, pParentWnd),
      m_templateId(nIDTemplate),
      m_moduleState(AfxGetModuleState()) {}

COrvexStackedDialogPage::~COrvexStackedDialogPage() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL COrvexStackedDialogPage::OnActivate(BOOL) { return TRUE; }

void COrvexStackedDialogPage::AddPage(COrvexStackedDialogPage* child) {
  if (child == nullptr || child == this ||
      std::find(m_children.begin(), m_children.end(), child) != m_children.end())
    return;
  m_children.push_back(child);
}

COrvexStackedDialogPage* COrvexStackedDialogPage::ChildPage(int index) const {
  return index >= 0 && index < ChildPageCount() ? m_children[static_cast<std::size_t>(index)]
                                                : nullptr;
}

bool COrvexStackedDialogPage::CreatePageWindow(CWnd* area) {
  if (area == nullptr || area->GetSafeHwnd() == nullptr || GetSafeHwnd() != nullptr) return false;
  AFX_MODULE_STATE* state = m_moduleState != nullptr ? m_moduleState : AfxGetModuleState();
  AFX_MANAGE_STATE(state);
  // The template comes from the page's module.
  const HINSTANCE previous = state->m_hCurrentResourceHandle;
  state->m_hCurrentResourceHandle =
      AfxFindResourceHandle(MAKEINTRESOURCEW(m_templateId), RT_DIALOG);
  const BOOL made = Create(m_templateId, area);
  state->m_hCurrentResourceHandle = previous;
  if (!made) return false;
  ModifyStyle(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, WS_CHILD, SWP_FRAMECHANGED);
  if (GetParent() != area) SetParent(area);
  return true;
}

void COrvexStackedDialogPage::MovePage() {
  CWnd* parent = GetParent();
  if (GetSafeHwnd() == nullptr || parent == nullptr) return;
  CRect client;
  parent->GetClientRect(&client);
  SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

COrvexObjectPropertiesDialogPageEx::COrvexObjectPropertiesDialogPageEx(UINT nIDTemplate,
                                                                       CWnd* pParentWnd)
    : COrvexStackedDialogPage(nIDTemplate, pParentWnd) {}

COrvexObjectPropertiesDialogPageEx::~COrvexObjectPropertiesDialogPageEx() {
  if (PropertiesPanelBar* panel = ExistingPanel()) panel->Forget(this);
}

bool COrvexObjectPropertiesDialogPageEx::ShowPanel(const wchar_t* englishTitle) {
  PropertiesPanelBar* panel = Panel();
  if (panel == nullptr) return false;
  const int index = panel->IndexOf(orvex_host::PageOptionName(englishTitle));
  if (index < 0) return false;
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  if (bars.IsDockBarVisible(kPanelId)) return panel->ShowPage(index);
  // A hidden panel shows its current page as it shows (OnBarShown).
  return panel->Select(index) && bars.ShowDockBar(kPanelId, true);
}

bool COrvexObjectPropertiesDialogPageEx::IsPanelVisible() {
  return ExistingPanel() != nullptr && OrvexDockBarManager().IsDockBarVisible(kPanelId);
}

COrvexObjectPropertiesDialogPageEx* COrvexObjectPropertiesDialogPageEx::CurrentPage() {
  PropertiesPanelBar* panel = ExistingPanel();
  return panel != nullptr ? panel->Current() : nullptr;
}

int COrvexObjectPropertiesDialogPageEx::PageCount() {
  PropertiesPanelBar* panel = ExistingPanel();
  return panel != nullptr ? static_cast<int>(panel->Pages().size()) : 0;
}

COrvexObjectPropertiesDialogPageEx* COrvexObjectPropertiesDialogPageEx::PageAt(int index) {
  PropertiesPanelBar* panel = ExistingPanel();
  if (panel == nullptr || index < 0 || index >= static_cast<int>(panel->Pages().size()))
    return nullptr;
  return panel->Pages()[index];
}

void COrvexObjectPropertiesDialogPageEx::DestroyPanel() {
  if (OrvexDockBarManager().FindDockBar(kPanelId) != nullptr)
    OrvexDockBarManager().DestroyDockBar(kPanelId);
}
