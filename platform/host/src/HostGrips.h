#pragma once

// What the transform commands ask of the control points (grips): with grips
// selected, Move and Drag move those grips instead of whole objects.

#include <XG_Xform.h>
#include <win32/OrvexExport.h>

class COrvexDoc;

namespace orvex_host {

// The selected grips of the document's objects.
ORVEX_EXPORT int SelectedGripCount(const COrvexDoc& doc);
// Moves the selected grips by the transform: each owner whose grips moved is
// replaced by an object of the changed geometry (replace, delete, add), with
// its grips still on. False when nothing could be moved. Exported for the
// host's tests.
ORVEX_EXPORT bool TransformSelectedGrips(COrvexDoc& doc, const XG_Xform& xform);

}  // namespace orvex_host
