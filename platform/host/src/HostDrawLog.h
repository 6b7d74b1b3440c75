#pragma once

// The host's side of the draw log (OrvexDrawLog.h). Private to the host
// library.

#include "OrvexDrawLog.h"

namespace HostDrawLog {

// Whether the log runs.
bool Recording();
// Appends a record; nothing when the log does not run.
void Add(orvex::OrvexDrawRecord&& record);

}  // namespace HostDrawLog
