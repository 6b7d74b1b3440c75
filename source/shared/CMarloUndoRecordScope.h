#pragma once

// A host undo record, named by one of the plug-in's texts, open for the
// scope's life (or until End). The record is ended only when it was begun
// and its document is still open: the work inside may close the document, so
// the document is remembered by its run-time serial number, not by pointer.

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include "CZVKString.h"
#include "ZVKQvHostHelpers.h"

// The title of an undo record: the text with the id in the plug-in's own
// text tables. Each plug-in defines it once.
CZVKString MarloUndoRecordTitle(int textId);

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

  // Ends the record on its document when both still exist; later calls do
  // nothing.
  void End() {
    if (m_record == 0) return;
    if (COrvexDoc* doc = DocFromRuntimeSerialNumber(m_docSerial)) doc->EndUndoRecord(m_record);
    m_record = 0;
  }

  // 0 when no record was begun or it was ended.
  unsigned int RecordId() const { return m_record; }
  unsigned long long DocSerial() const { return m_docSerial; }

 private:
  void Begin(COrvexDoc& doc, int textId) {
    m_docSerial = DocRuntimeSerialNumber(doc);
    m_record = doc.BeginUndoRecordEx(MarloUndoRecordTitle(textId).AsWide());
  }

  unsigned long long m_docSerial = 0;
  unsigned int m_record = 0;
};
