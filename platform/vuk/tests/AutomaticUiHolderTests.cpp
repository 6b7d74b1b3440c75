// The automatic UI's section holder: adding and removing sections (with and
// without keys), states by key and index, hiding and showing by index, header
// clicks and header buttons, the self-deleting handlers, the blank text,
// scrolling and resizing, and a picture of a stack, automatic-ui.png.

#include <CQvVukExpandingSectionHolder.h>
#include <IQvVukAutomaticUI.h>
#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "AutomaticUiTestSupport.h"

namespace {

using namespace autoui_test;
namespace input = orvex::input;

// The expected positions below are sums of these two values and measured body heights, so the
// tests follow the dialog's constants. A shown section takes kHeader, its body if expanded, and
// kGap after it, the last section included.
constexpr int kHeader = CQvVukExpandingScrollingDialog::HeaderHeight;
constexpr int kGap = CQvVukExpandingScrollingDialog::SectionGap;

// The colour at a client point of a window once it painted what was pending.
COLORREF PixelOf(HWND hwnd, int x, int y) {
  // Posted messages run first because they may move or invalidate the window. UpdateWindow then
  // sends the pending WM_PAINT at once, so the pixel read below belongs to the finished state and
  // not to the one before the last call.
  Pump();
  ::UpdateWindow(hwnd);
  HDC dc = ::GetDC(hwnd);
  const COLORREF colour = ::GetPixel(dc, x, y);
  ::ReleaseDC(hwnd, dc);
  return colour;
}

// The bounding box of the pixels of the area that pass the test; empty when none.
CRect BoxOf(HWND hwnd, const RECT& area, const std::function<bool(COLORREF)>& test) {
  Pump();
  ::UpdateWindow(hwnd);
  HDC dc = ::GetDC(hwnd);
  // The box starts inside out, so the first matching pixel sets all four sides. Right and bottom
  // are exclusive: a lone match at (5, 7) gives (5, 7, 6, 8). With no match left is still INT_MAX,
  // which the return turns into an empty rectangle at the origin.
  CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  // The area is in client coordinates and should stay within the visible client area. GetPixel
  // returns CLR_INVALID for a clipped point, and a test such as "differs from the face colour"
  // would count that as a match.
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (test(::GetPixel(dc, x, y))) {
        box.left = std::min<int>(box.left, x);
        box.top = std::min<int>(box.top, y);
        box.right = std::max<int>(box.right, x + 1);
        box.bottom = std::max<int>(box.bottom, y + 1);
      }
  ::ReleaseDC(hwnd, dc);
  return box.left == INT_MAX ? CRect(0, 0, 0, 0) : box;
}

// The limits leave room for shaded or blended icon pixels. CLR_INVALID reads as 255 in all three
// channels, so a point that could not be read passes neither this test nor the next.
bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 60 && GetBValue(c) < 60; }
bool Bluish(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 60 && GetGValue(c) < 60; }

// The holder's tooltip, through the member's pointer (it is protected).
struct ToolTipReach : CQvVukExpandingSectionHolder {
  static CToolTipCtrl* Of(CQvVukExpandingScrollingDialog& holder) {
    // Naming the member through the derived class satisfies the protected access rule, while the
    // resulting pointer to member has the type of the class that declares it. It can therefore be
    // applied to any holder, and no ToolTipReach object is needed.
    return holder.*(&ToolTipReach::m_toolTip);
  }
};

// Gives each test a new UI under m_parent, with its holder at the parent's origin. The UI owns the
// holder and the sections it took, so holder_ and any section pointer are borrowed and are dead
// after Release. A test that releases the UI itself must set ui_ to null.
class AutomaticUI : public AutomaticUiFixture {
 protected:
  void SetUp() override {
    AutomaticUiFixture::SetUp();
    // The second argument is the interface version the kit is asked for. The death test at the end
    // passes 1 and expects the process to stop.
    ui_ = QvVukNewAutomaticUI(&m_parent, 2);
    ASSERT_NE(ui_, nullptr);
    holder_ = dynamic_cast<CQvVukExpandingSectionHolder*>(ui_->GetWnd());
    ASSERT_NE(holder_, nullptr);
    // Many expected numbers rest on this size: headers are 200 wide, and a click at y 290 lands
    // below a collapsed stack. Tests that need another size call Place again.
    Place(200, 300);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when ui_ may be null, and after tests
    // that released the UI themselves. Releasing here, while sections_ still exists, matters
    // because the sections hold on to that log.
    if (ui_ != nullptr) ui_->Release();
    input::ResetInput();
    AutomaticUiFixture::TearDown();
  }

  void Place(int width, int height) {
    // Sends the size change straight to the holder, and the pump then lets anything posted in
    // answer run. Rectangles read after Place therefore belong to the new layout.
    holder_->MoveWindow(0, 0, width, height, TRUE);
    Pump();
  }
  HWND Holder() const { return holder_->GetSafeHwnd(); }
  CRect Client() const {
    CRect client;
    holder_->GetClientRect(&client);
    return client;
  }
  // The section's window in the holder's client coordinates.
  CRect BodyOf(CWnd* section) const {
    // Reads the real window and not the holder's bookkeeping, so a test can compare the two. A
    // hidden window keeps its rectangle, which lets tests ask for the height of a body that is not
    // showing. The top is negative once the body is scrolled above the edge.
    CRect body;
    section->GetWindowRect(&body);
    holder_->ScreenToClient(&body);
    return body;
  }
  // The caller owns the section only until it is passed to an add. The kit deletes it when the add
  // is refused, too, so tests never delete one themselves.
  TestSection* NewSection(const wchar_t* caption, UINT templateId = kSectionTemplate) {
    return new TestSection(sections_, caption, templateId);
  }
  void ClickAt(int x, int y) {
    input::Click(input::OnWindow(Holder(), x, y));
    Pump();
  }
  // Clicks at x 40, well left of the header buttons, which start at 156 for two buttons in a 200
  // wide header. A hidden section's header has no height, so a click here reaches whatever is
  // shown at that place. A failed assertion leaves this helper only, not the test.
  void ClickHeader(int index) {
    RECT header;
    ASSERT_TRUE(holder_->GetHeaderRect(index, header));
    ClickAt(40, (header.top + header.bottom) / 2);
  }

