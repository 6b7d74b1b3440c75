#pragma once

// The preview display conduit: while preview playback runs it shows the
// animation as the host draws, writing nothing into the document. It stands
// a morphed duplicate in for each object whose geometry is keyframed and a
// transformed duplicate for moving members of block definitions, moves the
// frame's copies of animated lights, and hands the animated values of the
// render kit's registered properties to the kit for the drawing pass.
//
// The core context makes it on first request (CMarloCoreContext::
// PreviewDisplayConduit), registers it with the host's pipeline and leaves
// it disabled; it enables itself when preview mode goes on and disables
// itself when it goes off. Host main thread only.

#include <CQvVukRegisteredPropertiesEventSink.h>
#include <COrvexDisplayConduit.h>
#include <windows.h>

#include "CMarloEventSink.h"

class CMarloPreviewDisplayConduit : public COrvexDisplayConduit,
                                    public CQvVukRegisteredPropertiesEventSink,
                                    public Marlo2SDK::CMarloEventSink {
 public:
  // Disabled and off the host's list, with the host-side channel mask of
  // the properties registered now; registered with the core's event machine
  // and the render kit's sinks.
  CMarloPreviewDisplayConduit();
  // Leaves both, and deletes every duplicate.
  ~CMarloPreviewDisplayConduit() override;
  CMarloPreviewDisplayConduit(const CMarloPreviewDisplayConduit&) = delete;
  CMarloPreviewDisplayConduit& operator=(const CMarloPreviewDisplayConduit&) = delete;

  // The host's channel callback: RunChannel.
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel,
                   bool& terminate) override;
  bool RunChannel(COrvexDisplayPipeline& pipeline, unsigned int channel, bool& terminate);

  // The duplicates drawn in the current frame; they live until the next
  // frame starts.
  void ClearMorphedDuplicates();
  void ClearBlockDuplicates();
};
