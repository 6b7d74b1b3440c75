// The view properties bar, its sections' base, the section manager base and
// the bar's two commands.

#include "QvVukViewPropertiesBar.h"

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexEventWatcher.h>
#include <COrvexGet.h>
#include <COrvexUiDockBar.h>
#include <COrvexUiDockBarManager.h>
#include <COrvexView.h>
#include <OrvexFunctionCommand.h>
#include <XG_SimpleArray.h>
#include <win32/Text.h>

#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "CQvVukExpandingSectionHolder.h"
#include "CQvVukPlugIn.h"
#include "CQvVukViewDockBarCustomSection.h"
#include "CQvVukViewDockBarCustomSectionManager.h"

namespace {

// The inside of a new bar (pixels); the floating frame adds its borders.
constexpr int kBarWidth = 300;
constexpr int kBarHeight = 420;
constexpr UINT kHolderId = 1;

bool IsNil(const GUID& id) { return id == GUID{}; }

// A caption as a command option: without blanks.
std::wstring OptionName(const wchar_t* text) {
  std::wstring name;
  for (const wchar_t* c = text; c != nullptr && *c != 0; ++c) {
    if (!std::iswspace(static_cast<wint_t>(*c))) name += *c;
  }
  return name;
}

// The section's English caption without blanks: its "EnglishCaption" answer,
// else its caption.
std::wstring PageName(CQvVukViewDockBarCustomSection& section) {
  if (const auto* english = static_cast<const wchar_t*>(section.EVF(L"EnglishCaption", nullptr)))
    return OptionName(english);
  return OptionName(section.Caption().GetString());
}

class ViewPropertiesBar;

// What the kit keeps of the bar: which manager gave which section, and the
// managers' answers to "DoesNotSupportNamedViews".
struct BarState {
  struct Given {
    const CQvVukViewDockBarCustomSectionManager* manager;
    CQvVukViewDockBarCustomSection* section;
  };
  ViewPropertiesBar* bar = nullptr;
  std::vector<Given> given;
  // The renderer the sections were made for.
  GUID renderer{};
  std::map<const CQvVukViewDockBarCustomSectionManager*, bool> declinesNamedViews;
};

BarState& State() {
  // Never destroyed: managers of plug-ins unloaded at the program's end still
  // look here as they go.
  static BarState* state = new BarState();
  return *state;
}

class ViewPropertiesBar : public COrvexUiDockBar {
  DECLARE_DYNCREATE(ViewPropertiesBar)

 public:
  ViewPropertiesBar() = default;
  ~ViewPropertiesBar() override {
    BarState& state = State();
    if (state.bar == this) {
      state.bar = nullptr;
      state.given.clear();
    }
  }

  UUID BarGuid() const override { return uuidViewPropertiesBar; }
  CString BarCaption() const override { return kViewPropertiesBarCaption; }

  bool CreateBarContent() override {
    SetInitialSizeFloating(CSize(kBarWidth, kBarHeight) +
                           CalculateNCBorderSize(AFX_IDW_DOCKBAR_FLOAT));
    if (!m_holder.Create(this, kHolderId)) return false;
    m_holder.SetTextWhenBlank(L"No view properties");
    State().bar = this;
    MakeSections();
    PlaceHolder();
    return true;
  }

  // Shown: the sections of another renderer are made anew, then every
  // section shows the active view.
  void OnBarShown(bool shown) override {
    if (!shown) return;
    if (State().renderer != OrvexApp().GetDefaultRenderApp()) MakeSections();
    DisplayAll();
  }

  CQvVukExpandingSectionHolder& Holder() { return m_holder; }

  // Asks every manager of the current renderer for its sections, in the
  // order the managers were added; the sections made before go.
  void MakeSections() {
    BarState& state = State();
    state.given.clear();
    m_holder.RemoveAllSections();
    state.renderer = OrvexApp().GetDefaultRenderApp();
    for (IQvVukCustomPlugIn* custom :
         QvVukCustomPlugIns(uuidViewDockBarCustomSectionManagerInterface)) {
      auto* manager = dynamic_cast<CQvVukViewDockBarCustomSectionManager*>(custom);
      if (manager == nullptr) continue;
      state.declinesNamedViews[manager] =
          manager->EVF(L"DoesNotSupportNamedViews", nullptr) != nullptr;
      if (manager->RenderEngineId() != state.renderer) continue;
      XG_SimpleArray<CQvVukViewDockBarCustomSection*> sections;
      manager->AddSections(sections);
      for (int i = 0; i < sections.Count(); ++i) {
        CQvVukViewDockBarCustomSection* section = sections[i];
        if (m_holder.AddSection(section, true, false, 0, nullptr))
          state.given.push_back({manager, section});
      }
    }
  }

  // Every section takes the active view and shows it.
  void DisplayAll() {
    for (int i = 0; i < m_holder.SectionCount(); ++i) {
      if (auto* section = dynamic_cast<CQvVukViewDockBarCustomSection*>(m_holder.SectionAt(i)))
        section->Refresh();
    }
  }

