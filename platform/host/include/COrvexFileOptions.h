#pragma once

// What a file write or read is for: the plug-in document-data hooks get them
// to decide what to write and how to read.

#include <win32/OrvexExport.h>

class ORVEX_EXPORT COrvexFileWriteOptions {
 public:
  enum write_mode : int {
    selected_only_mode = 1,
    geometry_only_mode = 2,
    // A template file; plug-ins keep document-only data out of it.
    template_mode = 6,
    // A snapshot of the document for undo, never a file.
    undo_snapshot_mode = 7,
  };

  COrvexFileWriteOptions() = default;
  bool Mode(write_mode mode) const;
  void SetMode(write_mode mode, bool on);

 private:
  unsigned int m_modes = 0;
};

class ORVEX_EXPORT COrvexFileReadOptions {
 public:
  enum read_mode : int {
    // Opening a file as the new document.
    open_mode = 1,
    // Merging a file into the open document.
    import_mode = 2,
    // Merging a file as reference geometry.
    import_reference_mode = 3,
    // Putting back an undo snapshot.
    undo_snapshot_mode = 4,
  };

  COrvexFileReadOptions() = default;
  bool Mode(read_mode mode) const;
  void SetMode(read_mode mode, bool on);

 private:
  unsigned int m_modes = 0;
};
