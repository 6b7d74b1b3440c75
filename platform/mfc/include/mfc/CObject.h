#pragma once

// The framework's root class and its run-time classes: what a class is called,
// what it derives from and, for some, how to make one.
//
//   class CMyWnd : public CWnd {
//     DECLARE_DYNAMIC(CMyWnd)      // or DECLARE_DYNCREATE: also CreateObject
//   };
//   IMPLEMENT_DYNAMIC(CMyWnd, CWnd)
//
//   if (window->IsKindOf(RUNTIME_CLASS(CMyWnd))) ...
//
// A class's record is a static data member defined, by IMPLEMENT_DYNAMIC, in
// the class's own module, never in the per-module part of the framework: a
// class has one record in the process whichever module asks, and records
// compare by address. The base is found through a function, so a record may
// name a base of another shared module. A class without a DECLARE_DYNAMIC of
// its own answers its nearest base's record.

#include <windows.h>

class CObject;

struct ORVEX_EXPORT CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  // 0xFFFF: the class is not serialised.
  UINT m_wSchema;
  // Null when the class cannot be made by name (DECLARE_DYNAMIC).
  CObject* (*m_pfnCreateObject)();
  // The base class's record; null for CObject (or a null function).
  CRuntimeClass* (*m_pfnGetBaseClass)();

  // A new object of the class, or null when the class cannot be made.
  CObject* CreateObject() const;
  // Whether this class is pBaseClass or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) \
  (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                \
 protected:                                        \
  static CRuntimeClass* _GetBaseClass();           \
                                                   \
 public:                                           \
  static const CRuntimeClass class##class_name;    \
  [[maybe_unused]] static CRuntimeClass* GetThisClass(); \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define ORVEX_AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                \
  CRuntimeClass* class_name::_GetBaseClass() { return RUNTIME_CLASS(base_class_name); }     \
  const CRuntimeClass class_name::class##class_name = {                                     \
      #class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, pfnNew,                    \
      &class_name::_GetBaseClass};                                                          \
  CRuntimeClass* class_name::GetThisClass() { return RUNTIME_CLASS(class_name); }           \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  ORVEX_AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)         \
  CObject* class_name::CreateObject() { return new class_name; } \
  ORVEX_AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)

class ORVEX_EXPORT CObject {
 public:
  virtual ~CObject();
  virtual CRuntimeClass* GetRuntimeClass() const;
  // Whether the object's class is pClass or derives from it.
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};
