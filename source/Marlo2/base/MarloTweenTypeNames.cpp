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
  // Compared in place as CZVKString::EqualsNoCase compares: every tweening
  // read asks for its types.
  for (int kind = 1; kind < static_cast<int>(std::size(kNames)); ++kind) {
    if (wcscasecmp_l(name, kNames[kind], ZVKCLocale()) == 0) return kind;
  }
  return 0;
}
