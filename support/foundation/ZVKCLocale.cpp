#include "ZVKCLocale.h"

#include <cstdio>
#include <cstdlib>

namespace {

locale_t MakeCLocale() {
  locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c == static_cast<locale_t>(0)) {
    std::fputs("ZVKCLocale: the C locale is missing\n", stderr);
    std::abort();
  }
  // Numbers stay "C"; only the character category follows the code page.
  if (locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", c); utf8 != static_cast<locale_t>(0)) {
    c = utf8;
  }
  return c;
}

}  // namespace

locale_t ZVKCLocale() {
  static const locale_t locale = MakeCLocale();
  return locale;
}
