/*
 * Answers questions about the document from the core's current document data, which is looked up
 * again at each call.
 */
#include "MarloDocumentState.h"

#include "CMarloCoreContext.h"
#include "CMarloDocumentDataLocation.h"
#include "LocalizedStrings.h"

GUID MarloActiveAnimationId() {
  return CoreContext().DocumentDataLocation().Data()->CurrentAnimationId();
}

bool MarloAnimateMode() { return CoreContext().DocumentDataLocation().Data()->AnimateMode(); }

XG_wString MarloNextObjectName() {
  constexpr int kObjectWord = 300;
  const CZVKString word = LocalizedStrings().LookupString(kObjectWord);
  XG_wString name;
  // With 7 as the next number this gives the looked-up word, a space and 7.
  name.Format(L"%ls %d", word.AsWide(),
              CoreContext().DocumentDataLocation().Data()->NextObjectNameNumber());
  return name;
}
