// The point getter and the mouse in the active view: "<move X,Y>" and
// "<click X,Y>" answers land where the pick line meets the getter's plane,
// the subclass hears the mouse, "<capture FILE>" pictures the view with the
// getter's feedback, and the answers are refused outside a point question.

#include <COrvexApp.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <OrvexDrawLog.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>
#include <win32/UserInput.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestCommands.h"

namespace {

using host_test::TestCommand;

// The two ids differ only in their last byte, 0x71 and 0x72, which keeps the point command and the
// number command apart in the host.
constexpr GUID kPointCommandId = {0x5C41D7E0, 0x33AA, 0x4B1C, {0x8D, 0x01, 0, 0, 0, 0, 0x0D, 0x71}};
constexpr GUID kNumberCommandId = {0x5C41D7E0, 0x33AA, 0x4B1C, {0x8D, 0x01, 0, 0, 0, 0, 0x0D, 0x72}};
// A pixel of the default camera spans about 0.2 units at the origin.
constexpr double kPixelTolerance = 0.5;

// A getter that records what it hears.
class RecordingGetter : public COrvexGetPoint {
 public:
  // One mouse call as the getter got it: down tells a press from a move, and the pixel is copied
  // because the pointer belongs to the caller.
  struct Heard {
    bool down;
    XG_3dPoint point;
    POINT pixel;
    UINT flags;
  };
  // Records first, then hands the move on, so the base class still does its own work for it. The
  // pixel is read through window_point, which therefore must not be null.
  void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override {
    heard.push_back({false, point, *window_point, flags});
    COrvexGetPoint::OnMouseMove(viewport, flags, point, window_point);
  }
  // Only records: the base class is not called, and the tests still expect GetPoint() to answer
  // with the clicked point.
  void OnMouseDown(COrvexViewport&, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override {
    heard.push_back({true, point, *window_point, flags});
  }
  // In the order of the calls. The tests index into it, so they assert its size first.
  std::vector<Heard> heard;
};

// Shows its objects moved by (10, 0, 0) wherever the mouse is.
class ShiftingGetter : public COrvexGetXform {
 public:
  // Ignores the mouse point. The move lands in the matrix's last column, which the capture test
  // reads back as m_xform[0][3] == 10.
  bool ComputeXform(COrvexViewport&, const XG_3dPoint&, XG_Xform& xform) override {
    xform = XG_Xform::IdentityTransformation;
    xform.Translation(10, 0, 0);
    return true;
  }
};

// host_ is built before SetUp() and destroyed after TearDown(), so both resets run while the host
// exists. The tests share one path: Pixel() turns a world point into script text, Run() feeds that
// to a getter inside a command, and the getter is then asked what it got.
class ViewMouse : public ::testing::Test {
 protected:
  // Resetting before and after each test keeps answers queued by one from reaching the next.
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }

  // Needs an active view, since the pointer is dereferenced as it comes.
  COrvexView& View() const { return *OrvexApp().ActiveView(); }

  // The pixel where the active view shows the world point.
  std::wstring Pixel(const XG_3dPoint& world) const {
    // A screen point of (412.7, 180.2) becomes "412,180". Flooring also sends -0.5 to pixel -1,
    // where a bare cast would give 0. Less than a pixel is lost in each direction, which
    // kPixelTolerance covers.
    const XG_3dPoint screen = View().ActiveViewport().WorldToScreen(world);
    return std::to_wstring(static_cast<int>(std::floor(screen.x))) + L"," +
           std::to_wstring(static_cast<int>(std::floor(screen.y)));
  }

  // Runs the getter in a command fed with the script's answers.
  template <class Getter>
  COrvexGet::result Run(Getter& get, const std::wstring& answers) {
    // Stays no_result if the command never gets to run, so a test expecting point then fails.
    COrvexGet::result answer = COrvexGet::no_result;
    // The body holds references to get and answer, so the command must not outlive this call.
    TestCommand command(kPointCommandId, L"TestMousePoint", [&](const COrvexCommandContext&) {
      get.SetCommandPrompt(L"Point");
      answer = get.GetPoint();
      // The command succeeds whatever the getter returned; the getter's result leaves only through
      // answer.
      return COrvexCommand::success;
    });
    // With empty answers only the command's name is run, and the getter has to find its answers
    // elsewhere, as in the test of the user-input source.
    OrvexApp().RunScript((L"_TestMousePoint " + answers).c_str(), 0);
    return answer;
  }

