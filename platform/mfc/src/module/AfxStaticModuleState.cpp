// The per-module part of the framework: compiled into each module that uses
// it, so that each has a module state of its own.

#include "mfc/AfxModuleState.h"

__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE* const state =
      orvex::afx::ModuleStateAt(reinterpret_cast<const void*>(&AfxGetStaticModuleState));
  return state;
}
