#pragma once

// Host, registry and network lookups and the product's message box, shared by
// both plug-ins.

#include <windows.h>

#include "CZVKString.h"
#include "XG_3dPoint.h"
#include "XG_SimpleArray.h"

class COrvexDoc;
class COrvexObject;

// The object with the id in the active document; null without one.
const COrvexObject* LookupObjectById(const GUID& id);
// The document's object with the id unless it is deleted; null otherwise.
const COrvexObject* LookupLiveObject(const COrvexDoc& doc, const GUID& id);
// The highest ancestor of the object whose id is in the list; the default id
// when none is. The walk follows the parent id of each object's animation
// settings upwards and ends at a parent that the document does not hold, or
// holds as deleted, and at a link back to an object already passed.
GUID TopmostAncestorInList(const COrvexDoc& doc, const COrvexObject* object,
                           const XG_SimpleArray<GUID>& ids, const GUID& defaultId);
// The REG_SZ value under HKEY_LOCAL_MACHINE without one trailing backslash;
// empty when absent.
CZVKString ReadMachineRegistryString(const wchar_t* key, const wchar_t* valueName);
// Whether the system's name lookup knows the host (IPv4, TCP).
bool IsResolvableHostName(const wchar_t* hostName);
// Puts a lookup in place of the system's for IsResolvableHostName (and so for
// IsPlausibleMailAddress); null gives the system's back. Tests use it: names
// that would go to a name server wait for seconds where there is no network.
using HostNameLookup = bool (*)(const char* hostName);
void SetHostNameLookup(HostNameLookup lookup);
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