  IQvVukAutomaticUI* ui_ = nullptr;
  CQvVukExpandingSectionHolder* holder_ = nullptr;
  // Shared by the sections made with NewSection. It counts those alive and records their layouts,
  // so a test can prove a deletion without touching a deleted section.
  SectionLog sections_;
};

// The test transport hands the kit what the test set, and reads back what it
// is given.
TEST(AutomaticUISupport, TransportAddsItsParametersAndReadsTheEditedValues) {
  TransportLog log;
  log.parameters.push_back(TestParameter::Make(L"size", L"Size", CQvVukVariant(2.5),
                                               CQvVukVariant(0.0), CQvVukVariant(10.0)));
  // No UI takes this transport over, so the test deletes it itself. The log must outlive it, since
  // the destructor marks the log as deleted.
  auto* transport = new TestTransport(log);
  CQvVukParamBlock block;
  transport->BuildParameterControls(block);
  ASSERT_EQ(block.ParameterCount(), 1);
  EXPECT_EQ(block.ParameterAt(0).displayName, CString(L"Size"));
  EXPECT_TRUE(block.ParametersEnded());
  // Plays the part of a user's edit, under the parameter's name and not its display name. The
  // transport should hand back exactly one list for the one apply, with one pair in it.
  block.AddEditedValue(L"size", CQvVukVariant(3.0));
  transport->ApplyParameterValues(block);
  ASSERT_EQ(log.applied.size(), 1u);
  ASSERT_EQ(log.applied[0].size(), 1u);
  EXPECT_EQ(log.applied[0][0].first, CString(L"size"));
  delete transport;
  EXPECT_TRUE(log.deleted);
}

// ---- Adding

TEST_F(AutomaticUI, AddsSectionsWithAndWithoutKeysExpandedOrNot) {
  TestSection* keyed = NewSection(L"Keyed");
  TestSection* plain = NewSection(L"Plain");
  TestSection* general = NewSection(L"General");
  ASSERT_TRUE(ui_->AddSection(7, keyed, true));
  ASSERT_TRUE(ui_->AddSection(plain, false));
  ASSERT_TRUE(ui_->AddSection(110, general, false));

  EXPECT_EQ(holder_->SectionCount(), 3);
  EXPECT_EQ(holder_->SectionAt(0), keyed);
  EXPECT_EQ(holder_->SectionAt(1), plain);
  EXPECT_EQ(holder_->SectionAt(2), general);
  EXPECT_EQ(holder_->SectionAt(3), nullptr);
  EXPECT_EQ(holder_->CurrentSection(), -1) << "adding makes nothing current";

  struct KeyCase {
    int key;
    bool has;
    bool expanded;
    CQvVukExpandingSection* section;
  };
  // Key 0 was never given, although one section was added without a key. Finding nothing there
  // shows that a keyless section is not filed under zero. Key 8 is simply unknown.
  for (const KeyCase& c : {KeyCase{7, true, true, keyed}, KeyCase{110, true, false, general},
                           KeyCase{0, false, false, nullptr}, KeyCase{8, false, false, nullptr}}) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    EXPECT_EQ(ui_->HasSection(c.key), c.has);
    EXPECT_EQ(ui_->IsSectionExpanded(c.key), c.expanded);
    // EVF takes its argument as an untyped, writable pointer, so the const key of the case is
    // copied to a plain int first.
    int key = c.key;
    EXPECT_EQ(ui_->EVF(L"GetSection", &key), c.section);
    EXPECT_EQ(holder_->SectionByKey(c.key), c.section);
  }
  EXPECT_EQ(ui_->EVF(L"GetSection", nullptr), nullptr);

  // Bodies: the holder's children, shown only while expanded, under their headers.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CQvVukExpandingSection* section = holder_->SectionAt(i);
    EXPECT_EQ(section->GetParent(), holder_);
    EXPECT_EQ(section->Holder(), holder_);
    EXPECT_EQ(section->IsExpanded(), i == 0);
    EXPECT_EQ(section->IsWindowVisible() != FALSE, i == 0);
    RECT header;
    ASSERT_TRUE(holder_->GetHeaderRect(i, header));
    EXPECT_EQ(header.left, 0);
    EXPECT_EQ(header.right, 200);
    EXPECT_EQ(header.bottom - header.top, kHeader);
  }
  const CRect body = BodyOf(keyed);
  EXPECT_EQ(body.top, kHeader);
  EXPECT_EQ(body.left, 0);
  EXPECT_EQ(body.Width(), 200);
  RECT second;
  holder_->GetHeaderRect(1, second);
  EXPECT_EQ(second.top, body.bottom + kGap);
  // Three headers and three gaps count whatever the state, but only the first section is expanded,
  // so a single body is added.
  EXPECT_EQ(holder_->StackHeight(), 3 * (kHeader + kGap) + body.Height());

  UUID id{};
  keyed->Uuid(id);
  EXPECT_EQ(holder_->FindSection(id), keyed) << "the first with the id";
  EXPECT_EQ(holder_->FindSection(UUID{}), nullptr);
  EXPECT_EQ(sections_.live, 3);
}

