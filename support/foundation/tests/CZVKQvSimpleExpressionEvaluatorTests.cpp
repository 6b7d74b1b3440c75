/*
 * Exercises an evaluator that parses a formula in one variable when constructed and then computes
 * it for any number of values. ParseStatus tells how the parse went, Evaluate returns success and
 * passes out the value, and EvalStatus gives the reason for the latest outcome. Tables of texts
 * pin down the grammar, the values and the failures in strict and lenient mode. The later tests
 * give the constructor a shared cache or a reused scratch and require the same answers as from a
 * fresh evaluator, compared through Answers.
 */
#include "CZVKQvSimpleExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CommaDecimalLocaleTest.h"

namespace {

using Evaluator = CZVKQvSimpleExpressionEvaluator;

const double kPi = 3.141592653589793;

// Makes a trace label. The plain cast is enough because the texts used here are ASCII, and the
// quotes keep empty and blank texts visible. The text must not be null.
std::string Narrow(const wchar_t* text) {
  std::string narrow;
  for (const wchar_t* c = text; *c != L'\0'; ++c) narrow += static_cast<char>(*c);
  return "\"" + narrow + "\"";
}

struct ParseCase {
  const wchar_t* text;
  int status;
  int position;  // checked only when the status is not 0
};

TEST(CZVKQvSimpleExpressionEvaluatorTest, ParseStatusAndErrorPosition) {
  // Positions are zero-based and count blanks, so the second t of "t t" is at 2. An error at the
  // end of the text reports its length, as 2 for "(t". A leading plus is accepted before a number
  // but not before the variable. A number too large for a double is refused where it starts, so
  // "t+1e400" fails at 2.
  const ParseCase cases[] = {
      {L"2^3^2", Evaluator::kParsed, 0},
      {L" ( t + 1 ) * 2 ", Evaluator::kParsed, 0},
      {L"+5", Evaluator::kParsed, 0},
      {L"-sin(t)", Evaluator::kParsed, 0},
      {L"--t", Evaluator::kParsed, 0},
      {L"+t", Evaluator::kUnexpectedCharacter, 0},
      {L"t t", Evaluator::kUnexpectedCharacter, 2},
      {L"2t", Evaluator::kUnexpectedCharacter, 1},
      // A function name needs its "(" right after it, in lower case.
      {L"sin (t)", Evaluator::kUnexpectedCharacter, 0},
      {L"Sin(t)", Evaluator::kUnexpectedCharacter, 0},
      {L"t*sin", Evaluator::kUnexpectedCharacter, 2},
      {L"()", Evaluator::kUnexpectedCharacter, 1},
      {L"1.5.2", Evaluator::kUnexpectedCharacter, 3},
      {L"1,5", Evaluator::kUnexpectedCharacter, 1},
      {L"t+1e400", Evaluator::kUnexpectedCharacter, 2},
      {L"inf", Evaluator::kUnexpectedCharacter, 0},
      {L"t)", Evaluator::kCloseWithoutOpen, 1},
      {L"(t))", Evaluator::kCloseWithoutOpen, 3},
      {L"(t", Evaluator::kOpenAtEnd, 2},
      {L"sqrt(t", Evaluator::kOpenAtEnd, 6},
      {L"t+", Evaluator::kOperandDue, 2},
      {L"-", Evaluator::kOperandDue, 1},
      {L"", Evaluator::kOperandDue, 0},
      {L"   ", Evaluator::kOperandDue, 3},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    Evaluator evaluator(L"t", c.text, false);
    EXPECT_EQ(evaluator.ParseStatus(), c.status);
    int position = -1;
    EXPECT_EQ(evaluator.ParseSucceeded(&position), c.status == Evaluator::kParsed);
    // The position is optional: a null pointer is accepted and the answer stays the same.
    EXPECT_EQ(evaluator.ParseSucceeded(nullptr), c.status == Evaluator::kParsed);
    if (c.status != Evaluator::kParsed) {
      EXPECT_EQ(position, c.position);
      // The value 7.0 is a marker: after a failed parse, Evaluate has to return false and leave
      // the caller's variable as it was.
      double result = 7.0;
      EXPECT_FALSE(evaluator.Evaluate(1.0, result));
      EXPECT_EQ(evaluator.EvalStatus(), Evaluator::kNotParsed);
      EXPECT_EQ(result, 7.0);
    }
  }
}

TEST(CZVKQvSimpleExpressionEvaluatorTest, VariableNameMustBeOneCharacter) {
  // The text itself is valid, so the failure can come only from the name: too long, empty or null.
  const wchar_t* names[] = {L"tt", L"", nullptr};
  for (const wchar_t* name : names) {
    Evaluator evaluator(name, L"t", true);
    EXPECT_EQ(evaluator.ParseStatus(), Evaluator::kBadVariableName);
    double result = 0.0;
    EXPECT_FALSE(evaluator.Evaluate(1.0, result));
    EXPECT_EQ(evaluator.EvalStatus(), Evaluator::kNotParsed);
  }
  // Any one character will do; it is tested before "pi" and function names.
  Evaluator x(L"x", L"x*2", false);
  double result = 0.0;
  ASSERT_TRUE(x.Evaluate(4.0, result));
  EXPECT_EQ(result, 8.0);
  // The p is taken as the variable, which leaves the i as a character that does not fit.
  Evaluator p(L"p", L"pi", false);
  EXPECT_EQ(p.ParseStatus(), Evaluator::kUnexpectedCharacter);
}

struct ValueCase {
  const wchar_t* text;
  double x;
  bool lenient;
  double value;
  double tolerance;  // relative
};

TEST(CZVKQvSimpleExpressionEvaluatorTest, Values) {
  // Some results traced: "2^3^2" is (2^3)^2 = 64, not 2^9 = 512; "-t^2" at 3 is -(3^2) = -9;
  // "2^-t*3" at 1 is (2^-1)*3 = 1.5. Lenient division by -0.00000001 uses -1e-7 and gives -1e7, so
  // the sign of the divisor survives, while strict division by 0.00000001 gives the true 1e8. The
  // -1e7 for tan(pi/2) is the tangent 1e-7 past the pole. The function int drops the fraction and
  // stops at the limits of a 32-bit integer.
  const ValueCase cases[] = {
      // Precedence and grouping: every binary operator groups from the left.
      {L"2^3^2", 0, false, 64, 0},
      {L"2+3*4", 0, false, 14, 0},
      {L"(2+3)*4", 0, false, 20, 0},
      {L"10-2-3", 0, false, 5, 0},
      {L"8/4/2", 0, false, 1, 0},
      {L"pi*2", 0, false, 6.283185307179586, 0},
      {L"+5", 0, false, 5, 0},
      {L"1.5e2+t", 0.25, false, 150.25, 0},
      // The sign binds tighter than "*" and "/", looser than "^".
      {L"1/-2", 0, false, -0.5, 0},
      {L"2^-3", 0, false, 0.125, 0},
      {L"2^-t", 3, false, 0.125, 0},
      {L"-t^2", 3, false, -9, 0},
      {L"--t", 3, false, 3, 0},
      {L"2 - -t", 3, false, 5, 0},
      {L"-sin(t)", 1, false, -std::sin(1.0), 0},
      {L"-(t+1)", 2, false, -3, 0},
      {L"2^-t*3", 1, false, 1.5, 0},
      {L"2*-3+1", 0, false, -5, 0},
      // Lenient division steps off zero by 1e-7.
      {L"1/0", 0, true, 1e7, 1e-12},
      {L"1/(0-0.00000001)", 0, true, -1e7, 1e-12},
      {L"1/-0.00000001", 0, true, -1e7, 1e-12},
      {L"1/0.00000001", 0, false, 1e8, 1e-12},
      {L"sqrt(-4)", 0, true, 0, 0},
      {L"sqrt(16)", 0, false, 4, 0},
      {L"tan(pi/2)", 0, true, -1e7, 1e-6},
      {L"tan(pi/4)", 0, true, 1, 1e-12},
      {L"int(-2.7)", 0, false, -2, 0},
      {L"floor(-2.7)", 0, false, -3, 0},
      {L"ceil(-2.7)", 0, false, -2, 0},
      {L"abs(-2)", 0, false, 2, 0},
      {L"int(1e300)", 0, false, 2147483647.0, 0},
      {L"int(-t)", 1e300, false, -2147483648.0, 0},
      {L"log(1)+cos(0)", 0, false, 1, 0},
      {L"asin(1)", 0, false, kPi / 2, 1e-15},
      {L"acos(-1)", 0, false, kPi, 1e-15},
      {L"atan(1)", 0, false, kPi / 4, 1e-15},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Narrow(c.text) + (c.lenient ? " lenient" : " strict"));
    Evaluator evaluator(L"t", c.text, c.lenient);
    // Ends the whole test at the first text that does not parse, as its value would mean nothing.
    ASSERT_EQ(evaluator.ParseStatus(), Evaluator::kParsed);
    double result = 0.0;
    EXPECT_TRUE(evaluator.Evaluate(c.x, result));
    EXPECT_EQ(evaluator.EvalStatus(), Evaluator::kEvaluated);
    // A tolerance of 0 asks for exact equality.
    if (c.tolerance == 0) {
      EXPECT_EQ(result, c.value);
    } else {
      // The tolerance scales with the expected value but not below 1: 1e-12 allows 1e-5 around
      // 1e7, yet stays 1e-12 around 1.
      EXPECT_NEAR(result, c.value, c.tolerance * std::max(1.0, std::fabs(c.value)));
    }
  }
}

