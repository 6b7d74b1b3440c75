#pragma once

// Turns the older keyframe engine's data into the current model, through the
// same handles and interfaces any caller uses: the older record on each
// object's geometry becomes the object's settings, constraints and keyframes
// in its active animation set, and the document block becomes the document's
// settings and the animation of the views it names. The converter writes no
// XML itself; each object and view is committed when its handle goes.
//
// The older data is wrapped in its own classes (CPyxo*) and read only; this
// file is the one place that maps it onto the current model.

#include <windows.h>

class COrvexView;
class CPyxoDocumentData;

// What ConvertLegacyAnimationData converts. Other bits are ignored, so a
// caller may pass a full mask.
enum eLegacyConversion : int {
  kConvertLegacyObjects = 1,
  kConvertLegacyViews = 2,
  kConvertLegacyDocumentSettings = 4,
};

// Converts, in this order: the objects of the active document (flag 1), the
// document settings of the block (flag 4), the animated views of the block
// (flag 2). Always answers true; the block is deleted and the holder null
// afterwards, whatever the flags left out.
//
// Objects are converted with flag 1 whatever the holder holds: their records
// hang on their geometry and are never saved again, so a block that could not
// be read must not cost them their animation. Each object's older record is
// detached once its conversion is committed, so a later import of another
// older model does not convert it again over what was edited since.
//
// A null holder, or no active document, gives no document settings and no
// views. Each animated view of the block goes to the host view whose main
// viewport bears its name (FindViewByName); entries no view bears are
// passed over.
//
// Ticks of the older data are truncated towards zero and held within int;
// a group or view keyframe whose tick is not finite is passed over.
bool ConvertLegacyAnimationData(CPyxoDocumentData*& holder, int flags);

// The host view of the active document (standard and page views, in the
// host's order) whose main viewport bears the name, ignoring case; null for
// none or without an active document. The views step finds the
// views of the block's entries by it.
const COrvexView* FindViewByName(const wchar_t* name);

// The image type's name in the render settings: 1 "JPG", 2 "TIF", 3 "TGA",
// 4 "PNG", any other value "BMP".
const wchar_t* LegacyImageTypeName(int imageType);