// Whatever an add refuses, the kit has taken over and deletes at once; the
// handler given with it is told to go, exactly once.
TEST_F(AutomaticUI, RefusedAddsDeleteWhatTheyWereGiven) {
  ASSERT_TRUE(ui_->AddSection(5, NewSection(L"Taken"), true));
  TestSection* present = NewSection(L"Present");
  ASSERT_TRUE(ui_->AddSection(present, true));

  struct Case {
    const char* name;
    // A function and not a pointer, so that a section comes into being only when its own case
    // runs. Made up front, the sections of later cases would still be alive and the live count
    // would not be 2.
    std::function<TestSection*()> section;
    bool hasKey;
    int key;
    int liveAfter;  // sections of the log still alive
  };
  const Case cases[] = {
      {"null section", [] { return nullptr; }, false, 0, 2},
      {"taken key", [&] { return NewSection(L"Second five"); }, true, 5, 2},
      {"no template", [&] { return NewSection(L"Broken", kMissingTemplate); }, true, 6, 2},
      // Already in the stack: it stays there, as it was.
      {"already added", [&] { return present; }, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerLog handlerLog;
    // Made anew for each case, since the refused add uses it up. The last argument is true for
    // handlers made with new and given away, and false for those that live on a test's stack.
    auto* handler = new TestButtonHandler(handlerLog, 2, true);
    EXPECT_FALSE(holder_->AddSection(c.section(), true, c.hasKey, c.key, handler));
    EXPECT_EQ(sections_.live, c.liveAfter);
    EXPECT_EQ(handlerLog.deleteThis, 1);
    EXPECT_EQ(handlerLog.live, 0);
    EXPECT_EQ(holder_->SectionCount(), 2);
  }
  EXPECT_FALSE(ui_->HasSection(6));
  // The refused second add must neither delete this section nor move it. It was added after the
  // one with key 5, so its index is still 1.
  EXPECT_EQ(holder_->SectionIndex(present), 1);

  // Through the UI: a refused section is deleted too.
  EXPECT_FALSE(ui_->AddSection(5, NewSection(L"Also five"), false));
  EXPECT_FALSE(ui_->AddSection(NewSection(L"Broken", kMissingTemplate), false));
  // AddSection is overloaded for sections and for transports, and a bare nullptr would fit both.
  // The cast picks the section version; the transport version gets its null at the end of this
  // test.
  EXPECT_FALSE(ui_->AddSection(static_cast<CQvVukExpandingSection*>(nullptr), false));
  EXPECT_EQ(sections_.live, 2);

  // A refused transport is deleted; the handler waiting for it goes with it.
  TransportLog transportLog;
  HandlerLog handlerLog;
  // The handler is only parked here until a transport arrives. Key 5 is taken, so the add that
  // follows fails, and the parked handler must be used up by that failure instead of waiting for a
  // later transport.
  ui_->EVF(L"SetHeaderButtonHandler", new TestButtonHandler(handlerLog, 1, true));
  EXPECT_FALSE(ui_->AddSection(5, new TestTransport(transportLog), true));
  EXPECT_TRUE(transportLog.deleted);
  EXPECT_EQ(handlerLog.deleteThis, 1);
  EXPECT_FALSE(ui_->AddSection(static_cast<IQvVukParamTransport*>(nullptr), true));
}

// ---- States by index

TEST_F(AutomaticUI, ExpandsAndMakesCurrentByIndex) {
  for (const wchar_t* caption : {L"A", L"B", L"C"}) ASSERT_TRUE(ui_->AddSection(NewSection(caption), false));
  CQvVukExpandingSection* b = holder_->SectionAt(1);
  EXPECT_EQ(holder_->SectionIndex(b), 1);
  EXPECT_EQ(holder_->SectionIndex(nullptr), -1);

  EXPECT_TRUE(holder_->ExpandSection(1, true));
  EXPECT_TRUE(holder_->IsSectionExpanded(1));
  EXPECT_TRUE(b->IsWindowVisible());
  EXPECT_TRUE(b->IsExpanded());
  EXPECT_TRUE(holder_->ExpandSection(1, false));
  EXPECT_FALSE(holder_->IsSectionExpanded(1));
  EXPECT_FALSE(b->IsWindowVisible());

  EXPECT_TRUE(holder_->SetCurrentSection(2));
  EXPECT_EQ(holder_->CurrentSection(), 2);
  // One below the first index and one past the last of three sections. Both must be refused
  // without disturbing the current section, which was set to 2 just before.
  for (int outside : {-1, 3}) {
    SCOPED_TRACE(outside);
    EXPECT_FALSE(holder_->ExpandSection(outside, true));
    EXPECT_FALSE(holder_->IsSectionExpanded(outside));
    EXPECT_FALSE(holder_->SetCurrentSection(outside));
    EXPECT_EQ(holder_->CurrentSection(), 2) << "nothing changed";
    RECT r;
    EXPECT_FALSE(holder_->GetHeaderRect(outside, r));
  }

  // Removing keeps the current section's index with it.
  EXPECT_TRUE(holder_->RemoveSection(0));
  // The third section was current at index 2. With the first gone it is at index 1 and still
  // current.
  EXPECT_EQ(holder_->CurrentSection(), 1);
  // This removes the current section itself, so nothing is current afterwards. Only index 0 is
  // left, which is why removing index 1 again fails.
  EXPECT_TRUE(holder_->RemoveSection(1));
  EXPECT_EQ(holder_->CurrentSection(), -1);
  EXPECT_FALSE(holder_->RemoveSection(1));
  EXPECT_EQ(sections_.live, 1);
}

TEST_F(AutomaticUI, HidesAndShowsASectionByIndexKeepingItsPlaceAndState) {
  ASSERT_TRUE(ui_->AddSection(NewSection(L"A"), true));
  ASSERT_TRUE(ui_->AddSection(7, NewSection(L"B"), true));
  ASSERT_TRUE(ui_->AddSection(NewSection(L"C"), false));
  CQvVukExpandingSection* b = holder_->SectionAt(1);
  const int bodyA = BodyOf(holder_->SectionAt(0)).Height();
  const int fullHeight = holder_->StackHeight();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(holder_->IsSectionShown(i)) << "shown when added";

  ASSERT_TRUE(holder_->ShowSection(1, false));
  EXPECT_FALSE(holder_->IsSectionShown(1));
  EXPECT_FALSE(b->IsWindowVisible());
  EXPECT_TRUE(holder_->IsSectionExpanded(1)) << "hiding keeps the expanded flag";
  EXPECT_EQ(holder_->SectionByKey(7), b);
  EXPECT_EQ(holder_->SectionAt(1), b) << "and the place in the stack";
  // Hiding takes out the section's header, its body and its gap together. The hidden window keeps
  // its size, so its height can still be measured for the sum.
  EXPECT_EQ(holder_->StackHeight(), fullHeight - (kHeader + kGap + BodyOf(b).Height()));
  RECT hidden, third;
  ASSERT_TRUE(holder_->GetHeaderRect(1, hidden));
  EXPECT_EQ(hidden.bottom, hidden.top) << "no header while hidden";
  ASSERT_TRUE(holder_->GetHeaderRect(2, third));
  EXPECT_EQ(third.top, kHeader + bodyA + kGap) << "C follows A at once";
  // A click there reaches C, the section now shown at that place.
  ClickHeader(2);
  EXPECT_TRUE(holder_->IsSectionExpanded(2));
  EXPECT_EQ(holder_->CurrentSection(), 2);
  EXPECT_TRUE(holder_->IsSectionExpanded(1));

  ASSERT_TRUE(holder_->ShowSection(1, true));
  ASSERT_TRUE(holder_->ShowSection(1, true)) << "showing a shown section is no change";
  EXPECT_TRUE(holder_->IsSectionShown(1));
  EXPECT_TRUE(b->IsWindowVisible());
  // The sum is A's header, body and gap, then B's own header. B is back where it stood, and its
  // body shows at once because its expanded flag was kept.
  EXPECT_EQ(BodyOf(b).top, kHeader + bodyA + kGap + kHeader);

  // A hidden collapsed section stays hidden when the stack is laid out again.
  ASSERT_TRUE(holder_->ShowSection(0, false));
  // The new width forces a layout. Section 0 still has its expanded flag set, so the layout must
  // look at the hidden state as well and not bring the body back.
  Place(220, 300);
  EXPECT_FALSE(holder_->SectionAt(0)->IsWindowVisible());
  for (int outside : {-1, 3}) {
    SCOPED_TRACE(outside);
    EXPECT_FALSE(holder_->ShowSection(outside, true));
    EXPECT_FALSE(holder_->IsSectionShown(outside));
  }
}

TEST_F(AutomaticUI, AHeaderClickTogglesTheSectionAndMakesItCurrent) {
  ASSERT_TRUE(ui_->AddSection(NewSection(L"A"), false));
  ASSERT_TRUE(ui_->AddSection(NewSection(L"B"), true));

  ClickHeader(0);
  EXPECT_TRUE(holder_->IsSectionExpanded(0));
  EXPECT_EQ(holder_->CurrentSection(), 0);
  EXPECT_TRUE(holder_->SectionAt(0)->IsWindowVisible());
  // The next header moved down under the body that opened.
  RECT second;
  holder_->GetHeaderRect(1, second);
  EXPECT_EQ(second.top, BodyOf(holder_->SectionAt(0)).bottom + kGap);

  ClickHeader(1);
  EXPECT_FALSE(holder_->IsSectionExpanded(1));
  EXPECT_EQ(holder_->CurrentSection(), 1);
  ClickHeader(0);
  EXPECT_FALSE(holder_->IsSectionExpanded(0));
  EXPECT_EQ(holder_->CurrentSection(), 0);

  // Below the stack nothing happens.
  ClickAt(40, 290);
  // Both sections are collapsed here, so y 290 is far below the last header. The current section
  // and the states must be those the last header click left.
  EXPECT_EQ(holder_->CurrentSection(), 0);
  EXPECT_FALSE(holder_->IsSectionExpanded(1));
}

TEST_F(AutomaticUI, AHeaderClickLeavesASectionThatIsNotCollapsableExpanded) {
  CQvVukExpandingSection* fixed = NewSection(L"Fixed");
  fixed->SetCollapsable(false);
  ASSERT_TRUE(ui_->AddSection(fixed, true));
  ClickHeader(0);
  EXPECT_TRUE(holder_->IsSectionExpanded(0));
  // Only the toggle is refused. The click still makes the section current, as it does for any
  // other header.
  EXPECT_EQ(holder_->CurrentSection(), 0);
  EXPECT_TRUE(fixed->IsWindowVisible());
}

// ---- Header buttons

TEST_F(AutomaticUI, HeaderButtonsGoWhereTheHandlerPlacesThemAndReportClicksByIndex) {
  HandlerLog handlerLog;
  // Lives on the stack, so the section that points to it must go first. RemoveAllSections at the
  // end sees to that, before the handler leaves scope.
  TestButtonHandler handler(handlerLog, 2, false);
  TestSection* section = NewSection(L"With buttons");
  section->handler = &handler;
  ASSERT_TRUE(ui_->AddSection(section, false));
  ASSERT_TRUE(ui_->AddSection(NewSection(L"Without"), false));

  RECT header;
  ASSERT_TRUE(holder_->GetHeaderRect(0, header));
  ASSERT_EQ(header.right - header.left, 200);
  ASSERT_EQ(holder_->HeaderButtonCount(0), 2);
  EXPECT_EQ(holder_->HeaderButtonCount(1), 0);
  RECT defaults, help, none;
  ASSERT_TRUE(holder_->GetHeaderButtonRect(0, 0, defaults));
  ASSERT_TRUE(holder_->GetHeaderButtonRect(0, 1, help));
  EXPECT_FALSE(holder_->GetHeaderButtonRect(0, 2, none));
  EXPECT_FALSE(holder_->GetHeaderButtonRect(1, 0, none));
  // The buttons are 20 wide and 4 apart, and the last one touches the header's right edge. In a
  // 200 wide header button 1 starts at 200 - 20 = 180 and button 0 at 180 - 4 - 20 = 156.
  EXPECT_EQ(defaults.left, 156);
  EXPECT_EQ(defaults.right, 176);
  EXPECT_EQ(help.left, 180);
  EXPECT_EQ(help.right, 200);

  // Their icons show in the header: red, then blue.
  const int middle = (header.top + header.bottom) / 2;
  // Both samples lie 14 pixels into their button: 156 + 14 = 170 and 180 + 14 = 194.
  EXPECT_TRUE(Reddish(PixelOf(Holder(), 170, middle)));
  EXPECT_TRUE(Bluish(PixelOf(Holder(), 194, middle)));
  // With their tips.
  CToolTipCtrl* tips = ToolTipReach::Of(*holder_);
  ASSERT_NE(tips, nullptr);
  ASSERT_EQ(tips->GetToolCount(), 2);
  for (int b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    wchar_t text[80] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // The tooltip control copies the tool's text into the caller's buffer, so lpszText must point
    // to storage before the message is sent.
    tool.lpszText = text;
    ASSERT_TRUE(tips->SendMessage(TTM_ENUMTOOLSW, b, reinterpret_cast<LPARAM>(&tool)));
    RECT button;
    holder_->GetHeaderButtonRect(0, b, button);
    EXPECT_EQ(CRect(tool.rect), CRect(button));
    EXPECT_EQ(CString(text), CString(L"Button ") + (b == 0 ? L"0" : L"1"));
  }
  {
    // The tip shows once the pointer rests on the button.
    orvex::VirtualClockScope clock;
    input::MoveMouse(input::OnWindow(Holder(), 190, middle));
    Pump();
    // Under the virtual clock the rest time passes without real waiting. Going 10 milliseconds
    // beyond the control's own initial delay makes its timer due, and the pump delivers it.
    orvex::Clock::Advance(tips->GetDelayTime(TTDT_INITIAL) + 10);
    Pump();
    EXPECT_TRUE(tips->IsWindowVisible());
    // Leaves the button for a point below both headers, where no tool is registered, so the tip
    // has to close.
    input::MoveMouse(input::OnWindow(Holder(), 40, 200));
    Pump();
    EXPECT_FALSE(tips->IsWindowVisible());
  }

  ClickAt(166, middle);
  ClickAt(190, middle);
  ClickAt(166, middle);
  EXPECT_EQ(handlerLog.clicks, (std::vector<int>{0, 1, 0}));
  EXPECT_FALSE(holder_->IsSectionExpanded(0)) << "a button click is no header click";
  EXPECT_EQ(holder_->CurrentSection(), -1);
  // Between the buttons is the header.
  ClickAt(178, middle);
  // Button 0 ends at 176 and button 1 starts at 180, so x 178 hits neither. The click list stays
  // at three and the section toggles open instead.
  EXPECT_EQ(handlerLog.clicks.size(), 3u);
  EXPECT_TRUE(holder_->IsSectionExpanded(0));

  // The section's own handler is not the kit's to delete.
  ui_->EVF(L"RemoveAllSections", nullptr);
  EXPECT_EQ(handlerLog.deleteThis, 0);
  EXPECT_EQ(tips->GetToolCount(), 0);
}

// A handler given by "SetHeaderButtonHandler" (or with a holder's add) hears
// "DeleteThis" once, however its section or the UI goes.
TEST_F(AutomaticUI, AGivenHandlerIsToldToDeleteItselfExactlyOnce) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"its section removed", [this] { holder_->RemoveSection(0); }},
      {"every section removed", [this] { ui_->EVF(L"RemoveAllSections", nullptr); }},
      {"the UI released",
       [this] {
         ui_->Release();
         ui_ = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps the cases free of their order: one that follows a release finds a new UI.
    if (ui_ == nullptr) {
      ui_ = QvVukNewAutomaticUI(&m_parent, 2);
      holder_ = dynamic_cast<CQvVukExpandingSectionHolder*>(ui_->GetWnd());
    }
    HandlerLog handlerLog;
    ASSERT_TRUE(holder_->AddSection(NewSection(L"Owned"), true, true, 1,
                                    new TestButtonHandler(handlerLog, 2, true)));
    ASSERT_TRUE(ui_->AddSection(2, NewSection(L"Other"), true));
    EXPECT_EQ(holder_->HeaderButtonCount(0), 2) << "the given handler answers for the header";
    c.end();
    EXPECT_EQ(handlerLog.deleteThis, 1);
    EXPECT_EQ(handlerLog.live, 0);
    // Clears the other section, and also tries the given handler's count once more. A second
    // DeleteThis from this later clean-up would raise it to 2.
    if (ui_ != nullptr) ui_->EVF(L"RemoveAllSections", nullptr);
    EXPECT_EQ(handlerLog.deleteThis, 1);
  }
  EXPECT_EQ(sections_.live, 0);

  // Before a transport section came: replaced, or the UI released.
  ui_ = QvVukNewAutomaticUI(&m_parent, 2);
  HandlerLog first, second;
  ui_->EVF(L"SetHeaderButtonHandler", new TestButtonHandler(first, 2, true));
  ui_->EVF(L"SetHeaderButtonHandler", new TestButtonHandler(second, 2, true));
  // Replacing a parked handler ends the first one at once, while the second stays parked. Neither
  // an ordinary section nor RemoveAllSections uses it up, so it lasts until Release.
  EXPECT_EQ(first.deleteThis, 1);
  EXPECT_EQ(second.deleteThis, 0);
  ASSERT_TRUE(ui_->AddSection(NewSection(L"Not a transport"), true));
  EXPECT_EQ(second.deleteThis, 0) << "it waits for a transport section";
  ui_->EVF(L"RemoveAllSections", nullptr);
  EXPECT_EQ(second.deleteThis, 0);
  ui_->Release();
  ui_ = nullptr;
  EXPECT_EQ(second.deleteThis, 1);
  EXPECT_EQ(second.live, 0);
}

