#include "base/MarloTweenTypeNames.h"

#include <wchar.h>

#include <iterator>

#include "ZVKCLocale.h"

namespace {

// Stored in files and settings: never rename.
const wchar_t* const kNames[] = {L"unknown",   L"linear", L"cardinal_spline",
                                 L"kb_spline", L"custom", L"step"};

}  // namespace

const wchar_t* TweenTypeNames(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kNames))) return kNames[0];
  return kNames[kind];
}

int TweenTypeFromName(const wchar_t* name) {
  if (name == nullptr) return 0;
  // The names as written here first, at the cost of a plain comparison: a
  // curve's compile and write-back ask for two kinds of every key.
  for (int kind = 1; kind < static_cast<int>(std::size(kNames)); ++kind) {
    if (wcscmp(name, kNames[kind]) == 0) return kind;
  }
  // Then compared in place as CZVKString::EqualsNoCase compares.
  for (int kind = 1; kind < static_cast<int>(std::size(kNames)); ++kind) {
    if (wcscasecmp_l(name, kNames[kind], ZVKCLocale()) == 0) return kind;
  }
  return 0;
}
