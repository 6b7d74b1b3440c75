#pragma once

// The block through which a parameter transport (IQvVukParamTransport) gives
// the kit its parameters and gets the edited values back.
//
// BuildParameterControls adds the parameters, in row order. ApplyParameterValues
// walks the values the person edited: BeginEditedValues, NextEditedValue until
// it answers false, then DeleteEnumeration.

#include <afx.h>

#include "CQvVukVariant.h"

class IAutoUIExtraRequirements;

// An enumeration of edited values; only the block that made it knows its inside.
struct CQvVukParamEnumeration;

class IQvVukParamBlock {
 public:
  virtual ~IQvVukParamBlock() = default;

  // One parameter, one row:
  // - name: the parameter's key, handed back with its edited value;
  // - secondText: a second key of the caller's, kept as given;
  // - displayName: the row's label;
  // - value: the value shown; its kind chooses the row's control, a null value
  //   makes the row a heading, a varying one shows the mixed state;
  // - minimum, maximum: the range numbers are kept within (null: no limit);
  // - requirements: the row's extra requirement names, ';'-separated (may be
  //   null or empty), and the object that answers for them (not owned, may be null).
  // Null texts count as empty. False only when the parameter could not be recorded.
  virtual bool AddParameter(const wchar_t* name, const wchar_t* secondText,
                            const wchar_t* displayName, const CQvVukVariant& value,
                            const CQvVukVariant& minimum, const CQvVukVariant& maximum,
                            const wchar_t* requirements,
                            IAutoUIExtraRequirements* requirementsObject) = 0;
  // Called once after the adds (with 1 or true); recorded, no visible effect.
  virtual void EndParameters(int flag) = 0;

  // The edited (name, value) pairs, in the order they were edited.
  virtual CQvVukParamEnumeration* BeginEditedValues() = 0;
  // The next pair; false at the end (name and value untouched then).
  virtual bool NextEditedValue(CQvVukParamEnumeration* enumeration, CString& name,
                               CQvVukVariant& value) = 0;
  virtual void DeleteEnumeration(CQvVukParamEnumeration* enumeration) = 0;
};
