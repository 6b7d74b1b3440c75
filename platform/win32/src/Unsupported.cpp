/*
 * Names the unsupported call on stderr and aborts, so control never returns to the caller.
 */
#include "win32/Unsupported.h"

#include <cstdio>
#include <cstdlib>

void OrvexUnsupported(const char* call, const char* what) {
  std::fprintf(stderr, "orvex platform: %s: %s is not supported by this platform layer\n",
               call ? call : "?", what ? what : "this form of the call");
  std::fflush(stderr);
  std::abort();
}
