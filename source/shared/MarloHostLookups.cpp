/*
 * Answers questions about the host's objects, the machine's registry, host names and curves,
 * mostly with a null, empty, false or zero result on failure instead of an error. The object
 * lookups differ in whether they test for deletion, and the ancestor walk builds on the parent ids
 * in the animation settings. The mail address test ends in the host name test, so the one
 * replaceable lookup function, held in a global, serves both.
 */
#include "shared/MarloHostLookups.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CMarloSmartObject.h"
#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexObject.h"
#include "IMarloObjectProperties.h"
#include "XG_Curve.h"
#include "win32/Sockets.h"

// Makes no deletion test of its own, unlike LookupLiveObject.
const COrvexObject* LookupObjectById(const GUID& id) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  return doc != nullptr ? doc->LookupObject(id) : nullptr;
}

const COrvexObject* LookupLiveObject(const COrvexDoc& doc, const GUID& id) {
  const COrvexObject* object = doc.LookupObject(id);
  return object != nullptr && !object->IsDeleted() ? object : nullptr;
}

namespace {

bool ListHolds(const XG_SimpleArray<GUID>& ids, const GUID& id) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

// The parent id in the object's animation settings; nil when it has none.
GUID ParentIdOf(const COrvexObject& object) {
  Marlo2SDK::CMarloSmartObject handle(&object);
  const Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
  return properties != nullptr ? properties->ParentUuid() : GUID();
}

}  // namespace

// The object's own id is not compared with the list, only those of its ancestors. With parents A,
// B, C going up and A and C in the list, the result is C: the walk goes on past B, and a later
// match replaces an earlier one.
GUID TopmostAncestorInList(const COrvexDoc& doc, const COrvexObject* object,
                           const XG_SimpleArray<GUID>& ids, const GUID& defaultId) {
  GUID found = defaultId;
  // Stored links can form a loop; each object is passed once.
  std::vector<GUID> passed;
  while (object != nullptr) {
    passed.push_back(object->ModelObjectId());
    const GUID parentId = ParentIdOf(*object);
    const COrvexObject* parent = doc.LookupObject(parentId);
    if (parent == nullptr || parent->IsDeleted()) break;
    // Tested before the list, so a link back to a passed object cannot change the result; without
    // it a loop would never end.
    if (std::find(passed.begin(), passed.end(), parentId) != passed.end()) break;
    if (ListHolds(ids, parentId)) found = parentId;
    object = parent;
  }
  return found;
}

// Asks for the size first, then reads the data into a buffer of that size. A value of another
// type, REG_EXPAND_SZ included, gives an empty string.
CZVKString ReadMachineRegistryString(const wchar_t* key, const wchar_t* valueName) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return CZVKString();
  }
  CZVKString text;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(handle, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    // The data may come without a terminator; one spare unit gives it one.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(handle, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()),
                         &size) == ERROR_SUCCESS) {
      // The size is in bytes and the second call sets it again; the minimum keeps the index inside
      // the buffer. Eight bytes make a buffer of five units, with the terminator at index 4.
      buffer[std::min<std::size_t>(size / sizeof(wchar_t), buffer.size() - 1)] = L'\0';
      text = buffer.data();
      const int length = text.Length();
      if (length > 0 && text.GetAt(length - 1) == L'\\') text.Truncate(length - 1);
    }
  }
  RegCloseKey(handle);
  return text;
}

namespace {
HostNameLookup g_hostNameLookup = nullptr;
}  // namespace

void SetHostNameLookup(HostNameLookup lookup) { g_hostNameLookup = lookup; }

bool IsResolvableHostName(const wchar_t* hostName) {
  // Windows resolves an empty name to the local computer's own addresses, so it must be refused
  // here; a replacement lookup never gets one either.
  if (hostName == nullptr || hostName[0] == L'\0') return false;
  const CZVKString name(hostName);
  // A replacement decides alone, and Winsock is not started.
  if (g_hostNameLookup != nullptr) return g_hostNameLookup(name.AsNarrow());
  WSADATA data;
  // Each successful start needs its own WSACleanup, which also runs below when the version
  // differs; a failed start must have none.
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  bool resolved = false;
  if (data.wVersion == MAKEWORD(2, 2)) {
    ADDRINFOA hints;
    // getaddrinfo requires the hint members that are not set here to be zero.
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    PADDRINFOA result = nullptr;
    if (getaddrinfo(name.AsNarrow(), nullptr, &hints, &result) == 0) {
      resolved = true;
      freeaddrinfo(result);
    }
  }
  WSACleanup();
  return resolved;
}

bool IsPlausibleMailAddress(const wchar_t* text) {
  if (text == nullptr) return false;
  const std::wstring address = text;
  // The first at sign counts: one in first place leaves no name before it.
  const std::size_t at = address.find(L'@');
  // The first test stops a missing sign, the second an empty name.
  if (at == std::wstring::npos || at == 0) return false;
  const std::wstring domain = address.substr(at + 1);
  const std::size_t dot = domain.find(L'.', 1);
  if (dot == std::wstring::npos || dot + 1 >= domain.size()) return false;
  return IsResolvableHostName(domain.c_str());
}

int MarloMessageBox(const wchar_t* text, UINT type) {
  // The main window as owner stays disabled until the box is closed.
  return MessageBoxW(OrvexApp().MainWnd(), text, L"Marlo", type);
}

double CurveLengthFractionAtPoint(const COrvexObject* curveObject, const XG_3dPoint& point,
                                  bool raw) {
  const XG_Curve* curve =
      curveObject != nullptr ? XG_Curve::Cast(curveObject->Geometry()) : nullptr;
  if (curve == nullptr) return 0.0;
  double t = 0.0;
  if (!curve->GetClosestPoint(point, &t)) return 0.0;
  if (raw) return t;
  const XG_Interval domain = curve->Domain();
  // No length lies before the domain start, and no part of it can be trimmed.
  if (t <= domain[0]) return 0.0;
  double whole = 0.0;
  // A curve without length has no fraction to give.
  if (!curve->GetLength(&whole, 1e-8) || !(whole > 0.0)) return 0.0;
  // Trim changes the curve, so it works on a copy, which this function owns and deletes. If the
  // part up to the point measures 2 and the whole curve 8, the result is 0.25.
  XG_Curve* part = curve->Duplicate();
  if (part == nullptr) return t;
  double partLength = 0.0;
  const bool measured = part->Trim(XG_Interval(domain[0], t)) && part->GetLength(&partLength, 1e-8);
  delete part;
  return measured ? partLength / whole : t;
}
