/*
 * Drives a dockable bar of custom sections through its free functions, its scripted commands and
 * changes of the active view. Fake managers hand out fake sections that write what they hear into
 * one shared log, and the tests compare that log, the holder's section list and the bar's
 * visibility with what they expect. The fixture fills the manager list before it initializes the
 * plug-in. At the end it destroys the bar, then uninitializes the plug-in, and only then checks
 * that no section is left alive.
 */
#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUiDockBarManager.h>
#include <COrvexView.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukViewDockBarCustomSection.h>
#include <CQvVukViewDockBarCustomSectionManager.h>
#include <OrvexHostFixture.h>
#include <QvVukViewPropertiesBar.h>
#include <XG_Viewport.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomaticUiTestSupport.h"
#include "VukTestPlugIn.h"

namespace {

using vuktest::TestHostPlugIn;

// Has to differ from the built-in renderer's id, so that one of the two managers does not match
// the renderer the tests start with.
constexpr GUID kOtherRenderer = {
    0x7D31A0C2, 0x18E4, 0x4B9F, {0x92, 0x6A, 0x3E, 0x05, 0xD7, 0xC1, 0x48, 0xB6}};

// What the sections heard, in order: "display <view name>" ("-" without a
// view) and "enable".
struct BarLog {
  // Raised by the ViewSection constructor and lowered by its destructor, so zero means that each
  // section made was also deleted.
  int live = 0;
  std::vector<std::wstring> calls;
};

// Keeps a reference to the log, which therefore has to outlive each section.
class ViewSection : public CQvVukViewDockBarCustomSection {
 public:
  ViewSection(BarLog& log, const wchar_t* caption, const wchar_t* english)
      : CQvVukViewDockBarCustomSection(autoui_test::kSectionTemplate),
        m_log(log),
        m_caption(caption),
        m_english(english) {
    ++m_log.live;
  }
  ~ViewSection() override { --m_log.live; }

  void Uuid(UUID& id) const override { id = autoui_test::kSectionId; }
  AFX_MODULE_STATE* GetModuleState() override { return AfxGetStaticModuleState(); }
  CString Caption() override { return m_caption; }
  // Lends out the English caption as a raw pointer; the cast only fits it to the void* result.
  // Other names, and sections without an English caption, fall through to the base class.
  void* EVF(const wchar_t* name, void* data) override {
    if (m_english != nullptr && wcscmp(name, L"EnglishCaption") == 0)
      return const_cast<wchar_t*>(m_english);
    return CQvVukViewDockBarCustomSection::EVF(name, data);
  }
  void DisplayData() override {
    const XG_Viewport* view = GetCurrentView();
    m_log.calls.push_back(L"display " +
                          std::wstring(view != nullptr ? view->Name().Array() : L"-"));
  }
  void EnableDisableControls() override { m_log.calls.push_back(L"enable"); }

 private:
  BarLog& m_log;
  CString m_caption;
  // Borrowed from the manager's m_english, so that string must stay in place for as long as the
  // section may be asked.
  const wchar_t* m_english;
};

// Sections for a renderer; "DoesNotSupportNamedViews" answered as told.
class TestManager : public CQvVukViewDockBarCustomSectionManager {
 public:
  TestManager(BarLog& log, const GUID& renderer, std::vector<std::wstring> captions,
              bool declines)
      : m_log(log), m_renderer(renderer), m_captions(std::move(captions)), m_declines(declines) {}

  GUID PlugInId() const override { return vuktest::kPlugInId; }
  void* EVF(const wchar_t* function, void* data) override {
    // A non-null pointer means yes here, and this is simply one at hand.
    if (m_declines && wcscmp(function, L"DoesNotSupportNamedViews") == 0) return this;
    return CQvVukViewDockBarCustomSectionManager::EVF(function, data);
  }
  GUID RenderEngineId() const override { return m_renderer; }
  // Makes new sections at each call and keeps no pointer to them. The English text is stored
  // first, because the section gets a pointer into the stored copy and not into a temporary.
  // Entries add up over calls: with two captions, the eight reserved places last for four calls.
  bool AddSections(XG_SimpleArray<CQvVukViewDockBarCustomSection*>& sections) override {
    for (const std::wstring& caption : m_captions) {
      // The English caption is the local one with "En" in front.
      m_english.push_back(L"En " + caption);
      sections.Append(new ViewSection(m_log, caption.c_str(), m_english.back().c_str()));
    }
    return true;
  }

