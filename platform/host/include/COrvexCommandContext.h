#pragma once

// The context a command runs in: the document, found again by its serial
// number so that a closed document reads as null, and how the command was
// started (m_style):
//   interactive  typed or given as a plain command text: the command may show
//                its dialogs;
//   script       the scripted form, a command text started with '-': the
//                command asks on the command line only;
//   batch        run by code with neither a person nor script words behind
//                it; the host's command line never makes one.
// Dialogs are for interactive runs only (IsInteractive).

#include <win32/OrvexExport.h>

class COrvexDoc;

class ORVEX_EXPORT COrvexCommandContext {
 public:
  enum COMMAND_STYLE : unsigned char {
    interactive = 0,
    script = 1,
    batch = 2,
  };

  explicit COrvexCommandContext(const COrvexDoc* document = nullptr,
                                COMMAND_STYLE style = interactive);

  unsigned int DocumentSerialNumber() const { return m_doc_serial; }
  // Null when there is none or it was closed.
  COrvexDoc* Document() const;
  bool IsInteractive() const { return m_style == interactive; }

  COMMAND_STYLE m_style = interactive;

 private:
  unsigned int m_doc_serial = 0;
};
