#pragma once

// The framework's command target: the message map that window classes route
// messages through, and automation: a reference count, an IDispatch over the
// dispatch map and an interface map of the interface ids it answers to.
//
// Message maps list handlers per class; a class's entries come before its base
// class's, and the first entry for a message handles it:
//
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//     ON_WM_TIMER()
//     ON_MESSAGE(WM_APP + 1, &CMyWnd::OnPrivate)
//     ON_REGISTERED_MESSAGE(s_myMessage, &CMyWnd::OnRegistered)
//   END_MESSAGE_MAP()
//
// A dispatch map names properties with their getter and setter; without an
// explicit id a property's dispatch id is its place in its class's map (the
// first is 1), in the high word the number of classes between it and the
// object's own class:
//
//   BEGIN_DISPATCH_MAP(CMyObject, CCmdTarget)
//     DISP_PROPERTY_EX(CMyObject, "Count", GetCount, SetCount, VT_I4)
//   END_DISPATCH_MAP()
//
// Reference counting: an object starts with one reference, which its maker
// holds; the release that reaches 0 calls OnFinalRelease, which deletes the
// object. An object embedded in another, or static, keeps its first reference
// for good.

#include <windows.h>

#include <string>
#include <type_traits>

#include "mfc/AfxModuleState.h"
#include "mfc/CObject.h"

class CCmdTarget;

// ---- Message maps

typedef LRESULT (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
// An entry that looks further than the message number (a command's id and
// code, a notification's) or whose handler may decline: TRUE with *result
// set when it took the message.
typedef BOOL (*AFX_PMSG_TRY)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  // For a registered message: the variable that holds its number, read at
  // each dispatch (null otherwise).
  const UINT* pnRegistered;
  AFX_PMSG pfn;  // null with pfnTry null ends the map
  AFX_PMSG_TRY pfnTry = nullptr;
};

// Command codes of OnCmdMsg: a command (menu, accelerator, control
// notification as WM_COMMAND carries it) and the update of its interface.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// The message that carries CN_UPDATE_COMMAND_UI through the message maps:
// wParam the command id, lParam the CCmdUI.
constexpr UINT ORVEX_AFX_UPDATE_COMMAND_UI = 0x0363;

class CMenu;

// What ON_UPDATE_COMMAND_UI handlers set of a command's interface (a menu
// item, a button): the handler's calls are kept for the caller to apply.
class ORVEX_EXPORT CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  class CWnd* m_pOther = nullptr;

  virtual void Enable(BOOL bOn = TRUE) {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
  virtual void SetRadio(BOOL bOn = TRUE) { m_nCheck = bOn ? 1 : 0; }
  virtual void SetText(LPCWSTR lpszText) { m_text = lpszText != nullptr ? lpszText : L""; }
  // Offers the update to the target's message map; TRUE when a handler took it.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  BOOL m_bEnabled = TRUE;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  int m_nCheck = -1;  // -1: left alone
  std::wstring m_text;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, nullptr, nullptr }                                                                       \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// LRESULT OnMessage(WPARAM, LPARAM), given as &Class::Member.
