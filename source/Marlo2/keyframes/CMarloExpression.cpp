#include "keyframes/CMarloExpression.h"

#include <cmath>
#include <limits>

#include "ZVKHelpers.h"
#include "base/MarloStoredNames.h"
#include "base/MarloValueConversions.h"
#include "keyframes/CMarloExpressions.h"

using namespace MarloStoredNames;

namespace {

const wchar_t kEquation[] = L"equation";
const wchar_t kUsage[] = L"usage";
const wchar_t kSpace[] = L"space";

constexpr int kDefaultWeight = 100;
constexpr int kDefaultMode = 1;

// Usage and space know 1 and 2; anything else stored makes the motion solver
// leave the expression out.
int KnownMode(int value) { return value == 1 || value == 2 ? value : 0; }

// A render-kit value read as an int; numbers outside the int range saturate.
int VukInteger(const CQvVukVariant& value) {
  if (value.Type() == CQvVukVariant::vtFloat || value.Type() == CQvVukVariant::vtDouble)
    return ZVKTruncateToInt(value.AsDouble());
  return value.AsInteger();
}

// The value of an attribute of the expression's element; null when the
// element or the attribute is missing or holds nothing.
const CZVKVariant* Attribute(const CMarloUserDataXmlImpl& expression, const wchar_t* name) {
  const CZVK_XMLNode* element = expression.ChildNode(0);
  const CZVK_XMLProperty* attribute =
      element != nullptr ? element->GetNamedProperty(name) : nullptr;
  if (attribute == nullptr || attribute->GetValue().IsNull()) return nullptr;
  return &attribute->GetValue();
}

// Nothing is written when the expression has no element.
void WriteAttribute(CMarloUserDataXmlImpl& expression, const wchar_t* name,
                    const CZVKVariant& value) {
  expression.NotifyModification();
  // Looked up after the notice, which may have replaced the XML by a copy.
  CZVK_XMLNode* element = expression.ChildNode(0);
  if (element == nullptr) return;
  // An attribute that is there keeps its place in the element.
  if (CZVK_XMLProperty* attribute = element->GetNamedProperty(name)) {
    attribute->SetValue(value);
  } else {
    element->AddProperty(CZVK_XMLProperty(CZVKString(name), value));
  }
}

}  // namespace

CMarloExpression::CMarloExpression(CMarloExpressions* parent, const GUID& parameterId)
    : m_parameterId(parameterId) {
  SetParent(parent);
}

CMarloExpression::~CMarloExpression() = default;

CQvVukVariant CMarloExpression::Key(int) const { return m_parameterId; }

CZVK_XMLNode* CMarloExpression::FindChildNode(const CQvVukVariant&, int) { return nullptr; }

GUID CMarloExpression::ParameterId() const { return m_parameterId.AsUuid(); }

GUID CMarloExpression::OwnerEntityId() const {
  const auto* list = dynamic_cast<const CMarloExpressions*>(Parent());
  return list != nullptr ? list->OwnerEntityId() : GUID{};
}

bool CMarloExpression::operator==(Marlo2SDK::IMarloExpression& other) {
  const auto* expression = dynamic_cast<const CMarloExpression*>(&other);
  if (expression == nullptr) return false;
  if (expression == this) return true;
  return expression->m_parameterId == m_parameterId &&
         expression->CMarloExpression::Equation() == CMarloExpression::Equation();
}

bool CMarloExpression::operator!=(Marlo2SDK::IMarloExpression& other) { return !(*this == other); }

bool CMarloExpression::CopyFrom(Marlo2SDK::IMarloExpression& other) {
  const auto* source = dynamic_cast<const CMarloExpression*>(&other);
  if (source == nullptr) return false;
  if (source == this) return true;
  // The weight, usage and space belong to this entity's blend, not the text.
  SetEquation(source->CMarloExpression::Equation());
  return true;
}

XG_wString CMarloExpression::Equation() const {
  const CZVKVariant* stored = Attribute(*this, kEquation);
  if (stored == nullptr) return XG_wString();
  CQvVukVariant value;
  ConvertZvkVariantToVukVariant(*stored, value);
  return XG_wString(value.AsString().GetString());
}

void CMarloExpression::SetEquation(const XG_wString& equation) {
  CZVKVariant stored;
  ConvertVukVariantToZvkVariant(CQvVukVariant(equation.Array()), stored);
  WriteAttribute(*this, kEquation, stored);
}

int CMarloExpression::Weight() const {
  const CZVKVariant* stored = Attribute(*this, kWeight);
  if (stored == nullptr) return kDefaultWeight;
  CQvVukVariant value;
  ConvertZvkVariantToVukVariant(*stored, value);
  return VukInteger(value);
}

void CMarloExpression::SetWeight(int weight) {
  WriteAttribute(*this, kWeight, CZVKVariant(weight));
}

void CMarloExpression::SetUsage(int usage) {
  if (KnownMode(usage) == 0) return;
  WriteAttribute(*this, kUsage, CZVKVariant(usage));
}

int CMarloExpression::Usage() const {
  const CZVKVariant* stored = Attribute(*this, kUsage);
  return stored != nullptr ? KnownMode(stored->AsInteger()) : kDefaultMode;
}

void CMarloExpression::SetSpace(int space) {
  if (KnownMode(space) == 0) return;
  WriteAttribute(*this, kSpace, CZVKVariant(space));
}

int CMarloExpression::Space() const {
  const CZVKVariant* stored = Attribute(*this, kSpace);
  return stored != nullptr ? KnownMode(stored->AsInteger()) : kDefaultMode;
}

int CMarloExpression::Evaluate(double tick, CQvVukVariant& value) {
  // The caller's value stays as it was unless a number comes out. A success
  // is always finite, so NaN still standing after code 0 means that the
  // pre-processor stopped the text without an error and nothing was evaluated.
  double number = std::numeric_limits<double>::quiet_NaN();
  // A stored text is evaluated where it stands, so that posing copies nothing.
  const CZVKVariant* stored = Attribute(*this, kEquation);
  XG_wString converted;
  const wchar_t* equation = nullptr;
  if (stored != nullptr && stored->Type() == ZVKVariantType::String) {
    equation = stored->AsString().AsWide();
  } else {
    converted = Equation();
    equation = converted.Array();
  }
  const int code = EvaluateExpressionText(OwnerEntityId(), equation, tick, number);
  if (code == 0 && !std::isnan(number)) value.SetValue(number);
  return code;
}

XG_wString CMarloExpression::ErrorText(int errorCode) { return ExpressionErrorText(errorCode); }

void* CMarloExpression::EVF(const wchar_t*, void*) { return nullptr; }
