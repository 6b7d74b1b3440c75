/*
 * Turns a one-line formula in one variable into a flat list of steps and runs that list on a stack
 * of doubles. The text becomes tokens, the tokens are reordered into postfix, and the postfix list
 * is compiled into steps; a stage runs only when the one before it succeeded. An evaluator adopts
 * the finished form the same way whether it was parsed afresh, taken from the cache or made in a
 * scratch. Evaluation only reads the form, so evaluators can share one, while the cache guards its
 * list and index with one mutex and parses outside it.
 */
#include "CZVKQvSimpleExpressionEvaluator.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "XG_Math.h"
#include "ZVKCLocale.h"
#include "ZVKHelpers.h"

namespace {

using CToken = CZVKQvSimpleExpressionEvaluator::CToken;

struct FunctionName {
  const wchar_t* name;  // with its "("
  // Counts the "(" as well, so "sin(" has 4. Tokenize both compares and skips this many
  // characters, so a wrong length misreads the text after the name.
  std::size_t length;
  int function;
};

// The order does not matter: names are compared from the current character and end in "(", so no
// entry is the beginning of another. The "(" must follow at once; "sin (" matches nothing here.
const FunctionName kFunctionNames[] = {
    {L"sin(", 4, CToken::kSin},   {L"cos(", 4, CToken::kCos},     {L"tan(", 4, CToken::kTan},
    {L"sqrt(", 5, CToken::kSqrt}, {L"floor(", 6, CToken::kFloor}, {L"int(", 4, CToken::kInt},
    {L"ceil(", 5, CToken::kCeil}, {L"abs(", 4, CToken::kAbs},     {L"log(", 4, CToken::kLog},
    {L"asin(", 5, CToken::kAsin}, {L"acos(", 5, CToken::kAcos},   {L"atan(", 5, CToken::kAtan},
};

CToken MakeToken(int kind) {
  CToken token;
  token.m_kind = kind;
  return token;
}

CToken NumberToken(double value) {
  CToken token = MakeToken(CToken::kNumber);
  token.m_value = value;
  return token;
}

CToken OperatorToken(int op) {
  CToken token = MakeToken(CToken::kOperator);
  token.m_operator = op;
  return token;
}

CToken FunctionToken(int function) {
  CToken token = MakeToken(CToken::kFunction);
  token.m_function = function;
  return token;
}

// Positions are counted in size_t but reported as int; one beyond INT_MAX is reported as INT_MAX
// instead of wrapping to a negative number.
int Position(std::size_t index) { return index > INT_MAX ? INT_MAX : static_cast<int>(index); }

}  // namespace

// The postfix list as steps of one switch each, with what the parse said and
// the most values the stack holds during a walk.
class CZVKQvSimpleExpressionEvaluator::CParsed {
 public:
  // Flattens a token's kind, operator and function into one code. StepOf maps by name, so these
  // values need not follow the numbering in CToken.
  enum Op : std::uint8_t {
    kPushNumber,
    kPushVariable,
    kNegate,
    kPlus,
    kMinus,
    kTimes,
    kDivide,
    kPower,
    kSin,
    kCos,
    kTan,
    kSqrt,
    kFloor,
    kCeil,
    kAbs,
    kLog,
    kAsin,
    kAcos,
    kAtan,
    kInt,
    kOther,  // a token no walk knows: malformed
  };
  struct Step {
    Op op;
    double value;  // of a number
  };

  // Compiles a good parse's postfix list.
  void Compile(const XG_SimpleArray<CToken>& postfix);
  // As made, keeping the room of the steps.
  void Reset() {
    m_steps.clear();
    m_parseStatus = kParsed;
    m_errorPosition = 0;
    // Compile only ever raises the depth, so a depth left from an earlier text would stay too
    // large.
    m_depth = 0;
  }

  // Stays empty when the parse failed, because Compile then does not run.
  std::vector<Step> m_steps;
  int m_parseStatus = kParsed;
  int m_errorPosition = 0;
  // Evaluate sizes its stack from this and does not check pushes against it, so it must never be
  // less than the height a walk reaches.
  std::size_t m_depth = 0;
};

