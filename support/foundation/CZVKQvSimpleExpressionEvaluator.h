#pragma once

// One line of arithmetic in a single one-letter variable: parsed once into
// postfix tokens, then evaluated for any value of the variable. Numbers,
// "pi", the variable, + - * / ^ (all grouping from the left), a sign,
// parentheses and twelve functions; nothing else. Failures are statuses with
// an error position; nothing is thrown.
//
// The parsed form of a text never changes once made, so evaluators of the
// same text and variable can share it: a CCache keeps the forms of the texts
// evaluated last, and an evaluator made through it parses only a text it does
// not hold. Evaluation runs on a fixed stack sized when the text is parsed.

#include <cstddef>
#include <memory>

#include "XG_SimpleArray.h"

class CZVKQvSimpleExpressionEvaluator {
 public:
  class CToken {
   public:
    enum Kind { kNumber = 0, kVariable = 1, kOperator = 2, kOpen = 3, kClose = 4, kFunction = 5 };
    // kNegate is the sign: a prefix operator on one operand.
    enum Operator { kPlus = 0, kMinus = 1, kTimes = 2, kDivide = 3, kPower = 4, kNegate = 5 };
    enum Function {
      kSin = 0,
      kCos = 1,
      kTan = 2,
      kSqrt = 3,
      kFloor = 4,
      kCeil = 5,
      kAbs = 6,
      kLog = 7,
      kAsin = 8,
      kAcos = 9,
      kAtan = 10,
      kInt = 11,
    };

    // A smaller number binds tighter: "^" 50, the sign 75, "*" and "/" 100,
    // "+" and "-" 200, any other token 0.
    int Precedence() const;
    bool IsOperand() const { return m_kind == kNumber || m_kind == kVariable; }
    bool IsVariable() const { return m_kind == kVariable; }
    bool IsOpen() const { return m_kind == kOpen; }
    bool IsClose() const { return m_kind == kClose; }
    bool IsParenthesis() const { return m_kind == kOpen || m_kind == kClose; }
    bool IsOperator() const { return m_kind == kOperator; }
    bool IsOperator(int op) const { return m_kind == kOperator && m_operator == op; }
    bool IsFunction() const { return m_kind == kFunction; }
    bool IsFunction(int function) const { return m_kind == kFunction && m_function == function; }

    int m_kind = kNumber;
    int m_operator = kPlus;
    int m_function = kSin;
    double m_value = 0.0;
  };

  // Parse statuses.
  enum ParseStatus {
    kParsed = 0,
    kBadVariableName = 1,
    kUnexpectedCharacter = 2,
    kUnbalancedInConversion = 3,
    kCloseWithoutOpen = 4,
    kOpenAtEnd = 5,
    kOperandDue = 6,
  };
  // Evaluation statuses.
  enum EvalStatus {
    kEvaluated = 0,
    kNotParsed = 1,
    kDivisionByZero = 2,
    kDomainError = 3,
    kMalformed = 4,
    kNotFinite = 5,
  };

  // The parsed form of one text and variable.
  class CParsed;

  // The parsed forms of the texts used last, at most `capacity` of them; the
  // one used longest ago makes room. Safe to share between threads. Texts
  // longer than kLongestText characters are parsed every time, not kept.
  class CCache {
   public:
    static constexpr std::size_t kDefaultCapacity = 64;
    static constexpr std::size_t kLongestText = 4096;

    explicit CCache(std::size_t capacity = kDefaultCapacity);
    ~CCache();
    CCache(const CCache&) = delete;
    CCache& operator=(const CCache&) = delete;

    // The parsed form of the text, parsed now when it is not kept.
    std::shared_ptr<const CParsed> Parsed(const wchar_t* variableName, const wchar_t* text);
    // The number of forms kept, and of texts parsed through the cache so far.
    std::size_t Count() const;
    std::size_t ParseCount() const;

   private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
  };

  // Room to parse a text that is evaluated once and never again (an
  // expression whose references were replaced by their values at a tick): the
  // parsed form is made in it, reusing the room an earlier parse took, rather
  // than in memory of its own or in a cache it would only crowd. An evaluator
  // made in a scratch reads it until the evaluator goes; meanwhile no other
  // evaluator may be made in the same scratch.
  class CScratch {
   public:
    CScratch();
    ~CScratch();
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;

   private:
    friend class CZVKQvSimpleExpressionEvaluator;
    std::unique_ptr<CParsed> m_parsed;
    XG_SimpleArray<CToken> m_tokens;
    XG_SimpleArray<CToken> m_postfix;
    XG_SimpleArray<CToken> m_stack;
  };

  // Parses at once. Lenient softens division by (almost) zero, the tangent
  // near its poles and the square root of a negative number.
  CZVKQvSimpleExpressionEvaluator(const wchar_t* variableName, const wchar_t* text, bool lenient);
  // The same, with the parsed form taken from the cache.
  CZVKQvSimpleExpressionEvaluator(const wchar_t* variableName, const wchar_t* text, bool lenient,
                                  CCache& cache);
  // The same, parsed in the scratch (see CScratch).
  CZVKQvSimpleExpressionEvaluator(const wchar_t* variableName, const wchar_t* text, bool lenient,
                                  CScratch& scratch);
  virtual ~CZVKQvSimpleExpressionEvaluator();
  CZVKQvSimpleExpressionEvaluator(const CZVKQvSimpleExpressionEvaluator&) = delete;
  CZVKQvSimpleExpressionEvaluator& operator=(const CZVKQvSimpleExpressionEvaluator&) = delete;

  // The value for x. On failure the result keeps its value, except for a
  // result that is not finite, which is written before the status says so.
  bool Evaluate(double x, double& result);
  int ParseStatus() const { return m_parseStatus; }
  int EvalStatus() const { return m_evalStatus; }
  // True after a good parse; otherwise the error position is written (when
  // given).
  bool ParseSucceeded(int* errorPosition) const;

 private:
  static std::shared_ptr<const CParsed> Parse(const wchar_t* variableName, const wchar_t* text);
  // Parses into an empty form with the working arrays given (emptied first).
  static void ParseInto(const wchar_t* variableName, const wchar_t* text, CParsed& parsed,
                        XG_SimpleArray<CToken>& tokens, XG_SimpleArray<CToken>& postfix,
                        XG_SimpleArray<CToken>& stack);
  static bool Tokenize(wchar_t variable, const wchar_t* text, XG_SimpleArray<CToken>& tokens,
                       CParsed& parsed);
  static bool ConvertToPostfix(const XG_SimpleArray<CToken>& tokens,
                               XG_SimpleArray<CToken>& postfix, XG_SimpleArray<CToken>& stack,
                               CParsed& parsed);
  void Adopt(std::shared_ptr<const CParsed> parsed);

  std::shared_ptr<const CParsed> m_parsed;
  int m_parseStatus = kParsed;
  int m_evalStatus = kEvaluated;
  int m_errorPosition = 0;
  bool m_lenient = false;
  double m_divisionEpsilon = 1e-7;
  double m_tangentEpsilon = 1e-7;
};
