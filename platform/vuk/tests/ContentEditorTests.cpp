/*
 * Drives the content editor window from opening to closing against a real document and a
 * registered plug-in. A test texture adds one section that counts how often it is displayed,
 * enabled and destroyed, and the tests read those counts to learn what the editor did. Changes to
 * a field are shown later, when messages are pumped, whereas a new name and a removal must take
 * effect at once. The counts are shared by all sections, so a test resets them just before the
 * step it measures.
 */
#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <CQvVukContent.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukTextureUISection.h>
#include <IQvVukAutomaticUI.h>
#include <OrvexHostFixture.h>
#include <QvVukContentEditor.h>
#include <afx.h>
#include <gtest/gtest.h>

#include <string>

#include "AutomaticUiTestSupport.h"
#include "VukTestPlugIn.h"

namespace {

// What the editor asked of the sections of all test textures.
struct Calls {
  int displays = 0;
  int enables = 0;
  int deleted = 0;
};
// Global because the editor destroys the sections, and the deletion count has to be read after
// they are gone.
Calls g_calls;

class RecordingSection : public CQvVukTextureUISection {
 public:
  explicit RecordingSection(CQvVukContent* content)
      : CQvVukTextureUISection(autoui_test::kSectionTemplate, content) {}
  ~RecordingSection() override { ++g_calls.deleted; }
  void Uuid(UUID& id) const override { id = UUID{}; }
  AFX_MODULE_STATE* GetModuleState() override { return AfxGetStaticModuleState(); }
  CString Caption() override { return L"Recording"; }
  void DisplayData() override { ++g_calls.displays; }
  void EnableDisableControls() override { ++g_calls.enables; }
};

// A texture whose editor stacks one recording section.
class EditedTexture : public CQvVukContent {
 public:
  EditedTexture() : CQvVukContent(vuktest::kTextureType, L"texture") {}
  void AddUISections(IQvVukAutomaticUI& ui) override {
    // Ownership passes to the editor's interface; the deletion counts in the tests check that it
    // is released exactly once.
    ui.AddSection(new RecordingSection(this), true);
  }
};

// The buffer holds 127 characters and the terminator, so a longer title would come back cut.
std::wstring TitleOf(HWND hwnd) {
  wchar_t title[128] = {};
  ::GetWindowTextW(hwnd, title, 128);
  return title;
}

class ContentEditorTest : public ::testing::Test {
 public:
  ContentEditorTest() : plugin(hostPlugIn) {
    EXPECT_TRUE(plugin.Initialize());
    g_calls = Calls();
    texture = new EditedTexture;
    texture->SetInstanceName(L"Clip");
    EXPECT_TRUE(Textures().Add(texture));
  }
  // Runs before the members are destroyed, so the application shuts down while the host, the
  // plug-in and its host object still exist.
  ~ContentEditorTest() override { OrvexApp().Shutdown(); }

  CQvVukPersistentContentList& Textures() const {
    return *QvVukPersistentContentList(host.Doc(), L"texture");
  }
  static void Pump() {
    // Ends at the first round that handles nothing. The limit of eight keeps messages that post
    // further messages from hanging the test.
    for (int round = 0; round < 8; ++round)
      if (orvex::PumpPendingMessages() == 0) break;
  }

