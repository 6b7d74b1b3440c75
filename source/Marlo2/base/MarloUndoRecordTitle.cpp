// The core's undo records are named by its own texts. Alone in its file: a
// program that links the core's and the UI's code together (the UI's tests)
// takes the UI's definition and leaves this one out.

#include "base/LocalizedStrings.h"
#include "shared/CMarloUndoRecordScope.h"

CZVKString MarloUndoRecordTitle(int textId) { return LocalizedStrings().LookupString(textId); }
