// An entity's expressions over the fixture's "animation" element: records read
// from stored XML, getters and setters, equality and copies, deletion, the
// modification notices, evaluation and checking, and the error texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "base/LocalizedStrings.h"
#include "keyframes/CMarloExpression.h"
#include "keyframes/CMarloExpressions.h"

namespace {

using Marlo2SDK::IMarloExpression;
using Marlo2SDK::IMarloExpressions;
using marlo_testing::AnimationXmlBinding;
using marlo_testing::TextHolds;

using marlo_testing::Uuid;

// The XML in the tests spells the first two ids out as text after "uuid:", so a change here needs
// the same change there. The third is in no loaded XML: lookups of it must miss until a test adds
// it.
const GUID kParamA = Uuid(L"11111111-2222-3333-4444-555555555555");
const GUID kParamB = Uuid(L"66666666-7777-8888-9999-AAAAAAAAAAAA");
const GUID kParamC = Uuid(L"ABCDEF01-0000-0000-0000-000000000003");
const GUID kEntity = Uuid(L"0E0E0E0E-1111-2222-3333-444444444444");

// An animation element with an empty "expressions" element, and the list over
// it as the entity wrapper would hold it (owned by the top binding).
class ExpressionsTest : public ::testing::Test {
 protected:
  ExpressionsTest() {
    top.Animation().NodeAtPath(L"expressions", true);
    Bind();
  }

  // Replaces the animation element and builds the list over it again.
  void Load(const wchar_t* xml) {
    // The record under this key goes first, so that Bind can put the new list in its place.
    // Expressions fetched before a Load belong to the earlier list and must be fetched again.
    top.RemoveChildRecord(CQvVukVariant(L"expressions"), 0);
    top.Load(xml);
    Bind();
  }
  void Bind() {
    list = new CMarloExpressions(&top);
    top.AddChildRecord(CQvVukVariant(L"expressions"), list, 0);
  }
  CZVKString ExpressionsText() { return top.Node(L"expressions")->WriteToString(false); }

  // Ids in enumeration order. The position of the walk is kept in the list, hence the reset before
  // it and, after it, a list that stands at its end.
  std::vector<GUID> Enumerated() {
    std::vector<GUID> ids;
    list->ResetExpressionEnumerator();
    while (IMarloExpression* expression = list->NextExpression())
      ids.push_back(static_cast<CMarloExpression*>(expression)->ParameterId());
    return ids;
  }