  orvex::testing::OrvexHostFixture host;
  // Must stay declared before the plug-in, which is constructed from it; members are built in
  // order of declaration.
  vuktest::TestHostPlugIn hostPlugIn;
  vuktest::TestVukPlugIn plugin;
  // Not to be deleted here, and dangling once the document or its list has removed the content.
  EditedTexture* texture = nullptr;  // the document's
};

TEST_F(ContentEditorTest, OpensOnceTitledWithTheNameAndStacksTheSections) {
  // Asking for the window does not create one; that is left to QvVukEditContent.
  EXPECT_EQ(QvVukContentEditorWindow(*texture), nullptr);
  HWND editor = QvVukEditContent(*texture);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(::IsWindowVisible(editor));
  EXPECT_EQ(::GetWindowLongPtrW(editor, GWL_STYLE) & WS_CHILD, 0) << "a top-level window";
  EXPECT_EQ(TitleOf(editor), L"Clip");
  EXPECT_EQ(QvVukContentEditorWindow(*texture), editor);
  // The stack fills the window and holds the texture's section.
  HWND stack = ::GetWindow(editor, GW_CHILD);
  ASSERT_NE(stack, nullptr);
  RECT client{}, placed{};
  ::GetClientRect(editor, &client);
  ::GetClientRect(stack, &placed);
  // Client rectangles start at 0,0, so equal right and bottom edges mean equal width and height.
  EXPECT_EQ(placed.right, client.right);
  EXPECT_EQ(placed.bottom, client.bottom);
  EXPECT_NE(::GetWindow(stack, GW_CHILD), nullptr);

  // Asking again brings the same window forward: one editor per content.
  EXPECT_EQ(QvVukEditContent(*texture), editor);

  texture->SetInstanceName(L"Clip 2");
  // Read without pumping: the title follows the name directly, unlike the field values.
  EXPECT_EQ(TitleOf(editor), L"Clip 2");

  ::SendMessageW(editor, WM_CLOSE, 0, 0);
  // Lets any remaining work of closing finish before the window and its section are checked.
  Pump();
  EXPECT_FALSE(::IsWindow(editor));
  EXPECT_EQ(QvVukContentEditorWindow(*texture), nullptr);
  EXPECT_EQ(g_calls.deleted, 1);
}

TEST_F(ContentEditorTest, ABurstOfChangesShowsTheValuesOnce) {
  ASSERT_NE(QvVukEditContent(*texture), nullptr);
  Pump();
  // Opening may itself display the section, so counting starts after those messages are served.
  g_calls = Calls();
  for (int i = 0; i < 4; ++i)
    texture->SetField(L"frame-number", CQvVukVariant(i + 1), CQvVukContent::ccUI);
  // The four calls store 1, 2, 3 and 4, and none of them may refresh the section directly.
  EXPECT_EQ(g_calls.displays, 0) << "shown when the messages are served";
  Pump();
  EXPECT_EQ(g_calls.displays, 1);
  EXPECT_EQ(g_calls.enables, 1);
  // An equal value is no change.
  texture->SetField(L"frame-number", CQvVukVariant(4), CQvVukContent::ccUI);
  // The last pass of the loop stored 3 + 1 = 4, so setting 4 again leaves the count at 1.
  Pump();
  EXPECT_EQ(g_calls.displays, 1);
}

TEST_F(ContentEditorTest, ClosesBeforeTheContentOrItsDocumentGoes) {
  struct Case {
    const char* name;
    void (*remove)(ContentEditorTest& test);
  };
  // Closing the document has to come last, since a later case would have no document to add its
  // texture to.
  const Case cases[] = {
      {"deleted", [](ContentEditorTest& t) { t.Textures().Delete(t.texture->InstanceId()); }},
      {"document closed", [](ContentEditorTest& t) { OrvexApp().CloseDocument(&t.host.Doc()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case destroys its texture, so the next one needs a fresh one.
    texture = new EditedTexture;
    texture->SetInstanceName(L"Edited");
    ASSERT_TRUE(Textures().Add(texture));
    g_calls = Calls();
    HWND editor = QvVukEditContent(*texture);
    ASSERT_NE(editor, nullptr);
    c.remove(*this);
    // No pumping comes before this check: the window must be gone when the removal returns,
    // because its section was built on a pointer to the content.
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_EQ(g_calls.deleted, 1);
  }
}

TEST_F(ContentEditorTest, AFreeContentHasNoEditor) {
  // Belongs to no document and lives on the stack, so it vanishes at the end of the test.
  EditedTexture free;
  EXPECT_EQ(QvVukEditContent(free), nullptr);
  EXPECT_EQ(QvVukContentEditorWindow(free), nullptr);
}

TEST_F(ContentEditorTest, TheCommandOpensTheNamedContentsEditor) {
  struct Case {
    const wchar_t* script;
    COrvexApp::script_result result;
    bool opened;
    const wchar_t* printed;
  };
  // The failing script has to run first: the editor opened by the second stays open, and the check
  // for no window would then fail. That second script also shows that case is ignored, as clip
  // finds Clip.
  const Case cases[] = {
      {L"-_EditRenderContent Nothing", COrvexApp::script_failed, false,
       L"No render content is called \"Nothing\"."},
      {L"-_EditRenderContent clip", COrvexApp::script_success, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.script);
    host.ClearPrinted();
    EXPECT_EQ(OrvexApp().RunScriptEx(c.script, 0), c.result);
    EXPECT_EQ(QvVukContentEditorWindow(*texture) != nullptr, c.opened);
    if (c.printed != nullptr) {
      EXPECT_NE(host.Printed().find(c.printed), std::wstring::npos);
    }
  }
  // Closes the editor left by the last case; the window must be unregistered on return, without
  // pumping.
  QvVukCloseContentEditors();
  EXPECT_EQ(QvVukContentEditorWindow(*texture), nullptr);
}

}  // namespace