struct FailureCase {
  const wchar_t* text;
  double x;
  bool lenient;
  int status;
};

TEST(CZVKQvSimpleExpressionEvaluatorTest, FailuresKeepTheResult) {
  // Lenient mode gives values for a zero divisor and for the root of a negative number, but log(0)
  // and asin(2) fail in both modes. A negative base with a fractional exponent has no real result,
  // so (-8)^(1/3) counts as not finite rather than as a domain error.
  const FailureCase cases[] = {
      {L"1/0", 0, false, Evaluator::kDivisionByZero},
      {L"1/(t-t)", 5, false, Evaluator::kDivisionByZero},
      {L"sqrt(-4)", 0, false, Evaluator::kDomainError},
      {L"log(0)", 0, false, Evaluator::kDomainError},
      {L"log(0)", 0, true, Evaluator::kDomainError},
      {L"asin(2)", 0, false, Evaluator::kDomainError},
      {L"asin(2)", 0, true, Evaluator::kDomainError},
      {L"acos(-t)", 1.5, true, Evaluator::kDomainError},
      // Not finite: the value is written all the same.
      {L"10^400", 0, false, Evaluator::kNotFinite},
      {L"10^400", 0, true, Evaluator::kNotFinite},
      {L"(-8)^(1/3)", 0, false, Evaluator::kNotFinite},
      // The pole test must not turn an infinite argument into a finite value.
      {L"tan(10^400)", 0, true, Evaluator::kNotFinite},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(Narrow(c.text) + (c.lenient ? " lenient" : " strict"));
    Evaluator evaluator(L"t", c.text, c.lenient);
    ASSERT_EQ(evaluator.ParseStatus(), Evaluator::kParsed);
    // The marker 42.0 shows whether Evaluate wrote to the result. It must survive a division by
    // zero or a domain error, and must be replaced by an infinity or a NaN when the value is not
    // finite.
    double result = 42.0;
    EXPECT_FALSE(evaluator.Evaluate(c.x, result));
    EXPECT_EQ(evaluator.EvalStatus(), c.status);
    if (c.status == Evaluator::kNotFinite) {
      EXPECT_FALSE(std::isfinite(result));
    } else {
      EXPECT_EQ(result, 42.0);
    }
  }
}