// ---- Transports

// "SetHeaderButtonHandler" serves the next transport section only, and goes
// with it.
TEST_F(AutomaticUI, AHandlerSetForTransportsServesTheNextTransportSectionAndGoesWithIt) {
  TransportLog first, second;
  first.caption = L"General";
  first.parameters.push_back(
      TestParameter::Make(L"animated", L"Show only animated properties", CQvVukVariant(true)));
  second.parameters = first.parameters;
  HandlerLog handlerLog;
  ui_->EVF(L"SetHeaderButtonHandler", new TestButtonHandler(handlerLog, 2, true));
  ASSERT_TRUE(ui_->AddSection(110, new TestTransport(first), true));
  ASSERT_TRUE(ui_->AddSection(new TestTransport(second), false));

  int key = 110;
  auto* generated = static_cast<CQvVukExpandingSection*>(ui_->EVF(L"GetSection", &key));
  ASSERT_NE(generated, nullptr);
  EXPECT_EQ(holder_->SectionAt(0), generated);
  EXPECT_EQ(generated->Caption(), CString(L"General"));
  EXPECT_TRUE(ui_->IsSectionExpanded(110));
  EXPECT_EQ(first.builds, 1);
  EXPECT_EQ(holder_->HeaderButtonCount(0), 2);
  EXPECT_EQ(holder_->HeaderButtonCount(1), 0) << "the handler was for one section";

  RECT header, button;
  holder_->GetHeaderRect(0, header);
  holder_->GetHeaderButtonRect(0, 1, button);
  ClickAt((button.left + button.right) / 2, (header.top + header.bottom) / 2);
  EXPECT_EQ(handlerLog.clicks, std::vector<int>{1});

  // The later section goes first, so index 0 still names the one with the handler. The handler
  // must survive this removal and go only with its own section.
  EXPECT_TRUE(holder_->RemoveSection(1));
  EXPECT_TRUE(second.deleted);
  EXPECT_EQ(handlerLog.deleteThis, 0);
  EXPECT_TRUE(holder_->RemoveSection(0));
  EXPECT_TRUE(first.deleted);
  EXPECT_EQ(handlerLog.deleteThis, 1);
  EXPECT_EQ(handlerLog.live, 0);
}