#define ON_MESSAGE(message, memberFxn)                                       \
  {static_cast<UINT>(message), nullptr,                                      \
   [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {         \
     return (static_cast<ThisClass*>(target)->*(memberFxn))(wParam, lParam); \
   }},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                   \
  {0, &(nMessageVariable), [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
     return (static_cast<ThisClass*>(target)->*(memberFxn))(wParam, lParam);                 \
   }},

// Command entries: WM_COMMAND with the id in the low word of wParam and the
// code in the high word (0 from menus, 1 from accelerators, a control's
// notification code otherwise).
#define ORVEX_AFX_COMMAND_ENTRY(code, id, idLast, call)                                    \
  {WM_COMMAND, nullptr, nullptr,                                                          \
   [](CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result) -> BOOL {        \
     [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(target);                  \
     (void)lParam;                                                                        \
     const UINT nID = LOWORD(wParam);                                                     \
     const UINT nCode = HIWORD(wParam);                                                   \
     if (nID < static_cast<UINT>(id) || nID > static_cast<UINT>(idLast)) return FALSE;    \
     if (static_cast<UINT>(code) == 0 ? nCode > 1 : nCode != static_cast<UINT>(code))     \
       return FALSE;                                                                      \
     *result = 0;                                                                         \
     call                                                                                 \
   }},
// void OnCommand()
#define ON_COMMAND(id, memberFxn) \
  ORVEX_AFX_COMMAND_ENTRY(0, id, id, (self->*(memberFxn))(); return TRUE;)
// BOOL OnCommandEx(UINT nID): FALSE passes it on.
#define ON_COMMAND_EX(id, memberFxn) \
  ORVEX_AFX_COMMAND_ENTRY(0, id, id, return (self->*(memberFxn))(nID);)
// void OnCommandRange(UINT nID)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  ORVEX_AFX_COMMAND_ENTRY(0, id, idLast, (self->*(memberFxn))(nID); return TRUE;)
// void OnControl()
#define ON_CONTROL(code, id, memberFxn) \
  ORVEX_AFX_COMMAND_ENTRY(code, id, id, (self->*(memberFxn))(); return TRUE;)
// void OnControlRange(UINT nID)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  ORVEX_AFX_COMMAND_ENTRY(code, id, idLast, (self->*(memberFxn))(nID); return TRUE;)

// void OnUpdate(CCmdUI* pCmdUI)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                  \
  {ORVEX_AFX_UPDATE_COMMAND_UI, nullptr, nullptr,                                         \
   [](CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result) -> BOOL {        \
     if (wParam < static_cast<WPARAM>(id) || wParam > static_cast<WPARAM>(idLast))        \
       return FALSE;                                                                      \
     *result = 0;                                                                         \
     (static_cast<ThisClass*>(target)->*(memberFxn))(reinterpret_cast<CCmdUI*>(lParam)); \
     return TRUE;                                                                         \
   }},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) ON_UPDATE_COMMAND_UI_RANGE(id, id, memberFxn)

// ---- Dispatch maps

typedef HRESULT (*AFX_PDISPGET)(CCmdTarget* target, VARTYPE vt, VARIANT* result);
typedef HRESULT (*AFX_PDISPSET)(CCmdTarget* target, VARTYPE vt, const VARIANT& value);

struct AFX_DISPMAP_ENTRY {
  LPCWSTR lpszName;  // null ends the map
  DISPID lDispID;    // DISPID_UNKNOWN: by place
  VARTYPE vt;
  AFX_PDISPGET pfnGet;  // null: write-only
  AFX_PDISPSET pfnSet;  // null: read-only
};

struct AFX_DISPMAP {
  const AFX_DISPMAP* (*pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY* lpEntries;
};

#define DECLARE_DISPATCH_MAP()                    \
 protected:                                       \
  static const AFX_DISPMAP* GetThisDispatchMap(); \
  const AFX_DISPMAP* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                        \
  const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
  const AFX_DISPMAP* theClass::GetThisDispatchMap() {                                  \
    using TheBaseClass = baseClass;                                                    \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define END_DISPATCH_MAP()                                                   \
  { nullptr, DISPID_UNKNOWN, VT_EMPTY, nullptr, nullptr }                    \
  }                                                                          \
  ;                                                                          \
  static const AFX_DISPMAP dispatchMap = {&TheBaseClass::GetThisDispatchMap, \
                                          &_dispatchEntries[0]};             \
  return &dispatchMap;                                                       \
  }

#define ORVEX_AFX_WIDE2(text) L##text
#define ORVEX_AFX_WIDE(text) ORVEX_AFX_WIDE2(text)

// A property with a getter (T Get()) and a setter (void Set(T)) of the class.
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType)    \
  {ORVEX_AFX_WIDE(szExternalName), dispid, static_cast<VARTYPE>(vtPropType),                 \
   [](CCmdTarget* target, VARTYPE vt, VARIANT* result) -> HRESULT {                          \
     return orvex::afx::StoreProperty(static_cast<theClass*>(target)->pfnGet(), vt, result); \
   },                                                                                        \
   [](CCmdTarget* target, VARTYPE vt, const VARIANT& value) -> HRESULT {                     \
     return orvex::afx::LoadProperty(static_cast<theClass*>(target), &theClass::pfnSet, vt,  \
                                     value);                                                 \
   }},
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType) \
  DISP_PROPERTY_EX_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnGet, pfnSet, vtPropType)

// ---- Interface maps: interface ids the object's IDispatch answers to

