#pragma once

// A working copy of one file, for file libraries that cannot open every path.
// A path of plain ASCII characters is used as it is; any other path is worked
// on through a file in the temp folder, with the original's extension. A copy
// made for reading (copy-in) takes the original's content first; a copy made
// for writing replaces the original when the object goes away.

#include "CZVKString.h"

// Reserves a new empty file "zvk<hex>.tmp" in the folder of the path (made
// only when no file of that name exists, so nobody's file is taken), for a
// write that is then renamed over the path and so stays in its folder. Empty
// when none could be made.
CZVKString ZVKReserveSiblingFile(const wchar_t* path);

class ZVKTempFileCopy {
 public:
  ZVKTempFileCopy(const wchar_t* path, bool copyIn, bool deleteWorking);
  // Finishes the working copy: a copy made for writing is copied next to the
  // original and renamed over it, so the original is only ever replaced by a
  // complete copy; then the working file is deleted when asked.
  ~ZVKTempFileCopy();

  ZVKTempFileCopy(const ZVKTempFileCopy&) = delete;
  ZVKTempFileCopy& operator=(const ZVKTempFileCopy&) = delete;

  // The path to use in place of the given one; made at the first call, then
  // kept. Empty when no temporary file could be made.
  const CZVKString& WorkingPath();
  // The working path differs from the given path (ignoring case).
  bool IsWorkingCopy();

 private:
  bool DiffersFromGiven() const;
  void CopyBack() const;

  bool m_deleteWorking;
  bool m_copyIn;
  CZVKString m_path;
  CZVKString m_workingPath;
};
