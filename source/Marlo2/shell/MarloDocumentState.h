#pragma once

// What the entity data asks of the document as a whole. Both read the core's
// live document data.

#include <windows.h>

// The document's active animation set: the set that new entity data gets and
// that a wrapper shows when first asked.
GUID MarloActiveAnimationId();
// Whether the document is in animate mode: host transforms then move the
// animation of the moved things.
bool MarloAnimateMode();
