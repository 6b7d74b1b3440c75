#pragma once

// The preview state of playback and scrubbing: one for the whole process,
// stored in no document. Previews nest: the count says how many are open,
// and while one is, the scrubbing position stands in for the document's
// current tick.

struct MarloPreviewState {
  // Never below 0.
  int count = 0;
  double scrubbingPosition = 0.0;
};

MarloPreviewState& PreviewState();
// Ends every preview: reading document data or resetting an animation set
// starts from a still document.
void EndAllPreviews();
