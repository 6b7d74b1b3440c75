// The editable list, its editor and browse button and its button bar as a
// person uses them: keys, clicks and drags injected as input events on the
// virtual clock, with what the list's hooks heard in order. The list is made
// as a dialog makes it: a plain single-selection list box subclassed.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/CommCtrl.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CInPlaceControls.h"
#include "CListBoxEx.h"
#include "CListBoxExBuddy.h"
#include "ZVKFolderBrowser.h"

namespace {

namespace input = orvex::input;
using Log = std::vector<std::string>;

// Takes what is queued as the application's loop does: each window from the
// target up to its top-level one may take a message first.
void Pump() {
  // A window that is never validated yields WM_PAINT again and again, so the loop stops after 1000
  // messages instead of hanging the test.
  MSG msg;
  for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    bool taken = false;
    // FromHandlePermanent gives null for a window without an attached CWnd object. Such a window
    // is skipped and the walk goes on to its parent.
    for (HWND hwnd = msg.hwnd; hwnd != nullptr && !taken; hwnd = ::GetParent(hwnd)) {
      CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
      taken = wnd != nullptr && wnd->PreTranslateMessage(&msg);
    }
    // A message taken on the way up is not translated either, so a key handled there leaves no
    // WM_CHAR behind for the focused window.
    if (!taken) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

// Cuts each character to its low byte, which keeps the ASCII texts of these tests intact but would
// alter others.
std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  return out;
}

// Stands in for a dialog's own list class: each hook writes a line to one shared log, so the tests
// can check the order between hooks as well as the calls. The begin and end hooks give answers a
// test can set beforehand.
class CRecordingList : public CZVKDirectoryListBox {
 public:
  Log m_log;
  // FALSE makes the list drop the typed text when the edit ends; the hook is still called and
  // logged.
  BOOL m_endAnswer = TRUE;
  // FALSE stops the edit before the editor appears, though "begin" is in the log by then.
  BOOL m_beginAnswer = TRUE;

  BOOL OnBeginEdit(int item) override {
    m_log.push_back("begin " + std::to_string(item));
    return m_beginAnswer;
  }
  BOOL OnEndEdit(int item, BOOL cancelled) override {
    m_log.push_back("end " + std::to_string(item) + (cancelled ? " cancelled" : ""));
    return m_endAnswer;
  }
  // Only this hook goes on to the base class, so the folder browser really runs. The log line is
  // written first and so comes before whatever the browser causes.
  void OnBrowse(int item) override {
    m_log.push_back("browse " + std::to_string(item));
    CZVKDirectoryListBox::OnBrowse(item);
  }
  void OnDeleteItem(int item) override { m_log.push_back("delete " + std::to_string(item)); }
  void OnItemDeleted() override { m_log.push_back("deleted"); }
};

// The windows of one case: a parent with the bar, the list below it and
// another control that can take the focus.
struct Scene {
  // The bar is a push button subclassed, as the dialog makes it (a press
  // takes the focus), or a window of its own made by the bar (it does not).
  explicit Scene(bool barMadeAsWindow = false) {
    // The parent has to exist first, as the bar, the list and the edit control are created as its
    // children.
    EXPECT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE,
                                CRect(0, 0, 300, 300), nullptr, 0));
    if (barMadeAsWindow) {
      EXPECT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), L"Files", WS_CHILD | WS_VISIBLE,
                               CRect(10, 4, 210, 28), &parent, 1260));
    } else {
      // For a child window the menu argument carries the control id, here 1260.
      HWND button = ::CreateWindowExW(0, L"Button", L"Files",
                                      WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 4, 200, 24,
                                      parent.m_hWnd, reinterpret_cast<HMENU>(1260), nullptr,
                                      nullptr);
      EXPECT_TRUE(bar.SubclassWindow(button));
    }
    // The bar holds the address of the list, not a copy. The list object must therefore live as
    // long as the bar's buttons can act.
    bar.m_listBox = &list;
    // Neither owner draw nor multiple selection is asked for here, so what the list has after
    // subclassing can be told from what it started with.
    HWND hwnd = ::CreateWindowExW(0, L"ListBox", L"",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS,
                                  10, 30, 200, 160, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(1261), nullptr, nullptr);
    EXPECT_NE(nullptr, hwnd);
    EXPECT_TRUE(list.SubclassWindow(hwnd));
    EXPECT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(220, 30, 290, 50), &parent, 7));
    ::SetActiveWindow(parent.m_hWnd);
  }
  // The windows are destroyed while all the member objects are whole, so messages sent on the way
  // out still reach the derived classes. Children go before the parent, whose destruction would
  // take them along.
  ~Scene() {
    other.DestroyWindow();
    bar.DestroyWindow();
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  CWnd parent;
  CListBoxExBuddy bar;
  CRecordingList list;
  CEdit other;
};