// A refill that adds rows makes its section taller: the sections under it move down.
TEST_F(AutomaticUI, DisplayDataRefillsEveryTransportSectionAndLaysTheStackOutAgain) {
  TransportLog log;
  log.parameters.push_back(TestParameter::Make(L"a", L"A", CQvVukVariant(1.0)));
  ASSERT_TRUE(ui_->AddSection(new TestTransport(log), true));
  ASSERT_TRUE(ui_->AddSection(NewSection(L"Below"), false));
  const int before = BodyOf(holder_->SectionAt(0)).Height();
  const int stackBefore = holder_->StackHeight();

  // The transport reads its parameters from the log at each build, so rows added here appear with
  // the next refill and not before. DisplayData is that refill, which makes the second build.
  log.parameters.push_back(TestParameter::Make(L"b", L"B", CQvVukVariant(2.0)));
  log.parameters.push_back(TestParameter::Make(L"c", L"C", CQvVukVariant(3.0)));
  ui_->EVF(L"DisplayData", nullptr);
  EXPECT_EQ(log.builds, 2);
  const CRect body = BodyOf(holder_->SectionAt(0));
  ASSERT_GT(body.Height(), before);
  RECT below;
  holder_->GetHeaderRect(1, below);
  EXPECT_EQ(below.top, body.bottom + kGap);
  // The stack may grow only by what the refilled body gained; headers, gaps and the collapsed
  // section below add nothing.
  EXPECT_EQ(holder_->StackHeight(), stackBefore + body.Height() - before);
  EXPECT_EQ(sections_.firstLayouts, 1) << "sections of the caller's are not refilled";
  // The transport writes to the log as it goes: its section goes while the log is here.
  holder_->RemoveAllSections();
  EXPECT_TRUE(log.deleted);
}

