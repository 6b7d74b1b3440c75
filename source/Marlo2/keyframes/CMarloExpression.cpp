#include "CMarloExpression.h"

#include "CMarloExpressions.h"

CMarloExpression::CMarloExpression(CMarloExpressions* parent, const GUID& parameterId)
    : m_parameterId(parameterId) {
  SetParent(parent);
}

CMarloExpression::~CMarloExpression() = default;

CQvVukVariant CMarloExpression::Key(int) const { return m_parameterId; }

CZVK_XMLNode* CMarloExpression::FindChildNode(const CQvVukVariant&, int) { return nullptr; }

GUID CMarloExpression::ParameterId() const { return m_parameterId.AsUuid(); }

GUID CMarloExpression::OwnerEntityId() const { return GUID{}; }

bool CMarloExpression::operator==(Marlo2SDK::IMarloExpression&) { return false; }

bool CMarloExpression::operator!=(Marlo2SDK::IMarloExpression& other) { return !(*this == other); }

bool CMarloExpression::CopyFrom(Marlo2SDK::IMarloExpression&) { return false; }

XG_wString CMarloExpression::Equation() const { return XG_wString(); }

void CMarloExpression::SetEquation(const XG_wString&) {}

int CMarloExpression::Weight() const { return 100; }

void CMarloExpression::SetWeight(int) {}

void CMarloExpression::SetUsage(int) {}

int CMarloExpression::Usage() const { return 1; }

void CMarloExpression::SetSpace(int) {}

int CMarloExpression::Space() const { return 1; }

int CMarloExpression::Evaluate(double, CQvVukVariant&) { return 29; }

XG_wString CMarloExpression::ErrorText(int errorCode) { return ExpressionErrorText(errorCode); }

void* CMarloExpression::EVF(const wchar_t*, void*) { return nullptr; }
