#pragma once

// Curves sampled to polylines for drawing. Lines and polylines give their own
// points; arcs and NURBS curves are cut at their spans and halved where they
// bend until each piece's midpoint and quarter points lie within the chord
// tolerance of the piece's chord.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_ChordTolerance.h"
#include "XG_Curve.h"
#include "XG_SimpleArray.h"

// Replaces `points` by the polyline (start to end; a closed curve repeats its
// start at the end) with the chord tolerance relative to the curve's box
// diagonal, and answers true. False, `points` untouched, for an invalid curve,
// one that cannot be evaluated or gives points that are not finite, or a
// relative tolerance that is not positive.
ORVEX_EXPORT bool XG_MakeCurvePolyline(const XG_Curve& curve, XG_SimpleArray<XG_3dPoint>& points,
                                       double relative_tolerance = XG_DefaultRelativeChordTolerance);
