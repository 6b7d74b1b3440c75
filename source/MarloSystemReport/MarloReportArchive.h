#pragma once

// The report archive's file access: minizip writes through the platform's
// files, so the archive path is a path like any other of the program.

#include <cstdint>

#include <zip.h>

// File functions for zipOpen2_64 whose path is a wide text (const wchar_t*).
zlib_filefunc64_def MarloReportArchiveFileFunctions();

// For tests: every archive write that would take the archive past this many
// bytes fails (a full disk); -1, the default, lets every write through.
void MarloSetReportArchiveWriteLimit(std::int64_t bytes);