  orvex::testing::OrvexHostFixture host_;
};

void ExpectNear(const XG_3dPoint& expected, const XG_3dPoint& actual, double tolerance) {
  // Straight-line distance, the tolerance itself included. A miss is reported without ending the
  // test.
  EXPECT_LE(expected.DistanceTo(actual), tolerance)
      << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
      << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(ViewMouse, MovesAndClicksLandOnTheConstructionPlaneOfTheActiveView) {
  ASSERT_NE(nullptr, OrvexApp().ActiveView());
  RecordingGetter get;
  const XG_3dPoint a(5, 3, 0);
  const XG_3dPoint b(-8, 12, 0);
  EXPECT_EQ(COrvexGet::point,
            Run(get, L"<move " + Pixel(a) + L"> <click " + Pixel(b) + L">"));
  // The move is heard once and the click twice, first as a move to its pixel and then as a press:
  // 1 + 2 = 3.
  ASSERT_EQ(3u, get.heard.size());
  EXPECT_FALSE(get.heard[0].down);
  EXPECT_EQ(0u, get.heard[0].flags);
  ExpectNear(a, get.heard[0].point, kPixelTolerance);
  // Much tighter than the distance check above: rounding to a pixel shifts the point within the
  // plane, never off it.
  EXPECT_NEAR(0.0, get.heard[0].point.z, 1e-9);
  EXPECT_FALSE(get.heard[1].down);
  EXPECT_TRUE(get.heard[2].down);
  EXPECT_EQ(static_cast<UINT>(MK_LBUTTON), get.heard[2].flags);
  ExpectNear(b, get.Point(), kPixelTolerance);
  // Compares addresses: the getter must name the very view that was clicked, not an equal one.
  EXPECT_EQ(&View(), get.View());
  // The move asked the question again: two questions, one per answer.
  EXPECT_GE(View().RedrawCount(), 2);

  // The mouse went over the active view's window, a shown child of the main
  // frame the size of the port, which paints the view.
  HWND window = orvex::FindWindowByTitleOrClass(View().MainViewport().Name().Array());
  // The calls below need a real handle, so the test stops here without one.
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(OrvexApp().MainWnd(), GetParent(window));
  EXPECT_TRUE(IsWindowVisible(window));
  RECT client{};
  RECT port{};
  GetClientRect(window, &client);
  View().GetClientRect(port);
  EXPECT_EQ(port.right - port.left, client.right - client.left);
  POINT cursor{};
  GetCursorPos(&cursor);
  // The click at b came last, so the cursor should still be there. The pixel is floored just as in
  // Pixel(), which allows an exact comparison.
  const XG_3dPoint screen = View().ActiveViewport().WorldToScreen(b);
  const POINT expected = orvex::input::OnWindow(window, static_cast<int>(std::floor(screen.x)),
                                                static_cast<int>(std::floor(screen.y)));
  EXPECT_EQ(expected.x, cursor.x);
  EXPECT_EQ(expected.y, cursor.y);
  // The process id keeps test runs going on at the same time from sharing a file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("view-window-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(orvex::CaptureWindowToPng(window, file.wstring()));
  orvex::DecodedImage image;
  std::string error;
  EXPECT_TRUE(orvex::ReadImageFile(file.string(), image, &error)) << error;
  EXPECT_EQ(client.right - client.left, image.width);
  std::filesystem::remove(file);
}

TEST_F(ViewMouse, TheGettersPlaneAndDistanceConstrainTheMouse) {
  struct Case {
    const char* name;
    bool constrain_to_yz;
    double distance;
    XG_3dPoint aimed;
    XG_3dPoint expected;
  };
  // In the last case the mouse aims 10 units along x, and a distance of 2 pulls the answer back to
  // (2, 0, 0). In the second, z = 5 could not come from the XY plane.
  const Case cases[] = {
      {"the construction plane (world XY)", false, 0.0, {4, 4, 0}, {4, 4, 0}},
      {"a plane of the caller's (x = 0)", true, 0.0, {0, 6, 5}, {0, 6, 5}},
      {"a fixed distance from the base point", false, 2.0, {10, 0, 0}, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new getter for each case, so no constraint carries over to the next.
    RecordingGetter get;
    if (c.constrain_to_yz) get.Constrain(XG_Plane(XG_3dPoint(0, 0, 0), XG_3dVector(1, 0, 0)));
    get.SetBasePoint(XG_3dPoint(0, 0, 0));
    // Called with 0 in the first two cases too, where the expected points show that 0 sets no
    // limit.
    get.ConstrainDistanceFromBasePoint(c.distance);
    ASSERT_EQ(COrvexGet::point, Run(get, L"<click " + Pixel(c.aimed) + L">"));
    ExpectNear(c.expected, get.Point(), kPixelTolerance);
  }
}

TEST_F(ViewMouse, TypedAnswersBelongToNoViewAndNumbersFollowTheirSettings) {
  {
    RecordingGetter get;
    EXPECT_EQ(COrvexGet::point, Run(get, L"1,2,3"));
    // Typed coordinates pass by the mouse: no view is named and neither override is called.
    EXPECT_EQ(nullptr, get.View());
    EXPECT_TRUE(get.heard.empty());
  }
  {
    // Zero refused: the next answer is taken.
    RecordingGetter get;
    // The second argument refuses zero, so "0" leaves the question open and "2.5" answers it.
    get.AcceptNumber(true, false);
    EXPECT_EQ(COrvexGet::number, Run(get, L"0 2.5"));
    EXPECT_EQ(2.5, get.Number());
  }
  {
    // The default number is shown and answers Enter.
    RecordingGetter get;
    get.AcceptNumber(true);
    get.SetDefaultNumber(0);
    EXPECT_EQ(COrvexGet::number, Run(get, L"_Enter"));
    EXPECT_EQ(0.0, get.Number());
    EXPECT_STREQ(L"0", get.CommandPromptDefault());
  }
}

TEST_F(ViewMouse, MouseAnswersAreRefusedOutsideAPointQuestion) {
  COrvexGet::result answer = COrvexGet::no_result;
  TestCommand command(kNumberCommandId, L"TestMouseNumber", [&](const COrvexCommandContext&) {
    COrvexGetNumber get;
    get.SetCommandPrompt(L"Number");
    answer = get.GetNumber();
    return COrvexCommand::success;
  });
  // Leaves only this script's output to search for the message below.
  host_.ClearPrinted();
  OrvexApp().RunScript(L"_TestMouseNumber <click 10,10>", 0);
  // A script error: the script's answer was meant for another question.
  EXPECT_EQ(COrvexGet::cancel, answer);
  EXPECT_NE(std::wstring::npos, host_.Printed().find(L"<click 10,10> answers only a point question."))
      << testing::PrintToString(host_.Printed());
}

TEST_F(ViewMouse, CaptureDrawsTheGettersFeedbackLastInTheTrackingColour) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("view-mouse-" + std::to_string(::getpid()) + ".png");
  // Clears a leftover, so that finding the file later proves this capture wrote it.
  std::filesystem::remove(file);
  const COrvexObject* box = host_.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(2, 2, 2), L"Box");
  orvex::StartDrawLog();
  ShiftingGetter again;
  again.AppendObject(box);
  again.DrawLineFromPoint(XG_3dPoint(0, 0, 0));
  // The order matters: the move places the mouse, the capture draws the feedback for that place,
  // and the click ends the question so that Run() returns.
  EXPECT_EQ(COrvexGet::point, Run(again, L"<move " + Pixel(XG_3dPoint(6, 0, 0)) + L"> <capture " +
                                             file.wstring() + L"> <click 1,1>"));
  const std::vector<orvex::OrvexDrawRecord> log = orvex::StopDrawLog();
  EXPECT_TRUE(std::filesystem::exists(file));
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(file.string(), image, &error)) << error;
  RECT rect{};
  View().GetClientRect(rect);
  EXPECT_EQ(rect.right - rect.left, image.width);
  std::filesystem::remove(file);

