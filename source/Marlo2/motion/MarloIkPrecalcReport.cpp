/*
 * Builds the elapsed-time line from two tick counts and prints it, with the formatting kept apart
 * from the printing.
 */
#include "motion/MarloIkPrecalcReport.h"

#include <COrvexApp.h>

#include "base/LocalizedStrings.h"

namespace {

constexpr int kElapsedTextId = 700;
constexpr int kSecondsTextId = 701;

}  // namespace

// A start of 4294967000 and an end of 704 differ by 1000 modulo 2^32, which gives 1.0 seconds.
CZVKString IkPrecalcElapsedLine(DWORD startTicks, DWORD endTicks) {
  // Unsigned difference: right across a wrap of the 32-bit tick count.
  const float seconds = static_cast<float>(endTicks - startTicks) / 1000.0f;
  const CZVKString elapsed = LocalizedStrings().LookupString(kElapsedTextId);
  const CZVKString unit = LocalizedStrings().LookupString(kSecondsTextId);
  return ZVKFormat(L"%S %f %S.\n", elapsed.AsWide(), static_cast<double>(seconds), unit.AsWide());
}

void PrintIkPrecalcElapsed(DWORD startTicks, DWORD endTicks) {
  OrvexApp().Print(IkPrecalcElapsedLine(startTicks, endTicks).AsWide());
}
