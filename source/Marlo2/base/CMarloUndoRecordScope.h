#pragma once

// An undo record of a document, named by one of the core's texts, open for
// the scope's life (or until End). It is closed only when it was opened and
// its document is still open: the work inside may close the document.

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include "base/LocalizedStrings.h"

class CMarloUndoRecordScope {
 public:
  // On the active document; nothing without one.
  explicit CMarloUndoRecordScope(int textId) {
    if (COrvexDoc* doc = OrvexApp().ActiveDoc()) Begin(*doc, textId);
  }
  CMarloUndoRecordScope(COrvexDoc& doc, int textId) { Begin(doc, textId); }
  ~CMarloUndoRecordScope() { End(); }
  CMarloUndoRecordScope(const CMarloUndoRecordScope&) = delete;
  CMarloUndoRecordScope& operator=(const CMarloUndoRecordScope&) = delete;

  void End() {
    if (m_record == 0) return;
    if (COrvexDoc* doc = OrvexApp().GetDocument(m_docSerial)) doc->EndUndoRecord(m_record);
    m_record = 0;
  }

 private:
  void Begin(COrvexDoc& doc, int textId) {
    m_docSerial = doc.RuntimeSerialNumber();
    m_record = doc.BeginUndoRecordEx(LocalizedStrings().LookupString(textId).AsWide());
  }

  unsigned int m_docSerial = 0;
  unsigned int m_record = 0;
};
