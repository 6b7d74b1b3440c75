/*
 * Routes new and delete of the derived classes through one pair of toolkit calls, so that both
 * ends use the same heap.
 */
#include "CMarloSdkBase.h"

#include <new>

#include "XG_Memory.h"

namespace Marlo2SDK {

namespace {

// Zero bytes are raised to one, since operator new must give a non-null pointer even then.
void* AllocateOnToolkitHeap(std::size_t size) {
  // The toolkit's allocator answers null where operator new must throw.
  void* memory = onmalloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

CMarloSdkBase::~CMarloSdkBase() = default;

void* CMarloSdkBase::EVF(const wchar_t*, void*) { return nullptr; }

void* CMarloSdkBase::operator new(std::size_t size) { return AllocateOnToolkitHeap(size); }

void* CMarloSdkBase::operator new[](std::size_t size) { return AllocateOnToolkitHeap(size); }

void CMarloSdkBase::operator delete(void* memory) noexcept { onfree(memory); }

void CMarloSdkBase::operator delete[](void* memory) noexcept { onfree(memory); }

}  // namespace Marlo2SDK
