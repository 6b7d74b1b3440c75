#pragma once

// A list of files with their find data, built from a folder search or from the
// names that drag and drop hands over. Walks run from the most recently added
// entry back to the first.

#include <windows.h>

#include "mfc/CString.h"

struct CZVKFileCollectionEntry {
  CString path;
  CZVKFileCollectionEntry* previous = nullptr;
  CZVKFileCollectionEntry* next = nullptr;
  WIN32_FIND_DATAW data{};
};

class CZVKFileCollection {
 public:
  CZVKFileCollection() = default;
  // Files of folder + "\*.*" whose names match the pattern (ZVKWildcardMatch),
  // with recursion also those of every subfolder.
  CZVKFileCollection(const wchar_t* folder, const wchar_t* pattern, bool keepData, bool recurse);
  // The names of a dropped-files block (DROPFILES and the names after it).
  explicit CZVKFileCollection(const DROPFILES* dropped, bool keepData = false);
  virtual ~CZVKFileCollection();
  CZVKFileCollection(const CZVKFileCollection&) = delete;
  CZVKFileCollection& operator=(const CZVKFileCollection&) = delete;

  // Given data is copied. Without it, with the keep-data flag the file must
  // exist (else false, nothing added) and its data is kept; without the flag
  // the entry gets empty data.
  bool Add(const wchar_t* path, const WIN32_FIND_DATAW* data = nullptr);
  void Remove(CZVKFileCollectionEntry* entry);
  // The first entry of the path, ignoring case; false when none.
  bool Remove(const wchar_t* path);
  // Entries whose file names (without folder) are equal ignoring case: the
  // later ones go.
  void RemoveDuplicates();

  int Count() const;
  // The entries' low size words, in mebibytes.
  double TotalSizeMiB() const;
  // The path of the entry written last; false for an empty list.
  bool Oldest(CString& path) const;

  void ResetIteration() { m_position = m_last; }
  // The current entry's path, then one step towards the first entry.
  bool Next(CString& path);
  bool Next(wchar_t* buffer);  // MAX_PATH characters
  bool Next(char* buffer);     // MAX_PATH bytes

 private:
  void Search(const CString& folder, const wchar_t* pattern, bool recurse);

  CZVKFileCollectionEntry* m_first = nullptr;
  CZVKFileCollectionEntry* m_last = nullptr;
  CZVKFileCollectionEntry* m_position = nullptr;
  bool m_keepData = false;
};
