#pragma once

// How the core makes a solid handle for a host object id when it has only
// the id (linking children): the smart handle of objects and lights, which
// installs itself. Until one is installed no handle is made.

#include <windows.h>

namespace Marlo2SDK {
class CMarloSolidEntity;
}

using MarloSolidHandleMaker = Marlo2SDK::CMarloSolidEntity* (*)(const GUID& objectId);

// Installs the maker (null removes it); answers the one it replaces.
MarloSolidHandleMaker SetMarloSolidHandleMaker(MarloSolidHandleMaker maker);
// A new handle on the toolkit's heap, which the caller deletes; null without
// a maker.
Marlo2SDK::CMarloSolidEntity* NewMarloSolidHandle(const GUID& objectId);