namespace {

using Op = CZVKQvSimpleExpressionEvaluator::CParsed::Op;

// Parentheses have no step of their own and would come out as kOther; ConvertToPostfix leaves them
// out of the list.
Op StepOf(const CToken& token) {
  using P = CZVKQvSimpleExpressionEvaluator::CParsed;
  switch (token.m_kind) {
    case CToken::kNumber:
      return P::kPushNumber;
    case CToken::kVariable:
      return P::kPushVariable;
    case CToken::kOperator:
      switch (token.m_operator) {
        case CToken::kNegate:
          return P::kNegate;
        case CToken::kPlus:
          return P::kPlus;
        case CToken::kMinus:
          return P::kMinus;
        case CToken::kTimes:
          return P::kTimes;
        case CToken::kDivide:
          return P::kDivide;
        case CToken::kPower:
          return P::kPower;
        default:
          // Still needs two values before it fails, like any operator.
          return P::kOther;
      }
    case CToken::kFunction:
      switch (token.m_function) {
        case CToken::kSin:
          return P::kSin;
        case CToken::kCos:
          return P::kCos;
        case CToken::kTan:
          return P::kTan;
        case CToken::kSqrt:
          return P::kSqrt;
        case CToken::kFloor:
          return P::kFloor;
        case CToken::kCeil:
          return P::kCeil;
        case CToken::kAbs:
          return P::kAbs;
        case CToken::kLog:
          return P::kLog;
        case CToken::kAsin:
          return P::kAsin;
        case CToken::kAcos:
          return P::kAcos;
        case CToken::kAtan:
          return P::kAtan;
        case CToken::kInt:
          return P::kInt;
        default:
          return P::kOther;
      }
    default:
      return P::kOther;
  }
}

// Values a step takes from the stack.
std::size_t Operands(Op op) {
  using P = CZVKQvSimpleExpressionEvaluator::CParsed;
  switch (op) {
    case P::kPushNumber:
    case P::kPushVariable:
      return 0;
    case P::kPlus:
    case P::kMinus:
    case P::kTimes:
    case P::kDivide:
    case P::kPower:
      return 2;
    // The sign, the functions and kOther. Since the least any step but a push takes is one value,
    // Evaluate may refer to the top once this count is met.
    default:
      return 1;
  }
}

// Walks up to this deep run on the C++ stack.
constexpr std::size_t kFixedStackDepth = 32;

}  // namespace

// Appends one step per token and simulates the stack's height alongside. For "1+2*t" the postfix
// is 1 2 t * +, the heights are 1, 2, 3, 2, 1, and the depth becomes 3. The form must be empty
// beforehand.
void CZVKQvSimpleExpressionEvaluator::CParsed::Compile(const XG_SimpleArray<CToken>& postfix) {
  m_steps.reserve(static_cast<std::size_t>(postfix.Count()));
  // The stack's height follows from the steps alone; a walk stops at the
  // first step that finds too few values, so the count stops there too.
  std::size_t height = 0;
  bool counting = true;
  for (int i = 0; i < postfix.Count(); ++i) {
    const Op op = StepOf(postfix[i]);
    m_steps.push_back({op, postfix[i].m_value});
    if (!counting) continue;
    const std::size_t operands = Operands(op);
    // The height is unsigned, so this test must come before the subtraction below.
    if (height < operands || op == kOther) {
      counting = false;
      continue;
    }
    // A push adds one value; any other step replaces its operands by one result, so a binary step
    // takes a height of 3 to 2 and a unary one leaves it.
    height = operands == 0 ? height + 1 : height - operands + 1;
    if (height > m_depth) m_depth = height;
  }
}

// The cache