  // The bar's section with the page name; -1 when none has it.
  int PageIndex(const std::wstring& name) {
    for (int i = 0; i < m_holder.SectionCount(); ++i) {
      auto* section = dynamic_cast<CQvVukViewDockBarCustomSection*>(m_holder.SectionAt(i));
      if (section != nullptr && orvex::CompareNoCase(PageName(*section), name) == 0) return i;
    }
    return -1;
  }

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy) {
    COrvexUiDockBar::OnSize(nType, cx, cy);
    PlaceHolder();
  }
  DECLARE_MESSAGE_MAP()

 private:
  void PlaceHolder() {
    if (m_holder.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    m_holder.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
  }

  CQvVukExpandingSectionHolder m_holder;
};

IMPLEMENT_DYNCREATE(ViewPropertiesBar, COrvexUiDockBar)

BEGIN_MESSAGE_MAP(ViewPropertiesBar, COrvexUiDockBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

ViewPropertiesBar* ExistingBar() {
  const COrvexDockBar* record = OrvexDockBarManager().FindDockBar(uuidViewPropertiesBar);
  auto* bar = record != nullptr ? dynamic_cast<ViewPropertiesBar*>(record->UiDockBar()) : nullptr;
  return bar != nullptr && bar->GetSafeHwnd() != nullptr ? bar : nullptr;
}

// The host's events the bar follows: the active view, and the host's end
// (the bar goes before the main frame takes its windows).
class BarWatcher : public COrvexEventWatcher {
 public:
  void OnSetActiveView(COrvexView* /*view*/) override {
    ViewPropertiesBar* bar = ExistingBar();
    if (bar != nullptr && OrvexDockBarManager().IsDockBarVisible(uuidViewPropertiesBar))
      bar->DisplayAll();
  }
  void OnCloseOrvex(COrvexApp& /*app*/) override { QvVukDestroyViewPropertiesBar(); }
};

void WatchHost() {
  // Never destroyed, like the state: it outlives every host start.
  static BarWatcher* watcher = [] {
    auto* made = new BarWatcher();
    made->Register();
    made->Enable(true);
    return made;
  }();
  (void)watcher;
}

// The bar, made (floating, at the frame's top-left corner, shown) on first
// need; null without a main frame. A bar whose window went is made again.
ViewPropertiesBar* Bar() {
  if (ViewPropertiesBar* bar = ExistingBar()) return bar;
  WatchHost();
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  if (bars.FindDockBar(uuidViewPropertiesBar) != nullptr) bars.DestroyDockBar(uuidViewPropertiesBar);
  if (!bars.CreateOrvexDockBar(RUNTIME_CLASS(ViewPropertiesBar), GUID(), true, AFX_IDW_DOCKBAR_TOP,
                               CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, nullptr, CBRS_SIZE_DYNAMIC))
    return nullptr;
  return ExistingBar();
}

}  // namespace

// ---- The bar

bool QvVukShowViewPropertiesBar(bool show) {
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  if (!show) {
    if (ExistingBar() != nullptr) bars.ShowDockBar(uuidViewPropertiesBar, false);
    return true;
  }
  const bool existed = ExistingBar() != nullptr;
  ViewPropertiesBar* bar = Bar();
  if (bar == nullptr) return false;
  // A new bar, or one hidden until now, displays as it is shown; one that
  // shows already displays again, as asked.
  if (existed && bars.IsDockBarVisible(uuidViewPropertiesBar))
    bar->OnBarShown(true);
  else
    bars.ShowDockBar(uuidViewPropertiesBar, true);
  return true;
}

bool QvVukIsViewPropertiesBarVisible() {
  return ExistingBar() != nullptr && OrvexDockBarManager().IsDockBarVisible(uuidViewPropertiesBar);
}

bool QvVukShowViewPropertiesPage(const wchar_t* englishCaption) {
  if (!QvVukShowViewPropertiesBar(true)) return false;
  ViewPropertiesBar* bar = ExistingBar();
  const int index = bar->PageIndex(OptionName(englishCaption));
  if (index < 0) return false;
  bar->Holder().ExpandSection(index, true);
  bar->Holder().SetCurrentSection(index);
  return true;
}

void QvVukRefreshViewPropertiesBar() {
  if (ViewPropertiesBar* bar = ExistingBar()) bar->DisplayAll();
}

CQvVukExpandingSectionHolder* QvVukViewPropertiesBarHolder() {
  ViewPropertiesBar* bar = ExistingBar();
  return bar != nullptr ? &bar->Holder() : nullptr;
}

bool QvVukManagerDeclinesNamedViews(const CQvVukViewDockBarCustomSectionManager* manager) {
  const auto& answers = State().declinesNamedViews;
  const auto found = answers.find(manager);
  return found != answers.end() && found->second;
}

void QvVukDestroyViewPropertiesBar() {
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  if (bars.FindDockBar(uuidViewPropertiesBar) != nullptr) bars.DestroyDockBar(uuidViewPropertiesBar);
  State().given.clear();
}

// ---- Sections

IMPLEMENT_DYNAMIC(CQvVukViewDockBarCustomSection, CQvVukExpandingSection)

CQvVukViewDockBarCustomSection::CQvVukViewDockBarCustomSection(UINT nIDTemplate)
    : CQvVukExpandingSection(nIDTemplate) {}

CQvVukViewDockBarCustomSection::~CQvVukViewDockBarCustomSection() = default;

const XG_Viewport* CQvVukViewDockBarCustomSection::GetCurrentView() const {
  if (IsNil(m_viewId)) return nullptr;
  const COrvexView* view = OrvexApp().LookupView(m_viewId);
  return view != nullptr ? &view->MainViewport().VP() : nullptr;
}

void* CQvVukViewDockBarCustomSection::EVF(const wchar_t* /*name*/, void* /*data*/) {
  return nullptr;
}

void CQvVukViewDockBarCustomSection::Refresh() {
  const COrvexView* view = OrvexApp().ActiveView();
  m_viewId = view != nullptr ? view->MainViewport().ViewportId() : GUID{};
  if (GetSafeHwnd() == nullptr) return;
  DisplayData();
  EnableDisableControls();
}

// ---- Section managers

CQvVukViewDockBarCustomSectionManager::CQvVukViewDockBarCustomSectionManager() = default;

CQvVukViewDockBarCustomSectionManager::~CQvVukViewDockBarCustomSectionManager() {
  BarState& state = State();
  state.declinesNamedViews.erase(this);
  CQvVukExpandingSectionHolder* holder = QvVukViewPropertiesBarHolder();
  for (auto given = state.given.begin(); given != state.given.end();) {
    if (given->manager != this) {
      ++given;
      continue;
    }
    if (holder != nullptr) {
      const int index = holder->SectionIndex(given->section);
      if (index >= 0) holder->RemoveSection(index);
    }
    given = state.given.erase(given);
  }
}

// ---- Commands

namespace {

using orvex::FromGetter;

COrvexCommand::result ShowBar(bool show) {
  if (QvVukShowViewPropertiesBar(show)) return COrvexCommand::success;
  OrvexApp().Print(L"The View Properties bar cannot be shown without a main window.\n");
  return COrvexCommand::failure;
}

// Visible=Yes|No|Toggle (toggle unless chosen), then Enter.
COrvexCommand::result RunViewDockBar(const COrvexCommandContext&) {
  enum { kYes, kNo, kToggle };
  int visible = kToggle;
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(L"View Properties bar");
    get.AcceptNothing(true);
    get.AddCommandOptionList(COrvexCommandOptionName(L"Visible"),
                             {COrvexCommandOptionValue(L"Yes"), COrvexCommandOptionValue(L"No"),
                              COrvexCommandOptionValue(L"Toggle")},
                             visible, &visible);
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::option) continue;
    if (answer != COrvexGet::nothing) return FromGetter(answer);
    break;
  }
  switch (visible) {
    case kYes:
      return ShowBar(true);
    case kNo:
      return ShowBar(false);
    default:
      return ShowBar(!QvVukIsViewPropertiesBarVisible());
  }
}

