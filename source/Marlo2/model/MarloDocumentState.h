#pragma once

// What the entity data asks of the document as a whole. Both read the core's
// live document data.

#include <windows.h>

#include <XG_wString.h>

// The document's active animation set: the set that new entity data gets and
// that a wrapper shows when first asked.
GUID MarloActiveAnimationId();
// Whether the document is in animate mode: host transforms then move the
// animation of the moved things.
bool MarloAnimateMode();
// The name an unnamed thing gets when it is first animated: the core's word
// for an object and the next number of the document's object-name counter,
// which each call consumes. Run-time data: no undo step is made for it.
XG_wString MarloNextObjectName();
// The last tick of the range that the document's playback and its rendering
// have until one is set: the application's animation length in ticks, minus 1.
int MarloDefaultStopTick();
