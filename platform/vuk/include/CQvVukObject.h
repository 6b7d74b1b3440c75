#pragma once

// The base of the render kit's objects that pass between the kit and plug-ins:
// they are made and freed on the kit's heap, and carry the kit's extension hook.

#include <win32/OrvexExport.h>

#include <cstddef>

class ORVEX_EXPORT CQvVukObject {
 public:
  CQvVukObject() = default;
  CQvVukObject(const CQvVukObject&) = default;
  CQvVukObject& operator=(const CQvVukObject&) = default;
  virtual ~CQvVukObject();

  // Lets later kits ask for things this interface does not name; answers null.
  virtual void* EVF(const wchar_t* function, void* data);

  // Allocation stays inside the kit's module, so a plug-in may free what the
  // kit made and the other way round.
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer) noexcept;
};