TEST(CZVKQvSimpleExpressionEvaluatorTest, EvaluatesAgainForAnotherValue) {
  // One parse serves several values, and a failure at 0 must not stick: the next call succeeds and
  // resets the status. The result keeps its 3.0 until a call succeeds.
  Evaluator evaluator(L"t", L"1/t", false);
  double result = 3.0;
  EXPECT_FALSE(evaluator.Evaluate(0.0, result));
  EXPECT_EQ(evaluator.EvalStatus(), Evaluator::kDivisionByZero);
  EXPECT_EQ(result, 3.0);
  EXPECT_TRUE(evaluator.Evaluate(4.0, result));
  EXPECT_EQ(evaluator.EvalStatus(), Evaluator::kEvaluated);
  EXPECT_EQ(result, 0.25);
  EXPECT_TRUE(evaluator.Evaluate(-2.0, result));
  EXPECT_EQ(result, -0.5);
}

TEST(CZVKQvSimpleExpressionEvaluatorTest, DeepTextsRunPastTheFixedStack) {
  // "1+(1+(1+...))" keeps every 1 on the stack until the end.
  for (int ones : {1, 31, 32, 33, 500}) {
    std::wstring text = L"1";
    for (int i = 1; i < ones; ++i) text = L"1+(" + text + L")";
    Evaluator evaluator(L"t", text.c_str(), false);
    double result = 0.0;
    ASSERT_TRUE(evaluator.Evaluate(0.0, result)) << ones;
    EXPECT_EQ(result, ones);
  }
}

