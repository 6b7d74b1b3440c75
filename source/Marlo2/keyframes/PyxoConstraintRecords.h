#pragma once

// The constraint records of the older keyframe-engine data.

#include <windows.h>

// How an object or view is bound to a target. Object records carry no
// parameter; in view records it is the look-along length of a camera that
// looks along a path.
struct CONSTRAINT_DATA {
  GUID target{};
  char kind = 0;
  double parameter = 0.0;

  bool operator==(const CONSTRAINT_DATA&) const = default;
};

// A keyframe's values for its owner's constraint record of the same index.
struct CONSTRAINT_KF {
  char weight = 0;  // 0 to 100
  double parameter = 0.0;

  bool operator==(const CONSTRAINT_KF&) const = default;
};
