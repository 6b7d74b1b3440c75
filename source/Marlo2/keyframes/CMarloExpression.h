#pragma once

// The handle of one "expression" element, found by its list through the
// parameter id. Only the list makes it, as its parent.

#include "CMarloSdkBase.h"
#include "IMarloExpression.h"
#include "base/CMarloUserDataXmlImpl.h"

class CMarloExpressions;

class CMarloExpression : public Marlo2SDK::CMarloSdkBase,
                         public CMarloUserDataXmlImpl,
                         public Marlo2SDK::IMarloExpression {
 public:
  CMarloExpression(CMarloExpressions* parent, const GUID& parameterId);
  ~CMarloExpression() override;

  // The binding: found by the parameter id; it has no children.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;

  GUID ParameterId() const;
  GUID OwnerEntityId() const;

  bool operator==(Marlo2SDK::IMarloExpression& other) override;
  bool operator!=(Marlo2SDK::IMarloExpression& other) override;
  bool CopyFrom(Marlo2SDK::IMarloExpression& other) override;
  XG_wString Equation() const override;
  void SetEquation(const XG_wString& equation) override;
  int Weight() const override;
  void SetWeight(int weight) override;
  void SetUsage(int usage) override;
  int Usage() const override;
  void SetSpace(int space) override;
  int Space() const override;
  int Evaluate(double tick, CQvVukVariant& value) override;
  XG_wString ErrorText(int errorCode) override;
  void* EVF(const wchar_t* functionName, void* data) override;

 private:
  CQvVukVariant m_parameterId;
};
