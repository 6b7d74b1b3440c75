#include "XG_CurvePolyline.h"

#include <win32/Unsupported.h>

bool XG_MakeCurvePolyline(const XG_Curve&, XG_SimpleArray<XG_3dPoint>&, double) {
  OrvexUnsupported("XG_MakeCurvePolyline", "the curve sampler is being written");
}
