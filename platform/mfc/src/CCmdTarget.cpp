/*
 * Routes messages, commands and automation calls through static tables chained from each class to
 * its base. DispatchMessageMap serves window messages and, through OnCmdMsg, commands and their
 * interface updates. For automation, GetInterface hands out the embedded m_xDispatch, whose
 * methods look properties up in the dispatch maps and use the owner's reference count. That count
 * starts at 1, and by default the object deletes itself when it reaches 0. The functions at the
 * end convert property values to and from VARIANT.
 */
#include "mfc/CCmdTarget.h"

#include <win32/Unsupported.h>

#include <cmath>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

// ---- The maps of the root class: empty, and the end of every chain

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The single entry is the end mark that the walks test for, and the null base pointer in the map
  // below ends the chain.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap() {
  static const AFX_DISPMAP_ENTRY entries[] = {
      {nullptr, DISPID_UNKNOWN, VT_EMPTY, nullptr, nullptr}};
  static const AFX_DISPMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() {
  static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr}};
  static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

CCmdTarget::CCmdTarget() : m_dwRef(1), m_xDispatch(this) {}

CCmdTarget::~CCmdTarget() {
  // Takes back the count that CountForModule added. An object that was never counted has no module
  // here.
  if (m_pCountedIn != nullptr) --m_pCountedIn->m_nObjectCount;
}

BOOL CCmdTarget::DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The walk starts at the object's own class, so a derived entry is found before one in a base
  // class.
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries;
         entry->pfn != nullptr || entry->pfnTry != nullptr; ++entry) {
      const UINT number = entry->pnRegistered != nullptr ? *entry->pnRegistered : entry->nMessage;
      // A registered message not registered yet (0) matches nothing.
      if (number != message || (entry->pnRegistered != nullptr && number == 0)) continue;
      if (entry->pfnTry != nullptr) {
        LRESULT result = 0;
        // A handler of this kind may decline, and the search then goes on through later entries
        // and base maps. The local result keeps a declined try from changing the caller's value.
        if (!entry->pfnTry(this, wParam, lParam, &result)) continue;
        if (pResult != nullptr) *pResult = result;
        return TRUE;
      }
      const LRESULT result = entry->pfn(this, wParam, lParam);
      if (pResult != nullptr) *pResult = result;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*) {
  LRESULT result = 0;
  // An update request travels under its own message number, with the command id in wParam and the
  // CCmdUI in lParam, so it cannot match a WM_COMMAND entry.
  if (nCode == CN_UPDATE_COMMAND_UI)
    return DispatchMessageMap(ORVEX_AFX_UPDATE_COMMAND_UI, nID, reinterpret_cast<LPARAM>(pExtra),
                              &result);
  // The words are packed as in a real WM_COMMAND: id 5 with code 2 gives 0x00020005. The handler's
  // result is dropped, and only whether one was found is returned.
  return DispatchMessageMap(WM_COMMAND, MAKEWPARAM(nID, static_cast<WORD>(nCode)), 0, &result);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (pTarget == nullptr) return FALSE;
  if (pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr)) return TRUE;
  // Asking whether a command has a handler would run it: the map entries
  // cannot be asked without calling them.
  if (bDisableIfNoHndler)
    OrvexUnsupported("CCmdUI::DoUpdate", "disabling the commands that have no handler");
  return FALSE;
}

void CCmdTarget::EnableAutomation() { m_bAutomation = TRUE; }

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
  if (!m_bAutomation) return nullptr;
  // Without bAddRef the pointer is borrowed, and the caller must not release it.
  if (bAddRef) ExternalAddRef();
  return &m_xDispatch;
}

