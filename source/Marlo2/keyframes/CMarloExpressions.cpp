/*
 * Keeps an entity's expressions as one XML element per parameter id, and turns equation texts into
 * numbers or error codes. The list holds a record for each stored id and makes the handle object
 * only when it is asked for. Changes touch both sides, the XML and the records, and must give the
 * modification notice before they look up the nodes they write. An equation passes through the
 * pre-processor, then the evaluator, whose status is mapped to a code that can be turned into a
 * localized text.
 */
#include "keyframes/CMarloExpressions.h"

#include <cwchar>
#include <cwctype>

#include "CZVKQvSimpleExpressionEvaluator.h"
#include "ZVKCLocale.h"
#include "ZVKScratch.h"
#include "base/LocalizedStrings.h"
#include "base/MarloStoredNames.h"
#include "keyframes/CMarloExpression.h"

using namespace MarloStoredNames;

namespace {

const wchar_t kExpression[] = L"expression";
const wchar_t kParamId[] = L"param_id";

// The evaluator's one variable: the tick.
const wchar_t kVariable[] = L"t";

// Must equal the number of text ids below, as it is also the upper bound for looking up a code.
constexpr int kErrorCodeCount = 30;
// Text ids of the error codes. Past code 8 the ids do not follow the codes, so
// every code goes through this table.
constexpr int kErrorTextIds[kErrorCodeCount] = {
    2600, 2601, 2602, 2603, 2604, 2605, 2606, 2607, 2608, 2610,  // 0 to 9
    2611, 2612, 2613, 2614, 2615, 2627, 2628, 2629, 2616, 2617,  // 10 to 19
    2618, 2619, 2620, 2622, 2623, 2624, 2625, 2626, 2621, 2609,  // 20 to 29
};
// Doubles as the fallback for evaluator statuses without a code of their own and for codes outside
// the table.
constexpr int kNotFiniteCode = 29;
constexpr int kEmptyTextCode = 9;

// The "param_id" of an element as a GUID; false for an element without one.
bool StoredParameterId(const CZVK_XMLNode& element, GUID& id) {
  const CZVK_XMLProperty* attribute = element.GetNamedProperty(kParamId);
  if (attribute == nullptr) return false;
  id = attribute->AsUuid();
  return true;
}

// Whether the pre-processor has anything to do: a reference, frame segments,
// or white space to trim. Other texts go to the evaluator as they stand.
bool NeedsResolving(const wchar_t* equation) {
  const std::size_t length = std::wcslen(equation);
  // Must come before the last character is read at length - 1.
  if (length == 0) return false;
  const auto isSpace = [](wchar_t c) { return iswspace_l(static_cast<wint_t>(c), ZVKCLocale()); };
  // A bracket counts only as the first character, a '#' anywhere. So "t*2" is left alone, while "
  // t*2" goes to the pre-processor for its leading space.
  return equation[0] == L'[' || isSpace(equation[0]) || isSpace(equation[length - 1]) ||
         std::wcschr(equation, L'#') != nullptr;
}

// A text with references carries the values read at one tick: it is parsed
// in a borrowed scratch, since keeping it in the cache of parsed texts would
// only push out texts that come again.
bool CarriesValues(const wchar_t* equation) { return std::wcschr(equation, L'#') != nullptr; }

// Parses the (resolved) text of the equation and hands the evaluator to use.
template <class Use>
int WithEvaluator(const wchar_t* equation, const wchar_t* text, Use&& use) {
  // Asks the equation as written, not the resolved text, in which the references have already
  // given way to values.
  if (!CarriesValues(equation)) {
    CZVKQvSimpleExpressionEvaluator evaluator(kVariable, text, true, ParsedEquationCache());
    return use(evaluator);
  }
  // Declared before the evaluator, so that it is given back only after the evaluator that parses
  // into it is gone.
  const CZVKScratch<CZVKQvSimpleExpressionEvaluator::CScratch> scratch;
  CZVKQvSimpleExpressionEvaluator evaluator(kVariable, text, true, *scratch);
  return use(evaluator);
}

}  // namespace

