/*
 * Connects scripts to one module-wide integer through MFC's dispatch map, with the object itself
 * holding no value.
 */
#include "shell/CMarloScriptObject.h"

namespace {

// The value of "MarloTest"; nothing else reads it.
LONG g_marloTest = 0;

}  // namespace

CMarloScriptObject::CMarloScriptObject() { EnableAutomation(); }

CMarloScriptObject::~CMarloScriptObject() = default;

LPUNKNOWN CMarloScriptObject::PlugInObjectInterface(REFIID iid) {
  if (iid != IID_IUnknown && iid != IID_IDispatch) return nullptr;
  LPUNKNOWN found = GetInterface(&iid);
  // GetInterface adds no reference, so the one handed to the caller is added here.
  if (found != nullptr) ExternalAddRef();
  return found;
}

LONG CMarloScriptObject::GetMarloTest() { return g_marloTest; }

void CMarloScriptObject::SetMarloTest(LONG value) { g_marloTest = value; }

// MFC numbers entries by position, so MarloTest must stay first to keep id 1.
BEGIN_DISPATCH_MAP(CMarloScriptObject, CCmdTarget)
DISP_PROPERTY_EX(CMarloScriptObject, "MarloTest", GetMarloTest, SetMarloTest, VT_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CMarloScriptObject, CCmdTarget)
INTERFACE_PART(CMarloScriptObject, IID_IMarloScriptObject, Dispatch)
END_INTERFACE_MAP()