// Cached parses

using Cache = Evaluator::CCache;

// Statuses and result bits of an evaluator at a few values of the variable.
std::string Answers(Evaluator& evaluator) {
  int position = -1;
  std::string answers = std::to_string(evaluator.ParseStatus()) + " " +
                        std::to_string(evaluator.ParseSucceeded(&position)) + " " +
                        std::to_string(position);
  // The values reach zero, a negative number and a magnitude whose square overflows, so that one
  // text can show several statuses.
  for (double x : {0.0, 1.0, -2.5, 3.0, 1e300}) {
    // Starting from 42.0 makes an untouched result part of the answer, so a failure that wrongly
    // writes a value shows up as a difference.
    double result = 42.0;
    const bool ok = evaluator.Evaluate(x, result);
    unsigned long long bits = 0;
    // The bits make results that are not numbers comparable as text and keep 0.0 apart from -0.0;
    // printed decimals could also hide a difference in the last places.
    std::memcpy(&bits, &result, sizeof bits);
    answers += " " + std::to_string(ok) + ":" + std::to_string(evaluator.EvalStatus()) + ":" +
               std::to_string(bits);
  }
  return answers;
}

TEST(CZVKQvSimpleExpressionEvaluatorCache, ACachedParseAnswersAsAFreshOne) {
  const wchar_t* texts[] = {L"2*sin(t/10)+t^2-3",
                            L"2^3^2",
                            L"2^-t*3",
                            L"1/-0.00000001",
                            L"1/t",
                            L"tan(t*pi/2)",
                            L"sqrt(t-1)",
                            L"log(t)",
                            L"asin(t)",
                            L"int(-t)",
                            L"10^400",
                            L"-(t+1)",
                            L"t t",
                            L"(t",
                            L"t)",
                            L"t+",
                            L"",
                            L"sin (t)",
                            L"x*2",
                            L"1+(1+(1+(1+(1+(1+t)))))"};
  Cache cache;
  // The first round fills the cache and the second must find all the texts there, both good and
  // bad.
  for (int round = 0; round < 2; ++round) {
    for (const wchar_t* text : texts) {
      for (bool lenient : {false, true}) {
        SCOPED_TRACE(Narrow(text) + (lenient ? " lenient" : " strict"));
        Evaluator fresh(L"t", text, lenient);
        // The mode is passed to the evaluator but takes no part in the lookup, so the strict and
        // the lenient evaluator of a text share one parse.
        Evaluator cached(L"t", text, lenient, cache);
        EXPECT_EQ(Answers(cached), Answers(fresh));
      }
    }
  }
  // Each text once: the second round and the second mode parse nothing.
  EXPECT_EQ(cache.ParseCount(), std::size(texts));
  // Twenty texts in two modes and two rounds make 80 cached evaluators but only 20 entries. Texts
  // that fail to parse, such as "(t", are among them, so failures are kept as well.
  EXPECT_EQ(cache.Count(), std::size(texts));
}