// Builds a fresh scene for each test. The helpers pump after every injected event, so a test can
// check the result as soon as a helper returns.
class EditList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held keys, queued events and queued dialog answers are cleared both before and after a test,
    // so none of them reaches the next one.
    input::ResetInput();
    orvex::ResetUserInput();
    // The flag is read only here. A test that wants the other kind of bar sets it and then calls
    // TearDown and SetUp again.
    s_ = std::make_unique<Scene>(barMadeAsWindow_);
  }
  void TearDown() override {
    s_.reset();
    input::ResetInput();
    orvex::ResetUserInput();
  }

  // Items "a", "b", "c"; the given one selected (-1: none), the list focused.
  void Fill(int selected) {
    // Items are appended without clearing the list, so this expects a scene that has just been
    // made.
    for (const wchar_t* text : {L"a", L"b", L"c"}) s_->list.AddString(text);
    s_->list.SetCurSel(selected);
    // Typed keys go to the focused window, so without this F2 or Insert would not reach the list.
    s_->list.SetFocus();
    Pump();
  }
  // "a|b|c", the selected item in brackets.
  std::string Items() {
    // With nothing selected GetCurSel is -1, which matches no index, so no brackets appear. A
    // selected item without text shows as "[]", as in "a|b|c|[]" after a new item is begun.
    std::string out;
    for (int i = 0; i < s_->list.GetCount(); ++i) {
      CString text;
      s_->list.GetText(i, text);
      if (i > 0) out += "|";
      out += i == s_->list.GetCurSel() ? "[" + Narrow(text) + "]" : Narrow(text);
    }
    return out;
  }
  // The list is asked for the rectangle at each call, so the point fits the current scroll
  // position and item order.
  POINT ItemPoint(int item) {
    CRect rect;
    s_->list.GetItemRect(item, &rect);
    return input::OnWindow(s_->list.m_hWnd, rect.left + 20, rect.CenterPoint().y);
  }
  // Button numbers run from left to right: 0 new, 1 delete, 2 up, 3 down.
  POINT BarButton(int button) {
    const CRect& rect = s_->bar.m_buttonRects[button];
    return input::OnWindow(s_->bar.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
  }
  // The browse button has a usable place only while an edit runs, so start the edit before asking
  // for this point.
  POINT BrowseButton() { return input::CentreOf(s_->list.m_browseButton->m_hWnd); }
  void Key(int vKey, bool alt = false) {
    input::TypeKey(vKey, false, false, alt);
    Pump();
  }
  void Type(const wchar_t* text) {
    input::TypeText(text);
    Pump();
  }
  void Click(POINT point) {
    input::Click(point);
    Pump();
  }
  bool EditorShown() { return s_->list.m_editor->IsWindowVisible() != FALSE; }

  // Declared ahead of the scene, so the virtual clock is running before any window is made and
  // outlasts them all.
  orvex::VirtualClockScope clock_;
  bool barMadeAsWindow_ = false;
  std::unique_ptr<Scene> s_;
};

TEST_F(EditList, SubclassingKeepsASingleSelectionListAndAddsTheStyles) {
  Fill(1);
  // (The scroll bar style comes and goes with the need for a scroll bar.)
  const DWORD added = 0x50201D51u & ~static_cast<DWORD>(WS_VSCROLL);
  // Masking with the expected bits lets the list carry further styles without failing the test.
  EXPECT_EQ(added, s_->list.GetStyle() & added);
  EXPECT_TRUE(s_->list.GetExStyle() & WS_EX_CLIENTEDGE);
  // Still one selection that LB_SETCURSEL moves.
  EXPECT_NE(LB_ERR, s_->list.SetCurSel(2));
  EXPECT_EQ("a|b|[c]", Items());
  // The list makes both controls when it is subclassed and keeps them hidden until an edit begins.
  EXPECT_EQ(1, s_->list.m_editor->GetDlgCtrlID());
  EXPECT_EQ(2, s_->list.m_browseButton->GetDlgCtrlID());
  EXPECT_FALSE(EditorShown());
  EXPECT_FALSE(s_->list.m_browseButton->IsWindowVisible());
  EXPECT_TRUE(s_->list.HasBrowseButton());
  // Editor style plus what the editor adds.
  EXPECT_EQ(0x40001184u | 0x4000u | WS_BORDER,
            s_->list.m_editor->GetStyle() & (0x40001184u | 0x4000u | WS_BORDER));
}

// One gesture from items a, b, c with b selected (or nothing selected).
struct Gesture {
  const char* name;
  int selected;
  // Takes the base fixture because the struct is declared before the derived one; the lambdas cast
  // it back.
  std::function<void(EditList&)> act;
  std::string items;
  // Checked twice: against the list's own state and against whether the editor window is visible.
  bool editing;
  // The whole expected log, so an extra or missing hook call fails the case too.
  Log log;
};

// Makes the protected helpers public. The lambdas call them through a reference to this class,
// which protected access would not allow from the test class derived from it.
class EditListGestures : public EditList {
 public:
  using EditList::Click;
  using EditList::ItemPoint;
  using EditList::Key;
  using EditList::Type;
  using EditList::BrowseButton;
  using EditList::BarButton;
  CRecordingList& List() { return s_->list; }
  CEdit& Other() { return s_->other; }
};

