#pragma once

// The host's toolbar files: files of toolbar groups that plug-ins install and
// the person shows or hides. There is no screen here, so the host keeps their
// bookkeeping: the open files by id and path, their groups in file order, and
// which groups are shown. One set per process.
//
// A toolbar file is UTF-8 text of our own form, one entry a line; blank lines
// and lines starting with '#' are left out:
//
//   orvex-toolbar-file 1
//   file {8D919E8B-7507-4A41-9948-C3B433D86637}
//   group {0C5F3A8E-29D1-4C7B-A0E4-6B1F8D2C9E71} "Marlo"
//
// The first entry names the form and its version (1); "file" gives the file's
// id (one, not nil); each "group" gives a group's id (not nil, not repeated)
// and its name in double quotes. Groups open hidden.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

class ORVEX_EXPORT COrvexUiFile {
 public:
  // The path of the open file with that id; empty when none is open.
  static CString FileName(const UUID& file_id);
  // Whether a file is open under that path ('\' and '/' alike); with
  // name_only, whether one is open under that file name in any folder.
  static bool FileIsOpen(const wchar_t* path, bool name_only);
  // Opens the file and answers its id; a file already open under that path
  // answers its id again. The nil id when the file is missing, not of the
  // form above, or has the id of another open file.
  static UUID FileOpen(const wchar_t* path);
  // Closes the file; false when none with that id is open.
  static bool FileClose(const UUID& file_id);
  // The id of the file's group at that index (file order); nil outside, or
  // for a file that is not open.
  static UUID GroupID(const UUID& file_id, int index);
  static int GroupCount(const UUID& file_id);
  // The group's name; empty for an unknown group.
  static CString GroupName(const UUID& file_id, const UUID& group_id);
  // Shows or hides the group; false for an unknown file or group.
  static bool GroupShow(const UUID& file_id, const UUID& group_id, bool show);
  static bool IsGroupVisible(const UUID& file_id, const UUID& group_id);
  // The number of open files.
  static int FileCount();
  // Closes every file (the program's end, and tests).
  static void CloseAll();
};