// Every interface found is answered with the same m_xDispatch, and the map only adds ids to the
// two built in. No reference is added here; ExternalQueryInterface does that.
LPUNKNOWN CCmdTarget::GetInterface(const void* iid) {
  if (!m_bAutomation || iid == nullptr) return nullptr;
  const IID& wanted = *static_cast<const IID*>(iid);
  if (wanted == IID_IUnknown || wanted == IID_IDispatch) return &m_xDispatch;
  for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_INTERFACEMAP_ENTRY* entry = map->pEntry; entry->piid != nullptr; ++entry)
      if (*entry->piid == wanted) return &m_xDispatch;
  }
  return nullptr;
}

DWORD CCmdTarget::ExternalAddRef() { return InternalAddRef(); }

DWORD CCmdTarget::ExternalRelease() { return InternalRelease(); }

DWORD CCmdTarget::InternalRelease() {
  // A release at 0 does nothing, so the count cannot turn negative and OnFinalRelease is not
  // called again.
  if (m_dwRef == 0) return 0;
  // The new count is kept in a local because OnFinalRelease may delete the object, and m_dwRef
  // could not be read after that.
  const LONG left = --m_dwRef;
  if (left == 0) OnFinalRelease();
  return static_cast<DWORD>(left);
}

HRESULT CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (ppvObj == nullptr) return E_POINTER;
  // The output is set even when nothing is found, so a failed query leaves null there, as COM
  // requires.
  LPUNKNOWN found = GetInterface(iid);
  *ppvObj = found;
  if (found == nullptr) return E_NOINTERFACE;
  ExternalAddRef();
  return S_OK;
}

void CCmdTarget::CountForModule(AFX_MODULE_STATE* pModuleState) {
  // An object is counted in one module at most. Later calls change nothing, which matches the
  // single decrement in the destructor.
  if (m_pCountedIn != nullptr || pModuleState == nullptr) return;
  m_pCountedIn = pModuleState;
  ++m_pCountedIn->m_nObjectCount;
}

void CCmdTarget::OnFinalRelease() { delete this; }

// An entry without an id of its own gets one from its position: the place in its map, from 1, in
// the low word and the distance from the object's class in the high word. The second entry of the
// direct base's map is 0x00010002. FindDispId must number the same way, or names and ids no longer
// agree.
const AFX_DISPMAP_ENTRY* CCmdTarget::FindDispEntry(DISPID id) const {
  WORD level = 0;
  for (const AFX_DISPMAP* map = GetDispatchMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr, ++level) {
    WORD place = 0;
    for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry->lpszName != nullptr; ++entry) {
      // Entries with explicit ids also use up a place, so inserting or moving an entry changes the
      // derived ids after it.
      ++place;
      const DISPID entryId =
          entry->lDispID != DISPID_UNKNOWN
              ? entry->lDispID
              : static_cast<DISPID>(static_cast<DWORD>(place) | (static_cast<DWORD>(level) << 16));
      if (entryId == id) return entry;
    }
  }
  return nullptr;
}

DISPID CCmdTarget::FindDispId(LPCWSTR name) const {
  WORD level = 0;
  for (const AFX_DISPMAP* map = GetDispatchMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr, ++level) {
    WORD place = 0;
    for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry->lpszName != nullptr; ++entry) {
      ++place;
      // The name is compared without regard to case, and the place has already been counted, as in
      // FindDispEntry.
      if (orvex::CompareNoCase(entry->lpszName, name) != 0) continue;
      return entry->lDispID != DISPID_UNKNOWN
                 ? entry->lDispID
                 : static_cast<DISPID>(static_cast<DWORD>(place) |
                                       (static_cast<DWORD>(level) << 16));
    }
  }
  return DISPID_UNKNOWN;
}

// ---- IDispatch

HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID riid, void** ppvObject) {
  // Queries and counts go to the owner, so references held through this interface keep the whole
  // object alive.
  return m_owner->ExternalQueryInterface(&riid, ppvObject);
}

ULONG CCmdTarget::XDispatch::AddRef() { return m_owner->ExternalAddRef(); }