TEST_F(EditListGestures, AsATable) {
  using G = EditListGestures;
  // The cast holds because each gesture is run with the current test, which derives from this
  // fixture.
  const auto self = [](EditList& t) -> G& { return static_cast<G&>(t); };
  const std::vector<Gesture> gestures = {
      {"F2 edits the selection", 1, [&](EditList& t) { self(t).Key(VK_F2); }, "a|[b]|c", true,
       {"begin 1"}},
      {"F2 without a selection", -1, [&](EditList& t) { self(t).Key(VK_F2); }, "a|b|c", false, {}},
      {"F2 refused by the hook", 1,
       [&](EditList& t) {
         self(t).List().m_beginAnswer = FALSE;
         self(t).Key(VK_F2);
       },
       "a|[b]|c", false, {"begin 1"}},
      {"Enter takes the text", 1,
       [&](EditList& t) {
         self(t).Key(VK_F2);
         // The editor opens with its whole text selected, so typing replaces it: "b" becomes "x",
         // not "bx".
         self(t).Type(L"x");
         self(t).Key(VK_RETURN);
       },
       "a|[x]|c", false, {"begin 1", "end 1"}},
      {"Enter refused by OnEndEdit keeps the old text", 1,
       [&](EditList& t) {
         // The edit ends in spite of the refusal: the editor closes and only the new text is lost.
         self(t).List().m_endAnswer = FALSE;
         self(t).Key(VK_F2);
         self(t).Type(L"x");
         self(t).Key(VK_RETURN);
       },
       "a|[b]|c", false, {"begin 1", "end 1"}},
      {"Escape keeps the old text", 1,
       [&](EditList& t) {
         self(t).Key(VK_F2);
         self(t).Type(L"x");
         self(t).Key(VK_ESCAPE);
       },
       "a|[b]|c", false, {"begin 1", "end 1 cancelled"}},
      {"Escape after clearing an existing item keeps it", 1,
       [&](EditList& t) {
         self(t).Key(VK_F2);
         // While an edit runs the Delete key belongs to the editor. It clears the selected text
         // and leaves the item alone, so "delete" is not logged at this point.
         self(t).Key(VK_DELETE);
         self(t).Key(VK_ESCAPE);
       },
       "a|[b]|c", false, {"begin 1", "end 1 cancelled"}},
      {"Enter after clearing removes the item", 1,
       [&](EditList& t) {
         self(t).Key(VK_F2);
         self(t).Key(VK_DELETE);
         // Taking an empty text removes the item, after the end hook has been asked. Nothing is
         // selected afterwards, unlike a deletion by the bar's button.
         self(t).Key(VK_RETURN);
       },
       "a|c", false, {"begin 1", "end 1", "delete 1", "deleted"}},
      {"double click edits the item", 1,
       [&](EditList& t) {
         // The first click moves the selection from item 1 to item 2, so the edit begins on 2.
         input::DoubleClick(self(t).ItemPoint(2));
         Pump();
       },
       "a|b|[c]", true, {"begin 2"}},
      {"Insert then Escape takes the new item away", 1,
       [&](EditList& t) {
         // The new item is appended at index 3 whatever is selected, and OnBeginEdit is not called
         // for it. Escape then reports the cancelled end first and the removal of item 3 after it.
         self(t).Key(VK_INSERT);
         self(t).Type(L"d");
         self(t).Key(VK_ESCAPE);
       },
       "a|b|c", false, {"end 3 cancelled", "delete 3", "deleted"}},
      {"Insert then Enter adds the item", 1,
       [&](EditList& t) {
         self(t).Key(VK_INSERT);
         self(t).Type(L"d");
         // Only "end 3" is logged, and the new item stays selected.
         self(t).Key(VK_RETURN);
       },
       "a|b|c|[d]", false, {"end 3"}},
      {"Delete removes the selection", 1, [&](EditList& t) { self(t).Key(VK_DELETE); }, "a|c",
       false, {"delete 1", "deleted"}},
      {"Delete without a selection", -1, [&](EditList& t) { self(t).Key(VK_DELETE); }, "a|b|c",
       false, {}},
      {"Alt+Up moves up", 1, [&](EditList& t) { self(t).Key(VK_UP, true); }, "[b]|a|c", false, {}},
      {"Alt+Left moves up", 1, [&](EditList& t) { self(t).Key(VK_LEFT, true); }, "[b]|a|c", false,
       {}},
      {"Alt+Down moves down", 1, [&](EditList& t) { self(t).Key(VK_DOWN, true); }, "a|c|[b]", false,
       {}},
      {"Alt+Up on the first item", 0, [&](EditList& t) { self(t).Key(VK_UP, true); }, "[a]|b|c",
       false, {}},
      {"Alt+Down on the last item", 2, [&](EditList& t) { self(t).Key(VK_DOWN, true); }, "a|b|[c]",
       false, {}},
      {"Alt+Down without a selection", -1, [&](EditList& t) { self(t).Key(VK_DOWN, true); },
       "a|b|c", false, {}},
      {"reordering switched off", 1,
       [&](EditList& t) {
         // Turns off moving by keys; the selection stays where it was too.
         self(t).List().m_reorderEnabled = false;
         self(t).Key(VK_UP, true);
       },
       "a|[b]|c", false, {}},
      {"editing switched off", 1,
       [&](EditList& t) {
         // One switch covers both ways in, so F2 shows no editor and Insert adds no item.
         self(t).List().m_editEnabled = false;
         self(t).Key(VK_F2);
         self(t).Key(VK_INSERT);
       },
       "a|[b]|c", false, {}},
      {"focus to the browse button keeps the edit", 1,
       [&](EditList& t) {
         self(t).Key(VK_F2);
         // The answer must be queued before the click, because the dialog asks for it while the
         // click is being handled.
         orvex::QueueUserTextAnswer(L"");  // the folder dialog cancelled
         self(t).Click(self(t).BrowseButton());
       },
       "a|[b]|c", true, {"begin 1", "browse 1"}},
      {"Escape on the browse button cancels", 1,
       [&](EditList& t) {
         self(t).Key(VK_F2);
         orvex::QueueUserTextAnswer(L"");
         self(t).Click(self(t).BrowseButton());
         self(t).Key(VK_ESCAPE);
       },
       "a|[b]|c", false, {"begin 1", "browse 1", "end 1 cancelled"}},
      {"focus elsewhere takes the text", 1,
       [&](EditList& t) {
         self(t).Key(VK_F2);
         self(t).Type(L"x");
         // Losing the focus to a foreign control counts as Enter, so the end is logged without
         // "cancelled".
         self(t).Click(input::CentreOf(self(t).Other().m_hWnd));
       },
       "a|[x]|c", false, {"begin 1", "end 1"}},
      {"the bar's new button", 1, [&](EditList& t) { self(t).Click(self(t).BarButton(0)); },
       "a|b|c|[]", true, {}},
      {"the bar's delete button", 1, [&](EditList& t) { self(t).Click(self(t).BarButton(1)); },
       "a|[c]", false, {"delete 1", "deleted"}},
      {"the bar's delete button on the last item", 2,
       [&](EditList& t) { self(t).Click(self(t).BarButton(1)); }, "a|[b]", false,
       {"delete 2", "deleted"}},
      {"the bar's delete button without a selection", -1,
       [&](EditList& t) { self(t).Click(self(t).BarButton(1)); }, "a|b|c", false, {}},
      {"the bar's up button", 1, [&](EditList& t) { self(t).Click(self(t).BarButton(2)); },
       "[b]|a|c", false, {}},
      {"the bar's down button", 1, [&](EditList& t) { self(t).Click(self(t).BarButton(3)); },
       "a|c|[b]", false, {}},
      {"released over another button", 1,
       [&](EditList& t) {
         // Pumping after each step lets the bar see press, move and release one at a time. Pressed
         // on up and released on down, neither button acts.
         input::PressMouse(input::MouseButton::Left, self(t).BarButton(2));
         Pump();
         input::MoveMouse(self(t).BarButton(3));
         Pump();
         input::ReleaseMouse(input::MouseButton::Left, self(t).BarButton(3));
         Pump();
       },
       "a|[b]|c", false, {}},
      {"released over the same button after leaving it", 1,
       [&](EditList& t) {
         // The press is remembered while the mouse is away, so coming back to the down button
         // before the release still moves b once.
         input::PressMouse(input::MouseButton::Left, self(t).BarButton(3));
         Pump();
         input::MoveMouse(self(t).BarButton(0));
         Pump();
         input::MoveMouse(self(t).BarButton(3));
         Pump();
         input::ReleaseMouse(input::MouseButton::Left, self(t).BarButton(3));
         Pump();
       },
       "a|c|[b]", false, {}},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    // Each row gets a new scene, since a row may have changed the hook answers or switches and has
    // filled the log. The first pass throws away the scene the framework had set up.
    TearDown();
    SetUp();
    Fill(g.selected);
    g.act(*this);
    EXPECT_EQ(g.items, Items());
    EXPECT_EQ(g.editing, s_->list.IsEditing());
    EXPECT_EQ(g.editing, EditorShown());
    EXPECT_EQ(g.log, s_->list.m_log);
  }
}

