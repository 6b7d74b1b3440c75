#pragma once

#include <XG_Xform.h>

// The pivot frame O and the host transform A of an object with their
// inverses, and the two products that carry a transform into the pivot frame
// (O^-1 * A) and back (A^-1 * O): every evaluation applies them.
// The object settings keep them; an evaluator holds a copy.
struct CMarloPivotFrames {
  XG_Xform object;
  XG_Xform inverseObject;
  XG_Xform animation;
  XG_Xform inverseAnimation;
  XG_Xform intoPivot;
  XG_Xform outOfPivot;
};
