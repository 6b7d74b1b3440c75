/*
 * Both entry points forward to one switch in CZVKFixAlloc, so the latest call wins.
 */
#include "CZVKFixAllocPlexChain.h"

#include "CZVKFixAlloc.h"

void CZVKFixAllocPlexChain::SetDestroyAtExit(bool destroy) { CZVKFixAlloc::SetFreeAtExit(destroy); }

void ZVKFixedAllocatorFreeAtExit(bool freeAtExit) { CZVKFixAlloc::SetFreeAtExit(freeAtExit); }
