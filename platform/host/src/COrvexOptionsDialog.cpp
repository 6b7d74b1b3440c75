// The host's modal options and document properties dialogs, which show the
// plug-ins' pages; and the commands that open them.

#include <XG_SimpleArray.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BuiltInCommand.h"
#include "COrvexDoc.h"
#include "COrvexOptionsDialogPage.h"
#include "COrvexPlugIn.h"
#include "COrvexPlugInManager.h"
#include "HostPageStrip.h"

IMPLEMENT_DYNAMIC(COrvexOptionsDialogPage, COrvexStackedDialogPage)

namespace {

using Page = COrvexOptionsDialogPage;

// The dialog's template in the host's resources, and its page area.
constexpr UINT kDialogTemplate = 100;
constexpr int kAreaPlaceholder = 1000;

HINSTANCE HostModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&HostModule), &module);
  return module;
}

// Picks the page to show first among the pages in strip order: its index,
// or -1 to close the dialog at once.
using PageChooser = std::function<int(const std::vector<Page*>& pages)>;

class OptionsDialog;
// The dialog that is open; the host opens one at a time.
OptionsDialog* g_open = nullptr;

class OptionsDialog : public COrvexUiDialog {
 public:
  OptionsDialog(Page::dialog_kind kind, COrvexDoc* doc, PageChooser chooser, CWnd* parent)
      : COrvexUiDialog(kDialogTemplate, parent),
        m_kind(kind),
        m_doc(doc),
        m_chooser(std::move(chooser)) {}

  // -1 when no page was chosen (the dialog closed at once).
  INT_PTR Run() {
    // The template is the host's; the pages' templates are found as before
    // once the dialog is made (OnInitDialog puts the handle back).
    AFX_MODULE_STATE* state = AfxGetModuleState();
    m_state = state;
    m_resources = state->m_hCurrentResourceHandle;
    state->m_hCurrentResourceHandle = HostModule();
    g_open = this;
    INT_PTR result = DoModal();
    g_open = nullptr;
    state->m_hCurrentResourceHandle = m_resources;
    if (!m_chosen) result = -1;
    return result;
  }

  Page::dialog_kind Kind() const { return m_kind; }
  const std::vector<Page*>& Pages() const { return m_pages; }
  Page* Current() const {
    return m_current >= 0 && m_current < static_cast<int>(m_pages.size()) ? m_pages[m_current]
                                                                          : nullptr;
  }

  // Makes the page at the index the one shown (its window made on first
  // need); the page shown before is deactivated and hidden.
  bool ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return false;
    Page* page = m_pages[index];
    if (page->GetSafeHwnd() == nullptr && !page->CreatePageWindow(&m_area)) return false;
    Page* before = Current();
    if (before != nullptr && before != page && before->GetSafeHwnd() != nullptr) {
      before->OnActivate(FALSE);
      before->ShowWindow(SW_HIDE);
    }
    m_current = index;
    page->ShowWindow(SW_SHOWNA);
    page->OnActivate(TRUE);
    page->MovePage();
    if (CWnd* defaults = GetDlgItem(Page::kDefaultsButtonId))
      defaults->ShowWindow(page->ShowDefaultsButton() ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(&m_strip);
    return true;
  }