 private:
  BarLog& m_log;
  GUID m_renderer;
  std::vector<std::wstring> m_captions;
  bool m_declines;
  // Stable storage: reserved so the texts handed out do not move.
  std::vector<std::wstring> m_english = [] {
    // A lambda run on the spot, since reserve returns nothing and could not serve as the
    // initializer itself.
    std::vector<std::wstring> v;
    v.reserve(8);
    return v;
  }();
};

class ManagersPlugIn : public vuktest::TestVukPlugIn {
 public:
  using TestVukPlugIn::TestVukPlugIn;
  bool RegisterCustomPlugIns() override {
    for (CQvVukViewDockBarCustomSectionManager* manager : managers) AddCustomPlugIn(manager);
    return true;
  }
  // Has to be filled before registration runs; the fixture does so in its constructor, ahead of
  // Initialize in SetUp. This class does not delete the managers.
  std::vector<CQvVukViewDockBarCustomSectionManager*> managers;
};

class ViewPropertiesBarTest : public ::testing::Test {
 protected:
  // The first manager serves the built-in renderer and has two sections, the second serves the
  // other renderer and has one, so the captions alone tell which manager was used.
  ViewPropertiesBarTest() : kit(hostPlugIn) {
    declining = new TestManager(log, ORVEX_BUILTIN_RENDERER_ID, {L"First", L"Second"}, true);
    other = new TestManager(log, kOtherRenderer, {L"Elsewhere"}, false);
    kit.managers = {declining, other};
    kit.with_factory = false;
  }
  // The count is read last, once both the bar and the plug-in have had their chance to free
  // sections.
  ~ViewPropertiesBarTest() override {
    QvVukDestroyViewPropertiesBar();
    kit.Uninitialize();
    EXPECT_EQ(log.live, 0);
  }

  // Initialization is asserted here and not in the constructor because a fatal assertion returns
  // from its function, which a constructor does not allow. If it fails, the test body is skipped.
  void SetUp() override { ASSERT_TRUE(kit.Initialize()); }

  // Gives the captions in holder order. An empty list can mean no holder as well as a holder
  // without sections.
  static std::vector<std::wstring> Captions() {
    std::vector<std::wstring> captions;
    CQvVukExpandingSectionHolder* holder = QvVukViewPropertiesBarHolder();
    for (int i = 0; holder != nullptr && i < holder->SectionCount(); ++i)
      captions.push_back(holder->SectionAt(i)->Caption().GetString());
    return captions;
  }

  // Members are destroyed in reverse order: the plug-in goes before the host plug-in and the log
  // it refers to, and the host goes last.
  orvex::testing::OrvexHostFixture host;
  BarLog log;
  TestHostPlugIn hostPlugIn;
  ManagersPlugIn kit;
  TestManager* declining = nullptr;
  TestManager* other = nullptr;
};

TEST_F(ViewPropertiesBarTest, ShowsTheSectionsOfTheCurrentRenderersManagers) {
  ASSERT_TRUE(QvVukShowViewPropertiesBar(true));
  EXPECT_TRUE(QvVukIsViewPropertiesBarVisible());
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"First", L"Second"}));
  const COrvexDockBar* bar = OrvexDockBarManager().FindDockBar(uuidViewPropertiesBar);
  ASSERT_NE(bar, nullptr);
  EXPECT_STREQ(bar->DockBarName().GetString(), L"View Properties");
  // Every manager is asked; the answer is kept, whatever its renderer.
  EXPECT_TRUE(QvVukManagerDeclinesNamedViews(declining));
  EXPECT_FALSE(QvVukManagerDeclinesNamedViews(other));

  // Another renderer: the bar shown again makes that renderer's sections.
  ASSERT_TRUE(QvVukShowViewPropertiesBar(false));
  EXPECT_FALSE(QvVukIsViewPropertiesBarVisible());
  ASSERT_TRUE(OrvexApp().SetDefaultRenderApp(kOtherRenderer));
  ASSERT_TRUE(QvVukShowViewPropertiesBar(true));
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Elsewhere"}));
  // Two sections were alive before the switch; a count of one shows that they were deleted and not
  // just taken out of the holder.
  EXPECT_EQ(log.live, 1);
}

