// Stand-ins for the window's editing members until their own file is part of
// this build: each stops the process, naming the member.

#include <win32/Unsupported.h>

#include "curveeditor/CMarloCurveEditorDlg.h"

namespace {

// Never returns, so a caller never goes on as if an edit had begun, been written or been closed.
// That holds only while OrvexUnsupported itself does not return; coming back from a [[noreturn]]
// function is undefined behaviour.
[[noreturn]] void Missing(const char* member) {
  OrvexUnsupported(member, "the curve editor's editing is not part of this build");
}

}  // namespace

// The literal repeats the qualified name by hand, so renaming a member means changing its string
// too, or the process stops under the old name.
void CMarloCurveEditorDlg::BeginPointDrag() { Missing("CMarloCurveEditorDlg::BeginPointDrag"); }
void CMarloCurveEditorDlg::CollectDragEntities() {
  Missing("CMarloCurveEditorDlg::CollectDragEntities");
}
void CMarloCurveEditorDlg::ReleaseDragEntities() {
  Missing("CMarloCurveEditorDlg::ReleaseDragEntities");
}
void CMarloCurveEditorDlg::ApplyMovedCurves() { Missing("CMarloCurveEditorDlg::ApplyMovedCurves"); }
void CMarloCurveEditorDlg::EndPointDrag() { Missing("CMarloCurveEditorDlg::EndPointDrag"); }
void CMarloCurveEditorDlg::BeginPositionDrag() {
  Missing("CMarloCurveEditorDlg::BeginPositionDrag");
}
// The parameter stays unnamed because the position is never read; the type alone keeps the
// signature matching the class declaration.
void CMarloCurveEditorDlg::ScrubToPosition(double) {
  Missing("CMarloCurveEditorDlg::ScrubToPosition");
}
void CMarloCurveEditorDlg::EndPositionDrag(double) {
  Missing("CMarloCurveEditorDlg::EndPositionDrag");
}
void CMarloCurveEditorDlg::BeginViewUndoRecord() {
  Missing("CMarloCurveEditorDlg::BeginViewUndoRecord");
}
void CMarloCurveEditorDlg::EndViewUndoRecord() {
  Missing("CMarloCurveEditorDlg::EndViewUndoRecord");
}
void CMarloCurveEditorDlg::WriteTimelineRange() {
  Missing("CMarloCurveEditorDlg::WriteTimelineRange");
}
// Stops the process even when no record is open, so cleanup paths must not call it as a harmless
// reset.
void CMarloCurveEditorDlg::EndEditUndoRecord() {
  Missing("CMarloCurveEditorDlg::EndEditUndoRecord");
}
void CMarloCurveEditorDlg::ShowContextMenu(const POINT&) {
  Missing("CMarloCurveEditorDlg::ShowContextMenu");
}
void CMarloCurveEditorDlg::OpenInKeyframeEditor() {
  Missing("CMarloCurveEditorDlg::OpenInKeyframeEditor");
}
void CMarloCurveEditorDlg::CollectKeyframeSelection(
    XG_SimpleArray<CMarloKeyframeEditorDlg::CData*>&) {
  Missing("CMarloCurveEditorDlg::CollectKeyframeSelection");
}