ULONG CCmdTarget::XDispatch::Release() { return m_owner->ExternalRelease(); }

HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo == nullptr) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT CCmdTarget::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo != nullptr) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                             DISPID* rgDispId) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (rgszNames == nullptr || rgDispId == nullptr || cNames == 0) return E_INVALIDARG;
  rgDispId[0] = m_owner->FindDispId(rgszNames[0]);
  // Properties take no named arguments.
  for (UINT i = 1; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  // Extra names make the call fail, but the first slot still holds the id of the member if it was
  // found.
  return rgDispId[0] == DISPID_UNKNOWN || cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                      DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO*,
                                      UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (pDispParams == nullptr) return E_INVALIDARG;
  const AFX_DISPMAP_ENTRY* entry = m_owner->FindDispEntry(dispIdMember);
  if (entry == nullptr) return DISP_E_MEMBERNOTFOUND;

  if ((wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
    if (entry->pfnSet == nullptr) return DISP_E_MEMBERNOTFOUND;
    if (pDispParams->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // Automation passes the new value of a property as an argument named DISPID_PROPERTYPUT, so a
    // put without that name is refused.
    if (pDispParams->cNamedArgs != 1 || pDispParams->rgdispidNamedArgs == nullptr ||
        pDispParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTOPTIONAL;
    const HRESULT hr = entry->pfnSet(m_owner, entry->vt, pDispParams->rgvarg[0]);
    // The only argument has index 0, so that is the one to blame.
    if (FAILED(hr) && puArgErr != nullptr) *puArgErr = 0;
    return hr;
  }
  // A property read and a method call are handled alike, as callers may set both flags when they
  // cannot tell which is meant.
  if ((wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0) {
    if (entry->pfnGet == nullptr) return DISP_E_MEMBERNOTFOUND;
    if (pDispParams->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = entry->pfnGet(m_owner, entry->vt, &result);
    if (FAILED(hr)) return hr;
    if (pVarResult != nullptr) {
      // The old value is cleared first, then the structure is copied whole. That hands over
      // whatever the result holds, so it is not cleared in this branch.
      VariantClear(pVarResult);
      *pVarResult = result;
    } else {
      VariantClear(&result);
    }
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

// ---- Property values

namespace orvex::afx {

// The value goes in at full width and VariantChangeType narrows it with a range check: 70000 as
// VT_I2 gives DISP_E_OVERFLOW. The target must be initialised, because the conversion clears it
// first.
HRESULT StoreProperty(LONGLONG value, VARTYPE vt, VARIANT* result) {
  VARIANT wide;
  VariantInit(&wide);
  wide.vt = VT_I8;
  wide.llVal = value;
  return VariantChangeType(result, &wide, 0, vt);
}

HRESULT StoreProperty(double value, VARTYPE vt, VARIANT* result) {
  VARIANT real;
  VariantInit(&real);
  real.vt = VT_R8;
  real.dblVal = value;
  return VariantChangeType(result, &real, 0, vt);
}

HRESULT ReadProperty(const VARIANT& value, VARTYPE vt, LONGLONG* integer, double* real) {
  VARIANT typed;
  VariantInit(&typed);
  // Converting to the property's own type first applies its range and rounding; the second step
  // only widens. Text "70000" for a VT_I2 property therefore fails here with an overflow.
  HRESULT hr = VariantChangeType(&typed, &value, 0, vt);
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  VARIANT wide;
  VariantInit(&wide);
  // Only the output that fits vt is written, real for the two floating types and integer for the
  // rest, so the caller must pass that one.
  if (vt == VT_R4 || vt == VT_R8) {
    hr = VariantChangeType(&wide, &typed, 0, VT_R8);
    *real = wide.dblVal;
  } else {
    hr = VariantChangeType(&wide, &typed, 0, VT_I8);
    *integer = wide.llVal;
  }
  VariantClear(&typed);
  return hr;
}

}  // namespace orvex::afx
