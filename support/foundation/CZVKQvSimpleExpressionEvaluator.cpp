#include "CZVKQvSimpleExpressionEvaluator.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cwchar>

#include "XG_Math.h"
#include "ZVKCLocale.h"
#include "ZVKHelpers.h"

namespace {

using CToken = CZVKQvSimpleExpressionEvaluator::CToken;

struct FunctionName {
  const wchar_t* name;  // with its "("
  std::size_t length;
  int function;
};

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

int Position(std::size_t index) { return index > INT_MAX ? INT_MAX : static_cast<int>(index); }

}  // namespace

int CZVKQvSimpleExpressionEvaluator::CToken::Precedence() const {
  if (m_kind != kOperator) return 0;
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
  if (variableName == nullptr || std::wcslen(variableName) != 1) {
    m_parseStatus = kBadVariableName;
    return;
  }
  XG_SimpleArray<CToken> tokens;
  if (Tokenize(variableName, text != nullptr ? text : L"", tokens)) ConvertToPostfix(tokens);
}

CZVKQvSimpleExpressionEvaluator::~CZVKQvSimpleExpressionEvaluator() = default;

bool CZVKQvSimpleExpressionEvaluator::ParseSucceeded(int* errorPosition) const {
  if (m_parseStatus == kParsed) return true;
  if (errorPosition != nullptr) *errorPosition = m_errorPosition;
  return false;
}

bool CZVKQvSimpleExpressionEvaluator::Tokenize(const wchar_t* variableName, const wchar_t* text,
                                               XG_SimpleArray<CToken>& tokens) {
  const wchar_t variable = variableName[0];
  const std::size_t length = std::wcslen(text);
  bool expectOperand = true;
  int depth = 0;
  std::size_t i = 0;
  auto fail = [this](int status, std::size_t position) {
    m_parseStatus = status;
    m_errorPosition = Position(position);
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
      for (const FunctionName& f : kFunctionNames) {
        if (std::wcsncmp(text + i, f.name, f.length) == 0) {
          found = &f;
          break;
        }
      }
      if (found != nullptr) {
        tokens.Append(FunctionToken(found->function));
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
      ++i;
      continue;
    }
    if (c == variable) {
      tokens.Append(MakeToken(CToken::kVariable));
      expectOperand = false;
      ++i;
      continue;
    }
    if (c == L'p' && text[i + 1] == L'i') {
      tokens.Append(NumberToken(XG_PI));
      expectOperand = false;
      i += 2;
      continue;
    }
    // Stored texts use "." whatever the process locale says.
    wchar_t* end = nullptr;
    const double value = wcstod_l(text + i, &end, ZVKCLocale());
    if (end == text + i || !std::isfinite(value)) return fail(kUnexpectedCharacter, i);
    tokens.Append(NumberToken(value));
    expectOperand = false;
    i = static_cast<std::size_t>(end - text);
  }

  if (depth > 0) return fail(kOpenAtEnd, length);
  if (expectOperand) return fail(kOperandDue, length);
  m_parseStatus = kParsed;
  return true;
}

bool CZVKQvSimpleExpressionEvaluator::ConvertToPostfix(const XG_SimpleArray<CToken>& tokens) {
  m_postfix.Empty();
  XG_SimpleArray<CToken> stack;
  for (int i = 0; i < tokens.Count(); ++i) {
    const CToken& token = tokens[i];
    if (token.IsOperand()) {
      m_postfix.Append(token);
    } else if (token.IsOpen() || token.IsFunction()) {
      stack.Append(token);
    } else if (token.IsClose()) {
      for (;;) {
        const CToken* top = stack.Last();
        if (top == nullptr) {
          m_parseStatus = kUnbalancedInConversion;
          return false;
        }
        const CToken popped = *top;
        stack.Remove(stack.Count() - 1);
        if (popped.IsOpen()) break;
        m_postfix.Append(popped);
      }
      const CToken* top = stack.Last();
      if (top != nullptr && top->IsFunction()) {
        m_postfix.Append(*top);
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
        m_postfix.Append(*top);
        stack.Remove(stack.Count() - 1);
      }
      stack.Append(token);
    }
  }
  for (int i = stack.Count() - 1; i >= 0; --i) {
    if (!stack[i].IsParenthesis()) m_postfix.Append(stack[i]);
  }
  return true;
}