TEST_F(ViewPropertiesBarTest, SectionsDisplayTheActiveViewWhenShownChangedOrRefreshed) {
  COrvexDoc& doc = host.Doc();
  COrvexView* first = OrvexApp().ActiveView();
  ASSERT_NE(first, nullptr);
  const std::wstring firstName = first->MainViewport().Name().Array();

  ASSERT_TRUE(QvVukShowViewPropertiesBar(true));
  const std::wstring shown = L"display " + firstName;
  // Two sections, each told to display and then to enable, give four entries, one section after
  // the other.
  EXPECT_EQ(log.calls, (std::vector<std::wstring>{shown, L"enable", shown, L"enable"}));

  log.calls.clear();
  QvVukRefreshViewPropertiesBar();
  EXPECT_EQ(log.calls.size(), 4u) << "a refresh request reaches every section";

  // A second view made active: both sections show it.
  COrvexView* second = doc.NewView();
  ASSERT_NE(second, nullptr);
  log.calls.clear();
  ASSERT_TRUE(OrvexApp().SetActiveView(second));
  ASSERT_EQ(log.calls.size(), 4u);
  // The pointer is used again after the bar has been hidden and shown, so the test also relies on
  // the sections living through that while the renderer stays the same.
  auto* section =
      dynamic_cast<CQvVukViewDockBarCustomSection*>(QvVukViewPropertiesBarHolder()->SectionAt(0));
  ASSERT_NE(section, nullptr);
  ASSERT_NE(section->GetCurrentView(), nullptr);
  EXPECT_EQ(section->GetCurrentView()->ViewportId(), second->MainViewport().ViewportId());

  // Hidden, the bar follows nothing.
  ASSERT_TRUE(QvVukShowViewPropertiesBar(false));
  // Cleared after hiding, so that only the change of view could add an entry.
  log.calls.clear();
  ASSERT_TRUE(OrvexApp().SetActiveView(first));
  EXPECT_TRUE(log.calls.empty());

  // A section whose view went answers no view until it looks again (the
  // hidden bar does not follow the host's new active view).
  const GUID secondId = second->MainViewport().ViewportId();
  ASSERT_TRUE(QvVukShowViewPropertiesBar(true));
  ASSERT_TRUE(OrvexApp().SetActiveView(second));
  ASSERT_TRUE(QvVukShowViewPropertiesBar(false));
  ASSERT_TRUE(doc.DestroyView(second));
  EXPECT_EQ(OrvexApp().LookupView(secondId), nullptr);
  // The section still holds the id of the destroyed view, but no view is found for it any more.
  EXPECT_EQ(section->GetCurrentView(), nullptr);
  EXPECT_TRUE(IsEqualGUID(section->CurrentViewId(), secondId));
}

// The cases run in order in one host, and each starts from the state the one before left. "Enter
// alone toggles" hides the bar only because "Toggle shows" has just shown it, so moving a case
// changes what the others should expect.
TEST_F(ViewPropertiesBarTest, CommandsShowHideAndOpenASection) {
  struct Case {
    const char* name;
    const wchar_t* script;
    bool succeeds;
    bool visible;
    int current;  // the holder's current section afterwards; -2: not checked
  };
  // Pages are matched by English caption: "En Second" answers to EnSecond and is section 1,
  // counted from zero. The failed lookup of EnElsewhere leaves the bar visible and section 0
  // current, as the case before it set them.
  const Case cases[] = {
      {"Yes shows", L"-_ViewDockBar _Visible=_YES _Enter", true, true, -2},
      {"Yes again keeps it", L"-_ViewDockBar _Visible=_Yes _Enter", true, true, -2},
      {"No hides", L"-_ViewDockBar _Visible=_No _Enter", true, false, -2},
      {"Toggle shows", L"-_ViewDockBar _Visible=_Toggle _Enter", true, true, -2},
      {"Enter alone toggles", L"-_ViewDockBar _Enter", true, false, -2},
      {"a page by its English caption", L"-_ViewPropertiesPage _EnSecond", true, true, 1},
      {"another page, blanks and case aside", L"-_ViewPropertiesPage _enfirst", true, true, 0},
      {"a page of another renderer is none", L"-_ViewPropertiesPage _EnElsewhere", false, true,
       0},
      {"Enter alone shows the bar as it is", L"-_ViewPropertiesPage _Enter", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OrvexApp().RunScript(c.script, 0), c.succeeds);
    EXPECT_EQ(QvVukIsViewPropertiesBarVisible(), c.visible);
    if (c.current != -2) {
      ASSERT_NE(QvVukViewPropertiesBarHolder(), nullptr);
      EXPECT_EQ(QvVukViewPropertiesBarHolder()->CurrentSection(), c.current);
    }
  }
}

// The plug-in is uninitialized while the bar still exists, so the count falls from two to zero
// without the bar being destroyed. The fixture's destructor then calls Uninitialize a second time.
TEST_F(ViewPropertiesBarTest, AManagerThatGoesTakesItsSectionsAlong) {
  ASSERT_TRUE(QvVukShowViewPropertiesBar(true));
  ASSERT_EQ(log.live, 2);
  kit.Uninitialize();
  EXPECT_EQ(log.live, 0);
  ASSERT_NE(QvVukViewPropertiesBarHolder(), nullptr);
  EXPECT_EQ(QvVukViewPropertiesBarHolder()->SectionCount(), 0);
  // The bar stays usable, empty.
  QvVukRefreshViewPropertiesBar();
  EXPECT_TRUE(QvVukShowViewPropertiesBar(true));
}

// A plain TEST, because the fixture would start a host. The first check is fatal, since the others
// mean nothing while a host runs.
TEST(ViewPropertiesBar, NeedsAMainFrame) {
  // No host running: no frame to float the bar over.
  ASSERT_FALSE(OrvexApp().IsRunning());
  EXPECT_FALSE(QvVukShowViewPropertiesBar(true));
  EXPECT_FALSE(QvVukIsViewPropertiesBarVisible());
  EXPECT_FALSE(QvVukShowViewPropertiesPage(L"Anything"));
}

}  // namespace
