#pragma once

// Travel along curves by a fraction of their length, their direction and
// their rotation-minimising normal, and the two process-wide caches that keep
// the costly steps (arc-length inversion, rail frames) from being repeated at
// ticks played again.
//
// Both caches key an entry on the curve object's id and a parameter quantised
// to 1/10000, the 4-byte integer truncate((value + 1e-10) * 10000 + 0.5):
// found by the CRC-32 of those 20 bytes and confirmed by the bytes
// themselves, so that keys whose checksums collide never share an entry.
// A value without a 4-byte form (not a number, or beyond the int range) is
// computed every time. The caches never notice a curve that changes:
// whoever changes curves (commits, the watchers, a scene refresh) empties
// them with ClearCurveCaches. Host main thread only.

#include <windows.h>

#include "COrvexCommand.h"
#include "XG_3dPoint.h"
#include "XG_3dVector.h"

class COrvexObject;
class XG_Curve;

// The curve parameter at the fraction s of the curve's arc length (0 the
// start, 1 the end). The sign of s is dropped; beyond 1 a closed curve goes
// round again (2.5 is 0.5, whole numbers are the end) and an open one stays
// at its end. The inversion is found within 1e-8 of the length; where the
// toolkit cannot find it, the parameter at the fraction s of the domain.
// A cached answer is returned for the id and the quantised s as they were
// passed. Not a number for an s that is not a number.
double CurveParameterAtParam(const GUID& curveObjectId, const XG_Curve& curve, double s);
// The point of the object's curve at the fraction s of its length. False for
// no object, an object that is no curve, or an s that is not a number.
[[nodiscard]] bool PointOnCurveAtParam(const COrvexObject* object, double s, XG_3dPoint& point);
// The unit tangent of the object's curve at the curve parameter t. False for
// no object, no curve, or a point without a direction.
[[nodiscard]] bool CurveTangentAt(const COrvexObject* object, double t, XG_3dVector& tangent);
// The unit normal at the curve parameter t of the rotation-minimising (rail)
// frames that start at the domain start: the frames' y axis. False for no
// object, no curve, or a t the frames cannot reach (outside the domain).
[[nodiscard]] bool CurveNormalAt(const COrvexObject* object, double t, XG_3dVector& normal);
// Empties both caches; whether each is switched on stays.
void ClearCurveCaches();

// Whether each cache is on (both are at start), and how many entries it
// holds.
bool CurveParameterCacheEnabled();
bool CurveNormalCacheEnabled();
int CurveParameterCacheCount();
int CurveNormalCacheCount();

// The test commands that switch the caches off (emptying them) and on again,
// printing the new state on the command line. One instance of each is
// registered with the host while the core is loaded.
class CMarloSwitchKeyframeParamToCurveParamCacheState : public COrvexTestCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override {
    return L"MarloSwitchKeyframeParamToCurveParamCacheState";
  }
  // Always succeeds.
  result Run(const COrvexCommandContext& context) override;
};

class CMarloSwitchCurveNormalCacheState : public COrvexTestCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloSwitchCurveNormalCacheState"; }
  // Always succeeds.
  result Run(const COrvexCommandContext& context) override;
};
