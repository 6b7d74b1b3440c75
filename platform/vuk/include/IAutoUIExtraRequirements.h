#pragma once

// The object that comes with a parameter of a transport section (see
// IQvVukParamBlock::AddParameter) and answers for the extra requirements its
// row names ("enable-disable;fixed-decimal-places;..."). The kit records the
// object with the parameter; it never owns it (the transport does).
//
// The generated rows ask it every time they show their values, by the row's
// parameter name and a requirement name (see CQvVukTransportSection for the
// names and what the rows make of the answers), and tell it of a click on
// the row's enable box through SetExtraRequirementParameter ("enable-on",
// integer 1 or 0, context 0). The third and fourth operations are not
// called by the rows.

#include <afx.h>

#include "CQvVukVariant.h"

class IAutoUIExtraRequirements {
 public:
  virtual ~IAutoUIExtraRequirements() = default;

  // The value of `requirement` for the parameter `parameterName`; true when
  // the object answered (value set), false for a requirement it does not know.
  virtual bool GetExtraRequirementParameter(const wchar_t* parameterName,
                                            const wchar_t* requirement,
                                            CQvVukVariant& value) = 0;
  // The person changed a requirement's control (the row's enable check box);
  // true when the object acted. `setContext` tells where the change came from.
  virtual bool SetExtraRequirementParameter(const wchar_t* parameterName,
                                            const wchar_t* requirement,
                                            const CQvVukVariant& value, int setContext) = 0;
  // Whether the object takes part in the row's requirements at all.
  virtual bool ExtraRequirementsActive() { return true; }
  // The extension hook, by name; null for a name it does not know.
  virtual void* EVF(const wchar_t* name, void* data) {
    (void)name;
    (void)data;
    return nullptr;
  }
};