  AnimationXmlBinding top;
  CMarloExpressions* list = nullptr;  // owned by top
};

TEST_F(ExpressionsTest, RecordsAreTheElementsWithAParameterId) {
  // Of the three elements the middle one has no param_id: it is neither counted nor enumerated,
  // and the other two keep the order of the file.
  Load(
      L"<animation><expressions>"
      L"<expression param_id=\"uuid:11111111-2222-3333-4444-555555555555\" "
      L"equation=\"string:t*2\"/>"
      L"<expression equation=\"string:t\"/>"
      L"<expression param_id=\"uuid:66666666-7777-8888-9999-AAAAAAAAAAAA\"/>"
      L"</expressions></animation>");
  EXPECT_EQ(2, list->ExpressionCount());
  EXPECT_EQ((std::vector<GUID>{kParamA, kParamB}), Enumerated());
  EXPECT_EQ(nullptr, list->NextExpression());
  EXPECT_EQ(nullptr, list->Expression(kParamC));
  ASSERT_NE(nullptr, list->Expression(kParamA));
  EXPECT_EQ(list->Expression(kParamA), list->Expression(kParamA));
  EXPECT_STREQ(L"t*2", list->Expression(kParamA)->Equation().Array());
  EXPECT_EQ(0, top.Notices());
}

TEST_F(ExpressionsTest, GettersReadStoredValuesAndDefaults) {
  // An attribute that is missing gives the default: empty equation, weight 100, usage 1, space 1.
  // Only 1 and 2 are known modes, so usage 3 reads 0 and not the default. A fractional weight is
  // cut towards zero, -7.9 to -7, and 1e300 stops at INT_MAX.
  const struct {
    const wchar_t* attributes;
    const wchar_t* equation;
    int weight;
    int usage;
    int space;
  } kCases[] = {
      {L"", L"", 100, 1, 1},
      {L"equation=\"string:sin(t)\" weight=\"int:-5\"", L"sin(t)", -5, 1, 1},
      {L"usage=\"int:2\" space=\"int:2\"", L"", 100, 2, 2},
      {L"usage=\"int:1\" space=\"int:1\"", L"", 100, 1, 1},
      // Unknown modes read 0, so that the motion solver leaves them out.
      {L"usage=\"int:3\" space=\"int:0\"", L"", 100, 0, 0},
      {L"usage=\"int:-1\" space=\"int:3\"", L"", 100, 0, 0},
      // Names ignore case; untyped text is read as what it says.
      {L"EQUATION=\"t+1\" Weight=\"7\" USAGE=\"2\"", L"t+1", 7, 2, 1},
      // Weights stored as numbers outside the int range saturate.
      {L"weight=\"double:1e300\"", L"", INT_MAX, 1, 1},
      {L"weight=\"double:-7.9\"", L"", -7, 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.attributes).MakeNarrow());
    const CZVKString xml = CZVKString(
                               L"<animation><expressions><expression "
                               L"param_id=\"uuid:11111111-2222-3333-4444-555555555555\" ") +
                           c.attributes + L"/></expressions></animation>";
    Load(xml.AsWide());
    IMarloExpression* expression = list->Expression(kParamA);
    ASSERT_NE(nullptr, expression);
    EXPECT_STREQ(c.equation, expression->Equation().Array());
    EXPECT_EQ(c.weight, expression->Weight());
    EXPECT_EQ(c.usage, expression->Usage());
    EXPECT_EQ(c.space, expression->Space());
  }
}

TEST_F(ExpressionsTest, AddAndSettersWriteTheElement) {
  IMarloExpression* expression = list->AddExpression(kParamA);
  ASSERT_NE(nullptr, expression);
  EXPECT_EQ(1, top.Notices());
  EXPECT_STREQ(
      L"<expressions><expression param_id=\"uuid:11111111-2222-3333-4444-555555555555\"/>"
      L"</expressions>",
      ExpressionsText().AsWide());
  // Until set, the new element reads the defaults.
  EXPECT_EQ(100, expression->Weight());
  EXPECT_EQ(1, expression->Usage());
  EXPECT_EQ(1, expression->Space());

  expression->SetEquation(L"t*2");
  expression->SetWeight(-5);
  expression->SetUsage(2);
  expression->SetSpace(2);
  // One notice from the add and one from each of the four setters.
  EXPECT_EQ(5, top.Notices());
  // New attributes go in front of the older ones, so the text lists them in reverse order of
  // setting: param_id, written first, stands last. The whole text is compared, so a change of that
  // order fails here.
  EXPECT_STREQ(
      L"<expressions><expression space=\"int:2\" usage=\"int:2\" weight=\"int:-5\" "
      L"equation=\"string:t*2\" param_id=\"uuid:11111111-2222-3333-4444-555555555555\"/>"
      L"</expressions>",
      ExpressionsText().AsWide());

  // A value is written over in place.
  expression->SetUsage(1);
  EXPECT_EQ(1, expression->Usage());
  // Usage still stands between space and weight. Had it been removed and added again it would now
  // come first.
  EXPECT_TRUE(TextHolds(ExpressionsText(), L"space=\"int:2\" usage=\"int:1\" weight"));

  // The same parameter again is the same expression, with no new element.
  EXPECT_EQ(expression, list->AddExpression(kParamA));
  EXPECT_EQ(1, list->ExpressionCount());
  EXPECT_EQ(1, top.Node(L"expressions")->ChildCount());
}