// A button pressed while an item is edited: the edit ends as Enter ends it,
// then the button acts on the list as it is. The bar of the dialog, a push
// button, takes the focus at the press, which ends the edit then; a bar made
// as a window of its own leaves the focus in the editor until the button
// acts.
TEST_F(EditListGestures, TheBarsButtonsEndARunningEditFirst) {
  using G = EditListGestures;
  const auto self = [](EditList& t) -> G& { return static_cast<G&>(t); };
  const std::vector<Gesture> gestures = {
      // An edit that runs ends as Enter ends it before a button acts.
      {"delete while editing", 1,
       [&](EditList& t) {
         // The text is taken before the item goes, hence "end 1" ahead of "delete 1". The
         // selection moves on to c.
         self(t).Key(VK_F2);
         self(t).Type(L"x");
         self(t).Click(self(t).BarButton(1));
       },
       "a|[c]", false, {"begin 1", "end 1", "delete 1", "deleted"}},
      {"up while editing", 1,
       [&](EditList& t) {
         // The moved item already reads "x", which shows that the text was stored before the move.
         self(t).Key(VK_F2);
         self(t).Type(L"x");
         self(t).Click(self(t).BarButton(2));
       },
       "[x]|a|c", false, {"begin 1", "end 1"}},
      {"down while editing", 1,
       [&](EditList& t) {
         self(t).Key(VK_F2);
         self(t).Type(L"x");
         self(t).Click(self(t).BarButton(3));
       },
       "a|c|[x]", false, {"begin 1", "end 1"}},
      {"new while editing", 1,
       [&](EditList& t) {
         // Two edits follow each other: item 1 becomes "x", then an empty item is added at index 3
         // and its editor opens.
         self(t).Key(VK_F2);
         self(t).Type(L"x");
         self(t).Click(self(t).BarButton(0));
       },
       "a|x|c|[]", true, {"begin 1", "end 1"}},
      {"delete while a new item is edited", 1,
       [&](EditList& t) {
         // The new item is first accepted as "d" with a plain "end 3" and then deleted as the
         // selection, which falls back to c.
         self(t).Key(VK_INSERT);
         self(t).Type(L"d");
         self(t).Click(self(t).BarButton(1));
       },
       "a|b|[c]", false, {"end 3", "delete 3", "deleted"}},
      {"delete while editing, refused by OnEndEdit", 1,
       [&](EditList& t) {
         // A refused text does not stop the button: the item keeps "b" and is deleted all the
         // same.
         self(t).List().m_endAnswer = FALSE;
         self(t).Key(VK_F2);
         self(t).Type(L"x");
         self(t).Click(self(t).BarButton(1));
       },
       "a|[c]", false, {"begin 1", "end 1", "delete 1", "deleted"}},
  };
  // The edit ends at different moments with the two bars, yet the same table must hold for both.
  for (const bool asWindow : {false, true}) {
    SCOPED_TRACE(asWindow ? "a bar made as a window" : "a bar on a push button");
    // Has to be set before SetUp builds the scene, or the rows would run on the previous kind of
    // bar.
    barMadeAsWindow_ = asWindow;
    for (const Gesture& g : gestures) {
      SCOPED_TRACE(g.name);
      TearDown();
      SetUp();
      Fill(g.selected);
      g.act(*this);
      EXPECT_EQ(g.items, Items());
      EXPECT_EQ(g.editing, s_->list.IsEditing());
      EXPECT_EQ(g.editing, EditorShown());
      EXPECT_EQ(g.log, s_->list.m_log);
    }
  }
  barMadeAsWindow_ = false;
}