  // A page leaves the dialog (its plug-in deletes it).
  void Forget(Page* page) {
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found == m_pages.end()) return;
    const int index = static_cast<int>(found - m_pages.begin());
    m_pages.erase(found);
    if (m_current == index)
      m_current = -1;
    else if (m_current > index)
      --m_current;
    if (GetSafeHwnd() != nullptr) InvalidateRect(&m_strip);
  }

 protected:
  BOOL OnInitDialog() override {
    if (m_state != nullptr) m_state->m_hCurrentResourceHandle = m_resources;
    COrvexUiDialog::OnInitDialog();
    SetWindowText(m_kind == Page::options_dialog ? Page::kOptionsCaption
                                                 : Page::kDocumentPropertiesCaption);
    // The page area takes the placeholder's place; the strip is above it.
    CRect area(0, 0, 0, 0);
    if (CWnd* placeholder = GetDlgItem(kAreaPlaceholder)) {
      placeholder->GetWindowRect(&area);
      ScreenToClient(&area);
      placeholder->DestroyWindow();
    }
    CRect client;
    GetClientRect(&client);
    m_strip = CRect(0, 0, client.Width(), area.top);
    m_area.CreateEx(WS_EX_CONTROLPARENT, AfxRegisterWndClass(0), L"",
                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area, this, kAreaPlaceholder);
    CollectPages();
    const int first = m_chooser ? m_chooser(m_pages) : (m_pages.empty() ? -1 : 0);
    if (first < 0 || !ShowPage(first)) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    m_chosen = true;
    return TRUE;
  }

  // OK: every page whose window was made applies, in strip order. A page that
  // refuses keeps the dialog open, showing that page.
  void OnOK() override {
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      Page* page = m_pages[i];
      if (page->GetSafeHwnd() == nullptr) continue;
      if (!page->OnApply()) {
        ShowPage(static_cast<int>(i));
        return;
      }
    }
    EndDialog(IDOK);
  }

  afx_msg void OnDefaults() {
    if (Page* page = Current(); page != nullptr && page->ShowDefaultsButton()) page->OnDefaults();
  }

  afx_msg void OnHelp() {
    Page* page = Current();
    if (page == nullptr || page->GetSafeHwnd() == nullptr) return;
    HELPINFO help{};
    help.cbSize = sizeof(help);
    help.iContextType = HELPINFO_WINDOW;
    help.hItemHandle = page->GetSafeHwnd();
    page->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  }

  afx_msg void OnPaint() {
    CPaintDC dc(this);
    orvex_host::PaintPageStrip(dc.GetSafeHdc(), m_strip, Titles(), m_current, CSize(0, 0));
  }

  afx_msg void OnLButtonDown(UINT, CPoint point) {
    const int hit =
        orvex_host::PageStripHit(m_hWnd, Titles(), CSize(0, 0), m_strip.Height(), point);
    if (hit >= 0 && hit != m_current) ShowPage(hit);
  }

  // The pages stay their plug-ins'; only their windows go with the dialog.
  afx_msg void OnDestroy() {
    for (Page* page : m_pages) {
      if (page->GetSafeHwnd() != nullptr) page->DestroyWindow();
    }
    COrvexUiDialog::OnDestroy();
  }

  DECLARE_MESSAGE_MAP()

 private:
  // Asks every loaded plug-in for its pages; each is listed once, followed
  // by its child pages.
  void CollectPages() {
    XG_SimpleArray<Page*> given;
    COrvexPlugInManager& plugIns = OrvexApp().PlugInManager();
    for (int i = 0; i < plugIns.PlugInCount(); ++i) {
      COrvexPlugIn* plugIn = plugIns.PlugIn(i);
      if (plugIn == nullptr || !plugIn->IsLoaded()) continue;
      if (m_kind == Page::options_dialog)
        plugIn->AddPagesToOptionsDialog(m_hWnd, given);
      else
        plugIn->AddPagesToDocumentPropertiesDialog(*m_doc, m_hWnd, given);
    }
    for (int i = 0; i < given.Count(); ++i) List(given[i]);
  }

  void List(COrvexStackedDialogPage* stacked) {
    auto* page = dynamic_cast<Page*>(stacked);
    if (page == nullptr || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end()) return;
    m_pages.push_back(page);
    for (int i = 0; i < page->ChildPageCount(); ++i) List(page->ChildPage(i));
  }

  std::vector<orvex_host::PageStripTitle> Titles() const {
    std::vector<orvex_host::PageStripTitle> titles;
    for (Page* page : m_pages) titles.push_back({page->LocalPageTitle(), nullptr, true});
    return titles;
  }

  Page::dialog_kind m_kind;
  COrvexDoc* m_doc;
  PageChooser m_chooser;
  CWnd m_area;
  CRect m_strip{0, 0, 0, 0};
  std::vector<Page*> m_pages;
  int m_current = -1;
  bool m_chosen = false;
  AFX_MODULE_STATE* m_state = nullptr;
  HINSTANCE m_resources = nullptr;
};

BEGIN_MESSAGE_MAP(OptionsDialog, COrvexUiDialog)
ON_BN_CLICKED(Page::kDefaultsButtonId, &OptionsDialog::OnDefaults)
ON_BN_CLICKED(Page::kHelpButtonId, &OptionsDialog::OnHelp)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

// Opens the dialog; -1 (the reason printed) when it cannot open or no page
// was chosen.
INT_PTR Open(Page::dialog_kind kind, const PageChooser& chooser) {
  if (g_open != nullptr) {
    OrvexApp().Print(L"The options or document properties dialog is open already.\n");
    return -1;
  }
  COrvexDoc* doc = nullptr;
  if (kind == Page::document_properties_dialog) {
    doc = OrvexApp().ActiveDoc();
    if (doc == nullptr) {
      OrvexApp().Print(L"There is no document.\n");
      return -1;
    }
  }
  CWnd* parent = OrvexApp().MainWnd() != nullptr ? CWnd::FromHandle(OrvexApp().MainWnd()) : nullptr;
  OptionsDialog dialog(kind, doc, chooser, parent);
  return dialog.Run();
}

const wchar_t* DialogName(Page::dialog_kind kind) {
  return kind == Page::options_dialog ? L"options" : L"document properties";
}

