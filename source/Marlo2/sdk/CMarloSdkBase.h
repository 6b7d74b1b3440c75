#pragma once

// The root of every class the core exports. Objects of the library live on
// the geometry toolkit's heap, which the whole process shares, so an object
// made in one plug-in module can be deleted in the other.

#include <cstddef>

#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloSdkBase {
 public:
  CMarloSdkBase() = default;
  // Copies the extension member and nothing else.
  CMarloSdkBase(const CMarloSdkBase&) = default;
  CMarloSdkBase& operator=(const CMarloSdkBase&) = default;
  virtual ~CMarloSdkBase();

  // Extension hook: a later version answers new requests by function name
  // without changing the class layout. Null where a class does not override
  // it.
  virtual void* EVF(const wchar_t* functionName, void* data);

  static void* operator new(std::size_t size);
  static void* operator new[](std::size_t size);
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* memory) noexcept;
  static void operator delete[](void* memory) noexcept;
  static void operator delete(void*, void*) noexcept {}
  static void CheckMemory() {}

 private:
  // Reserved for extensions; null.
  void* m_extension = nullptr;
};

}  // namespace Marlo2SDK