TEST_F(EditList, EditorAndBrowseButtonLieOverTheItem) {
  Fill(1);
  Key(VK_F2);
  CRect item;
  s_->list.GetItemRect(1, &item);
  // For an item at (0, 16, 196, 32) the editor is (5, 14, 166, 34) and the button (166, 14, 191,
  // 34). Both stand 2 pixels out above and below, and they meet without a gap.
  EXPECT_EQ(CRect(item.left + 5, item.top - 2, item.right - 30, item.bottom + 2), s_->list.m_editorRect);
  EXPECT_EQ(CRect(item.right - 30, item.top - 2, item.right - 5, item.bottom + 2), s_->list.m_buttonRect);
  EXPECT_EQ(s_->list.m_editor->m_hWnd, ::GetFocus());
  CString text;
  s_->list.m_editor->GetWindowText(text);
  EXPECT_EQ(CString(L"b"), text);
  int start = -1, end = -1;
  // The selection runs from 0 to 1, which is all of "b", so the first typed character replaces the
  // text.
  s_->list.m_editor->GetSel(start, end);
  EXPECT_EQ(0, start);
  EXPECT_EQ(1, end);
  EXPECT_TRUE(s_->list.m_browseButton->IsWindowVisible());
  // A second edit cannot start while one runs.
  s_->list.BeginEdit(2);
  // The call for item 2 is ignored and the running edit keeps its item.
  EXPECT_EQ(1, s_->list.m_editItem);
  Key(VK_ESCAPE);
  // The list has the focus again, so the F2 further down reaches it.
  EXPECT_EQ(s_->list.m_hWnd, ::GetFocus());

  // Without the browse bit the editor reaches 5 pixels from the right.
  s_->list.SetEditStyle(0);
  EXPECT_FALSE(s_->list.HasBrowseButton());
  Key(VK_F2);
  // In the example above the right edge moves from 166 to 191, taking over the button's place.
  EXPECT_EQ(CRect(item.left + 5, item.top - 2, item.right - 5, item.bottom + 2), s_->list.m_editorRect);
  EXPECT_FALSE(s_->list.m_browseButton->IsWindowVisible());
  Key(VK_RETURN);
}

TEST_F(EditList, FocusTakenElsewhereStaysThere) {
  Fill(1);
  Key(VK_F2);
  Type(L"x");
  // Ending the edit must not pull the focus back to the list as Escape does, or the user could not
  // leave the list by a click.
  Click(input::CentreOf(s_->other.m_hWnd));
  EXPECT_EQ("a|[x]|c", Items());
  EXPECT_EQ(s_->other.m_hWnd, ::GetFocus());
}

TEST_F(EditList, TheFolderBrowserPutsItsFolderIntoTheEditor) {
  Fill(1);
  Key(VK_F2);
  orvex::QueueUserTextAnswer(L"/data/renders/Shot 12");
  Click(BrowseButton());
  EXPECT_TRUE(s_->list.IsEditing());
  // Choosing a folder does not end the edit. The focus returns to the editor, so the Enter that
  // follows accepts the path.
  EXPECT_EQ(s_->list.m_editor->m_hWnd, ::GetFocus());
  Key(VK_RETURN);
  // The folder replaces the old text as a whole and is not appended to "b".
  EXPECT_EQ("a|[/data/renders/Shot 12]|c", Items());
  // SetUp emptied the log, so the one entry is the question asked by this click.
  const auto asked = orvex::UserInputLog();
  ASSERT_EQ(1u, asked.size());
}

TEST_F(EditList, DragsMoveItemsOnlyWhileNoEditRuns) {
  Fill(0);
  input::Drag(ItemPoint(0), ItemPoint(2));
  Pump();
  // The dragged item is inserted before the item it is dropped on: a dropped on c lands between b
  // and c.
  EXPECT_EQ("b|[a]|c", Items());
  EXPECT_EQ(-1, s_->list.m_nLast);  // no insert mark left behind

  // While an edit runs every notification is refused.
  Key(VK_F2);
  // A registered message has no fixed number; registering the same string gives the same number
  // the list uses.
  static const UINT message = ::RegisterWindowMessageW(DRAGLISTMSGSTRING);
  for (UINT code : {DL_BEGINDRAG, DL_DRAGGING, DL_DROPPED, DL_CANCELDRAG}) {
    // Sent to the parent with the list's control id, the way a drag list sends its own
    // notifications.
    DRAGLISTINFO info{code, s_->list.m_hWnd, ItemPoint(2)};
    EXPECT_EQ(0, s_->parent.SendMessage(message, 1261, reinterpret_cast<LPARAM>(&info))) << code;
  }
  EXPECT_EQ("b|[a]|c", Items());
  Key(VK_ESCAPE);
  DRAGLISTINFO begin{DL_BEGINDRAG, s_->list.m_hWnd, ItemPoint(2)};
  // The same notice is accepted once the edit is over, so the zeros above came from the running
  // edit.
  EXPECT_EQ(TRUE, s_->parent.SendMessage(message, 1261, reinterpret_cast<LPARAM>(&begin)));
}

