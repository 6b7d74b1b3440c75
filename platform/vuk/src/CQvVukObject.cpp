/*
 * Sends allocation of these objects through the global heap operators and gives EVF a default that
 * answers null.
 */
#include "CQvVukObject.h"

#include <new>

CQvVukObject::~CQvVukObject() = default;

void* CQvVukObject::EVF(const wchar_t*, void*) { return nullptr; }

void* CQvVukObject::operator new(std::size_t size) { return ::operator new(size); }

void CQvVukObject::operator delete(void* pointer) noexcept { ::operator delete(pointer); }
