#pragma once

// The bounds of one parameter of the IK solver: a joint axis limited by the
// object's joint bounds when "joint_bounds_enabled", else unbounded.

struct CMarloIKParameter {
  bool bounded = false;
  double lower = 0.0;
  double upper = 0.0;
};
