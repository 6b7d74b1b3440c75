/*
 * Drives the host's built-in commands through scripts and checks the active document afterwards.
 * Each case gets a freshly started host; Run() tells whether the script succeeded, while Object()
 * and LiveObjects() look at what the document then holds. Questions that a command asks are
 * answered from a queue filled beforehand, and the log of them shows what was asked. Objects are
 * looked up again after a script, since opening, undoing or deleting may have removed them.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_Curve.h>
#include <XG_Mesh.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class BuiltInCommandTest : public ::testing::Test {
 protected:
  // Members are built before this body runs and destroyed after the destructor's body, so both
  // resets happen while the host is up. They keep answers left by one case from reaching the next.
  BuiltInCommandTest() { orvex::ResetUserInput(); }
  ~BuiltInCommandTest() override { orvex::ResetUserInput(); }

  // The result covers the whole script: one command that fails or is cancelled makes it false.
  bool Run(const std::wstring& script) { return OrvexApp().RunScript(script.c_str(), 0); }
  COrvexDoc& Doc() const { return host_.Doc(); }

  // The live objects of the active document, by name.
  const COrvexObject* Object(const wchar_t* name) const {
    // The first object with exactly this name wins; null when there is none.
    COrvexObjectIterator it(Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (object->Attributes().Name() == name) return object;
    }
    return nullptr;
  }
  int LiveObjects() const {
    int count = 0;
    COrvexObjectIterator it(Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) ++count;
    return count;
  }

  orvex::testing::OrvexHostFixture host_;
  orvex::testing::ScopedTempFolder folder_{"commands"};
};

// A command is found by its id (undo records, history, scripts by id), so two of
// the host's own commands sharing one would run the wrong body.
TEST_F(BuiltInCommandTest, EveryHostCommandHasItsOwnId) {
  const std::vector<COrvexCommand*> commands = OrvexApp().CommandManager().CommandsOf(nullptr);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_GT(commands.size(), 20u);
  for (COrvexCommand* command : commands) {
    // The lookup answers one command per id. If two shared an id, it would return the wrong one
    // for at least one of them.
    EXPECT_EQ(OrvexApp().CommandManager().LookupCommand(command->CommandGuid()), command)
        << static_cast<const COrvexCommand*>(command)->EnglishCommandName();
  }
}

TEST_F(BuiltInCommandTest, ASceneMadeByScriptSurvivesSaveAndOpen) {
  // The space in the file name, like the one in the crate's name, checks that quoted words stay
  // whole in a script.
  const std::wstring path = folder_.Wide("a b.kmf");
  // Makes five objects: box, sphere, line, point and curve. An _Enter where a point is asked for
  // takes the default, and the one after the curve's points ends their list.
  ASSERT_TRUE(
      Run(L"_Box _Width=2 _Name=\"the crate\" 1,1,0 _Sphere _Radius=3 _Name=ball _Enter "
          L"_Line 0,0,0 _Enter _Point _Name=spot 5,5,5 "
          L"_CurveThroughPoints 0,0,0 1,1,0 2,0,0 _Enter "
          L"_SaveAs \"" +
          path + L"\""));
  EXPECT_EQ(std::wstring(Doc().GetPathName()), path);

  // The document has just been saved, so New goes ahead without a queued answer.
  ASSERT_TRUE(Run(L"_New"));
  EXPECT_EQ(LiveObjects(), 0);
  ASSERT_TRUE(Run(L"_Open \"" + path + L"\""));
  EXPECT_EQ(LiveObjects(), 5);
  const COrvexObject* crate = Object(L"the crate");
  ASSERT_NE(crate, nullptr);
  // From the corner 1,1,0 a width of 2 reaches x = 3; the sides not given are 1 long, which puts
  // the far corner at 3,2,1.
  const XG_BoundingBox box = crate->BoundingBox();
  EXPECT_EQ(box.m_min, XG_3dPoint(1, 1, 0));
  EXPECT_EQ(box.m_max, XG_3dPoint(3, 2, 1));
  const COrvexObject* ball = Object(L"ball");
  ASSERT_NE(ball, nullptr);
  // The sphere's centre was left at its default at height 0, so radius 3 puts its top at z = 3.
  EXPECT_NEAR(ball->BoundingBox().m_max.z, 3.0, 1e-9);
  ASSERT_NE(Object(L"spot"), nullptr);

  // The curve passes through every point given.
  const XG_Curve* curve = nullptr;
  COrvexObjectIterator it(Doc());
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    // The line is a curve too. The end of the domain tells them apart: three points sit at
    // parameters 0, 1 and 2, so the wanted curve ends at 2.
    if (const XG_Curve* c = XG_Curve::Cast(object->Geometry());
        c != nullptr && c->Domain()[1] == 2) {
      curve = c;
    }
  }
  ASSERT_NE(curve, nullptr);
  for (int i = 0; i <= 2; ++i) {
    const XG_3dPoint expected[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    EXPECT_LT(curve->PointAt(i).DistanceTo(expected[i]), 1e-12) << i;
  }

  // Save without a name writes to the file it came from.
  ASSERT_TRUE(Run(L"_Point 9,9,9 _Save _Open \"" + path + L"\""));
  // The document was read back from the file, so the sixth object shows that Save wrote to that
  // path.
  EXPECT_EQ(LiveObjects(), 6);
}

TEST_F(BuiltInCommandTest, SaveAsAddsTheModelExtension) {
  ASSERT_TRUE(Run(L"_Point _Enter _SaveAs \"" + folder_.Wide("plain") + L"\""));
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "plain.kmf"));
}

// A file that cannot be opened fails the script and leaves the open document
// as it was, its undo steps too.
TEST_F(BuiltInCommandTest, AFileThatCannotBeOpenedFailsTheScriptAndKeepsTheOpenDocument) {
  const std::wstring model = folder_.Wide("model.kmf");
  ASSERT_TRUE(Run(L"_Point _Name=saved 1,1,1 _SaveAs \"" + model + L"\""));
  std::string damaged = orvex::testing::ReadFileBytes(model);
  // Half a model begins like a real one but ends early, whereas text.kmf is no model from its
  // first byte.
  damaged.resize(damaged.size() / 2);
  orvex::testing::WriteFileBytes(folder_.Wide("damaged.kmf"), damaged);
  orvex::testing::WriteFileBytes(folder_.Wide("text.kmf"), "not a model file\n");
  ASSERT_TRUE(Run(L"_New _Point _Name=kept 1,2,3"));
  // An equal number later shows that the very same document is still open, not one that merely
  // looks like it.
  const unsigned int serial = Doc().RuntimeSerialNumber();

  for (const char* file : {"missing.kmf", "text.kmf", "damaged.kmf"}) {
    SCOPED_TRACE(file);
    orvex::ResetUserInput();
    // The changes may go: the file is what is refused.
    orvex::QueueUserTextAnswer(L"No");
    // The point after the failed Open must not be made, as the script stops there.
    EXPECT_FALSE(Run(L"_Open \"" + folder_.Wide(file) + L"\" _Point _Name=after 0,0,0"));
    EXPECT_EQ(Doc().RuntimeSerialNumber(), serial);
    EXPECT_NE(Object(L"kept"), nullptr);
    EXPECT_EQ(Object(L"after"), nullptr);
    EXPECT_EQ(LiveObjects(), 1);
    // Answering No must not mark the changes as saved when the new file is then refused.
    EXPECT_TRUE(Doc().IsModified());
  }
  // The step recorded before the refused files still works and takes back the point named kept.
  ASSERT_TRUE(Run(L"_Undo"));
  EXPECT_EQ(LiveObjects(), 0);
}

// New, Open and Exit ask before a document with unsaved changes closes: Yes
// saves it, No lets the changes go, and Cancel or no answer keeps it open
// and cancels the command.
TEST_F(BuiltInCommandTest, NewOpenAndExitAskAboutUnsavedChanges) {
  const std::wstring other = folder_.Wide("other.kmf");
  const std::wstring saved = folder_.Wide("saved.kmf");
  ASSERT_TRUE(Run(L"_Point _Name=a 0,0,0 _Point _Name=b 1,0,0 _SaveAs \"" + other + L"\""));
  // Each row runs one script on a new, changed document. Yes needs a second answer, the file name,
  // because the document has none yet; without it the command is cancelled and nothing is lost.
  const struct {
    const char* what;
    std::wstring script;
    // Used in the order of the questions. The rows also vary the spelling: No, _No and no all
    // count.
    std::vector<std::wstring> answers;
    // Exit keeps the document open even when it succeeds, since it only asks the host to end.
    bool succeeds;
    // The document with the changes is still open.
    bool kept;
    bool saves;
  } cases[] = {
      {"New unanswered", L"_New", {}, false, true, false},
      {"New, Cancel", L"_New", {L"Cancel"}, false, true, false},
      {"New, No", L"_New", {L"No"}, true, false, false},
      {"New, Yes and a file name", L"_New", {L"Yes", L"\"" + saved + L"\""}, true, false, true},
      {"New, Yes and no file name", L"_New", {L"Yes"}, false, true, false},
      {"Open unanswered", L"_Open \"" + other + L"\"", {}, false, true, false},
      {"Open, No", L"_Open \"" + other + L"\"", {L"_No"}, true, false, false},
      {"Exit unanswered", L"_Exit", {}, false, true, false},
      {"Exit, No", L"_Exit", {L"no"}, true, true, false},
      {"Exit, Yes", L"_Exit \"" + saved + L"\"", {L"Yes"}, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A file saved by an earlier row would make the check for this one meaningless.
    std::filesystem::remove(folder_.Path() / "saved.kmf");
    ASSERT_TRUE(Run(L"_New _Point _Name=changed 5,5,5"));
    ASSERT_TRUE(Doc().IsModified());
    // Clears the log after the set-up script, so log[0] is the first question of the script under
    // test.
    orvex::ResetUserInput();
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);
    EXPECT_EQ(Run(c.script), c.succeeds);
    // The file other.kmf holds just a and b, so the point is missing once New or Open has replaced
    // the document.
    EXPECT_EQ(Object(L"changed") != nullptr, c.kept);
    EXPECT_EQ(std::filesystem::exists(folder_.Path() / "saved.kmf"), c.saves);
    const auto log = orvex::UserInputLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::MessageBox);
    EXPECT_EQ(log[0].question.text, L"Save changes to Untitled?");
    EXPECT_EQ(log[0].question.choices, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    // Withdraws the request that a successful Exit row leaves behind.
    OrvexApp().RequestExit(false);
    // The next case starts from a new document without asking.
    Doc().SetModifiedFlag(false);
  }

  // Nothing to lose: nothing is asked.
  orvex::ResetUserInput();
  // The flag was cleared at the end of the loop and a file just opened has no changes, so neither
  // command has a reason to ask.
  ASSERT_TRUE(Run(L"_Open \"" + other + L"\" _New"));
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

// ViewCamera sets the active view's camera: from the location at the target,
// upright, with the lens given; one undo step.
TEST_F(BuiltInCommandTest, ViewCameraSetsTheActiveViewsCamera) {
  COrvexView* view = OrvexApp().ActiveView();
  ASSERT_NE(view, nullptr);
  // A copy, since it is compared after the camera has been moved and moved back.
  const XG_3dPoint before = view->MainViewport().VP().CameraLocation();
  // The rows build on each other: the third keeps the target 0,0,0 that the second has set.
  const struct {
    const wchar_t* script;
    XG_3dPoint location;
    XG_3dPoint target;
    XG_3dVector up;
    double lens;
  } cases[] = {
      {L"-_ViewCamera _Lens=35 10,-10,5 0,0,1", {10, -10, 5}, {0, 0, 1}, {0, 0, 1}, 35},
      // Looking straight down, the picture's top points along Y.
      {L"-_ViewCamera 0,0,20 0,0,0", {0, 0, 20}, {0, 0, 0}, {0, 1, 0}, 35},
      // Enter keeps the target.
      {L"-_ViewCamera _Lens=80 5,5,5 _Enter", {5, 5, 5}, {0, 0, 0}, {0, 0, 1}, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.script)));
    ASSERT_TRUE(Run(c.script));
    const XG_Viewport& vp = view->MainViewport().VP();
    EXPECT_EQ(vp.CameraLocation(), c.location);
    EXPECT_EQ(vp.TargetPoint(), c.target);
    // The direction keeps its full length: in the first row 0,0,1 minus 10,-10,5 gives -10,10,-4.
    EXPECT_LT((vp.CameraDirection() - (c.target - c.location)).Length(), 1e-9);
    // Up stays the plain axis even for a tilted camera; it is not turned square to the direction.
    EXPECT_EQ(vp.CameraUp(), c.up);
    double lens = 0;
    ASSERT_TRUE(vp.GetCamera35mmLensLength(lens));
    EXPECT_NEAR(lens, c.lens, 1e-9);
  }
  // A camera on its target, and a lens out of range, are refused.
  EXPECT_FALSE(Run(L"-_ViewCamera 1,1,1 1,1,1"));
  EXPECT_FALSE(Run(L"-_ViewCamera _Lens=0 1,1,1 0,0,0"));
  // The refused scripts left the camera where the third row put it.
  EXPECT_EQ(view->MainViewport().VP().CameraLocation(), XG_3dPoint(5, 5, 5));
  // Each change is an undo step.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Run(L"_Undo"));
  // Three undos undo the three rows. A refused script that had left a step of its own would make
  // them stop short.
  EXPECT_EQ(view->MainViewport().VP().CameraLocation(), before);
}

// A misspelled option, or one whose value is refused, cancels the command:
// the script's next words were meant for the option.
TEST_F(BuiltInCommandTest, ABadOptionCancelsTheCommandAndTheScript) {
  // The scripts cover an unknown option, a value out of range, a value that is no number, an
  // unknown choice and an unknown option inside a command that loops. Each ends with a point that
  // must not be made.
  for (const wchar_t* script :
       {L"_Box _Widht=3 0,0,0 _Point 1,1,1", L"_Box _Width=0 0,0,0 _Point 1,1,1",
        L"_Box _Width=wide 0,0,0 _Point 1,1,1", L"_Light _Kind=_Flood 1,1,1 _Point 1,1,1",
        L"-_Layer _Nwe Walls _Enter _Point 1,1,1"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(script)));
    EXPECT_FALSE(Run(script));
    // Zero rules out both the box made with the option skipped and the point after it.
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_EQ(Doc().LightTable().LightCount(), 0);
    // A negative index means there is no such layer.
    EXPECT_LT(Doc().LayerTable().FindLayer(L"Walls"), 0);
  }
  // Spelled correctly the same command works: the corner at x = 0 plus the width 3 gives 3.
  ASSERT_TRUE(Run(L"_Box _Width=3 0,0,0"));
  EXPECT_EQ(Object(L"")->BoundingBox().m_max.x, 3.0);
}

TEST_F(BuiltInCommandTest, LightsArePointOrSpot) {
  // Without a kind the light is a point light and takes one location; a spot light takes a second
  // point to aim at.
  ASSERT_TRUE(Run(L"_Light _Name=lamp 1,2,3 _Light _Kind=_Spot 0,0,5 0,0,0"));
  // A reference to the live table, so the count after the refused script is the current one.
  const COrvexLightTable& lights = Doc().LightTable();
  ASSERT_EQ(lights.LightCount(), 2);
  EXPECT_EQ(lights[0].Light().Style(), XG_PointLight);
  EXPECT_EQ(lights[0].Light().Location(), XG_3dPoint(1, 2, 3));
  EXPECT_EQ(lights[0].Attributes().Name(), L"lamp");
  EXPECT_EQ(lights[1].Light().Style(), XG_SpotLight);
  // The target minus the location, 0,0,0 minus 0,0,5, with its length kept.
  EXPECT_EQ(lights[1].Light().Direction(), XG_3dVector(0, 0, -5));
  // A spot light aimed at itself is refused.
  EXPECT_FALSE(Run(L"_Light _Kind=_Spot 1,1,1 1,1,1"));
  EXPECT_EQ(lights.LightCount(), 2);
}

TEST_F(BuiltInCommandTest, LayersAndNamedViews) {
  // The first _Enter ends the layer command's options. The layer was made current before that, so
  // the point and the light come after the change.
  ASSERT_TRUE(
      Run(L"-_Layer _New Walls _Current Walls _Enter _Point _Name=p 1,2,3 _Light _Name=l 0,0,1"));
  const COrvexLayerTable& layers = Doc().LayerTable();
  const int walls = layers.FindLayer(L"Walls");
  ASSERT_GE(walls, 0);
  EXPECT_EQ(layers.CurrentLayerIndex(), walls);
  ASSERT_NE(Object(L"p"), nullptr);
  // Objects and lights alike go on the current layer.
  EXPECT_EQ(Object(L"p")->Attributes().LayerIndex(), walls);
  ASSERT_EQ(Doc().LightTable().LightCount(), 1);
  EXPECT_EQ(Doc().LightTable()[0].Attributes().LayerIndex(), walls);
  // A name already taken cannot be made again, and a layer that does not exist cannot become
  // current.
  EXPECT_FALSE(Run(L"-_Layer _New Walls _Enter"));
  EXPECT_FALSE(Run(L"-_Layer _Current Roof _Enter"));

  // Saves two views and deletes one, so Front is left at index 0. Restoring it shows that the
  // remaining name is still found.
  ASSERT_TRUE(Run(L"-_NamedView _Save Front _Save Top _Delete Top _Restore Front _Enter"));
  const COrvexDocProperties& properties = Doc().Properties();
  ASSERT_EQ(properties.NamedViewCount(), 1);
  EXPECT_EQ(properties.NamedView(0)->Name(), L"Front");
  EXPECT_FALSE(Run(L"-_NamedView _Restore Back _Enter"));
}

TEST_F(BuiltInCommandTest, UndoRedoAndSelection) {
  ASSERT_TRUE(Run(L"_Point _Name=a 1,0,0 _Point _Name=b 2,0,0 _Point _Name=c 3,0,0"));
  // Each command in a script is an undo step of its own, so one undo takes back c alone.
  ASSERT_TRUE(Run(L"_Undo"));
  EXPECT_EQ(Object(L"c"), nullptr);
  ASSERT_TRUE(Run(L"_Redo"));
  EXPECT_NE(Object(L"c"), nullptr);

  // The names form a list of any length, which _Enter ends.
  ASSERT_TRUE(Run(L"_SelectByName a b _Enter"));
  // IsSelected answers a number, and anything but 0 means selected.
  EXPECT_NE(Object(L"a")->IsSelected(), 0);
  EXPECT_EQ(Object(L"c")->IsSelected(), 0);
  // Delete takes the selection.
  ASSERT_TRUE(Run(L"_Delete"));
  EXPECT_EQ(Object(L"a"), nullptr);
  EXPECT_EQ(Object(L"b"), nullptr);
  // With nothing selected it asks for objects by name.
  ASSERT_TRUE(Run(L"_SelectNone _Delete c _Enter"));
  EXPECT_EQ(LiveObjects(), 0);
  // The deleted object comes back under its old name, ready for the selection checks below.
  ASSERT_TRUE(Run(L"_Undo"));
  EXPECT_NE(Object(L"c"), nullptr);

  ASSERT_TRUE(Run(L"_SelectAll"));
  EXPECT_NE(Object(L"c")->IsSelected(), 0);
  ASSERT_TRUE(Run(L"_SelectNone"));
  EXPECT_EQ(Object(L"c")->IsSelected(), 0);
  // Nothing selected and nobody answers: cancelled.
  EXPECT_FALSE(Run(L"_Delete"));
}

TEST_F(BuiltInCommandTest, ListsAndExit) {
  ASSERT_TRUE(Run(L"_Point _Name=p 1,2,3 -_NamedView _Save Home _Enter"));
  // Drops what the set-up script printed, so the searches below see just the list.
  host_.ClearPrinted();
  ASSERT_TRUE(Run(L"_ListObjects"));
  // The search stops at the brace, leaving what follows it unchecked.
  EXPECT_NE(host_.Printed().find(L"  point \"p\" {"), std::wstring::npos);
  EXPECT_NE(host_.Printed().find(L"  named view \"Home\"\n"), std::wstring::npos);
  EXPECT_NE(host_.Printed().find(L"  layer \"Default\"\n"), std::wstring::npos);

  EXPECT_FALSE(OrvexApp().ExitRequested());
  // The point is not saved: Exit asks, and is told to let it go.
  orvex::QueueUserTextAnswer(L"No");
  ASSERT_TRUE(Run(L"_Exit"));
  EXPECT_TRUE(OrvexApp().ExitRequested());
  // Exit has only raised a flag in this process; it is lowered again before the host shuts down.
  OrvexApp().RequestExit(false);
}

TEST_F(BuiltInCommandTest, RunPrintsOnlyWebAddressesThatStayOneArgument) {
  struct Case {
    const wchar_t* script;
    const wchar_t* printed;  // nullptr: refused
  };
  // The refused rows hold a space, another scheme, a bare program name, a scheme without its
  // colon, single quotes and a tab. The first row shows that a question mark and an ampersand are
  // allowed.
  const Case cases[] = {
      {L"_Run \"https://example.com/help/page.htm?a=1&b=2\"",
       L"Open: https://example.com/help/page.htm?a=1&b=2\n"},
      {L"_Run \"http://example.com\"", L"Open: http://example.com\n"},
      {L"_Run \"https://example.com/a b\"", nullptr},
      {L"_Run \"file:///etc/passwd\"", nullptr},
      {L"_Run \"calc.exe\"", nullptr},
      {L"_Run \"HTTPS//example.com\"", nullptr},
      {L"_Run \"https://example.com/'x'\"", nullptr},
      {L"_Run \"https://example.com/\tx\"", nullptr},
  };
  for (const Case& c : cases) {
    // Narrowing one character at a time works here because the scripts are plain ASCII.
    SCOPED_TRACE(testing::Message() << std::string(c.script, c.script + std::wcslen(c.script)));
    // Without this a line printed for an earlier row could satisfy the search.
    host_.ClearPrinted();
    const bool ran = Run(c.script);
    if (c.printed != nullptr) {
      EXPECT_TRUE(ran);
      EXPECT_NE(host_.Printed().find(c.printed), std::wstring::npos);
    } else {
      // A refusal must fail the script and say why, and must not print the line that stands for
      // opening.
      EXPECT_FALSE(ran);
      EXPECT_EQ(host_.Printed().find(L"Open: "), std::wstring::npos);
      EXPECT_NE(host_.Printed().find(L"_Run opens only"), std::wstring::npos);
    }
  }
}

// Paints the client area plain red, a colour easy to recognise in the captured picture, and leaves
// the rest, the border too, to the default procedure.
LRESULT CALLBACK RedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // For this message wParam carries the device context to paint into.
    FillRect(reinterpret_cast<HDC>(wParam), &client, red);
    DeleteObject(red);
    // Nonzero tells the system that the background is done.
    return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(BuiltInCommandTest, WindowCaptureWritesThePictureOfANamedWindow) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &RedWindowProc;
  wc.lpszClassName = L"OrvexCaptureTestClass";
  RegisterClassExW(&wc);
  // The 40 by 30 pixels are the outer size, so the border lies inside them.
  HWND hwnd = CreateWindowExW(0, L"OrvexCaptureTestClass", L"Red Panel", WS_POPUP | WS_BORDER, 0,
                              0, 40, 30, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  const std::wstring byTitle = folder_.Wide("title.png");
  const std::wstring byClass = folder_.Wide("class.png");
  // The window is named first by its title and then by its class; both must find the same one.
  ASSERT_TRUE(Run(L"-_WindowCapture \"Red Panel\" \"" + byTitle + L"\""));
  ASSERT_TRUE(Run(L"-_WindowCapture OrvexCaptureTestClass \"" + byClass + L"\""));
  for (const std::wstring& file : {byTitle, byClass}) {
    // cairo takes a narrow path; copying character by character is enough for an ASCII one.
    const std::string narrow(file.begin(), file.end());
    cairo_surface_t* image = cairo_image_surface_create_from_png(narrow.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    // The full 40 shows that the picture includes the border and not just the client area.
    EXPECT_EQ(cairo_image_surface_get_width(image), 40);
    // cairo asks for a flush before the pixels are read directly.
    cairo_surface_flush(image);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image));
    // The stride is in bytes and a pixel takes 4 of them, so 160 bytes would make 40 pixels a row.
    const int stride = cairo_image_surface_get_stride(image) / 4;
    // Column 20 of row 15 is the middle of the window. The mask drops the top byte, which holds no
    // colour.
    EXPECT_EQ(pixels[15 * stride + 20] & 0xFFFFFF, 0xFF0000u);  // the red client area
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x000000u);                 // the black border
    cairo_surface_destroy(image);
  }
  // With no window of that title or class there is nothing to capture, and the script fails.
  EXPECT_FALSE(Run(L"-_WindowCapture \"No Such Window\" \"" + byTitle + L"\""));
  DestroyWindow(hwnd);
}

}  // namespace
