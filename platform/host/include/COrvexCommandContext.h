#pragma once

// The context a command runs in: the document, found again by its serial
// number so that a closed document reads as null.

#include <win32/OrvexExport.h>

class COrvexDoc;

class ORVEX_EXPORT COrvexCommandContext {
 public:
  explicit COrvexCommandContext(const COrvexDoc* document = nullptr);

  unsigned int DocumentSerialNumber() const { return m_doc_serial; }
  // Null when there is none or it was closed.
  COrvexDoc* Document() const;

 private:
  unsigned int m_doc_serial = 0;
};
