#pragma once

// The handle of an entity's "expressions" element. The entity wrapper makes it
// on first use and owns it; it owns one record per "expression" element (list
// 0, by parameter id), whose expression handle is made on first request.

#include "CMarloSdkBase.h"
#include "CZVKQvSimpleExpressionEvaluator.h"
#include "CZVKString.h"
#include "IMarloExpressions.h"
#include "base/CMarloUserDataXmlImpl.h"

class CMarloExpressions : public Marlo2SDK::CMarloSdkBase,
                          public Marlo2SDK::IMarloExpressions,
                          public CMarloUserDataXmlImpl {
 public:
  // Reads the "expressions" element through the parent: a record for each
  // child with a "param_id", in document order. ReadAgain reads it again.
  explicit CMarloExpressions(CMarloUserDataXmlImpl* parent);
  ~CMarloExpressions() override;

  // The binding: found under "expressions"; an expression asks with its
  // parameter id.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;
  // The first "expression" element whose "param_id" is the id; null when none.
  CZVK_XMLNode* FindExpressionElement(const GUID& parameterId) const;
  // The id of the entity whose wrapper sits at the top of the binding tree;
  // nil without a parent.
  GUID OwnerEntityId() const;

  bool operator==(Marlo2SDK::IMarloExpressions& other) override;
  bool operator!=(Marlo2SDK::IMarloExpressions& other) override;
  bool CopyFrom(Marlo2SDK::IMarloExpressions& other) override;
  Marlo2SDK::IMarloExpression* AddExpression(const GUID& parameterId) override;
  bool DeleteExpression(const GUID& parameterId) override;
  Marlo2SDK::IMarloExpression* Expression(const GUID& parameterId) override;
  int ExpressionCount() override;
  void ResetExpressionEnumerator() override;
  Marlo2SDK::IMarloExpression* NextExpression() override;
  int EvaluateEquation(const XG_wString& equation, double tick, double& value) override;
  int CheckEquation(const XG_wString& equation, int* errorPosition) override;
  XG_wString ErrorText(int errorCode) override;
  void* EVF(const wchar_t* functionName, void* data) override;

 protected:
  // The "param_id" of each child that has one (list 0).
  bool StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const override;
};

// Expression error codes (0 success, 1 to 29 failures) from the evaluator's
// statuses.
int ExpressionEvalStatusToError(int evalStatus);
int ExpressionParseStatusToError(int parseStatus);
// The text of an error code from the core's string tables; codes outside 0 to
// 29 give the text of code 29.
XG_wString ExpressionErrorText(int errorCode);

// The parsed forms of the evaluator texts used last, shared by the
// expressions of every entity: an equation evaluated tick after tick is parsed
// once.
CZVKQvSimpleExpressionEvaluator::CCache& ParsedEquationCache();

// Turns an equation into the text the evaluator reads, at the tick, and
// answers it: the equation itself where nothing in it needs resolving, so that
// evaluating it copies nothing, else the text written into `replaced`. Null
// with the error code and the position (when given) where there is no such
// text. In check mode (a syntax check, at no tick of its own) a text none of
// whose frame segments holds the frame fails with code 0: the check then
// answers 0 without parsing anything.
const wchar_t* PreProcessExpression(const GUID& ownerEntityId, const wchar_t* equation, double tick,
                                    bool checkMode, int* errorPosition, CZVKString& replaced,
                                    int& errorCode);
// Resolves frame segments and references to other objects on the text in
// place (false with the code and position on failure). Defined with the
// pre-processor in motion/CMarloExpressionPreProcess.cpp: resolving a
// reference poses the object it names, which only the motion floor can do.
bool ResolveExpressionText(const GUID& ownerEntityId, CZVKString& text, double tick, bool checkMode,
                           int* errorPosition, int& errorCode);
// Evaluates an equation as an expression of the owner at the tick: 9 for an
// empty text, else the pre-processor's or the evaluator's code; on success
// the value. After code 29 the value holds the non-finite result. Allocates
// nothing once the text's parsed form is in the cache and it has nothing to
// resolve.
int EvaluateExpressionText(const GUID& ownerEntityId, const wchar_t* equation, double tick,
                           double& value);