  // The last records: the box under the getter's transform, then the
  // rubber band in white to the mouse, on the overlay.
  ASSERT_GE(log.size(), 2u);
  // The size check above keeps this unsigned subtraction from wrapping round.
  const orvex::OrvexDrawRecord& moved = log[log.size() - 2];
  EXPECT_EQ(orvex::OrvexDrawRecord::object, moved.kind);
  EXPECT_EQ(box, moved.drawn_object);
  EXPECT_NEAR(10.0, moved.object_xform.m_xform[0][3], 1e-12);
  EXPECT_EQ(static_cast<unsigned int>(COrvexDisplayConduit::overlay), moved.channel);
  const orvex::OrvexDrawRecord& band = log.back();
  EXPECT_EQ(orvex::OrvexDrawRecord::line, band.kind);
  EXPECT_EQ(XG_Color(255, 255, 255), band.color);
  ASSERT_EQ(2u, band.world.size());
  // The band still ends at the move's point, not at the click's pixel 1,1, so the last logged
  // drawing came before the click.
  ExpectNear(XG_3dPoint(6, 0, 0), band.world[1], kPixelTolerance);
}

// Answers of the user-input source (--answer) are taken whole, and the
// mouse's keep their meaning: a capture's file name may hold blanks.
TEST_F(ViewMouse, MouseAnswersOfTheUserInputSourceKeepTheirMeaning) {
  // Both the folder and the file have a blank in their names, so splitting the answer at blanks
  // would break the path.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("view mouse " + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "a b.png";
  RecordingGetter get;
  const XG_3dPoint a(5, 3, 0);
  const XG_3dPoint b(-8, 12, 0);
  for (const std::wstring& answer : {L"<move " + Pixel(a) + L">", L"<capture " + file.wstring() + L">",
                                     L"<click " + Pixel(b) + L">"}) {
    orvex::QueueUserTextAnswer(answer);
  }
  // No answers in the script: all three come from the queue, which must be empty afterwards.
  EXPECT_EQ(COrvexGet::point, Run(get, L""));
  EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
  // The capture adds no mouse call: one from the move, two from the click.
  ASSERT_EQ(3u, get.heard.size());
  ExpectNear(a, get.heard[0].point, kPixelTolerance);
  ExpectNear(b, get.Point(), kPixelTolerance);
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove_all(folder);
}