TEST(CZVKQvSimpleExpressionEvaluatorScratch, EachParseInAReusedScratchAnswersAsAFreshOne) {
  // Deep enough for a stack past the fixed one, then short texts again, good
  // and bad in turn, so that nothing of a parse reaches the next.
  std::wstring deep;
  // Builds (t+(t+ ... (t+1) ... )) with 40 levels, where each t waits for the sum inside its
  // bracket. The value is 40t + 1.
  for (int i = 0; i < 40; ++i) deep += L"(t+";
  deep += L"1";
  for (int i = 0; i < 40; ++i) deep += L")";
  const struct {
    const wchar_t* variable;
    std::wstring text;
  } rows[] = {
      {L"t", L"2*sin(t/10)+t^2-3"},
      {L"t", deep},
      {L"t", L"(t"},
      {L"t", L"1/t"},
      {L"tt", L"t"},
      {L"t", L"-(t+1)"},
      {L"t", L"t t"},
      {L"t", L""},
      {L"t", L"2^3^2"},
      {L"t", L"sqrt(t-1)"},
      {L"t", L"t+"},
      {L"t", L"4"},
  };
  // One scratch serves all rows, modes and rounds. Each evaluator answers before the scratch goes
  // to the next one, and the second round puts the first row right after the last.
  Evaluator::CScratch scratch;
  for (int round = 0; round < 2; ++round) {
    for (const auto& row : rows) {
      for (bool lenient : {false, true}) {
        SCOPED_TRACE(Narrow(row.text.c_str()) + (lenient ? " lenient" : " strict"));
        Evaluator fresh(row.variable, row.text.c_str(), lenient);
        Evaluator scratched(row.variable, row.text.c_str(), lenient, scratch);
        EXPECT_EQ(Answers(scratched), Answers(fresh));
      }
    }
  }
}

TEST(CZVKQvSimpleExpressionEvaluatorCache, TheTextAndTheVariableAreTheKey) {
  Cache cache;
  double result = 0.0;
  Evaluator t(L"t", L"t*2", false, cache);
  ASSERT_TRUE(t.Evaluate(3.0, result));
  EXPECT_EQ(result, 6.0);
  // Another variable reads the same text differently.
  Evaluator x(L"x", L"t*2", false, cache);
  EXPECT_EQ(x.ParseStatus(), Evaluator::kUnexpectedCharacter);
  // The lenient evaluator finds the strict parse of the same text and variable. That leaves two
  // parses so far, one for each variable, and the failed one under x counts too.
  Evaluator again(L"t", L"t*2", true, cache);
  ASSERT_TRUE(again.Evaluate(4.0, result));
  EXPECT_EQ(result, 8.0);
  EXPECT_EQ(cache.ParseCount(), 2u);
  // A bad variable name is never kept.
  Evaluator bad(L"tt", L"t*2", false, cache);
  EXPECT_EQ(bad.ParseStatus(), Evaluator::kBadVariableName);
  EXPECT_EQ(cache.Count(), 2u);
}