CMarloExpressions::CMarloExpressions(CMarloUserDataXmlImpl* parent) {
  // The parent comes first: the stored ids are read from XML that is reached through it.
  SetParent(parent);
  std::vector<CQvVukVariant> ids;
  CMarloExpressions::StoredChildIds(0, ids);
  // The null object marks a handle not made yet; Expression() fills it in.
  for (const CQvVukVariant& id : ids) AddChildRecord(id, nullptr, 0);
}

CMarloExpressions::~CMarloExpressions() = default;

CQvVukVariant CMarloExpressions::Key(int) const { return CQvVukVariant(kExpressions); }

CZVK_XMLNode* CMarloExpressions::FindChildNode(const CQvVukVariant& key, int list) {
  if (list != 0) return nullptr;
  bool isUuid = false;
  const GUID id = key.AsUuid(&isUuid);
  return isUuid ? FindExpressionElement(id) : nullptr;
}

// Elements without a parameter id are passed over, and the first match wins if an id is stored
// twice.
CZVK_XMLNode* CMarloExpressions::FindExpressionElement(const GUID& parameterId) const {
  auto children = FirstChildNode(0);
  while (CZVK_XMLNode* element = children.GetNextChild()) {
    GUID id;
    if (StoredParameterId(*element, id) && id == parameterId) return element;
  }
  return nullptr;
}

// Climbs the parent chain to its top. A list without a parent, or a top whose key is not a GUID,
// gives the null GUID.
GUID CMarloExpressions::OwnerEntityId() const {
  const CMarloUserDataXmlImpl* top = Parent();
  if (top == nullptr) return GUID{};
  while (top->Parent() != nullptr) top = top->Parent();
  // The entity wrapper at the top is keyed by the entity's id.
  bool isUuid = false;
  const GUID id = top->Key(0).AsUuid(&isUuid);
  return isUuid ? id : GUID{};
}

// Order does not matter: with equal counts, each expression here must have an equal one under the
// same id there. Weight, usage and space are not compared. The walk moves this list's enumerator.
bool CMarloExpressions::operator==(Marlo2SDK::IMarloExpressions& other) {
  auto* list = dynamic_cast<CMarloExpressions*>(&other);
  if (list == nullptr) return false;
  if (list == this) return true;
  if (list->ExpressionCount() != ExpressionCount()) return false;
  ResetExpressionEnumerator();
  while (Marlo2SDK::IMarloExpression* mine = NextExpression()) {
    Marlo2SDK::IMarloExpression* theirs =
        list->Expression(static_cast<CMarloExpression*>(mine)->ParameterId());
    if (theirs == nullptr || *mine != *theirs) return false;
  }
  return true;
}

bool CMarloExpressions::operator!=(Marlo2SDK::IMarloExpressions& other) {
  return !(*this == other);
}

// Merges rather than replaces: expressions that only this list has stay, and for shared ids just
// the equation text is taken over. The source's enumerator is moved.
bool CMarloExpressions::CopyFrom(Marlo2SDK::IMarloExpressions& other) {
  auto* source = dynamic_cast<CMarloExpressions*>(&other);
  if (source == nullptr) return false;
  if (source == this) return true;
  source->ResetExpressionEnumerator();
  while (Marlo2SDK::IMarloExpression* from = source->NextExpression()) {
    Marlo2SDK::IMarloExpression* to =
        AddExpression(static_cast<CMarloExpression*>(from)->ParameterId());
    if (to != nullptr) to->CopyFrom(*from);
  }
  return true;
}