// ---- Blank text

TEST_F(AutomaticUI, TheBlankTextShowsCentredWhileThereIsNoSection) {
  Place(300, 200);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // Counts anything that is not the plain background. That suits the empty holder, where the text
  // is the only thing expected to differ.
  const auto ink = [face](COLORREF c) { return c != face; };
  EXPECT_TRUE(BoxOf(Holder(), Client(), ink).IsRectEmpty()) << "no text yet";

  ui_->EVF(L"SetTextWhenBlank", const_cast<wchar_t*>(L"Select keyframes to edit them"));
  EXPECT_EQ(holder_->TextWhenBlank(), CString(L"Select keyframes to edit them"));
  holder_->Invalidate();
  const CRect text = BoxOf(Holder(), Client(), ink);
  ASSERT_FALSE(text.IsRectEmpty());
  // Centred to within the glyphs' own asymmetry (side bearings, descenders).
  constexpr int kGlyphSlack = 4;
  EXPECT_NEAR((text.left + text.right) / 2, 150, kGlyphSlack);
  EXPECT_NEAR((text.top + text.bottom) / 2, 100, kGlyphSlack);
  // Wider than 100 but lower than 30 pixels means that the text is drawn on a single line.
  EXPECT_GT(text.Width(), 100);
  EXPECT_LT(text.Height(), 30);

  // A section takes its place; removing it brings the text back.
  ASSERT_TRUE(ui_->AddSection(NewSection(L"A"), false));
  // The band reaches 10 pixels to either side of the centre line at y 100, where the text stood.
  // Only pure black is looked for there.
  const CRect middle(0, 90, 300, 110);
  EXPECT_EQ(BoxOf(Holder(), middle, [](COLORREF c) { return c == RGB(0, 0, 0); }), CRect())
      << "no text where it was";
  ui_->EVF(L"RemoveAllSections", nullptr);
  EXPECT_FALSE(BoxOf(Holder(), Client(), ink).IsRectEmpty());

  ui_->EVF(L"SetTextWhenBlank", nullptr);
  EXPECT_TRUE(holder_->TextWhenBlank().IsEmpty());
}

