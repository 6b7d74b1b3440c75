// Completion of references in an expression as plain state: each row starts
// from a text, a caret, an open list and word lists, feeds one key or
// character the way the expression edit reports it, and checks the open
// list, its items and selection, the anchor and the edit's text and caret.

#include <gtest/gtest.h>

#include <cctype>
#include <cwctype>

#include <map>
#include <string>
#include <vector>

#include "keyframeeditor/CMarloExpressionCompletion.h"

namespace {

using Completion = CMarloExpressionCompletion;

// The constraint targets of each object, by the first byte of its id.
class TableTargets : public Completion::ITargetSource {
 public:
  // Keyed by the number IdOf puts in Data1. FillWords and the cases write it directly, and the
  // completion reads it back through AppendTargetNames.
  std::map<unsigned char, std::vector<std::wstring>> m_targets;
  // An id without an entry gets an empty one from operator[] and so appends nothing. Names are
  // passed on raw, unnamed and repeated ones included, because dropping those is the completion's
  // work and the rows check it.
  void AppendTargetNames(const GUID& objectId, XG_ClassArray<CZVKString>& names) override {
    for (const std::wstring& name : m_targets[static_cast<unsigned char>(objectId.Data1)])
      names.Append(CZVKString(name.c_str()));
  }
};

// The other fields stay zero, so equal numbers give equal ids. The parameter is as narrow as the
// table's key, so no number is cut off in the lookup.
GUID IdOf(unsigned char n) {
  GUID id{};
  id.Data1 = n;
  return id;
}

// The word lists of a row.
enum eWords {
  // Objects Cube (targets Lamp, unnamed, lamp, Table), Box.01, Sphere;
  // parameters Weight, Twist.
  kCubeWorld,
  // Objects Box; parameters Weight.
  kBoxOnly,
  // Objects Cube (no targets); parameters Weight, Workload.
  kWorkloadWorld,
};

// The order of the calls matters: items are listed in the order they were added, and the rows name
// their selections by index. The table must be the one the completion was constructed with, or the
// targets written here are not found.
void FillWords(eWords words, Completion& completion, TableTargets& targets) {
  switch (words) {
    case kCubeWorld:
      completion.AddObjectName(L"Cube");
      completion.AddObjectName(L"Box.01");
      completion.AddObjectName(L"Sphere");
      // The name added above puts Cube in the object list; this call gives it the id by which its
      // targets are looked up. Box.01 and Sphere get no id, so no ConstraintParameter is expected
      // for them.
      completion.AddObjectWithTargets(L"Cube", IdOf(1));
      // Two of the four survive: the empty name is dropped, and lamp equals Lamp without case. The
      // target list is therefore Lamp,Table, with Table as item 1.
      targets.m_targets[1] = {L"Lamp", L"", L"lamp", L"Table"};
      completion.AddParameterName(L"Weight");
      completion.AddParameterName(L"Twist");
      break;
    case kBoxOnly:
      completion.AddObjectName(L"Box");
      completion.AddParameterName(L"Weight");
      break;
    case kWorkloadWorld:
      completion.AddObjectName(L"Cube");
      completion.AddParameterName(L"Weight");
      completion.AddParameterName(L"Workload");
      break;
  }
}

// The ten names expected after the added parameters. Their places fix the indexes in the rows:
// behind Weight and Twist, WorldX is item 2, WorldY item 3, and an appended ConstraintParameter
// item 12.
const std::wstring kBuiltIns =
    L"WorldX,WorldY,WorldZ,TravelDistance,WorldAngleX,WorldAngleY,WorldAngleZ,ObjectAngleX,"
    L"ObjectAngleY,ObjectAngleZ";

// One string lets a row state a list in a single field and a failure show it whole. A list without
// items gives the empty string, which is what the rows expect once a list is closed.
std::wstring Joined(const XG_ClassArray<CZVKString>& items) {
  std::wstring joined;
  for (int i = 0; i < items.Count(); ++i) {
    if (i > 0) joined += L",";
    joined += items[i].AsWide();
  }
  return joined;
}

// What is fed: a character (typed, Ctrl held or not) or a key.
struct Input {
  // Selects the call that takes the code: kKey goes to OnKeyDown, the other two to OnCharBefore,
  // which is told about Ctrl by a flag.
  enum eKind { kChar, kCtrlChar, kKey } m_kind;
  unsigned m_code;
};
// The cast is needed where wchar_t is a signed type: braces refuse a narrowing conversion of a
// value that is not a constant.
constexpr Input Char(wchar_t c) { return {Input::kChar, static_cast<unsigned>(c)}; }
constexpr Input CtrlSpace() { return {Input::kCtrlChar, L' '}; }
constexpr Input Key(UINT vk) { return {Input::kKey, vk}; }

// The rows are filled by position, so a field inserted or moved here shifts the values that follow
// it in the table.
struct Row {
  const char* m_name;
  eWords m_words;
  const wchar_t* m_text;
  // Counts the characters before the caret: 9 in #Cube.Wor is the end of the text, 3 in #Cu+1 is
  // before the plus.
  int m_caret;
  // The list open before the input (opened at m_anchor, with m_selection).
  Completion::eList m_open;
  // Where the word being completed begins: 1 behind the hash of #Cu, 6 behind the dot of #Cube.
  // and -1 when no list is open.
  int m_anchor;
  // An index into the open list's items; -1 means that nothing is selected.
  int m_selection;
  Input m_input;
  // Expected.
  LRESULT m_answer;
  Completion::eList m_openAfter;
  // Comma-joined as Joined gives it. It is a string object, not a pointer, because the rows build
  // it by concatenation.
  std::wstring m_items;
  int m_selectionAfter;
  int m_anchorAfter;
  // For a typed character this includes the character, which the test inserts itself. For a key it
  // holds only what the completion changed: the Backspace row still reads #Sph, since deleting is
  // left to the edit.
  const wchar_t* m_textAfter;
  int m_caretAfter;
};

// These have to be constants, because the test uses them as case labels.
constexpr auto kNone = Completion::kNoList;
constexpr auto kObjects = Completion::kObjectList;
constexpr auto kParameters = Completion::kParameterList;
constexpr auto kTargets = Completion::kConstraintTargetList;

const std::wstring kCubeObjects = L"Cube,Box.01,Sphere";
// Strings in one file are constructed in the order of their definitions, so kBuiltIns has to stay
// above this line and both above kRows, which copies them.
const std::wstring kCubeParameters = L"Weight,Twist," + kBuiltIns;

// Accepting an item replaces the text from the anchor to the caret. In #Cu+1 with anchor 1 and
// caret 3, Cu gives way to Cube and a dot, +1 stays behind it, and the caret and the new anchor
// are both 6. In #Box.01.Wo the anchor is 8 and item 3 is WorldY, so six letters and the closing
// hash put the caret at 15.
const Row kRows[] = {
    {"hash in an empty text opens the objects", kCubeWorld, L"", 0, kNone, -1, -1, Char(L'#'), 0,
     kObjects, kCubeObjects, 0, 1, L"#", 1},
    {"second hash closes and opens nothing", kCubeWorld, L"#Cube", 5, kObjects, 1, 0, Char(L'#'),
     0, kNone, L"", -1, -1, L"#Cube#", 6},
    {"hash closing a reference opens nothing", kCubeWorld, L"#Cube.Weight", 12, kNone, -1, -1,
     Char(L'#'), 0, kNone, L"", -1, -1, L"#Cube.Weight#", 13},
    {"dot keeps the objects while a name begins with it", kCubeWorld, L"#Box", 4, kObjects, 1, 1,
     Char(L'.'), 0, kObjects, kCubeObjects, 1, 1, L"#Box.", 5},
    {"dot after the only Box opens the parameters", kBoxOnly, L"#Box", 4, kObjects, 1, 0,
     Char(L'.'), 0, kParameters, L"Weight," + kBuiltIns, 0, 5, L"#Box.", 5},
    {"typing selects the first item that begins with the word, without case", kCubeWorld, L"#s",
     2, kObjects, 1, 0, Char(L'p'), 0, kObjects, kCubeObjects, 2, 1, L"#sp", 3},
    {"no item begins with the word: no selection", kCubeWorld, L"#Cube.Q", 7, kParameters, 6, 0,
     Char(L'q'), 0, kParameters, kCubeParameters + L",ConstraintParameter", -1, 6, L"#Cube.Qq", 8},
    {"accepting an object adds a dot and opens its parameters", kCubeWorld, L"#Cu+1", 3, kObjects,
     1, 0, Key(VK_RETURN), 0, kParameters, kCubeParameters + L",ConstraintParameter", -1, 6,
     L"#Cube.+1", 6},
    {"an object without named targets gets no ConstraintParameter", kCubeWorld, L"#Sp", 3,
     kObjects, 1, 2, Key(VK_RETURN), 0, kParameters, kCubeParameters, -1, 8, L"#Sphere.", 8},
    {"accepting a parameter closes the reference", kCubeWorld, L"#Box.01.Wo", 10, kParameters, 8,
     3, Key(VK_RETURN), 0, kNone, L"", -1, -1, L"#Box.01.WorldY#", 15},
    {"accepting ConstraintParameter adds a dot and opens the targets", kCubeWorld, L"#Cube.", 6,
     kParameters, 6, 12, Key(VK_RETURN), 0, kTargets, L"Lamp,Table", -1, 26,
     L"#Cube.ConstraintParameter.", 26},
    {"accepting a target closes the reference", kCubeWorld, L"#Cube.ConstraintParameter.T", 27,
     kTargets, 26, 1, Key(VK_RETURN), 0, kNone, L"", -1, -1, L"#Cube.ConstraintParameter.Table#",
     32},
    {"a dot typed after ConstraintParameter opens the targets", kCubeWorld,
     L"#Cube.ConstraintParameter", 25, kParameters, 6, 12, Char(L'.'), 0, kTargets, L"Lamp,Table",
     0, 26, L"#Cube.ConstraintParameter.", 26},
    {"Enter without a selection keeps the list", kCubeWorld, L"#Cube.Q", 7, kParameters, 6, -1,
     Key(VK_RETURN), 0, kParameters, kCubeParameters + L",ConstraintParameter", -1, 6, L"#Cube.Q",
     7},
    {"Up on the first item stays", kCubeWorld, L"#", 1, kObjects, 1, 0, Key(VK_UP), 1, kObjects,
     kCubeObjects, 0, 1, L"#", 1},
    {"Up selects the previous item", kCubeWorld, L"#", 1, kObjects, 1, 2, Key(VK_UP), 1, kObjects,
     kCubeObjects, 1, 1, L"#", 1},
    {"Down on the last item stays", kCubeWorld, L"#", 1, kObjects, 1, 2, Key(VK_DOWN), 1, kObjects,
     kCubeObjects, 2, 1, L"#", 1},
    {"Down without a selection takes the first", kCubeWorld, L"#Q", 2, kObjects, 1, -1,
     Key(VK_DOWN), 1, kObjects, kCubeObjects, 0, 1, L"#Q", 2},
    {"Up and Down with no list open are the edit's", kCubeWorld, L"a", 1, kNone, -1, -1,
     Key(VK_DOWN), 0, kNone, L"", -1, -1, L"a", 1},
    {"Enter with no list open applies the text", kCubeWorld, L"t*2", 3, kNone, -1, -1,
     Key(VK_RETURN), 0, kNone, L"", -1, -1, L"t*2", 3},
    {"Ctrl+Space after #Cube.Wor selects WorldX", kCubeWorld, L"#Cube.Wor", 9, kNone, -1, -1,
     CtrlSpace(), 1, kParameters, kCubeParameters + L",ConstraintParameter", 2, 6, L"#Cube.Wor", 9},
    {"Ctrl+Space prefers an earlier item beginning with Wor", kWorkloadWorld, L"#Cube.Wor", 9,
     kNone, -1, -1, CtrlSpace(), 1, kParameters, L"Weight,Workload," + kBuiltIns, 1, 6,
     L"#Cube.Wor", 9},
    {"Ctrl+Space after a hash opens the objects", kCubeWorld, L"1+#Sp", 5, kNone, -1, -1,
     CtrlSpace(), 1, kObjects, kCubeObjects, 2, 3, L"1+#Sp", 5},
    {"Ctrl+Space after a target word opens the targets", kCubeWorld,
     L"#Cube.ConstraintParameter.ta", 28, kNone, -1, -1, CtrlSpace(), 1, kTargets, L"Lamp,Table",
     1, 26, L"#Cube.ConstraintParameter.ta", 28},
    {"Ctrl+Space outside a reference opens nothing", kCubeWorld, L"#Cube.Weight#*2", 15, kNone,
     -1, -1, CtrlSpace(), 1, kNone, L"", -1, -1, L"#Cube.Weight#*2", 15},
    {"Ctrl+Space while a list is open changes nothing", kCubeWorld, L"#C", 2, kObjects, 1, 0,
     CtrlSpace(), 1, kObjects, kCubeObjects, 0, 1, L"#C", 2},
    {"a plain space is typed", kCubeWorld, L"#C", 2, kObjects, 1, 0, Char(L' '), 0, kObjects,
     kCubeObjects, -1, 1, L"#C ", 3},
    {"few characters before the dot read nothing before the text", kCubeWorld, L"#a.", 3, kNone,
     -1, -1, CtrlSpace(), 1, kParameters, kCubeParameters, 0, 3, L"#a.", 3},
    {"few characters before a dot typed with the list open", kCubeWorld, L"#a.b", 4, kParameters,
     3, -1, Char(L'.'), 0, kParameters, kCubeParameters, 0, 3, L"#a.b.", 5},
    {"Left at the anchor closes", kCubeWorld, L"#", 1, kObjects, 1, 0, Key(VK_LEFT), 0, kNone, L"",
     -1, -1, L"#", 1},
    {"Right at the anchor closes", kCubeWorld, L"#C", 1, kObjects, 1, 0, Key(VK_RIGHT), 0, kNone,
     L"", -1, -1, L"#C", 1},
    {"Left after the anchor keeps the list", kCubeWorld, L"#C", 2, kObjects, 1, 0, Key(VK_LEFT), 0,
     kObjects, kCubeObjects, 0, 1, L"#C", 2},
    {"Backspace at the anchor closes", kCubeWorld, L"#", 1, kObjects, 1, 0, Key(VK_BACK), 0, kNone,
     L"", -1, -1, L"#", 1},
    {"Backspace after the anchor keeps the list in step", kCubeWorld, L"#Sph", 4, kObjects, 1, 0,
     Key(VK_BACK), 0, kObjects, kCubeObjects, 2, 1, L"#Sph", 4},
};

// Holds no state of its own: each row gets a new completion and a new table in the test body, so
// no row depends on the one before it.
class ExpressionCompletionTable : public ::testing::TestWithParam<Row> {};

// Brings the completion into the row's starting state, feeds the one input as the edit would, and
// then compares the whole state, so that a side effect on the list, the text or the caret shows up
// too.
TEST_P(ExpressionCompletionTable, FeedsOneInput) {
  const Row& row = GetParam();
  TableTargets targets;
  // Declared after the table because it keeps using it: locals are destroyed in reverse order, so
  // the table outlives the completion.
  Completion completion(&targets);
  FillWords(row.m_words, completion, targets);
  // Has to come before the list is opened. The opening calls take only an anchor, so the object
  // whose parameters or targets are wanted has to be read from the text before it.
  completion.SetText(row.m_text, row.m_caret);
  switch (row.m_open) {
    case kObjects:
      // Asserted, not expected: with the list still closed, the input would meet another state
      // than the row describes and the later checks would mislead.
      ASSERT_TRUE(completion.OpenObjectList(row.m_anchor));
      break;
    case kParameters:
      ASSERT_TRUE(completion.OpenParameterList(row.m_anchor));
      break;
    case kTargets:
      ASSERT_TRUE(completion.OpenConstraintTargetList(row.m_anchor));
      break;
    case kNone:
      break;
  }
  // Comes after the opening so that the input meets the row's selection and not one that opening
  // made.
  completion.SetSelection(row.m_selection);

  Completion::CReply reply;
  if (row.m_input.m_kind == Input::kKey) {
    reply = completion.OnKeyDown(row.m_input.m_code);
  } else {
    const auto ch = static_cast<wchar_t>(row.m_input.m_code);
    // Asked before the character reaches the text. Answer 0 lets the edit type it; with 1, as for
    // Ctrl+Space, the character is swallowed, so the text stays as it was and OnCharAfter is not
    // called.
    reply = completion.OnCharBefore(ch, row.m_input.m_kind == Input::kCtrlChar);
    if (reply.m_answer == 0) {
      // The edit types the character at the caret, then reports it.
      std::wstring text = completion.Text().AsWide();
      text.insert(static_cast<std::size_t>(completion.Caret()), 1, ch);
      // The new text and caret must be in place before OnCharAfter, which works on the text with
      // the character in it: a dot typed in #Box at 4 gives #Box. with the caret at 5.
      completion.SetText(text.c_str(), completion.Caret() + 1);
      completion.OnCharAfter(ch);
    }
  }

  EXPECT_EQ(reply.m_answer, row.m_answer);
  EXPECT_EQ(completion.OpenList(), row.m_openAfter);
  EXPECT_EQ(Joined(completion.Items()), row.m_items);
  EXPECT_EQ(completion.Selection(), row.m_selectionAfter);
  EXPECT_EQ(completion.Anchor(), row.m_anchorAfter);
  EXPECT_STREQ(completion.Text().AsWide(), row.m_textAfter);
  EXPECT_EQ(completion.Caret(), row.m_caretAfter);
  // Worked out from the input instead of being a field of the row: Enter asks for the text to be
  // applied only when no list was open. With an open list it accepts the selected item, or does
  // nothing when none is selected.
  EXPECT_EQ(reply.m_applyText, row.m_input.m_kind == Input::kKey &&
                                   row.m_input.m_code == VK_RETURN && row.m_open == kNone);
  // The completion reports a change only for text it rewrote itself, as when Enter accepts an
  // item. Typed characters are the edit's own change, so the reply stays false although the text
  // differs. The wstring makes this a comparison of contents, not of pointers.
  EXPECT_EQ(reply.m_textChanged, std::wstring(row.m_text) != row.m_textAfter &&
                                     row.m_input.m_kind == Input::kKey);
}

INSTANTIATE_TEST_SUITE_P(ExpressionCompletion, ExpressionCompletionTable,
                         ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique in the suite. Two rows whose names differ just in punctuation
                           // would therefore collide.
                           std::string name;
                           // The cast to unsigned char matters because isalnum is undefined for
                           // negative values, which a plain char can have.
                           for (const char* c = info.param.m_name; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// The Add calls answer whether the name was taken, so a repeat, an empty name and a null pointer
// all give false and leave the list as it is.
TEST(ExpressionCompletion, WordListsKeepTheFirstOfNamesEqualWithoutCase) {
  Completion completion;
  EXPECT_TRUE(completion.AddObjectName(L"Cube"));
  EXPECT_FALSE(completion.AddObjectName(L"CUBE"));
  EXPECT_FALSE(completion.AddObjectName(L""));
  EXPECT_FALSE(completion.AddObjectName(nullptr));
  EXPECT_TRUE(completion.AddParameterName(L"Travel Speed"));
  // Blanks are removed before names are compared: Travel Speed is stored as TravelSpeed, which
  // makes this a repeat, and a name of blanks alone becomes empty.
  EXPECT_FALSE(completion.AddParameterName(L"travelspeed"));
  EXPECT_FALSE(completion.AddParameterName(L"  "));
  EXPECT_EQ(Joined(completion.ObjectNames()), L"Cube");
  EXPECT_EQ(Joined(completion.ParameterNames()), L"TravelSpeed");

  completion.AddObjectWithTargets(L"Cube", IdOf(7));
  GUID id{};
  ASSERT_TRUE(completion.FindObjectWithTargets(L"cUBE", id));
  EXPECT_EQ(id.Data1, 7u);
  // Set to a value of its own first, so that a miss which cleared or overwrote the id would be
  // noticed.
  id = IdOf(9);
  EXPECT_FALSE(completion.FindObjectWithTargets(L"Box", id));
  EXPECT_EQ(id.Data1, 9u) << "a miss leaves the id untouched";
}

TEST(ExpressionCompletion, ManyNamesKeepTheirOrderAndTheirFirstSpelling) {
  Completion completion;
  // The second round adds the same names after ClearWordLists. It fails if clearing leaves behind
  // any record of the names already taken.
  for (int round = 0; round < 2; ++round) {
    completion.ClearWordLists();
    for (int i = 0; i < 3000; ++i) {
      const std::wstring name = L"Object" + std::to_wstring(i % 1000);
      std::wstring spelled = name;
      // From 1000 on, each name returns in capitals: 1005 gives OBJECT5, which must be refused as
      // a repeat of Object5.
      if (i >= 1000) for (wchar_t& c : spelled) c = static_cast<wchar_t>(std::towupper(c));
      EXPECT_EQ(i < 1000, completion.AddObjectName(spelled.c_str())) << i;
    }
    // Asserted because the loop below indexes the list up to 970 and would run past the end of a
    // shorter one.
    ASSERT_EQ(1000, completion.ObjectNames().Count()) << "round " << round;
    for (int i = 0; i < 1000; i += 97) {
      EXPECT_EQ(L"Object" + std::to_wstring(i), completion.ObjectNames()[i].AsWide());
    }
  }
}

TEST(ExpressionCompletion, ListsWithoutWordsDoNotOpen) {
  TableTargets targets;
  Completion completion(&targets);
  completion.SetText(L"#", 1);
  completion.OnCharAfter(L'#');
  EXPECT_FALSE(completion.IsOpen()) << "no animated object: no object list";

  completion.AddObjectName(L"Cube");
  completion.AddObjectWithTargets(L"Cube", IdOf(1));
  // The id is known and has one target, but without a name, so there is nothing to offer.
  targets.m_targets[1] = {L""};
  ASSERT_TRUE(completion.OpenObjectList(1));
  EXPECT_FALSE(completion.OpenParameterList(6)) << "no parameter word";
  EXPECT_TRUE(completion.IsOpen()) << "a list that cannot open leaves the open one";

  completion.SetText(L"#Cube.ConstraintParameter.", 26);
  EXPECT_FALSE(completion.OpenConstraintTargetList(26)) << "only unnamed targets";
  // Unlike the parameter list that failed to open above, a target list that fails to open still
  // closes the object list, and the anchor goes back to -1.
  EXPECT_FALSE(completion.IsOpen()) << "the other lists are closed in any case";
  EXPECT_EQ(completion.Anchor(), -1);
}

TEST(ExpressionCompletion, ListGenerationCountsOpeningsAndClosings) {
  Completion completion;
  completion.AddObjectName(L"Cube");
  // Only the difference from here is checked, so the value the counter starts from does not
  // matter.
  const unsigned start = completion.ListGeneration();
  completion.SetText(L"#", 1);
  ASSERT_TRUE(completion.OpenObjectList(1));
  // Opening over an open list counts twice, once for closing the old one and once for opening the
  // new one. With the first opening and one effective Close, that makes 1 + 2 + 1 = 4.
  ASSERT_TRUE(completion.OpenObjectList(1));
  completion.Close();
  completion.Close();
  EXPECT_EQ(completion.ListGeneration() - start, 4u)
      << "open, close and open again, close; closing a closed list counts nothing";
}

}  // namespace
