#pragma once

// What the document's settings were read from: the live document data (its
// tree compared by address and generation, never read through), the set it
// shows, and the active document. Settings read under a stamp stay good
// while a stamp taken later equals it.

#include <windows.h>

#include <cstdint>

struct MarloDocumentStamp {
  const void* data = nullptr;
  const void* root = nullptr;
  std::uint64_t generation = 0;
  GUID shownSet = GUID();
  const void* document = nullptr;
  bool operator==(const MarloDocumentStamp&) const = default;
};

// False while a document wrapper lives (it may read a copy of its own, so
// its settings are asked each time) or when there is no document data.
bool TakeDocumentStamp(MarloDocumentStamp& stamp);