class CZVKQvSimpleExpressionEvaluator::CCache::CImpl {
 public:
  struct Entry {
    wchar_t variable;
    std::wstring text;
    // Shared ownership lets an entry be dropped from the cache while evaluators still use its
    // form.
    std::shared_ptr<const CParsed> parsed;
  };
  using List = std::list<Entry>;
  // Views into the texts of the list's entries, which never move.
  struct Key {
    wchar_t variable;
    std::wstring_view text;
    bool operator==(const Key&) const = default;
  };
  // The length and up to eight characters at each end: quick for the short
  // texts of equations, and texts that agree there are compared in full
  // anyway.
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
      const std::size_t length = key.text.size();
      std::uint64_t h = (length << 32) ^ static_cast<std::uint64_t>(key.variable);
      // Texts shorter than 16 characters have overlapping ends, so some characters are mixed in
      // twice; that costs a little time and changes nothing about equality.
      const std::size_t edge = length < 8 ? length : 8;
      for (std::size_t i = 0; i < edge; ++i) {
        h = (h ^ static_cast<std::uint64_t>(key.text[i])) * kMultiplier;
        h = (h ^ static_cast<std::uint64_t>(key.text[length - 1 - i])) * kMultiplier;
      }
      // Multiplication carries differences only towards the high bits; the shift brings them back
      // down to where a table may look for its bucket.
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };

  explicit CImpl(std::size_t capacity) : m_capacity(capacity) {}

  // Answers from the front entry, then from the index, and parses only when both miss. Failed
  // parses are kept like good ones, so a faulty text asked for again is not parsed again.
  std::shared_ptr<const CParsed> Parsed(const wchar_t* variableName, const wchar_t* text) {
    if (text == nullptr) text = L"";
    const std::size_t length = std::wcslen(text);
    // The key has room for one variable character, so a missing, empty or longer name cannot be
    // looked up; it goes to Parse, which records kBadVariableName.
    const bool keepable = variableName != nullptr && variableName[0] != L'\0' &&
                          variableName[1] == L'\0' && length <= kLongestText && m_capacity > 0;
    if (!keepable) {
      // Takes the mutex itself, so it must be called while the lock is not held.
      Counted();
      return Parse(variableName, text);
    }
    // Views the caller's text, which need not outlive this call. It serves for lookups only and
    // must not be stored in the index.
    const Key key{variableName[0], std::wstring_view(text, length)};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Most often the text is the one used last.
      if (!m_list.empty() && m_list.front().variable == key.variable &&
          m_list.front().text == key.text) {
        return m_list.front().parsed;
      }
      const auto found = m_index.find(key);
      if (found != m_index.end()) {
        // Splicing relinks the node without copying it, so the iterator and the text view held by
        // the index remain valid and the index needs no update.
        m_list.splice(m_list.begin(), m_list, found->second);
        return found->second->parsed;
      }
    }
    // Parsed without holding the lock; a text that another thread parsed
    // meanwhile stays as that thread kept it.
    std::shared_ptr<const CParsed> parsed = Parse(variableName, text);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Two threads that miss the same text at once both count here, so the parse count can exceed
    // the number of different texts.
    ++m_parses;
    // Looked up again because the lock was released during the parse. Without this a second entry
    // would enter the list with no index key of its own.
    if (m_index.find(key) == m_index.end()) {
      m_list.push_front(Entry{key.variable, std::wstring(key.text), parsed});
      // The key is built from the text inside the list entry, so the entry has to be pushed first.
      m_index.emplace(Key{key.variable, m_list.front().text}, m_list.begin());
      // One entry is added at a time, so removing one restores the limit. The new entry is at the
      // front and the capacity is at least 1 here, so it is not the one removed.
      if (m_list.size() > m_capacity) {
        const Entry& oldest = m_list.back();
        // The index key views the text of this entry, so it must be erased while the entry still
        // exists.
        m_index.erase(Key{oldest.variable, oldest.text});
        m_list.pop_back();
      }
    }
    return parsed;
  }

  std::size_t Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_list.size();
  }
  std::size_t ParseCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_parses;
  }

 private:
  void Counted() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_parses;
  }

  const std::size_t m_capacity;
  mutable std::mutex m_mutex;
  List m_list;  // the entry used last first
  // Changes together with the list under the mutex; each key views the text of the entry its
  // iterator points to.
  std::unordered_map<Key, List::iterator, KeyHash> m_index;
  std::size_t m_parses = 0;
};

CZVKQvSimpleExpressionEvaluator::CCache::CCache(std::size_t capacity)
    : m_impl(std::make_unique<CImpl>(capacity)) {}

// Defined here, where CImpl is complete, because the unique_ptr needs the full type to delete it.
CZVKQvSimpleExpressionEvaluator::CCache::~CCache() = default;

std::shared_ptr<const CZVKQvSimpleExpressionEvaluator::CParsed>
CZVKQvSimpleExpressionEvaluator::CCache::Parsed(const wchar_t* variableName, const wchar_t* text) {
  return m_impl->Parsed(variableName, text);
}

std::size_t CZVKQvSimpleExpressionEvaluator::CCache::Count() const { return m_impl->Count(); }

std::size_t CZVKQvSimpleExpressionEvaluator::CCache::ParseCount() const {
  return m_impl->ParseCount();
}