TEST_F(ExpressionsTest, UnknownUsageAndSpaceChangeNothing) {
  IMarloExpression* expression = list->AddExpression(kParamA);
  ASSERT_NE(nullptr, expression);
  // Both modes start at 2, not at the default 1, so a setter that fell back to the default on a
  // bad value would show in the text.
  expression->SetUsage(2);
  expression->SetSpace(2);
  const CZVKString before = ExpressionsText();
  const int notices = top.Notices();
  const struct {
    bool usage;
    int value;
  } kCases[] = {{true, 0}, {true, 3}, {true, -1}, {false, 0}, {false, 3}, {false, INT_MIN}};
  for (const auto& c : kCases) {
    if (c.usage) {
      expression->SetUsage(c.value);
    } else {
      expression->SetSpace(c.value);
    }
    EXPECT_STREQ(before.AsWide(), ExpressionsText().AsWide()) << c.usage << " " << c.value;
  }
  EXPECT_EQ(notices, top.Notices());
}

TEST_F(ExpressionsTest, WithoutAnExpressionsElementNothingIsWritten) {
  // The missing parent is not made on demand: adding fails with null, and the text compared at the
  // end would show an element created on the way.
  Load(L"<animation><keyframes/></animation>");
  EXPECT_EQ(nullptr, list->AddExpression(kParamA));
  EXPECT_EQ(0, list->ExpressionCount());
  EXPECT_FALSE(list->DeleteExpression(kParamA));
  EXPECT_STREQ(L"<animation><keyframes/></animation>", top.Text().AsWide());
}

TEST_F(ExpressionsTest, DeleteGivesANoticeOnlyWhenItDeletes) {
  Load(
      L"<animation><expressions>"
      L"<expression param_id=\"uuid:11111111-2222-3333-4444-555555555555\" "
      L"equation=\"string:first\"/>"
      L"<expression param_id=\"uuid:66666666-7777-8888-9999-AAAAAAAAAAAA\"/>"
      L"<expression param_id=\"uuid:11111111-2222-3333-4444-555555555555\" "
      L"equation=\"string:second\"/>"
      L"</expressions></animation>");
  // Both elements of parameter A count, but a lookup by id gives the first in the order of the
  // file.
  ASSERT_EQ(3, list->ExpressionCount());
  EXPECT_STREQ(L"first", list->Expression(kParamA)->Equation().Array());

  EXPECT_FALSE(list->DeleteExpression(kParamC));
  EXPECT_EQ(0, top.Notices());

  // A file holding two elements of one parameter loses the first; the
  // second is found from then on.
  EXPECT_TRUE(list->DeleteExpression(kParamA));
  EXPECT_EQ(1, top.Notices());
  EXPECT_EQ(2, list->ExpressionCount());
  EXPECT_EQ((std::vector<GUID>{kParamB, kParamA}), Enumerated());
  EXPECT_STREQ(L"second", list->Expression(kParamA)->Equation().Array());

  EXPECT_TRUE(list->DeleteExpression(kParamA));
  EXPECT_FALSE(list->DeleteExpression(kParamA));
  // Four delete calls were made and two of them deleted, which gives two notices.
  EXPECT_EQ(2, top.Notices());
  EXPECT_EQ(nullptr, list->Expression(kParamA));
  EXPECT_EQ(1, top.Node(L"expressions")->ChildCount());
}

