#pragma once

// Free string operations of the report program's build of the support library.

#include "CZVKString.h"

// The case-insensitive comparison (CZVKString::CompareNoCase) below, above,
// not above, not below zero.
bool operator<(const CZVKString& a, const wchar_t* b);
bool operator>(const CZVKString& a, const wchar_t* b);
bool operator<=(const CZVKString& a, const wchar_t* b);
bool operator>=(const CZVKString& a, const wchar_t* b);
// The texts differ, ignoring case.
bool operator!=(const wchar_t* a, const CZVKString& b);

// Seeds the C library generator with the time, once per process, and drops
// the first value.
void ZVKSeedRandomOnce();
// A value from 0 to 32767 of the seeded C library generator, whose own
// range is wider here than the 15 bits the callers scale by.
int ZVKRandom15();
// The system's temporary folder without trailing separators.
CZVKString ZVKTempFolder();
