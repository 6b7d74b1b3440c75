#pragma once

// One of a document's content lists ("material", "environment", "texture"):
// the contents the document holds and stores in its model file. The lists of a
// document are freed, contents and all, when the document closes.

#include <windows.h>

#include <memory>
#include <vector>

#include <afx.h>

#include "CQvVukContent.h"

class COrvexDoc;

class ORVEX_EXPORT CQvVukPersistentContentList {
 public:
  CQvVukPersistentContentList(const CQvVukPersistentContentList&) = delete;
  CQvVukPersistentContentList& operator=(const CQvVukPersistentContentList&) = delete;

  const CString& Kind() const { return m_kind; }
  COrvexDoc& Document() const { return m_doc; }

  int Count() const { return static_cast<int>(m_contents.size()); }
  // Null outside the range.
  CQvVukContent* Content(int index) const;
  // The content or child content of the list with that instance id; null when none.
  CQvVukContent* Find(const GUID& instanceId) const;

  // Takes a free content of the list's kind without a parent (the list owns it
  // from then on) and tells the event sinks (OnContentAdded, children
  // included). False, and the caller keeps it, otherwise. A content whose
  // instance id is in use gets a new one.
  bool Add(CQvVukContent* content);
  // Tells the event sinks (OnContentDeleting, children included), then frees
  // the top-level content of that instance id. False when the list has none.
  bool Delete(const GUID& instanceId);

 private:
  friend struct QvVukContentAccess;
  CQvVukPersistentContentList(COrvexDoc& doc, const wchar_t* kind);
  // Contents read with a document that is being opened join it untold.
  bool Add(CQvVukContent* content, bool tell);

  COrvexDoc& m_doc;
  CString m_kind;
  std::vector<std::unique_ptr<CQvVukContent>> m_contents;
};

// The document's list of that kind; null for another kind.
ORVEX_EXPORT CQvVukPersistentContentList* QvVukPersistentContentList(COrvexDoc& doc,
                                                                     const wchar_t* kind);
