// The host's modal options and document properties dialogs: each opening
// asks the loaded plug-ins for pages, lists child pages after their parent,
// OK applies the pages whose windows were made in strip order, Cancel
// applies nothing, Defaults shows for the pages that offer it and Help goes
// to the current page; and the commands that open them.

#include <COrvexOptionsDialogPage.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_SimpleArray.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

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
  // The one title serves as both the English and the local one and starts every entry the page
  // adds to g_heard, which is how the tests tell the pages apart.
  explicit TestPage(const wchar_t* title, bool defaults = false)
      : COrvexOptionsDialogPage(303), m_title(title), m_defaults(defaults) {}

  const wchar_t* EnglishPageTitle() override { return m_title.c_str(); }
  const wchar_t* LocalPageTitle() override { return m_title.c_str(); }
  BOOL OnApply() override {
    g_heard.push_back(m_title + L" applied");
    return TRUE;
  }
  bool ShowDefaultsButton() override { return m_defaults; }
  void OnDefaults() override { g_heard.push_back(m_title + L" defaults"); }

 protected:
  // WM_HELP is taken before the base class sees it; returning TRUE marks it handled and *pResult
  // is the sender's answer. Other messages must go on to the base class, or the page would stop
  // working as a dialog.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_HELP) {
      g_heard.push_back(m_title + L" help");
      *pResult = TRUE;
      return TRUE;
    }
    return COrvexOptionsDialogPage::OnWndMsg(message, wParam, lParam, pResult);
  }

 private:
  // Kept as a copy because the title methods hand out c_str(): those pointers hold only while the
  // page lives and its title stays unchanged.
  std::wstring m_title;
  bool m_defaults;
};

// Offers a page with a child page and a second page to the options dialog,
// and one page to the document properties dialog.
class PagesPlugIn : public COrvexUtilityPlugIn {
 public:
  // Only general and extra are appended below; colors gets into the strip through its parent, so
  // dropping this call would leave two pages.
  PagesPlugIn() { general.AddPage(&colors); }
  GUID PlugInID() const override { return {0x5B1, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
  const wchar_t* PlugInName() const override { return L"Option Pages"; }
  const wchar_t* PlugInVersion() const override { return L"1"; }
  // Hands out the addresses of members, the same ones at each opening. The plug-in stays the
  // owner, so it has to outlive an open dialog.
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

// Each test queues its answers first and then runs a command, which opens the dialog and uses them
// up. What an answer saw is left in the members below for the test to check. g_heard is global and
// outlives a test, so SetUp has to empty it.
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
    // This runs later, inside Run, so the button and the further action are captured by value.
    // Anything the further action itself captures by reference must still be alive at that time.
    // One call answers one question, in the order queued.
    orvex::QueueUserDialogActions([this, button, more](HWND dialog) {
      captions.push_back(WindowText(dialog));
      openWindow = Page::OpenDialogWindow() == dialog;
      // The strip is rebuilt by each answer and describes the latest one, while captions grows by
      // one entry per answer.
      strip.clear();
      for (int i = 0; i < Page::PageCount(); ++i)
        strip.push_back(Page::PageAt(i)->EnglishPageTitle());
      current = Page::CurrentPage() != nullptr ? Page::CurrentPage()->EnglishPageTitle() : L"";
      // Runs after the notes are taken, so strip and current tell how the dialog stood before the
      // action showed other pages.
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
  // Declared after host, so it is made once the host exists and destroyed before it. The pointer
  // lets a test take the plug-in away midway.
  std::unique_ptr<PagesPlugIn> plugIn = std::make_unique<PagesPlugIn>();
  std::vector<std::wstring> captions;
  std::vector<std::wstring> strip;
  std::wstring current;
  bool openWindow = false;
};

TEST_F(OptionsDialogTest, EachOpeningAsksThePlugInsWithTheDialogsWindow) {
  EXPECT_EQ(0, plugIn->optionsAsked);
  // Two rounds show that the pages are asked for anew each time: the count goes to 1, then 2.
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
    // Positions in the strip: 0 is General Settings, 1 General Colors, 2 Extra. Showing 2 before 1
    // still expects Colors applied before Extra, which tells strip order from order of showing;
    // with 2 alone, Colors has no window and is left out.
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
      // Read before the loop shows page 2. From the second case on it also proves that the window
      // of the previous opening is gone.
      madeOnFirstShow = plugIn->extra.GetSafeHwnd() == nullptr;
      for (int index : c.shown) ASSERT_TRUE(Page::ShowPage(index));
    });
    ASSERT_TRUE(Run(L"_Options"));
    EXPECT_TRUE(madeOnFirstShow) << "a page's window is made when it first shows";
    EXPECT_EQ(c.applied, g_heard);
  }
}

TEST_F(OptionsDialogTest, CancelAppliesNothing) {
  // Page 2 is shown so that two pages have windows and would be applied by OK.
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
  // Defaults and Help leave the dialog open, so one Run uses up all three answers. General Colors
  // does not offer defaults, hence the hidden button in the middle; page 0 is current again when
  // the button is pressed, so it is the one that hears it.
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
    // Walks the strip in steps of 6 pixels without knowing how wide the titles are. Several clicks
    // fall on the same title, so a title is noted only when it differs from the last one.
    for (int x = 4; x < client.right; x += 6) {
      orvex::input::Click(orvex::input::OnWindow(dialog, x, 10));
      orvex::PumpPendingMessages();
      const std::wstring title = Page::CurrentPage()->EnglishPageTitle();
      if (shown.empty() || shown.back() != title) shown.push_back(title);
    }
  });
  ASSERT_TRUE(Run(L"_Options"));
  EXPECT_EQ((std::vector<std::wstring>{L"General Settings", L"General Colors", L"Extra"}), shown);
  // Each of the three pages was shown, so each has a window and OK applies them all.
  EXPECT_EQ(3u, g_heard.size());
}

TEST_F(OptionsDialogTest, PageCommandsOpenAtThePageNamedByItsTitleWithoutBlanks) {
  struct Case {
    const wchar_t* script;
    const wchar_t* current;
  };
  // The name is matched without regard to case, as _generalcolors shows, and _Enter in place of a
  // name opens at the first page.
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
  // Called directly, without a command, the failure is -1. The blank is taken out of the name
  // before it is looked up and printed, so "Nowhere Page" is reported as NowherePage.
  EXPECT_EQ(-1, Page::RunDialog(Page::options_dialog, L"Nowhere Page"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"There is no options page NowherePage.\n"));
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    EXPECT_NE(orvex::UserQuestionKind::Dialog, record.question.kind) << "no dialog was shown";

  // With the plug-in gone nobody offers a page, so the command fails instead of opening an empty
  // dialog.
  plugIn.reset();
  host.ClearPrinted();
  EXPECT_FALSE(Run(L"_Options"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"There is no options page to show.\n"));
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
  // The failed command counts too: the pages have to be gathered before a name can be looked up
  // among them.
  EXPECT_EQ(3, plugIn->documentAsked);
}

}  // namespace