// The evaluator

int CZVKQvSimpleExpressionEvaluator::CToken::Precedence() const {
  if (m_kind != kOperator) return 0;
  // ConvertToPostfix uses only the order of these numbers, not the distances between them.
  switch (m_operator) {
    case kPower:
      return 50;
    case kNegate:
      return 75;
    case kTimes:
    case kDivide:
      return 100;
    case kPlus:
    case kMinus:
      return 200;
    default:
      return 0;
  }
}

CZVKQvSimpleExpressionEvaluator::CZVKQvSimpleExpressionEvaluator(const wchar_t* variableName,
                                                                 const wchar_t* text, bool lenient)
    : m_lenient(lenient) {
  Adopt(Parse(variableName, text));
}

// Leniency is applied in Evaluate and leaves no trace in the parsed form, so a lenient and a
// strict evaluator can share one cached form.
CZVKQvSimpleExpressionEvaluator::CZVKQvSimpleExpressionEvaluator(const wchar_t* variableName,
                                                                 const wchar_t* text, bool lenient,
                                                                 CCache& cache)
    : m_lenient(lenient) {
  Adopt(cache.Parsed(variableName, text));
}

CZVKQvSimpleExpressionEvaluator::CScratch::CScratch() : m_parsed(std::make_unique<CParsed>()) {}

CZVKQvSimpleExpressionEvaluator::CScratch::~CScratch() = default;

CZVKQvSimpleExpressionEvaluator::CZVKQvSimpleExpressionEvaluator(const wchar_t* variableName,
                                                                 const wchar_t* text, bool lenient,
                                                                 CScratch& scratch)
    : m_lenient(lenient) {
  CParsed& parsed = *scratch.m_parsed;
  // ParseInto expects an empty form: Compile appends, so steps of the previous text would
  // otherwise run before the new ones.
  parsed.Reset();
  ParseInto(variableName, text, parsed, scratch.m_tokens, scratch.m_postfix, scratch.m_stack);
  // A pointer that owns nothing (no control block is made): the scratch
  // outlives the evaluator.
  Adopt(std::shared_ptr<const CParsed>(std::shared_ptr<const CParsed>(), &parsed));
}

// Every constructor ends here. The pointer must not be null; a failed parse arrives as a form with
// a status and no steps.
void CZVKQvSimpleExpressionEvaluator::Adopt(std::shared_ptr<const CParsed> parsed) {
  m_parsed = std::move(parsed);
  m_parseStatus = m_parsed->m_parseStatus;
  m_errorPosition = m_parsed->m_errorPosition;
}

std::shared_ptr<const CZVKQvSimpleExpressionEvaluator::CParsed>
CZVKQvSimpleExpressionEvaluator::Parse(const wchar_t* variableName, const wchar_t* text) {
  auto parsed = std::make_shared<CParsed>();
  XG_SimpleArray<CToken> tokens;
  XG_SimpleArray<CToken> postfix;
  XG_SimpleArray<CToken> stack;
  ParseInto(variableName, text, *parsed, tokens, postfix, stack);
  return parsed;
}

void CZVKQvSimpleExpressionEvaluator::ParseInto(const wchar_t* variableName, const wchar_t* text,
                                                CParsed& parsed, XG_SimpleArray<CToken>& tokens,
                                                XG_SimpleArray<CToken>& postfix,
                                                XG_SimpleArray<CToken>& stack) {
  // Returns before the text is looked at, so the error position stays 0 for this status.
  if (variableName == nullptr || std::wcslen(variableName) != 1) {
    parsed.m_parseStatus = kBadVariableName;
    return;
  }
  // Tokenize appends to what it is given; the other two arrays are emptied by ConvertToPostfix.
  tokens.Empty();
  if (Tokenize(variableName[0], text != nullptr ? text : L"", tokens, parsed) &&
      ConvertToPostfix(tokens, postfix, stack, parsed)) {
    parsed.Compile(postfix);
  }
}

CZVKQvSimpleExpressionEvaluator::~CZVKQvSimpleExpressionEvaluator() = default;

bool CZVKQvSimpleExpressionEvaluator::ParseSucceeded(int* errorPosition) const {
  if (m_parseStatus == kParsed) return true;
  if (errorPosition != nullptr) *errorPosition = m_errorPosition;
  return false;
}

