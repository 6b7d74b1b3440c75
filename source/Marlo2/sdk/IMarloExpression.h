#pragma once

// One expression of an entity: a formula in the tick "t" that drives one
// animatable parameter, with the weight, usage and space that the motion
// solver blends it with. The entity's expression list owns it.

#include <windows.h>

#include "CQvVukVariant.h"
#include "Marlo2Export.h"
#include "XG_wString.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloExpression {
 public:
  IMarloExpression() {}
  IMarloExpression(const IMarloExpression&) {}
  virtual ~IMarloExpression() {}
  IMarloExpression& operator=(const IMarloExpression&) { return *this; }

  // The same parameter and the same equation (case-sensitive); weight, usage
  // and space take no part.
  virtual bool operator==(IMarloExpression& other) = 0;
  virtual bool operator!=(IMarloExpression& other) = 0;
  // Copies the equation only.
  virtual bool CopyFrom(IMarloExpression& other) = 0;
  virtual XG_wString Equation() const = 0;
  virtual void SetEquation(const XG_wString& equation) = 0;
  // 100 until set; any value is stored.
  virtual int Weight() const = 0;
  virtual void SetWeight(int weight) = 0;
  // 1 blends with the weight, 2 adds; 1 until set, 0 for any other stored
  // value. Values other than 1 and 2 are not stored.
  virtual void SetUsage(int usage) = 0;
  virtual int Usage() const = 0;
  // 1 as is, 2 on top of the solver's base value; as for the usage.
  virtual void SetSpace(int space) = 0;
  virtual int Space() const = 0;
  // The value at the tick as a double, and 0; or an error code, the value
  // untouched.
  virtual int Evaluate(double tick, CQvVukVariant& value) = 0;
  // The text of an error code in the user's language.
  virtual XG_wString ErrorText(int errorCode) = 0;
  // Extension hook; null.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
