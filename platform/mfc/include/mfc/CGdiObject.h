#pragma once

// The framework's drawing objects: a C++ object owning a GDI handle, which
// it deletes when destroyed (stock objects are left alone, as GDI leaves
// them).
//
// FromHandle answers the object attached to a handle; for a handle without
// one it makes a temporary object that does not own the handle. Temporary
// objects belong to the calling thread and live until DeleteTempMap (the
// framework's idle time) or the thread's end, so a pointer from FromHandle
// is good for the handler that asked for it.

#include <windows.h>

#ifndef PASCAL
#define PASCAL
#endif

class ORVEX_EXPORT CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
  static void PASCAL DeleteTempMap();
  // FALSE when the object already has a handle or the handle is null.
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  // Deletes the handle (FALSE when there is none or GDI refuses).
  BOOL DeleteObject();

  int GetObject(int nCount, LPVOID lpObject) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int nIndex);
  // Nothing to do without palettes; TRUE.
  BOOL UnrealizeObject();

 protected:
  // The temporary object of a handle, made by `make` the first time.
  static CGdiObject* TemporaryFor(HGDIOBJ hObject, CGdiObject* (*make)());
};

