#pragma once

// A path read as one member of a numbered file sequence: folder, base name,
// a run of decimal digits and an extension, as in frames/frame0042.png.

#include "CZVKString.h"

// The run of decimal digits that ends the file title (the file-name part up
// to its last '.'). A title made only of digits has none.
CZVKString ZVKTrailingDigits(const wchar_t* path);
int ZVKTrailingDigitCount(const wchar_t* path);
// The value of the trailing digits, 0 when there are none; a value too large
// for an int reads as the largest int.
int ZVKTrailingNumber(const wchar_t* path);
// The file title without its trailing digits.
CZVKString ZVKNameWithoutNumber(const wchar_t* path);

class ZVKNumberedFileSequence {
 public:
  explicit ZVKNumberedFileSequence(const wchar_t* path);

  // Builds the member path for a number, its digits padded with '0' to the
  // digit count of the given path (at most 40 zeros), and answers whether
  // that file exists. Paths are built with '/'.
  bool GetExistingFileName(int number, CZVKString& path) const;
  // The run of existing members around the given path's own number; false
  // when that member does not exist.
  bool FindRange(int& first, int& last) const;
  bool IsSequence() const;

 private:
  bool Exists(int number) const;

  CZVKString m_path;
  int m_digitCount;
  CZVKString m_extension;
  CZVKString m_folder;
  CZVKString m_baseName;
  bool m_usable;
  // A path with a folder part, even an empty one as in "/frame0042.png".
  bool m_hasFolder;
};