TEST(CZVKQvSimpleExpressionEvaluatorCache, TheTextUsedLongestAgoMakesRoom) {
  Cache cache(3);
  // Each n has its own text and its own value 1 + n, so an entry handed out for the wrong text
  // would be noticed.
  auto use = [&cache](int n) {
    const std::wstring text = L"t+" + std::to_wstring(n);
    Evaluator evaluator(L"t", text.c_str(), false, cache);
    double result = 0.0;
    EXPECT_TRUE(evaluator.Evaluate(1.0, result));
    EXPECT_EQ(result, 1.0 + n);
  };
  for (int n : {1, 2, 3}) use(n);
  use(1);  // used again: 2 is now the oldest
  // The cache holds 1, 2 and 3, with 2 unused for longest, so 4 takes its place. That is the
  // fourth parse; asking for 1, 3 and 4 then adds none, and asking for 2 again makes the fifth.
  use(4);
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_EQ(cache.ParseCount(), 4u);
  for (int kept : {1, 3, 4}) use(kept);
  EXPECT_EQ(cache.ParseCount(), 4u);
  use(2);
  EXPECT_EQ(cache.ParseCount(), 5u);

  // Texts longer than the cache keeps are parsed every time.
  std::wstring longText = L"t";
  while (longText.size() <= Cache::kLongestText) longText += L"+1";
  // Both passes parse, which takes the count from 5 to 7, while the number of entries stays at 3.
  for (int i = 0; i < 2; ++i) {
    Evaluator evaluator(L"t", longText.c_str(), false, cache);
    double result = 0.0;
    ASSERT_TRUE(evaluator.Evaluate(0.0, result));
    // The text is a t followed by k times "+1", so it has 2k + 1 characters. At t = 0 its value is
    // k, which is the length halved and rounded down.
    EXPECT_EQ(result, static_cast<double>(longText.size() / 2));
  }
  EXPECT_EQ(cache.ParseCount(), 7u);
  EXPECT_EQ(cache.Count(), 3u);
}

TEST(CZVKQvSimpleExpressionEvaluatorCache, AnEvaluatorOutlivesItsTextInTheCache) {
  Cache cache(1);
  Evaluator first(L"t", L"t*10", false, cache);
  // With room for one text, this drops the entry that the first evaluator was built from. That
  // evaluator must still compute 2 * 10 = 20, so its parse has to live as long as it does.
  Evaluator second(L"t", L"t*20", false, cache);  // drops the first text
  double result = 0.0;
  ASSERT_TRUE(first.Evaluate(2.0, result));
  EXPECT_EQ(result, 20.0);
  ASSERT_TRUE(second.Evaluate(2.0, result));
  EXPECT_EQ(result, 40.0);
}

TEST(CZVKQvSimpleExpressionEvaluatorCache, ThreadsShareOneCache) {
  Cache cache(4);
  std::vector<std::thread> threads;
  // Each thread counts its errors in its own element, so the threads need no lock for them, and
  // the elements are read only after all threads have been joined.
  std::vector<int> wrong(4, 0);
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&cache, &wrong, thread] {
      for (int i = 0; i < 2000; ++i) {
        // Since 7 and 9 share no factor, each thread runs through all nine texts in nine steps,
        // shifted by one from its neighbour. With room for four, entries are dropped while other
        // threads may be using them.
        const int n = (i * 7 + thread) % 9;  // more texts than the cache keeps
        const std::wstring text = L"t*" + std::to_wstring(n);
        Evaluator evaluator(L"t", text.c_str(), false, cache);
        double result = 0.0;
        // Exact comparison is fine here: the products are whole numbers below 16000, which a
        // double holds exactly.
        if (!evaluator.Evaluate(i, result) || result != static_cast<double>(i) * n) ++wrong[thread];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  EXPECT_LE(cache.Count(), 4u);
}

class CZVKQvSimpleExpressionEvaluatorLocaleTest : public orvex::testing::CommaDecimalLocaleTest {};

TEST_F(CZVKQvSimpleExpressionEvaluatorLocaleTest, ReadsNumbersWithAPointWhateverTheLocale) {
  // A number reader that followed the locale would stop at the point in "1.5" under a decimal
  // comma.
  Evaluator evaluator(L"t", L"1.5*t", false);
  ASSERT_EQ(evaluator.ParseStatus(), Evaluator::kParsed);
  double result = 0.0;
  ASSERT_TRUE(evaluator.Evaluate(2.0, result));
  EXPECT_EQ(result, 3.0);

  Evaluator comma(L"t", L"1,5", false);
  int position = -1;
  EXPECT_FALSE(comma.ParseSucceeded(&position));
  EXPECT_EQ(comma.ParseStatus(), Evaluator::kUnexpectedCharacter);
  // The comma is refused at its own position, just as in the parse table above, instead of being
  // read as a decimal sign.
  EXPECT_EQ(position, 1);
}

}  // namespace
