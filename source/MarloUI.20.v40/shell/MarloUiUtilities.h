#pragma once

// Utilities that the UI plug-in's commands, panels and editors share and that
// the core plug-in compiles in as well: transform decomposition and
// composition, number and text tests, host lookups, registry and network
// checks, the product's message box and spherical coordinates.

#include <windows.h>

#include "CZVKString.h"
#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_Xform.h"

class COrvexObject;

// Transforms act on column vectors, translation in the last column.
// Whether the columns of the transform's 3x3 part are not orthogonal.
bool XformHasShear(const XG_Xform& xform);
// Scale, angles about x, y and z in degrees, and translation of
// T * Rz * Ry * Rx * S. A sheared transform gives scale 1 and angles 0.
void DecomposeXform(const XG_Xform& xform, XG_3dVector& scale, XG_3dVector& anglesDegrees,
                    XG_3dVector& translation);
XG_Xform ComposeXform(const XG_3dVector& scale, const XG_3dVector& anglesDegrees,
                      const XG_3dVector& translation);
// Sixteen numbers separated by commas, row by row (missing ones are 0); a
// matrix whose bottom row is not 0, 0, 0, 1 was written column by column and
// is transposed.
XG_Xform XformFromText(const wchar_t* text);
bool XformHasAffineBottomRow(const XG_Xform& xform);

bool IsPositive(int value);
// floor(value * 10^n + 0.5) * 10^-n; n may be negative.
double RoundToDecimals(double value, int decimals);
// Trimmed, non-empty, only "0123456789.,-+", and at least one digit when it
// holds a sign or a separator.
bool IsNumberText(const wchar_t* text);
// The two-letter code of the product's translated languages; empty for
// English and every other id.
CZVKString LanguageCodeFromLcid(int languageId);
// Radius, polar angle from +z and azimuth from +x, in radians. Always true.
bool CartesianToSpherical(const XG_3dPoint& point, double& radius, double& polar, double& azimuth);

// The object with the id in the active document; null without one.
const COrvexObject* LookupObjectById(const GUID& id);
// The REG_SZ value under HKEY_LOCAL_MACHINE without one trailing backslash;
// empty when absent.
CZVKString ReadMachineRegistryString(const wchar_t* key, const wchar_t* valueName);
// Whether the system's name lookup knows the host (IPv4, TCP).
bool IsResolvableHostName(const wchar_t* hostName);
// A rough shape test (name, at sign, a dotted domain) and a lookup of the
// domain.
bool IsPlausibleMailAddress(const wchar_t* text);
// A message box over the host's main window with the caption "Marlo"; the
// button pressed.
int MarloMessageBox(const wchar_t* text, UINT type);
// How far along the curve object the point's closest curve point lies, as a
// fraction of the curve's length (or its curve parameter with raw set); 0
// for an object that is no curve or a failed search.
double CurveLengthFractionAtPoint(const COrvexObject* curveObject, const XG_3dPoint& point,
                                  bool raw);
