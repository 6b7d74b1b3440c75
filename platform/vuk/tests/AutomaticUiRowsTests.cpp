// The automatic UI's generated sections for parameter transports: one row
// per parameter with a control by the value's kind, the mixed state of
// varying values, one ApplyParameterValues per committed edit (numbers kept
// in range, a vector's untouched components marked, colours as "r,g,b"),
// nothing applied for unchanged or invalid text, "DisplayData" showing new
// values in the same controls or new rows, widths that follow the section,
// and automatic-ui-rows.png written into the folder ORVEX_TEST_PICTURES
// names (else into the test's temporary folder).

#include <CQvVukExpandingSection.h>
#include <CQvVukParamBlock.h>
#include <IAutoUIExtraRequirements.h>
#include <IQvVukAutomaticUI.h>
#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Input.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "AutomaticUiTestSupport.h"
#include "DialogPump.h"

namespace {

using namespace autoui_test;
namespace input = orvex::input;

// ShowSection adds the section under this key and Section() looks it up with the same one.
constexpr int kKey = 7;
// Stands in an applied vector for the components the user did not edit, so that applying one
// component need not overwrite the others.
constexpr double kUnchanged = CQvVukParamBlock::UnchangedComponent;

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd, name, 64);
  return name;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[256] = {};
  ::GetWindowTextW(hwnd, text, 256);
  return text;
}