// Alternates between two states, operand due and operator due, which decides what a character
// means: in "2*-t" the "-" comes where an operand is due and is a sign, in "2-t" it is a
// subtraction. There is no implied multiplication, so "2t" fails at position 1.
bool CZVKQvSimpleExpressionEvaluator::Tokenize(wchar_t variable, const wchar_t* text,
                                               XG_SimpleArray<CToken>& tokens, CParsed& parsed) {
  const std::size_t length = std::wcslen(text);
  bool expectOperand = true;
  // Open parentheses not yet closed, those that belong to function names included.
  int depth = 0;
  std::size_t i = 0;
  auto fail = [&parsed](int status, std::size_t position) {
    parsed.m_parseStatus = status;
    parsed.m_errorPosition = Position(position);
    return false;
  };

  while (i < length) {
    const wchar_t c = text[i];
    if (c == L' ') {
      ++i;
      continue;
    }
    if (expectOperand && c == L'(') {
      tokens.Append(MakeToken(CToken::kOpen));
      ++depth;
      ++i;
      continue;
    }
    // In "()" an operand is still due, so the ")" is not taken here; with a letter as the variable
    // it fails below as an unexpected character.
    if (!expectOperand && c == L')') {
      if (depth < 1) return fail(kCloseWithoutOpen, i);
      tokens.Append(MakeToken(CToken::kClose));
      --depth;
      ++i;
      continue;
    }
    if (expectOperand) {
      // "-sin(" and the like need no form of their own: the sign below is
      // followed by the function on the next step, which reads the same.
      const FunctionName* found = nullptr;
      // Tried before the variable, so "sin(" is read as the function even when the variable is
      // "s". The comparison stops at the end of the text.
      for (const FunctionName& f : kFunctionNames) {
        if (std::wcsncmp(text + i, f.name, f.length) == 0) {
          found = &f;
          break;
        }
      }
      if (found != nullptr) {
        tokens.Append(FunctionToken(found->function));
        // The name's own "(" is skipped with it, so its token is added here; the matching ")" then
        // finds an open parenthesis with the function right below it.
        tokens.Append(MakeToken(CToken::kOpen));
        ++depth;
        i += found->length;
        continue;
      }
    } else {
      int op = -1;
      switch (c) {
        case L'+':
          op = CToken::kPlus;
          break;
        case L'-':
          op = CToken::kMinus;
          break;
        case L'*':
          op = CToken::kTimes;
          break;
        case L'/':
          op = CToken::kDivide;
          break;
        case L'^':
          op = CToken::kPower;
          break;
        default:
          return fail(kUnexpectedCharacter, i);
      }
      tokens.Append(OperatorToken(op));
      expectOperand = true;
      ++i;
      continue;
    }

    // An operand is due.
    if (c == L'-') {
      // A sign, binding tighter than "*" and "/" but looser than "^", so that
      // 1/-2 is -0.5 and -t^2 is -(t^2).
      tokens.Append(OperatorToken(CToken::kNegate));
      // An operand is still due, so signs may follow one another: "--t" gives two sign tokens.
      ++i;
      continue;
    }
    // Comes before "pi" and numbers, so with "p" as the variable "pi" fails at the "i". An "e"
    // inside a number is not affected: "2e3" is read whole as 2000.
    if (c == variable) {
      tokens.Append(MakeToken(CToken::kVariable));
      expectOperand = false;
      ++i;
      continue;
    }
    // Reading one character ahead is within bounds, as the terminator follows the last one.
    if (c == L'p' && text[i + 1] == L'i') {
      tokens.Append(NumberToken(XG_PI));
      expectOperand = false;
      i += 2;
      continue;
    }
    // Stored texts use "." whatever the process locale says.
    wchar_t* end = nullptr;
    const double value = wcstod_l(text + i, &end, ZVKCLocale());
    // Nothing read means no operand stands here. The finite test turns away "inf", "nan" and
    // numbers too large for a double, such as 1e999. A leading "+" is read as part of a number, so
    // "+2" passes while "+t" fails.
    if (end == text + i || !std::isfinite(value)) return fail(kUnexpectedCharacter, i);
    tokens.Append(NumberToken(value));
    expectOperand = false;
    i = static_cast<std::size_t>(end - text);
  }

  // Tested before the missing operand, so "(2+" reports kOpenAtEnd. An empty text reports
  // kOperandDue at position 0.
  if (depth > 0) return fail(kOpenAtEnd, length);
  if (expectOperand) return fail(kOperandDue, length);
  parsed.m_parseStatus = kParsed;
  return true;
}