TEST_F(EditList, InsertMarkIsInvertedBackAndForth) {
  Fill(-1);
  ::UpdateWindow(s_->list.m_hWnd);
  CRect item;
  s_->list.GetItemRect(1, &item);
  // The bar from left + 5 to right - 5, 2 pixels about the top, and the caps
  // 3 x 12 just outside it.
  const CRect bar(item.left + 5, item.top - 2, item.right - 5, item.top + 2);
  // With the bar's left edge at 5 and the item's top at 16, this cap covers (2, 10, 5, 22), 36
  // pixels in all.
  const CRect leftCap(bar.left - 3, item.top - 6, bar.left, item.top + 6);
  // Starts where the caps end, so a mark drawn too low would show up here.
  const CRect below(item.left, item.top + 6, item.right, item.bottom);
  // Reads the pixels row by row, so two snapshots of one rectangle can be compared index by index.
  const auto snapshot = [&](const CRect& area) {
    std::vector<COLORREF> pixels;
    HDC dc = ::GetDC(s_->list.m_hWnd);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(s_->list.m_hWnd, dc);
    return pixels;
  };
  // Expects two snapshots of the same area, as the length is taken from the first alone.
  const auto changed = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  const auto barBefore = snapshot(bar), capBefore = snapshot(leftCap), belowBefore = snapshot(below);
  // Inverting twice restores the screen. The list must therefore remember in m_nLast which mark is
  // showing, and each mark has to be taken off exactly once.
  s_->list.DrawInsert(1);
  const auto barMarked = snapshot(bar);
  // More than a third of the pixels must differ, which leaves room for a mark that does not change
  // every pixel.
  EXPECT_GT(changed(barBefore, barMarked), bar.Width() * bar.Height() / 3);
  EXPECT_GT(changed(capBefore, snapshot(leftCap)), 10);
  EXPECT_EQ(0, changed(belowBefore, snapshot(below)));
  s_->list.DrawInsert(1);  // unchanged: nothing drawn
  EXPECT_EQ(0, changed(barMarked, snapshot(bar)));
  s_->list.DrawInsert(2);  // the old mark inverted back
  EXPECT_EQ(0, changed(barBefore, snapshot(bar)));
  // No item has index -1, so this only takes the current mark off and leaves none.
  s_->list.DrawInsert(-1);
  EXPECT_EQ(-1, s_->list.m_nLast);
  EXPECT_EQ(0, changed(capBefore, snapshot(leftCap)));
}

// ---- The in-place controls on their own

class CNoticeOwner : public CWnd {
 public:
  std::vector<ZVKInPlaceNotice> m_notices;
  // Handed back to the sending control: zero leaves the controls as they are, non-zero lets them
  // hide.
  LRESULT m_answer = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == ZVKInPlaceMessage()) {
      // Stores a copy, because the pointer belongs to the sender and need not be valid after the
      // call.
      m_notices.push_back(*reinterpret_cast<const ZVKInPlaceNotice*>(lParam));
      return m_answer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(InPlaceControls, NoticesOfKeysClicksAndFocus) {
  orvex::VirtualClockScope clock;
  input::ResetInput();
  CNoticeOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_POPUP | WS_VISIBLE,
                             CRect(0, 0, 200, 100), nullptr, 0));
  CInPlaceEdit editor;
  CInPlaceButton button;
  // The empty rectangle does not matter, as ShowAt gives each control its place later.
  ASSERT_TRUE(editor.Create(WS_BORDER, CRect(0, 0, 0, 0), &owner, 1));
  ASSERT_TRUE(button.Create(L"...", 0, CRect(0, 0, 0, 0), &owner, 2));
  EXPECT_EQ(owner.m_hWnd, editor.m_owner);
  EXPECT_EQ(owner.m_hWnd, button.m_owner);

  editor.SetWindowText(L"text");
  editor.ShowAt(CRect(0, 0, 0, 0));  // empty: stays hidden
  EXPECT_FALSE(editor.IsWindowVisible());
  editor.ShowAt(CRect(10, 10, 100, 30));
  button.ShowAt(CRect(100, 10, 120, 30));
  editor.ShowAt(CRect(50, 50, 150, 70));  // visible already: unchanged
  CRect shown;
  editor.GetWindowRect(&shown);
  // GetWindowRect answers in screen coordinates, while ShowAt was given client ones.
  owner.ScreenToClient(&shown);
  EXPECT_EQ(CRect(10, 10, 100, 30), shown);
  // Showing the button after the editor did not take the focus away from it.
  EXPECT_EQ(editor.m_hWnd, ::GetFocus());

  // Enter: one key notice, no line break, the editor stays (answer 0).
  input::TypeKey(VK_RETURN);
  Pump();
  ASSERT_EQ(1u, owner.m_notices.size());
  EXPECT_EQ(editor.m_hWnd, owner.m_notices[0].sender);
  EXPECT_EQ(kZVKInPlaceKey, owner.m_notices[0].code);
  EXPECT_EQ(VK_RETURN, owner.m_notices[0].value);
  CString text;
  editor.GetWindowText(text);
  EXPECT_EQ(CString(L"text"), text);
  EXPECT_TRUE(editor.IsWindowVisible());

  // A click on the button: the editor's focus notice names the button; the
  // button's click is a browse notice, no focus notice from the button.
  owner.m_notices.clear();
  input::Click(input::CentreOf(button.m_hWnd));
  Pump();
  ASSERT_EQ(2u, owner.m_notices.size());
  EXPECT_EQ(kZVKInPlaceFocus, owner.m_notices[0].code);
  // The value names the window that gets the focus, so the owner can tell a move to the browse
  // button from leaving the edit altogether.
  EXPECT_EQ(reinterpret_cast<INT_PTR>(button.m_hWnd), owner.m_notices[0].value);
  EXPECT_EQ(kZVKInPlaceBrowse, owner.m_notices[1].code);
  // This notice has no sender; the owner recognises the button by its control id in the value,
  // here 2.
  EXPECT_EQ(nullptr, owner.m_notices[1].sender);
  EXPECT_EQ(2, owner.m_notices[1].value);
  EXPECT_TRUE(editor.IsWindowVisible());

  // Focus away with a non-zero answer hides the button.
  owner.m_notices.clear();
  // Must be set before the focus moves, since the answer is read while the notice is being sent.
  owner.m_answer = 1;
  owner.SetFocus();
  Pump();
  ASSERT_EQ(1u, owner.m_notices.size());
  EXPECT_EQ(kZVKInPlaceFocus, owner.m_notices[0].code);
  // The click had left the focus on the button, so this notice is the button's, and it names no
  // sender.
  EXPECT_EQ(nullptr, owner.m_notices[0].sender);
  EXPECT_FALSE(button.IsWindowVisible());

  // Escape with a non-zero answer hides the editor and gives the owner the focus.
  owner.m_notices.clear();
  editor.SetFocus();
  // Drops any notice caused by moving the focus back, so that only the Escape is counted.
  owner.m_notices.clear();
  input::TypeKey(VK_ESCAPE);
  Pump();
  // Hiding the editor moves the focus as well, but no second notice may follow: the owner would
  // hear of the same end twice.
  ASSERT_EQ(1u, owner.m_notices.size());
  EXPECT_EQ(VK_ESCAPE, owner.m_notices[0].value);
  EXPECT_FALSE(editor.IsWindowVisible());
  EXPECT_EQ(owner.m_hWnd, ::GetFocus());
  owner.DestroyWindow();
  input::ResetInput();
}

