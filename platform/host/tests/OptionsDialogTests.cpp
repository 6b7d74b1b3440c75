// The host's modal options and document properties dialogs: each opening
// asks the loaded plug-ins for pages, lists child pages after their parent,
// OK applies the pages whose windows were made in strip order, Cancel
// applies nothing, Defaults shows for the pages that offer it and Help goes
// to the current page; and the commands that open them.

#include <COrvexOptionsDialogPage.h>
#include <COrvexUiOptionsListCtrl.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_SimpleArray.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Page = COrvexOptionsDialogPage;

// What the pages heard, in order.
std::vector<std::wstring> g_heard;

// Dialog 303 of tests/resources/Dialogs.orc.
class TestPage : public COrvexOptionsDialogPage {
 public:
  explicit TestPage(const wchar_t* title, bool defaults = false)
      : COrvexOptionsDialogPage(303), m_title(title), m_defaults(defaults) {}

  const wchar_t* EnglishPageTitle() override { return m_title.c_str(); }
  const wchar_t* LocalPageTitle() override { return m_title.c_str(); }
  BOOL OnApply() override {
    g_heard.push_back(m_title + (refusals > 0 ? L" refused" : L" applied"));
    if (refusals == 0) return TRUE;
    --refusals;
    return FALSE;
  }
  bool ShowDefaultsButton() override { return m_defaults; }
  void OnDefaults() override { g_heard.push_back(m_title + L" defaults"); }

  // How many applies the page refuses (answers FALSE).
  int refusals = 0;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_HELP) {
      g_heard.push_back(m_title + L" help");
      *pResult = TRUE;
      return TRUE;
    }
    return COrvexOptionsDialogPage::OnWndMsg(message, wParam, lParam, pResult);
  }

 private:
  std::wstring m_title;
  bool m_defaults;
};

// A page whose whole area is an options list, as the plug-ins' pages are.
class ListedPage : public TestPage {
 public:
  ListedPage() : TestPage(L"Listed", true) {}

 protected:
  BOOL OnInitDialog() override {
    TestPage::OnInitDialog();
    CWnd* placeholder = GetDlgItem(3031);
    if (placeholder == nullptr) return TRUE;
    CRect area;
    placeholder->GetWindowRect(&area);
    ScreenToClient(&area);
    const DWORD style = placeholder->GetStyle();
    placeholder->DestroyWindow();
    m_list.SetFixedColumnWidth(120);
    m_list.SetIndentItems(true);
    m_list.SetIndentSpacing(2);
    if (!m_list.Create(style | WS_VSCROLL, area, this, 3031)) return TRUE;
    const int group = m_list.AddItem(new COrvexUiOptionsListCtrlSeparator(L"Animation"));
    m_list.ExpandItem(group - 1);
    m_check.SetFullRowItem(true);
    m_check.SetCheckText(m_check.Label());
    m_check.SetDrawInLabelColors(true);
    m_check.SetCheck(1);
    m_edit.SetEditType(COrvexUiOptionsListCtrlEditBox::integer_edit);
    m_edit.SetSpinner();
    for (COrvexUiOptionsListCtrlItem* row :
         std::vector<COrvexUiOptionsListCtrlItem*>{&m_check, &m_edit, &m_color}) {
      row->SetDoNotDelete(true);
      m_list.AddItem(row, group - 1);
    }
    m_color.SetColor(RGB(0, 160, 0));
    return TRUE;
  }

 private:
  COrvexUiOptionsListCtrl m_list;
  COrvexUiOptionsListCtrlCheckBox m_check{L"Redraw the active view only", L"", 1};
  COrvexUiOptionsListCtrlEditBox m_edit{L"Length in ticks", L"100", 1};
  COrvexUiOptionsListCtrlColorButton m_color{L"Path colour", L"", 1};
};