// The first notice of a change may put a working copy of the XML in place;
// every change must land in it.
TEST_F(ExpressionsTest, ChangesLandInTheWorkingCopyMadeOnTheirNotice) {
  const struct {
    const char* what;
    void (*change)(CMarloExpressions&);
    bool (*holds)(const CZVKString&);
  } kCases[] = {
      {"equation", [](CMarloExpressions& l) { l.Expression(kParamA)->SetEquation(L"t^2"); },
       [](const CZVKString& text) { return bool(TextHolds(text, L"equation=\"string:t^2\"")); }},
      {"weight", [](CMarloExpressions& l) { l.Expression(kParamA)->SetWeight(42); },
       [](const CZVKString& text) { return bool(TextHolds(text, L"weight=\"int:42\"")); }},
      {"usage", [](CMarloExpressions& l) { l.Expression(kParamA)->SetUsage(2); },
       [](const CZVKString& text) { return bool(TextHolds(text, L"usage=\"int:2\"")); }},
      {"space", [](CMarloExpressions& l) { l.Expression(kParamA)->SetSpace(2); },
       [](const CZVKString& text) { return bool(TextHolds(text, L"space=\"int:2\"")); }},
      {"add", [](CMarloExpressions& l) { l.AddExpression(kParamC); },
       [](const CZVKString& text) { return bool(TextHolds(text, L"ABCDEF01-0000")); }},
      {"delete", [](CMarloExpressions& l) { l.DeleteExpression(kParamB); },
       [](const CZVKString& text) { return !bool(TextHolds(text, L"66666666-7777")); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Load(
        L"<animation><expressions>"
        L"<expression param_id=\"uuid:11111111-2222-3333-4444-555555555555\" "
        L"equation=\"string:t\"/>"
        L"<expression param_id=\"uuid:66666666-7777-8888-9999-AAAAAAAAAAAA\"/>"
        L"</expressions></animation>");
    // Every node is looked up and cached before the notice.
    ASSERT_STREQ(L"t", list->Expression(kParamA)->Equation().Array());
    // The weight is not used; the call only has B's element looked up, so that the delete starts
    // from a cached node too.
    list->Expression(kParamB)->Weight();
    // From here the next notice swaps the XML for a copy, in the middle of the change. A setter
    // that wrote through the node it had found before the notice would write to the old XML, and
    // the value would be missing from the text read below.
    top.CopyOnNextNotice();
    c.change(*list);
    // No longer pending means that the change did give its notice. Without this check a change
    // that gave none would be written to the only XML there is and pass.
    EXPECT_FALSE(top.CopyPending());
    EXPECT_TRUE(c.holds(top.Text())) << top.Text().MakeNarrow();
  }
}

// Two lists, each over its own animation element and top binding, for comparing and copying
// between them. The same id can be in both lists without clashing.
class ExpressionListsTest : public ::testing::Test {
 protected:
  ExpressionListsTest() {
    for (AnimationXmlBinding* binding : {&topA, &topB}) {
      binding->Animation().NodeAtPath(L"expressions", true);
    }
    a = new CMarloExpressions(&topA);
    topA.AddChildRecord(CQvVukVariant(L"expressions"), a, 0);
    b = new CMarloExpressions(&topB);
    topB.AddChildRecord(CQvVukVariant(L"expressions"), b, 0);
  }
  static IMarloExpression& Add(CMarloExpressions& list, const GUID& id, const wchar_t* equation,
                               int weight = 100) {
    // An id the list already holds gives back its expression, so this overwrites equation and
    // weight instead of adding a duplicate.
    IMarloExpression* expression = list.AddExpression(id);
    EXPECT_NE(nullptr, expression);
    expression->SetEquation(equation);
    expression->SetWeight(weight);
    return *expression;
  }

  AnimationXmlBinding topA;
  AnimationXmlBinding topB;
  CMarloExpressions* a = nullptr;  // owned by topA
  CMarloExpressions* b = nullptr;  // owned by topB
};

TEST_F(ExpressionListsTest, ExpressionsCompareByParameterAndEquationOnly) {
  IMarloExpression& x = Add(*a, kParamA, L"t*2", 100);
  const struct {
    const GUID* id;
    const wchar_t* equation;
    bool equal;
  } kCases[] = {
      {&kParamA, L"t*2", true},   // the weight differs
      {&kParamA, L"T*2", false},  // case counts
      {&kParamA, L"t*2 ", false},
      {&kParamB, L"t*2", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.equation).MakeNarrow());
    IMarloExpression& y = Add(*b, *c.id, c.equation, 50);
    EXPECT_EQ(c.equal, x == y);
    EXPECT_EQ(!c.equal, x != y);
    b->DeleteExpression(*c.id);
  }
  EXPECT_TRUE(x == x);
}

TEST_F(ExpressionListsTest, ExpressionCopyTakesTheEquationOnly) {
  IMarloExpression& from = Add(*a, kParamA, L"sin(t)", 30);
  from.SetUsage(2);
  IMarloExpression& to = Add(*b, kParamA, L"t", 70);
  EXPECT_TRUE(to.CopyFrom(from));
  EXPECT_STREQ(L"sin(t)", to.Equation().Array());
  EXPECT_EQ(70, to.Weight());
  EXPECT_EQ(1, to.Usage());
  EXPECT_TRUE(to.CopyFrom(to));
}

TEST_F(ExpressionListsTest, ListsCompareAndMerge) {
  Add(*a, kParamA, L"t");
  Add(*a, kParamB, L"2*t", 10);
  Add(*b, kParamB, L"2*t", 90);
  EXPECT_FALSE(*a == *b);  // counts differ
  Add(*b, kParamC, L"t");
  EXPECT_FALSE(*a == *b);  // b has C where a has A
  EXPECT_TRUE(*a != *b);
  EXPECT_TRUE(*a == *a);

  // B is overwritten, A added and C kept; weights stay.
  EXPECT_TRUE(b->CopyFrom(*a));
  // b held B and C and gains A. B had the same equation on both sides, so its weight of 90 staying
  // beside the source's 10 is what shows that weights are not merged.
  EXPECT_EQ(3, b->ExpressionCount());
  EXPECT_STREQ(L"t", b->Expression(kParamA)->Equation().Array());
  EXPECT_EQ(90, b->Expression(kParamB)->Weight());
  EXPECT_STREQ(L"t", b->Expression(kParamC)->Equation().Array());

  b->DeleteExpression(kParamC);
  // a was given A before B and b the other way round, and B's weights differ, 10 and 90; the lists
  // are equal all the same.
  EXPECT_TRUE(*a == *b);
  EXPECT_TRUE(*b == *a);
  // t+0 gives the same values as t, but equations are compared as text.
  b->Expression(kParamA)->SetEquation(L"t+0");
  EXPECT_FALSE(*a == *b);
}

TEST(ExpressionsOwner, TheEntityIdIsTheKeyOfTheTopBinding) {
  // An entity wrapper is keyed by the entity's id.
  class EntityBinding : public AnimationXmlBinding {
   public:
    // The list finds its entity through the key of the binding at the top, so overriding the key
    // is enough to stand for an entity wrapper.
    CQvVukVariant Key(int) const override { return CQvVukVariant(kEntity); }
  };
  EntityBinding entity;
  entity.Animation().NodeAtPath(L"expressions", true);
  auto* list = new CMarloExpressions(&entity);
  entity.AddChildRecord(CQvVukVariant(L"expressions"), list, 0);
  EXPECT_EQ(kEntity, list->OwnerEntityId());
  auto* expression = static_cast<CMarloExpression*>(list->AddExpression(kParamA));
  ASSERT_NE(nullptr, expression);
  EXPECT_EQ(kEntity, expression->OwnerEntityId());

  // A top binding keyed by anything else, or none at all, gives the nil id.
  AnimationXmlBinding plain;
  // These two lists are locals and not child records, so no binding owns them. The first only
  // points at the plain binding, which is declared before it and therefore outlives it.
  CMarloExpressions underPlain(&plain);
  CMarloExpressions alone(nullptr);
  EXPECT_EQ(GUID{}, underPlain.OwnerEntityId());
  EXPECT_EQ(GUID{}, alone.OwnerEntityId());
}

TEST_F(ExpressionsTest, EvaluateEquation) {
  // Powers group from the left: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512. 1/(t-2) at t = 2 gives 1e7
  // and code 0, not the division code 5. 10^400 is beyond the range of a double and gives 29. The
  // unclosed bracket comes back as plain 4 here, and as 11 from CheckEquation.
  const struct {
    const wchar_t* text;
    double tick;
    int code;
    double value;  // when the code is 0
  } kCases[] = {
      {L"t*2", 3.0, 0, 6.0},     {L"", 3.0, 9, 0.0},
      {L"log(t)", 0.0, 6, 0.0},  {L"10^400", 1.0, 29, 0.0},
      {L"1/(t-2)", 2.0, 0, 1e7},  // evaluated leniently
      {L"(t", 1.0, 4, 0.0},       // does not parse, so is not evaluated
      {L"2^3^2", 0.0, 0, 64.0},  {L"pi*t", 0.5, 0, 3.141592653589793 / 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.text).MakeNarrow());
    double value = -1.0;
    EXPECT_EQ(c.code, list->EvaluateEquation(c.text, c.tick, value));
    if (c.code == 0) {
      // The tolerance grows with the expected value: 1e-9 up to a size of 1, and 0.01 for 1e7.
      EXPECT_NEAR(c.value, value, 1e-9 * std::max(1.0, std::fabs(c.value)));
    }
    // After 29 the value holds the result that is not finite.
    if (c.code == 29) {
      EXPECT_FALSE(std::isfinite(value));
    }
  }
}

