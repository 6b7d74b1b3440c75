/*
 * Builds the shared preview state on first use.
 */
#include "model/MarloPreviewState.h"

MarloPreviewState& PreviewState() {
  static MarloPreviewState state;
  return state;
}

// Resets in place, so held references stay valid.
void EndAllPreviews() { PreviewState() = MarloPreviewState(); }
