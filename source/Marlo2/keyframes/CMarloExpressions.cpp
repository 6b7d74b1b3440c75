#include "CMarloExpressions.h"

#include "CMarloExpression.h"

CMarloExpressions::CMarloExpressions(CMarloUserDataXmlImpl* parent) { SetParent(parent); }

CMarloExpressions::~CMarloExpressions() = default;

CQvVukVariant CMarloExpressions::Key(int) const { return CQvVukVariant(L"expressions"); }

CZVK_XMLNode* CMarloExpressions::FindChildNode(const CQvVukVariant&, int) { return nullptr; }

CZVK_XMLNode* CMarloExpressions::FindExpressionElement(const GUID&) const { return nullptr; }

GUID CMarloExpressions::OwnerEntityId() const { return GUID{}; }

bool CMarloExpressions::operator==(Marlo2SDK::IMarloExpressions&) { return false; }

bool CMarloExpressions::operator!=(Marlo2SDK::IMarloExpressions& other) {
  return !(*this == other);
}

bool CMarloExpressions::CopyFrom(Marlo2SDK::IMarloExpressions&) { return false; }

Marlo2SDK::IMarloExpression* CMarloExpressions::AddExpression(const GUID&) { return nullptr; }

bool CMarloExpressions::DeleteExpression(const GUID&) { return false; }

Marlo2SDK::IMarloExpression* CMarloExpressions::Expression(const GUID&) { return nullptr; }

int CMarloExpressions::ExpressionCount() { return ChildCount(0); }

void CMarloExpressions::ResetExpressionEnumerator() { ResetChildEnumerator(0); }

Marlo2SDK::IMarloExpression* CMarloExpressions::NextExpression() { return nullptr; }

int CMarloExpressions::EvaluateEquation(const XG_wString&, double, double&) { return 29; }

int CMarloExpressions::CheckEquation(const XG_wString&, int*) { return 29; }

XG_wString CMarloExpressions::ErrorText(int errorCode) { return ExpressionErrorText(errorCode); }

void* CMarloExpressions::EVF(const wchar_t*, void*) { return nullptr; }

int ExpressionEvalStatusToError(int) { return 29; }

int ExpressionParseStatusToError(int) { return 29; }

XG_wString ExpressionErrorText(int) { return XG_wString(); }

int PreProcessExpression(const GUID&, const XG_wString& equation, double, int*,
                         XG_wString& evaluatorText) {
  evaluatorText = equation;
  return 0;
}

int EvaluateExpressionText(const GUID&, const XG_wString&, double, double&) { return 29; }
