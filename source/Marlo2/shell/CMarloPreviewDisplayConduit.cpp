#include "shell/CMarloPreviewDisplayConduit.h"

#include <win32/Unsupported.h>

CMarloPreviewDisplayConduit::CMarloPreviewDisplayConduit() : COrvexDisplayConduit(0) {}

CMarloPreviewDisplayConduit::~CMarloPreviewDisplayConduit() = default;

bool CMarloPreviewDisplayConduit::ExecConduit(COrvexDisplayPipeline& pipeline,
                                              unsigned int channel, bool& terminate) {
  return RunChannel(pipeline, channel, terminate);
}

bool CMarloPreviewDisplayConduit::RunChannel(COrvexDisplayPipeline&, unsigned int, bool&) {
  OrvexUnsupported("CMarloPreviewDisplayConduit::RunChannel", "the preview display conduit");
}

void CMarloPreviewDisplayConduit::ClearMorphedDuplicates() {}

void CMarloPreviewDisplayConduit::ClearBlockDuplicates() {}
