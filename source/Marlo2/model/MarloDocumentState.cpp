/*
 * Answers questions about the document as a whole from the core's live document data, or from the
 * application settings for the default range; no result is kept here, so each call reads again.
 */
#include "model/MarloDocumentState.h"

#include "CMarloApp.h"
#include "IMarloAppSettings.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentDataLocation.h"

GUID MarloActiveAnimationId() {
  return CoreContext().DocumentDataLocation().Data()->CurrentAnimationId();
}

bool MarloAnimateMode() { return CoreContext().DocumentDataLocation().Data()->AnimateMode(); }

XG_wString MarloNextObjectName() {
  constexpr int kObjectWord = 300;
  const CZVKString word = LocalizedStrings().LookupString(kObjectWord);
  XG_wString name;
  name.Format(L"%ls %d", word.AsWide(),
              CoreContext().DocumentDataLocation().Data()->NextObjectNameNumber());
  return name;
}

int MarloDefaultStopTick() {
  // The application's own default, for a process without its settings.
  constexpr int kDefaultAnimationLengthInTicks = 100;
  const Marlo2SDK::IMarloAppSettings* settings = Marlo2SDK::MarloApp().AppSettings();
  const int length =
      settings != nullptr ? settings->AnimationLengthInTicks() : kDefaultAnimationLengthInTicks;
  // The length counts ticks from 0: the fallback of 100 ticks ends at tick 99.
  return length - 1;
}