// Adding an id that is already there returns its handle and gives no modification notice, so an id
// is not stored twice this way.
Marlo2SDK::IMarloExpression* CMarloExpressions::AddExpression(const GUID& parameterId) {
  if (Marlo2SDK::IMarloExpression* existing = Expression(parameterId)) return existing;
  NotifyModification();
  // Fetched after the notice, which may have swapped the XML for a working copy; a node taken
  // earlier could belong to the old one.
  CZVK_XMLNode* expressions = ChildNode(0);
  if (expressions == nullptr) return nullptr;
  auto* element = new CZVK_XMLNode(CZVKString(kExpression));
  element->AddProperty(CZVK_XMLProperty(CZVKString(kParamId), CZVKVariant(parameterId)));
  expressions->AttachChildNode(element);
  // Without this record the lookup on the next line would return null.
  AddChildRecord(CQvVukVariant(parameterId), nullptr, 0);
  return Expression(parameterId);
}

bool CMarloExpressions::DeleteExpression(const GUID& parameterId) {
  // Nothing to delete must not start a modified copy of the entity.
  if (FindExpressionElement(parameterId) == nullptr) return false;
  NotifyModification();
  // The notice may have put a working copy in place: look again in it.
  CZVK_XMLNode* element = FindExpressionElement(parameterId);
  CZVK_XMLNode* expressions = ChildNode(0);
  if (element == nullptr || expressions == nullptr || !expressions->DeleteChild(element))
    return false;
  // The record goes only once the element is deleted, so a failed deletion leaves the two in step.
  return RemoveChildRecord(CQvVukVariant(parameterId), 0);
}

// Makes the handle on first request and keeps it in the record, so later calls return the same
// object. The record owns it, not the caller; only a handle that the record refused is deleted
// here.
Marlo2SDK::IMarloExpression* CMarloExpressions::Expression(const GUID& parameterId) {
  const CQvVukVariant key(parameterId);
  const ChildRecord* record = FindChildRecord(key, 0);
  if (record == nullptr) return nullptr;
  if (record->child != nullptr) return dynamic_cast<CMarloExpression*>(record->child.get());
  auto* expression = new CMarloExpression(this, parameterId);
  if (!ReplaceChildObject(key, expression, 0)) {
    delete expression;
    return nullptr;
  }
  return expression;
}

// Counts the records, not the XML elements; an element without a parameter id is not included.
int CMarloExpressions::ExpressionCount() { return ChildCount(0); }

// The position is kept in the list itself, so two walks over one list cannot be nested. Comparing
// or copying from the list also restarts it.
void CMarloExpressions::ResetExpressionEnumerator() { ResetChildEnumerator(0); }

Marlo2SDK::IMarloExpression* CMarloExpressions::NextExpression() {
  CQvVukVariant id;
  if (!NextChildId(id, 0)) return nullptr;
  return Expression(id.AsUuid());
}

int CMarloExpressions::EvaluateEquation(const XG_wString& equation, double tick, double& value) {
  return EvaluateExpressionText(OwnerEntityId(), equation, tick, value);
}

// Parses without evaluating, so a division by zero, which is an evaluation status, is not reported
// here. An empty text passes with 0, whereas evaluating one gives code 9.
int CMarloExpressions::CheckEquation(const XG_wString& equation, int* errorPosition) {
  if (equation.IsEmpty()) return 0;
  const CZVKScratch<CZVKString> replaced;
  int code = 0;
  // Check mode: segments are selected at tick -1 (frame 0), references read
  // at tick 1.
  const wchar_t* text =
      PreProcessExpression(OwnerEntityId(), equation, -1.0, true, errorPosition, *replaced, code);
  if (text == nullptr) return code;
  return WithEvaluator(equation, text, [errorPosition](CZVKQvSimpleExpressionEvaluator& evaluator) {
    if (!evaluator.ParseSucceeded(errorPosition))
      return ExpressionParseStatusToError(evaluator.ParseStatus());
    return 0;
  });
}

XG_wString CMarloExpressions::ErrorText(int errorCode) { return ExpressionErrorText(errorCode); }

void* CMarloExpressions::EVF(const wchar_t*, void*) { return nullptr; }

// Gives the ids in element order. False means an unknown list number; a list without expressions
// still returns true.
bool CMarloExpressions::StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const {
  if (list != 0) return false;
  auto children = FirstChildNode(0);
  while (const CZVK_XMLNode* element = children.GetNextChild()) {
    GUID id;
    if (StoredParameterId(*element, id)) ids.emplace_back(id);
  }
  return true;
}

