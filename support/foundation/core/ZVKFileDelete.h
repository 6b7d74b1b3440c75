#pragma once

// Deleting a file whatever its read-only attribute.

#include <windows.h>

// Clears the read-only attribute and keeps the others; false when the file's
// attributes cannot be read or set.
bool ZVKClearReadOnly(const wchar_t* path);

// Deletes an existing file through the shell's delete operation, without
// confirmation, progress or undo, after clearing its read-only attribute. The
// owner window may be null. True when the file was deleted; false for a
// missing file or a failed deletion.
bool ZVKDeleteFile(const wchar_t* path, HWND owner = nullptr);
