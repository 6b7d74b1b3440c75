#pragma once

// The chain of all plexes of the fixed-size allocator (CZVKFixAlloc), as the
// core plug-in switches it.

class CZVKFixAllocPlexChain {
 public:
  // Whether the chain gives its plexes back when the module unloads (on when it
  // loads). The same switch as CZVKFixAlloc::SetFreeAtExit: with it off, the
  // chain only reports at exit and keeps its blocks, so objects that outlive
  // the static clean-up stay valid.
  static void SetDestroyAtExit(bool destroy);
};

// The free-at-exit switch of the fixed-size allocator under the core plug-in's
// name: CZVKFixAlloc::SetFreeAtExit. The core turns it off as soon as it makes
// entity user data, so its block pools are never freed at process end.
void ZVKFixedAllocatorFreeAtExit(bool freeAtExit);
