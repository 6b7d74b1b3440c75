#pragma once

// Path, file and folder helpers of the report program's build of the support
// library. Paths take '\' and '/' as separators.

#include <windows.h>

#include "CZVKDelimitedString.h"
#include "CZVKString.h"
#include "mfc/CString.h"

// The first character when the second is a colon, else empty.
CZVKString ZVKDriveLetter(const wchar_t* path);
// A copy with every character that file names cannot hold replaced by '_'.
CZVKString ZVKMakeValidFileName(const wchar_t* text);
CString ZVKMakeValidFileNameCString(const wchar_t* text);
// For a path naming an existing file: "<base> (<n>)<.ext>" with the first n
// from 1 that names no file, where the base loses its trailing characters of
// "()0123456789 ". Any other path is returned unchanged.
CString ZVKMakeUniqueFileName(const wchar_t* path);
CZVKString ZVKUniqueFileName(const wchar_t* path);
bool ZVKPathIsUNC(const wchar_t* path);
CString ZVKPathWithoutTrailingBackslashCString(const wchar_t* path);
// folder + "\" + name, else with each extension of the list in place of the
// name's, else in the subfolders (not those starting with '.') down to depth
// levels; 1 when found (out names the file), 0 otherwise.
int ZVKFindFileInTree(const wchar_t* folder, const wchar_t* name, CZVKString& out,
                      const CZVKDelimitedString* extensions, int depth);
int ZVKFindFileInTree(const wchar_t* folder, const wchar_t* name, CString& out,
                      const CZVKDelimitedString* extensions, int depth);
// Copies the source over the target unless the target is at least as new.
bool ZVKCopyIfNewer(const wchar_t* source, const wchar_t* target);
// One existing file copied or moved through the shell's file operation,
// silently; false when the source is missing or the operation fails.
bool ZVKShellCopyFile(const wchar_t* source, const wchar_t* target, HWND owner = nullptr);
bool ZVKShellMoveFile(const wchar_t* source, const wchar_t* target, HWND owner = nullptr);
// Folders from the registry by id (0x10005 personal, 0x10010 desktop,
// 0x10023 common application data, 0x1002B common files); false for others.
bool ZVKGetSpecialFolder(wchar_t* buffer, int folderId);
// 1 when the text is no existing folder or a probe file cannot be made in it;
// the probe is a new file of a name of its own, deleted again.
int ZVKIsFolderReadOnly(const wchar_t* folder);
// 1 when opening the file for reading (or writing) is refused.
int ZVKIsFileLocked(const wchar_t* path, bool forWriting);
bool ZVKIsRadianceFile(const wchar_t* path);
// For a file starting FF D8 FF E0: the marker after that segment; FF EE gives
// true with the flag set, FF DB false, others true with the flag clear.
bool ZVKJpegSegmentTest(const wchar_t* path, bool& flag);
// '*' any run, '?' any one character but '.', others ignoring case; whole text.
bool ZVKWildcardMatch(const wchar_t* pattern, const wchar_t* text);