TEST_F(ExpressionsTest, EvaluateWritesTheValueOnlyOnSuccess) {
  IMarloExpression* expression = list->AddExpression(kParamA);
  ASSERT_NE(nullptr, expression);
  // One expression goes through all the failures and then succeeds, so a new equation must take
  // effect at the next Evaluate and an earlier error must not stick.
  const struct {
    const wchar_t* equation;
    double tick;
    int code;
  } kFailures[] = {{L"", 1.0, 9}, {L"log(t)", 0.0, 6}, {L"10^400", 1.0, 29}, {L"t+", 1.0, 4}};
  for (const auto& c : kFailures) {
    SCOPED_TRACE(CZVKString(c.equation).MakeNarrow());
    expression->SetEquation(c.equation);
    // A string cannot be mistaken for a result, which would be a number. EvaluateEquation differs
    // here: on 29 it does leave the result that is not finite in its output.
    CQvVukVariant value(L"untouched");
    EXPECT_EQ(c.code, expression->Evaluate(c.tick, value));
    EXPECT_EQ(CQvVukVariant(L"untouched"), value);
  }
  expression->SetEquation(L"t*2");
  CQvVukVariant value(L"untouched");
  EXPECT_EQ(0, expression->Evaluate(3.0, value));
  EXPECT_EQ(CQvVukVariant(6.0), value);
}

