#pragma once

// A registered-properties event sink that is told while it exists, in the
// order sinks were made: it joins the manager when made and leaves when destroyed.

#include <win32/OrvexExport.h>

#include "CQvVukRegisteredPropertiesEventSinkBase.h"

class ORVEX_EXPORT CQvVukRegisteredPropertiesEventSink
    : public CQvVukRegisteredPropertiesEventSinkBase {
 public:
  CQvVukRegisteredPropertiesEventSink();
  ~CQvVukRegisteredPropertiesEventSink() override;
};