// ---- The folder browser

TEST(FolderBrowser, ChosenFolderCancelAndTwoSessions) {
  orvex::ResetUserInput();
  ZVKFolderBrowser first(nullptr, L"\nPlease Select Folder:");
  // The title is kept as given, with its leading line break.
  EXPECT_STREQ(L"\nPlease Select Folder:", first.m_title);
  orvex::QueueUserTextAnswer(L"/data/one/Renders");
  ASSERT_TRUE(first.Browse(L"/data", kZVKFolderRootDesktop, 0));
  EXPECT_STREQ(L"/data/one/Renders", first.GetPath());
  // The display name is the last part of the chosen path.
  EXPECT_STREQ(L"Renders", first.GetDisplayName());
  // The browser holds no tree view once the dialog has closed.
  EXPECT_EQ(nullptr, first.m_treeView);

  ZVKFolderBrowser second(nullptr, nullptr);
  EXPECT_STREQ(L"", second.m_title);
  orvex::QueueUserTextAnswer(L"/data/two");
  ASSERT_TRUE(second.Browse(nullptr, kZVKFolderRootDesktop, 0));
  EXPECT_STREQ(L"/data/two", second.GetPath());
  // Each browser keeps its own path, so a second session leaves the result of the first untouched.
  EXPECT_STREQ(L"/data/one/Renders", first.GetPath());

  // Unanswered: cancelled. Another root: refused without asking.
  ZVKFolderBrowser third(nullptr, nullptr);
  EXPECT_FALSE(third.Browse(nullptr, kZVKFolderRootDesktop, 0));
  EXPECT_STREQ(L"", third.GetPath());
  orvex::QueueUserTextAnswer(L"/data/three");
  EXPECT_FALSE(third.Browse(nullptr, 0x0011, 0));
  // The answer is still queued, which shows that the refusal came before any question.
  EXPECT_EQ(1u, orvex::QueuedUserAnswerCount());
  // Removes the unused answer, which would otherwise go to the next dialog opened.
  orvex::ResetUserInput();
}

// ---- The bar

TEST(EditListBar, MadeAsAWindowItLaysOutItsButtonsWhenSized) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE,
                              CRect(0, 0, 300, 100), nullptr, 0));
  CListBoxExBuddy bar;
  ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), L"Files", WS_CHILD | WS_VISIBLE,
                           CRect(0, 0, 150, 30), &parent, 1260));
  EXPECT_NE(nullptr, bar.m_tooltip.m_hWnd);
  EXPECT_EQ(4, bar.m_tooltip.GetToolCount());
  // The new size makes the bar lay out its buttons again.
  bar.MoveWindow(0, 0, 120, 40);
  // Four buttons of 22 pixels take 88 at the right end, so in a width of 120 the first starts at
  // 32 and the last ends at 120. They are 20 high and centred: (40 - 20) / 2 = 10.
  EXPECT_EQ(CRect(120 - 88, 10, 120 - 66, 30), bar.m_buttonRects[0]);
  EXPECT_EQ(CRect(120 - 22, 10, 120, 30), bar.m_buttonRects[3]);
  // Without a list the buttons do nothing.
  bar.RunButton(1);
  parent.DestroyWindow();
}

