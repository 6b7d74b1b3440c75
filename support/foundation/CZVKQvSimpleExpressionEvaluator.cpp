#include "CZVKQvSimpleExpressionEvaluator.h"

int CZVKQvSimpleExpressionEvaluator::CToken::Precedence() const { return 0; }

CZVKQvSimpleExpressionEvaluator::CZVKQvSimpleExpressionEvaluator(const wchar_t*, const wchar_t*,
                                                                 bool lenient)
    : m_parseStatus(kOperandDue), m_lenient(lenient) {}

CZVKQvSimpleExpressionEvaluator::~CZVKQvSimpleExpressionEvaluator() = default;

bool CZVKQvSimpleExpressionEvaluator::Evaluate(double, double&) {
  m_evalStatus = kNotParsed;
  return false;
}

bool CZVKQvSimpleExpressionEvaluator::ParseSucceeded(int* errorPosition) const {
  if (m_parseStatus == kParsed) return true;
  if (errorPosition != nullptr) *errorPosition = m_errorPosition;
  return false;
}

bool CZVKQvSimpleExpressionEvaluator::Tokenize(const wchar_t*, const wchar_t*,
                                               XG_SimpleArray<CToken>&) {
  return false;
}

bool CZVKQvSimpleExpressionEvaluator::ConvertToPostfix(const XG_SimpleArray<CToken>&) {
  return false;
}
