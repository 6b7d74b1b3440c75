#pragma once

// How the core makes a solid handle for a host object id when it has only
// the id (linking children): the smart handle of objects and lights, which
// installs itself at static initialisation. Tests may put their own in its
// place for a while; with none installed no handle is made.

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

// The smart handle's maker: a new smart object for the id, on the toolkit's
// heap. Its file installs it at static initialisation.
Marlo2SDK::CMarloSolidEntity* NewMarloSmartObjectHandle(const GUID& objectId);

namespace marlo_detail {
// The core is a static library: a linker takes only the files that something
// refers to, and nothing names the smart handle's maker. This reference, kept
// in every file that uses the makers, brings the smart handle's file (and so
// the step that installs the maker) into every program that can ask for a
// handle.
[[gnu::used]] static const MarloSolidHandleMaker kSmartHandleMakerAnchor =
    &NewMarloSmartObjectHandle;
}  // namespace marlo_detail