// The style bits lie in the low 32 bits of the returned value, so the cast drops nothing that is
// used.
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// Maps both corners from the screen into the parent's client area, so positions compare equal
// wherever the window stands on the screen.
CRect RectIn(HWND parent, HWND child) {
  CRect rect;
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// A control without a font of its own answers WM_GETFONT with null and counts as not bold, as does
// a font that cannot be read.
bool IsBold(HWND hwnd) {
  LOGFONTW font{};
  auto handle = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
  return handle != nullptr && ::GetObjectW(handle, sizeof font, &font) != 0 &&
         font.lfWeight >= FW_BOLD;
}

// A parameter of a varying value.
CQvVukVariant Varying(CQvVukVariant value) {
  value.SetVaries();
  return value;
}

// A test fills m_log.parameters, ShowSection builds a section from them, and Rows() gives its
// windows by row and column. Edits and clicks end in m_log.applied, one entry for each call to the
// transport. Unlike the values on show, that list is not emptied within a test, so tests count
// from its former size.
class AutomaticUIRows : public AutomaticUiFixture {
 protected:
  void SetUp() override {
    AutomaticUiFixture::SetUp();
    input::ResetInput();
  }
  void TearDown() override {
    // The UI goes before the base class tears down, because it was created on the fixture's
    // m_parent.
    if (m_ui != nullptr) m_ui->Release();
    m_ui = nullptr;
    input::ResetInput();
    AutomaticUiFixture::TearDown();
  }

  // The automatic UI filling the parent, with one transport section of the
  // log's parameters under kKey, expanded; its window.
  HWND ShowSection() {
    m_ui = QvVukNewAutomaticUI(&m_parent, 2);
    EXPECT_NE(m_ui, nullptr);
    // EXPECT lets the function go on, so the null case needs its own return; ASSERT is not
    // possible in a function that returns a window.
    if (m_ui == nullptr) return nullptr;
    m_ui->GetWnd()->MoveWindow(0, 0, 400, 300);
    EXPECT_TRUE(m_ui->AddSection(kKey, new TestTransport(m_log), true));
    Pump();
    return Section();
  }

  // Handles what is queued as the host's loop does for keys: the section
  // takes Enter and Escape as a dialog does.
  void PumpKeys() { orvex::testing::PumpDialogMessages(Section()); }

  // The edit gets the text, then Enter commits it, or the focus leaves it.
  enum class Commit { Enter, Leave };
  // Replaces the whole text at once, then takes one of the two ways to commit. Leaving gives the
  // focus to no window at all, so no other control of the section reacts to getting it.
  void Edit(HWND edit, const wchar_t* text, Commit commit) {
    ::SetFocus(edit);
    ::SetWindowTextW(edit, text);
    if (commit == Commit::Enter)
      input::TypeKey(VK_RETURN);
    else
      ::SetFocus(nullptr);
    PumpKeys();
  }

  HWND Section() {
    // EVF takes the key by address, so a local variable holds a copy of the constant.
    int key = kKey;
    auto* section = static_cast<CQvVukExpandingSection*>(m_ui->EVF(L"GetSection", &key));
    return section != nullptr ? section->GetSafeHwnd() : nullptr;
  }

  void DisplayData() {
    m_ui->EVF(L"DisplayData", nullptr);
    Pump();
  }

  // The section's controls row by row (by their middles: a label sits a
  // little lower than the edit beside it), each row from left to right.
  std::vector<std::vector<HWND>> Rows() {
    // Sorts the children by the height of their middles, cuts the list into rows and sorts each
    // row by its left edges. Column 0 is then the label and the value controls follow. The windows
    // are asked for each time, so the result must be fetched again once rows have been made anew.
    const HWND section = Section();
    std::vector<std::pair<CRect, HWND>> children;
    for (HWND child = ::GetWindow(section, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
      children.emplace_back(RectIn(section, child), child);
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
      return a.first.CenterPoint().y < b.first.CenterPoint().y;
    });
    std::vector<std::vector<std::pair<CRect, HWND>>> rows;
    for (const auto& child : children) {
      // Each child is measured against the first one of its row. With middles at 20, 22 and 46,
      // the second differs by 2 and joins the row, while the third differs by 26 and starts a new
      // one. Up to 4 pixels count as the same row.
      if (rows.empty() ||
          child.first.CenterPoint().y - rows.back().front().first.CenterPoint().y > 4)
        rows.emplace_back();
      rows.back().push_back(child);
    }
    // The rectangles served only the sorting. Bare handles let two results be compared to see
    // whether the windows are still the same ones.
    std::vector<std::vector<HWND>> out;
    for (auto& row : rows) {
      std::sort(row.begin(), row.end(),
                [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
      out.emplace_back();
      for (const auto& child : row) out.back().push_back(child.second);
    }
    return out;
  }

  // The edited values of the last ApplyParameterValues call.
  const std::vector<std::pair<CString, CQvVukVariant>>& LastApplied() const {
    // Needs at least one applied call, so tests check the size of the list first. The reference is
    // into the log and should not be kept over the next edit.
    return m_log.applied.back();
  }

  TransportLog m_log;
  IQvVukAutomaticUI* m_ui = nullptr;
};

// ---- The block the rows are made from

// Answers nothing: only its address is recorded.
class NoRequirements : public IAutoUIExtraRequirements {
 public:
  bool GetExtraRequirementParameter(const wchar_t*, const wchar_t*, CQvVukVariant&) override {
    return false;
  }
  bool SetExtraRequirementParameter(const wchar_t*, const wchar_t*, const CQvVukVariant&,
                                    int) override {
    return false;
  }
};

TEST(AutomaticUIParamBlock, RecordsEveryAddedParameterAndTheCallAfterTheAdds) {
  NoRequirements requirements;
  CQvVukParamBlock block;
  // Ended is a state of its own: a block without parameters does not count as ended until
  // EndParameters is called.
  EXPECT_FALSE(block.ParametersEnded());
  EXPECT_TRUE(block.AddParameter(L"size", L"second", L"Size", CQvVukVariant(2.0), CQvVukVariant(0.0),
                                 CQvVukVariant(5.0), L"enable-disable;simple-arithmetic",
                                 &requirements));
  // Null for every text and for the object is accepted and still adds an entry, so the count below
  // is 2.
  EXPECT_TRUE(block.AddParameter(nullptr, nullptr, nullptr, CQvVukVariant(), CQvVukVariant(),
                                 CQvVukVariant(), nullptr, nullptr));
  block.EndParameters(1);

  ASSERT_EQ(block.ParameterCount(), 2);
  const CQvVukParamBlock::Parameter& size = block.ParameterAt(0);
  EXPECT_EQ(size.name, CString(L"size"));
  EXPECT_EQ(size.secondText, CString(L"second"));
  EXPECT_EQ(size.displayName, CString(L"Size"));
  EXPECT_EQ(size.value, CQvVukVariant(2.0));
  EXPECT_EQ(size.minimum, CQvVukVariant(0.0));
  EXPECT_EQ(size.maximum, CQvVukVariant(5.0));
  EXPECT_EQ(size.requirements, CString(L"enable-disable;simple-arithmetic"));
  // The block keeps the address it was given, not a copy of the object.
  EXPECT_EQ(size.requirementsObject, &requirements);
  // Null texts are empty ones.
  const CQvVukParamBlock::Parameter& blank = block.ParameterAt(1);
  EXPECT_TRUE(blank.name.IsEmpty() && blank.secondText.IsEmpty() && blank.displayName.IsEmpty() &&
              blank.requirements.IsEmpty());
  EXPECT_TRUE(blank.value.IsNull());
  EXPECT_EQ(blank.requirementsObject, nullptr);
  EXPECT_TRUE(block.ParametersEnded());
  // The block hands back the number EndParameters was called with.
  EXPECT_EQ(block.EndFlag(), 1);
  EXPECT_EQ(block.FindParameter(L"size"), 0);
  // "Size" is the display name of the parameter "size". Not finding it shows that the search goes
  // by name only and that case matters.
  EXPECT_EQ(block.FindParameter(L"Size"), -1);

  // Edited values outlive the parameters.
  block.AddEditedValue(L"size", CQvVukVariant(3.0));
  // Clearing also takes back the ended state, so the block can be filled again, while the edited
  // value added before stays.
  block.ClearParameters();
  EXPECT_EQ(block.ParameterCount(), 0);
  EXPECT_FALSE(block.ParametersEnded());
  EXPECT_EQ(block.EditedValueCount(), 1);
}

TEST(AutomaticUIParamBlock, EnumeratesTheEditedValuesInOrderAndLeavesTheOutputsAtTheEnd) {
  CQvVukParamBlock block;
  block.AddEditedValue(L"a", CQvVukVariant(1));
  block.AddEditedValue(L"b", CQvVukVariant(L"two"));
  // Two walks over the same values are open together, to show that the position belongs to the
  // enumeration and not to the block.
  CQvVukParamEnumeration* first = block.BeginEditedValues();
  CQvVukParamEnumeration* second = block.BeginEditedValues();
  CString name;
  CQvVukVariant value;
  ASSERT_TRUE(block.NextEditedValue(first, name, value));
  EXPECT_EQ(name, CString(L"a"));
  EXPECT_EQ(value, CQvVukVariant(1));
  // Each enumeration walks on its own.
  ASSERT_TRUE(block.NextEditedValue(second, name, value));
  EXPECT_EQ(name, CString(L"a"));
  ASSERT_TRUE(block.NextEditedValue(first, name, value));
  EXPECT_EQ(name, CString(L"b"));
  EXPECT_EQ(value, CQvVukVariant(L"two"));
  // Marker values that occur nowhere in the block, so a write by the failing call below would
  // show.
  name = L"untouched";
  value = CQvVukVariant(99);
  EXPECT_FALSE(block.NextEditedValue(first, name, value));
  EXPECT_EQ(name, CString(L"untouched"));
  EXPECT_EQ(value, CQvVukVariant(99));
  block.DeleteEnumeration(first);
  block.DeleteEnumeration(second);
  // The block deletes an enumeration nobody deleted.
  block.BeginEditedValues();
}

// ---- Rows

TEST_F(AutomaticUIRows, EachParameterGetsARowWithAControlByItsKind) {
  // The bytes 1 to 8 make the order visible in the expected text: the first two form the group
  // 0102 and the other six the last group, 030405060708.
  const GUID id = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  struct Case {
    const wchar_t* label;
    CQvVukVariant value;
    std::vector<std::wstring> classes;  // after the label
    std::vector<std::wstring> texts;    // of the controls after the label ("" for a swatch or box)
  };
  // The row numbers used further down follow this order: 0 is the check box, 6 the colour, 7 the
  // id and 8 the heading. The colour takes two controls, a swatch and an edit, and the null value
  // takes none.
  const std::vector<Case> cases = {
      {L"Visible", CQvVukVariant(true), {L"Button"}, {L""}},
      {L"Count", CQvVukVariant(7), {L"Edit"}, {L"7"}},
      {L"Scale", CQvVukVariant(2.5f), {L"Edit"}, {L"2.5"}},
      {L"Length", CQvVukVariant(0.125), {L"Edit"}, {L"0.125"}},
      {L"Title", CQvVukVariant(L"Ball"), {L"Edit"}, {L"Ball"}},
      {L"Offset", CQvVukVariant(XG_3dVector(1, -2, 3.5)), {L"Edit", L"Edit", L"Edit"}, {L"1", L"-2", L"3.5"}},
      {L"Tint", CQvVukVariant(CQvVukColor(RGB(255, 128, 0), 1.0f)), {L"Static", L"Edit"}, {L"", L"255,128,0"}},
      {L"Id", CQvVukVariant(id), {L"Edit"}, {L"12345678-9ABC-DEF0-0102-030405060708"}},
      {L"Group", CQvVukVariant(), {}, {}},
  };
  // The label serves as the parameter's name as well.
  for (const Case& c : cases) m_log.parameters.push_back(TestParameter::Make(c.label, c.label, c.value));
  ASSERT_NE(ShowSection(), nullptr);
  // Showing the section asks the transport for its parameters once.
  EXPECT_EQ(m_log.builds, 1);

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.label);
    // One more than the listed classes, for the label in column 0.
    ASSERT_EQ(rows[i].size(), c.classes.size() + 1);
    EXPECT_EQ(ClassOf(rows[i][0]), L"Static");
    EXPECT_EQ(TextOf(rows[i][0]), c.label);
    EXPECT_EQ(IsBold(rows[i][0]), c.value.IsNull()) << "a null value makes a heading";
    for (std::size_t k = 0; k < c.classes.size(); ++k) {
      EXPECT_EQ(ClassOf(rows[i][k + 1]), c.classes[k]);
      // Only edits have a text to compare; the empty texts listed for the box and the swatch just
      // keep both lists equally long.
      if (c.classes[k] == L"Edit") {
        EXPECT_EQ(TextOf(rows[i][k + 1]), c.texts[k]);
      }
    }
  }
  // The check box has three states and shows the value; only other kinds are read-only.
  EXPECT_EQ(StyleOf(rows[0][1]) & BS_TYPEMASK, static_cast<DWORD>(BS_AUTO3STATE));
  EXPECT_EQ(::SendMessageW(rows[0][1], BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(StyleOf(rows[6][1]) & SS_TYPEMASK, static_cast<DWORD>(SS_OWNERDRAW)) << "the swatch";
  // Leaves out the check box in row 0 and the heading at the end. back() is the last edit of a
  // row, and only row 7, the id, may be read-only.
  for (std::size_t i = 1; i < cases.size() - 1; ++i)
    EXPECT_EQ((StyleOf(rows[i].back()) & ES_READONLY) != 0, i == 7) << "row " << i;
}

TEST_F(AutomaticUIRows, VaryingValuesShowTheMixedState) {
  // Each value has real content beneath the flag, such as 4.0 or "a", which must not appear in its
  // edit.
  m_log.parameters = {
      TestParameter::Make(L"on", L"On", Varying(CQvVukVariant(true))),
      TestParameter::Make(L"size", L"Size", Varying(CQvVukVariant(4.0))),
      TestParameter::Make(L"name", L"Name", Varying(CQvVukVariant(L"a"))),
      TestParameter::Make(L"at", L"At", Varying(CQvVukVariant(XG_3dVector(1, 2, 3)))),
      TestParameter::Make(L"tint", L"Tint", Varying(CQvVukVariant(CQvVukColor(0.5f, 0.5f, 0.5f)))),
  };
  ASSERT_NE(ShowSection(), nullptr);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(::SendMessageW(rows[0][1], BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  for (std::size_t i = 1; i < rows.size(); ++i)
    for (std::size_t k = 1; k < rows[i].size(); ++k)
      if (ClassOf(rows[i][k]) == L"Edit") {
        EXPECT_EQ(TextOf(rows[i][k]), L"") << "row " << i;
      }

  // Leaving a varying edit empty is no edit; a click on the mixed box is one.
  ::SetFocus(rows[1][1]);
  ::SetFocus(rows[2][1]);
  ::SetFocus(rows[3][2]);
  ::SetFocus(nullptr);
  PumpKeys();
  EXPECT_TRUE(m_log.applied.empty());
  ::SendMessageW(rows[0][1], BM_CLICK, 0, 0);
  ASSERT_EQ(m_log.applied.size(), 1u);
  ASSERT_EQ(LastApplied().size(), 1u);
  EXPECT_EQ(LastApplied()[0].first, CString(L"on"));
  // The box varied over true, and one click on the mixed state applies false.
  EXPECT_EQ(LastApplied()[0].second, CQvVukVariant(false));
  EXPECT_NE(::SendMessageW(rows[0][1], BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

// ---- Commits

TEST_F(AutomaticUIRows, EachCommittedEditAppliesThatOneValueOnce) {
  // Only count and size have limits; the cases below try one upper and one lower limit.
  m_log.parameters = {
      TestParameter::Make(L"count", L"Count", CQvVukVariant(5), CQvVukVariant(0), CQvVukVariant(10)),
      TestParameter::Make(L"size", L"Size", CQvVukVariant(1.5), CQvVukVariant(0.5), CQvVukVariant(100.0)),
      TestParameter::Make(L"scale", L"Scale", CQvVukVariant(1.0f)),
      TestParameter::Make(L"name", L"Name", CQvVukVariant(L"Ball")),
      TestParameter::Make(L"at", L"At", CQvVukVariant(XG_3dVector(1, 2, 3))),
      TestParameter::Make(L"tint", L"Tint", CQvVukVariant(CQvVukColor(0.0f, 0.0f, 0.0f, 0.5f))),
  };
  ASSERT_NE(ShowSection(), nullptr);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 6u);

  struct Case {
    const char* what;
    std::size_t row;
    std::size_t control;  // index in the row (0 is the label)
    const wchar_t* typed;
    bool enter;  // Enter, else the focus leaving
    const wchar_t* name;
    CQvVukVariant applied;
    const wchar_t* shownAfter;
  };
  // The cases run in order on the same rows, so each starts from what the one before left. A typed
  // 25 is applied as 10 and a -3 as 0.5. A vector edit carries one number and kUnchanged for the
  // other two. In "10, 20,300" the blanks are dropped, 300 becomes 255 and so 1.0, and the alpha
  // of 0.5 comes from the old colour.
  const Case cases[] = {
      {"an integer", 0, 1, L"8", true, L"count", CQvVukVariant(8), L"8"},
      {"an integer over its maximum", 0, 1, L"25", false, L"count", CQvVukVariant(10), L"10"},
      {"a double under its minimum", 1, 1, L"-3", true, L"size", CQvVukVariant(0.5), L"0.5"},
      {"a double in range", 1, 1, L" 42.25 ", false, L"size", CQvVukVariant(42.25), L"42.25"},
      {"a float", 2, 1, L"0.75", true, L"scale", CQvVukVariant(0.75f), L"0.75"},
      {"a text", 3, 1, L"Box", false, L"name", CQvVukVariant(L"Box"), L"Box"},
      {"a vector's y", 4, 2, L"5", true, L"at", CQvVukVariant(XG_3dVector(kUnchanged, 5, kUnchanged)), L"5"},
      {"a vector's z", 4, 3, L"-1.5", false, L"at", CQvVukVariant(XG_3dVector(kUnchanged, kUnchanged, -1.5)), L"-1.5"},
      {"a colour, alpha kept", 5, 2, L"10, 20,300", true, L"tint",
       CQvVukVariant(CQvVukColor(10.0f / 255, 20.0f / 255, 1.0f, 0.5f)), L"10,20,255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND edit = rows[c.row][c.control];
    // The log grows over the cases, so each one counts from its size before the edit.
    const std::size_t before = m_log.applied.size();
    Edit(edit, c.typed, c.enter ? Commit::Enter : Commit::Leave);
    ASSERT_EQ(m_log.applied.size(), before + 1);
    ASSERT_EQ(LastApplied().size(), 1u);
    EXPECT_EQ(LastApplied()[0].first, CString(c.name));
    EXPECT_EQ(LastApplied()[0].second, c.applied) << std::wstring(LastApplied()[0].second.AsString());
    // The edit shows the value as applied, not as typed: after 25 it reads 10.
    EXPECT_EQ(TextOf(edit), c.shownAfter);
    // Enter committed; the focus leaving afterwards changes nothing more.
    ::SetFocus(nullptr);
    PumpKeys();
    EXPECT_EQ(m_log.applied.size(), before + 1);
  }
  EXPECT_TRUE(::IsWindowVisible(Section())) << "Enter does not end the section";
}

TEST_F(AutomaticUIRows, TypingAndEnterCommitOnceAndClicksCommitTheBox) {
  m_log.parameters = {
      TestParameter::Make(L"size", L"Size", CQvVukVariant(1.0)),
      TestParameter::Make(L"on", L"On", CQvVukVariant(false)),
  };
  ASSERT_NE(ShowSection(), nullptr);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);

  // A person clicks into the edit, types and presses Enter.
  input::Click(input::CentreOf(rows[0][1]));
  PumpKeys();
  // The keys below go to the window with the focus, so the test ends here if the click did not
  // give it to the edit.
  ASSERT_EQ(::GetFocus(), rows[0][1]);
  // The click may put the caret anywhere in "1"; End moves it behind the digit, so typing 25 gives
  // 125.
  input::TypeKey(VK_END);
  input::TypeText(L"25");
  input::TypeKey(VK_RETURN);
  PumpKeys();
  ASSERT_EQ(m_log.applied.size(), 1u);
  EXPECT_EQ(LastApplied()[0].second, CQvVukVariant(125.0));
  // Enter again, and the click on the box that takes the focus, add only the box.
  input::TypeKey(VK_RETURN);
  input::Click(input::CentreOf(rows[1][1]));
  PumpKeys();
  ASSERT_EQ(m_log.applied.size(), 2u);
  EXPECT_EQ(LastApplied()[0].first, CString(L"on"));
  EXPECT_EQ(LastApplied()[0].second, CQvVukVariant(true));
  // A second click clears it: the box never lands in its third state.
  input::Click(input::CentreOf(rows[1][1]));
  PumpKeys();
  ASSERT_EQ(m_log.applied.size(), 3u);
  EXPECT_EQ(LastApplied()[0].second, CQvVukVariant(false));
  // A three-state button left to itself would go from ticked to its third state on the second
  // click, so this is the click that shows the difference.
  EXPECT_EQ(::SendMessageW(rows[1][1], BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Escape leaves the section as it is.
  input::TypeKey(VK_ESCAPE);
  PumpKeys();
  EXPECT_TRUE(::IsWindowVisible(Section()));
}

TEST_F(AutomaticUIRows, UnchangedOrInvalidTextAppliesNothing) {
  m_log.parameters = {
      TestParameter::Make(L"count", L"Count", CQvVukVariant(5)),
      TestParameter::Make(L"at", L"At", CQvVukVariant(XG_3dVector(1, 2, 3))),
      TestParameter::Make(L"tint", L"Tint", CQvVukVariant(CQvVukColor(RGB(1, 2, 3), 1.0f))),
      TestParameter::Make(L"name", L"Name", CQvVukVariant(L"Ball")),
  };
  ASSERT_NE(ShowSection(), nullptr);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  struct Case {
    const char* what;
    std::size_t row;
    std::size_t control;
    const wchar_t* typed;
    const wchar_t* shownAfter;
  };
  // Each text is either equal to the value or cannot be read as its kind. A colour needs exactly
  // three numbers, so two and four are both refused, and a refused text gives way to the old one.
  const Case cases[] = {
      {"the same number", 0, 1, L"5", L"5"},
      {"no number", 0, 1, L"five", L"5"},
      {"an empty number", 0, 1, L"", L"5"},
      {"no component", 1, 1, L"x", L"1"},
      {"two channels", 2, 2, L"1,2", L"1,2,3"},
      {"four channels", 2, 2, L"1,2,3,4", L"1,2,3"},
      {"a channel that is no number", 2, 2, L"1,b,3", L"1,2,3"},
      {"the same text", 3, 1, L"Ball", L"Ball"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Enter comes first and the focus leaves after it, so each text meets both ways to commit.
    Edit(rows[c.row][c.control], c.typed, Commit::Enter);
    ::SetFocus(nullptr);
    PumpKeys();
    // The log is never emptied here, so this covers the earlier cases as well.
    EXPECT_TRUE(m_log.applied.empty());
    EXPECT_EQ(TextOf(rows[c.row][c.control]), c.shownAfter);
  }
}

// ---- DisplayData

TEST_F(AutomaticUIRows, DisplayDataShowsNewValuesInTheSameControlsOrMakesRowsAgain) {
  m_log.parameters = {
      TestParameter::Make(L"on", L"On", CQvVukVariant(true)),
      TestParameter::Make(L"size", L"Size", CQvVukVariant(1.0)),
      TestParameter::Make(L"at", L"At", CQvVukVariant(XG_3dVector(1, 2, 3))),
  };
  const HWND section = ShowSection();
  ASSERT_NE(section, nullptr);
  // The window handles from before the refresh; equal handles afterwards prove that the controls
  // were kept.
  const auto before = Rows();
  CRect oldRect;
  ::GetWindowRect(section, &oldRect);

  // Only the values change here. The parameters keep their number, names and kinds, so the rows
  // can stay.
  m_log.parameters[0].value = Varying(CQvVukVariant(true));
  m_log.parameters[1].value = CQvVukVariant(9.5);
  m_log.parameters[2].value = CQvVukVariant(XG_3dVector(4, 5, 6));
  DisplayData();
  // One build for showing the section and one for the refresh.
  EXPECT_EQ(m_log.builds, 2);
  EXPECT_EQ(Section(), section);
  auto after = Rows();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << "row " << i;
  EXPECT_EQ(::SendMessageW(after[0][1], BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  EXPECT_EQ(TextOf(after[1][1]), L"9.5");
  // Column 3 is the vector's z, after the label, x and y.
  EXPECT_EQ(TextOf(after[2][3]), L"6");
  // The new value is the one an unchanged text is measured against.
  ::SetFocus(after[1][1]);
  ::SetFocus(nullptr);
  PumpKeys();
  EXPECT_TRUE(m_log.applied.empty());

  // Other parameters: rows made again, and the section as high as they are.
  m_log.parameters = {
      TestParameter::Make(L"group", L"Group", CQvVukVariant()),
      TestParameter::Make(L"size", L"Size", CQvVukVariant(3.0)),
      TestParameter::Make(L"name", L"Name", CQvVukVariant(L"Cone")),
      TestParameter::Make(L"count", L"Count", CQvVukVariant(4)),
      TestParameter::Make(L"tint", L"Tint", CQvVukVariant(CQvVukColor(RGB(9, 8, 7), 1.0f))),
  };
  DisplayData();
  // The new parameters made new rows, so the windows held in the old list are not used any more.
  after = Rows();
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0].size(), 1u);
  EXPECT_TRUE(IsBold(after[0][0]));
  EXPECT_EQ(TextOf(after[2][1]), L"Cone");
  EXPECT_EQ(TextOf(after[4][2]), L"9,8,7");
  CRect newRect;
  ::GetWindowRect(section, &newRect);
  // The distance between two neighbouring rows, taken from edits of the same kind in rows 1 and 2.
  const int pitch = RectIn(section, after[2][1]).top - RectIn(section, after[1][1]).top;
  EXPECT_GT(pitch, 0);
  // Three rows became five, so the section must grow by exactly two distances, with the heading as
  // high as the other rows.
  EXPECT_EQ(newRect.Height() - oldRect.Height(), 2 * pitch) << "two rows more";
  // The new rows commit as the first did.
  Edit(after[3][1], L"6", Commit::Leave);
  ASSERT_EQ(m_log.applied.size(), 1u);
  EXPECT_EQ(LastApplied()[0].first, CString(L"count"));
  EXPECT_EQ(LastApplied()[0].second, CQvVukVariant(6));
}

// A transport that shows other parameters as soon as it is given a value,
// as one whose edit changes what it shows would.
class RefillingTransport : public TestTransport {
 public:
  // Takes the UI as a reference to the fixture's pointer, so a call uses whatever UI the fixture
  // holds at that time.
  RefillingTransport(TransportLog& log, std::vector<TestParameter> next, IQvVukAutomaticUI*& ui)
      : TestTransport(log), m_log(log), m_next(std::move(next)), m_ui(ui) {}
  // Records the edit first, then swaps the parameters and refreshes. DisplayData thus runs inside
  // the commit, while the control that started it is still handling its own message. The same list
  // follows each edit.
  void ApplyParameterValues(IQvVukParamBlock& block) override {
    TestTransport::ApplyParameterValues(block);
    m_log.parameters = m_next;
    m_ui->EVF(L"DisplayData", nullptr);
  }

 private:
  TransportLog& m_log;
  std::vector<TestParameter> m_next;
  IQvVukAutomaticUI*& m_ui;
};

TEST_F(AutomaticUIRows, ATransportMayShowOtherRowsWhileItApplies) {
  m_log.parameters = {TestParameter::Make(L"size", L"Size", CQvVukVariant(1.0)),
                      TestParameter::Make(L"on", L"On", CQvVukVariant(true))};
  m_ui = QvVukNewAutomaticUI(&m_parent, 2);
  ASSERT_NE(m_ui, nullptr);
  m_ui->GetWnd()->MoveWindow(0, 0, 400, 300);
  const std::vector<TestParameter> next = {TestParameter::Make(L"name", L"Name", CQvVukVariant(L"a"))};
  // The list given here has one text row, so the two rows shown now must go at the first commit.
  ASSERT_TRUE(m_ui->AddSection(kKey, new RefillingTransport(m_log, next, m_ui), true));
  Pump();
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  // Committed by Enter: the edit goes while its commit is handled.
  Edit(rows[0][1], L"2", Commit::Enter);
  ASSERT_EQ(m_log.applied.size(), 1u);
  // Fetched again, since the windows in the old list belong to rows that were replaced.
  rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(TextOf(rows[0][1]), L"a");

  // Committed by the focus leaving, and by a click on a box.
  m_log.parameters = {TestParameter::Make(L"size", L"Size", CQvVukVariant(1.0)),
                      TestParameter::Make(L"on", L"On", CQvVukVariant(true))};
  DisplayData();
  rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  ::SetFocus(rows[0][1]);
  ::SetWindowTextW(rows[0][1], L"3");
  ::SetFocus(rows[1][1]);
  PumpKeys();
  // The focus moved from the edit to the box, and the refresh replaced both windows during that
  // move; still the edit is applied once.
  ASSERT_EQ(m_log.applied.size(), 2u);
  EXPECT_EQ(Rows().size(), 1u);
  m_log.parameters = {TestParameter::Make(L"on", L"On", CQvVukVariant(true))};
  DisplayData();
  ::SendMessageW(Rows()[0][1], BM_CLICK, 0, 0);
  PumpKeys();
  ASSERT_EQ(m_log.applied.size(), 3u);
  // The clicked box belonged to a row that is now a text row, so an edit stands in its place.
  EXPECT_EQ(ClassOf(Rows()[0][1]), L"Edit");
}

// ---- Layout

TEST_F(AutomaticUIRows, RowsKeepTheirHeightsAndFollowTheSectionsWidth) {
  m_log.parameters = {
      TestParameter::Make(L"size", L"Size", CQvVukVariant(1.0)),
      TestParameter::Make(L"at", L"At", CQvVukVariant(XG_3dVector(1, 2, 3))),
      TestParameter::Make(L"tint", L"Tint", CQvVukVariant(CQvVukColor(RGB(9, 8, 7), 1.0f))),
  };
  const HWND section = ShowSection();
  ASSERT_NE(section, nullptr);
  // Returns the rectangles row by row as one flat list: 0 and 1 are the size row, 2 to 5 the
  // vector with its label, and 6 to 8 the colour's label, swatch and edit.
  auto rectsAt = [&](int width) {
    m_ui->GetWnd()->MoveWindow(0, 0, width, 300);
    Pump();
    std::vector<CRect> rects;
    for (const auto& row : Rows())
      for (HWND control : row) rects.push_back(RectIn(section, control));
    return rects;
  };
  // The two widths differ by 200, the number behind the growth checks below.
  const std::vector<CRect> narrow = rectsAt(300);
  const std::vector<CRect> wide = rectsAt(500);
  ASSERT_EQ(narrow.size(), wide.size());
  CRect client;
  ::GetClientRect(section, &client);
  for (std::size_t i = 0; i < narrow.size(); ++i) {
    SCOPED_TRACE(i);
    // A width change may move and stretch controls sideways only; nothing may shift up or down or
    // reach past the section's right edge.
    EXPECT_EQ(wide[i].top, narrow[i].top);
    EXPECT_EQ(wide[i].Height(), narrow[i].Height());
    EXPECT_GE(wide[i].left, narrow[i].left);
    EXPECT_LE(wide[i].right, client.right);
  }
  // Row 0: label and edit share the width at the middle; the edit ends at the margin.
  EXPECT_EQ(wide[1].right - narrow[1].right, 200);
  EXPECT_EQ(wide[0].right - narrow[0].right, 100);
  EXPECT_EQ(wide[1].left - narrow[1].left, 100);
  // The vector's edits each grow by a quarter; the swatch keeps its width.
  EXPECT_EQ(wide[3].Width() - narrow[3].Width(), 50);
  EXPECT_EQ(wide[5].Width() - narrow[5].Width(), 50);
  EXPECT_EQ(wide[7].Width(), narrow[7].Width());
  // The section is as high as its rows.
  EXPECT_GE(client.bottom, narrow.back().bottom);
  // The space below the last control is less than one control's height, so no empty row is left at
  // the end.
  EXPECT_LT(client.bottom - narrow.back().bottom, narrow.back().Height());
}

// ---- Picture

TEST_F(AutomaticUIRows, PictureOfEveryKindOfRow) {
  m_log.caption = L"Generated rows";
  m_log.parameters = {
      TestParameter::Make(L"g1", L"Shape", CQvVukVariant()),
      TestParameter::Make(L"visible", L"Visible", CQvVukVariant(true)),
      TestParameter::Make(L"locked", L"Locked (varies)", Varying(CQvVukVariant(true))),
      TestParameter::Make(L"count", L"Count (0..10)", CQvVukVariant(5), CQvVukVariant(0), CQvVukVariant(10)),
      TestParameter::Make(L"size", L"Size (varies)", Varying(CQvVukVariant(2.0))),
      TestParameter::Make(L"name", L"Name", CQvVukVariant(L"Ball")),
      TestParameter::Make(L"g2", L"Placement", CQvVukVariant()),
      TestParameter::Make(L"at", L"Location", CQvVukVariant(XG_3dVector(1.5, -2, 30))),
      TestParameter::Make(L"tint", L"Colour", CQvVukVariant(CQvVukColor(RGB(230, 90, 20), 1.0f))),
      TestParameter::Make(L"id", L"Id", CQvVukVariant(GUID{0x6B1E52D4, 0x3A07, 0x4C8F, {1, 2, 3, 4, 5, 6, 7, 8}})),
  };
  // Ten parameters, so the colour, the ninth, is row 8 in the check below.
  ASSERT_NE(ShowSection(), nullptr);
  m_ui->GetWnd()->MoveWindow(0, 0, 400, 300);
  Pump();
  const std::filesystem::path path = PictureFolder() / "automatic-ui-rows.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(m_parent.GetSafeHwnd(), path.wstring()));
  std::cout << "picture: " << path.string() << std::endl;
  // The colour's swatch shows the colour.
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), m_log.parameters.size());
  // The rectangle is relative to the section, as are the coordinates GetPixel takes on the
  // section's device context.
  const CRect swatch = RectIn(Section(), rows[8][1]);
  ::UpdateWindow(Section());
  // The section is painted just before this, so the pixel read is the one the swatch drew and not
  // one from before its paint.
  HDC dc = ::GetDC(Section());
  EXPECT_EQ(::GetPixel(dc, swatch.CenterPoint().x, swatch.CenterPoint().y), RGB(230, 90, 20));
  ::ReleaseDC(Section(), dc);
}

}  // namespace