TEST_F(ViewMouse, TheStatusBarNumberPaneHoldsANumberUntilCleared) {
  COrvexApp& app = OrvexApp();
  // The pane belongs to the application, so the test first puts it into a known state.
  app.ClearStatusBarNumberPane();
  EXPECT_FALSE(app.HasStatusBarNumberPane());
  app.SetStatusBarNumberPane(-12.5);
  EXPECT_TRUE(app.HasStatusBarNumberPane());
  EXPECT_EQ(-12.5, app.StatusBarNumberPane());
  app.ClearStatusBarNumberPane();
  EXPECT_FALSE(app.HasStatusBarNumberPane());
}

}  // namespace

namespace {

// A window procedure is a plain function without a test object to write to, so the messages go to
// this shared list. Tests clear it before each script they check.
std::vector<UINT>& ClickedMessages() {
  static std::vector<UINT> messages;
  return messages;
}

// Notes the message but not the window it went to, then lets the default handling go on.
LRESULT CALLBACK RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) ClickedMessages().push_back(message);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A visible frame holding a visible child "Press me" and a hidden child
// "Hidden"; both record their left presses and releases.
class ClickTarget {
 public:
  ClickTarget() {
    // A class name can be registered only once in a process, so the static runs this for the first
    // target and later ones reuse the class.
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = RecordingProcedure;
      wc.lpszClassName = L"OrvexClickTestClass";
      return RegisterClassExW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    frame = CreateWindowExW(0, L"OrvexClickTestClass", L"Click frame",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    button = CreateWindowExW(0, L"OrvexClickTestClass", L"Press me", WS_CHILD | WS_VISIBLE, 10,
                             10, 80, 30, frame, nullptr, nullptr, nullptr);
    // Made without WS_VISIBLE, so it exists and has a text but must not be found by a click.
    hidden = CreateWindowExW(0, L"OrvexClickTestClass", L"Hidden", WS_CHILD, 100, 10, 80, 30,
                             frame, nullptr, nullptr, nullptr);
  }
  // Destroying the frame destroys its two children as well.
  ~ClickTarget() { DestroyWindow(frame); }
  HWND frame = nullptr;
  HWND button = nullptr;
  HWND hidden = nullptr;
};

TEST_F(ViewMouse, ClickPressesAndReleasesTheMiddleOfAVisibleWindowByItsText) {
  ClickTarget target;
  ClickedMessages().clear();
  // The case differs from the window's "Press me", so the match must ignore case; the quotes keep
  // the two words one answer.
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_Click \"press ME\"", 0));
  EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}), ClickedMessages());
  // One text belongs to a window that is not shown, the other to no window; both must fail with
  // the same message and press nothing.
  for (const wchar_t* text : {L"Hidden", L"Nobody"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
    ClickedMessages().clear();
    host_.ClearPrinted();
    EXPECT_EQ(COrvexApp::script_failed,
              OrvexApp().RunScriptEx((std::wstring(L"-_Click ") + text).c_str(), 0));
    EXPECT_TRUE(ClickedMessages().empty());
    EXPECT_NE(std::wstring::npos,
              host_.Printed().find(std::wstring(L"No visible window has the text \"") + text + L"\"."));
  }
}

}  // namespace
