#pragma once

// The expressions of an entity, one per driven parameter, keyed by the
// parameter's id. The entity keeps the list and the list its expressions;
// callers delete neither. The enumeration is one position shared by every
// user of the list.

#include <windows.h>

#include "IMarloExpression.h"
#include "Marlo2Export.h"
#include "XG_wString.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloExpressions {
 public:
  IMarloExpressions() {}
  IMarloExpressions(const IMarloExpressions&) {}
  virtual ~IMarloExpressions() {}
  IMarloExpressions& operator=(const IMarloExpressions&) { return *this; }

  // The same parameters with equal expressions. Moves the enumeration.
  virtual bool operator==(IMarloExpressions& other) = 0;
  virtual bool operator!=(IMarloExpressions& other) = 0;
  // Adds or overwrites the other's expressions; this list's others stay.
  virtual bool CopyFrom(IMarloExpressions& other) = 0;
  // The existing expression of the parameter, or a new one; null on failure.
  virtual IMarloExpression* AddExpression(const GUID& parameterId) = 0;
  virtual bool DeleteExpression(const GUID& parameterId) = 0;
  virtual IMarloExpression* Expression(const GUID& parameterId) = 0;
  virtual int ExpressionCount() = 0;
  virtual void ResetExpressionEnumerator() = 0;
  // Null after the last.
  virtual IMarloExpression* NextExpression() = 0;
  // Evaluates a text at the tick as an expression of this entity; 0 or an
  // error code.
  virtual int EvaluateEquation(const XG_wString& equation, double tick, double& value) = 0;
  // Parses a text without evaluating it; 0 or an error code, with the
  // position of a parse error (position may be null).
  virtual int CheckEquation(const XG_wString& equation, int* errorPosition) = 0;
  virtual XG_wString ErrorText(int errorCode) = 0;
  // Extension hook; null.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
