#pragma once

// Tests for files and folders, file-name checks, creation of folder paths and
// path parts. Paths take '\' and '/' alike as separators.

#include "mfc/CString.h"

// The path names an existing folder.
bool ZVKPathIsDirectory(const wchar_t* path);
bool ZVKIsExistingFolder(const wchar_t* path);

// The first match of the path is a file, not a folder; wildcards in the path
// are matched.
bool ZVKFileExists(const wchar_t* path);
bool ZVKIsExistingFile(const wchar_t* path);

// The name holds none of the characters \ : * ? " < > | /. False for null.
bool ZVKIsValidFileName(const wchar_t* name);

// Creates the folder, first creating its missing parents. False when the
// folder exists already, the text is empty, or any creation fails.
bool ZVKCreateDirectoryPath(const wchar_t* path);

// The text after the last '.' of the file-name part; empty when there is none.
CString ZVKGetFileExtension(const wchar_t* path);
// The folder that holds the file the path names: the text before the last
// separator; "." (the current folder) for a bare name, the separator itself
// for a name in the root, empty for an empty path.
CString ZVKGetFolderPart(const wchar_t* path);
// The text after the last separator; the whole text when there is none.
CString ZVKFileNamePartOfPath(const wchar_t* path);
