// Stands in for the timeline window's transform edits until they are built:
// the build leaves this file out as soon as CMarloTimelineTransformEdits.cpp
// exists. The two updates that every refresh and tick change run leave the
// mode buttons and X/Y/Z edits as the template made them; everything the
// person would do with them stops the process naming what is missing.

#include <cstdio>
#include <cstdlib>

#include "timeline/CMarloTimelineDlg.h"

namespace {

[[noreturn]] void TransformEditsMissing(const char* operation) {
  std::fprintf(stderr, "MarloUI: %s: the timeline's transform edits are not built yet\n",
               operation);
  std::abort();
}

}  // namespace

void CMarloTimelineDlg::UpdateTransformControls() {}
void CMarloTimelineDlg::UpdateTransformEdits() {}
LRESULT CMarloTimelineDlg::WriteTransformValue(int, const ZVKNumberEditOperation&, double) {
  TransformEditsMissing("CMarloTimelineDlg::WriteTransformValue");
}
void CMarloTimelineDlg::BeginInteractiveEdit() {
  TransformEditsMissing("CMarloTimelineDlg::BeginInteractiveEdit");
}
void CMarloTimelineDlg::EndInteractiveEdit() {
  TransformEditsMissing("CMarloTimelineDlg::EndInteractiveEdit");
}
void CMarloTimelineDlg::OnControl1045Clicked() {
  TransformEditsMissing("CMarloTimelineDlg::OnControl1045Clicked");
}
void CMarloTimelineDlg::OnControl1046Clicked() {
  TransformEditsMissing("CMarloTimelineDlg::OnControl1046Clicked");
}
void CMarloTimelineDlg::OnControl1047Clicked() {
  TransformEditsMissing("CMarloTimelineDlg::OnControl1047Clicked");
}
