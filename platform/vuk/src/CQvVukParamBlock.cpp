/*
 * Records parameters in the order they are added and, apart from them, a list of edited values
 * that is read back one at a time. BeginEditedValues hands out a cursor, NextEditedValue moves it
 * on and DeleteEnumeration frees it; the block owns the cursors and its destructor frees those
 * left over.
 */
#include "CQvVukParamBlock.h"

#include <algorithm>
#include <cassert>

// An enumeration walks the edited values by position.
struct CQvVukParamEnumeration {
  // Index of the value handed out next. Being a position and not an iterator, it stays usable when
  // more values are appended during a walk.
  std::size_t next = 0;
};

namespace {

// Null becomes empty text, so a null name and an empty name find the same parameter.
CString TextOrEmpty(const wchar_t* text) { return CString(text ? text : L""); }

}  // namespace

CQvVukParamBlock::~CQvVukParamBlock() {
  for (CQvVukParamEnumeration* enumeration : m_enumerations) delete enumeration;
}

bool CQvVukParamBlock::AddParameter(const wchar_t* name, const wchar_t* secondText,
                                    const wchar_t* displayName, const CQvVukVariant& value,
                                    const CQvVukVariant& minimum, const CQvVukVariant& maximum,
                                    const wchar_t* requirements,
                                    IAutoUIExtraRequirements* requirementsObject) {
  Parameter parameter;
  parameter.name = TextOrEmpty(name);
  parameter.secondText = TextOrEmpty(secondText);
  parameter.displayName = TextOrEmpty(displayName);
  parameter.value = value;
  parameter.minimum = minimum;
  parameter.maximum = maximum;
  parameter.requirements = TextOrEmpty(requirements);
  parameter.requirementsObject = requirementsObject;
  m_parameters.push_back(std::move(parameter));
  return true;
}

void CQvVukParamBlock::EndParameters(int flag) {
  m_ended = true;
  m_endFlag = flag;
}

CQvVukParamEnumeration* CQvVukParamBlock::BeginEditedValues() {
  m_enumerations.push_back(new CQvVukParamEnumeration);
  return m_enumerations.back();
}

bool CQvVukParamBlock::NextEditedValue(CQvVukParamEnumeration* enumeration, CString& name,
                                       CQvVukVariant& value) {
  assert(std::find(m_enumerations.begin(), m_enumerations.end(), enumeration) !=
             m_enumerations.end() &&
         "an enumeration of this block");
  // The comparison is >= because ClearEditedValues can leave a cursor beyond the end. On false,
  // name and value are left untouched.
  if (enumeration == nullptr || enumeration->next >= m_edited.size()) return false;
  name = m_edited[enumeration->next].first;
  value = m_edited[enumeration->next].second;
  ++enumeration->next;
  return true;
}

void CQvVukParamBlock::DeleteEnumeration(CQvVukParamEnumeration* enumeration) {
  auto found = std::find(m_enumerations.begin(), m_enumerations.end(), enumeration);
  // Null or a cursor of another block is not in the list, so nothing is freed for it.
  if (found == m_enumerations.end()) return;
  m_enumerations.erase(found);
  delete enumeration;
}

const CQvVukParamBlock::Parameter& CQvVukParamBlock::ParameterAt(int index) const {
  assert(index >= 0 && index < ParameterCount() && "a recorded parameter");
  return m_parameters[static_cast<std::size_t>(index)];
}

int CQvVukParamBlock::FindParameter(const wchar_t* name) const {
  const CString wanted = TextOrEmpty(name);
  for (std::size_t i = 0; i < m_parameters.size(); ++i) {
    // AddParameter takes a name twice; the first one recorded is found here. Case matters.
    if (m_parameters[i].name == wanted) return static_cast<int>(i);
  }
  return -1;
}

// Edited values and open cursors are not touched; ClearEditedValues empties the former.
void CQvVukParamBlock::ClearParameters() {
  m_parameters.clear();
  m_ended = false;
  m_endFlag = 0;
}

void CQvVukParamBlock::AddEditedValue(const wchar_t* name, const CQvVukVariant& value) {
  m_edited.emplace_back(TextOrEmpty(name), value);
}

void CQvVukParamBlock::ClearEditedValues() { m_edited.clear(); }
