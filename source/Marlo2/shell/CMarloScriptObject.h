#pragma once

// The core's scripting object: the host asks the core plug-in for it
// (CMarlo2PlugIn::GetPlugInObjectInterface) and scripts reach it through
// IDispatch. It has one property:
//
//   "MarloTest"  dispatch id 1, VT_I4, read and written through Invoke; a
//                module-wide integer that starts at 0 and keeps its value for
//                as long as the module is loaded.
//
// The object is embedded in the plug-in object and keeps its first reference
// for good, so releases by the host never delete it.

#include <afx.h>
#include <windows.h>

// The object's dispatch interface, {5915E9B4-E711-430B-AC25-E6E8EAD1CB84}.
inline constexpr IID IID_IMarloScriptObject = {
    0x5915E9B4, 0xE711, 0x430B, {0xAC, 0x25, 0xE6, 0xE8, 0xEA, 0xD1, 0xCB, 0x84}};

class CMarloScriptObject : public CCmdTarget {
 public:
  // Automation is on from here.
  CMarloScriptObject();
  ~CMarloScriptObject() override;

  // What the plug-in hands the host: for IID_IUnknown and IID_IDispatch the
  // object's interface with one added reference; for any other id null, and
  // no reference is added.
  LPUNKNOWN PlugInObjectInterface(REFIID iid);

 protected:
  LONG GetMarloTest();
  void SetMarloTest(LONG value);

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};