TEST_F(ExpressionsTest, AnEquationEvaluatedAgainIsNotParsedAgain) {
  IMarloExpression* expression = list->AddExpression(kParamA);
  ASSERT_NE(nullptr, expression);
  // A text no other case uses, so the count is this case's own.
  const wchar_t kEquation[] = L"2*sin(t/10)+t^2-3.0625";
  expression->SetEquation(kEquation);
  // Taken after SetEquation: the one parse expected at the end must come from the check, so the
  // setter must not have parsed the text already.
  const std::size_t parses = ParsedEquationCache().ParseCount();
  EXPECT_EQ(0, list->CheckEquation(kEquation, nullptr));
  for (int tick = 0; tick < 100; ++tick) {
    double value = 0.0;
    EXPECT_EQ(0, list->EvaluateEquation(kEquation, tick, value));
    EXPECT_DOUBLE_EQ(2 * std::sin(tick / 10.0) + std::pow(tick, 2.0) - 3.0625, value);
    CQvVukVariant stored;
    EXPECT_EQ(0, expression->Evaluate(tick, stored));
    EXPECT_EQ(CQvVukVariant(value), stored);
  }
  // One check and two hundred evaluations, half by text and half through the expression, share a
  // single parse.
  EXPECT_EQ(parses + 1, ParsedEquationCache().ParseCount());
}

TEST_F(ExpressionsTest, CheckEquationParsesWithoutEvaluating) {
  // The empty text passes the check, though evaluating it gives 9, and log(0) passes since only
  // evaluation can find it out of range. Positions count from 0: in "t)" the bracket is at 1,
  // while "(t" and "t+" fail at 2, just past the last character.
  const struct {
    const wchar_t* text;
    int code;
    int position;  // -1: left as it was
  } kCases[] = {
      {L"", 0, -1},   {L"t*2", 0, -1}, {L"log(0)", 0, -1}, {L"(t", 11, 2},
      {L"t)", 10, 1}, {L"2$", 2, 1},   {L"t+", 12, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.text).MakeNarrow());
    int position = -1;
    EXPECT_EQ(c.code, list->CheckEquation(c.text, &position));
    EXPECT_EQ(c.position, position);
    EXPECT_EQ(c.code, list->CheckEquation(c.text, nullptr));
  }
}