// ---- Scrolling

TEST_F(AutomaticUI, AScrollBarAppearsOnceTheStackIsTallerThanTheWindow) {
  Place(200, 150);
  ASSERT_TRUE(ui_->AddSection(NewSection(L"A"), true));
  const int body = BodyOf(holder_->SectionAt(0)).Height();
  ASSERT_GT(body, 30);
  // These checks guard the numbers below. One section must fit into 150 pixels, both for the case
  // without a bar and so that the last section can later be scrolled into view whole.
  ASSERT_LT(kHeader + kGap + body, 150) << "the template fits the window";
  EXPECT_FALSE(holder_->HasScrollBar());
  EXPECT_EQ(Client().Width(), 200);

  ASSERT_TRUE(ui_->AddSection(NewSection(L"B"), true));
  ASSERT_TRUE(ui_->AddSection(NewSection(L"C"), true));
  const int stack = 3 * (kHeader + kGap + body);
  ASSERT_EQ(holder_->StackHeight(), stack);
  ASSERT_TRUE(holder_->HasScrollBar());
  const int width = 200 - ::GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(Client().Width(), width);
  for (int i = 0; i < 3; ++i) {
    RECT header;
    holder_->GetHeaderRect(i, header);
    EXPECT_EQ(header.right, width) << i;
    EXPECT_EQ(BodyOf(holder_->SectionAt(i)).Width(), width) << "bodies leave the bar free";
  }
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(Holder(), SB_VERT, &info));
  // A scroll bar's range includes its end, so a stack of N pixels runs from 0 to N - 1. With a
  // page of 150 the furthest position is N - 150, which is the bottom used below.
  EXPECT_EQ(info.nMax, stack - 1);
  EXPECT_EQ(static_cast<int>(info.nPage), 150);

  // ScrollTo keeps within the stack.
  const int bottom = stack - 150;
  struct Case {
    int to;
    int at;
  };
  for (const Case& c : {Case{-20, 0}, Case{30, 30}, Case{100000, bottom}, Case{bottom, bottom}}) {
    SCOPED_TRACE(c.to);
    holder_->ScrollTo(c.to);
    EXPECT_EQ(holder_->ScrollPosition(), c.at);
    RECT header;
    holder_->GetHeaderRect(0, header);
    // Client coordinates move against the scroll position: scrolled to 30, the first header's top
    // is at -30 and its body starts 30 higher than before.
    EXPECT_EQ(header.top, -c.at);
    EXPECT_EQ(BodyOf(holder_->SectionAt(0)).top, kHeader - c.at) << "bodies move along";
  }

  // The bar and the wheel, ScrollLine pixels a line, three lines a notch.
  holder_->ScrollTo(0);
  holder_->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(holder_->ScrollPosition(), CQvVukExpandingScrollingDialog::ScrollLine);
  holder_->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  // The line of 16 from the step before plus a page of 150, the window's height, makes 166, unless
  // the end of the stack comes first.
  EXPECT_EQ(holder_->ScrollPosition(), std::min(bottom, 16 + 150));
  holder_->SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(holder_->ScrollPosition(), 0);
  // The thumb position travels in the high word of the parameter, next to the scroll code.
  holder_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
  EXPECT_EQ(holder_->ScrollPosition(), 40);
  ClickAt(40, 140);  // below the headers: focus only
  holder_->ScrollTo(0);
  input::TurnWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(holder_->ScrollPosition(), 3 * CQvVukExpandingScrollingDialog::ScrollLine);
  // One notch down left the position at 3 * 16 = 48. Two notches up would lead to 48 - 96 = -48,
  // so this also tests the stop at the top.
  input::TurnWheel(WHEEL_DELTA * 2);
  Pump();
  EXPECT_EQ(holder_->ScrollPosition(), 0);

  // Making the last section current scrolls it into view.
  EXPECT_TRUE(holder_->SetCurrentSection(2));
  RECT last;
  holder_->GetHeaderRect(2, last);
  EXPECT_GE(last.top, 0);
  EXPECT_LE(BodyOf(holder_->SectionAt(2)).bottom, 150);

  // Collapsed, the stack fits again: no bar, back at the top.
  for (int i = 0; i < 3; ++i) holder_->ExpandSection(i, false);
  EXPECT_FALSE(holder_->HasScrollBar());
  EXPECT_EQ(holder_->ScrollPosition(), 0);
  EXPECT_EQ(Client().Width(), 200);
}

// ---- Resizing