// The page with the English title (blanks and case aside), or the first.
PageChooser ByTitle(Page::dialog_kind kind, const std::wstring& title) {
  return [kind, title](const std::vector<Page*>& pages) -> int {
    if (pages.empty()) {
      orvex_host::Print(std::wstring(L"There is no ") + DialogName(kind) + L" page to show.\n");
      return -1;
    }
    if (title.empty()) return 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (orvex_host::SamePageName(orvex_host::PageOptionName(pages[i]->EnglishPageTitle()), title))
        return static_cast<int>(i);
    }
    orvex_host::Print(std::wstring(L"There is no ") + DialogName(kind) + L" page " + title +
                      L".\n");
    return -1;
  };
}

// ---- Commands

using namespace orvex_host;

Result FromDialog(INT_PTR answer) {
  if (answer == IDOK) return COrvexCommand::success;
  return answer == IDCANCEL ? COrvexCommand::cancel : COrvexCommand::failure;
}

Result RunOptions(const COrvexCommandContext&) {
  return FromDialog(Open(Page::options_dialog, ByTitle(Page::options_dialog, L"")));
}

Result RunDocumentProperties(const COrvexCommandContext&) {
  return FromDialog(
      Open(Page::document_properties_dialog, ByTitle(Page::document_properties_dialog, L"")));
}

// One option per page, by its English title without blanks; Enter: the first
// page. The pages are the ones this opening got, so the question is asked
// once the dialog has them.
Result RunPage(Page::dialog_kind kind) {
  Result result = COrvexCommand::success;
  const INT_PTR answer = Open(kind, [&result, kind](const std::vector<Page*>& pages) -> int {
    if (pages.empty()) return ByTitle(kind, L"")(pages);
    COrvexGetOption get;
    get.SetCommandPrompt(L"Page to show");
    get.AcceptNothing(true);
    std::vector<int> indexes;
    for (Page* page : pages) {
      const std::wstring english = PageOptionName(page->EnglishPageTitle());
      const std::wstring local = PageOptionName(page->LocalPageTitle());
      indexes.push_back(
          get.AddCommandOption(COrvexCommandOptionName(english.c_str(), local.c_str())));
    }
    const COrvexGet::result chosen = get.GetOption();
    if (chosen == COrvexGet::nothing) return 0;
    if (chosen != COrvexGet::option) {
      result = FromGetter(chosen);
      return -1;
    }
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      if (indexes[i] == get.OptionIndex()) return static_cast<int>(i);
    }
    result = COrvexCommand::failure;
    return -1;
  });
  if (answer < 0) return result != COrvexCommand::success ? result : COrvexCommand::failure;
  return FromDialog(answer);
}

Result RunOptionsPage(const COrvexCommandContext&) { return RunPage(Page::options_dialog); }
Result RunDocumentPropertiesPage(const COrvexCommandContext&) {
  return RunPage(Page::document_properties_dialog);
}

BuiltInCommand g_options(76, L"Options", RunOptions);
BuiltInCommand g_options_page(77, L"OptionsPage", RunOptionsPage);
BuiltInCommand g_document_properties(78, L"DocumentProperties", RunDocumentProperties);
BuiltInCommand g_document_properties_page(79, L"DocumentPropertiesPage", RunDocumentPropertiesPage);

}  // namespace

// ---- Pages

COrvexOptionsDialogPage::COrvexOptionsDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : COrvexStackedDialogPage(nIDTemplate, pParentWnd) {}

COrvexOptionsDialogPage::~COrvexOptionsDialogPage() {
  if (g_open != nullptr) g_open->Forget(this);
}

BOOL COrvexOptionsDialogPage::OnApply() { return TRUE; }
bool COrvexOptionsDialogPage::ShowDefaultsButton() { return false; }
void COrvexOptionsDialogPage::OnDefaults() {}

INT_PTR COrvexOptionsDialogPage::RunDialog(dialog_kind kind, const wchar_t* englishTitle) {
  return Open(kind, ByTitle(kind, PageOptionName(englishTitle)));
}

int COrvexOptionsDialogPage::OpenDialogKind() {
  return g_open != nullptr ? static_cast<int>(g_open->Kind()) : -1;
}

HWND COrvexOptionsDialogPage::OpenDialogWindow() {
  return g_open != nullptr ? g_open->GetSafeHwnd() : nullptr;
}

int COrvexOptionsDialogPage::PageCount() {
  return g_open != nullptr ? static_cast<int>(g_open->Pages().size()) : 0;
}

COrvexOptionsDialogPage* COrvexOptionsDialogPage::PageAt(int index) {
  if (g_open == nullptr || index < 0 || index >= PageCount()) return nullptr;
  return g_open->Pages()[static_cast<std::size_t>(index)];
}

COrvexOptionsDialogPage* COrvexOptionsDialogPage::CurrentPage() {
  return g_open != nullptr ? g_open->Current() : nullptr;
}

bool COrvexOptionsDialogPage::ShowPage(int index) {
  return g_open != nullptr && g_open->ShowPage(index);
}
