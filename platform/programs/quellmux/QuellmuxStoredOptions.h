#pragma once

// The codec options the product stored for a container (the codec dialog's
// choice), read from the registry the host handed down.

#include <string>

#include "PxmCodecTable.h"

// The options of the container: the stored ones when its key holds a codec,
// else the container's defaults. False with the reason in
// error when the stored codec is none of the container's.
[[nodiscard]] bool ReadQuellmuxOptions(const PxmContainerEntry& container, PxmCodecOptions& options,
                                       const PxmCodecEntry*& codec, std::string& error);