// Operands go straight to the output while operators, functions and open parentheses wait on the
// stack. For "-t^2" the sign waits, "^" binds tighter and is stacked above it, and the end empties
// the stack from the top: t 2 ^ and then the sign.
bool CZVKQvSimpleExpressionEvaluator::ConvertToPostfix(const XG_SimpleArray<CToken>& tokens,
                                                       XG_SimpleArray<CToken>& postfix,
                                                       XG_SimpleArray<CToken>& stack,
                                                       CParsed& parsed) {
  postfix.Empty();
  stack.Empty();
  for (int i = 0; i < tokens.Count(); ++i) {
    const CToken& token = tokens[i];
    if (token.IsOperand()) {
      postfix.Append(token);
    } else if (token.IsOpen() || token.IsFunction()) {
      stack.Append(token);
    } else if (token.IsClose()) {
      for (;;) {
        const CToken* top = stack.Last();
        if (top == nullptr) {
          // Tokenize has already counted the parentheses, so its token lists do not lead here. The
          // error position stays as it was.
          parsed.m_parseStatus = kUnbalancedInConversion;
          return false;
        }
        // Copied because the pointer leads into the stack, whose element the next line removes.
        const CToken popped = *top;
        stack.Remove(stack.Count() - 1);
        if (popped.IsOpen()) break;
        postfix.Append(popped);
      }
      const CToken* top = stack.Last();
      // The function leaves with its closing parenthesis, before any operator that follows, so
      // "sin(t)^2" becomes t sin 2 ^ and squares the sine.
      if (top != nullptr && top->IsFunction()) {
        postfix.Append(*top);
        stack.Remove(stack.Count() - 1);
      }
    } else if (token.IsOperator(CToken::kNegate)) {
      // A prefix operator: its operand is still to come, so nothing pending
      // can be complete yet.
      stack.Append(token);
    } else if (token.IsOperator()) {
      // Equal precedence pops too, so every binary operator, "^" included,
      // groups from the left.
      for (const CToken* top = stack.Last();
           top != nullptr && top->IsOperator() && top->Precedence() <= token.Precedence();
           top = stack.Last()) {
        // In "8/4/2" the second "/" sends out the first, giving 8 4 / 2 / and the value 1;
        // likewise "2^3^2" is 64. A sign between powers holds the earlier one back, so "2^-3^2" is
        // 2^(-(3^2)).
        postfix.Append(*top);
        stack.Remove(stack.Count() - 1);
      }
      stack.Append(token);
    }
  }
  // From the top down, so that the operators stacked last, which bind tighter, are applied first.
  for (int i = stack.Count() - 1; i >= 0; --i) {
    if (!stack[i].IsParenthesis()) postfix.Append(stack[i]);
  }
  return true;
}

