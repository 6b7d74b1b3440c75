#pragma once

// Marks a stretch of work during which the kit's editors and windows must not
// run modal user interface of their own (a render, for instance). Guards nest.

#include <win32/OrvexExport.h>

class ORVEX_EXPORT CQvVukModalizer {
 public:
  CQvVukModalizer();
  ~CQvVukModalizer();
  CQvVukModalizer(const CQvVukModalizer&) = delete;
  CQvVukModalizer& operator=(const CQvVukModalizer&) = delete;

  // True while any guard exists.
  static bool IsModal();
};
