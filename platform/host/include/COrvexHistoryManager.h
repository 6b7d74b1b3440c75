#pragma once

// Construction history is not kept by this host; it counts the requests to
// bring descendants up to date, so callers can be checked.

#include <win32/OrvexExport.h>

class COrvexDoc;

class ORVEX_EXPORT COrvexHistoryManager {
 public:
  static void UpdateDescendants(COrvexDoc& doc);
  static int UpdateDescendantsCount(const COrvexDoc& doc);
};