// Offers a page with a child page and a second page to the options dialog,
// and one page to the document properties dialog.
class PagesPlugIn : public COrvexUtilityPlugIn {
 public:
  PagesPlugIn() { general.AddPage(&colors); }
  GUID PlugInID() const override { return {0x5B1, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
  const wchar_t* PlugInName() const override { return L"Option Pages"; }
  const wchar_t* PlugInVersion() const override { return L"1"; }
  void AddPagesToOptionsDialog(HWND parentWindow, XG_SimpleArray<Page*>& pages) override {
    ++optionsAsked;
    parent = parentWindow;
    pages.Append(&general);
    pages.Append(&extra);
  }
  void AddPagesToDocumentPropertiesDialog(COrvexDoc& doc, HWND parentWindow,
                                          XG_SimpleArray<Page*>& pages) override {
    ++documentAsked;
    document = &doc;
    parent = parentWindow;
    pages.Append(&documentPage);
  }

  TestPage general{L"General Settings", true};
  TestPage colors{L"General Colors"};
  TestPage extra{L"Extra"};
  TestPage documentPage{L"Document Page", true};
  int optionsAsked = 0;
  int documentAsked = 0;
  HWND parent = nullptr;
  COrvexDoc* document = nullptr;
};

class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_heard.clear();
    orvex::ResetUserInput();
  }
  void TearDown() override { orvex::ResetUserInput(); }

  static bool Run(const wchar_t* script) { return OrvexApp().RunScript(script, 0); }
  // The dialog's answer: actions that note the titles of the open dialog's
  // pages and its current page, then press the button.
  void Answer(const wchar_t* button, const std::function<void(HWND)>& more = {}) {
    orvex::QueueUserDialogActions([this, button, more](HWND dialog) {
      captions.push_back(WindowText(dialog));
      openWindow = Page::OpenDialogWindow() == dialog;
      strip.clear();
      for (int i = 0; i < Page::PageCount(); ++i)
        strip.push_back(Page::PageAt(i)->EnglishPageTitle());
      current = Page::CurrentPage() != nullptr ? Page::CurrentPage()->EnglishPageTitle() : L"";
      if (more) more(dialog);
      return std::wstring(button);
    });
  }
  static std::wstring WindowText(HWND window) {
    wchar_t text[128] = {};
    ::GetWindowTextW(window, text, 128);
    return text;
  }

  orvex::testing::OrvexHostFixture host;
  std::unique_ptr<PagesPlugIn> plugIn = std::make_unique<PagesPlugIn>();
  std::vector<std::wstring> captions;
  std::vector<std::wstring> strip;
  std::wstring current;
  bool openWindow = false;
};

TEST_F(OptionsDialogTest, EachOpeningAsksThePlugInsWithTheDialogsWindow) {
  EXPECT_EQ(0, plugIn->optionsAsked);
  for (int opening = 1; opening <= 2; ++opening) {
    Answer(L"OK");
    ASSERT_TRUE(Run(L"_Options"));
    EXPECT_EQ(opening, plugIn->optionsAsked);
    EXPECT_TRUE(openWindow);
  }
  EXPECT_EQ(0, plugIn->documentAsked);
  EXPECT_EQ((std::vector<std::wstring>{Page::kOptionsCaption, Page::kOptionsCaption}), captions);
  EXPECT_EQ((std::vector<std::wstring>{L"General Settings", L"General Colors", L"Extra"}), strip)
      << "a child page follows its parent";
  EXPECT_EQ(L"General Settings", current);
  // The windows went with the dialog; the pages stay the plug-in's.
  EXPECT_EQ(nullptr, plugIn->general.GetSafeHwnd());
  EXPECT_EQ(nullptr, Page::OpenDialogWindow());
  EXPECT_EQ(0, Page::PageCount());
}

