// Translated formats stand only when their conversions are the built-in
// text's, in kind and order.

#include <gtest/gtest.h>

#include "MarloReportFormats.h"

namespace {

// Hands pairs of wide format texts, a translated one and a built-in one, to
// MarloSameFormatConversions and compares its verdict with the row's flag. The words around the
// conversions may differ freely, while a conversion's letter, size, position and number must
// agree.
struct FormatCase {
  const wchar_t* translated;
  const wchar_t* builtIn;
  bool same;
};

TEST(ReportFormats, TranslationsKeepTheirConversionsOrGiveWay) {
  // Width and flags do not count, nor does %%: "100%% sure: %5d %-20S" still yields %d then %S and
  // passes. The letter does count, so %i is refused for %d although both take an int.
  const FormatCase cases[] = {
      {L"Erreur %d lors de la création du fichier %S", L"Error %d creating file %S", true},
      {L"%d: %S", L"Error %d creating file %S", true},
      {L"100%% sure: %5d %-20S", L"Error %d creating file %S", true},
      {L"File %S error %d", L"Error %d creating file %S", false},  // order
      {L"Error %s creating file %S", L"Error %d creating file %S", false},  // kind
      {L"Error %d creating file %S %S", L"Error %d creating file %S", false},  // count
      {L"Error %ld creating file %S", L"Error %d creating file %S", false},  // size
      {L"Error %*d creating file %S", L"Error %d creating file %S", false},  // extra argument
      {L"Error %1$d creating file %2$S", L"Error %d creating file %S", false},  // positions
      {L"Error %n", L"Error %d", false},
      {L"Error %", L"Error %d", false},  // cut short
      {L"Erreur de zip.", L"Error creating zip.", true},
      {L"Erreur %d", L"Error creating zip.", false},
      {L"Fehler beim Dateidialog: %i", L"Error creating file dialog: %d", false},
      {nullptr, L"Error %d", false},
  };
  for (const FormatCase& c : cases) {
    // One row passes a null translation, so the trace prints a fixed text for it.
    SCOPED_TRACE(testing::PrintToString(c.translated != nullptr ? c.translated : L"(null)"));
    EXPECT_EQ(MarloSameFormatConversions(c.translated, c.builtIn), c.same);
  }
}

}  // namespace
