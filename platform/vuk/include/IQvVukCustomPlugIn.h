#pragma once

// An object that a render-kit plug-in hands to the kit (CQvVukPlugIn::AddCustomPlugIn):
// the kit owns it from then on and knows it by the interface it implements.

#include <windows.h>

#include "CQvVukObject.h"

class ORVEX_EXPORT IQvVukCustomPlugIn : public CQvVukObject {
 public:
  // The kit frees the object through this.
  virtual void DeleteThis() { delete this; }
  // The render-kit plug-in that hands the object over.
  virtual GUID PlugInId() const = 0;
  // What the object implements, for instance uuidCustomUserDataFactoryInterface.
  virtual GUID InterfaceId() const = 0;
};