TEST(ExpressionStatusMaps, EvaluatorStatusesToErrorCodes) {
  // One status means different codes by the stage it comes from: 1 is 4 from evaluation and 1 from
  // parsing, 5 is 29 and 11. Statuses 7 and -1 lie outside the mapped ones and must read 29 in
  // both.
  const struct {
    int status;
    int evalCode;
    int parseCode;
  } kCases[] = {
      {0, 0, 0},   {1, 4, 1},   {2, 5, 2},   {3, 6, 3},    {4, 7, 10},
      {5, 29, 11}, {6, 29, 12}, {7, 29, 29}, {-1, 29, 29},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.evalCode, ExpressionEvalStatusToError(c.status)) << c.status;
    EXPECT_EQ(c.parseCode, ExpressionParseStatusToError(c.status)) << c.status;
  }
}

TEST_F(ExpressionsTest, ErrorTextsAreFoundByTheTextIdOfTheCode) {
  IMarloExpression* expression = list->AddExpression(kParamA);
  ASSERT_NE(nullptr, expression);
  // The ids do not simply follow the codes. Codes 0 to 8 are 2600 plus the code, but 2609 belongs
  // to code 29, so 9 has 2610; codes 15 to 17 have 2627 to 2629, after which 18 goes on at 2616,
  // and 28 has 2621.
  const struct {
    int code;
    int textId;
  } kCases[] = {
      {0, 2600},
      {1, 2601},
      {2, 2602},
      {3, 2603},
      {4, 2604},
      {5, 2605},
      {6, 2606},
      {7, 2607},
      {8, 2608},
      {9, 2610},
      {10, 2611},
      {11, 2612},
      {12, 2613},
      {13, 2614},
      {14, 2615},
      {15, 2627},
      {16, 2628},
      {17, 2629},
      {18, 2616},
      {19, 2617},
      {20, 2618},
      {21, 2619},
      {22, 2620},
      {23, 2622},
      {24, 2623},
      {25, 2624},
      {26, 2625},
      {27, 2626},
      {28, 2621},
      {29, 2609},
      // Codes outside the table read as a result that is not a finite number.
      {30, 2609},
      {-1, 2609},
      {INT_MAX, 2609},
      {INT_MIN, 2609},
  };
  std::vector<std::wstring> texts;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    const CZVKString wanted = LocalizedStrings().LookupString(c.textId);
    // A missing text has to stop the test here: both sides of the comparisons below would be
    // missing alike, and they would pass.
    ASSERT_GT(wanted.Length(), 0) << "no text " << c.textId;
    ASSERT_FALSE(TextHolds(wanted, L"???")) << "no text " << c.textId;
    EXPECT_STREQ(wanted.AsWide(), list->ErrorText(c.code).Array());
    EXPECT_STREQ(wanted.AsWide(), expression->ErrorText(c.code).Array());
    // The codes outside the table share the text of 29, so they are kept out of the check for
    // duplicates.
    if (c.code >= 0 && c.code < 30) texts.push_back(wanted.AsWide());
  }
  // Every code has a text of its own, so a code that read another code's id
  // would show above.
  ASSERT_EQ(30u, texts.size());
  std::sort(texts.begin(), texts.end());
  // adjacent_find sees only neighbours, so it needs the sort before it to find two equal texts.
  EXPECT_EQ(texts.end(), std::adjacent_find(texts.begin(), texts.end()));
  // And the ids lead to the texts that say what went wrong.
  EXPECT_STREQ(L"No error", list->ErrorText(0).Array());
  EXPECT_STREQ(L"The expression is empty.", list->ErrorText(9).Array());
  EXPECT_STREQ(L"Division by zero.", list->ErrorText(5).Array());
  EXPECT_STREQ(L"The result is not a finite number.", list->ErrorText(29).Array());
  EXPECT_STREQ(L"No constraint of the object has a target of that name.",
               list->ErrorText(17).Array());
}

}  // namespace
