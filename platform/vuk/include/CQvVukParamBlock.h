#pragma once

// The kit's parameter block: it records what a transport adds and holds the
// edited values handed back. A generated section fills one from its
// transport; a test can fill one the same way and look at what was recorded.

#include <afx.h>
#include <win32/OrvexExport.h>

#include <vector>

#include "CQvVukVariant.h"
#include "IQvVukParamBlock.h"

class ORVEX_EXPORT CQvVukParamBlock : public IQvVukParamBlock {
 public:
  // In an edited 3-D vector: the component the person did not change.
  static constexpr double UnchangedComponent = -1.23432101234321e308;

  struct Parameter {
    CString name;
    CString secondText;
    CString displayName;
    CQvVukVariant value;
    CQvVukVariant minimum;
    CQvVukVariant maximum;
    CString requirements;
    IAutoUIExtraRequirements* requirementsObject = nullptr;  // not owned
  };

  CQvVukParamBlock() = default;
  ~CQvVukParamBlock() override;
  CQvVukParamBlock(const CQvVukParamBlock&) = delete;
  CQvVukParamBlock& operator=(const CQvVukParamBlock&) = delete;

  // ---- IQvVukParamBlock
  bool AddParameter(const wchar_t* name, const wchar_t* secondText, const wchar_t* displayName,
                    const CQvVukVariant& value, const CQvVukVariant& minimum,
                    const CQvVukVariant& maximum, const wchar_t* requirements,
                    IAutoUIExtraRequirements* requirementsObject) override;
  void EndParameters(int flag) override;
  CQvVukParamEnumeration* BeginEditedValues() override;
  bool NextEditedValue(CQvVukParamEnumeration* enumeration, CString& name,
                       CQvVukVariant& value) override;
  void DeleteEnumeration(CQvVukParamEnumeration* enumeration) override;

  // ---- What was recorded
  int ParameterCount() const { return static_cast<int>(m_parameters.size()); }
  // Index in 0..ParameterCount()-1.
  const Parameter& ParameterAt(int index) const;
  // The index of the parameter of that name (exact), or -1.
  int FindParameter(const wchar_t* name) const;
  // Whether EndParameters was called, and the flag of its last call.
  bool ParametersEnded() const { return m_ended; }
  int EndFlag() const { return m_endFlag; }
  // Forgets the parameters and the end call (the edited values stay).
  void ClearParameters();

  // ---- Edited values handed to ApplyParameterValues
  void AddEditedValue(const wchar_t* name, const CQvVukVariant& value);
  void ClearEditedValues();
  int EditedValueCount() const { return static_cast<int>(m_edited.size()); }

 private:
  std::vector<Parameter> m_parameters;
  bool m_ended = false;
  int m_endFlag = 0;
  std::vector<std::pair<CString, CQvVukVariant>> m_edited;
  // Enumerations not yet deleted (each is deleted at the latest with the block).
  std::vector<CQvVukParamEnumeration*> m_enumerations;
};