// One option per section of the bar, by its English caption without blanks;
// Enter: the bar as it is.
COrvexCommand::result RunViewPropertiesPage(const COrvexCommandContext&) {
  const COrvexCommand::result shown = ShowBar(true);
  if (shown != COrvexCommand::success) return shown;
  CQvVukExpandingSectionHolder* holder = QvVukViewPropertiesBarHolder();
  COrvexGetOption get;
  get.SetCommandPrompt(L"Section to show");
  get.AcceptNothing(true);
  std::vector<std::wstring> names;
  std::vector<int> indexes;
  for (int i = 0; holder != nullptr && i < holder->SectionCount(); ++i) {
    auto* section = dynamic_cast<CQvVukViewDockBarCustomSection*>(holder->SectionAt(i));
    if (section == nullptr) continue;
    const std::wstring english = PageName(*section);
    const std::wstring local = OptionName(section->Caption().GetString());
    indexes.push_back(get.AddCommandOption(COrvexCommandOptionName(english.c_str(), local.c_str())));
    names.push_back(english);
  }
  const COrvexGet::result answer = get.GetOption();
  if (answer == COrvexGet::nothing) return COrvexCommand::success;
  if (answer != COrvexGet::option) return FromGetter(answer);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (indexes[i] == get.OptionIndex() && QvVukShowViewPropertiesPage(names[i].c_str()))
      return COrvexCommand::success;
  }
  return COrvexCommand::failure;
}

// {5E0B7A41-93C2-4D6F-A1B8-2F64C09E7D13}
COrvexFunctionCommand g_view_dock_bar(
    {0x5E0B7A41, 0x93C2, 0x4D6F, {0xA1, 0xB8, 0x2F, 0x64, 0xC0, 0x9E, 0x7D, 0x13}}, L"ViewDockBar",
    RunViewDockBar);
// {5E0B7A42-93C2-4D6F-A1B8-2F64C09E7D13}
COrvexFunctionCommand g_view_properties_page(
    {0x5E0B7A42, 0x93C2, 0x4D6F, {0xA1, 0xB8, 0x2F, 0x64, 0xC0, 0x9E, 0x7D, 0x13}},
    L"ViewPropertiesPage", RunViewPropertiesPage);

}  // namespace