TEST_F(EditList, BarLayoutTooltipsAndPicture) {
  Fill(1);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(CRect(200 - 88 + 22 * i, 2, 200 - 88 + 22 * i + 22, 22), s_->bar.m_buttonRects[i]) << i;
  // Tooltip texts by tool id; nothing for another id.
  const char* expected[] = {"New (Ins)", "Delete (Del)", "Move Up (Alt-Up)", "Move Down (Alt-Dn)", ""};
  // Tool ids start at 1, so id 1 belongs to button 0; id 5 has no button and must give an empty
  // text.
  for (UINT_PTR id = 1; id <= 5; ++id) {
    NMTTDISPINFOW info{};
    // Filled with a visible character, so a handler that leaves the buffer alone or unterminated
    // is noticed.
    std::fill(std::begin(info.szText), std::end(info.szText), L'#');
    info.hdr.hwndFrom = s_->bar.m_tooltip.m_hWnd;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_NEEDTEXTW;
    s_->bar.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(expected[id - 1], Narrow(CString(info.szText))) << id;
    // The last of the 80 places; it held '#' before the call, so the handler must have written a
    // terminator there.
    EXPECT_EQ(L'\0', info.szText[79]);
  }

  // Hovering the delete button raises it; the images sit on the hit rectangles.
  input::MoveMouse(BarButton(1));
  Pump();
  EXPECT_EQ(1, s_->bar.m_hotButton);
  // Paints at once, since GetPixel reads what is on the window and would otherwise see the state
  // before the hover.
  s_->bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = ::GetDC(s_->bar.m_hWnd);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const CRect& del = s_->bar.m_buttonRects[1];
  int red = 0;
  for (int y = del.top; y < del.bottom; ++y)
    for (int x = del.left; x < del.right; ++x)
      if (::GetPixel(dc, x, y) == RGB(128, 0, 0)) ++red;
  // Dark red comes from the delete image, so enough of it inside the hit rectangle shows that
  // picture and click area agree.
  EXPECT_GT(red, 20);
  EXPECT_EQ(face, ::GetPixel(dc, del.left + 2, del.top + 2));     // grey 192 became the face
  // The light colour in the top left corner is the raised edge of the hovered button; the next
  // button, not hovered, shows plain face colour there.
  EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetPixel(dc, del.left, del.top));
  EXPECT_EQ(face, ::GetPixel(dc, s_->bar.m_buttonRects[2].left, s_->bar.m_buttonRects[2].top));
  ::ReleaseDC(s_->bar.m_hWnd, dc);
  input::MoveMouse(input::OnWindow(s_->bar.m_hWnd, 20, 10));
  Pump();
  // The point lies left of the first button, which starts at 112. With buttons 0 to 3, the value 4
  // means that none is hovered.
  EXPECT_EQ(4, s_->bar.m_hotButton);
  // The mouse capture must be gone once the pointer has left the buttons, or clicks meant for
  // other windows would still go to the bar.
  EXPECT_EQ(nullptr, ::GetCapture());

  input::MoveMouse(BarButton(1));
  Pump();
  // Repaints the children too, so the picture shows bar and list in their final state with the
  // delete button raised.
  s_->parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  const std::filesystem::path folder(ORVEX_LOOK_DIR);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "editlist.png";
  // Only the writing of the picture is checked; its content is not compared with anything.
  ASSERT_TRUE(orvex::CaptureWindowToPng(s_->parent.m_hWnd, file.wstring()));
}

}  // namespace

namespace {

// A list made by Create is owner drawn: the selected item on the caption
// colour, the others on the window colour, items as tall as the text.
TEST(EditListCreated, IsOwnerDrawnWithItsControls) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE,
                              CRect(0, 0, 300, 200), nullptr, 0));
  CListBoxEx list;
  ASSERT_TRUE(list.Create(0, CRect(10, 10, 210, 150), &parent, 1261));
  EXPECT_EQ(0x50201D51u & ~static_cast<DWORD>(WS_VSCROLL),
            list.GetStyle() & 0x50201D51u & ~static_cast<DWORD>(WS_VSCROLL));
  // Stops the test here if the controls are missing, as the next lines use the pointers.
  ASSERT_NE(nullptr, list.m_editor);
  EXPECT_NE(nullptr, list.m_editor->m_hWnd);
  EXPECT_NE(nullptr, list.m_browseButton->m_hWnd);
  list.AddString(L"one");
  list.AddString(L"two");
  // LB_SETSEL works only on a list box with multiple selection, so a created list differs here
  // from the subclassed one, which uses SetCurSel.
  list.SetSel(1, TRUE);
  CRect first, second;
  list.GetItemRect(0, &first);
  list.GetItemRect(1, &second);
  {
    CClientDC dc(&list);
    TEXTMETRICW metric{};
    dc.GetTextMetrics(&metric);
    // With a text height of 16 and an external leading of 0 an item is 16 pixels high.
    EXPECT_EQ(metric.tmHeight + metric.tmExternalLeading, first.Height());
  }
  list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  HDC dc = ::GetDC(list.m_hWnd);
  // Three pixels from the right edge the short texts do not reach, so the background colour is
  // read and not a letter.
  EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ::GetPixel(dc, first.right - 3, first.CenterPoint().y));
  EXPECT_EQ(::GetSysColor(COLOR_ACTIVECAPTION), ::GetPixel(dc, second.right - 3, second.CenterPoint().y));
  ::ReleaseDC(list.m_hWnd, dc);
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