// Runs the steps from left to right: "1/-2" is 1 2 sign /, so the stack holds 1, then 1 2, then 1
// -2, then -0.5. It sets m_evalStatus on every call, so threads may share a parsed form but should
// not call one evaluator at the same time.
bool CZVKQvSimpleExpressionEvaluator::Evaluate(double x, double& result) {
  m_evalStatus = kEvaluated;
  if (m_parseStatus != kParsed) {
    m_evalStatus = kNotParsed;
    return false;
  }
  auto fail = [this](int status) {
    m_evalStatus = status;
    return false;
  };
  double fixed[kFixedStackDepth];
  std::unique_ptr<double[]> deep;
  double* stack = fixed;
  // Formulas deeper than the fixed array allocate on every call; the others allocate nothing here.
  if (m_parsed->m_depth > kFixedStackDepth) {
    deep = std::make_unique<double[]>(m_parsed->m_depth);
    stack = deep.get();
  }
  // n values are on the stack; stack[n - 1] is the top.
  std::size_t n = 0;
  for (const CParsed::Step& step : m_parsed->m_steps) {
    // Pushes are handled before the reference to the top is formed, since the stack may still be
    // empty.
    if (step.op == CParsed::kPushNumber) {
      stack[n++] = step.value;
      continue;
    }
    if (step.op == CParsed::kPushVariable) {
      stack[n++] = x;
      continue;
    }
    if (n < Operands(step.op)) return fail(kMalformed);
    double& top = stack[n - 1];
    switch (step.op) {
      case CParsed::kPushNumber:
      case CParsed::kPushVariable:
        break;
      case CParsed::kNegate:
        top = -top;
        break;
      case CParsed::kPlus:
        // An overflow is not caught at the step; the infinity travels on and is judged by the
        // check at the end.
        stack[n - 2] += top;
        --n;
        break;
      case CParsed::kMinus:
        stack[n - 2] -= top;
        --n;
        break;
      case CParsed::kTimes:
        stack[n - 2] *= top;
        --n;
        break;
      case CParsed::kPower:
        // A negative base with a fractional exponent gives NaN, which is likewise left to the
        // final check.
        stack[n - 2] = std::pow(stack[n - 2], top);
        --n;
        break;
      case CParsed::kDivide: {
        double right = top;
        if (m_lenient) {
          // A divisor closer to zero than the epsilon is moved out to it with its sign kept, so
          // 1/0 gives 1e7. Negative zero counts as positive here.
          if (right >= 0.0 && right < m_divisionEpsilon) {
            right = m_divisionEpsilon;
          } else if (right < 0.0 && right > -m_divisionEpsilon) {
            right = -m_divisionEpsilon;
          }
        }
        // Only a strict evaluation can still have a zero here.
        if (right == 0.0) return fail(kDivisionByZero);
        stack[n - 2] /= right;
        --n;
        break;
      }
      case CParsed::kSin:
        top = std::sin(top);
        break;
      case CParsed::kCos:
        top = std::cos(top);
        break;
      case CParsed::kTan: {
        double argument = top;
        if (m_lenient) {
          // Near a pole, step just past it so that the value stays finite.
          // fmod keeps a non-finite argument non-finite.
          double f = std::fmod(argument / XG_PI + 0.5, 1.0);
          // The fraction is the place within one period, with a pole at 0 and at 1. fmod keeps the
          // sign of its argument, so negative fractions are moved up into the same range.
          if (f < 0.0) f += 1.0;
          // The epsilon is an angle and the fraction counts periods of pi, hence the division.
          const double nearPole = m_tangentEpsilon / XG_PI;
          if (f <= nearPole) {
            // Just after a pole the tangent is large and negative, about -1e7 here. The first pole
            // can stand for all of them because the tangent repeats every pi.
            argument = XG_PI / 2.0 + m_tangentEpsilon;
          } else if (f >= 1.0 - nearPole) {
            // Just before a pole the tangent is large and positive, about 1e7.
            argument = XG_PI / 2.0 - m_tangentEpsilon;
          }
        }
        const double c = std::cos(argument);
        if (c == 0.0) return fail(kDomainError);
        top = std::sin(argument) / c;
        break;
      }
      case CParsed::kSqrt:
        // Only the lenient form reads a negative number as 0, for instance when rounding leaves a
        // difference slightly below zero.
        if (top < 0.0) {
          if (!m_lenient) return fail(kDomainError);
          top = 0.0;
        }
        top = std::sqrt(top);
        break;
      case CParsed::kFloor:
        top = std::floor(top);
        break;
      case CParsed::kCeil:
        top = std::ceil(top);
        break;
      case CParsed::kAbs:
        top = std::fabs(top);
        break;
      case CParsed::kInt:
        top = ZVKTruncateToInt(top);
        break;
      case CParsed::kLog:
        // Leniency does not reach the logarithm: zero and negative numbers fail in both modes.
        if (top <= 0.0) return fail(kDomainError);
        top = std::log(top);
        break;
      case CParsed::kAsin:
        // No tolerance for rounding either, so 1.0000001 fails, for the arc cosine below as well.
        if (top < -1.0 || top > 1.0) return fail(kDomainError);
        top = std::asin(top);
        break;
      case CParsed::kAcos:
        if (top < -1.0 || top > 1.0) return fail(kDomainError);
        top = std::acos(top);
        break;
      case CParsed::kAtan:
        top = std::atan(top);
        break;
      case CParsed::kOther:
        return fail(kMalformed);
    }
  }

  if (n == 0) return fail(kMalformed);
  // A list made by a successful parse leaves exactly one value.
  result = stack[n - 1];
  // Catches what the steps let through: "0^-1" ends here as kNotFinite, not as a division by zero,
  // because pow gives infinity.
  if (!std::isfinite(result)) return fail(kNotFinite);
  return true;
}
