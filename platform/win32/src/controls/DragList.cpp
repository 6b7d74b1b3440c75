/*
 * Drag-list entry points that ignore their arguments and report themselves through
 * OrvexUnsupported.
 */
#include "win32/CommCtrl.h"
#include "win32/Unsupported.h"

BOOL MakeDragList(HWND) { OrvexUnsupported("MakeDragList", nullptr); }
int LBItemFromPt(HWND, POINT, BOOL) { OrvexUnsupported("LBItemFromPt", nullptr); }
void DrawInsert(HWND, HWND, int) { OrvexUnsupported("DrawInsert", nullptr); }
