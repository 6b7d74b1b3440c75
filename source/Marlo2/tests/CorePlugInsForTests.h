#pragma once

// A stand-in for the core's host plug-in object, which the core library does
// not hold: a host plug-in with the core's id, the owner that the core's
// render-kit plug-in object needs.

#include <COrvexPlugIn.h>

#include "base/CMarloCoreContext.h"
#include "shell/CMarloVukPlugIn.h"

namespace marlo_testing {

class CoreHostPlugIn : public COrvexPlugIn {
 public:
  GUID PlugInID() const override { return PlugInId(); }
  const wchar_t* PlugInName() const override { return L"Marlo core (tests)"; }
  const wchar_t* PlugInVersion() const override { return L"2.0"; }
};

// The core's own render-kit plug-in object, owned by the stand-in host plug-in.
using CoreVukPlugIn = CMarloVukPlugIn;

}  // namespace marlo_testing
