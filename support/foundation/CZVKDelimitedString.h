#pragma once

// A list of items kept in one text, separated by one delimiter character.
//
// The text is normalised before every read: leading delimiters and spaces are
// removed and runs of delimiters become one. A trailing delimiter stays, so a
// text that ends with it has a last, empty item.

#include "CZVKString.h"
#include "mfc/CString.h"

class CZVKDelimitedString {
 public:
  CZVKDelimitedString() = default;
  virtual ~CZVKDelimitedString() = default;

  virtual wchar_t Delimiter() const = 0;

  // Replaces the whole text; null empties it.
  void SetText(const wchar_t* text);
  CString GetText() const;
  // 0 for an empty text, else the number of delimiters + 1.
  int Count() const;
  // False when there is no item at the index (from 0) or it is empty.
  bool GetItem(int index, CString& item) const;
  // The item alone; empty when missing.
  CZVKString ItemAt(int index) const;
  // Appends the item. False for an empty item, or, when unique is asked, for
  // an item already present; items are then compared as folder paths:
  // without one trailing backslash and without regard to case.
  bool AddItem(const wchar_t* item, bool unique);

 private:
  void Normalize() const;
  bool FindItem(int index, CZVKString& item) const;

  mutable CZVKString m_text;
  mutable int m_normalized = 0;
};

class CZVKSemicolonDelimitedString : public CZVKDelimitedString {
 public:
  wchar_t Delimiter() const override { return L';'; }
};