TEST_F(OptionsDialogTest, OkAppliesThePagesWhoseWindowsWereMadeInStripOrder) {
  struct Case {
    std::vector<int> shown;  // pages shown after the first, in this order
    std::vector<std::wstring> applied;
  };
  const Case cases[] = {
      {{}, {L"General Settings applied"}},
      {{2, 1}, {L"General Settings applied", L"General Colors applied", L"Extra applied"}},
      {{2}, {L"General Settings applied", L"Extra applied"}},
  };
  for (const Case& c : cases) {
    g_heard.clear();
    bool madeOnFirstShow = true;
    Answer(L"OK", [&](HWND) {
      madeOnFirstShow = plugIn->extra.GetSafeHwnd() == nullptr;
      for (int index : c.shown) ASSERT_TRUE(Page::ShowPage(index));
    });
    ASSERT_TRUE(Run(L"_Options"));
    EXPECT_TRUE(madeOnFirstShow) << "a page's window is made when it first shows";
    EXPECT_EQ(c.applied, g_heard);
  }
}

TEST_F(OptionsDialogTest, APageThatRefusesToApplyKeepsTheDialogOpenAtThatPage) {
  plugIn->colors.refusals = 1;
  std::wstring shownAfterRefusal;
  Answer(L"OK", [](HWND) {
    Page::ShowPage(2);
    Page::ShowPage(1);
  });
  Answer(L"OK", [&shownAfterRefusal](HWND) {
    shownAfterRefusal = Page::CurrentPage()->EnglishPageTitle();
    Page::ShowPage(0);
  });
  ASSERT_TRUE(Run(L"_Options"));
  EXPECT_EQ(L"General Colors", shownAfterRefusal);
  EXPECT_EQ((std::vector<std::wstring>{L"General Settings applied", L"General Colors refused",
                                       L"General Settings applied", L"General Colors applied",
                                       L"Extra applied"}),
            g_heard);
}

TEST_F(OptionsDialogTest, CancelAppliesNothing) {
  Answer(L"Cancel", [](HWND) { Page::ShowPage(2); });
  EXPECT_FALSE(Run(L"_Options"));
  // Nobody answers: the dialog is cancelled.
  EXPECT_FALSE(Run(L"_Options"));
  EXPECT_TRUE(g_heard.empty());
  EXPECT_EQ(2, plugIn->optionsAsked);
}

TEST_F(OptionsDialogTest, DefaultsShowsWhileTheCurrentPageOffersItAndGoesToThatPage) {
  std::vector<bool> visible;
  auto note = [&visible](HWND dialog) {
    visible.push_back(::IsWindowVisible(::GetDlgItem(dialog, Page::kDefaultsButtonId)) != FALSE);
  };
  Answer(L"Defaults", [&](HWND dialog) {
    note(dialog);
    Page::ShowPage(1);
    note(dialog);
    Page::ShowPage(0);
    note(dialog);
  });
  Answer(L"Help");
  Answer(L"Cancel");
  EXPECT_FALSE(Run(L"_Options"));
  EXPECT_EQ((std::vector<bool>{true, false, true}), visible);
  EXPECT_EQ((std::vector<std::wstring>{L"General Settings defaults", L"General Settings help"}),
            g_heard)
      << "Defaults then Cancel applies nothing";
}

TEST_F(OptionsDialogTest, ClicksAlongTheStripShowTheTitlesPagesInTurn) {
  std::vector<std::wstring> shown;
  Answer(L"OK", [&shown](HWND dialog) {
    CRect client;
    ::GetClientRect(dialog, &client);
    for (int x = 4; x < client.right; x += 6) {
      orvex::input::Click(orvex::input::OnWindow(dialog, x, 10));
      orvex::PumpPendingMessages();
      const std::wstring title = Page::CurrentPage()->EnglishPageTitle();
      if (shown.empty() || shown.back() != title) shown.push_back(title);
    }
  });
  ASSERT_TRUE(Run(L"_Options"));
  EXPECT_EQ((std::vector<std::wstring>{L"General Settings", L"General Colors", L"Extra"}), shown);
  EXPECT_EQ(3u, g_heard.size());
}