bool CZVKQvSimpleExpressionEvaluator::Evaluate(double x, double& result) {
  m_evalStatus = kEvaluated;
  if (m_parseStatus != kParsed) {
    m_evalStatus = kNotParsed;
    return false;
  }
  XG_SimpleArray<double> stack;
  if (!stack.Reserve(m_postfix.Count())) {
    m_evalStatus = kMalformed;
    return false;
  }
  auto fail = [this](int status) {
    m_evalStatus = status;
    return false;
  };

  for (int i = 0; i < m_postfix.Count(); ++i) {
    const CToken& token = m_postfix[i];
    if (token.m_kind == CToken::kNumber) {
      stack.Append(token.m_value);
    } else if (token.IsVariable()) {
      stack.Append(x);
    } else if (token.IsOperator(CToken::kNegate)) {
      if (stack.Count() < 1) return fail(kMalformed);
      double& a = *stack.Last();
      a = -a;
    } else if (token.IsOperator()) {
      if (stack.Count() < 2) return fail(kMalformed);
      double right = *stack.Last();
      stack.Remove(stack.Count() - 1);
      const double left = *stack.Last();
      double value = 0.0;
      switch (token.m_operator) {
        case CToken::kPlus:
          value = left + right;
          break;
        case CToken::kMinus:
          value = left - right;
          break;
        case CToken::kTimes:
          value = left * right;
          break;
        case CToken::kPower:
          value = std::pow(left, right);
          break;
        case CToken::kDivide:
          if (m_lenient) {
            if (right >= 0.0 && right < m_divisionEpsilon) {
              right = m_divisionEpsilon;
            } else if (right < 0.0 && right > -m_divisionEpsilon) {
              right = -m_divisionEpsilon;
            }
          }
          if (right == 0.0) return fail(kDivisionByZero);
          value = left / right;
          break;
        default:
          return fail(kMalformed);
      }
      *stack.Last() = value;
    } else if (token.IsFunction()) {
      if (stack.Count() < 1) return fail(kMalformed);
      double& a = *stack.Last();
      switch (token.m_function) {
        case CToken::kSin:
          a = std::sin(a);
          break;
        case CToken::kCos:
          a = std::cos(a);
          break;
        case CToken::kTan: {
          double argument = a;
          if (m_lenient) {
            // Near a pole, step just past it so that the value stays finite.
            // fmod keeps a non-finite argument non-finite.
            double f = std::fmod(argument / XG_PI + 0.5, 1.0);
            if (f < 0.0) f += 1.0;
            const double nearPole = m_tangentEpsilon / XG_PI;
            if (f <= nearPole) {
              argument = XG_PI / 2.0 + m_tangentEpsilon;
            } else if (f >= 1.0 - nearPole) {
              argument = XG_PI / 2.0 - m_tangentEpsilon;
            }
          }
          const double c = std::cos(argument);
          if (c == 0.0) return fail(kDomainError);
          a = std::sin(argument) / c;
          break;
        }
        case CToken::kSqrt:
          if (a < 0.0) {
            if (!m_lenient) return fail(kDomainError);
            a = 0.0;
          }
          a = std::sqrt(a);
          break;
        case CToken::kFloor:
          a = std::floor(a);
          break;
        case CToken::kCeil:
          a = std::ceil(a);
          break;
        case CToken::kAbs:
          a = std::fabs(a);
          break;
        case CToken::kInt:
          a = ZVKTruncateToInt(a);
          break;
        case CToken::kLog:
          if (a <= 0.0) return fail(kDomainError);
          a = std::log(a);
          break;
        case CToken::kAsin:
          if (a < -1.0 || a > 1.0) return fail(kDomainError);
          a = std::asin(a);
          break;
        case CToken::kAcos:
          if (a < -1.0 || a > 1.0) return fail(kDomainError);
          a = std::acos(a);
          break;
        case CToken::kAtan:
          a = std::atan(a);
          break;
        default:
          return fail(kMalformed);
      }
    } else {
      return fail(kMalformed);
    }
  }

  const double* top = stack.Last();
  if (top == nullptr) return fail(kMalformed);
  result = *top;
  if (!std::isfinite(result)) return fail(kNotFinite);
  return true;
}
