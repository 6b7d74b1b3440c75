#pragma once

// Suspends the document keyframe recorder for a scope, so that the core's own
// writes of document properties (posing at a tick) are not keyed as user
// edits. Switches nest: only the one that disabled the recorder enables it
// again.

#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentKeyframeRecorder.h"

class CMarloDocumentEventHandlerTempSwitch {
 public:
  CMarloDocumentEventHandlerTempSwitch() {
    CMarloDocumentKeyframeRecorder& recorder = CoreContext().DocumentKeyframeRecorder();
    m_wasEnabled = recorder.IsEnabled();
    if (m_wasEnabled) recorder.Enable(false);
  }
  ~CMarloDocumentEventHandlerTempSwitch() {
    if (m_wasEnabled) CoreContext().DocumentKeyframeRecorder().Enable(true);
  }
  CMarloDocumentEventHandlerTempSwitch(const CMarloDocumentEventHandlerTempSwitch&) = delete;
  CMarloDocumentEventHandlerTempSwitch& operator=(const CMarloDocumentEventHandlerTempSwitch&) =
      delete;

 private:
  bool m_wasEnabled = false;
};