struct AFX_INTERFACEMAP_ENTRY {
  const IID* piid;  // null ends the map
};

struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY* pEntry;
};

#define DECLARE_INTERFACE_MAP()                         \
 protected:                                             \
  static const AFX_INTERFACEMAP* GetThisInterfaceMap(); \
  const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, baseClass)                                              \
  const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
  const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() {                                   \
    using TheBaseClass = baseClass;                                                           \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {
// Only the object's IDispatch can be named: INTERFACE_PART(CMyObject, IID_IMy, Dispatch).
#define INTERFACE_PART(theClass, iid, localClass) {&(iid)},
#define END_INTERFACE_MAP()                                                         \
  { nullptr }                                                                       \
  }                                                                                 \
  ;                                                                                 \
  static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, \
                                                &_interfaceEntries[0]};             \
  return &interfaceMap;                                                             \
  }

// ---- The command target

class ORVEX_EXPORT CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget();
  virtual ~CCmdTarget();
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Offers the message to the message maps, the object's class first; FALSE
  // when no entry takes it (*pResult is then left alone).
  BOOL DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A command (CN_COMMAND, or a control's notification code) or the update of
  // its interface (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI) through the
  // message map; TRUE when an entry took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

  // ---- Automation

  // Makes the object's IDispatch available; done once, in the constructor.
  void EnableAutomation();
  BOOL IsAutomationEnabled() const { return m_bAutomation; }
  // The object's IDispatch, or null when automation is off; with an added
  // reference when asked.
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  // The interface or null; no reference is added.
  virtual LPUNKNOWN GetInterface(const void* iid);

  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  HRESULT ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
  DWORD InternalAddRef() { return ++m_dwRef; }
  DWORD InternalRelease();

  // The reference count now.
  LONG m_dwRef;

  // Counts the object against its module's DllCanUnloadNow until it is
  // destroyed (objects made by a class factory).
  void CountForModule(AFX_MODULE_STATE* pModuleState);

 protected:
  // The release that reached 0: deletes the object.
  virtual void OnFinalRelease();

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_DISPMAP* GetThisDispatchMap();
  virtual const AFX_DISPMAP* GetDispatchMap() const;
  static const AFX_INTERFACEMAP* GetThisInterfaceMap();
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

 private:
  class XDispatch : public IDispatch {
   public:
    explicit XDispatch(CCmdTarget* owner) : m_owner(owner) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)
    (REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)
    (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

   private:
    CCmdTarget* m_owner;
  };
  friend class XDispatch;

  // The entry with that dispatch id, or null.
  const AFX_DISPMAP_ENTRY* FindDispEntry(DISPID id) const;
  // The dispatch id of the property of that name (without regard to case).
  DISPID FindDispId(LPCWSTR name) const;

  XDispatch m_xDispatch;
  BOOL m_bAutomation = FALSE;
  AFX_MODULE_STATE* m_pCountedIn = nullptr;
};

namespace orvex::afx {

// A property's value into the result variant of its kind.
ORVEX_EXPORT HRESULT StoreProperty(LONGLONG value, VARTYPE vt, VARIANT* result);
ORVEX_EXPORT HRESULT StoreProperty(double value, VARTYPE vt, VARIANT* result);
// The variant converted to the property's kind, as an integer or a real.
ORVEX_EXPORT HRESULT ReadProperty(const VARIANT& value, VARTYPE vt, LONGLONG* integer,
                                  double* real);

template <typename T>
HRESULT StoreProperty(T value, VARTYPE vt, VARIANT* result) {
  if constexpr (std::is_floating_point_v<T>)
    return StoreProperty(static_cast<double>(value), vt, result);
  else
    return StoreProperty(static_cast<LONGLONG>(value), vt, result);
}

template <typename C, typename B, typename T>
HRESULT LoadProperty(C* target, void (B::*setter)(T), VARTYPE vt, const VARIANT& value) {
  LONGLONG integer = 0;
  double real = 0;
  const HRESULT hr = ReadProperty(value, vt, &integer, &real);
  if (FAILED(hr)) return hr;
  if constexpr (std::is_floating_point_v<T>)
    (target->*setter)(static_cast<T>(real));
  else
    (target->*setter)(static_cast<T>(integer));
  return S_OK;
}

}  // namespace orvex::afx
