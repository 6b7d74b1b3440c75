#pragma once

// The object that comes with a parameter of a transport section (see
// IQvVukParamBlock::AddParameter) and answers for the extra requirements its
// row names ("enable-disable;fixed-decimal-places;..."). The kit records the
// object with the parameter; it never owns it (the transport does).
//
// The generated rows of this kit do not ask for extra requirements yet: the
// object is recorded and handed back by CQvVukParamBlock::Parameter only.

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