TEST_F(OptionsDialogTest, PageCommandsOpenAtThePageNamedByItsTitleWithoutBlanks) {
  struct Case {
    const wchar_t* script;
    const wchar_t* current;
  };
  const Case cases[] = {
      {L"-_OptionsPage _Extra", L"Extra"},
      {L"-_OptionsPage _GeneralColors", L"General Colors"},
      {L"_OptionsPage _generalcolors", L"General Colors"},
      {L"-_OptionsPage _Enter", L"General Settings"},
      {L"_Options", L"General Settings"},
  };
  for (const Case& c : cases) {
    Answer(L"OK");
    EXPECT_TRUE(Run(c.script)) << c.script;
    EXPECT_EQ(std::wstring(c.current), current) << c.script;
  }
  EXPECT_EQ(static_cast<int>(std::size(cases)), plugIn->optionsAsked);
}

TEST_F(OptionsDialogTest, AnUnknownPageOrNoPageIsAClearError) {
  host.ClearPrinted();
  EXPECT_FALSE(Run(L"-_OptionsPage _Nowhere"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"Unknown option: Nowhere"));
  EXPECT_EQ(-1, Page::RunDialog(Page::options_dialog, L"Nowhere Page"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"There is no options page NowherePage.\n"));
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    EXPECT_NE(orvex::UserQuestionKind::Dialog, record.question.kind) << "no dialog was shown";

  plugIn.reset();
  host.ClearPrinted();
  EXPECT_FALSE(Run(L"_Options"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"There is no options page to show.\n"));
}

TEST_F(OptionsDialogTest, PictureOfTheDialogWithAListedPage) {
  struct ListedPlugIn : COrvexUtilityPlugIn {
    GUID PlugInID() const override { return {0x5B2, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
    const wchar_t* PlugInName() const override { return L"Listed Pages"; }
    const wchar_t* PlugInVersion() const override { return L"1"; }
    void AddPagesToOptionsDialog(HWND, XG_SimpleArray<Page*>& pages) override {
      pages.Append(&listed);
    }
    ListedPage listed;
  };
  plugIn.reset();
  ListedPlugIn listed;
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  const std::filesystem::path folder = named != nullptr && *named != '\0'
                                           ? std::filesystem::path(named)
                                           : std::filesystem::path(::testing::TempDir());
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "options-dialog.png";
  std::filesystem::remove(file);
  orvex::QueueUserTextAnswer(L"<capture " + file.wstring() + L">");
  orvex::QueueUserTextAnswer(L"OK");
  ASSERT_TRUE(Run(L"_Options"));
  ASSERT_TRUE(std::filesystem::exists(file));
  std::printf("options dialog picture: %s\n", file.string().c_str());
  EXPECT_EQ((std::vector<std::wstring>{L"Listed applied"}), g_heard);
}

class DocumentPropertiesDialogTest : public OptionsDialogTest {};

TEST_F(DocumentPropertiesDialogTest, AsksForThePagesOfTheActiveDocument) {
  Answer(L"OK");
  ASSERT_TRUE(Run(L"_DocumentProperties"));
  EXPECT_EQ(1, plugIn->documentAsked);
  EXPECT_EQ(0, plugIn->optionsAsked);
  EXPECT_EQ(&host.Doc(), plugIn->document);
  EXPECT_TRUE(openWindow);
  EXPECT_EQ(std::wstring(Page::kDocumentPropertiesCaption), captions.back());
  EXPECT_EQ((std::vector<std::wstring>{L"Document Page"}), strip);
  EXPECT_EQ((std::vector<std::wstring>{L"Document Page applied"}), g_heard);

  Answer(L"Cancel");
  EXPECT_FALSE(Run(L"-_DocumentPropertiesPage _DocumentPage"));
  EXPECT_EQ(L"Document Page", current);
  EXPECT_FALSE(Run(L"-_DocumentPropertiesPage _Extra")) << "an options page is not offered here";
  EXPECT_EQ(3, plugIn->documentAsked);
}

}  // namespace