// These codes, 4 to 7, do not overlap the parser's 1 to 3 and 10 to 12, so a code tells which
// stage failed; only the fallback 29 is shared.
int ExpressionEvalStatusToError(int evalStatus) {
  switch (evalStatus) {
    case CZVKQvSimpleExpressionEvaluator::kEvaluated:
      return 0;
    case CZVKQvSimpleExpressionEvaluator::kNotParsed:
      return 4;
    case CZVKQvSimpleExpressionEvaluator::kDivisionByZero:
      return 5;
    case CZVKQvSimpleExpressionEvaluator::kDomainError:
      return 6;
    case CZVKQvSimpleExpressionEvaluator::kMalformed:
      return 7;
    default:
      return kNotFiniteCode;
  }
}

int ExpressionParseStatusToError(int parseStatus) {
  switch (parseStatus) {
    case CZVKQvSimpleExpressionEvaluator::kParsed:
      return 0;
    case CZVKQvSimpleExpressionEvaluator::kBadVariableName:
      return 1;
    case CZVKQvSimpleExpressionEvaluator::kUnexpectedCharacter:
      return 2;
    case CZVKQvSimpleExpressionEvaluator::kUnbalancedInConversion:
      return 3;
    case CZVKQvSimpleExpressionEvaluator::kCloseWithoutOpen:
      return 10;
    case CZVKQvSimpleExpressionEvaluator::kOpenAtEnd:
      return 11;
    case CZVKQvSimpleExpressionEvaluator::kOperandDue:
      return 12;
    default:
      return kNotFiniteCode;
  }
}

// One cache for the whole process, made on first use and shared by checking and evaluating. Only
// equations without references are parsed into it.
CZVKQvSimpleExpressionEvaluator::CCache& ParsedEquationCache() {
  static CZVKQvSimpleExpressionEvaluator::CCache cache;
  return cache;
}

// Code 15 gives text 2627, for example, while -1 or 30 falls back to entry 29, text 2609. The
// range test must precede the table access.
XG_wString ExpressionErrorText(int errorCode) {
  const bool known = errorCode >= 0 && errorCode < kErrorCodeCount;
  const int textId = kErrorTextIds[known ? errorCode : kNotFiniteCode];
  return XG_wString(LocalizedStrings().LookupString(textId).AsWide());
}

// The result points either at the caller's equation or into the replaced string, so both must
// outlive its use. Null means there is nothing to evaluate, with the reason in the error code.
const wchar_t* PreProcessExpression(const GUID& ownerEntityId, const wchar_t* equation, double tick,
                                    bool checkMode, int* errorPosition, CZVKString& replaced,
                                    int& errorCode) {
  // Set before the early return, so that a text needing no work also reports success.
  errorCode = 0;
  if (!NeedsResolving(equation)) return equation;
  replaced = equation;
  if (!ResolveExpressionText(ownerEntityId, replaced, tick, checkMode, errorPosition, errorCode))
    return nullptr;
  return replaced.AsWide();
}

int EvaluateExpressionText(const GUID& ownerEntityId, const wchar_t* equation, double tick,
                           double& value) {
  if (equation == nullptr || *equation == L'\0') return kEmptyTextCode;
  // Borrowed: evaluations nest through the references they resolve.
  const CZVKScratch<CZVKString> replaced;
  int code = 0;
  const wchar_t* text =
      PreProcessExpression(ownerEntityId, equation, tick, false, nullptr, *replaced, code);
  // The code can be 0 here when the pre-processor stopped without an error. The value is then
  // untouched, which CMarloExpression::Evaluate detects by the NaN it put in beforehand.
  if (text == nullptr) return code;
  return WithEvaluator(equation, text, [tick, &value](CZVKQvSimpleExpressionEvaluator& evaluator) {
    if (evaluator.Evaluate(tick, value)) return 0;
    return ExpressionEvalStatusToError(evaluator.EvalStatus());
  });
}