TEST_F(AutomaticUI, ResizingTheHolderLaysTheSectionsOutAgain) {
  TestSection* section = NewSection(L"A");
  ASSERT_TRUE(ui_->AddSection(section, true));
  // Measures in the section's own client coordinates, so only the layout inside the section counts
  // and not where the holder has put it.
  const auto controlRect = [&](int id) {
    CRect r;
    section->GetDlgItem(id)->GetWindowRect(&r);
    section->ScreenToClient(&r);
    return r;
  };
  // The template's right margin of the edit, in pixels.
  CRect templateEdit(50, 5, 143, 17);
  section->MapDialogRect(&templateEdit);
  const int templateMargin = section->TemplateClientSize().cx - templateEdit.right;
  // Control edges are mapped from dialog units one by one: a pixel either way.
  constexpr int kRounding = 1;

  struct Sized {
    CRect label, edit, button;
  };
  // Resizes the holder, then copies the three rectangles out, so the results for both widths can
  // be compared after the controls have moved on.
  const auto at = [&](int width) {
    Place(width, 300);
    EXPECT_EQ(BodyOf(section).Width(), width);
    return Sized{controlRect(kLabelId), controlRect(kEditId), controlRect(kButtonId)};
  };
  const Sized narrow = at(300);
  const Sized wide = at(400);
  EXPECT_TRUE(sections_.lastPlacementsOk);
  EXPECT_EQ(sections_.firstLayouts, 1);
  EXPECT_GE(sections_.laterLayouts, 2);

  EXPECT_EQ(narrow.label, wide.label) << "both edges where the template put them";
  EXPECT_EQ(wide.edit.left, narrow.edit.left);
  EXPECT_NEAR(300 - narrow.edit.right, templateMargin, kRounding) << "the far edge keeps its margin";
  // Exact, unlike the check before it: both margins come from the same mapped template, so
  // rounding cannot make them differ.
  EXPECT_EQ(400 - wide.edit.right, 300 - narrow.edit.right);
  EXPECT_EQ(wide.button.left - narrow.button.left, 200 - 150) << "left on the middle";
  // The left edge follows half the width and moves by 50, the right edge follows three quarters
  // and moves by 75. The button is therefore 25 pixels wider at 400 than at 300.
  EXPECT_EQ(wide.button.right - narrow.button.right, 300 - 225) << "right on the third quarter";
  EXPECT_EQ(wide.edit.Height(), narrow.edit.Height()) << "heights stay the template's";
  EXPECT_EQ(wide.edit.top, narrow.edit.top);
}

// ---- Lifetime

TEST_F(AutomaticUI, ReleaseDeletesTheSectionsTheirWindowsAndTheHolder) {
  HandlerLog handlerLog;
  ASSERT_TRUE(ui_->AddSection(1, NewSection(L"A"), true));
  ASSERT_TRUE(ui_->AddSection(NewSection(L"B"), false));
  // No transport ever claims this handler, so it is still parked when the UI goes. Release must
  // end it along with the sections.
  ui_->EVF(L"SetHeaderButtonHandler", new TestButtonHandler(handlerLog, 2, true));
  // The handles are taken now because holder_ and its sections cannot be asked once Release has
  // deleted them.
  const HWND holder = Holder();
  const HWND body = holder_->SectionAt(0)->GetSafeHwnd();
  ui_->Release();
  ui_ = nullptr;
  EXPECT_EQ(sections_.live, 0);
  EXPECT_EQ(handlerLog.deleteThis, 1);
  EXPECT_FALSE(::IsWindow(holder));
  EXPECT_FALSE(::IsWindow(body));

  // The parent's window may go first, taking the holder's with it.
  ui_ = QvVukNewAutomaticUI(&m_parent, 2);
  ASSERT_TRUE(ui_->AddSection(1, NewSection(L"A"), true));
  // Destroying the parent destroys the holder's window, but the UI and the section object live on.
  // A later add must fail and delete what it was given, which leaves one section alive until
  // Release.
  m_parent.DestroyWindow();
  EXPECT_FALSE(ui_->AddSection(2, NewSection(L"Too late"), true));
  EXPECT_EQ(sections_.live, 1);
  ui_->Release();
  ui_ = nullptr;
  EXPECT_EQ(sections_.live, 0);
}

TEST_F(AutomaticUI, TheHolderIsAVisibleChildOfItsParentAndNoParentGivesNoUI) {
  EXPECT_EQ(holder_->GetParent(), &m_parent);
  EXPECT_TRUE(holder_->GetStyle() & WS_CHILD);
  EXPECT_TRUE(holder_->IsWindowVisible());
  // A CWnd object with no window behind it, which the factory must refuse just as it refuses a
  // null pointer.
  CWnd unmade;
  EXPECT_EQ(QvVukNewAutomaticUI(&unmade, 2), nullptr);
  EXPECT_EQ(QvVukNewAutomaticUI(nullptr, 2), nullptr);
}

using AutomaticUIDeathTest = AutomaticUI;

TEST_F(AutomaticUIDeathTest, CallsTheKitDoesNotHaveStopTheProcessNamingThem) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // This style starts the test program afresh for each death check and runs this test up to it,
  // SetUp included. The flag is global, so the old value is put back at the end for the tests that
  // follow.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ui_->EVF(L"Collapse", nullptr), "Collapse");
  EXPECT_DEATH(QvVukNewAutomaticUI(&m_parent, 1), "QvVukNewAutomaticUI");
  GTEST_FLAG_SET(death_test_style, style);
}

// ---- Picture

TEST_F(AutomaticUI, PictureOfTwoSectionsOneExpandedWithHeaderButtons) {
  m_parent.MoveWindow(0, 0, 320, 200, TRUE);
  Place(320, 200);
  HandlerLog handlerLog;
  // Two handlers on the stack with one log between them. The sections keep plain pointers to them,
  // so the UI has to be released before this function returns.
  TestButtonHandler one(handlerLog, 2, false);
  TestButtonHandler two(handlerLog, 1, false);
  TestSection* general = NewSection(L"General");
  general->handler = &one;
  TestSection* weight = NewSection(L"Keyframe weight");
  weight->handler = &two;
  ASSERT_TRUE(ui_->AddSection(110, general, true));
  ASSERT_TRUE(ui_->AddSection(weight, false));
  holder_->SetCurrentSection(0);
  general->SetDlgItemText(kEditId, L"Ball");
  Pump();

  const std::filesystem::path path = PictureFolder() / "automatic-ui.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(Holder(), path.wstring()));
  std::cout << "picture: " << path.string() << std::endl;
  RECT header;
  holder_->GetHeaderRect(1, header);
  // With the button's width of 20, a lone button in a 320 wide header covers 300 to 320, and x 310
  // is its middle. It has index 0, whose icon is red.
  EXPECT_TRUE(Reddish(PixelOf(Holder(), 310, (header.top + header.bottom) / 2)))
      << "a single button is the rightmost";
  // The handlers are this case's: the sections go before them.
  ui_->Release();
  ui_ = nullptr;
}

}  // namespace
