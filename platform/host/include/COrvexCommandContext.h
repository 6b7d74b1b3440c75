#pragma once

// The context a command runs in: the document, found again by its serial
// number so that a closed document reads as null, and whether the command may
// show dialogs (false for the scripted form, started with '-').

#include <win32/OrvexExport.h>

class COrvexDoc;

class ORVEX_EXPORT COrvexCommandContext {
 public:
  explicit COrvexCommandContext(const COrvexDoc* document = nullptr, bool interactive = true);

  unsigned int DocumentSerialNumber() const { return m_doc_serial; }
  // Null when there is none or it was closed.
  COrvexDoc* Document() const;
  bool IsInteractive() const { return m_interactive; }

 private:
  unsigned int m_doc_serial = 0;
  bool m_interactive = true;
};
